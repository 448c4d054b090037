// bench_getnyito: how much faster the installed cash-desk balance (PROC_GETNYITO, daily
// totals kept by triggers) answers than the straightforward body that adds up every
// voucher of the company, on a database with a long history.
//
//   bench_getnyito [ADATBÁZIS]     default: /tmp/tamorin-bench/getnyito.gdb
//
// A missing database is created and filled with a million vouchers (ten years, two cash
// desks, four pads); an existing one is reused, so only the first run pays for the
// filling. Both bodies are then timed side by side on the same database and their
// results compared. The balance is shown again after every voucher save, so it has to
// stay quick however long the history grows; our goal is at least twenty times the
// speed of the straightforward body. The exit code only says whether the measurement
// itself went right: 0 whatever the ratio, 1 on an error or when the two bodies disagree.

#include "BenchSupport.h"
#include "common/Messages.h"
#include "db/Attachment.h"
#include "db/DBSzerk.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/ScriptRunner.h"
#include "db/Transaction.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

using namespace bench;

const QString defaultDatabase = QStringLiteral("/tmp/tamorin-bench/getnyito.gdb");

// The history: ten whole years from 2015-01-01 (three of them leap years), a million
// vouchers spread evenly over them, written between 7:00 and 19:00 on every day.
constexpr qint64 voucherCount = 1000000;
constexpr qint64 historyDays = 3653;
constexpr qint64 chunkSize = 50000;
const QDate historyStart(2015, 1, 1);

constexpr int plainRuns = 7;
constexpr int fastRuns = 51;
constexpr double goal = 20.0;

// The upgrade reports through the message sink and goes on; for the benchmark any such
// message means the database is not what we are about to measure.
class CollectingSink final : public common::MessageSink {
public:
    QStringList texts;
    void showWarning(const QString& t) override { texts << t; }
    void showInfo(const QString& t) override { texts << t; }
    void showMessage(const QString& t) override { texts << t; }
    void showError(const QString& t) override { texts << t; }
    bool askYesNo(const QString&, const QString&, const QString&, bool) override { return false; }
};

// The start-up upgrade of the program, which also folds the movement rows written by
// the triggers into one row per desk, company and day.
void runUpgrade(db::Database& database)
{
    CollectingSink sink;
    common::setMessageSink(&sink);
    try {
        db::RunUpgrade(database);
    } catch (...) {
        common::setMessageSink(nullptr);
        throw;
    }
    common::setMessageSink(nullptr);
    if (!sink.texts.isEmpty()) throw db::Error(sink.texts.join(u'\n'));
    database.trnIbDatabase().commit();
}

db::Value scalar(db::Attachment& att, const QString& sql)
{
    db::Transaction tr(att, db::Transaction::Profile::ReadCommitted, false);
    db::Query q(att, tr, {sql});
    q.open();
    db::Value v = q.eof() ? db::Value{} : q.valueAt(0);
    q.close();
    tr.commit();
    return v;
}

// Master data: one company, two cash desks with an opening balance for the first year,
// an income and an expense pad on each desk. The vouchers take their direction and
// their number format from these pads.
void insertMasterData(db::Attachment& att)
{
    const QString pad = QStringLiteral(
        "INSERT INTO BIZONYLAT_TOMB (ID, CEG_ID, PENZTAR_ID, ID_DEVIZA, ELOTAG, UTOTAG, SORSZAM,"
        " KEZDOSZORSZAM, ELO, BIZONYLAT_IRANYA, NEV, UDATUM, UJUZER)"
        " VALUES (%1, 1, %2, 1, '%3', '%2', %4, 1, 1, %5, '%6', CURRENT_TIMESTAMP, 1)");
    const qint64 perPad = voucherCount / 4;
    execute(
        att,
        {QStringLiteral("INSERT INTO CEG (ID, NEV, UTCA, ADOSZAM, UDATUM, UJUZER, ELO, USELAST)"
                        " VALUES (1, 'Mérő Kft.', 'Fő utca 1.', '12345678-2-41',"
                        " CURRENT_TIMESTAMP, 1, 1, 0)"),
         QStringLiteral("INSERT INTO PENZTAR (ID, CEG_ID, ID_DEVIZA, NEV, ELO, UDATUM, UJUZER)"
                        " VALUES (1, 1, 1, 'Központi pénztár', 1, CURRENT_TIMESTAMP, 1)"),
         QStringLiteral("INSERT INTO PENZTAR (ID, CEG_ID, ID_DEVIZA, NEV, ELO, UDATUM, UJUZER)"
                        " VALUES (2, 1, 1, 'Fiókpénztár', 1, CURRENT_TIMESTAMP, 1)"),
         QStringLiteral("INSERT INTO NYITO (EV, ID_PENZTAR, NYITO) VALUES ('%1', 1, 1500000.00)")
             .arg(historyStart.year()),
         QStringLiteral("INSERT INTO NYITO (EV, ID_PENZTAR, NYITO) VALUES ('%1', 2, 400000.00)")
             .arg(historyStart.year()),
         pad.arg(1).arg(1).arg(QStringLiteral("B")).arg(perPad).arg(1).arg(QStringLiteral("Bevételi tömb (központ)")),
         pad.arg(2).arg(1).arg(QStringLiteral("K")).arg(perPad).arg(-1).arg(QStringLiteral("Kiadási tömb (központ)")),
         pad.arg(3).arg(2).arg(QStringLiteral("B")).arg(perPad).arg(1).arg(QStringLiteral("Bevételi tömb (fiók)")),
         pad.arg(4).arg(2).arg(QStringLiteral("K")).arg(perPad).arg(-1).arg(QStringLiteral("Kiadási tömb (fiók)"))});
}

