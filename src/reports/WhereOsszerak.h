#pragma once

#include "common/Money.h"
#include "db/Value.h"

#include <QDate>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace db {
class Query;
}

namespace reports {

// A chosen row of a lookup list: its key and the name the list shows.
struct LookupChoice {
    qint64 id = 0;
    QString name;
};

// What the selection controls of a listing window say, read once per run. A bound that
// is not given stays empty (lookups, dates) or zero and below (numbers, amounts).
struct Selection {
    std::optional<LookupChoice> penztar;  // cash desk
    std::optional<LookupChoice> tomb;     // voucher pad
    std::optional<QDate> datumTol, datumIg;
    std::optional<LookupChoice> juzer;  // cashier
    qint64 bizSzamTol = 0, bizSzamIg = 0;
    common::Money osszegTol, osszegIg;
    // The beginning of the partner's name, compared without case and accents; empty: any.
    QString partner;
};

// The condition lines of a selection, the parameters they name and the readable text.
struct WhereClause {
    QStringList lines;
    std::vector<std::pair<QString, db::Value>> params;
    QString conditionText;
};

// The filter builder's grammar, without any query: each given bound becomes one line
// starting with "and"; a range with both bounds becomes a bracketed pair. The last date
// covers its whole day ("b.datum < :DIG" with DIG the next day).
WhereClause buildWhere(const Selection& selection);

// The filter builder: appends the condition lines to the query's SQL (after its base
// where clause, before any order-by), sets their parameters and returns the condition
// text. Every listing window and the command line run their filters through this.
QString WhereOsszerak(db::Query& query, const Selection& selection);

// "#,##0.00" with the Hungarian separators: 1234 → "1 234,00".
QString formatNumber(qint64 number);

}  // namespace reports
