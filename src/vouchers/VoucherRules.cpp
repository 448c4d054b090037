#include "vouchers/VoucherRules.h"

namespace vouchers {

QString voucherNumber(const QString& prefix, qint64 serial, const QString& suffix)
{
    QString digits = QString::number(serial);
    if (digits.size() < 9) digits = QString(9 - digits.size(), u'0') + digits;
    return prefix.trimmed() + u'/' + digits + u'/' + suffix.trimmed();
}

VatSplit splitBrutto(common::Money gross, int ratePercent)
{
    if (ratePercent <= 0) return {common::Money(), gross};
    // In hundredths, in 128 bits: a line's amount is limited far below what would
    // overflow 64 bits, but no amount whatever may give a split that wraps around.
    const __int128 num = static_cast<__int128>(gross.cents()) * ratePercent;
    const __int128 den = 100 + ratePercent;
    const __int128 mag = ((num < 0 ? -num : num) * 2 + den) / (2 * den);
    const common::Money vat = common::Money::fromCents(static_cast<std::int64_t>(num < 0 ? -mag : mag));
    return {vat, gross - vat};
}

}  // namespace vouchers
