#pragma once

#include "db/Value.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace db {

// A select in named parts, so that a window changes one part without knowing where it
// stands in the text: the base the window writes (select, from, where, group by), extra
// conditions it switches on and off by name, each with the parameters it binds, and the
// order. The text is the base, then the conditions in the order they were first set,
// then "order by <order>" when there is one.
//
// A select written as lines (Query::setSql) keeps its last line as the order when that
// line is an "order by": the rest of the line is the order, the lines before the base.
// So the lists that end in "order by nev" can be re-sorted by a title click without
// anyone looking for the words in the text.
class Select {
public:
    using Params = std::vector<std::pair<QString, Value>>;
    struct Condition {
        QString name;
        QString text;   // e.g. "and IRSZ = :IRSZ"
        Params params;  // bound whenever the condition is set
        bool operator==(const Condition&) const = default;
    };

    Select() = default;
    explicit Select(QStringList base, QString orderBy = {});
    static Select fromLines(const QStringList& lines);

    const QStringList& base() const { return base_; }
    void setBase(const QStringList& base) { base_ = base; }

    // Sets the condition `name`, or replaces its text and parameters where it stands.
    void setCondition(const QString& name, const QString& text, const Params& params = {});
    // False when there was no such condition.
    bool removeCondition(const QString& name);
    // Null when there is no such condition.
    const Condition* condition(const QString& name) const;
    const std::vector<Condition>& conditions() const { return conditions_; }

    // What follows "order by": "NEV", "2 desc", "b.datum, b.BIZSZAM"; empty for none.
    const QString& orderBy() const { return orderBy_; }
    void setOrderBy(const QString& orderBy) { orderBy_ = orderBy.trimmed(); }
    // Some key of the order is descending ("desc" or "descending", in any case).
    bool orderDescending() const;

    QStringList lines() const;
    QString text() const { return lines().join(u'\n'); }

    bool operator==(const Select&) const = default;

private:
    QStringList base_;
    std::vector<Condition> conditions_;
    QString orderBy_;
};

}  // namespace db
