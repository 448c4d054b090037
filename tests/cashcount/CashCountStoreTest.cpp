// The cash count's store and its difference voucher on the demo database (company 1,
// desk 1 in forint with 100 000 opening balance, pads 1 income and 2 expense), and the
// three batch jobs of tamorin-admin run as a separate process.

#include "TestDb.h"

#include "cashcount/CashCount.h"
#include "cashcount/DifferenceVoucher.h"
#include "common/Seams.h"
#include "db/Attachment.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using common::Money;
using testsupport::dbText;
using testsupport::TempDatabase;

namespace {

cashcount::Count countOf(db::Attachment& att, std::optional<qint64> desk, std::vector<std::pair<int, qint64>> pieces)
{
    cashcount::Count c;
    c.cegId = 1;
    c.deskId = desk;
    c.devizaId = cashcount::countCurrency(att, 1, desk);
    c.cashierId = 1;
    c.checker = QStringLiteral("Ellenőr Éva");
    c.moment = common::now();
    c.rows = cashcount::denominations(att, c.devizaId);
    for (auto [index, n] : pieces) c.rows[index].pieces = n;
    c.counted = cashcount::countedTotal(c.rows);
    c.book = cashcount::bookBalance(att, 1, desk, c.moment);
    return c;
}

struct AdminRun {
    int code = -1;
    QString out, err;
};

AdminRun admin(const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TAMORIN_ADMIN), args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardOutput()), QString::fromLocal8Bit(p.readAllStandardError())};
}

}  // namespace

// The denominations come largest first; a desk of the company in another currency makes
// "Minden pénztár" refuse rather than add forints to euros; the book balance of all
// desks is their sum.
TEST(CashCountStore, CurrencyDenominationsAndTheBalanceOfAllDesks)
{
    TempDatabase f(TempDatabase::Content::Demo);
    db::Attachment att(f.options());
    const auto rows = cashcount::denominations(att, 1);
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows.front().value, Money::fromUnits(20000));
    EXPECT_EQ(rows.back().value, Money::fromUnits(5));
    EXPECT_EQ(cashcount::denominations(att, 2).back().value, Money::fromCents(1));

    testsupport::exec(f.path(), {"insert into PENZTAR (ID, CEG_ID, ID_DEVIZA, NEV, ELO) values (2, 1, 1, 'Bolt', 1);",
                                 "insert into NYITO (EV, ID_PENZTAR, NYITO) values ('2026', 2, 2500);"});
    EXPECT_EQ(cashcount::countCurrency(att, 1, std::nullopt), 1);
    EXPECT_EQ(cashcount::bookBalance(att, 1, std::nullopt, common::now()), Money::fromUnits(102500));
    EXPECT_EQ(cashcount::bookBalance(att, 1, 2, common::now()), Money::fromUnits(2500));

    testsupport::exec(f.path(), {"insert into PENZTAR (ID, CEG_ID, ID_DEVIZA, NEV, ELO) values (3, 1, 2, 'Euró', 1);"});
    EXPECT_THROW(cashcount::countCurrency(att, 1, std::nullopt), cashcount::CountError);
    EXPECT_EQ(cashcount::countCurrency(att, 1, 3), 2);
}

