// The filter builder's grammar and the date reading of the selection controls.

#include "TestDb.h"

#include "db/Attachment.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "reports/DateInput.h"
#include "reports/WhereOsszerak.h"

#include <gtest/gtest.h>

using common::Money;
using reports::Selection;

namespace {

// One row of the table: the selection handed to buildWhere and what it must produce, namely the
// SQL lines in order, the parameter names in the order they are bound, and the condition text with
// its parts joined by ", ".
struct Case {
    const char* name;
    Selection sel;
    QStringList lines;
    QStringList params;
    QString text;
};

// Builds a Selection in one expression, so each row sets only the fields it tests and every other
// field keeps its default-constructed value, which the builder treats as unset.
Selection with(std::function<void(Selection&)> f)
{
    Selection s;
    f(s);
    return s;
}

// These two bounds serve both the table and the database test, so the shown text "2008. 03. 05."
// and the stored voucher dates refer to the same days.
const QDate d1(2008, 3, 5), d2(2008, 3, 31);

std::vector<Case> cases()
{
    // The rows cover each field alone, each bracketed pair, the values that must be ignored, and
    // finally every field at once, which fixes the order of lines, parameters and text.
    return {
        {"nothing set adds nothing", Selection{}, {}, {}, ""},
        {"desk",
         with([](Selection& s) {
             s.penztar = reports::LookupChoice{7, "Központi pénztár"};
         }),
         {"and b.id_bizonylat_tomb in (select ID from bizonylat_tomb btt where btt.penztar_id = "
          ":PID)"},
         {"PID"},
         "Pénztár: Központi pénztár"},
        {"pad",
         with([](Selection& s) {
             s.tomb = reports::LookupChoice{3, "Bevételi tömb"};
         }),
         {"and b.id_bizonylat_tomb = :BTID"},
         {"BTID"},
         "Bizonylat tömb: Bevételi tömb"},
        {"first date only",
         with([](Selection& s) { s.datumTol = d1; }),
         {"and b.datum >= :DTOL"},
         {"DTOL"},
         "Bizonylat dátum >= 2008. 03. 05."},
        {"last date only",
         with([](Selection& s) { s.datumIg = d2; }),
         {"and b.datum < :DIG"},
         {"DIG"},
         "Bizonylat dátum <= 2008. 03. 31."},
        {"both dates bracketed",
         with([](Selection& s) {
             // With both dates set, the pair is bracketed, with the opening parenthesis on the
             // lower line and the closing one on the upper line, so the two read as one condition
             // after "and". The SQL says "<" while the text says "<="; the whole-days test below
             // shows that vouchers late on the last day still match.
             s.datumTol = d1;
             s.datumIg = d2;
         }),
         {"and (b.datum >= :DTOL", "and b.datum < :DIG)"},
         {"DTOL", "DIG"},
         "Bizonylat dátum >= 2008. 03. 05., Bizonylat dátum <= 2008. 03. 31."},
        {"cashier",
         with([](Selection& s) {
             s.juzer = reports::LookupChoice{1, "Demo Pénztáros"};
         }),
         {"and b.penztaros_id = :JID"},
         {"JID"},
         "Pénztáros: Demo Pénztáros"},
        {"numbers 5 to 10 bracketed, shown with two decimals",
         with([](Selection& s) {
             // Numbers are shown with two decimals and a space between thousands, so 5 becomes
             // "5,00" and 1234 becomes "1 234,00".
             s.bizSzamTol = 5;
             s.bizSzamIg = 10;
         }),
         {"and (b.bizszam >= :BSZTOL", "and b.bizszam <= :BSZIG)"},
         {"BSZTOL", "BSZIG"},
         "Bizonylat szám >= 5,00, Bizonylat szám <= 10,00"},
        {"number from only, thousands grouped",
         with([](Selection& s) { s.bizSzamTol = 1234; }),
         {"and b.bizszam >= :BSZTOL"},
         {"BSZTOL"},
         "Bizonylat szám >= 1 234,00"},
        {"number to only",
         with([](Selection& s) { s.bizSzamIg = 9; }),
         {"and b.bizszam <= :BSZIG"},
         {"BSZIG"},
         "Bizonylat szám <= 9,00"},
        {"zero and negative numbers add nothing",
         with([](Selection& s) {
             // Only positive numbers count. Both 0 and -3 drop out, so no line and no parameter
             // are added and the text stays empty.
             s.bizSzamTol = 0;
             s.bizSzamIg = -3;
         }),
         {},
         {},
         ""},
        {"negative lower number with an upper one: single unbracketed line",
         with([](Selection& s) {
             // With the lower number -1 ignored, only the upper one is left, and a lone condition
             // gets no brackets.
             s.bizSzamTol = -1;
             s.bizSzamIg = 10;
         }),
         {"and b.bizszam <= :BSZIG"},
         {"BSZIG"},
         "Bizonylat szám <= 10,00"},
        {"amounts bracketed",
         with([](Selection& s) {
             // 123450 cents is shown as "1 234,50" and 2000000 units as "2 000 000,00". The
             // compared value is brutto, except that a voucher whose rontott is 1 counts as 0, and
             // coalesce makes a null rontott count as 0 too. The bracketed lower line starts with
             // "((" because the expression itself opens with a parenthesis.
             s.osszegTol = Money::fromCents(123450);
             s.osszegIg = Money::fromUnits(2000000);
         }),
         {"and ((case when coalesce(b.rontott, 0) = 1 then 0 else b.brutto end) >= :BRUTTOL",
          "and (case when coalesce(b.rontott, 0) = 1 then 0 else b.brutto end) <= :BRUTIG)"},
         {"BRUTTOL", "BRUTIG"},
         "Összeg >= 1 234,50, Összeg <= 2 000 000,00"},
        {"amount from only",
         with([](Selection& s) { s.osszegTol = Money::fromCents(50); }),
         {"and (case when coalesce(b.rontott, 0) = 1 then 0 else b.brutto end) >= :BRUTTOL"},
         {"BRUTTOL"},
         "Összeg >= 0,50"},
        {"negative amount adds nothing",
         with([](Selection& s) {
             // A negative lower amount and a default Money() upper amount both add nothing: no
             // line, no parameter, no text.
             s.osszegTol = Money::fromUnits(-5);
             s.osszegIg = Money();
         }),
         {},
         {},
         ""},
        {"everything, in the grammar's order",
         with([](Selection& s) {
             // Every field set at once pins the grammar's order: penztar, tomb, the dates, juzer,
             // the numbers, then the amounts.
             s.penztar = reports::LookupChoice{1, "P"};
             s.tomb = reports::LookupChoice{2, "T"};
             s.datumTol = d1;
             s.datumIg = d2;
             s.juzer = reports::LookupChoice{3, "J"};
             s.bizSzamTol = 1;
             s.bizSzamIg = 2;
             s.osszegTol = Money::fromUnits(3);
             s.osszegIg = Money::fromUnits(4);
         }),
         {"and b.id_bizonylat_tomb in (select ID from bizonylat_tomb btt where btt.penztar_id = "
          ":PID)",
          "and b.id_bizonylat_tomb = :BTID", "and (b.datum >= :DTOL", "and b.datum < :DIG)",
          "and b.penztaros_id = :JID", "and (b.bizszam >= :BSZTOL", "and b.bizszam <= :BSZIG)",
          "and ((case when coalesce(b.rontott, 0) = 1 then 0 else b.brutto end) >= :BRUTTOL",
          "and (case when coalesce(b.rontott, 0) = 1 then 0 else b.brutto end) <= :BRUTIG)"},
         {"PID", "BTID", "DTOL", "DIG", "JID", "BSZTOL", "BSZIG", "BRUTTOL", "BRUTIG"},
         "Pénztár: P, Bizonylat tömb: T, Bizonylat dátum >= 2008. 03. 05., Bizonylat dátum <= "
         "2008. 03. 31., "
         "Pénztáros: J, Bizonylat szám >= 1,00, Bizonylat szám <= 2,00, Összeg >= 3,00, Összeg <= "
         "4,00"},
    };
}

}  // namespace

