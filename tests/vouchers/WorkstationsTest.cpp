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