// One chunk of vouchers [first, last) written by the server itself: a million
// round trips from the client would measure the network layer, not the database.
//
// Voucher i goes to pad i mod 4 + 1 with the pad's next number, on day
// i * days / count of the history; its position within that day places it between
// 7:00 and 19:00, so the times within a day increase with the numbers. The amounts vary
// between 100 and 50 100 forints; expenses are a little smaller than incomes so the
// desks keep some cash. About one voucher in a hundred is a deleted one (ELO = 0), which
// the balance must leave out.
QString voucherBlock(qint64 first, qint64 last)
{
    QString sql = QStringLiteral(
        "EXECUTE BLOCK AS\n"
        "  DECLARE VARIABLE I BIGINT;\n"
        "  DECLARE VARIABLE TOMB INTEGER;\n"
        "  DECLARE VARIABLE SZAM INTEGER;\n"
        "  DECLARE VARIABLE NAP INTEGER;\n"
        "  DECLARE VARIABLE MP INTEGER;\n"
        "  DECLARE VARIABLE FILLER BIGINT;\n"
        "  DECLARE VARIABLE DATUM TIMESTAMP;\n"
        "  DECLARE VARIABLE IRANY SMALLINT;\n"
        "  DECLARE VARIABLE ELOTAG VARCHAR(8);\n"
        "  DECLARE VARIABLE UTOTAG VARCHAR(8);\n"
        "  DECLARE VARIABLE IR1 SMALLINT; DECLARE VARIABLE IR2 SMALLINT;\n"
        "  DECLARE VARIABLE IR3 SMALLINT; DECLARE VARIABLE IR4 SMALLINT;\n"
        "  DECLARE VARIABLE ET1 VARCHAR(8); DECLARE VARIABLE ET2 VARCHAR(8);\n"
        "  DECLARE VARIABLE ET3 VARCHAR(8); DECLARE VARIABLE ET4 VARCHAR(8);\n"
        "  DECLARE VARIABLE UT1 VARCHAR(8); DECLARE VARIABLE UT2 VARCHAR(8);\n"
        "  DECLARE VARIABLE UT3 VARCHAR(8); DECLARE VARIABLE UT4 VARCHAR(8);\n"
        "BEGIN\n"
        // The pads are read once: the direction and the number format are theirs.
        "  SELECT BIZONYLAT_IRANYA, TRIM(ELOTAG), TRIM(UTOTAG) FROM BIZONYLAT_TOMB WHERE ID = 1\n"
        "    INTO :IR1, :ET1, :UT1;\n"
        "  SELECT BIZONYLAT_IRANYA, TRIM(ELOTAG), TRIM(UTOTAG) FROM BIZONYLAT_TOMB WHERE ID = 2\n"
        "    INTO :IR2, :ET2, :UT2;\n"
        "  SELECT BIZONYLAT_IRANYA, TRIM(ELOTAG), TRIM(UTOTAG) FROM BIZONYLAT_TOMB WHERE ID = 3\n"
        "    INTO :IR3, :ET3, :UT3;\n"
        "  SELECT BIZONYLAT_IRANYA, TRIM(ELOTAG), TRIM(UTOTAG) FROM BIZONYLAT_TOMB WHERE ID = 4\n"
        "    INTO :IR4, :ET4, :UT4;\n"
        "  I = %1;\n"
        "  WHILE (I < %2) DO\n"
        "  BEGIN\n"
        "    TOMB = MOD(I, 4) + 1;\n"
        "    SZAM = I / 4 + 1;\n"
        "    NAP = (I * %3) / %4;\n"
        "    MP = 25200 + MOD(I * %3, %4) * 43200 / %4;\n"
        "    DATUM = DATEADD(SECOND, MP, DATEADD(DAY, NAP, TIMESTAMP '%5 00:00:00'));\n"
        "    IRANY = DECODE(TOMB, 1, IR1, 2, IR2, 3, IR3, IR4);\n"
        "    ELOTAG = DECODE(TOMB, 1, ET1, 2, ET2, 3, ET3, ET4);\n"
        "    UTOTAG = DECODE(TOMB, 1, UT1, 2, UT2, 3, UT3, UT4);\n"
        "    FILLER = MOD(I * 7919, 5000000) + 10000;\n"
        "    IF (IRANY = -1) THEN\n"
        "      FILLER = FILLER * 96 / 100;\n"
        "    INSERT INTO BIZONYLAT (ID, PENZTAROS_ID, ID_BIZONYLAT_TOMB, DATUM, NYOMTATVA, UDATUM,\n"
        "                           UJUZER, BIZONYLATSZAM, NETTO, AFA, BIZSZAM, ELO, LEZART, CEG_ID,\n"
        "                           BRUTTO, BIZONYLAT_IRANYA)\n"
        "    VALUES (:I + 1, 1, :TOMB, :DATUM, 1, :DATUM, 1,\n"
        "            :ELOTAG || '/' || LPAD(CAST(:SZAM AS VARCHAR(9)), 9, '0') || '/' || :UTOTAG,\n"
        "            CAST(:FILLER AS NUMERIC(18,2)) / 100, 0, :SZAM,\n"
        "            IIF(MOD(:I, 97) = 50, 0, 1), 0, 1,\n"
        "            CAST(:FILLER AS NUMERIC(18,2)) / 100, :IRANY);\n"
        "    I = I + 1;\n"
        "  END\n"
        "END");
    return sql.arg(first).arg(last).arg(historyDays).arg(voucherCount).arg(historyStart.toString(Qt::ISODate));
}