// Each row goes through buildWhere on its own. The test compares the lines, the parameter names
// (the first of each pair) and conditionText, and SCOPED_TRACE labels any failure with the row's
// name.
TEST(FilterBuilder, TableOfCases)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const reports::WhereClause w = reports::buildWhere(c.sel);
        EXPECT_EQ(w.lines, c.lines);
        QStringList names;
        for (const auto& p : w.params) names << p.first;
        EXPECT_EQ(names, c.params);
        EXPECT_EQ(w.conditionText, c.text);
    }
}

// Parameters are name/value pairs in the same order as the lines. With these four fields, index 0
// holds penztar's 7, 1 the lower date, 2 the upper number 10 and 3 the lower amount. ASSERT_EQ
// stops the test before indexing if the count is wrong.
TEST(FilterBuilder, ParameterValuesAreTheBounds)
{
    Selection s;
    s.penztar = reports::LookupChoice{7, "P"};
    s.datumTol = d1;
    s.bizSzamIg = 10;
    s.osszegTol = Money::fromCents(123450);
    const reports::WhereClause w = reports::buildWhere(s);
    ASSERT_EQ(w.params.size(), 4u);
    EXPECT_EQ(db::toInt(w.params[0].second), 7);
    EXPECT_EQ(db::toDate(w.params[1].second), d1);
    EXPECT_EQ(db::toInt(w.params[2].second), 10);
    EXPECT_EQ(db::toMoney(w.params[3].second), Money::fromCents(123450));
}

