// The rules of a voucher that need no screen and no database: the printed number, the
// VAT split of an item line, the amount range and the amount in words.

#include "vouchers/AmountInWords.h"
#include "vouchers/VoucherRules.h"

#include <gtest/gtest.h>

#include <limits>

using common::Money;
using namespace vouchers;

namespace {
Money cents(std::int64_t c) { return Money::fromCents(c); }
}  // namespace

TEST(VoucherNumber, PrefixSerialAndSuffix)
{
    struct Case {
        const char* prefix;
        qint64 serial;
        const char* suffix;
        const char* expected;
    };
    const Case cases[] = {
        {"B", 42, "2008", "B/000000042/2008"},
        {"P", 12, "2008", "P/000000012/2008"},
        {"", 12, "2008", "/000000012/2008"},
        // Nine digits or more are written as they are, never cut.
        {"B", 123456789, "2008", "B/123456789/2008"},
        {"B", 1234567890, "2008", "B/1234567890/2008"},
        // Blanks stored around prefix and suffix are not part of the number.
        {"  X ", 1, " 2008  ", "X/000000001/2008"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(voucherNumber(QString::fromUtf8(c.prefix), c.serial, QString::fromUtf8(c.suffix)),
                  QString::fromUtf8(c.expected))
            << c.prefix << " " << c.serial;
}

// NETTO holds the VAT part and AFA the net part; what matters is that the two stored
// two-decimal halves always add up to the gross, so no fillér is lost or invented.
TEST(VatSplit, PartsAddUpToTheGross)
{
    struct Case {
        std::int64_t gross;  // hundredths
        int rate;
        std::int64_t vat;
    };
    const Case cases[] = {
        {127000, 27, 27000},  // 1270 at 27 %: 270 VAT, 1000 net
        {125000, 25, 25000},
        {125000, 0, 0},
        {100, 27, 21},    // 0,2126 → 0,21
        {1000, 27, 213},  // 2,1259… → 2,13
        {333, 5, 16},     // 0,1585… → 0,16
        {-400, 27, -85},  // −4 at 27 %: −0,8503… → −0,85 (half away from zero)
        {999999999900, 27, 212598425176},
        {1, 18, 0},
        // The largest amount a money column holds: the split must not wrap around
        // (it once showed "Nettó 10 052 765 048 075 930,50").
        {999999999999999999, 27, 212598425196850393},
        {-999999999999999999, 27, -212598425196850393},
    };
    for (const Case& c : cases) {
        const VatSplit s = splitBrutto(cents(c.gross), c.rate);
        EXPECT_EQ(s.vat.cents(), c.vat) << c.gross << " at " << c.rate;
        EXPECT_EQ((s.vat + s.net).cents(), c.gross) << c.gross << " at " << c.rate;
    }
    // Every amount of a small range at every rate in use.
    for (int rate : {5, 18, 27}) {
        for (std::int64_t g = -400; g <= 100000; g += 7) {
            const VatSplit s = splitBrutto(cents(g), rate);
            ASSERT_EQ((s.vat + s.net).cents(), g);
            // Half away from zero on the exact quotient g·rate/(100+rate).
            const long double exact = static_cast<long double>(g) * rate / (100 + rate);
            ASSERT_LE(std::abs(static_cast<long double>(s.vat.cents()) - exact), 0.5L) << g;
        }
    }
}

TEST(VatSplit, AmountRange)
{
    EXPECT_TRUE(bruttoInRange(Money::fromUnits(-4)));
    EXPECT_TRUE(bruttoInRange(Money::fromUnits(9999999999LL)));
    EXPECT_FALSE(bruttoInRange(cents(-401)));
    EXPECT_FALSE(bruttoInRange(Money::fromUnits(9999999999LL) + cents(1)));
}

TEST(AmountInWords, GroupsAndDigits)
{
    const std::pair<int, const char*> groups[] = {
        {0, ""},
        {7, "hét"},
        {12, "tizenkettő"},
        {20, "húsz"},
        {21, "huszonegy"},
        {100, "egyszáz"},
        {110, "egyszáztíz"},
        {200, "kettőszáz"},
        {345, "háromszáznegyvenöt"},
        {999, "kilencszázkilencvenkilenc"},
    };
    for (auto [n, words] : groups) EXPECT_EQ(GroupInWords(n), QString::fromUtf8(words)) << n;
    EXPECT_EQ(DigitInWords(0), QString());
    EXPECT_EQ(DigitInWords(2), QString::fromUtf8("kettő"));
}

TEST(AmountInWords, TheTable)
{
    struct Case {
        double amount;
        const char* expected;
    };
    const Case cases[] = {
        {0, "Nulla* forint"},
        {7, "hét* forint"},
        {20, "húsz* forint"},
        {1000, "egyezer* forint"},
        {1001, "egyezer-egy* forint"},
        {2500, "kettőezer-ötszáz* forint"},
        {1000000, "egymillió* forint"},
        {1000001, "egymillió-egy* forint"},
        {12345678, "tizenkettőmillió-háromszáznegyvenötezer-hatszázhetvennyolc* forint"},
        {1234.56, "egyezer-kettőszázharmincnégy* forint ötvenhat1/100"},
        {1234.5, "egyezer-kettőszázharmincnégy* forint ötven1/100"},
        {1234.05, "egyezer-kettőszázharmincnégy* forint öt1/100"},
        {0.5, "* forint ötven1/100"},
        {-1500, "mínusz egyezer-ötszáz* forint"},
        {-0.5, "mínusz * forint ötven1/100"},
        {999999999.99,
         "kilencszázkilencvenkilencmillió-kilencszázkilencvenkilencezer-kilencszázkilencvenkilenc* forint "
         "kilencvenkilenc1/100"},
        {1000000000, "???* forint"},
        {-2000000000, "???* forint"},
        {1000000000.5, "???* forint ötven1/100"},
        // Further amounts of our own.
        {12500, "tizenkettőezer-ötszáz* forint"},
        {1000000.01, "egymillió* forint egy1/100"},
        {2000020, "kettőmillió-húsz* forint"},
        {0.1, "* forint tíz1/100"},
        {110011.11, "egyszáztízezer-tizenegy* forint tizenegy1/100"},
        {-4, "mínusz négy* forint"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AmountInWords(QStringLiteral("forint"), c.amount), QString::fromUtf8(c.expected)) << c.amount;
    EXPECT_EQ(AmountInWords(QString(), 7.0), QString::fromUtf8("hét* "));
}

// No amount overflows the arithmetic: thousands of billions, the extremes of the exact
// type and of double all give "???".
TEST(AmountInWords, FarBeyondTheLimit)
{
    EXPECT_EQ(AmountInWords(QStringLiteral("forint"), 5.0e15), QStringLiteral("???* forint"));
    EXPECT_EQ(AmountInWords(QStringLiteral("forint"), -1.0e300), QStringLiteral("???* forint"));
    EXPECT_EQ(AmountInWords(QStringLiteral("forint"), std::numeric_limits<double>::infinity()),
              QStringLiteral("???* forint"));
    EXPECT_EQ(AmountInWords(QStringLiteral("forint"), cents(std::numeric_limits<std::int64_t>::max())),
              QString::fromUtf8("???* forint hét1/100"));
    EXPECT_TRUE(AmountInWords(QStringLiteral("forint"), cents(std::numeric_limits<std::int64_t>::min()))
                    .startsWith(QStringLiteral("???* forint")));
    // The exact type gives the same text as the double for every voucher amount.
    EXPECT_EQ(AmountInWords(QStringLiteral("forint"), cents(123456)), AmountInWords(QStringLiteral("forint"), 1234.56));
}
