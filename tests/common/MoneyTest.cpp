#include "common/HuFormat.h"
#include "common/Money.h"
#include "common/Win1250.h"

#include <gtest/gtest.h>

using common::Money;

TEST(Money, ParsesAndFormatsHungarianAmounts)
{
    struct Case {
        const char* text;
        std::optional<std::int64_t> cents;
        const char* shown;
    };
    const Case cases[] = {
        {"12500", 1250000, "12 500,00"},
        {"12 500,50", 1250050, "12 500,50"},
        {"1234.5", 123450, "1 234,50"},
        {"-4", -400, "-4,00"},
        {"0,05", 5, "0,05"},
        {"9999999999", 999999999900, "9 999 999 999,00"},
        {",5", 50, "0,50"},
        {"1,234", std::nullopt, ""},  // a third decimal is not a money amount
        {"12a", std::nullopt, ""},
        {"", std::nullopt, ""},
        {"-", std::nullopt, ""},
        {"99999999999999999999", std::nullopt, ""},  // would overflow
    };
    for (const Case& c : cases) {
        auto m = Money::parse(QString::fromUtf8(c.text));
        ASSERT_EQ(m.has_value(), c.cents.has_value()) << c.text;
        if (!m) continue;
        EXPECT_EQ(m->cents(), *c.cents) << c.text;
        EXPECT_EQ(m->toString(), QString::fromUtf8(c.shown)) << c.text;
    }
}

// What a user types into an amount field: only a Hungarian amount is read, and every
// other text is refused with a message, never read as a shorter or different amount
// ("1e5" as 1, "12,345.67" as 12,34, as the lenient reading did).
TEST(TypedAmount, ReadsOnlyHungarianAmountsWithinTheFieldsLimits)
{
    using common::AmountLimits;
    const AmountLimits item{Money::fromUnits(-4), Money::fromUnits(9999999999LL)};
    const AmountLimits nonNegative = common::kNonNegativeAmount;
    const AmountLimits any = common::kAnyAmount;
    struct Case {
        const char* typed;
        AmountLimits limits;
        std::optional<std::int64_t> cents;
        const char* refusal;  // the message when refused
    };
    const char* invalid12345 = "Érvénytelen összeg: „12,345.67”. Például: 12 345,67";
    const Case cases[] = {
        // Plain, with decimals, grouped by each kind of blank or by dots.
        {"12500", nonNegative, 1250000, ""},
        {"0", nonNegative, 0, ""},
        {"12 345,67", nonNegative, 1234567, ""},
        {"12\u00a0345,67", nonNegative, 1234567, ""},
        {"1\u202f234\u202f567,5", nonNegative, 123456750, ""},
        {"1.234.567,89", nonNegative, 123456789, ""},
        {"1.234", nonNegative, 123400, ""},  // a dot groups thousands, it is never a decimal point
        {"  250 000,5 ", nonNegative, 25000050, ""},
        {"0,05", nonNegative, 5, ""},
        {"007", nonNegative, 700, ""},
        // Not Hungarian amounts, whatever a program in another language would make of them.
        {"1e5", any, std::nullopt, "Érvénytelen összeg: „1e5”. Például: 12 345,67"},
        {"12,345.67", any, std::nullopt, invalid12345},
        {"12.5", any, std::nullopt, "Érvénytelen összeg: „12.5”. Például: 12 345,67"},
        {"1234.50", any, std::nullopt, "Érvénytelen összeg: „1234.50”. Például: 12 345,67"},
        {"1,234", any, std::nullopt, "Érvénytelen összeg: „1,234”. Például: 12 345,67"},
        {"12,", any, std::nullopt, "Érvénytelen összeg: „12,”. Például: 12 345,67"},
        {",5", any, std::nullopt, "Érvénytelen összeg: „,5”. Például: 12 345,67"},
        {"12 34", any, std::nullopt, "Érvénytelen összeg: „12 34”. Például: 12 345,67"},
        {"1234 567", any, std::nullopt, "Érvénytelen összeg: „1234 567”. Például: 12 345,67"},
        {"1 234.567", any, std::nullopt, "Érvénytelen összeg: „1 234.567”. Például: 12 345,67"},
        {"1  234", any, std::nullopt, "Érvénytelen összeg: „1  234”. Például: 12 345,67"},
        {"+5", any, std::nullopt, "Érvénytelen összeg: „+5”. Például: 12 345,67"},
        {"--5", any, std::nullopt, "Érvénytelen összeg: „--5”. Például: 12 345,67"},
        {"5-", any, std::nullopt, "Érvénytelen összeg: „5-”. Például: 12 345,67"},
        {"- 5", any, std::nullopt, "Érvénytelen összeg: „- 5”. Például: 12 345,67"},
        {"١٢", any, std::nullopt, "Érvénytelen összeg: „١٢”. Például: 12 345,67"},  // digits, but not ours
        {"12 Ft", any, std::nullopt, "Érvénytelen összeg: „12 Ft”. Például: 12 345,67"},
        {"", any, std::nullopt, "Érvénytelen összeg: „”. Például: 12 345,67"},
        {"-", any, std::nullopt, "Érvénytelen összeg: „-”. Például: 12 345,67"},
        // A minus only where negative amounts are allowed, and then down to the limit.
        {"-4", item, -400, ""},
        {"-3,99", item, -399, ""},
        {"-4,01", item, std::nullopt, "Túl kicsi összeg: „-4,01”. A legkisebb megengedett összeg: -4,00"},
        {"-5", nonNegative, std::nullopt, "Az összeg nem lehet negatív: „-5”."},
        {"-0", nonNegative, 0, ""},
        {"-1 234,5", any, -123450, ""},
        // The upper limit: the field's own, and what the column can hold at all.
        {"9 999 999 999", item, 999999999900, ""},
        {"9 999 999 999,01", item, std::nullopt,
         "Túl nagy összeg: „9 999 999 999,01”. A legnagyobb megengedett összeg: 9 999 999 999,00"},
        {"99 999 999 999 999 999", item, std::nullopt,
         "Túl nagy összeg: „99 999 999 999 999 999”. A legnagyobb megengedett összeg: 9 999 999 999,00"},
        {"9 999 999 999 999 999,99", nonNegative, 999999999999999999, ""},
        {"10 000 000 000 000 000", nonNegative, std::nullopt,
         "Túl nagy összeg: „10 000 000 000 000 000”. A legnagyobb megengedett összeg: 9 999 999 999 999 999,99"},
        {"99999999999999999999999", nonNegative, std::nullopt,
         "Túl nagy összeg: „99999999999999999999999”. A legnagyobb megengedett összeg: 9 999 999 999 999 999,99"},
        {"-99999999999999999999999", any, std::nullopt,
         "Túl kicsi összeg: „-99999999999999999999999”. A legkisebb megengedett összeg: -9 999 999 999 999 999,99"},
        {"0000000000000000000001", nonNegative, 100, ""},  // leading zeros hold no value
    };
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        const common::TypedAmount r = common::parseAmount(typed, c.limits);
        ASSERT_EQ(r.amount.has_value(), c.cents.has_value()) << c.typed << " " << r.refusal.toStdString();
        if (r.amount) {
            EXPECT_EQ(r.amount->cents(), *c.cents) << c.typed;
            EXPECT_TRUE(r.refusal.isEmpty()) << c.typed;
        } else {
            EXPECT_EQ(r.refusal, QString::fromUtf8(c.refusal)) << c.typed;
        }
    }
}

