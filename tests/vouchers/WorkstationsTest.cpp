// Several workstations numbering vouchers in one pad at the same time, each a process
// of its own on the Firebird server (scripts/firebird-server.sh starts it on loopback).
// Every voucher must get its pad's next serial: none twice, no gap, and the pad's
// counter equal to the highest serial issued; and every voucher's movement must reach the
// cash desk's running balance.

#include "ServerFixture.h"
#include "TestDb.h"

#include "db/Error.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/Transaction.h"
#include "vouchers/BookCheck.h"

#include <QFile>
#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class Workstations : public testsupport::ServerDatabaseTest {
protected:
    // Starts one process per pad entry, each recording `count` vouchers, and waits.
    void run(const std::vector<int>& pads, int count)
    {
        std::vector<std::unique_ptr<QProcess>> procs;
        for (int pad : pads) {
            auto p = std::make_unique<QProcess>();
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QStringLiteral(VOUCHER_WORKSTATION),
                     {options.database, QString::number(pad), QString::number(count)});
            ASSERT_TRUE(p->waitForStarted());
            procs.push_back(std::move(p));
        }
        int refused = 0;
        for (auto& p : procs) {
            ASSERT_TRUE(p->waitForFinished(15 * 60 * 1000));
            ASSERT_EQ(p->exitCode(), 0);
            refused += p->readAllStandardOutput().trimmed().toInt();
        }
        std::printf("saves refused and submitted again: %d\n", refused);
    }

    void expectPadNumbered(int pad, int expected)
    {
        db::Attachment a(options);
        db::Transaction t(a);
        db::Query q(a, t,
                    {"select count(*), count(distinct BIZSZAM), min(BIZSZAM), max(BIZSZAM),",
                     "  (select SORSZAM from BIZONYLAT_TOMB where ID = :P),",
                     "  sum(case when BRUTTO = 100 then 1 else 0 end),", "  count(distinct BIZONYLATSZAM)",
                     "from BIZONYLAT where ID_BIZONYLAT_TOMB = :P"});
        q.setParam("P", qint64(pad));
        q.open();
        EXPECT_EQ(db::toInt(q.valueAt(0)), expected) << "pad " << pad;
        EXPECT_EQ(db::toInt(q.valueAt(1)), expected) << "a serial issued twice in pad " << pad;
        EXPECT_EQ(db::toInt(q.valueAt(2)), 1);
        EXPECT_EQ(db::toInt(q.valueAt(3)), expected) << "a gap in pad " << pad;
        EXPECT_EQ(db::toInt(q.valueAt(4)), expected) << "the pad's counter";
        EXPECT_EQ(db::toInt(q.valueAt(5)), expected) << "totals recomputed from the lines";
        EXPECT_EQ(db::toInt(q.valueAt(6)), expected);
    }

    // Every saved voucher's amount is in the desk's running balance, income and expense
    // apart, and the books pass the whole check.
    void expectEveryMovement()
    {
        db::Attachment a(options);
        {
            db::Transaction t(a, db::Transaction::Profile::Snapshot, false);
            db::Query q(
                a, t,
                {"select", "  (select coalesce(sum(BRUTTO), 0) from BIZONYLAT where BIZONYLAT_IRANYA = 1 and ELO = 1),",
                 "  (select coalesce(sum(BEVETEL), 0) from PENZTAR_MOZGAS where ID_PENZTAR = 1),",
                 "  (select coalesce(sum(BRUTTO), 0) from BIZONYLAT where BIZONYLAT_IRANYA = -1 and ELO = 1),",
                 "  (select coalesce(sum(KIADAS), 0) from PENZTAR_MOZGAS where ID_PENZTAR = 1)", "from RDB$DATABASE"});
            q.open();
            EXPECT_EQ(db::toMoney(q.valueAt(1)), db::toMoney(q.valueAt(0))) << "income lost from the balance";
            EXPECT_EQ(db::toMoney(q.valueAt(3)), db::toMoney(q.valueAt(2))) << "expense lost from the balance";
            q.close();
            t.rollback();
        }
        const vouchers::BookCheckResult r = vouchers::checkBooks(a);
        EXPECT_TRUE(r.clean()) << r.violations().join('\n').toStdString();
    }
};

}  // namespace

// A company that refuses a negative desk, its desk opened with 1 000: four workstations
// each try to pay out five times 100 at once. Exactly ten payments fit; the other ten are
// refused with nothing of them written (no number used, no empty voucher), the desk ends
// at zero, never below, and the books pass the check.
TEST_F(Workstations, FourProcessesCannotSpendMoreThanTheDeskHolds)
{
    {
        db::Attachment a(options);
        db::Transaction t(a, db::Transaction::Profile::ReadCommitted, false);
        db::Query q(a, t, {"update NYITO set NYITO = 1000 where ID_PENZTAR = 1"});
        q.execute();
        db::Query c(a, t, {"update CEG set NEGATIV_TILTAS = 1 where ID = 1"});
        c.execute();
        t.commit();
    }
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int i = 0; i < 4; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QStringLiteral(VOUCHER_WORKSTATION),
                 {options.database, QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("--one-unit")});
        ASSERT_TRUE(p->waitForStarted());
        procs.push_back(std::move(p));
    }
    int givenUp = 0;
    for (auto& p : procs) {
        ASSERT_TRUE(p->waitForFinished(5 * 60 * 1000));
        ASSERT_EQ(p->exitCode(), 0);
        const QStringList counts = QString::fromLatin1(p->readAllStandardOutput()).split(u' ');
        ASSERT_EQ(counts.size(), 2);
        givenUp += counts[1].trimmed().toInt();
    }
    EXPECT_EQ(givenUp, 10);
    expectPadNumbered(2, 10);
    db::Attachment a(options);
    db::Transaction t(a);
    db::Query q(a, t, {"select NYITO from PROC_GETNYITO(current_date + 1, 1)"});
    q.open();
    EXPECT_EQ(db::toMoney(q.valueAt(0)), common::Money());
    q.close();
    t.commit();
    expectEveryMovement();
}

TEST_F(Workstations, TwoProcessesNumberOnePad)
{
    run({1, 1}, 200);
    expectPadNumbered(1, 400);
}

TEST_F(Workstations, FourProcessesNumberTwoPadsOfOneDesk)
{
    run({1, 2, 1, 2}, 500);
    expectPadNumbered(1, 1000);
    expectPadNumbered(2, 1000);
    expectEveryMovement();
}

// Sixteen workstations, eight on each pad of one desk (income and expense): under that
// load the engine now and then returned no row for a read of a pad's busy row by key, and
// the balance trigger counted such a voucher for nothing. Checked after every run.
TEST_F(Workstations, SixteenProcessesLoseNoBalanceMovement)
{
    const std::vector<int> pads{1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2};
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        run(pads, 50);
        expectPadNumbered(1, round * 400);
        expectPadNumbered(2, round * 400);
        expectEveryMovement();
    }
}
