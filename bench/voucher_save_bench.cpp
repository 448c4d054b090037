// bench_voucher_save: the full save of a new voucher as the voucher window does it
// (the pad's next serial taken, the header written, the negative-cash check, one item
// line, the total recomputed, all committed), on a database holding a million vouchers.
//
//   bench_voucher_save [ADATBÁZIS]     default: /tmp/tamorin-bench/getnyito.gdb
//
// The million-voucher database is the one bench_getnyito creates (it is run first when
// the file is missing). The saves go into a copy, so the history stays as it was for the
// next run. Prints the median and the 95th percentile; our goal is a median under 30 ms.

#include "VoucherWorkload.h"

#include "db/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {
constexpr int saves = 300;
constexpr double goalMs = 30.0;

void out(const QString& s) { std::printf("%s\n", s.toLocal8Bit().constData()); }
}  // namespace

int main(int argc, char** argv)
{
    db::Attachment::prepareEnvironment();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString history = args.isEmpty() ? QStringLiteral("/tmp/tamorin-bench/getnyito.gdb") : args[0];
    try {
        if (!QFileInfo::exists(history)) {
            out(QStringLiteral("A millió bizonylatos adatbázis hiányzik, a bench_getnyito készíti el."));
            const int rc = QProcess::execute(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_getnyito"),
                                             {history});
            if (rc != 0 || !QFileInfo::exists(history))
                throw db::Error(QStringLiteral("Nem készült el: %1").arg(history));
        }
        const QString copy = QFileInfo(history).absolutePath() + QStringLiteral("/voucher-save.gdb");
        QFile::remove(copy);
        if (!QFile::copy(history, copy)) throw db::Error(QStringLiteral("Nem másolható: %1").arg(history));

        db::Attachment::Options options;
        options.database = copy;
        testsupport::VoucherWorkstation ws(options, 1);
        // The first saves warm the caches as the first minutes of a working day do.
        const QDate day(2024, 12, 31);
        for (int i = 0; i < 10; ++i) ws.recordVoucher(day, common::Money::fromUnits(1000));

        std::vector<double> ms;
        for (int i = 0; i < saves; ++i) {
            const auto start = std::chrono::steady_clock::now();
            ws.recordVoucher(day, common::Money::fromUnits(1000 + i));
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        std::sort(ms.begin(), ms.end());
        const double median = ms[ms.size() / 2];
        const double p95 = ms[ms.size() * 95 / 100];
        out(QStringLiteral(
                "Bizonylat mentése (%1 mentés, 1 000 000 bizonylat mellett): medián %2 ms, 95. percentilis %3 ms")
                .arg(saves)
                .arg(median, 0, 'f', 2)
                .arg(p95, 0, 'f', 2));
        out(median < goalMs ? QStringLiteral("A %1 ms-os célt eléri.").arg(goalMs)
                            : QStringLiteral("A %1 ms-os célt NEM éri el.").arg(goalMs));
        QFile::remove(copy);
    } catch (const db::Error& e) {
        std::fprintf(stderr, "Hiba: %s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