// A database written by SQL holds voucher dates with a time of day: the last date of a
// range used to stop at its midnight and leave that day's later vouchers out.
TEST(FilterBuilder, DateBoundsTakeWholeDays)
{
    // The five vouchers straddle the range edges: ID 1 is one second before d1, 2 is at d1's
    // midnight, 3 and 4 are late on d2, and 5 is at the midnight after d2.
    testsupport::TempDatabase f(testsupport::TempDatabase::Content::Demo);
    testsupport::exec(
        f.path(),
        {"insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, DATUM, ELO, LEZART, CEG_ID, BRUTTO, BIZONYLAT_IRANYA) "
         "values (1, 1, '2008-03-04 23:59:59', 1, 0, 1, 1, 1);",
         "insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, DATUM, ELO, LEZART, CEG_ID, BRUTTO, BIZONYLAT_IRANYA) "
         "values (2, 1, '2008-03-05 00:00', 1, 0, 1, 1, 1);",
         "insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, DATUM, ELO, LEZART, CEG_ID, BRUTTO, BIZONYLAT_IRANYA) "
         "values (3, 1, '2008-03-31 18:49:28', 1, 0, 1, 1, 1);",
         "insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, DATUM, ELO, LEZART, CEG_ID, BRUTTO, BIZONYLAT_IRANYA) "
         "values (4, 1, '2008-03-31 23:59:59.9999', 1, 0, 1, 1, 1);",
         "insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, DATUM, ELO, LEZART, CEG_ID, BRUTTO, BIZONYLAT_IRANYA) "
         "values (5, 1, '2008-04-01 00:00', 1, 0, 1, 1, 1);"});
    struct C {
        const char* name;
        std::optional<QDate> from, to;
        const char* ids;
    };
    // In "both", ids 2,3,4 show that the lower bound includes d1's midnight and that the upper
    // bound keeps 23:59:59.9999 on d2 but drops the next midnight. An empty string means no rows.
    const C table[] = {
        {"both", d1, d2, "2,3,4"},
        {"to only", std::nullopt, d2, "1,2,3,4"},
        {"from only", d1, std::nullopt, "2,3,4,5"},
        {"one day with times", QDate(2008, 3, 31), QDate(2008, 3, 31), "3,4"},
        {"a day without vouchers", QDate(2008, 3, 6), QDate(2008, 3, 6), ""},
    };
    db::Attachment att(f.options());
    for (const C& c : table) {
        SCOPED_TRACE(c.name);
        // A fresh transaction and query for each row keep one row's fragments and parameters from
        // piling onto the next.
        db::Transaction tr(att);
        db::Query q(att, tr, {"select b.ID from bizonylat b", "where b.ceg_id = 1 and b.elo = 1 "});
        Selection s;
        s.datumTol = c.from;
        s.datumIg = c.to;
        // WhereOsszerak appends the fragments to q and binds their parameters. The test then adds
        // the ordering itself, because the builder leaves it out.
        reports::WhereOsszerak(q, s);
        QStringList sql = q.sql();
        q.setSql(sql << "order by b.ID");
        QStringList ids;
        // asInt gives a value that is dereferenced directly, which relies on every selected ID
        // being non-null.
        for (q.open(); !q.eof(); q.next()) ids << QString::number(*q.asInt("ID"));
        EXPECT_EQ(ids.join(','), QString::fromLatin1(c.ids));
    }
}

