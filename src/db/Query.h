#pragma once

#include "db/Select.h"
#include "db/Value.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace db {

class Attachment;
class Transaction;
class Work;

struct FieldInfo {
    QString name;      // the column's alias as the select names it (upper case unless quoted)
    QString relation;  // table it comes from, empty for expressions
    int sqlType = 0;   // Firebird SQL_* type without the nullable bit
    int subType = 0;
    int scale = 0;
    unsigned length = 0;  // bytes
    bool nullable = true;

    bool isText() const;     // CHAR or VARCHAR
    bool isInteger() const;  // a whole number (no decimals)
    bool isDecimal() const;  // NUMERIC/DECIMAL with decimals
    bool isFloat() const;    // FLOAT or DOUBLE PRECISION
};

// One SQL statement on an Attachment within a Transaction.
//
// The SQL is kept in named parts (db::Select): the base a window writes, the extra
// conditions it switches on and off by name, and the order, so a title click changes
// the order and a search its condition without looking for either in the text; setSql()
// takes the select as lines, and sql() gives it back so. Parameters are written ":NAME" and
// bound by name, case-insensitively; the same name may occur more than once. Values are
// always bound, never spliced into the text. A select is opened with open(), which
// positions on the first row; execute() runs anything else (and fetches the single row
// of a select or an EXECUTE PROCEDURE with results). Closing the last open query of an
// auto-committing transaction commits it; a query inside a Work never commits.
class Query {
public:
    Query(Attachment& attachment, Transaction& transaction, QStringList sql = {});
    // A query inside a unit of work: closing it never commits (see Work).
    explicit Query(Work& work, QStringList sql = {});
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Attachment& attachment() { return attachment_; }
    Transaction& transaction() { return transaction_; }

    QStringList sql() const { return select_.lines(); }
    // The whole select anew, conditions included (see Select::fromLines for the order).
    void setSql(const QStringList& lines) { setSelect(Select::fromLines(lines)); }
    void setSql(const QString& text) { setSql(QStringList{text}); }
    const Select& select() const { return select_; }
    // Binds the parameters of every condition of `select` too.
    void setSelect(const Select& select);
    // Sets or replaces the extra condition `name` and binds its parameters; the
    // parameters of a condition removed stay bound, unused.
    void setCondition(const QString& name, const QString& text, const Select::Params& params = {});
    void removeCondition(const QString& name);
    // What follows "order by"; empty for no order.
    void setOrderBy(const QString& orderBy);

    // Parameters, by name without the colon. Values stay bound across re-opens.
    QStringList paramNames();
    bool hasParam(const QString& name);
    void setParam(const QString& name, const Value& value);
    Value param(const QString& name) const;
    void clearParams()
    {
        params_.clear();
        ++revision_;
    }
    // Rises with every change of the SQL or of a parameter: a reader of the rows (a
    // DataSet) compares it to tell that its rows belong to an older select.
    quint64 revision() const { return revision_; }

    void prepare();
    void open();
    void execute();
    // Moves to the next row; false (and eof()) when there is none.
    bool next();
    void close();

    bool isOpen() const { return cursor_ != nullptr || singletonRow_; }
    bool eof() const { return eof_; }
    bool isSelect();
    // Rows changed by the last execute().
    qint64 rowsAffected() const { return rowsAffected_; }

    int fieldCount();
    const FieldInfo& field(int index);
    // -1 when the statement has no such column.
    int fieldIndex(const QString& name);
    const std::vector<FieldInfo>& fields();

    const std::vector<Value>& row() const { return row_; }
    const Value& valueAt(int index) const;
    const Value& value(const QString& name);
    bool isNull(const QString& name) { return db::isNull(value(name)); }

    std::optional<qint64> asInt(const QString& name) { return toInt(value(name)); }
    std::optional<double> asDouble(const QString& name) { return toDouble(value(name)); }
    std::optional<Money> asMoney(const QString& name) { return toMoney(value(name)); }
    std::optional<QString> asString(const QString& name) { return toText(value(name)); }
    std::optional<QDateTime> asDateTime(const QString& name) { return toDateTime(value(name)); }

private:
    struct Impl;
    void unprepare();
    void bindInput();
    void readRow();
    // Takes `select` when it differs from the current one: the statement is prepared anew.
    void changeSelect(const Select& select);

    Attachment& attachment_;
    Transaction& transaction_;
    Select select_;
    std::vector<std::pair<QString, Value>> params_;
    std::unique_ptr<Impl> impl_;
    void* cursor_ = nullptr;  // IResultSet*
    bool singletonRow_ = false;
    bool eof_ = true;
    bool countedOpen_ = false;
    qint64 rowsAffected_ = 0;
    quint64 revision_ = 0;
    std::vector<Value> row_;
};

// Finds ":NAME" markers outside literals, quoted names and comments; returns the text
// with each replaced by '?' and the names in order of appearance (upper case).
struct ParsedSql {
    QString text;
    QStringList names;
};
ParsedSql parseParams(const QString& sql);

}  // namespace db
