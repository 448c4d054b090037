// bench_voucher_window: what the voucher window reads when a pad is chosen ("Tovább"),
// on a pad with a long history.
//
//   bench_voucher_window [ADATBÁZIS] [RUNS]     default: /tmp/tamorin-bench/window.gdb, 5
//
// A missing database is created and its income pad filled with 250 000 vouchers (not
// timed); an existing one is reused. Each run opens the window's header list of the pad
// and goes to its last voucher, as the window does:
// - the floor: one voucher read by its key through a data set;
// - the window's list (the pad's latest vouchers through its number index);
// - the whole pad's live vouchers, as the list was read before, in the same run;
// with the median of the runs, and the resident memory the data set held after each; and
// the voucher search with no condition: its first page read by pages, and the whole list.
// Never run by the tests.

#include "BenchSupport.h"
#include "db/Attachment.h"
#include "db/DataSet.h"
#include "db/Error.h"
#include "db/Schema.h"
#include "db/Transaction.h"
#include "reports/CashReportData.h"
#include "vouchers/VoucherModel.h"
#include "vouchers/VoucherStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace {

using namespace bench;

constexpr qint64 kVouchers = 250000;

// Resident memory of this process in MB (Linux /proc).
double residentMb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toDouble() * 4096.0 / 1048576.0 : 0;
}

void fill(db::Attachment& att)
{
    const auto t = Clock::now();
    // The change log would write a row per voucher; the history is the test bed, not the
    // subject.
    execute(att, {"alter trigger VN_BIZONYLAT inactive"});
    for (qint64 first = 0; first < kVouchers; first += 25000)
        execute(att,
                {QStringLiteral("EXECUTE BLOCK AS\n"
                                "  DECLARE VARIABLE I BIGINT;\n"
                                "BEGIN\n"
                                "  I = %1;\n"
                                "  WHILE (I < %2) DO\n"
                                "  BEGIN\n"
                                "    INSERT INTO BIZONYLAT (ID, PENZTAROS_ID, ID_BIZONYLAT_TOMB, ID_PARTNER, DATUM,\n"
                                "      BIZONYLATSZAM, BIZSZAM, ELO, LEZART, CEG_ID, BRUTTO, BIZONYLAT_IRANYA)\n"
                                "    VALUES (:I + 1000, 1, 1, 1, DATEADD(DAY, :I / 100, DATE '2020-01-01'),\n"
                                "      'B/' || LPAD(CAST(:I + 1 AS VARCHAR(9)), 9, '0') || '/2026', :I + 1, 1, 0,\n"
                                "      1, 1000, 1);\n"
                                "    I = I + 1;\n"
                                "  END\n"
                                "END")
                     .arg(first)
                     .arg(std::min(first + 25000, kVouchers))});
    execute(att, {"update BIZONYLAT_TOMB set SORSZAM = " + QString::number(kVouchers) + " where ID = 1",
                  "alter trigger VN_BIZONYLAT active"});
    out(QStringLiteral("Feltöltés: %1 s").arg(secondsSince(t), 0, 'f', 1));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    db::Attachment::prepareEnvironment();
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/tamorin-bench/window.gdb");
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    db::Attachment::Options options;
    options.database = path;
    try {
        createIfMissing(options, fill);
        db::Attachment att(options);
        std::vector<double> floor, window, whole;
        double windowMb = 0, wholeMb = 0;
        int windowRows = 0, wholeRows = 0;
        for (int run = 0; run < runs; ++run) {
            {
                db::Transaction tr(att);
                db::DataSet h(att, tr);
                vouchers::configureHeader(h);
                auto t = Clock::now();
                vouchers::selectOneVoucher(h, kVouchers + 999);
                h.last();
                floor.push_back(secondsSince(t));
            }
            {
                db::Transaction tr(att);
                db::DataSet h(att, tr);
                vouchers::configureHeader(h);
                const double before = residentMb();
                auto t = Clock::now();
                vouchers::selectPadVouchers(h, qint64(1));
                h.last();
                window.push_back(secondsSince(t));
                windowMb = std::max(windowMb, residentMb() - before);
                windowRows = h.recordCount();
            }
        }
        // The whole pad after every window run: the memory it frees would hide the window's.
        for (int run = 0; run < runs; ++run) {
            {
                db::Transaction tr(att);
                db::DataSet h(att, tr);
                vouchers::configureHeader(h);
                h.setSql({"select * from BIZONYLAT", "where ID_BIZONYLAT_TOMB = :TOMB and elo = 1"});
                const double before = residentMb();
                auto t = Clock::now();
                h.setParam("TOMB", qint64(1));
                h.open();
                h.last();
                whole.push_back(secondsSince(t));
                wholeMb = std::max(wholeMb, residentMb() - before);
                wholeRows = h.recordCount();
            }
        }
        // The voucher search with no condition: every voucher of the company, by date and
        // number, as its window asks; the first page read by pages beside the whole list.
        std::vector<double> firstPage, allRows;
        int pageRows = 0, allCount = 0;
        QStringList search = reports::voucherListColumns();
        search.last() += QStringLiteral(", b.BIZONYLAT_IRANYA");
        search << reports::voucherListFrom() << QStringLiteral("where b.ceg_id = :CID and b.elo = 1")
               << QStringLiteral("order by b.datum, b.BIZSZAM");
        for (int run = 0; run < runs; ++run) {
            for (const bool paged : {true, false}) {
                db::Transaction tr(att);
                db::DataSet q(att, tr);
                q.setSql(search);
                q.setParam("CID", qint64(1));
                if (paged) q.setFetchPage(500);
                auto t = Clock::now();
                q.open();
                (paged ? firstPage : allRows).push_back(secondsSince(t));
                (paged ? pageRows : allCount) = q.recordCount();
            }
        }

        out(QStringLiteral("Egy bizonylat kulcs szerint (alsó határ): %1 s").arg(median(floor), 0, 'f', 4));
        out(QStringLiteral("Ablak (a tömb utolsó bizonylatai): %1 sor, %2 s, %3 MB")
                .arg(windowRows)
                .arg(median(window), 0, 'f', 4)
                .arg(windowMb, 0, 'f', 1));
        out(QStringLiteral("Az egész tömb (korábban): %1 sor, %2 s, %3 MB")
                .arg(wholeRows)
                .arg(median(whole), 0, 'f', 4)
                .arg(wholeMb, 0, 'f', 1));
        out(QStringLiteral("Ablak / alsó határ: %1x, egész tömb / ablak: %2x")
                .arg(median(window) / std::max(median(floor), 1e-6), 0, 'f', 1)
                .arg(median(whole) / std::max(median(window), 1e-6), 0, 'f', 0));
        out(QStringLiteral("Kereső feltétel nélkül: első lap %1 sor, %2 s; az egész lista %3 sor, %4 s")
                .arg(pageRows)
                .arg(median(firstPage), 0, 'f', 3)
                .arg(allCount)
                .arg(median(allRows), 0, 'f', 3));
    } catch (const db::Error& e) {
        out(QStringLiteral("Hiba: %1").arg(e.message()));
        return 1;
    }
    return 0;
}
