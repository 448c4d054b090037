// bench_workstations: N workstations (N = 2, 4, 8, 16), each a process of its own,
// recording vouchers into the two pads of one cash desk through the Firebird server, as
// the voucher window saves them (the pad's next serial, the header, the negative-cash
// check, one line, the total).
//
//   bench_workstations [--every MS] [VOUCHERS_PER_WORKSTATION] [RUNS] [N ...]
//                                                                default: 30 3 2 4 8 16
//
// Needs the server: eval "$(bash scripts/firebird-server.sh)" (TAMORIN_TEST_SERVER and
// TAMORIN_TEST_SERVER_DIR). Every run uses a new database.
//
// For each N it prints vouchers per second (all vouchers over the time from the first
// workstation being connected to the last voucher saved), the median and the 95th
// percentile of one voucher's save as the workstations measured it, the same for its three
// parts (header with the serial, negative-cash check, line with the total), the saves
// refused after two seconds of waiting and submitted again, the transactions started per
// voucher and how many of them were attempts to take the serial again after finding the
// pad's counter locked by another workstation, and the serials issued twice or missing
// afterwards (must be zero). Each figure is the median over RUNS runs.
//
// So that the figures can be compared between runs on a busy machine, the same run first
// measures two floors: a bare insert and commit through the server, and one workstation
// alone.
//
// Without --every each workstation saves its next voucher the moment the last one is
// saved: the server is saturated, and by Little's law a save then takes about N over the
// server's vouchers per second, whatever the locking does. With --every MS each starts a
// voucher every MS milliseconds, as cashiers do between customers (a cashier's voucher
// takes tens of seconds; 1000 ms is a desk far busier than any), and the save time shows
// what the workstations cost each other.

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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

void out(const QString& s)
{
    std::printf("%s\n", s.toLocal8Bit().constData());
    std::fflush(stdout);
}

double percentile(std::vector<double> v, int p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * static_cast<size_t>(p) / 100)];
}

double median(const std::vector<double>& v) { return percentile(v, 50); }

// A new database on the server, removed with the object.
class ServerDatabase {
public:
    explicit ServerDatabase(const QString& host, const QString& dir)
        : file_(dir + QStringLiteral("/bench-%1.gdb").arg(QUuid::createUuid().toString(QUuid::Id128)))
    {
        options.database = host + u':' + file_;
        db::createDatabase(options, true);
    }
    ~ServerDatabase() { QFile::remove(file_); }
    db::Attachment::Options options;

private:
    QString file_;
};

// The number the next transaction in the database will get. Every transaction started
// counts, the rolled-back ones too: a save that finds the pad's counter locked rolls back
// and starts again, so the transactions per voucher above those of a lone workstation are
// the attempts that met another workstation's lock.
qint64 nextTransaction(db::Attachment& a)
{
    db::Transaction t(a);
    db::Query q(a, t, {"select MON$NEXT_TRANSACTION from MON$DATABASE"});
    q.open();
    return db::toInt(q.valueAt(0)).value_or(0);
}

