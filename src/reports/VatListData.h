#pragma once

#include "common/Money.h"
#include "reports/WhereOsszerak.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace db {
class Attachment;
class Transaction;
}  // namespace db

namespace reports {

// The VAT list: the item lines of the live vouchers that the selection finds, by
// direction and VAT rate, with net, VAT and gross. Void vouchers moved no money and are
// left out; a reversal's negated lines net its original out. Where the lines keep their
// split: the VAT part in NETTO, the net part in AFA (as the voucher window stores them).

// One voucher's lines at one rate.
struct VatVoucher {
    QString bizonylatszam;
    QDateTime datum;
    QString partner;
    common::Money netto, afa, brutto;
};

struct VatAmounts {
    common::Money netto, afa, brutto;
    void add(const VatAmounts& o)
    {
        netto += o.netto;
        afa += o.afa;
        brutto += o.brutto;
    }
};

// One rate of one direction, its vouchers in date and number order.
struct VatGroup {
    int irany = 1;  // 1 income, -1 expense
    QString rate;   // the rate's name ("27%"), "Áfa nélkül" for a line without one
    std::vector<VatVoucher> vouchers;
    VatAmounts total;
};

struct VatList {
    QString conditionText;
    std::vector<VatGroup> groups;  // income first, then expense; rates from the highest
    VatAmounts income, expense;    // the totals of each direction
    // "Fizetendő áfa": the VAT received less the VAT paid.
    common::Money payable() const { return income.afa - expense.afa; }
};

// Reads the VAT list of the company for the selection (a desk optional) in the given
// transaction.
VatList readVatList(db::Attachment& attachment, db::Transaction& transaction, qint64 cegId, const Selection& selection);

}  // namespace reports
