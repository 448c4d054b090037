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
