// Reversing vouchers, counting prints and closing in a company that keeps strict
// accountability, through the model the voucher window calls, on the demo database
// (company 1, income pad 1 of desk 1). Three vouchers of 100, 200 and 300 in March;
// every check reads through a connection of its own, as another workstation sees them.

#include "TestDb.h"

#include "db/DataSet.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "db/Work.h"
#include "reports/ZarasData.h"
#include "vouchers/BookCheck.h"
#include "vouchers/VoucherReversal.h"
#include "vouchers/VoucherStore.h"
#include "vouchers/VoucherVoid.h"

#include <gtest/gtest.h>

using namespace db;
using testsupport::TempDatabase;

namespace {

const QDate kToday(2026, 3, 20);

class Reversal : public ::testing::Test {
protected:
    TempDatabase f{TempDatabase::Content::Demo};
    Attachment att{f.options()};

    void SetUp() override
    {
        QStringList sql{"update CEG set SZIGORU_SZAMADAS = 1 where ID = 1;",
                        "update BIZONYLAT_TOMB set UTOTAG = '2026', SORSZAM = 3 where ID = 1;"};
        for (int i = 1; i <= 3; ++i) {
            sql << QStringLiteral(
                       "insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, BIZONYLAT_IRANYA, DATUM, ELO, LEZART, "
                       "BRUTTO, BIZSZAM, BIZONYLATSZAM, CEG_ID, PENZTAROS_ID, ID_PARTNER) values (%1, 1, 1, "
                       "'2026-03-0%2', 1, 0, %3, %2, 'B/00000000%2/2026', 1, 1, 1);")
                       .arg(900 + i)
                       .arg(i)
                       .arg(100 * i);
            // Two lines each, the second with a VAT split, so the negation shows per column.
            sql << QStringLiteral(
                       "insert into BIZONYLAT_TETEL (ID, BIZONYLAT_ID, JOGCIM_ID, JOGCIM_NEV, JOGCIIM_FOKONYV, "
                       "SZAMLASZAM, KTGHELY, BRUTTO, NETTO, AFA, AFA_ID, ELO) values (%1, %2, 1, 'Árbevétel', "
                       "'911', 'SZ-%3', 'K1', %4, %4, 0, 4, 1);")
                       .arg(9900 + 2 * i)
                       .arg(900 + i)
                       .arg(i)
                       .arg(100 * i - 27);
            sql << QStringLiteral(
                       "insert into BIZONYLAT_TETEL (ID, BIZONYLAT_ID, JOGCIM_ID, JOGCIM_NEV, JOGCIIM_FOKONYV, "
                       "BRUTTO, NETTO, AFA, AFA_ID, ELO) values (%1, %2, 2, 'Irodaszer', '512', 27, 21.26, 5.74, "
                       "1, 1);")
                       .arg(9901 + 2 * i)
                       .arg(900 + i);
        }
        testsupport::exec(f.path(), sql);
    }

    QString dbText(const QString& sql) { return testsupport::dbText(f, sql); }

    QString balanceAt(const QString& day)
    {
        return dbText(QStringLiteral("select NYITO - (select first 1 n.NYITO from NYITO n where n.ID_PENZTAR = 1 "
                                     "order by n.EV) from PROC_GETNYITO('%1', 1)")
                          .arg(day));
    }

