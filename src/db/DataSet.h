#pragma once

#include "db/Query.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace db {

class Work;

// The statements that write a data set's cached changes back. Parameters name the
// row's fields (":NEV") or their values as loaded ("OLD_ID").
struct UpdateSql {
    QStringList modifySql;
    QStringList insertSql;
    QStringList deleteSql;
    QStringList refreshSql;  // re-reads a written row (by ":ID"); optional
    // When set, a modify that changes no row fails with this text (the row was changed
    // or locked away by someone else between loading and saving).
    QString modifyMissText;
};

// A select with a row buffer and the editing behaviour the windows rely on.
//
// States: Inactive (closed), Browse, Edit, Insert. open() reads every row of the select
// into memory; the current row moves with first/next/prior/last/moveTo/locate. edit(),
// append() and insert() start editing a copy of the row; setValue() changes that copy;
// post() runs the beforePost hook (which may throw Abort to refuse: the row stays in
// editing) and keeps the change; cancel() drops it. Posted changes wait in the row
// buffer until applyUpdates(work) writes them, inside a unit of work, through the
// UpdateSql statements in the order they were posted. A generator bound with setGenerator() fills the key field the
// moment a row is started, so the key exists even when the row is then abandoned.
//
// open() reads the select as it is at that moment. Changing its SQL or a parameter
// afterwards (through setSql/setParam or through query()) makes the rows stale: the
// next open() re-reads them, as close() then open() would, so a window that rebuilds a
// select and opens it again always shows the rows of the new select. open() on a set
// whose select has not changed keeps the rows, the current row and any editing. A stale
// set that holds an unposted edit or unwritten cached changes is not re-read: open()
// throws Error rather than drop them.
//
// The data set and its Query read in the transaction given at construction (a browsing
// transaction, which ends when its last query closes, or a unit's); writes go only
// through applyUpdates(work).
class DataSet : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum class RowChange { None, Modified, Inserted, Deleted };
    using Hook = std::function<void(DataSet&)>;

    DataSet(Attachment& attachment, Transaction& transaction, QObject* parent = nullptr);
    ~DataSet() override;

    Query& query() { return select_; }
    Transaction& transaction() { return transaction_; }
    Attachment& attachment() { return attachment_; }
    void setSql(const QStringList& lines) { select_.setSql(lines); }
    void setParam(const QString& name, const Value& value) { select_.setParam(name, value); }
    UpdateSql& updateSql() { return updateSql_; }
    void setGenerator(const QString& generator, const QString& keyField);
    // A field the select does not deliver (calculated or looked up by the window).
    void addCalcField(const QString& name);

    void open();
    void close();
    // Re-reads the rows and returns to the row with the same value of `keyField`.
    void refresh(const QString& keyField = QStringLiteral("ID"));
    bool isActive() const { return state_ != State::Inactive; }
    // Open, but its select changed since the rows were read.
    bool isStale() const { return isActive() && select_.revision() != readRevision_; }
    State state() const { return state_; }
    bool isEditing() const { return state_ == State::Edit || state_ == State::Insert; }

    // Reads the rows a page at a time as they are asked for (a grid scrolled down, a move
    // past the last row read, a search by value, last()) instead of all at open(): `rows`
    // per page; 0, the default, reads every row at open(). The cursor (and with it the
    // transaction) stays open while rows remain unread.
    void setFetchPage(int rows) { fetchPage_ = rows; }
    // Rows remain unread.
    bool canFetchMore() const { return pending_; }
    // Reads the next page, or every remaining row when `all`.
    void fetchMore(bool all = false);

    // The rows read so far (all of them unless reading by pages).
    int recordCount() const { return static_cast<int>(rows_.size()); }
    bool isEmpty() const { return rows_.empty(); }
    int recNo() const { return current_; }  // 0-based, -1 when empty
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    void first();
    void last();
    void next();
    void prior();
    void moveTo(int row);
    bool locate(const QString& field, const Value& value, bool caseInsensitive = false);

    int fieldCount() const { return static_cast<int>(fieldNames_.size()); }
    const QString& fieldName(int index) const { return fieldNames_.at(static_cast<size_t>(index)); }
    int fieldIndex(const QString& name) const;
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    // The exact field names, as the select delivers them (case-sensitive lookups).
    const std::vector<QString>& fieldNames() const { return fieldNames_; }
    const FieldInfo* fieldInfo(const QString& name) const;

    // The current row's value (the edit copy while editing); NULL when empty.
    Value value(const QString& name) const;
    Value value(int index) const;
    Value valueAt(int row, int field) const;
    Value oldValue(const QString& name) const;  // as loaded from the database
    void setValue(const QString& name, const Value& value);
    void setValue(int index, const Value& value);
    // Puts a value the database gave (a number it issued, a total it computed) into the
    // current row without editing it: the row's pending change, if any, is kept, and
    // the value also becomes the row's loaded value.
    void setFieldDirect(const QString& name, const Value& value);

    std::optional<qint64> asInt(const QString& name) const { return toInt(value(name)); }
    std::optional<double> asDouble(const QString& name) const { return toDouble(value(name)); }
    std::optional<Money> asMoney(const QString& name) const { return toMoney(value(name)); }
    std::optional<QString> asString(const QString& name) const { return toText(value(name)); }
    std::optional<QDateTime> asDateTime(const QString& name) const { return toDateTime(value(name)); }
    QString text(const QString& name) const { return asString(name).value_or(QString()); }

    void append();
    void insert();
    void edit();
    void post();
    // post() that swallows the silent Abort of a refused post: false when refused.
    bool tryPost();
    // Takes back the last post of the current row while its change is still only cached
    // (its save failed): the row is in editing again with the posted values, as it was
    // before "Rendben", and the list shows the row as it stood before that post. False
    // when there is nothing to take back (written, another row, already editing).
    bool resumeEditing();
    // A check post() runs before beforePost, for a control that holds typed text it could
    // not turn into a value (a mistyped amount): it shows its message and throws Abort, so
    // the row stays in editing. Forgotten when the owner is destroyed.
    void addPostCheck(QObject* owner, std::function<void()> check);
    void cancel();
    void remove();

    bool updatesPending() const;
    // The pending change of the current row.
    RowChange currentChange() const;
    // Writes the cached changes in order inside `work` (on the data set's own
    // connection), never in the data set's own browsing transaction; they stay pending
    // until commitUpdates(), which the caller runs once work.commit() has succeeded. On a
    // failure the error propagates, the unit rolls back and the changes stay pending for
    // another try.
    void applyUpdates(Work& work);
    // Forgets the cached changes as written (after applyUpdates()).
    void commitUpdates();
    // Drops the cached changes and restores the rows as loaded.
    void cancelUpdates();

    Hook beforeOpen, afterOpen, beforeClose, afterClose;
    Hook beforeInsert, afterInsert, onNewRecord;
    Hook beforeEdit, afterEdit, beforePost, afterPost;
    Hook beforeCancel, afterCancel, beforeDelete, afterDelete;
    Hook beforeScroll, afterScroll;