// A surplus is booked on an income voucher of the chosen pad, a pad of the wrong
// direction is refused with nothing written, and the count is linked to its voucher
// once; the stored count reads back as saved.
TEST(CashCountStore, SurplusBookedOnAnIncomeVoucherAndTheCountKeptAsSaved)
{
    TempDatabase f(TempDatabase::Content::Demo);
    db::Attachment att(f.options());
    // 5×20 000 + 1×500 = 100 500: 500 more than the books.
    cashcount::Count c = countOf(att, 1, {{0, 5}, {5, 1}});
    c.statement = QStringLiteral("Visszajáró pénz maradt a kasszában.");
    EXPECT_EQ(c.difference(), Money::fromUnits(500));
    EXPECT_EQ(cashcount::differenceText(c.difference()), QStringLiteral("Többlet: 500,00"));
    const qint64 id = cashcount::saveCount(att, c);

    const QDate today = common::now().date();
    EXPECT_THROW(cashcount::recordDifferenceVoucher(att, 1, 1, 2, 1, c.difference(), today), db::Error);
    EXPECT_EQ(dbText(f, "select count(*) from BIZONYLAT"), "0");
    const auto r = cashcount::recordDifferenceVoucher(att, 1, 1, 1, 1, c.difference(), today, id);
    EXPECT_EQ(r.number, QStringLiteral("B/000000001/%1").arg(today.year()));
    // The title "Árbevétel" carries 27 %: the line is split as the voucher window splits it.
    EXPECT_EQ(dbText(f, "select BRUTTO || '|' || NETTO || '|' || AFA from BIZONYLAT_TETEL"), "500.00|106.30|393.70");
    EXPECT_EQ(dbText(f, "select BRUTTO from BIZONYLAT"), "500.00");
    EXPECT_EQ(dbText(f, "select NYITO from PROC_GETNYITO(current_timestamp, 1)"), "100500.00");

    const cashcount::Count back = cashcount::loadCount(att, id);
    EXPECT_EQ(back.counted, Money::fromUnits(100500));
    EXPECT_EQ(back.book, Money::fromUnits(100000));
    EXPECT_EQ(back.statement, c.statement);
    EXPECT_EQ(back.voucherId, r.id);
    ASSERT_EQ(back.rows.size(), 12u);
    EXPECT_EQ(back.rows[0].pieces, 5);
    EXPECT_EQ(back.rows[5].value, Money::fromUnits(500));

    // A second voucher for the same count is refused with nothing of it written (no
    // header, no line, no step of the pad's counter), and the first link stays.
    const QString counter = dbText(f, "select SORSZAM from BIZONYLAT_TOMB where ID = 1");
    EXPECT_THROW(cashcount::recordDifferenceVoucher(att, 1, 1, 1, 1, c.difference(), today, id), cashcount::CountError);
    EXPECT_EQ(dbText(f, "select count(*) from BIZONYLAT"), "1");
    EXPECT_EQ(dbText(f, "select count(*) from BIZONYLAT_TETEL"), "1");
    EXPECT_EQ(dbText(f, "select SORSZAM from BIZONYLAT_TOMB where ID = 1"), counter);
    EXPECT_EQ(cashcount::loadCount(att, id).voucherId, r.id);
    EXPECT_THROW(cashcount::loadCount(att, id + 1), cashcount::CountError);

    cashcount::Count noChecker = countOf(att, 1, {});
    noChecker.checker = QStringLiteral("  ");
    EXPECT_THROW(cashcount::saveCount(att, noChecker), cashcount::CountError);
}

TEST(CashCountAdmin, MinutesDaysOverTheLimitAndPartnersOverThePaymentLimit)
{
    TempDatabase f(TempDatabase::Content::Demo);
    qint64 id = 0;
    {
        db::Attachment att(f.options());
        cashcount::Count c = countOf(att, 1, {{0, 4}, {1, 1}, {2, 1}, {3, 1}, {5, 3}, {8, 5}});
        id = cashcount::saveCount(att, c);
    }
    testsupport::exec(
        f.path(),
        {"update PENZTAR set MAX_ZARO_KESZLET = 90000 where ID = 1;",
         "insert into PARTNER (ID, NEV, CEG_ID, ELO) values (10, 'Kft. Egy', 1, 1);",
         "insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, BIZONYLAT_IRANYA, DATUM, ELO, LEZART, BRUTTO, BIZSZAM, "
         "BIZONYLATSZAM, CEG_ID, PENZTAROS_ID, ID_PARTNER) values (900, 2, -1, '2026-02-10', 1, 0, 1600000, 1, "
         "'K/000000001/2026', 1, 1, 10);"});
    QTemporaryDir dir;
    const QString pdf = dir.filePath("jk.pdf");

    AdminRun r = admin({"cash-count-report", f.path(), pdf, "--count", QString::number(id)});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Hiány: 1 250,00"));
    EXPECT_TRUE(QFile::exists(pdf));

    r = admin({"cash-count-report", f.path(), dir.filePath("x.pdf"), "--count", "77"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("Nincs ilyen pénztárellenőrzés: 77"));
    EXPECT_FALSE(QFile::exists(dir.filePath("x.pdf")));

    // The opening balance of 100 000 lies over the limit of 90 000 every day until the
    // expense of 10 February.
    r = admin({"over-limit", f.path(), "--company", "1", "--desk", "1", "--from", "2026-02-08", "--to", "2026-02-11",
               "--out", dir.filePath("t.pdf")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed().split('\n').size(), 2);
    EXPECT_TRUE(r.out.startsWith("2026-02-08\t100 000,00\t90 000,00\t10 000,00"));
    EXPECT_TRUE(QFile::exists(dir.filePath("t.pdf")));

    r = admin({"over-limit", f.path(), "--company", "1", "--desk", "1", "--from", "2026-02-11", "--to", "2026-02-01"});
    EXPECT_EQ(r.code, 1);

    r = admin({"cash-limit", f.path(), "--company", "1", "--month", "2026-02"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), QStringLiteral("Kft. Egy\tKiadás\t1 600 000,00\t1 bizonylat"));
    r = admin({"cash-limit", f.path(), "--company", "1", "--month", "2026-03"});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.trimmed().isEmpty());
    r = admin({"cash-limit", f.path(), "--company", "1", "--month", "2026-2"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("nem hónap"));
    r = admin({"cash-limit", f.path(), "--company", "1"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("Hiányzik a --month kapcsoló."));
}
