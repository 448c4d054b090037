#pragma once

#include "printing/DataSetRows.h"
#include "printing/Report.h"

#include <QDate>

namespace db {
class DataSet;
}

// The printed closing log ("Pénztár zárás összesítő"): one line per voucher pad from the
// rows of PROC_ZARAS that the closing window (or the command line) holds.
class TFrmZarasNyomtat {
public:
    TFrmZarasNyomtat(db::DataSet& qryZaras, const QString& cegNev);

    printing::Report QrpZarasNyomtat;
    // "Zárás dátum: " and the closing date in the short date format.
    void setZarasDatum(const QDate& date);
    // A strict-accountability company's log: under each pad, how many of the closed
    // vouchers are void and how many are reversals.
    void showVoidAndReversalCounts();

    printing::Document layout() { return printing::layout(QrpZarasNyomtat); }
    void preview();

private:
    printing::DataSetRows rows_;
};
