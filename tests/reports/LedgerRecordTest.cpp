// The fixed-width routine and the general-ledger record, checked position by position
// against the record table rather than against the code that builds it.

#include "reports/FixedWidth.h"
#include "reports/ReportError.h"

#include <gtest/gtest.h>

using common::Money;
using reports::FixedWidth;
using reports::LedgerItem;

namespace {

// A record laid out from the table: 1-based inclusive positions.
struct Layout {
    QString r = QString(512, u' ');
    void put(int from, int to, const QString& text)
    {
        // ASSERT_EQ ends only this helper on a mismatch, so a miscounted span in the table shows
        // up as a test failure naming the positions and the text, and nothing is written for that
        // span.
        ASSERT_EQ(text.size(), to - from + 1) << from << "-" << to << " '" << text.toStdString() << "'";
        // The replacement is exactly as long as the text, so the record keeps its 512 characters.
        // Converting with from - 1 makes a span such as 16-20 land on indexes 15 to 19.
        r.replace(from - 1, text.size(), text);
    }
};

// The reference item. Its expense direction (-1) shows as the D mark at 66-67. Its 123450 cents
// are written in thousandths, 123450 * 10 = 1234500, zero-filled to 18 digits at 48-65.
LedgerItem march5()
{
    LedgerItem it;
    it.fokonyv = "5121";
    it.jogcimNev = "Irodaszer";
    it.szamlaszam = "SZ-2008/17";
    it.ktghely = "K01";
    it.brutto = Money::fromCents(123450);
    it.afakod = "27";
    it.datum = QDate(2008, 3, 5);
    it.irany = -1;
    it.devizaKod = "HUF";
    return it;
}

// The record the table gives for march5() with sender code "01".
Layout expectedMarch5()
{
    Layout e;
    e.put(1, 15, "5121           ");
    // The year followed by a 0, which the December variation shows is not the month's first digit:
    // 2009-12 gives 20090.
    e.put(16, 20, "20080");
    e.put(21, 22, "03");
    e.put(23, 26, "2008");
    e.put(27, 28, "03");
    e.put(29, 30, "05");
    e.put(31, 33, "  L");
    e.put(48, 65, "000000000001234500");
    e.put(66, 67, "D ");
    e.put(68, 72, "GENCA");
    // The variations overwrite this span from their own sender code before applying their changes.
    e.put(73, 77, "01   ");
    e.put(78, 92, "SZ-2008/17     ");
    e.put(93, 117, "Irodaszer                ");
    e.put(118, 132, "000000000000000");
    e.put(133, 136, "2008");
    e.put(137, 138, "03");
    e.put(139, 140, "05");
    e.put(156, 170, "000000000000000");
    e.put(187, 191, "     ");
    e.put(192, 209, "000000000000000000");
    e.put(210, 227, "000000000000000000");
    e.put(229, 233, "00000");
    e.put(242, 256, "K01            ");
    e.put(257, 271, "27             ");
    // The two-digit year and the month, left-justified in 15.
    e.put(317, 331, "0803           ");
    e.put(392, 399, "00000000");
    e.put(402, 406, "00000");
    return e;
}

}  // namespace

TEST(FixedWidth, CutsOrPads)
{
    struct C {
        QString text;
        int width;
        bool left;
        QChar fill;
        QString expected;
    };
    const C table[] = {
        {"abc", 5, true, u' ', "abc  "},    {"abc", 5, false, u'0', "00abc"}, {"abcdef", 4, true, u' ', "abcd"},
        {"abcdef", 4, false, u'0', "abcd"},  // cut keeps the first characters either way
        {"", 3, true, u' ', "   "},         {"abc", 3, false, u'0', "abc"},   {"árvíz", 7, true, u' ', "árvíz  "},
    };
    // Argument order is text, width, left-justify, fill. A cut keeps the leading characters.
    // Accented letters count one each, so the five-letter árvíz gets two blanks to reach 7.
    for (const C& c : table) EXPECT_EQ(FixedWidth(c.text, c.width, c.left, c.fill), c.expected) << c.text.toStdString();
}

TEST(LedgerRecord, HeaderLine)
{
    const QString h = reports::ledgerHeaderLine();
    // 37 = 7 for VERSION + 25 blanks + 5 for the closing digits.
    EXPECT_EQ(h.size(), 37);
    EXPECT_EQ(h, QString("VERSION") + QString(25, u' ') + "42001");
}