    void closeThrough(const QDate& day) { reports::runZaras(att, 1, 1, day); }
};

// A printed voucher is reversed in its own pad: the next number, dated the correction
// day, the partner and the lines repeated at negated amounts (VAT split too), both links
// set, the balance net of both, and the books clean. Neither voucher can be edited then.
TEST_F(Reversal, PrintedVoucherIsReversedInItsOwnPad)
{
    EXPECT_EQ(vouchers::countPrint(att, qint64(902), 1), 1);
    const vouchers::Reversal r = vouchers::reverseVoucher(att, qint64(902), 1, kToday);
    EXPECT_EQ(r.number, "B/000000004/2026");
    EXPECT_EQ(displayText(r.padId), "1");
    const QString id = displayText(r.id);
    EXPECT_EQ(dbText("select SORSZAM from BIZONYLAT_TOMB where ID = 1"), "4");
    EXPECT_EQ(dbText("select cast(DATUM as date) || '|' || BRUTTO || '|' || ID_PARTNER || '|' || LEZART || '|' || "
                     "SZTORNOZOTT_ID || '|' || BIZONYLAT_IRANYA from BIZONYLAT where ID = " +
                     id),
              "2026-03-20|-200.00|1|0|902|1");
    EXPECT_EQ(dbText("select SZTORNO_ID from BIZONYLAT where ID = 902"), id);
    EXPECT_EQ(dbText("select list(JOGCIM_NEV || ' ' || JOGCIIM_FOKONYV || ' ' || coalesce(SZAMLASZAM, '-') || ' ' || "
                     "BRUTTO || ' ' || NETTO || ' ' || AFA, '; ') from (select * from BIZONYLAT_TETEL where "
                     "ELO = 1 and BIZONYLAT_ID = " +
                     id + " order by ID)"),
              "Árbevétel 911 SZ-2 -173.00 -173.00 0.00; Irodaszer 512 - -27.00 -21.26 -5.74");
    // The original counted on its day, the reversal on the correction day.
    EXPECT_EQ(balanceAt("2026-03-10"), "600.00");
    EXPECT_EQ(balanceAt("2026-03-21"), "400.00");
    EXPECT_TRUE(vouchers::checkBooks(att).clean()) << vouchers::checkBooks(att).violations().join('\n').toStdString();

    for (const QString& v : {QStringLiteral("902"), id}) {
        EXPECT_EQ(vouchers::voucherState(att, qint64(v.toLongLong())), vouchers::VoucherState::Reversed);
        Transaction t(att);
        DataSet items(att, t);
        vouchers::configureItems(items);
        items.setParam("BID", qint64(v.toLongLong()));
        items.open();
        items.edit();
        items.setValue("BRUTTO", common::Money::fromUnits(5));
        items.post();
        try {
            vouchers::saveItems(items, qint64(v.toLongLong()));
            ADD_FAILURE() << "a line of " << v.toStdString() << " was saved";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), vouchers::kReversedText);
        }
    }

    // The window's line: the link and the prints.
    Work work(att);
    EXPECT_EQ(vouchers::strictStatusText(vouchers::strictFacts(work, qint64(902))),
              "Sztornózta: B/000000004/2026 · Nyomtatva: 1 alkalommal");
    EXPECT_EQ(vouchers::strictStatusText(vouchers::strictFacts(work, r.id)),
              "Sztornó a B/000000002/2026 sz. bizonylathoz");
}

// A closed voucher is reversed in the open period: the closed books stay as they were.
TEST_F(Reversal, ClosedVoucherIsReversedOnTheCorrectionDay)
{
    closeThrough(QDate(2026, 3, 5));
    const QString closedThrough = dbText("select max(LEZARVA_NAP) from ZARAS where CEG_ID = 1");
    const vouchers::Reversal r = vouchers::reverseVoucher(att, qint64(901), 1, kToday);
    EXPECT_EQ(r.number, "B/000000004/2026");
    EXPECT_EQ(dbText("select LEZART from BIZONYLAT where ID = 901"), "1");
    EXPECT_EQ(dbText("select LEZART || '|' || cast(DATUM as date) from BIZONYLAT where ID = " + displayText(r.id)),
              "0|2026-03-20");
    EXPECT_EQ(dbText("select max(LEZARVA_NAP) from ZARAS where CEG_ID = 1"), closedThrough);
    EXPECT_EQ(balanceAt("2026-03-21"), "500.00");

    // A correction day inside the closed period has no place to go.
    EXPECT_THROW(vouchers::reverseVoucher(att, qint64(902), 1, QDate(2026, 3, 4)), Error);
}

