#pragma once

#include <QMap>
#include <QStringList>

namespace db {

class DataSet;

// What a table is, said once: the columns a window writes, the key, the generator that
// gives new rows their key, the column a delete clears (ELO) and the company and stamp
// columns. The statements a data set writes its cached changes with (insert, modify,
// delete, refresh) and the default select of a list are generated from it, so the SQL
// of a table's writes exists in one place and cannot drift between windows.
//
// Conventions of the generated statements:
// - modify sets every written column and is keyed by the loaded key (":OLD_ID");
// - delete is "update T set ELO = 0" keyed the same way when the table has a soft-delete
//   column, a physical delete when it has none, and absent when rows are never deleted;
// - refresh selects the row by its key as it now is (":ID");
// - the default select lists the live rows, of the current company where the table has a
//   company column (":CEG", which the base window binds).
struct TableDesc {
    QString table;
    // Stored columns written by insert and modify, in statement order.
    QStringList columns;
    QStringList key{QStringLiteral("ID")};
    // Whether the key may be NULL (a settings row that never had one): compared with
    // "is not distinct from" instead of "=".
    bool nullableKey = false;
    // Fills the first key column the moment a row is started; empty: none.
    QString generator;
    // Set to 0 by a delete and to 1 by the default insert hook; empty: rows are removed.
    QString softDelete;
    // The company a row belongs to; empty for tables shared by every company.
    QString companyColumn;
    // Stamped with the time and the user of the last write; empty for tables without.
    QStringList stamps;
    // Columns written only by an insert (a later modify leaves them as they are).
    QStringList insertOnly;
    // SQL written in place of a column's parameter, in insert and modify alike.
    QMap<QString, QString> writtenAs;
    // SQL written in place of a column's parameter in the modify only.
    QMap<QString, QString> modifiedAs;
    bool canInsert = true;
    bool canDelete = true;

    QStringList selectSql() const;
    QStringList refreshSql() const;
    QStringList insertSql() const;
    QStringList modifySql() const;
    QStringList deleteSql() const;  // empty when rows are never deleted

    // Sets the data set's default select, its write statements and its generator.
    void applyTo(DataSet& ds) const;
};

}  // namespace db
