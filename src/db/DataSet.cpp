/*
 * Keeps a select's rows in memory and lets the windows browse and edit them. open() reads all
 * rows, or one page when fetchPage_ is set, into rows_; navigation moves current_ and reads
 * further pages while pending_ says the cursor still has rows. Editing works on buffer_, a copy of
 * the current row that holds values only while editing. post() moves that copy into the row, marks
 * its change kind and stamps it with a rising sequence number; cancel() drops it. remove() moves a
 * row that exists in the database into deleted_. Hooks run around each step, and signals tell
 * attached views what changed.
 */
#include "db/DataSet.h"

#include "db/Attachment.h"
#include "db/DataSetRow.h"
#include "db/Error.h"
#include "db/Transaction.h"
#include "db/Work.h"

#include <algorithm>

namespace db {

namespace {
// NULL matches only NULL. A string is compared with the other value's text form. Numbers and bool
// are compared as Money when both sides convert, otherwise as double. Any other kind needs exact
// variant equality.
bool sameValue(const Value& a, const Value& b, bool caseInsensitive)
{
    if (isNull(a) || isNull(b)) return isNull(a) && isNull(b);
    if (auto sa = std::get_if<QString>(&a)) {
        QString sb = toText(b).value_or(QString());
        return sa->compare(sb, caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
    }
    if (std::holds_alternative<qint64>(a) || std::holds_alternative<Money>(a) || std::holds_alternative<double>(a) ||
        std::holds_alternative<bool>(a)) {
        if (auto ma = toMoney(a), mb = toMoney(b); ma && mb) return *ma == *mb;
        auto da = toDouble(a), db_ = toDouble(b);
        return da && db_ && *da == *db_;
    }
    return a == b;
}
}  // namespace

DataSet::DataSet(Attachment& attachment, Transaction& transaction, QObject* parent)
    : QObject(parent), attachment_(attachment), transaction_(transaction), select_(attachment, transaction)
{
}

DataSet::~DataSet() = default;

void DataSet::setGenerator(const QString& generator, const QString& keyField)
{
    generator_ = generator;
    keyField_ = keyField;
}

void DataSet::addCalcField(const QString& name)
{
    // A name added twice is kept once, so it gets only one column.
    if (std::find(calcFields_.begin(), calcFields_.end(), name) == calcFields_.end()) calcFields_.push_back(name);
}

void DataSet::run(const Hook& hook)
{
    if (hook) hook(*this);
}

void DataSet::setState(State s)
{
    // Setting the same state again emits nothing.
    if (state_ == s) return;
    state_ = s;
    emit stateChanged(s);
}

int DataSet::fieldIndex(const QString& name) const
{
    // The search is linear and ignores case; the first match wins.
    for (size_t i = 0; i < fieldNames_.size(); ++i)
        if (fieldNames_[i].compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

const FieldInfo* DataSet::fieldInfo(const QString& name) const
{
    int i = fieldIndex(name);
    // Calc fields come after the select's fields and have no FieldInfo, so their index falls past
    // fieldInfos_ and yields nullptr.
    if (i < 0 || static_cast<size_t>(i) >= fieldInfos_.size()) return nullptr;
    return &fieldInfos_[static_cast<size_t>(i)];
}

// ---------------------------------------------------------------------------------

void DataSet::open()
{
    if (isActive()) {
        // On an open set whose select is unchanged, open() does nothing, so the rows, the current
        // row and any edit survive.
        if (!isStale()) return;
        if (isEditing() || updatesPending())
            throw Error(
                QStringLiteral("A lekérdezés feltételei megváltoztak, de mentetlen módosítás van "
                               "folyamatban: előbb mentse vagy vesse el!"));
        close();
    }
    run(beforeOpen);
    // The revision is taken before the read, so a change made after this point makes the set
    // stale.
    readRevision_ = select_.revision();
    select_.open();
    fieldInfos_ = select_.fields();
    fieldNames_.clear();
    for (const FieldInfo& f : fieldInfos_) fieldNames_.push_back(f.name);
    // Calc fields go after the select's columns. A calc name the select already delivers is not
    // added again.
    for (const QString& c : calcFields_)
        if (fieldIndex(c) < 0) fieldNames_.push_back(c);
    rows_.clear();
    deleted_.clear();
    // readRows() returns nothing unless pending_ is set, so it must be true before the first read.
    pending_ = true;
    rows_ = readRows(fetchPage_);
    current_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
    setState(State::Browse);
    emit rowsChanged();
    emit currentChanged(current_);
    emit dataChanged(-1);
    run(afterOpen);
    run(afterScroll);
}

std::vector<std::shared_ptr<DataSet::Row>> DataSet::readRows(int max)
{
    std::vector<std::shared_ptr<Row>> rows;
    if (!pending_) return rows;
    const size_t width = fieldNames_.size();
    try {
        // With max <= 0 the loop reads to the end of the cursor.
        while (!select_.eof() && (max <= 0 || static_cast<int>(rows.size()) < max)) {
            auto row = std::make_shared<Row>();
            row->values = select_.row();
            // Padding each row to the full width gives calc fields empty slots, so every row has
            // the same number of values as fieldNames_.
            row->values.resize(width);
            rows.push_back(std::move(row));
            select_.next();
        }
    } catch (...) {
        // On a read error the cursor is closed and no further fetch is tried. Rows read in this
        // call are lost with the exception.
        pending_ = false;
        select_.close();
        throw;
    }
    // Every row is in memory now: the cursor is closed, which lets an auto-committing
    // transaction end as soon as nothing else uses it.
    if (select_.eof()) {
        pending_ = false;
        select_.close();
    }
    return rows;
}

void DataSet::fetchMore(bool all)
{
    if (!pending_ || !isActive()) return;
    // A page of at least one row is read, so a fetchPage_ of 0 does not turn a page read into a
    // read of everything.
    std::vector<std::shared_ptr<Row>> more = readRows(all ? 0 : std::max(fetchPage_, 1));
    if (more.empty()) return;
    const int first = recordCount();
    // The range is inclusive. With 50 rows held and 20 read, the signal gives 50 and 69.
    emit rowsAboutToBeFetched(first, first + static_cast<int>(more.size()) - 1);
    for (auto& r : more) rows_.push_back(std::move(r));
    // Rows now exist past the current one, so eof is no longer true.
    if (current_ >= 0) eof_ = false;
    emit rowsFetched();
}

void DataSet::close()
{
    if (!isActive()) return;
    run(beforeClose);
    if (pending_) {
        pending_ = false;
        select_.close();
    }
    rows_.clear();
    deleted_.clear();
    buffer_.clear();
    current_ = -1;
    eof_ = bof_ = true;
    setState(State::Inactive);
    emit rowsChanged();
    emit dataChanged(-1);
    run(afterClose);
}

void DataSet::refresh(const QString& keyField)
{
    // The key is remembered only when the set is open, has rows and has the key field.
    Value key = isActive() && !isEmpty() && fieldIndex(keyField) >= 0 ? value(keyField) : Value{};
    int oldRow = current_;
    close();
    open();
    // If the old key is gone, the position is clamped to the new last row. Old row 7 with 5 rows
    // left gives row 4.
    if (!isNull(key) && !locate(keyField, key) && !rows_.empty()) moveTo(std::min(oldRow, recordCount() - 1));
}

// ---------------------------------------------------------------------------------
// Navigation

void DataSet::checkBrowse()
{
    // Moving away from a row being edited posts it first, as a data-aware grid does.
    if (isEditing()) post();
}

void DataSet::scrolled(int newRow)
{
    // Staying on the same row runs no scroll hooks.
    if (newRow == current_) return;
    run(beforeScroll);
    current_ = newRow;
    emit currentChanged(current_);
    emit dataChanged(-1);
    run(afterScroll);
}

void DataSet::first()
{
    checkBrowse();
    bof_ = true;
    eof_ = rows_.empty();
    scrolled(rows_.empty() ? -1 : 0);
}

void DataSet::last()
{
    checkBrowse();
    // Every remaining row is read so that the last row really is the select's last.
    fetchMore(true);
    eof_ = true;
    bof_ = rows_.empty();
    scrolled(recordCount() - 1);
}

void DataSet::next()
{
    checkBrowse();
    bof_ = false;
    if (current_ + 1 >= recordCount()) fetchMore();
    // At the final row, next() only sets eof and does not move.
    if (current_ + 1 >= recordCount()) {
        eof_ = true;
        return;
    }
    eof_ = false;
    scrolled(current_ + 1);
}

void DataSet::prior()
{
    checkBrowse();
    eof_ = false;
    // At the first row, prior() only sets bof.
    if (current_ <= 0) {
        bof_ = true;
        return;
    }
    bof_ = false;
    scrolled(current_ - 1);
}

void DataSet::moveTo(int row)
{
    while (row >= recordCount() && pending_) fetchMore();
    if (row < 0 || row >= recordCount()) return;
    // The edit is posted only after the target is known to exist, so a move out of range leaves
    // the edit alone.
    checkBrowse();
    bof_ = row == 0;
    eof_ = false;
    scrolled(row);
}

bool DataSet::locate(const QString& field, const Value& v, bool caseInsensitive)
{
    int f = fieldIndex(field);
    if (f < 0) return false;
    for (int r = 0;; ++r) {
        // The search reads page by page. A match moves there through moveTo(), which posts any
        // edit first.
        if (r >= recordCount() && pending_) fetchMore();
        if (r >= recordCount()) return false;
        if (sameValue(rows_[static_cast<size_t>(r)]->values[static_cast<size_t>(f)], v, caseInsensitive)) {
            moveTo(r);
            return true;
        }
    }
}

// ---------------------------------------------------------------------------------
// Values

Value DataSet::value(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= fieldNames_.size()) return {};
    // While editing, values come from the edit copy, which has the same width as fieldNames_.
    if (isEditing()) return buffer_[static_cast<size_t>(index)];
    if (current_ < 0) return {};
    return rows_[static_cast<size_t>(current_)]->values[static_cast<size_t>(index)];
}

Value DataSet::value(const QString& name) const { return value(fieldIndex(name)); }

Value DataSet::valueAt(int row, int field) const
{
    // The current row being edited shows its edit copy, as a grid expects.
    if (row == current_ && isEditing()) return value(field);
    if (row < 0 || row >= recordCount() || field < 0 || field >= fieldCount()) return {};
    return rows_[static_cast<size_t>(row)]->values[static_cast<size_t>(field)];
}

Value DataSet::oldValue(const QString& name) const
{
    int i = fieldIndex(name);
    if (i < 0 || current_ < 0) return {};
    // This reads the row's loaded values, not the edit copy or the posted change.
    return rows_[static_cast<size_t>(current_)]->loaded()[static_cast<size_t>(i)];
}

void DataSet::setValue(int index, const Value& v)
{
    if (index < 0 || index >= fieldCount()) throw Error(QStringLiteral("Ismeretlen mező (%1).").arg(index));
    if (!isEditing())
        throw Error(
            QStringLiteral("Az adatok nincsenek szerkesztés alatt (%1).").arg(fieldNames_[static_cast<size_t>(index)]));
    Value& slot = buffer_[static_cast<size_t>(index)];
    // An unchanged value emits no dataChanged.
    if (slot == v) return;
    slot = v;
    emit dataChanged(index);
}

void DataSet::setValue(const QString& name, const Value& v)
{
    int i = fieldIndex(name);
    if (i < 0) throw Error(QStringLiteral("Ismeretlen mező: %1").arg(name));
    setValue(i, v);
}

void DataSet::setFieldDirect(const QString& name, const Value& v)
{
    const int i = fieldIndex(name);
    if (i < 0) throw Error(QStringLiteral("Ismeretlen mező: %1").arg(name));
    if (current_ < 0) return;
    Row& row = *rows_[static_cast<size_t>(current_)];
    row.values[static_cast<size_t>(i)] = v;
    // original is filled only once a loaded row is first posted. Writing the value there too keeps
    // it as the loaded value, so it does not count as a change.
    if (!row.original.empty()) row.original[static_cast<size_t>(i)] = v;
    if (isEditing()) buffer_[static_cast<size_t>(i)] = v;
    emit dataChanged(i);
}

// ---------------------------------------------------------------------------------
// Editing

void DataSet::startRow(bool atEnd)
{
    if (!isActive()) throw Error(QStringLiteral("Az adathalmaz nincs megnyitva."));
    checkBrowse();
    if (atEnd) fetchMore(true);
    run(beforeInsert);
    auto row = std::make_shared<Row>();
    row->values.assign(fieldNames_.size(), Value{});
    row->change = Change::Inserted;
    // insert() puts the new row at the current position and pushes the current row down: with
    // current 3, the new row is 3 and the old one becomes 4. append(), or a set with no current
    // row, puts it at the end.
    int at = atEnd || current_ < 0 ? recordCount() : current_;
    rows_.insert(rows_.begin() + at, row);
    run(beforeScroll);
    current_ = at;
    // The edit copy starts with every field empty.
    buffer_ = row->values;
    setState(State::Insert);
    emit rowsChanged();
    emit currentChanged(current_);
    try {
        if (!generator_.isEmpty() && fieldIndex(keyField_) >= 0) {
            // Generators stand outside transactions: the number is used up even if the
            // row is abandoned, which is what keeps two workstations' keys apart.
            Query gen(attachment_, transaction_,
                      {QStringLiteral("select gen_id(%1, 1) from rdb$database").arg(generator_)});
            gen.open();
            // The key goes into the edit copy, so cancel() drops the row but the generator number
            // stays used.
            buffer_[static_cast<size_t>(fieldIndex(keyField_))] = gen.valueAt(0);
        }
        run(onNewRecord);
    } catch (...) {
        // Leave no half-started row behind.
        rows_.erase(rows_.begin() + current_);
        // After removing the half-started row, the current row is clamped; an emptied set gets -1.
        current_ = std::min(current_, recordCount() - 1);
        buffer_.clear();
        setState(State::Browse);
        emit rowsChanged();
        throw;
    }
    emit dataChanged(-1);
    run(afterInsert);
}

void DataSet::append() { startRow(true); }
void DataSet::insert() { startRow(false); }

void DataSet::edit()
{
    if (isEditing()) return;
    if (!isActive()) throw Error(QStringLiteral("Az adathalmaz nincs megnyitva."));
    // edit() on a set with no rows starts an insert instead.
    if (rows_.empty()) {
        insert();
        return;
    }
    run(beforeEdit);
    buffer_ = rows_[static_cast<size_t>(current_)]->values;
    setState(State::Edit);
    run(afterEdit);
}

void DataSet::post()
{
    if (!isEditing()) return;
    // A check whose owner has been destroyed is skipped.
    for (const auto& [owner, check] : postChecks_)
        if (owner) check();  // may throw Abort, as beforePost
    run(beforePost);         // may throw Abort: the row stays in editing
    Row& row = *rows_[static_cast<size_t>(current_)];
    // The row and its prior values are kept so resumeEditing() can undo this post while it is only
    // cached.
    std::vector<Value> before = row.values;
    Change before_change = row.change;
    postedRow_ = rows_[static_cast<size_t>(current_)];
    postedBefore_ = before;
    postedBeforeChange_ = before_change;
    // original is recorded only on the first post of an unchanged loaded row. Later posts keep the
    // first loaded values, and inserted rows never get one.
    if (row.original.empty() && row.change == Change::None) row.original = before;
    row.values = buffer_;
    if (row.change == Change::None) row.change = Change::Modified;
    // Each post and delete gets the next sequence number, which orders the cached changes.
    row.seq = ++changeSeq_;
    buffer_.clear();
    setState(State::Browse);
    emit dataChanged(-1);
    run(afterPost);
}

void DataSet::addPostCheck(QObject* owner, std::function<void()> check)
{
    // Entries of destroyed owners are dropped on every add, so the list does not grow with dead
    // checks.
    std::erase_if(postChecks_, [](const auto& c) { return c.first.isNull(); });
    postChecks_.emplace_back(owner, std::move(check));
}

bool DataSet::tryPost()
{
    try {
        post();
        return true;
    } catch (const Abort&) {
        return false;
    }
}

void DataSet::cancel()
{
    if (!isEditing()) return;
    run(beforeCancel);
    // The state is read before setState() overwrites it.
    bool inserting = state_ == State::Insert;
    buffer_.clear();
    setState(State::Browse);
    if (inserting) {
        // An unposted inserted row never existed, so it is removed entirely.
        rows_.erase(rows_.begin() + current_);
        current_ = std::min(current_, recordCount() - 1);
        eof_ = rows_.empty();
        emit rowsChanged();
        emit currentChanged(current_);
    }
    emit dataChanged(-1);
    run(afterCancel);
}

void DataSet::remove()
{
    // Removing a row that is still being inserted just cancels it.
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (isEditing()) cancel();
    if (current_ < 0) return;
    run(beforeDelete);
    std::shared_ptr<Row> row = rows_[static_cast<size_t>(current_)];
    if (row->change != Change::Inserted) {
        // A row inserted and deleted before it was written never reaches the database.
        row->change = Change::Deleted;
        row->seq = ++changeSeq_;
        // deleted_ keeps the row alive after it leaves rows_.
        deleted_.push_back(row);
    }
    rows_.erase(rows_.begin() + current_);
    // The current row is clamped after the removal: deleting the last of 5 rows leaves row 3, and
    // deleting the only row leaves -1.
    current_ = std::min(current_, recordCount() - 1);
    eof_ = rows_.empty();
    emit rowsChanged();
    emit currentChanged(current_);
    emit dataChanged(-1);
    run(afterDelete);
}

}  // namespace db