signals:
    void stateChanged(db::DataSet::State state);
    // A field of the current row changed (index), or the whole current row (-1).
    void dataChanged(int field);
    // Rows came or went (open, close, insert, delete, refresh).
    void rowsChanged();
    void currentChanged(int row);
    // fetchMore() is about to add the rows [first, last] at the end, and has added them.
    void rowsAboutToBeFetched(int first, int last);
    void rowsFetched();

private:
    struct Row;
    using Change = RowChange;

    void setState(State s);
    void startRow(bool atEnd);
    void run(const Hook& hook);
    void writeRow(Row& row, Change kind, Transaction& tr);
    void writePending(Transaction& tr);
    void scrolled(int newRow);
    void checkBrowse();
    // Reads up to `max` rows (all when max <= 0) from the open cursor; closes it at its end.
    std::vector<std::shared_ptr<Row>> readRows(int max);

    Attachment& attachment_;
    Transaction& transaction_;
    Query select_;
    UpdateSql updateSql_;
    QString generator_, keyField_;
    std::vector<QString> calcFields_;

    State state_ = State::Inactive;
    std::vector<FieldInfo> fieldInfos_;
    std::vector<QString> fieldNames_;
    std::vector<std::shared_ptr<Row>> rows_;
    std::vector<std::shared_ptr<Row>> deleted_;  // cached deletions not yet written
    std::vector<Value> buffer_;                  // edit copy of the current row
    int current_ = -1;
    bool eof_ = true, bof_ = true;
    qint64 changeSeq_ = 0;
    quint64 readRevision_ = 0;  // the select's revision the rows were read with
    int fetchPage_ = 0;
    bool pending_ = false;  // the cursor is open with rows left to read
    // The last post, for resumeEditing(): the row and what it held before.
    std::weak_ptr<Row> postedRow_;
    std::vector<Value> postedBefore_;
    Change postedBeforeChange_ = Change::None;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> postChecks_;
};

}  // namespace db