// A bare insert and its commit, one round trip each: what one commit costs on this server.
std::vector<double> bareCommits(const QString& host, const QString& dir, int count)
{
    ServerDatabase d(host, dir);
    db::Attachment a(d.options);
    {
        db::Transaction t(a, db::Transaction::Profile::ReadCommitted, false);
        a.executeImmediate(t, QStringLiteral("create table BENCH_PING (ID integer, KESZULT timestamp)"));
        t.commit();
    }
    std::vector<double> ms;
    db::Transaction t(a, db::Transaction::Profile::ReadCommitted, false);
    for (int i = 0; i < count; ++i) {
        const auto start = std::chrono::steady_clock::now();
        db::Query q(a, t, {"insert into BENCH_PING (ID, KESZULT) values (:ID, current_timestamp)"});
        q.setParam("ID", qint64(i));
        q.execute();
        q.close();
        t.commit();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    a.close();
    return ms;
}

struct Run {
    double perSecond = 0;
    std::vector<double> save, header, balance, items;
    int refusals = 0;
    double transactionsPerVoucher = 0;
    int duplicates = 0, gaps = 0, violations = 0, failed = 0;
};

// Serials issued twice and serials missing in the pad (1..counter).
void countDuplicatesAndGaps(db::Attachment& a, qint64 pad, Run& r)
{
    db::Transaction t(a);
    db::Query q(a, t,
                {"select count(BIZSZAM), count(distinct BIZSZAM), coalesce(max(BIZSZAM), 0),",
                 "  (select coalesce(SORSZAM, 0) from BIZONYLAT_TOMB where ID = :P)",
                 "from BIZONYLAT where ID_BIZONYLAT_TOMB = :P and ELO = 1"});
    q.setParam("P", pad);
    q.open();
    const qint64 numbered = db::toInt(q.valueAt(0)).value_or(0);
    const qint64 distinct = db::toInt(q.valueAt(1)).value_or(0);
    const qint64 last = std::max(db::toInt(q.valueAt(2)).value_or(0), db::toInt(q.valueAt(3)).value_or(0));
    r.duplicates += static_cast<int>(numbered - distinct);
    r.gaps += static_cast<int>(last - distinct);
}

Run runWorkstations(const QString& host, const QString& dir, int n, int perStation, int everyMs)
{
    ServerDatabase d(host, dir);
    db::Attachment watcher(d.options);
    Run r;
    const qint64 transactionsBefore = nextTransaction(watcher);
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int i = 0; i < n; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationDirPath() + QStringLiteral("/voucher_workstation"),
                 {d.options.database, QString::number(i % 2 + 1), QString::number(perStation),
                  QStringLiteral("--progress"), QStringLiteral("--every"), QString::number(everyMs)});
        procs.push_back(std::move(p));
    }
    qint64 firstReady = -1, lastSaved = -1;
    int saved = 0;
    for (auto& p : procs) {
        if (!p->waitForFinished(30 * 60 * 1000) || p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)
            ++r.failed;
        for (const QByteArray& line : p->readAllStandardOutput().split('\n')) {
            const QList<QByteArray> w = line.simplified().split(' ');
            if (w[0] == "ready" && w.size() == 2) {
                const qint64 at = w[1].toLongLong();
                if (firstReady < 0 || at < firstReady) firstReady = at;
            } else if (w[0] == "voucher" && w.size() == 7) {
                ++saved;
                lastSaved = std::max(lastSaved, w[2].toLongLong());
                r.save.push_back(w[3].toDouble());
                r.header.push_back(w[4].toDouble());
                r.balance.push_back(w[5].toDouble());
                r.items.push_back(w[6].toDouble());
            } else if (w[0] == "refused" && w.size() == 2) {
                r.refusals += w[1].toInt();
            }
        }
    }
    // Less the one the count itself takes.
    const qint64 transactions = nextTransaction(watcher) - transactionsBefore - 1;
    if (saved > 0) r.transactionsPerVoucher = double(transactions) / saved;
    if (saved > 0 && lastSaved > firstReady) r.perSecond = saved / ((lastSaved - firstReady) / 1e9);
    countDuplicatesAndGaps(watcher, 1, r);
    countDuplicatesAndGaps(watcher, 2, r);
    r.violations = static_cast<int>(vouchers::checkBooks(watcher).violations().size());
    watcher.close();
    return r;
}

QString ms(double v) { return QString::number(v, 'f', 1); }

