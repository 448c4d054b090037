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
    // In hundredths: |gross| stays below 10^12, times a rate below 10^3: no overflow.
    const std::int64_t num = gross.cents() * ratePercent;
    const std::int64_t den = 100 + ratePercent;
    const std::int64_t mag = ((num < 0 ? -num : num) * 2 + den) / (2 * den);
    const common::Money vat = common::Money::fromCents(num < 0 ? -mag : mag);
    return {vat, gross - vat};
}

}  // namespace vouchers
