// Voiding a voucher in a company that keeps strict accountability, through the model the
// voucher window calls, on the demo database (company 1, income pad 1 of desk 1). Three
// vouchers of 100, 200 and 300; the middle one is voided. Every check reads through a
// connection of its own, as another workstation sees the books.

#include "TestDb.h"

#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "reports/CashReportData.h"
#include "reports/LedgerExport.h"
#include "vouchers/BookCheck.h"
#include "vouchers/VoucherStore.h"
#include "vouchers/VoucherVoid.h"

#include <gtest/gtest.h>

using namespace db;
using testsupport::TempDatabase;

namespace {

class VoidVoucher : public ::testing::Test {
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
                       "BRUTTO, BIZSZAM, BIZONYLATSZAM, CEG_ID, PENZTAROS_ID) values (%1, 1, 1, "
                       "'2026-03-0%2', 1, 0, %3, %2, 'B/00000000%2/2026', 1, 1);")
                       .arg(900 + i)
                       .arg(i)
                       .arg(100 * i);
            sql << QStringLiteral(
                       "insert into BIZONYLAT_TETEL (ID, BIZONYLAT_ID, JOGCIM_NEV, JOGCIIM_FOKONYV, BRUTTO, "
                       "NETTO, AFA, AFA_ID, ELO) values (%1, %2, 'Árbevétel', '911', %3, %3, 0, 4, 1);")
                       .arg(9900 + i)
                       .arg(900 + i)
                       .arg(100 * i);
        }
        testsupport::exec(f.path(), sql);
    }

    QString dbText(const QString& sql) { return testsupport::dbText(f, sql); }

    // The desk's balance the way every window asks it, at the start of a day.
    QString balanceAt(const QString& day)
    {
        return dbText(QStringLiteral("select NYITO - (select first 1 n.NYITO from NYITO n where n.ID_PENZTAR = 1 "
                                     "order by n.EV) from PROC_GETNYITO('%1', 1)")
                          .arg(day));
    }
};

// The void keeps the number, the pad's counter and the voucher's lines, and the voucher
// counts zero in the balance (also its own day, and after the movement rows are folded
// or backfilled again), the closing total, the cash report and the ledger export.
TEST_F(VoidVoucher, KeepsNumberAndCountsZero)
{
    EXPECT_EQ(balanceAt("2026-03-10"), "600.00");
    const vouchers::VoidMark mark = vouchers::voidVoucher(att, qint64(902), "  Elírt összeg  ", 1);
    EXPECT_EQ(mark.number, "B/000000002/2026");

    EXPECT_EQ(dbText("select list(BIZONYLATSZAM, ' ') from (select BIZONYLATSZAM from BIZONYLAT where "
                     "ID_BIZONYLAT_TOMB = 1 and ELO = 1 order by BIZSZAM)"),
              "B/000000001/2026 B/000000002/2026 B/000000003/2026");
    EXPECT_EQ(dbText("select SORSZAM from BIZONYLAT_TOMB where ID = 1"), "3");
    EXPECT_EQ(dbText("select RONTOTT || '|' || RONTAS_OKA || '|' || RONTAS_UJUZER || '|' || "
                     "iif(RONTAS_DATUM is null, 'nem', 'van') || '|' || BRUTTO from BIZONYLAT where ID = 902"),
              "1|Elírt összeg|1|van|200.00");
    EXPECT_EQ(dbText("select count(*) from BIZONYLAT_TETEL where BIZONYLAT_ID = 902 and ELO = 1"), "1");

    // The fast balance: the voucher's day and the days after it; folded; backfilled.
    EXPECT_EQ(balanceAt("2026-03-10"), "400.00");
    EXPECT_EQ(balanceAt("2026-03-02 12:00:00"), "100.00");
    testsupport::exec(f.path(), {"execute procedure PROC_MOZGAS_TOMORIT;"});
    EXPECT_EQ(balanceAt("2026-03-10"), "400.00");
    testsupport::exec(f.path(), {"execute procedure PROC_MOZGAS_FELTOLT;"});
    EXPECT_EQ(balanceAt("2026-03-10"), "400.00");
    EXPECT_EQ(dbText("select count(*) from PENZTAR_MOZGAS where OSSZEVONT = 1 and NAP = '2026-03-02'"), "0");

    // The cash report lists it marked, with zero amounts; its totals leave it out.
    {
        Attachment other(f.options());
        Transaction t(other);
        Query list(other, t);
        reports::Selection all;
        reports::prepareLekerdez(list, 1, all, reports::kCashReportOrder);
        QStringList rows;
        for (list.open(); !list.eof(); list.next())
            rows << list.asString("BIZONYLATSZAM").value_or(QString()) + u' ' +
                        list.asString("JOGCIMEK").value_or(QString()) + u' ' + list.asMoney("BEVETEL")->toString();
        EXPECT_EQ(rows, QStringList({"B/000000001/2026 Árbevétel 100,00", "B/000000002/2026 RONTOTT 0,00",
                                     "B/000000003/2026 Árbevétel 300,00"}));
        Query sums(other, t);
        reports::prepareLekSeged(sums, 1, all);
        sums.open();
        EXPECT_EQ(sums.asMoney("BEVETEL")->toString(), "400,00");
    }

    // The ledger export takes the lines of the other two only.
    {
        reports::LedgerExport exportJob(att, 1);
        ASSERT_TRUE(exportJob.open(reports::Selection{}));
        EXPECT_EQ(exportJob.countSelected(), 2);
    }

    // The closing closes all three (the number stays in the closed books) and totals 400.
    {
        Transaction t(att, db::Transaction::Profile::ReadCommitted, false);
        Query z(att, t, {"select TETELSZAM, ERTEK from proc_zaras(1, 1, '2026-03-31') where ID_BIZONYLATTOMB = 1"});
        z.open();
        EXPECT_EQ(z.asInt("TETELSZAM"), 3);
        EXPECT_EQ(z.asMoney("ERTEK")->toString(), "400,00");
        z.close();
        t.commit();
    }
    EXPECT_EQ(dbText("select count(*) from BIZONYLAT where ID_BIZONYLAT_TOMB = 1 and LEZART = 1"), "3");

    // The books check sees nothing wrong in a void voucher.
    const vouchers::BookCheckResult check = vouchers::checkBooks(att);
    EXPECT_TRUE(check.clean()) << check.violations().join(u'\n').toStdString();
}