// What the conditions find in a small company: a void voucher counts at zero for the
// amount bounds (it moved no money), a partner is found by the beginning of the name
// whatever its case and accents.
TEST(FilterBuilder, AmountsSeeVoidAtZeroAndPartnersByTheirNamesBeginning)
{
    testsupport::TempDatabase f(testsupport::TempDatabase::Content::Demo);
    // Partners 11 and 13 both begin "Kov", but only 11 begins with the accented "Kovács", while 12
    // begins with a capital Ő. Voucher 2 is void (RONTOTT 1) at 8000, and the others are 5000 and
    // 200.
    testsupport::exec(f.path(),
                      {"insert into PARTNER (ID, NEV, CEG_ID, ELO) values (11, 'Kovács és Társa Bt.', 1, 1);",
                       "insert into PARTNER (ID, NEV, CEG_ID, ELO) values (12, 'ŐSZ Kft.', 1, 1);",
                       "insert into PARTNER (ID, NEV, CEG_ID, ELO) values (13, 'Kovalszki Pál', 1, 1);",
                       "insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, ID_PARTNER, DATUM, ELO, LEZART, CEG_ID, BRUTTO, "
                       "BIZONYLAT_IRANYA, RONTOTT) values (1, 1, 11, '2008-03-04', 1, 0, 1, 5000, 1, 0);",
                       "insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, ID_PARTNER, DATUM, ELO, LEZART, CEG_ID, BRUTTO, "
                       "BIZONYLAT_IRANYA, RONTOTT) values (2, 1, 12, '2008-03-05', 1, 0, 1, 8000, 1, 1);",
                       "insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, ID_PARTNER, DATUM, ELO, LEZART, CEG_ID, BRUTTO, "
                       "BIZONYLAT_IRANYA, RONTOTT) values (3, 1, 13, '2008-03-06', 1, 0, 1, 200, 1, 0);"});
    struct C {
        const char* name;
        std::function<void(Selection&)> set;
        const char* ids;
    };
    // Amount from 1000: voucher 1 (5000) passes, void voucher 2 counts as 0 and fails, and 3 (200)
    // fails, giving "1". Amount to 300: 2 (0) and 3 (200) pass. " Kova " is trimmed and matches
    // both 11 and 13.
    const std::vector<C> table = {
        {"amount from: the void voucher's 8 000 is not there",
         [](Selection& s) { s.osszegTol = Money::fromUnits(1000); }, "1"},
        {"amount to: the void voucher counts at zero", [](Selection& s) { s.osszegIg = Money::fromUnits(300); }, "2,3"},
        {"partner without accents and case", [](Selection& s) { s.partner = "kovacs"; }, "1"},
        {"partner with a capital accent", [](Selection& s) { s.partner = "osz"; }, "2"},
        {"partner beginning shared", [](Selection& s) { s.partner = " Kova "; }, "1,3"},
        {"partner nobody has", [](Selection& s) { s.partner = "Zoltán"; }, ""},
    };
    db::Attachment att(f.options());
    for (const C& c : table) {
        SCOPED_TRACE(c.name);
        db::Transaction tr(att);
        db::Query q(att, tr, {"select b.ID from bizonylat b", "where b.ceg_id = 1 and b.elo = 1 "});
        Selection s;
        c.set(s);
        const QString text = reports::WhereOsszerak(q, s);
        // The text is checked only for partner rows. It echoes the trimmed input followed by an
        // ellipsis, not the name that matched.
        if (!s.partner.isEmpty()) {
            EXPECT_EQ(text, "Partner: " + s.partner.trimmed() + "…");
        }
        QStringList sql = q.sql();
        q.setSql(sql << "order by b.ID");
        QStringList ids;
        for (q.open(); !q.eof(); q.next()) ids << QString::number(*q.asInt("ID"));
        EXPECT_EQ(ids.join(','), QString::fromLatin1(c.ids));
    }
}