TEST(Money, RoundsHalfAwayFromZeroAndPrintsPlainText)
{
    EXPECT_EQ(Money::fromDouble(0.005).cents(), 1);
    EXPECT_EQ(Money::fromDouble(-0.005).cents(), -1);
    EXPECT_EQ(Money::fromDouble(270.0).cents(), 27000);
    EXPECT_EQ(Money::fromCents(-123456).toPlainString(), QStringLiteral("-1234.56"));
    EXPECT_EQ(Money::fromCents(INT64_MIN + 1).toString().left(1), QStringLiteral("-"));
}

TEST(Win1250, EncodesHungarianAndRefusesWhatItCannotHold)
{
    auto ok = common::toWin1250(QStringLiteral("Árvíztűrő tükörfúrógép €"));
    EXPECT_FALSE(ok.badCharacter);
    EXPECT_EQ(common::fromWin1250(ok.bytes), QStringLiteral("Árvíztűrő tükörfúrógép €"));
    EXPECT_EQ(static_cast<unsigned char>(ok.bytes.at(1)), 0x72);  // 'r'
    EXPECT_EQ(static_cast<unsigned char>(ok.bytes.at(0)), 0xC1);  // 'Á'

    for (const QString& bad :
         {QStringLiteral("nyíl →"), QStringLiteral("õ"), QStringLiteral("漢字"), QStringLiteral("emoji 😀")}) {
        auto r = common::toWin1250(bad);
        ASSERT_TRUE(r.badCharacter) << bad.toStdString();
        EXPECT_TRUE(r.bytes.isEmpty());
        EXPECT_TRUE(bad.contains(*r.badCharacter)) << bad.toStdString();
    }
}
