#pragma once

#include "common/Money.h"
#include "db/Attachment.h"
#include "db/DataSet.h"
#include "db/Transaction.h"

#include <QDate>

#include <optional>

namespace testsupport {

// One workstation recording vouchers into one pad exactly as the voucher window does:
// a new header row in the window's data set, posted and written through the store (the
// pad's next serial taken in the saving transaction), the negative-cash check, one item
// line written with the header's total recomputed. A save the store refuses (another
// workstation held the pad too long) is submitted again, as a cashier would press
// "Rendben" again; `refusals` counts those.
class VoucherWorkstation {
public:
    VoucherWorkstation(const db::Attachment::Options& options, qint64 padId);

    // Records one voucher dated `day` with one line of `amount`; returns its ID.
    qint64 recordVoucher(const QDate& day, common::Money amount);

    // The same voucher as the window now writes a new one: the header waits for its first
    // line and both, with the serial, are written in one unit. Nothing when the store
    // refuses it because the desk would go below zero (nothing of it is kept then).
    std::optional<qint64> recordVoucherInOneUnit(const QDate& day, common::Money amount);

    int refusals = 0;
    bool negativeSeen = false;

    // Where the last recordVoucher() spent its time, in milliseconds: the header's save
    // (the serial taken, waits for another workstation's lock and resubmissions included),
    // the negative-cash check, and the item line with the total recomputed.
    struct Timing {
        double headerMs = 0, balanceMs = 0, itemsMs = 0;
    };
    Timing last;

private:
    // A new header dated `day` in the pad, stamped as the data module stamps it.
    void startHeader(const QDate& day);
    // The voucher's one line of `amount` ("Irodaszer", 5121, 27 %), being edited.
    void startLine(const db::Value& voucherId, common::Money amount);

    db::Attachment att_;
    db::Transaction trnHeader_, trnItems_;
    db::DataSet header_, items_;
    qint64 padId_;
    int direction_ = 1;
    bool oneUnit_ = false;
};

}  // namespace testsupport
