#include "db/DBExec.h"
#include "db/DBSzerk.h"
#include "db/DBSzerkSteps.h"
#include "db/Database.h"

namespace db {

QString catalogQuery(const QString& table, const QString& column)
{
    QString q = QStringLiteral(
        "select count(rdb$field_name) from rdb$relation_fields where rdb$relation_name = "
        "'_TABLANEV' and rdb$field_name = '_MEZONEV'");
    q.replace(QStringLiteral("_TABLANEV"), table);
    q.replace(QStringLiteral("_MEZONEV"), column);
    return q;
}

void AddColumnIfMissing(Database& db, const QString& table, const QString& columnDefinition,
                        const QStringList& followUp)
{
    int blank = columnDefinition.indexOf(u' ');
    QString column = blank < 0 ? columnDefinition : columnDefinition.left(blank);
    qint64 count = toInt(DBSelectValue(db, catalogQuery(table, column))).value_or(0);
    if (count != 0) return;
    QStringList script;
    script << QStringLiteral("alter table ") + table + QStringLiteral(" add ") + columnDefinition
           << QStringLiteral(";");
    script << followUp;
    DBExecScript(db, script);
}

bool UpdateProcedure(Database& db, const QString& procedure, int version, const QStringList& script)
{
    Value v = DBSelectValue(
        db, QStringLiteral("SELECT MAX(VERSION) FROM PROCEDURES WHERE (\"PROCEDURE\" = '%1')").arg(procedure));
    qint64 stored = std::holds_alternative<bool>(v) ? 0 : toInt(v).value_or(0);
    if (stored != 0 && stored >= version) return false;
    if (!DBExecScript(db, script)) return false;
    if (stored != 0)
        return DBExecSql(db, QStringLiteral("update PROCEDURES SET VERSION = %1 WHERE (\"PROCEDURE\" = '%2')")
                                 .arg(version)
                                 .arg(procedure));
    return DBExecSql(db, QStringLiteral("insert into PROCEDURES (\"PROCEDURE\", VERSION) VALUES ('%1', %2)")
                             .arg(procedure)
                             .arg(version));
}

namespace upgrade {

qint64 selectCount(Database& db, Transaction* tr, const QString& sql)
{
    return toInt(DBSelectValue(db, sql, tr)).value_or(-1);
}

}  // namespace upgrade

}  // namespace db