// The builder goes after the base where clause, each fragment on a line of its own, and
// leaves the ordering to the caller.
TEST(FilterBuilder, AppendsLinesToTheQueryAndSetsParameters)
{
    // The query is never opened here, so only its SQL text and bound parameters are inspected.
    db::Attachment att;
    db::Transaction tr(att);
    db::Query q(att, tr, {"select * from bizonylat b", "where b.ceg_id = :CID and b.elo = 1 "});
    Selection s;
    s.tomb = reports::LookupChoice{2, "Kiadási tömb"};
    s.bizSzamTol = 5;
    s.bizSzamIg = 10;
    const QString text = reports::WhereOsszerak(q, s);
    // The base lines stay untouched and each fragment is a separate element. The base's :CID
    // placeholder is left for the caller to bind.
    EXPECT_EQ(q.sql(), (QStringList{"select * from bizonylat b", "where b.ceg_id = :CID and b.elo = 1 ",
                                    "and b.id_bizonylat_tomb = :BTID", "and (b.bizszam >= :BSZTOL",
                                    "and b.bizszam <= :BSZIG)"}));
    EXPECT_EQ(db::toInt(q.param("BTID")), 2);
    EXPECT_EQ(db::toInt(q.param("BSZTOL")), 5);
    EXPECT_EQ(db::toInt(q.param("BSZIG")), 10);
    EXPECT_EQ(text, "Bizonylat tömb: Kiadási tömb, Bizonylat szám >= 5,00, Bizonylat szám <= 10,00");
}

TEST(DateInput, ReadsYearFirstWithTheEpoch1950)
{
    struct D {
        const char* text;
        QDate expected;  // invalid: refused
    };
    // Two-digit years split at 50: 49 gives 2049, 50 gives 1950, and 00 gives 2000, where 29
    // February is valid. Refused are impossible dates, empty or blank text, words, a missing day,
    // a three-digit year and commas as separators.
    const D table[] = {
        {"2008. 03. 05.", QDate(2008, 3, 5)},
        {"2008.3.5", QDate(2008, 3, 5)},
        {"2008-03-05", QDate(2008, 3, 5)},
        {"20080305", QDate(2008, 3, 5)},
        {"08.03.05", QDate(2008, 3, 5)},
        {"080305", QDate(2008, 3, 5)},
        {"49.12.31", QDate(2049, 12, 31)},
        {"50.01.01", QDate(1950, 1, 1)},
        {"99. 12. 31.", QDate(1999, 12, 31)},
        {"00.02.29", QDate(2000, 2, 29)},
        {"2007.02.29", QDate()},
        {"2008.13.01", QDate()},
        {"", QDate()},
        {"   ", QDate()},
        {"holnap", QDate()},
        {"2008.03", QDate()},
        {"208.03.05", QDate()},
        {"2008,03,05", QDate()},
    };
    for (const D& d : table) {
        SCOPED_TRACE(d.text);
        const auto got = reports::parseDate(QString::fromUtf8(d.text));
        // A default QDate() is invalid, so the expected value also marks the input that must be
        // refused.
        if (d.expected.isValid()) {
            ASSERT_TRUE(got.has_value());
            EXPECT_EQ(*got, d.expected);
        } else {
            EXPECT_FALSE(got.has_value());
        }
    }
}
