#pragma once

#include "vouchers/BookCheck.h"

#include <vector>

namespace db {
class Attachment;
}

namespace vouchers {

// What a rebuild of the running balance found and changed.
struct BalanceRepair {
    std::vector<BalanceDifference> differences;  // the days that were wrong before, as found
    int padsCorrected = 0;                       // pads whose copied desk or company was missing or wrong
    qint64 rowsBefore = 0;                       // PENZTAR_MOZGAS rows replaced
    qint64 rowsAfter = 0;                        // one per desk, company and day with any movement
    bool changedAnything() const { return !differences.empty() || padsCorrected > 0; }
    QStringList report() const;  // Hungarian lines for the user, the last one a summary
};

// Rebuilds the running balance (PENZTAR_MOZGAS) and the pads' copied desks from the
// vouchers and pads, in one snapshot unit of work: every row is replaced by one total
// per desk, company and day. Committed whole or not at all; a workstation saving at the
// same moment keeps its own movement rows, since the snapshot counts neither its voucher
// nor its rows. Throws db::Error (nothing changed) when it cannot finish, for instance
// when another workstation folds the same rows at that moment.
BalanceRepair rebuildBalance(db::Attachment& attachment);

}  // namespace vouchers
