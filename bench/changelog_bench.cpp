// bench_changelog: what the change log's triggers cost where the books are busiest.
//
//   bench_changelog [ADATBÁZIS]     default: /tmp/tamorin-bench/changelog.gdb
//
// A missing database is created (start-up upgrade included, so with the log and its
// triggers) and filled, with the triggers switched off, with 300 000 vouchers of one line
// each over five years on the two pads of one desk. Then, with the log's triggers off
// and on:
// - alternately twice, the closing of the first half (about 150 000 vouchers) through
//   PROC_ZARAS, fetch and commit; the vouchers are opened again afterwards with the
//   triggers off (not timed);
// - 200 voucher saves as the voucher window does them, into two copies of the database
//   (triggers off, on) alternately (median and 95th percentile).
// With the triggers on it also times sealing the rows the closing wrote and verifying
// the whole chain. Never run by the tests.

#include "BenchSupport.h"
#include "VoucherWorkload.h"

#include "db/ChangeLog.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace {

using namespace bench;

constexpr qint64 vouchers = 300000;
constexpr qint64 chunk = 50000;
constexpr int days = 1826;
constexpr int saves = 200;

void setTriggers(db::Attachment& att, bool active)
{
    QStringList s;
    for (const QString& t : db::changeLogTables())
        s << QStringLiteral("alter trigger VN_%1 %2")
                 .arg(t, active ? QStringLiteral("active") : QStringLiteral("inactive"));
    execute(att, s);
}

void fill(db::Attachment& att)
{
    setTriggers(att, false);
    execute(att, {"INSERT INTO PENZTAR (ID, CEG_ID, ID_DEVIZA, NEV, ELO) VALUES (2, 1, 1, 'Nagy pénztár', 1)",
                  "INSERT INTO NYITO (EV, ID_PENZTAR, NYITO) VALUES ('2015', 2, 1000000.00)",
                  "INSERT INTO BIZONYLAT_TOMB (ID, CEG_ID, PENZTAR_ID, ID_DEVIZA, ELOTAG, UTOTAG, SORSZAM, ELO, "
                  "BIZONYLAT_IRANYA, NEV) VALUES (3, 1, 2, 1, 'B', '2015', 0, 1, 1, 'Nagy bevételi')",
                  "INSERT INTO BIZONYLAT_TOMB (ID, CEG_ID, PENZTAR_ID, ID_DEVIZA, ELOTAG, UTOTAG, SORSZAM, ELO, "
                  "BIZONYLAT_IRANYA, NEV) VALUES (4, 1, 2, 1, 'K', '2015', 0, 1, -1, 'Nagy kiadási')"});
    const auto t = Clock::now();
    for (qint64 first = 0; first < vouchers; first += chunk) {
        execute(att, {QStringLiteral(
                          "EXECUTE BLOCK AS\n"
                          "  DECLARE VARIABLE I BIGINT;\n"
                          "  DECLARE VARIABLE IRANY SMALLINT;\n"
                          "BEGIN\n"
                          "  I = %1;\n"
                          "  WHILE (I < %2) DO\n"
                          "  BEGIN\n"
                          "    IRANY = IIF(MOD(I, 2) = 0, 1, -1);\n"
                          "    INSERT INTO BIZONYLAT (ID, PENZTAROS_ID, ID_BIZONYLAT_TOMB, ID_PARTNER, DATUM, "
                          "BIZONYLATSZAM, BIZSZAM, ELO, LEZART, CEG_ID, BRUTTO, BIZONYLAT_IRANYA, NETTO, AFA)\n"
                          "    VALUES (:I + 1000, 1, IIF(:IRANY = 1, 3, 4), 1 + MOD(:I, 2), "
                          "DATEADD(DAY, (:I * %3) / %4, DATE '2015-01-01'),\n"
                          "            IIF(:IRANY = 1, 'B', 'K') || '/' || LPAD(CAST(:I / 2 + 1 AS "
                          "VARCHAR(9)), 9, '0') || '/2015', :I / 2 + 1, 1, 0, 1, 100 + MOD(:I, 50), :IRANY, 0, 0);\n"
                          "    INSERT INTO BIZONYLAT_TETEL (ID, JOGCIM_ID, AFA_ID, BIZONYLAT_ID, BRUTTO, NETTO, "
                          "AFA, JOGCIM_NEV, JOGCIIM_FOKONYV, ELO)\n"
                          "    VALUES (:I + 1000, 1, 1, :I + 1000, 100 + MOD(:I, 50), 0, 0, 'Árbevétel', '9111', 1);\n"
                          "    I = I + 1;\n"
                          "  END\n"
                          "END")
                          .arg(first)
                          .arg(std::min(first + chunk, vouchers))
                          .arg(days)
                          .arg(vouchers)});
    }
    execute(att, {"execute procedure PROC_MOZGAS_TOMORIT", "alter sequence GEN_BIZONYLAT restart with 400000",
                  "alter sequence GEN_BIZONYLAT_TETEL restart with 400000"});
    setTriggers(att, true);
    out(QStringLiteral("Feltöltés: %1 s").arg(secondsSince(t), 0, 'f', 1));
}