// One line for N: the medians over the runs. `lone` is the transactions per voucher of a
// lone workstation (none when this is it); returns this line's.
double report(const QString& label, const std::vector<Run>& runs, std::optional<double> lone)
{
    std::vector<double> perSecond, saveMed, saveP95, headMed, headP95, balMed, itemsMed, itemsP95, transactions;
    int refusals = 0, duplicates = 0, gaps = 0, violations = 0, failed = 0;
    for (const Run& r : runs) {
        perSecond.push_back(r.perSecond);
        saveMed.push_back(median(r.save));
        saveP95.push_back(percentile(r.save, 95));
        headMed.push_back(median(r.header));
        headP95.push_back(percentile(r.header, 95));
        balMed.push_back(median(r.balance));
        itemsMed.push_back(median(r.items));
        itemsP95.push_back(percentile(r.items, 95));
        transactions.push_back(r.transactionsPerVoucher);
        refusals += r.refusals;
        duplicates += r.duplicates;
        gaps += r.gaps;
        violations += r.violations;
        failed += r.failed;
    }
    out(QStringLiteral(
            "%1 | %2 bizonylat/s | mentés medián %3 ms, p95 %4 ms | fej %5/%6 | pénzkészlet %7 | tétel %8/%9 | "
            "tranzakció/bizonylat %10%11 | elutasítva %12 | kétszer kiadott %13, hiányzó %14 | hiba %15 | "
            "sikertelen folyamat %16")
            .arg(label, -4)
            .arg(median(perSecond), 6, 'f', 1)
            .arg(ms(median(saveMed)), ms(median(saveP95)), ms(median(headMed)), ms(median(headP95)), ms(median(balMed)),
                 ms(median(itemsMed)), ms(median(itemsP95)))
            .arg(median(transactions), 0, 'f', 2)
            .arg(lone ? QStringLiteral(" (ütközés miatt újra: %1)").arg(median(transactions) - *lone, 0, 'f', 2)
                      : QString())
            .arg(refusals)
            .arg(duplicates)
            .arg(gaps)
            .arg(violations)
            .arg(failed));
    return median(transactions);
}

}  // namespace

int main(int argc, char** argv)
{
    db::Attachment::prepareEnvironment();
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int everyMs = 0;
    if (args.size() > 1 && args[0] == u"--every") {
        everyMs = std::max(0, args[1].toInt());
        args.remove(0, 2);
    }
    const int perStation = args.size() > 0 ? std::max(1, args[0].toInt()) : 30;
    const int runs = args.size() > 1 ? std::max(1, args[1].toInt()) : 3;
    std::vector<int> counts;
    for (const QString& a : args.mid(2))
        if (a.toInt() > 1) counts.push_back(a.toInt());
    if (counts.empty()) counts = {2, 4, 8, 16};
    counts.insert(counts.begin(), 1);
    const QString host = qEnvironmentVariable("TAMORIN_TEST_SERVER");
    const QString dir = qEnvironmentVariable("TAMORIN_TEST_SERVER_DIR");
    if (host.isEmpty() || dir.isEmpty()) {
        std::fprintf(stderr, "A Firebird szerver nincs beállítva: eval \"$(bash scripts/firebird-server.sh)\"\n");
        return 2;
    }
    try {
        out(QStringLiteral("%1 bizonylat munkaállomásonként%3, %2 futás, a számok a futások mediánjai; idők ms-ban, "
                           "fej/tétel: medián/p95.")
                .arg(perStation)
                .arg(runs)
                .arg(everyMs > 0 ? QStringLiteral(", %1 ms-onként egy").arg(everyMs)
                                 : QStringLiteral(", szünet nélkül egymás után")));
        std::vector<double> bareMed, bareP95;
        for (int i = 0; i < runs; ++i) {
            const std::vector<double> bare = bareCommits(host, dir, 200);
            bareMed.push_back(median(bare));
            bareP95.push_back(percentile(bare, 95));
        }
        out(QStringLiteral("Alap: egy beszúrás és commit a szerveren: medián %1 ms, p95 %2 ms")
                .arg(ms(median(bareMed)), ms(median(bareP95))));
        std::optional<double> lone;
        for (int n : counts) {
            std::vector<Run> results;
            for (int i = 0; i < runs; ++i) results.push_back(runWorkstations(host, dir, n, perStation, everyMs));
            const double t =
                report(n == 1 ? QStringLiteral("Alap: N=1 (egy munkaállomás egyedül)") : QStringLiteral("N=%1").arg(n),
                       results, lone);
            if (!lone) lone = t;
        }
    } catch (const db::Error& e) {
        std::fprintf(stderr, "Hiba: %s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
