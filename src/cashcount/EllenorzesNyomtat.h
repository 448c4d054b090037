#pragma once

#include "cashcount/CashCount.h"
#include "printing/Report.h"

#include <memory>

// The printed minutes of a cash count ("Pénztárellenőrzési jegyzőkönyv"): company, desk,
// moment, the people present, the book balance, the counted cash with its denomination
// list ("Címletjegyzék"), the difference, the cashier's statement and the signature
// lines. The window's preview and the command line lay out the same report.
class TFrmEllenorzesNyomtat {
public:
    struct Names {
        QString company, desk, cashier, currency;
        QString voucher;  // the difference voucher's number, once recorded
    };
    TFrmEllenorzesNyomtat(const cashcount::Count& count, const Names& names);
    // Reads the names of a stored count from the database.
    static Names namesOf(db::Attachment& att, const cashcount::Count& count);

    printing::Report QrpJegyzokonyv;
    printing::Document layout() { return printing::layout(QrpJegyzokonyv); }
    void preview();

private:
    std::unique_ptr<printing::TableRows> rows_;
};
