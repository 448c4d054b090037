#include "db/DataSet.h"

#include "db/Attachment.h"
#include "db/DataSetRow.h"
#include "db/Error.h"
#include "db/Transaction.h"
#include "db/Work.h"

#include <algorithm>

namespace db {

// ---------------------------------------------------------------------------------
// Cached updates

bool DataSet::updatesPending() const
{
    if (!deleted_.empty()) return true;
    return std::any_of(rows_.begin(), rows_.end(), [](const auto& r) { return r->change != Change::None; });
}

void DataSet::writeRow(Row& row, Change kind, Transaction& tr)
{
    const QStringList& sql = kind == Change::Inserted   ? updateSql_.insertSql
                             : kind == Change::Modified ? updateSql_.modifySql
                                                        : updateSql_.deleteSql;
    if (sql.isEmpty()) throw Error(QStringLiteral("Nincs megadva az adatok mentéséhez szükséges utasítás."));
    auto bind = [&](Query& q) {
        for (const QString& p : q.paramNames()) {
            if (p.startsWith(QStringLiteral("OLD_"))) {
                int f = fieldIndex(p.mid(4));
                q.setParam(p, f >= 0 ? row.loaded()[static_cast<size_t>(f)] : Value{});
            } else {
                int f = fieldIndex(p);
                q.setParam(p, f >= 0 ? row.values[static_cast<size_t>(f)] : Value{});
            }
        }
    };
    Query q(attachment_, tr, sql);
    bind(q);
    q.execute();
    const qint64 changed = q.rowsAffected();
    q.close();
    if (kind == Change::Modified && changed == 0 && !updateSql_.modifyMissText.isEmpty())
        throw Error(updateSql_.modifyMissText);
    if (kind != Change::Deleted && !updateSql_.refreshSql.isEmpty()) {
        Query r(attachment_, tr, updateSql_.refreshSql);
        bind(r);
        r.open();
        if (!r.eof()) {
            for (int i = 0; i < r.fieldCount(); ++i) {
                int f = fieldIndex(r.field(i).name);
                if (f >= 0) row.values[static_cast<size_t>(f)] = r.valueAt(i);
            }
        }
        r.close();
    }
}

DataSet::RowChange DataSet::currentChange() const
{
    if (current_ < 0) return RowChange::None;
    return rows_[static_cast<size_t>(current_)]->change;
}

void DataSet::applyUpdates(Work& work)
{
    if (&work.attachment() != &attachment_)
        throw Error(QStringLiteral("A mentés más adatbázis-kapcsolaton futna, mint az adatok."));
    writePending(work.transaction());
}

void DataSet::writePending(Transaction& tr)
{
    if (isEditing()) post();
    std::vector<Row*> pending;
    for (auto& r : rows_)
        if (r->change != Change::None) pending.push_back(r.get());
    for (auto& r : deleted_) pending.push_back(r.get());
    std::sort(pending.begin(), pending.end(), [](Row* a, Row* b) { return a->seq < b->seq; });
    for (Row* r : pending) writeRow(*r, r->change, tr);
}

void DataSet::commitUpdates()
{
    for (auto& r : rows_) {
        r->change = Change::None;
        r->original.clear();
    }
    deleted_.clear();
    emit dataChanged(-1);
}

void DataSet::cancelUpdates()
{
    if (isEditing()) cancel();
    std::vector<std::shared_ptr<Row>> kept;
    for (auto& r : rows_) {
        if (r->change == Change::Inserted) continue;
        if (!r->original.empty()) r->values = r->original;
        r->original.clear();
        r->change = Change::None;
        kept.push_back(r);
    }
    // Deleted rows come back where they are best found again: at the end.
    for (auto& r : deleted_) {
        r->change = Change::None;
        kept.push_back(r);
    }
    deleted_.clear();
    rows_ = std::move(kept);
    current_ = rows_.empty() ? -1 : std::min(std::max(current_, 0), recordCount() - 1);
    emit rowsChanged();
    emit currentChanged(current_);
    emit dataChanged(-1);
}

bool DataSet::resumeEditing()
{
    if (isEditing() || current_ < 0) return false;
    const std::shared_ptr<Row>& row = rows_[static_cast<size_t>(current_)];
    if (postedRow_.lock() != row || row->change == Change::None) return false;
    buffer_ = row->values;
    row->values = postedBefore_;
    row->change = postedBeforeChange_;
    if (row->change == Change::None) row->original.clear();
    postedRow_.reset();
    setState(postedBeforeChange_ == Change::Inserted ? State::Insert : State::Edit);
    emit dataChanged(-1);
    return true;
}

}  // namespace db
