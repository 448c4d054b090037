/*
 * Holds a select as base lines, named conditions and an order, and rebuilds the text with lines().
 * fromLines separates a final "order by" line from the base. Conditions are found by a linear
 * search on name, and replacing one keeps its position.
 */
#include "db/Select.h"

#include <algorithm>

namespace db {

namespace {
const QString kOrderBy = QStringLiteral("order by");
}  // namespace

Select::Select(QStringList base, QString orderBy) : base_(std::move(base)), orderBy_(orderBy.trimmed()) {}

Select Select::fromLines(const QStringList& lines)
{
    Select s;
    s.base_ = lines;
    if (lines.isEmpty()) return s;
    const QString last = lines.last().trimmed();
    // "order by" followed by a blank and at least one key; "order byx" is not one.
    if (last.size() > kOrderBy.size() && last.startsWith(kOrderBy, Qt::CaseInsensitive) &&
        last[kOrderBy.size()].isSpace()) {
        s.base_.removeLast();
        s.orderBy_ = last.mid(kOrderBy.size()).trimmed();
    }
    return s;
}

void Select::setCondition(const QString& name, const QString& text, const Params& params)
{
    for (Condition& c : conditions_) {
        if (c.name == name) {
            c.text = text;
            c.params = params;
            return;
        }
    }
    conditions_.push_back({name, text, params});
}

bool Select::removeCondition(const QString& name)
{
    // Removes every condition with that name.
    return std::erase_if(conditions_, [&](const Condition& c) { return c.name == name; }) > 0;
}

const Select::Condition* Select::condition(const QString& name) const
{
    auto it = std::find_if(conditions_.begin(), conditions_.end(), [&](const Condition& c) { return c.name == name; });
    return it == conditions_.end() ? nullptr : &*it;
}

bool Select::orderDescending() const
{
    for (const QString& key : orderBy_.split(u',')) {
        // The last word of each key is checked: "b.datum desc, nev" finds "desc" and returns true.
        const QString word = key.trimmed().section(u' ', -1);
        if (word.compare(QStringLiteral("desc"), Qt::CaseInsensitive) == 0 ||
            word.compare(QStringLiteral("descending"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QStringList Select::lines() const
{
    QStringList out = base_;
    for (const Condition& c : conditions_) out << c.text;
    // The order is written back after a lower-case "order by".
    if (!orderBy_.isEmpty()) out << kOrderBy + u' ' + orderBy_;
    return out;
}

}  // namespace db
