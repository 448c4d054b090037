#include "vouchers/AmountInWords.h"

#include <cmath>
#include <cstdint>

QString DigitInWords(int d)
{
    static const char* const words[] = {"", "egy", "kettő", "három", "négy", "öt", "hat", "hét", "nyolc", "kilenc"};
    if (d < 0 || d > 9) return {};
    return QString::fromUtf8(words[d]);
}

QString GroupInWords(int n)
{
    if (n <= 0 || n > 999) return {};
    const int h = n / 100, t = n / 10 % 10, u = n % 10;
    QString r;
    if (h != 0) r += DigitInWords(h) + QStringLiteral("száz");
    switch (t) {
        case 1:
            r += u == 0 ? QStringLiteral("tíz") : QStringLiteral("tizen");
            break;
        case 2:
            r += u == 0 ? QStringLiteral("húsz") : QStringLiteral("huszon");
            break;
        case 3:
            r += QStringLiteral("harminc");
            break;
        case 4:
            r += QStringLiteral("negyven");
            break;
        case 5:
            r += QStringLiteral("ötven");
            break;
        case 6:
            r += QStringLiteral("hatvan");
            break;
        case 7:
            r += QStringLiteral("hetven");
            break;
        case 8:
            r += QStringLiteral("nyolcvan");
            break;
        case 9:
            r += QStringLiteral("kilencven");
            break;
        default:
            break;
    }
    if (u != 0) r += DigitInWords(u);
    return r;
}

QString AmountInWords(const QString& currencyName, common::Money amount)
{
    QString result;
    // Unsigned arithmetic on the absolute value in hundredths: even the most negative
    // amount has a magnitude that fits.
    std::uint64_t cents = amount.isNegative() ? static_cast<std::uint64_t>(-(amount.cents() + 1)) + 1
                                              : static_cast<std::uint64_t>(amount.cents());
    if (amount.isNegative()) result = QStringLiteral("mínusz ");
    if (cents == 0) result = QStringLiteral("Nulla");
    const std::uint64_t limit = 99999999999ULL;  // 999 999 999,99 in hundredths
    if (cents <= limit) {
        const std::uint64_t units = cents / 100;
        const int m = static_cast<int>(units / 1000000);
        const int t = static_cast<int>(units / 1000 % 1000);
        const int u = static_cast<int>(units % 1000);
        auto joined = [&] { return !result.isEmpty() && result != QStringLiteral("mínusz "); };
        if (m > 0) result += GroupInWords(m) + QStringLiteral("millió");
        if (t > 0) {
            if (joined()) result += u'-';
            result += GroupInWords(t) + QStringLiteral("ezer");
        }
        if (u > 0) {
            if (joined()) result += u'-';
            result += GroupInWords(u);
        }
    } else {
        result = QStringLiteral("???");
    }
    result += QStringLiteral("* ") + currencyName;
    const int hundredths = static_cast<int>(cents % 100);
    if (hundredths != 0) result += u' ' + GroupInWords(hundredths) + QStringLiteral("1/100");
    return result;
}

QString AmountInWords(const QString& currencyName, double amount)
{
    // Far beyond any voucher: only the sign and the size matter, there are no fillérs.
    if (!std::isfinite(amount) || std::fabs(amount) >= 9.0e16) return QStringLiteral("???* ") + currencyName;
    return AmountInWords(currencyName, common::Money::fromDouble(amount));
}
