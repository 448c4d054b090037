// Many workstations at once, and the running balance checked after every run: not a
// timing but a repeat of what the test suite does once, long enough to meet what happens
// rarely. The engine now and then returned no row for a read of a pad's busy row by key,
// and the balance trigger that read it counted such a voucher for nothing (about 5 in
// 100 000). Each run uses a new database on the server.
//   bench_balance_stress [RUNS] [N] [K]
// RUNS runs (default 4) of N workstation processes (default 16, half on the income pad,
// half on the expense pad of one desk) recording K vouchers each (default 500). After
// each run: every voucher's amount must be in the desk's running balance (income and
// expense apart) and the whole check must pass. Exit code 1 on the first loss.
// Needs the server: eval "$(bash scripts/firebird-server.sh)".

#include "BenchSupport.h"

#include "db/Attachment.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/Transaction.h"
#include "vouchers/BookCheck.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QUuid>

#include <memory>
#include <vector>

namespace {

struct Tally {
    qint64 vouchers = 0;
    common::Money income, expense, storedIncome, storedExpense;
};

Tally tally(db::Attachment& a)
{
    db::Transaction t(a, db::Transaction::Profile::Snapshot, false);
    db::Query q(a, t,
                {"select (select count(*) from BIZONYLAT where ELO = 1),",
                 "  (select coalesce(sum(BRUTTO), 0) from BIZONYLAT where BIZONYLAT_IRANYA = 1 and ELO = 1),",
                 "  (select coalesce(sum(BRUTTO), 0) from BIZONYLAT where BIZONYLAT_IRANYA = -1 and ELO = 1),",
                 "  (select coalesce(sum(BEVETEL), 0) from PENZTAR_MOZGAS where ID_PENZTAR = 1),",
                 "  (select coalesce(sum(KIADAS), 0) from PENZTAR_MOZGAS where ID_PENZTAR = 1)", "from RDB$DATABASE"});
    q.open();
    Tally r;
    r.vouchers = db::toInt(q.valueAt(0)).value_or(0);
    r.income = db::toMoney(q.valueAt(1)).value_or(common::Money());
    r.expense = db::toMoney(q.valueAt(2)).value_or(common::Money());
    r.storedIncome = db::toMoney(q.valueAt(3)).value_or(common::Money());
    r.storedExpense = db::toMoney(q.valueAt(4)).value_or(common::Money());
    q.close();
    t.rollback();
    return r;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    db::Attachment::prepareEnvironment();
    const QStringList args = app.arguments();
    const int runs = args.size() > 1 ? std::max(1, args[1].toInt()) : 4;
    const int n = args.size() > 2 ? std::max(1, args[2].toInt()) : 16;
    const int k = args.size() > 3 ? std::max(1, args[3].toInt()) : 500;
    const QString host = qEnvironmentVariable("TAMORIN_TEST_SERVER");
    const QString dir = qEnvironmentVariable("TAMORIN_TEST_SERVER_DIR");
    if (host.isEmpty() || dir.isEmpty()) {
        std::fprintf(stderr, "A Firebird szerver nincs beállítva: eval \"$(bash scripts/firebird-server.sh)\"\n");
        return 2;
    }
    qint64 saved = 0;
    int failures = 0;
    try {
        for (int run = 1; run <= runs; ++run) {
            const QString file = dir + QStringLiteral("/stress-%1.gdb").arg(QUuid::createUuid().toString(QUuid::Id128));
            db::Attachment::Options options;
            options.database = host + u':' + file;
            db::createDatabase(options, true);
            const auto start = bench::Clock::now();
            std::vector<std::unique_ptr<QProcess>> procs;
            for (int i = 0; i < n; ++i) {
                auto p = std::make_unique<QProcess>();
                p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
                p->start(QCoreApplication::applicationDirPath() + QStringLiteral("/voucher_workstation"),
                         {options.database, QString::number(i % 2 + 1), QString::number(k)});
                procs.push_back(std::move(p));
            }
            int broken = 0;
            for (auto& p : procs)
                if (!p->waitForFinished(60 * 60 * 1000) || p->exitStatus() != QProcess::NormalExit ||
                    p->exitCode() != 0)
                    ++broken;
            const double seconds = bench::secondsSince(start);
            db::Attachment a(options);
            const Tally t = tally(a);
            const vouchers::BookCheckResult check = vouchers::checkBooks(a);
            a.close();
            QFile::remove(file);
            saved += t.vouchers;
            const bool lost = t.income != t.storedIncome || t.expense != t.storedExpense;
            bench::out(
                QStringLiteral("%1. futás: %2 bizonylat %3 s alatt; bevétel %4 (egyenlegtábla %5), kiadás %6 "
                               "(egyenlegtábla %7); ellenőrzés: %8%9")
                    .arg(run)
                    .arg(t.vouchers)
                    .arg(seconds, 0, 'f', 1)
                    .arg(t.income.toString(), t.storedIncome.toString(), t.expense.toString(),
                         t.storedExpense.toString(),
                         check.clean() ? QStringLiteral("rendben") : check.violations().join(QStringLiteral("; ")))
                    .arg(broken ? QStringLiteral("; %1 munkaállomás hibával állt le").arg(broken) : QString()));
            if (lost || !check.clean() || broken) ++failures;
        }
    } catch (const db::Error& e) {
        std::fprintf(stderr, "Hiba: %s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    bench::out(
        QStringLiteral("Összesen %1 bizonylat, %2 futásban; hibás futás: %3.").arg(saved).arg(runs).arg(failures));
    return failures ? 1 : 0;
}