// Every refusal says why and writes nothing: no voucher, no number, no link.
TEST_F(Reversal, RefusalsWriteNothing)
{
    vouchers::countPrint(att, qint64(902), 1);
    vouchers::countPrint(att, qint64(903), 1);
    const vouchers::Reversal first = vouchers::reverseVoucher(att, qint64(902), 1, kToday);
    vouchers::voidVoucher(att, qint64(901), QStringLiteral("Elírás"), 1);
    const QString counter = dbText("select SORSZAM from BIZONYLAT_TOMB where ID = 1");
    const QString vouchers = dbText("select count(*) from BIZONYLAT");

    struct Case {
        const char* what;
        qint64 id;
        QStringList setup;
        QString message;  // the start of it
    } cases[] = {
        {"twice", 902, {}, "A bizonylatot már sztornózta a(z) B/000000004/2026 bizonylat."},
        {"a reversal", db::toInt(first.id).value_or(0), {}, "Sztornó bizonylat nem rontható és nem sztornózható."},
        {"void", 901, {}, "A bizonylat már rontottként van megjelölve."},
        {"open, never printed",
         903,
         {"update BIZONYLAT set NYOMTATAS_SZAMA = 0 where ID = 903;"},
         "Nyitott, ki nem nyomtatott bizonylat nem sztornózható"},
        {"switch off",
         903,
         {"update BIZONYLAT set NYOMTATAS_SZAMA = 1 where ID = 903;", "update CEG set SZIGORU_SZAMADAS = 0;"},
         "A cég nem szigorú számadású"},
        {"no pad for the year",
         903,
         {"update CEG set SZIGORU_SZAMADAS = 1;", "update BIZONYLAT_TOMB set UTOTAG = '2025' where ID = 1;"},
         "A sztornó mai dátummal készülne, de a pénztárnak nincs olyan tömbje"},
    };
    for (const Case& c : cases) {
        if (!c.setup.isEmpty()) testsupport::exec(f.path(), c.setup);
        try {
            vouchers::reverseVoucher(att, c.id, 1, kToday);
            ADD_FAILURE() << c.what << ": reversed";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().startsWith(c.message)) << c.what << ": " << e.message().toStdString();
        }
        EXPECT_EQ(dbText("select SORSZAM from BIZONYLAT_TOMB where ID = 1"), counter) << c.what;
        EXPECT_EQ(dbText("select count(*) from BIZONYLAT"), vouchers) << c.what;
    }
    EXPECT_EQ(dbText("select count(*) from BIZONYLAT where SZTORNO_ID is not null"), "1");
}

// When the voucher's own pad takes no voucher of the correction day's year, another live
// pad of the desk in the same direction and currency does, numbered from its own counter.
TEST_F(Reversal, AnotherPadOfTheDeskTakesANewYear)
{
    vouchers::countPrint(att, qint64(903), 1);
    testsupport::exec(f.path(), {"insert into BIZONYLAT_TOMB (ID, CEG_ID, PENZTAR_ID, ID_DEVIZA, ELOTAG, UTOTAG, "
                                 "SORSZAM, ELO, BIZONYLAT_IRANYA, NEV) select 50, CEG_ID, PENZTAR_ID, ID_DEVIZA, "
                                 "'B', '2027', 0, 1, 1, 'Bevételi 2027' from BIZONYLAT_TOMB where ID = 1;"});
    const vouchers::Reversal r = vouchers::reverseVoucher(att, qint64(903), 1, QDate(2027, 1, 4));
    EXPECT_EQ(displayText(r.padId), "50");
    EXPECT_EQ(r.number, "B/000000001/2027");
    EXPECT_EQ(dbText("select SORSZAM from BIZONYLAT_TOMB where ID = 1"), "3");
    EXPECT_EQ(dbText("select SORSZAM from BIZONYLAT_TOMB where ID = 50"), "1");
}

// Each print is counted as it leaves, by another workstation too: the first is the
// original, every later one a numbered copy.
TEST_F(Reversal, PrintsAreCountedAndCopiesMarked)
{
    Attachment other(f.options());
    EXPECT_EQ(vouchers::countPrint(att, qint64(901), 1), 1);
    EXPECT_EQ(vouchers::countPrint(other, qint64(901), 1), 2);
    EXPECT_EQ(vouchers::countPrint(att, qint64(901), 1), 3);
    EXPECT_EQ(dbText("select NYOMTATAS_SZAMA from BIZONYLAT where ID = 901"), "3");
    EXPECT_EQ(vouchers::copyMarkText(1), "");
    EXPECT_EQ(vouchers::copyMarkText(3), "MÁSOLAT – 3. példány");
    // A closed voucher prints (and counts) too; a deleted one refuses.
    closeThrough(QDate(2026, 3, 31));
    EXPECT_EQ(vouchers::countPrint(att, qint64(902), 1), 1);
    testsupport::exec(f.path(), {"update BIZONYLAT set ELO = 0 where ID = 903;"});
    EXPECT_THROW(vouchers::countPrint(att, qint64(903), 1), Error);
}