// 5 March 2008: 20080, 03, 20080305 twice, 0803 and eleven blanks; 1 234,50 is 1234500.
TEST(LedgerRecord, March5ByteForByte)
{
    const QString r = reports::ledgerRecordLine(march5(), "01");
    // The size is checked first so that a wrong length fails before a long string comparison.
    ASSERT_EQ(r.size(), 512);
    EXPECT_EQ(r, expectedMarch5().r);
}

TEST(LedgerRecord, VariationsAgainstTheTable)
{
    struct V {
        const char* name;
        std::function<void(LedgerItem&)> change;
        QString sender;
        std::function<void(Layout&)> expect;
    };
    // Each entry changes a copy of march5() and then patches only the spans that change should
    // alter, so every position not patched must still match the reference record. The currency
    // rows show that HUF and huf both give blanks, while any other code, such as Eur, is written
    // as stored.
    const std::vector<V> table = {
        {"income is credit", [](LedgerItem& i) { i.irany = 1; }, "01", [](Layout& e) { e.put(66, 67, "C "); }},
        {"EUR as stored", [](LedgerItem& i) { i.devizaKod = "EUR"; }, "01",
         [](Layout& e) { e.put(187, 191, "EUR  "); }},
        {"lower-case huf is blank", [](LedgerItem& i) { i.devizaKod = "huf"; }, "01", [](Layout&) {}},
        {"mixed-case code other than HUF kept as stored", [](LedgerItem& i) { i.devizaKod = "Eur"; }, "01",
         [](Layout& e) { e.put(187, 191, "Eur  "); }},
        {"no currency is blank", [](LedgerItem& i) { i.devizaKod.clear(); }, "01", [](Layout&) {}},
        {"empty sender code", [](LedgerItem&) {}, "", [](Layout& e) { e.put(73, 77, "     "); }},
        {"long fields are cut",
         [](LedgerItem& i) {
             i.fokonyv = "12345678901234567890";
             i.szamlaszam = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
             i.jogcimNev = "Nagyon hosszú jogcím, amely nem fér el";
             i.ktghely = "Költséghely-0123456789";
             i.afakod = "AFAKOD-0123456789";
         },
         "0123456",
         [](Layout& e) {
             e.put(1, 15, "123456789012345");
             e.put(73, 77, "01234");
             e.put(78, 92, "ABCDEFGHIJKLMNO");
             e.put(93, 117, "Nagyon hosszú jogcím, ame");
             e.put(242, 256, "Költséghely-012");
             e.put(257, 271, "AFAKOD-01234567");
         }},
        {"December: field 2 is cut to the year and the zero", [](LedgerItem& i) { i.datum = QDate(2009, 12, 31); },
         "01",
         [](Layout& e) {
             e.put(16, 20, "20090");
             e.put(21, 22, "12");
             e.put(23, 30, "20091231");
             e.put(133, 140, "20091231");
             e.put(317, 331, "0912           ");
         }},
        {"negative amount: absolute value, mark turned round",
         [](LedgerItem& i) {
             i.brutto = Money::fromCents(-400);
             i.irany = 1;
         },
         "01",
         [](Layout& e) {
             // A negative income line is written as its absolute value with the mark turned to D:
             // -400 cents becomes 400 * 10 = 4000 thousandths.
             e.put(48, 65, "000000000000004000");
             e.put(66, 67, "D ");
         }},
        {"negative amount on an expense becomes credit", [](LedgerItem& i) { i.brutto = Money::fromCents(-1); }, "01",
         [](Layout& e) {
             e.put(48, 65, "000000000000000010");
             e.put(66, 67, "C ");
         }},
        {"largest item amount fits field 9", [](LedgerItem& i) { i.brutto = Money::fromUnits(9999999999LL); }, "01",
         [](Layout& e) { e.put(48, 65, "000009999999999000"); }},
        {"line breaks in a text become blanks", [](LedgerItem& i) { i.szamlaszam = "A\r\nB"; }, "01",
         [](Layout& e) { e.put(78, 92, "A  B           "); }},
        {"null texts are blanks",
         [](LedgerItem& i) {
             i.fokonyv.clear();
             i.szamlaszam.clear();
             i.ktghely.clear();
             i.afakod.clear();
             i.jogcimNev.clear();
         },
         "01",
         [](Layout& e) {
             e.put(1, 15, QString(15, u' '));
             // One span covers both the invoice number (78-92) and the title (93-117).
             e.put(78, 117, QString(40, u' '));
             // One span covers both the cost centre (242-256) and the VAT code (257-271).
             e.put(242, 271, QString(30, u' '));
         }},
    };
    for (const V& v : table) {
        SCOPED_TRACE(v.name);
        LedgerItem item = march5();
        v.change(item);
        Layout e = expectedMarch5();
        // Padding the sender the way the record does lets the empty code give five blanks and the
        // seven-character code give its first five characters.
        e.put(73, 77, FixedWidth(v.sender, 5, true, u' '));
        v.expect(e);
        const QString r = reports::ledgerRecordLine(item, v.sender);
        ASSERT_EQ(r.size(), 512);
        EXPECT_EQ(r, e.r);
    }
}

