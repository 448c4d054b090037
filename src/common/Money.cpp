#include "common/Money.h"

#include <cmath>

namespace common {

Money Money::fromDouble(double value)
{
    // std::llround rounds halves away from zero, which is what cash rounding expects.
    return Money(std::llround(value * 100.0));
}

std::optional<Money> Money::parse(const QString& text)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text) {
        if (c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F)) continue;
        s.append(c);
    }
    if (s.isEmpty()) return std::nullopt;
    bool negative = false;
    int i = 0;
    if (s[0] == u'-' || s[0] == u'+') {
        negative = s[0] == u'-';
        i = 1;
    }
    std::int64_t units = 0;
    int intDigits = 0;
    for (; i < s.size() && s[i].isDigit(); ++i, ++intDigits) {
        if (units > (INT64_MAX / 100 - 9) / 10) return std::nullopt;
        units = units * 10 + s[i].digitValue();
    }
    std::int64_t fraction = 0;
    int fracDigits = 0;
    if (i < s.size() && (s[i] == u',' || s[i] == u'.')) {
        ++i;
        for (; i < s.size() && s[i].isDigit(); ++i) {
            if (fracDigits >= 2) return std::nullopt;  // a third decimal is not money
            fraction = fraction * 10 + s[i].digitValue();
            ++fracDigits;
        }
    }
    if (i != s.size() || (intDigits == 0 && fracDigits == 0)) return std::nullopt;
    if (fracDigits == 1) fraction *= 10;
    std::int64_t cents = units * 100 + fraction;
    return Money(negative ? -cents : cents);
}

QString Money::toString() const
{
    std::uint64_t a = cents_ < 0 ? static_cast<std::uint64_t>(-(cents_ + 1)) + 1 : static_cast<std::uint64_t>(cents_);
    QString units = QString::number(a / 100);
    QString grouped;
    for (int i = 0; i < units.size(); ++i) {
        if (i > 0 && (units.size() - i) % 3 == 0) grouped.append(u' ');
        grouped.append(units[i]);
    }
    QString r = grouped + u',' + QStringLiteral("%1").arg(a % 100, 2, 10, QChar(u'0'));
    return cents_ < 0 ? u'-' + r : r;
}

QString Money::toPlainString() const
{
    std::uint64_t a = cents_ < 0 ? static_cast<std::uint64_t>(-(cents_ + 1)) + 1 : static_cast<std::uint64_t>(cents_);
    QString r = QString::number(a / 100) + u'.' + QStringLiteral("%1").arg(a % 100, 2, 10, QChar(u'0'));
    return cents_ < 0 ? u'-' + r : r;
}

}  // namespace common
