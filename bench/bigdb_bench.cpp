// bench_bigdb: the selections and the closing on a database of a million vouchers.
//
//   bench_bigdb [ADATBÁZIS]     default: /tmp/tamorin-bench/bigdb.gdb
//
// A missing database is created (with the start-up upgrade, so with every index and
// procedure of this version) and filled with 1 000 000 vouchers of one line each over
// ten years (2015-2024) on the two pads of one desk; an existing one is reused. Timed,
// each from opening the query to its last row fetched through our Query:
// - the voucher search with one month and with one year, no desk (the date index);
// - the cash report's list and sums of the desk for one month and one year (the pad
//   and date index);
// each beside the same selection with the procedure-calling SQL and the desk sub-select
// it replaces, in the same run;
// - the closing of the first five years (about 500 000 vouchers) through PROC_ZARAS,
//   fetch and commit, beside its floor: the same vouchers closed by a bare update with
//   the triggers switched off (rolled back); the vouchers are opened again afterwards
//   (not timed), and the desk's balance is compared before and after.
// Each selection is timed twice: its first page of 500 rows (what the windows show
// first, as they read by pages) and every row.
// Never run by the tests: a million vouchers take minutes to write.

#include "BenchSupport.h"
#include "common/Money.h"
#include "db/Attachment.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/Transaction.h"
#include "reports/CashReportData.h"
#include "reports/WhereOsszerak.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <cstdio>