// What F8 does, by the voucher's state.
TEST(StrictDeleteAction, ByState)
{
    auto facts = [](bool closed, bool isVoid, int prints, qint64 reversedBy, qint64 reverses) {
        vouchers::StrictFacts f;
        f.live = true;
        f.closed = closed;
        f.isVoid = isVoid;
        f.prints = prints;
        if (reversedBy) f.reversedBy = reversedBy;
        if (reverses) f.reverses = reverses;
        return f;
    };
    using vouchers::ReverseIt;
    using vouchers::VoidIt;
    EXPECT_TRUE(std::holds_alternative<VoidIt>(vouchers::strictDeleteAction(facts(false, false, 0, 0, 0))));
    EXPECT_TRUE(std::holds_alternative<ReverseIt>(vouchers::strictDeleteAction(facts(false, false, 1, 0, 0))));
    EXPECT_TRUE(std::holds_alternative<ReverseIt>(vouchers::strictDeleteAction(facts(true, false, 0, 0, 0))));
    for (const vouchers::StrictFacts& refused : {facts(false, true, 0, 0, 0), facts(true, true, 2, 0, 0),
                                                 facts(true, false, 1, 7, 0), facts(false, false, 1, 0, 7)})
        EXPECT_TRUE(std::holds_alternative<QString>(vouchers::strictDeleteAction(refused)));
    vouchers::StrictFacts gone;
    EXPECT_EQ(std::get<QString>(vouchers::strictDeleteAction(gone)), vouchers::kGoneText);
}

// The closing of a strict company refuses while the period holds a numbered voucher with
// no line that is not void, and counts the void vouchers and reversals it closed per pad.
TEST_F(Reversal, ClosingRefusesEmptyVouchersAndCountsVoidsAndReversals)
{
    testsupport::exec(f.path(), {"update BIZONYLAT_TETEL set ELO = 0 where BIZONYLAT_ID = 903;",
                                 "update BIZONYLAT set BRUTTO = 0 where ID = 903;"});
    try {
        closeThrough(QDate(2026, 3, 31));
        ADD_FAILURE() << "closed over an empty voucher";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(),
                  "A zárás nem futtatható: a lezárandó időszakban tétel nélküli bizonylat van: "
                  "B/000000003/2026. Egészítse ki, vagy jelölje rontottnak!");
    }
    EXPECT_EQ(dbText("select count(*) from BIZONYLAT where LEZART = 1"), "0");
    EXPECT_EQ(dbText("select count(*) from ZARAS"), "0");

    vouchers::voidVoucher(att, qint64(903), QStringLiteral("Üresen maradt"), 1);
    vouchers::countPrint(att, qint64(901), 1);
    vouchers::reverseVoucher(att, qint64(901), 1, kToday);
    bool seen = false;
    for (const reports::ZarasRow& row : reports::runZaras(att, 1, 1, QDate(2026, 3, 31)))
        if (row.tombId == 1) {
            seen = true;
            EXPECT_EQ(row.tetelszam, 4);
            EXPECT_EQ(row.rontott, 1);
            EXPECT_EQ(row.sztorno, 1);
            EXPECT_EQ(row.ertek.toString(), common::Money::fromUnits(200).toString());  // 100 + 200 - 100
        }
    EXPECT_TRUE(seen);

    // With the switch off the closing runs as it always did.
    testsupport::exec(f.path(), {"update CEG set SZIGORU_SZAMADAS = 0;",
                                 "insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, BIZONYLAT_IRANYA, DATUM, ELO, "
                                 "LEZART, BRUTTO, BIZSZAM, BIZONYLATSZAM, CEG_ID) values (990, 1, 1, '2026-04-01', "
                                 "1, 0, 0, 5, 'B/000000005/2026', 1);"});
    EXPECT_NO_THROW(closeThrough(QDate(2026, 4, 2)));
}

}  // namespace