// The export writes its records straight as bytes; they must be exactly the encoded
// reference record, for ordinary lines and for every odd case it hands back to it.
TEST(LedgerRecord, DirectBytesEqualTheEncodedReference)
{
    const QStringList texts = {"",
                               "5121",
                               "Árbevétel",
                               "Üzemanyag",
                               "Posta költség",
                               "őŐűŰ áéíóöúü",
                               "A\r\nB\tC\x7f",
                               "12345678901234567890123456789",
                               "Nagyon hosszú jogcím, amely nem fér el",
                               "árvíztűrő tükörfúrógép ÁRVÍZTŰRŐ",
                               "€ 100",
                               QString(40, u'x')};
    const QStringList currencies = {"", "HUF", "huf", "Huf", "EUR", "Eur", "USD", "€UR", "ÁÉ"};
    const QStringList senders = {"", "01", "AB", "0123456", "Ő1"};
    const QList<QDate> dates = {QDate(2008, 3, 5),
                                QDate(2009, 12, 31),
                                QDate(2000, 1, 1),
                                QDate(1999, 10, 9),
                                QDate(999, 5, 6),
                                QDate(10001, 1, 2),
                                QDate()};
    const QList<qint64> cents = {
        0, 1, -1, 123450, -400, 999999999999LL, 99999999999999999LL, 100000000000000000LL, -100000000000000000LL};
    // A linear congruential generator with a fixed seed, so every run draws the same items. The
    // low bits of such a generator repeat quickly, which is why pick drops them with >> 8 before
    // taking the remainder.
    quint32 seed = 12345;
    auto pick = [&seed](qsizetype n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<qsizetype>((seed >> 8) % static_cast<quint32>(n));
    };
    for (const QString& sender : senders) {
        reports::LedgerRecordWriter writer(sender);
        // 3000 items for each of the five senders. The pools mix accents, control characters,
        // overlong texts, odd currencies, out-of-range and invalid dates, and edge amounts.
        for (int n = 0; n < 3000; ++n) {
            LedgerItem it;
            it.fokonyv = texts[pick(texts.size())];
            it.jogcimNev = texts[pick(texts.size())];
            it.szamlaszam = texts[pick(texts.size())];
            it.ktghely = texts[pick(texts.size())];
            it.afakod = texts[pick(texts.size())];
            it.devizaKod = currencies[pick(currencies.size())];
            it.datum = dates[pick(dates.size())];
            it.brutto = Money::fromCents(cents[pick(cents.size())]);
            // Draws -1, 0 or 1, so a direction of 0 is exercised as well.
            it.irany = static_cast<int>(pick(3)) - 1;
            const QByteArray expected = reports::encodeLedgerLine(reports::ledgerRecordLine(it, sender));
            // The prefix checks that append adds to the end of the buffer and leaves what is
            // already there untouched.
            QByteArray got("before");
            writer.append(got, it);
            ASSERT_EQ(got, "before" + expected)
                << n << " '" << sender.toStdString() << "' " << it.jogcimNev.toStdString() << " "
                << it.devizaKod.toStdString() << " " << it.datum.toString().toStdString();
        }
    }
}

// A character Windows-1250 cannot hold stops the export with the same message both ways.
TEST(LedgerRecord, UnencodableTextFailsAlikeBothWays)
{
    // Each text holds a character that has no Windows-1250 byte.
    for (const QString& bad : {QStringLiteral("→ nyíl"), QStringLiteral("õ"), QStringLiteral("漢字")}) {
        LedgerItem it = march5();
        it.jogcimNev = bad;
        QString reference, direct;
        try {
            reports::encodeLedgerLine(reports::ledgerRecordLine(it, "01"));
        } catch (const reports::ReportError& e) {
            reference = e.message();
        }
        reports::LedgerRecordWriter writer("01");
        QByteArray out;
        try {
            writer.append(out, it);
        } catch (const reports::ReportError& e) {
            direct = e.message();
        }
        // Without this check, two paths that both failed to throw would compare equal as empty
        // strings.
        EXPECT_FALSE(reference.isEmpty());
        EXPECT_EQ(direct, reference);
        // append must leave nothing behind when the line cannot be encoded.
        EXPECT_TRUE(out.isEmpty());
    }
}