namespace {

using namespace bench;

constexpr qint64 vouchers = 1000000;
constexpr qint64 chunk = 50000;
constexpr int days = 3653;
// The search and the cash report windows read their lists by pages of this many rows.
constexpr int pageRows = 500;

void fill(db::Attachment& att)
{
    execute(att, {"INSERT INTO PENZTAR (ID, CEG_ID, ID_DEVIZA, NEV, ELO) VALUES (2, 1, 1, 'Nagy pénztár', 1)",
                  "INSERT INTO NYITO (EV, ID_PENZTAR, NYITO) VALUES ('2015', 2, 1000000.00)",
                  "INSERT INTO BIZONYLAT_TOMB (ID, CEG_ID, PENZTAR_ID, ID_DEVIZA, ELOTAG, UTOTAG, SORSZAM, ELO, "
                  "BIZONYLAT_IRANYA, NEV) VALUES (3, 1, 2, 1, 'B', '2015', 0, 1, 1, 'Nagy bevételi')",
                  "INSERT INTO BIZONYLAT_TOMB (ID, CEG_ID, PENZTAR_ID, ID_DEVIZA, ELOTAG, UTOTAG, SORSZAM, ELO, "
                  "BIZONYLAT_IRANYA, NEV) VALUES (4, 1, 2, 1, 'K', '2015', 0, 1, -1, 'Nagy kiadási')"});
    const auto t = Clock::now();
    for (qint64 first = 0; first < vouchers; first += chunk) {
        const QString block =
            QStringLiteral(
                "EXECUTE BLOCK AS\n"
                "  DECLARE VARIABLE I BIGINT;\n"
                "  DECLARE VARIABLE IRANY SMALLINT;\n"
                "  DECLARE VARIABLE FILLER BIGINT;\n"
                "BEGIN\n"
                "  I = %1;\n"
                "  WHILE (I < %2) DO\n"
                "  BEGIN\n"
                "    IRANY = IIF(MOD(I, 2) = 0, 1, -1);\n"
                "    FILLER = MOD(I * 7919, 500000) + 10000;\n"
                "    IF (IRANY = -1) THEN FILLER = FILLER * 90 / 100;\n"
                "    INSERT INTO BIZONYLAT (ID, PENZTAROS_ID, ID_BIZONYLAT_TOMB, ID_PARTNER, DATUM, "
                "BIZONYLATSZAM, BIZSZAM, ELO, LEZART, CEG_ID, BRUTTO, BIZONYLAT_IRANYA, NETTO, AFA)\n"
                "    VALUES (:I + 1, 1, IIF(:IRANY = 1, 3, 4), 1 + MOD(:I, 2), "
                "DATEADD(DAY, (:I * %3) / %4, DATE '2015-01-01'),\n"
                "            IIF(:IRANY = 1, 'B', 'K') || '/' || LPAD(CAST(:I / 2 + 1 AS "
                "VARCHAR(9)), 9, '0') || '/2015',\n"
                "            :I / 2 + 1, 1, 0, 1, CAST(:FILLER AS NUMERIC(18,2)) / 100, :IRANY, 0, 0);\n"
                "    INSERT INTO BIZONYLAT_TETEL (ID, JOGCIM_ID, AFA_ID, BIZONYLAT_ID, BRUTTO, NETTO, "
                "AFA, JOGCIM_NEV, JOGCIIM_FOKONYV, ELO)\n"
                "    VALUES (:I + 1, 1, 1, :I + 1, CAST(:FILLER AS NUMERIC(18,2)) / 100, 0, 0,\n"
                "            IIF(:IRANY = 1, 'Árbevétel', 'Irodaszer'), IIF(:IRANY = 1, '9111', "
                "'5121'), 1);\n"
                "    I = I + 1;\n"
                "  END\n"
                "END")
                .arg(first)
                .arg(std::min(first + chunk, vouchers))
                .arg(days)
                .arg(vouchers);
        execute(att, {block});
    }
    // The keys and serials were written by hand: the counters follow them, so that the
    // program can record into this database too.
    execute(att,
            {"execute procedure PROC_MOZGAS_TOMORIT", QStringLiteral("set generator GEN_BIZONYLAT to %1").arg(vouchers),
             QStringLiteral("set generator GEN_BIZONYLAT_TETEL to %1").arg(vouchers),
             QStringLiteral("update BIZONYLAT_TOMB set SORSZAM = %1 where ID in (3, 4)").arg(vouchers / 2)});
    out(QStringLiteral("Feltöltés: %1 s").arg(secondsSince(t), 0, 'f', 1));
}

// Opens the query and fetches every row; the seconds and the rows.
std::pair<double, qint64> fetchAll(db::Query& q)
{
    const auto t = Clock::now();
    qint64 rows = 0;
    for (q.open(); !q.eof(); q.next()) ++rows;
    q.close();
    return {secondsSince(t), rows};
}

QStringList procedureListSql(const QString& extra)
{
    return {"select b.id, (select jogcimek from proc_getjogcimek(b.id)) as jogcimek,",
            "(select bevetel from proc_bev_kiad(b.brutto,(select bt.bizonylat_iranya from bizonylat_tomb bt where "
            "bt.id = b.id_bizonylat_tomb))) as bevetel,",
            "(select kiadas from proc_bev_kiad(b.brutto,(select bt.bizonylat_iranya from bizonylat_tomb bt where bt.id "
            "= b.id_bizonylat_tomb))) as kiadas,",
            "b.datum, b.bizonylatszam, (select nev from partner p where p.id = b.id_partner) as partner" + extra,
            "from bizonylat b",
            "where b.ceg_id = :CID and b.elo = 1"};
}

void compare(db::Attachment& att, const QString& name, const reports::Selection& sel, bool cashReport)
{
    db::Transaction tr(att, db::Transaction::Profile::ReadCommitted, false);
    db::Query ours(att, tr), before(att, tr);
    if (cashReport) {
        reports::prepareLekerdez(ours, 1, sel, reports::kCashReportOrder);
    } else {
        QStringList sql = reports::voucherListColumns();
        sql.last() += QStringLiteral(", b.BIZONYLAT_IRANYA");
        ours.setSql(sql + reports::voucherListFrom() + QStringList{"where b.ceg_id = :CID and b.elo = 1 "});
        ours.setParam("CID", qint64(1));
        reports::WhereOsszerak(ours, sel);
        ours.setSql(ours.sql() + QStringList{"order by b.datum, b.BIZSZAM"});
    }
    QStringList old = procedureListSql(cashReport ? QString() : QStringLiteral(", b.BIZONYLAT_IRANYA"));
    old << reports::buildWhere(sel).lines
        << (cashReport ? reports::kCashReportOrder : QStringLiteral("order by b.datum, b.BIZSZAM"));
    before.setSql(old);
    before.setParam("CID", qint64(1));
    for (const auto& [p, v] : reports::buildWhere(sel).params) before.setParam(p, v);
    // What the window shows first: its first page of rows.
    const auto tPage = Clock::now();
    ours.open();
    for (int i = 1; i < pageRows && !ours.eof(); ++i) ours.next();
    const double firstPage = secondsSince(tPage);
    ours.close();
    const auto [tOurs, rows] = fetchAll(ours);
    const auto [tBefore, rowsBefore] = fetchAll(before);
    double tSums = 0;
    if (cashReport) {
        db::Query sums(att, tr);
        reports::prepareLekSeged(sums, 1, sel);
        tSums = fetchAll(sums).first;
    }
    tr.commit();
    out(QStringLiteral("%1: első %7 sor %8 s; mind a %2 sor %3 s%4 (eljáráshívásokkal: %5 sor, %6 s)")
            .arg(name)
            .arg(rows)
            .arg(tOurs, 0, 'f', 3)
            .arg(cashReport ? QStringLiteral(" + összegek %1 s").arg(tSums, 0, 'f', 3) : QString())
            .arg(rowsBefore)
            .arg(tBefore, 0, 'f', 3)
            .arg(pageRows)
            .arg(firstPage, 0, 'f', 3));
}

common::Money balance(db::Attachment& att)
{
    db::Transaction tr(att);
    db::Query q(att, tr, {"select NYITO from PROC_GETNYITO('2030-01-01', 2)"});
    q.open();
    const common::Money m = db::toMoney(q.valueAt(0)).value_or(common::Money());
    q.close();
    return m;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    db::Attachment::prepareEnvironment();
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/tamorin-bench/bigdb.gdb");
    db::Attachment::Options options;
    options.database = path;
    try {
        createIfMissing(options, fill);
        db::Attachment att(options);
        // The previous run opened the closed vouchers again: their old versions are
        // cleared away here, untimed, instead of by whichever selection reads them first.
        execute(att, {"execute block as declare n bigint; begin select count(*) from BIZONYLAT into :n; end",
                      "alter trigger BIZONYLAT_MOZGAS active", "alter trigger VN_BIZONYLAT active"});
        auto month = [](reports::Selection s) {
            s.datumTol = QDate(2020, 3, 1);
            s.datumIg = QDate(2020, 3, 31);
            return s;
        };
        auto year = [](reports::Selection s) {
            s.datumTol = QDate(2020, 1, 1);
            s.datumIg = QDate(2020, 12, 31);
            return s;
        };
        reports::Selection desk;
        desk.penztar = reports::LookupChoice{2, "Nagy pénztár"};
        compare(att, QStringLiteral("Kereső, egy hónap"), month({}), false);
        compare(att, QStringLiteral("Kereső, egy év"), year({}), false);
        compare(att, QStringLiteral("Pénztárjelentés, egy hónap"), month(desk), true);
        compare(att, QStringLiteral("Pénztárjelentés, egy év"), year(desk), true);

        // The floor: the same vouchers closed by a bare update, with the balance and
        // change-log triggers switched off, and rolled back. A run stopped half-way
        // leaves them off: they are switched on again at the start of every run.
        const double tFloor = [&] {
            execute(att, {"alter trigger BIZONYLAT_MOZGAS inactive", "alter trigger VN_BIZONYLAT inactive"});
            db::Transaction tr(att, db::Transaction::Profile::ReadCommitted, false);
            const auto t = Clock::now();
            att.executeImmediate(tr, QStringLiteral("update BIZONYLAT set LEZART = 1 where CEG_ID = 1 and LEZART = 0 "
                                                    "and ELO = 1 and DATUM < '2020-01-01'"));
            const double seconds = secondsSince(t);
            tr.rollback();
            // The rolled-back versions are cleared away here, untimed, instead of by
            // the closing that reads those vouchers next.
            execute(att, {"alter trigger BIZONYLAT_MOZGAS active", "alter trigger VN_BIZONYLAT active",
                          "execute block as declare n bigint; begin select count(*) from BIZONYLAT into :n; end"});
            return seconds;
        }();
        const common::Money before = balance(att);
        db::Transaction tr(att, db::Transaction::Profile::ReadCommitted, false);
        db::Query zaras(att, tr, {"select * from proc_zaras(:CEG, :USER, :DATUM)"});
        zaras.setParam("CEG", qint64(1));
        zaras.setParam("USER", qint64(1));
        zaras.setParam("DATUM", QDateTime(QDate(2019, 12, 31), QTime(0, 0)));
        auto t = Clock::now();
        qint64 closed = 0;
        for (zaras.open(); !zaras.eof(); zaras.next()) closed += db::toInt(zaras.value("TETELSZAM")).value_or(0);
        zaras.close();
        tr.commit();
        const double tClosing = secondsSince(t);
        const common::Money after = balance(att);
        out(QStringLiteral("Zárás: %1 bizonylat, %2 s (alap: ugyanaz egy puszta update-tel, triggerek nélkül: %5 s, "
                           "arány %6); egyenleg előtte %3, utána %4")
                .arg(closed)
                .arg(tClosing, 0, 'f', 2)
                .arg(before.toString(), after.toString())
                .arg(tFloor, 0, 'f', 2)
                .arg(tClosing / tFloor, 0, 'f', 2));
        // Open again for the next run.
        execute(att, {"update BIZONYLAT set LEZART = 0 where LEZART = 1", "delete from ZARAS"});
        if (after != before) return 1;
    } catch (const db::Error& e) {
        std::fprintf(stderr, "Hiba: %s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