// Creates the database under a temporary name and renames it only when it is complete:
// a run broken off half-way then leaves no half-filled database that the next run would
// take for a finished one.
void createAndFill(const QString& path)
{
    const QString partial = path + QStringLiteral(".keszul");
    if (QFileInfo::exists(partial) && !QFile::remove(partial))
        throw db::Error(QStringLiteral("A félbemaradt adatbázis nem törölhető: %1").arg(partial));

    db::Attachment::Options options;
    options.database = partial;
    out(QStringLiteral("Az adatbázis létrehozása: %1").arg(path));
    db::createDatabase(options, false);

    {
        db::Database database(options);
        db::Attachment& att = database.attachment();
        insertMasterData(att);

        const Clock::time_point fillStart = Clock::now();
        for (qint64 first = 0; first < voucherCount; first += chunkSize) {
            const qint64 last = std::min(first + chunkSize, voucherCount);
            db::Transaction tr(att, db::Transaction::Profile::ReadCommitted, false);
            att.executeImmediate(tr, voucherBlock(first, last));
            tr.commit();
            out(QStringLiteral("  %1 / %2 bizonylat (%3 mp)")
                    .arg(last)
                    .arg(voucherCount)
                    .arg(secondsSince(fillStart), 0, 'f', 1));
        }
        execute(att, {QStringLiteral("ALTER SEQUENCE GEN_CEG RESTART WITH 1"),
                      QStringLiteral("ALTER SEQUENCE GEN_PENZTAR RESTART WITH 2"),
                      QStringLiteral("ALTER SEQUENCE GEN_BIZONYLAT_TOMB RESTART WITH 4"),
                      QStringLiteral("ALTER SEQUENCE GEN_BIZONYLAT RESTART WITH %1").arg(voucherCount)});
        const double fillSeconds = secondsSince(fillStart);
        out(QStringLiteral("Feltöltés: %1 bizonylat %2 mp alatt").arg(voucherCount).arg(fillSeconds, 0, 'f', 1));

        const qint64 rawRows =
            db::toInt(scalar(att, QStringLiteral("select count(*) from PENZTAR_MOZGAS"))).value_or(-1);
        const Clock::time_point compactStart = Clock::now();
        runUpgrade(database);
        out(QStringLiteral("Tömörítés (indítási frissítés): %1 mozgássor %2 mp alatt")
                .arg(rawRows)
                .arg(secondsSince(compactStart), 0, 'f', 1));

        // The compaction deleted a million rows. Reading the table once lets the engine
        // collect their old versions now, as the first readers would do soon after a
        // start, instead of inside the first measured calls.
        const Clock::time_point sweepStart = Clock::now();
        const qint64 rows = db::toInt(scalar(att, QStringLiteral("select count(*) from PENZTAR_MOZGAS"))).value_or(-1);
        out(QStringLiteral("Takarítás: %1 mozgássor maradt, %2 mp").arg(rows).arg(secondsSince(sweepStart), 0, 'f', 1));
        att.close();
    }

    if (!QFile::rename(partial, path))
        throw db::Error(QStringLiteral("Az adatbázis nem nevezhető át: %1 -> %2").arg(partial, path));
}