// Every refusal leaves the voucher exactly as it was.
TEST_F(VoidVoucher, Refusals)
{
    testsupport::exec(
        f.path(), {"update BIZONYLAT set LEZART = 1 where ID = 901;", "update BIZONYLAT set ELO = 0 where ID = 903;"});
    struct Case {
        const char* what;
        qint64 id;
        QString reason;
        const char* setUp;  // SQL run first, or nullptr
        QString text;       // the refusal
    };
    const Case cases[] = {
        {"no reason", 902, "   ", nullptr, "A rontás okát meg kell adni!"},
        {"reason too long", 902, QString(201, u'x'), nullptr, "A rontás oka legfeljebb 200 karakter lehet (most 201)."},
        {"closed", 901, "ok", nullptr, "A bizonylat már le van zárva, nem jelölhető rontottnak!"},
        {"deleted", 903, "ok", nullptr, vouchers::kGoneText},
        {"switch off", 902, "ok", "update CEG set SZIGORU_SZAMADAS = 0 where ID = 1;",
         "A cég nem szigorú számadású: a bizonylat nem jelölhető rontottnak."},
        {"already void", 902, "ok", "update CEG set SZIGORU_SZAMADAS = 1 where ID = 1;", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.setUp) testsupport::exec(f.path(), {QString::fromUtf8(c.setUp)});
        const QString before = dbText(QStringLiteral("select coalesce(RONTOTT, 0) || '|' || coalesce(RONTAS_OKA, '') "
                                                     "from BIZONYLAT where ID = %1")
                                          .arg(c.id));
        if (c.text.isEmpty()) {
            // The first void goes through; the second is refused.
            vouchers::voidVoucher(att, c.id, "első", 1);
            try {
                vouchers::voidVoucher(att, c.id, "második", 1);
                ADD_FAILURE() << "voided twice";
            } catch (const db::Error& e) {
                EXPECT_EQ(e.message(), "A bizonylat már rontottként van megjelölve.");
            }
            EXPECT_EQ(dbText("select RONTAS_OKA from BIZONYLAT where ID = 902"), "első");
            continue;
        }
        try {
            vouchers::voidVoucher(att, c.id, c.reason, 1);
            ADD_FAILURE() << "not refused";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), c.text);
        }
        EXPECT_EQ(dbText(QStringLiteral("select coalesce(RONTOTT, 0) || '|' || coalesce(RONTAS_OKA, '') "
                                        "from BIZONYLAT where ID = %1")
                             .arg(c.id)),
                  before);
    }
}

// A void voucher is never written again: neither its header nor a line, whatever copy of
// it a window still holds.
TEST_F(VoidVoucher, CannotBeEdited)
{
    Transaction trn(att);
    DataSet header(att, trn);
    vouchers::configureHeader(header);
    header.setParam("TOMB", qint64(1));
    header.open();
    ASSERT_TRUE(header.locate("ID", qint64(902)));
    vouchers::voidVoucher(att, qint64(902), "Elírás", 1);
    EXPECT_EQ(vouchers::voucherState(att, qint64(902)), vouchers::VoucherState::Void);

    header.edit();
    header.setValue("ID_PARTNER", qint64(1));
    header.post();
    try {
        vouchers::saveHeader(header);
        ADD_FAILURE() << "a void voucher's header was written";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), vouchers::kVoidText);
    }
    header.cancelUpdates();

    Transaction trnItems(att);
    DataSet items(att, trnItems);
    vouchers::configureItems(items);
    items.setParam("BID", qint64(902));
    items.open();
    items.append();
    items.setValue("BIZONYLAT_ID", qint64(902));
    items.setValue("JOGCIM_NEV", QStringLiteral("Árbevétel"));
    items.setValue("BRUTTO", common::Money::fromCents(5000));
    items.setValue("ELO", qint64(1));
    items.post();
    try {
        vouchers::saveItems(items, qint64(902));
        ADD_FAILURE() << "a line was added to a void voucher";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), vouchers::kVoidText);
    }
    EXPECT_EQ(dbText("select count(*) || '|' || (select BRUTTO from BIZONYLAT where ID = 902) || '|' || "
                     "coalesce((select ID_PARTNER from BIZONYLAT where ID = 902), 0) from BIZONYLAT_TETEL where "
                     "BIZONYLAT_ID = 902"),
              "1|200.00|0");
}

}  // namespace
