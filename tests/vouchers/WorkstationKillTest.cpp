// A workstation recording vouchers through the Firebird server is killed (SIGKILL, as a
// power cut or a task manager would) at twenty random moments and started again in the
// same pad after each. After every kill the books must pass the check `tamorin-admin
// check` makes; the only thing a kill may leave is one numbered voucher without a line
// and with a zero total (the header committed, the line not), and that must be listed as
// a notice. The serials stay 1..N without a gap or a repeat and the pad's counter at N.
//
// The delays come from a seeded generator; the seed is printed, and TAMORIN_KILL_SEED=<seed>
// runs the same delays again.

#include "ServerFixture.h"

#include "db/Error.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/Transaction.h"
#include "vouchers/BookCheck.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include <signal.h>
#include <sys/types.h>

namespace {

constexpr int kKills = 20;
constexpr int kPad = 1;
// From the moment the workstation is connected: long enough to cover dozens of saves
// and every step inside one.
constexpr int kMaxDelayMs = 400;

class WorkstationKill : public testsupport::ServerDatabaseTest {
protected:
    static unsigned seed()
    {
        bool ok = false;
        const unsigned given = qEnvironmentVariable("TAMORIN_KILL_SEED").toUInt(&ok);
        return ok ? given : std::random_device{}();
    }

    void startWorkstation(QProcess& p, int count)
    {
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(VOUCHER_WORKSTATION),
                {options.database, QString::number(kPad), QString::number(count), QStringLiteral("--progress")});
        ASSERT_TRUE(p.waitForStarted());
    }

    // Reads the workstation's lines until one starts with `word`; false if it ended first.
    static bool waitForLine(QProcess& p, const QByteArray& word, int timeoutMs)
    {
        QElapsedTimer t;
        t.start();
        for (;;) {
            while (p.canReadLine())
                if (p.readLine().startsWith(word)) return true;
            if (p.state() == QProcess::NotRunning || t.elapsed() > timeoutMs) return false;
            p.waitForReadyRead(100);
        }
    }

    // A killed client's last request may still be in the server's hands (a commit sent
    // just before the kill is carried out after it): wait until the server has let go of
    // the connection, so that what is checked is what the kill left.
    void waitForServerToDropWorkstation()
    {
        QElapsedTimer t;
        t.start();
        for (;;) {
            db::Attachment a(options);
            db::Transaction tr(a);
            db::Query q(a, tr,
                        {"select count(*) from MON$ATTACHMENTS",
                         "where MON$SYSTEM_FLAG = 0 and MON$ATTACHMENT_ID <> current_connection"});
            q.open();
            if (db::toInt(q.valueAt(0)).value_or(1) == 0) return;
            ASSERT_LT(t.elapsed(), 30000) << "the server kept the killed workstation's connection";
            q.close();
            tr.rollback();
            QThread::msleep(20);
        }
    }

    // The numbers of the live, numbered vouchers with no live line and a zero total.
    QStringList emptyVouchers()
    {
        db::Attachment a(options);
        db::Transaction t(a);
        db::Query q(a, t,
                    {"select b.BIZONYLATSZAM from BIZONYLAT b", "where b.ELO = 1 and b.BIZSZAM is not null",
                     "  and coalesce(b.BRUTTO, 0) = 0",
                     "  and not exists (select 1 from BIZONYLAT_TETEL i where i.BIZONYLAT_ID = b.ID and i.ELO = 1)",
                     "order by b.BIZSZAM"});
        QStringList numbers;
        for (q.open(); !q.eof(); q.next()) numbers << q.asString("BIZONYLATSZAM").value_or(QString()).trimmed();
        return numbers;
    }

    // The check `tamorin-admin check` makes: no violation, and the notices are exactly the
    // empty vouchers, each named by its number.
    void expectBooksClean()
    {
        db::Attachment a(options);
        const vouchers::BookCheckResult r = vouchers::checkBooks(a);
        a.close();
        EXPECT_TRUE(r.clean()) << r.violations().join('\n').toStdString();
        const QStringList empties = emptyVouchers();
        const QStringList notices = r.notices();
        EXPECT_EQ(notices.size(), empties.size()) << notices.join('\n').toStdString();
        for (const QString& number : empties)
            EXPECT_TRUE(notices.join('\n').contains(number)) << "not listed: " << number.toStdString();
    }