qint64 logRows(db::Attachment& att)
{
    db::Transaction tr(att, db::Transaction::Profile::ReadCommitted, false);
    db::Query q(att, tr, {"select count(*) from VALTOZASNAPLO"});
    q.open();
    const qint64 n = db::toInt(q.valueAt(0)).value_or(0);
    q.close();
    tr.commit();
    return n;
}

double closing(db::Attachment& att, bool logged)
{
    setTriggers(att, logged);
    db::Transaction tr(att, db::Transaction::Profile::ReadCommitted, false);
    db::Query zaras(att, tr, {"select * from proc_zaras(:CEG, :USER, :DATUM)"});
    zaras.setParam("CEG", qint64(1));
    zaras.setParam("USER", qint64(1));
    zaras.setParam("DATUM", QDateTime(QDate(2017, 6, 30), QTime(0, 0)));
    const auto t = Clock::now();
    qint64 closed = 0;
    for (zaras.open(); !zaras.eof(); zaras.next()) closed += db::toInt(zaras.value("TETELSZAM")).value_or(0);
    zaras.close();
    tr.commit();
    const double s = secondsSince(t);
    out(QStringLiteral("Zárás naplóval %1: %2 bizonylat, %3 s")
            .arg(logged ? QStringLiteral("BE") : QStringLiteral("KI"))
            .arg(closed)
            .arg(s, 0, 'f', 2));
    setTriggers(att, false);
    execute(att, {"update BIZONYLAT set LEZART = 0 where LEZART = 1", "delete from ZARAS"});
    execute(att, {"execute block as declare n bigint; begin select count(*) from BIZONYLAT into :n; end"});
    return s;
}

// The saves alternate between two copies of the database, the log's triggers off in one
// and on in the other, so that whatever else the machine does weighs on both alike.
void compareSaves(const QString& path)
{
    const QString offPath = QFileInfo(path).absolutePath() + QStringLiteral("/changelog-off.gdb");
    QFile::remove(offPath);
    if (!QFile::copy(path, offPath)) throw db::Error(QStringLiteral("Nem másolható: %1").arg(path));
    db::Attachment::Options on, off;
    on.database = path;
    off.database = offPath;
    {
        db::Attachment att(off);
        setTriggers(att, false);
    }
    testsupport::VoucherWorkstation wsOn(on, 1), wsOff(off, 1);
    const QDate day(2024, 12, 31);
    for (int i = 0; i < 10; ++i) {
        wsOn.recordVoucher(day, common::Money::fromUnits(1000));
        wsOff.recordVoucher(day, common::Money::fromUnits(1000));
    }
    std::vector<double> msOn, msOff;
    for (int i = 0; i < saves; ++i) {
        for (bool logged : {i % 2 == 0, i % 2 != 0}) {
            const auto start = Clock::now();
            (logged ? wsOn : wsOff).recordVoucher(day, common::Money::fromUnits(1000 + i));
            (logged ? msOn : msOff).push_back(secondsSince(start) * 1000.0);
        }
    }
    auto report = [](std::vector<double>& ms, const QString& mode) {
        std::sort(ms.begin(), ms.end());
        out(QStringLiteral("Bizonylat mentése naplóval %1: medián %2 ms, 95. percentilis %3 ms")
                .arg(mode)
                .arg(ms[ms.size() / 2], 0, 'f', 2)
                .arg(ms[ms.size() * 95 / 100], 0, 'f', 2));
        return ms[ms.size() / 2];
    };
    const double mOff = report(msOff, QStringLiteral("KI"));
    const double mOn = report(msOn, QStringLiteral("BE"));
    out(QStringLiteral("Mentés mediánja: naplóval / napló nélkül = %1").arg(mOn / mOff, 0, 'f', 2));
    QFile::remove(offPath);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    db::Attachment::prepareEnvironment();
    const QString path =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/tamorin-bench/changelog.gdb");
    db::Attachment::Options options;
    options.database = path;
    try {
        createIfMissing(options, fill);
        double off = 0, on = 0;
        {
            db::Attachment att(options);
            for (int round = 0; round < 2; ++round) {
                off += closing(att, false);
                const qint64 before = logRows(att);
                on += closing(att, true);
                out(QStringLiteral("  a zárás %1 naplósort írt").arg(logRows(att) - before));
                setTriggers(att, true);
                auto t = Clock::now();
                const db::SealOutcome s = db::sealChangeLog(att);
                out(QStringLiteral("  pecsételés: %1 sor, %2 s").arg(s.rows).arg(secondsSince(t), 0, 'f', 2));
                t = Clock::now();
                const db::LogCheck c = db::verifyChangeLog(att);
                out(QStringLiteral("  ellenőrzés: %1 pecsételt sor, %2, %3 s")
                        .arg(c.sealedRows)
                        .arg(c.intact ? QStringLiteral("ép") : c.problem)
                        .arg(secondsSince(t), 0, 'f', 2));
            }
        }
        out(QStringLiteral("Zárás: naplóval / napló nélkül = %1").arg(on / off, 0, 'f', 2));
        compareSaves(path);
        db::Attachment att(options);
        setTriggers(att, true);
    } catch (const db::Error& e) {
        std::fprintf(stderr, "Hiba: %s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
