#pragma once

#include "common/Money.h"

#include <QString>

namespace vouchers {

// The printed number of a voucher: trimmed prefix, "/", the serial zero-filled to nine
// digits (never cut when longer), "/", trimmed suffix. B/000000042/2008.
QString voucherNumber(const QString& prefix, qint64 serial, const QString& suffix);

// The split of a gross amount at a VAT rate in whole percent. The VAT part is
// gross × rate ÷ (100 + rate) rounded to the fillér, half away from zero, and the net
// part is what remains, so the two always add up to the gross exactly.
struct VatSplit {
    common::Money vat;
    common::Money net;
};
VatSplit splitBrutto(common::Money gross, int ratePercent);

// The amounts an item line may hold: −4 to 9 999 999 999.
constexpr common::Money kMinBrutto = common::Money::fromUnits(-4);
constexpr common::Money kMaxBrutto = common::Money::fromUnits(9999999999LL);
inline bool bruttoInRange(common::Money m) { return m >= kMinBrutto && m <= kMaxBrutto; }

}  // namespace vouchers