    // Every voucher a workstation reported saved is still there, live, with its one line
    // and its total: what a save finished before the kill stays.
    void expectWhole(const QStringList& ids)
    {
        db::Attachment a(options);
        db::Transaction t(a);
        qint64 whole = 0;
        // In parts: the engine takes at most 1,500 values in one IN list.
        for (qsizetype from = 0; from < ids.size(); from += 500) {
            db::Query q(
                a, t,
                {QStringLiteral("select count(*) from BIZONYLAT b where b.ELO = 1 and b.BRUTTO = 100 and b.ID in "
                                "(%1) and (select count(*) from BIZONYLAT_TETEL i where i.BIZONYLAT_ID = b.ID "
                                "and i.ELO = 1 and i.BRUTTO = 100) = 1")
                     .arg(ids.mid(from, 500).join(u','))});
            q.open();
            whole += db::toInt(q.valueAt(0)).value_or(0);
        }
        EXPECT_EQ(whole, ids.size()) << "a voucher reported saved was lost";
    }

    // Serials 1..N once each, the counter at N; returns N.
    int expectSerialsWhole()
    {
        db::Attachment a(options);
        db::Transaction t(a);
        db::Query q(a, t,
                    {"select count(*), count(distinct BIZSZAM), min(BIZSZAM), max(BIZSZAM),",
                     "  (select SORSZAM from BIZONYLAT_TOMB where ID = :P), count(distinct BIZONYLATSZAM)",
                     "from BIZONYLAT where ID_BIZONYLAT_TOMB = :P and ELO = 1"});
        q.setParam("P", qint64(kPad));
        q.open();
        const int n = static_cast<int>(db::toInt(q.valueAt(0)).value_or(-1));
        EXPECT_EQ(db::toInt(q.valueAt(1)).value_or(-1), n) << "a serial issued twice";
        if (n > 0) {
            EXPECT_EQ(db::toInt(q.valueAt(2)).value_or(-1), 1);
            EXPECT_EQ(db::toInt(q.valueAt(3)).value_or(-1), n) << "a gap in the serials";
        }
        EXPECT_EQ(db::toInt(q.valueAt(4)).value_or(-1), n) << "the pad's counter";
        EXPECT_EQ(db::toInt(q.valueAt(5)).value_or(-1), n) << "a voucher number issued twice";
        return n;
    }
};

}  // namespace

TEST_F(WorkstationKill, BooksStayWholeThroughTwentyKills)
{
    const unsigned s = seed();
    std::printf("kill delays seeded with %u (TAMORIN_KILL_SEED=%u repeats them)\n", s, s);
    std::mt19937 rng(s);
    std::uniform_int_distribution<int> delay(0, kMaxDelayMs);

    QStringList saved;  // IDs of the vouchers the workstations reported saved before their kill
    for (int round = 1; round <= kKills; ++round) {
        const int ms = delay(rng);
        SCOPED_TRACE(testing::Message() << "kill " << round << " after " << ms << " ms (seed " << s << ")");
        QProcess p;
        startWorkstation(p, 1000000);
        ASSERT_TRUE(waitForLine(p, "ready", 60000)) << "the workstation did not connect";
        QThread::msleep(static_cast<unsigned long>(ms));
        ASSERT_EQ(p.state(), QProcess::Running) << "the workstation ended before its kill";
        ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
        while (p.canReadLine())
            if (const QByteArray line = p.readLine(); line.startsWith("voucher"))
                saved << QString::fromLatin1(line.split(' ').value(1));
        waitForServerToDropWorkstation();

        expectBooksClean();
        const int n = expectSerialsWhole();
        // A kill interrupts at most one save.
        EXPECT_LE(emptyVouchers().size(), round);
        EXPECT_GE(n, saved.size());
        expectWhole(saved);
        if (HasFailure()) return;
    }

    // Started once more, the workstation carries on in the same pad to its end.
    QProcess last;
    startWorkstation(last, 5);
    ASSERT_TRUE(last.waitForFinished(120000));
    ASSERT_EQ(last.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(last.exitCode(), 0);
    expectBooksClean();
    const int n = expectSerialsWhole();
    const QStringList empties = emptyVouchers();
    std::printf("%d vouchers numbered 1..%d, %d of them left without a line by a kill: %s\n", n, n,
                static_cast<int>(empties.size()), qPrintable(empties.join(u", ")));

    // The command the administrator runs agrees.
    QProcess admin;
    admin.setProcessChannelMode(QProcess::MergedChannels);
    admin.start(QStringLiteral(TAMORIN_ADMIN), {QStringLiteral("check"), options.database});
    ASSERT_TRUE(admin.waitForFinished(120000));
    const QString report = QString::fromLocal8Bit(admin.readAll());
    EXPECT_EQ(admin.exitCode(), 0) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("A könyvek rendben vannak"))) << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("HIBA"))) << report.toStdString();
    for (const QString& number : empties)
        EXPECT_TRUE(report.contains(number)) << "not listed by tamorin-admin: " << number.toStdString();
}
