#pragma once

#include "printing/Report.h"
#include "reports/VatListData.h"

// The printed VAT list ("Áfa lista"): for each direction and VAT rate the vouchers with
// their net, VAT and gross, the rate's total, each direction's total, and at the end the
// VAT received ("Befolyt áfa"), paid ("Kiadott áfa") and payable ("Fizetendő áfa"). The
// spreadsheet export carries the voucher lines only, each with its direction and rate.
class TFrmAfaListaNyomtat {
public:
    explicit TFrmAfaListaNyomtat(reports::VatList list);
    ~TFrmAfaListaNyomtat();

    printing::Report QrpAfaLista;
    const reports::VatList& list() const { return list_; }

private:
    class Rows;
    reports::VatList list_;
    std::unique_ptr<Rows> rows_, exportRows_;
};