// The straightforward body under a name of its own, beside the installed one.
void installPlainBody(db::Attachment& att)
{
    QStringList script = db::schemaScript(QStringLiteral("proc_getnyito"));
    bool renamed = false;
    for (QString& line : script) {
        if (line.contains(QStringLiteral("PROCEDURE PROC_GETNYITO ("))) {
            line.replace(QStringLiteral("PROC_GETNYITO ("), QStringLiteral("PROC_GETNYITO_EGYSZERU ("));
            renamed = true;
        }
    }
    if (!renamed) throw db::Error(QStringLiteral("Az egyszerű eljárás szövegében nem található az eljárás neve."));
    db::Transaction tr(att, db::Transaction::Profile::ClientDefault, false);
    db::ScriptRunner(att, tr).run(script);
    tr.commit();
}

struct Series {
    double medianMs = 0;
    common::Money value;
};

// One call: the statement stays prepared, only the cursor is opened again.
common::Money call(db::Query& q, const QString& procedure)
{
    q.open();
    std::optional<common::Money> m = q.eof() ? std::nullopt : q.asMoney(QStringLiteral("NYITO"));
    q.close();
    if (!m) throw db::Error(QStringLiteral("A(z) %1 nem adott egyenleget.").arg(procedure));
    return *m;
}

// A warm-up call (procedure compiled, pages in the cache), then `runs` timed calls, each
// of which must give the warm-up's result.
Series measure(db::Attachment& att, const QString& procedure, const QDateTime& moment, int desk, int runs)
{
    db::Transaction tr(att, db::Transaction::Profile::ReadCommitted, false);
    db::Query q(att, tr, {QStringLiteral("select NYITO from %1(:D, :P)").arg(procedure)});
    q.setParam(QStringLiteral("D"), moment);
    q.setParam(QStringLiteral("P"), static_cast<qint64>(desk));
    q.prepare();

    Series s;
    s.value = call(q, procedure);
    std::vector<double> times;
    times.reserve(static_cast<size_t>(runs));
    for (int i = 0; i < runs; ++i) {
        const Clock::time_point t0 = Clock::now();
        const common::Money m = call(q, procedure);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (m != s.value)
            throw db::Error(QStringLiteral("A(z) %1 két hívása eltérő egyenleget adott: %2 és %3.")
                                .arg(procedure, s.value.toString(), m.toString()));
    }
    tr.commit();
    s.medianMs = median(std::move(times));
    return s;
}

