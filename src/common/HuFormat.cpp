#include "common/HuFormat.h"

namespace common {

QString shortDate(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy. MM. dd.")) : QString();
}

namespace {

bool isBlank(QChar c) { return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F); }

// The grouping of the whole part: every separator must be of one kind (blanks or dots)
// and stand before exactly three digits, with one to three digits before the first.
// Plain digits without any separator are fine too. Gives the digits, or nothing.
std::optional<QString> wholeDigits(QStringView whole)
{
    QString digits;
    int group = 0;   // digits since the last separator (or the start)
    int groups = 0;  // separators seen
    char kind = 0;   // ' ' or '.' once a separator was seen
    for (QChar c : whole) {
        if (c >= u'0' && c <= u'9') {
            digits.append(c);
            ++group;
            continue;
        }
        const char k = isBlank(c) ? ' ' : c == u'.' ? '.' : 0;
        if (!k || (kind && k != kind)) return std::nullopt;
        if (groups == 0 ? (group < 1 || group > 3) : group != 3) return std::nullopt;
        kind = k;
        ++groups;
        group = 0;
    }
    if (digits.isEmpty() || (groups > 0 && group != 3)) return std::nullopt;
    return digits;
}

}  // namespace

QString invalidAmountText(const QString& typed)
{
    return QStringLiteral("Érvénytelen összeg: „%1”. Például: 12 345,67").arg(typed);
}

TypedAmount parseAmount(const QString& text, const AmountLimits& limits)
{
    QStringView s(text);
    while (!s.isEmpty() && isBlank(s.front())) s = s.mid(1);
    while (!s.isEmpty() && isBlank(s.back())) s.chop(1);
    const QString shown = s.toString();
    const TypedAmount invalid{std::nullopt, invalidAmountText(shown)};

    const bool negative = !s.isEmpty() && s.front() == u'-';
    if (negative) s = s.mid(1);
    QStringView fraction;
    if (const qsizetype comma = s.indexOf(u','); comma >= 0) {
        fraction = s.mid(comma + 1);
        s = s.left(comma);
        if (fraction.isEmpty() || fraction.size() > 2) return invalid;
        for (QChar c : fraction)
            if (c < u'0' || c > u'9') return invalid;
    }
    const std::optional<QString> digits = wholeDigits(s);
    if (!digits) return invalid;

    // Sixteen whole digits fill the column; leading zeros do not count.
    QStringView significant(*digits);
    while (significant.size() > 1 && significant.front() == u'0') significant = significant.mid(1);
    const auto tooLarge = [&] {
        return TypedAmount{std::nullopt, QStringLiteral("Túl nagy összeg: „%1”. A legnagyobb megengedett összeg: %2")
                                             .arg(shown, limits.max.toString())};
    };
    const auto tooSmall = [&] {
        if (!limits.min.isNegative())
            return TypedAmount{std::nullopt, QStringLiteral("Az összeg nem lehet negatív: „%1”.").arg(shown)};
        return TypedAmount{std::nullopt, QStringLiteral("Túl kicsi összeg: „%1”. A legkisebb megengedett összeg: %2")
                                             .arg(shown, limits.min.toString())};
    };
    if (significant.size() > 16) return negative ? tooSmall() : tooLarge();

    std::int64_t cents = significant.toLongLong() * 100;
    if (!fraction.isEmpty()) cents += fraction.toInt() * (fraction.size() == 1 ? 10 : 1);
    const Money m = Money::fromCents(negative ? -cents : cents);
    // "-0" is zero, not a negative amount: only a real negative needs the minus allowed.
    if (m < limits.min) return tooSmall();
    if (m > limits.max) return tooLarge();
    return TypedAmount{m, QString()};
}

}  // namespace common

namespace common {

QString searchKey(const QString& text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString key;
    key.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing) key += c;
    return key.toCaseFolded().simplified();
}

}  // namespace common