int run(const QString& path)
{
    if (db::Attachment::isRemote(path)) {
        std::fprintf(stderr, "Hiba: a mérés csak helyi adatbázisfájllal fut.\n");
        return 1;
    }
    const QFileInfo info(path);
    QDir().mkpath(info.absolutePath());

    if (info.exists()) {
        out(QStringLiteral("Meglévő adatbázis: %1").arg(path));
    } else {
        createAndFill(path);
    }

    db::Attachment::Options options;
    options.database = path;
    db::Database database(options);
    db::Attachment& att = database.attachment();

    // Another database (or one that a different voucher count filled) would measure
    // something else under the same headline.
    const qint64 issued =
        db::toInt(scalar(att, QStringLiteral("select gen_id(GEN_BIZONYLAT, 0) from rdb$database"))).value_or(-1);
    if (issued != voucherCount) {
        std::fprintf(stderr,
                     "Hiba: az adatbázis nem a mérés adatbázisa (%lld bizonylat a várt %lld helyett); "
                     "töröld, és a program újra létrehozza.\n",
                     static_cast<long long>(issued), static_cast<long long>(voucherCount));
        return 1;
    }
    // As at every start of the program: brings the database to the current version and
    // folds whatever movement rows are still loose.
    runUpgrade(database);
    installPlainBody(att);

    const QDate lastDay = historyStart.addDays(historyDays - 1);
    struct Moment {
        const char* label;
        QDateTime at;
    };
    // Early: about 5 % into the history; middle; end: the day after the last voucher.
    // The first two fall in the middle of a working day, so the fast body also has to
    // read that day's own vouchers.
    const std::vector<Moment> moments{
        {"korai", QDateTime(historyStart.addDays(historyDays / 20), QTime(13, 30))},
        {"közép", QDateTime(historyStart.addDays(historyDays / 2), QTime(13, 30))},
        {"vége", QDateTime(lastDay.addDays(1), QTime(0, 0))},
    };
    const QString plain = QStringLiteral("PROC_GETNYITO_EGYSZERU");
    const QString fast = QStringLiteral("PROC_GETNYITO");

    out(QString());
    out(QStringLiteral("Mérés: az egyszerű eljárás %1, a telepített %2 hívásának mediánja (egy bemelegítő hívás után)")
            .arg(plainRuns)
            .arg(fastRuns));
    out(QStringLiteral("%1  %2  %3  %4  %5  %6  %7")
            .arg(QStringLiteral("Időpont"), -7)
            .arg(QStringLiteral("Dátum"), -16)
            .arg(QStringLiteral("Pénztár"), 7)
            .arg(QStringLiteral("Egyenleg"), 16)
            .arg(QStringLiteral("Egyszerű ms"), 12)
            .arg(QStringLiteral("Gyors ms"), 10)
            .arg(QStringLiteral("Arány"), 9));

    double smallest = -1;
    for (const Moment& m : moments) {
        for (int desk = 1; desk <= 2; ++desk) {
            const Series p = measure(att, plain, m.at, desk, plainRuns);
            const Series f = measure(att, fast, m.at, desk, fastRuns);
            if (p.value != f.value) {
                std::fprintf(stderr, "Hiba: eltérő egyenleg %s, %d. pénztár: egyszerű %s, gyors %s\n",
                             m.at.toString(QStringLiteral("yyyy-MM-dd HH:mm")).toLocal8Bit().constData(), desk,
                             p.value.toString().toLocal8Bit().constData(),
                             f.value.toString().toLocal8Bit().constData());
                return 1;
            }
            const double ratio = f.medianMs > 0 ? p.medianMs / f.medianMs : 0;
            if (smallest < 0 || ratio < smallest) smallest = ratio;
            out(QStringLiteral("%1  %2  %3  %4  %5  %6  %7×")
                    .arg(QString::fromUtf8(m.label), -7)
                    .arg(m.at.toString(QStringLiteral("yyyy-MM-dd HH:mm")), -16)
                    .arg(desk, 7)
                    .arg(f.value.toString(), 16)
                    .arg(p.medianMs, 12, 'f', 3)
                    .arg(f.medianMs, 10, 'f', 3)
                    .arg(ratio, 8, 'f', 1));
        }
    }
    out(QString());
    out(QStringLiteral("Legkisebb arány: %1× – %2")
            .arg(smallest, 0, 'f', 1)
            .arg(smallest >= goal ? QStringLiteral("eléri a %1×-es célt").arg(goal, 0, 'f', 0)
                                  : QStringLiteral("NEM éri el a %1×-es célt").arg(goal, 0, 'f', 0)));
    att.close();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    db::Attachment::prepareEnvironment();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() > 1 || (!args.isEmpty() && args[0].startsWith(u'-'))) {
        std::fprintf(stderr,
                     "Használat: bench_getnyito [ADATBÁZIS]\n"
                     "  (alapértelmezés: /tmp/tamorin-bench/getnyito.gdb)\n");
        return 1;
    }
    try {
        return run(args.isEmpty() ? defaultDatabase : args[0]);
    } catch (const db::Error& e) {
        std::fprintf(stderr, "Hiba: %s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
}
