// bench_reports: the two heavy outputs of the reports, on a database with a long
// history.
//
//   bench_reports [ADATBÁZIS [feladas|jelentes]]     default: /tmp/tamorin-bench/reports.gdb, both
//
// - the general-ledger export of 1 000 000 item lines (250 000 vouchers of four lines
//   each), from the query to the closed file, against its floor: the same query through
//   our Query with every row fetched and thrown away, in the same run;
// - the cash report of one cash desk with 10 000 vouchers: from "Nyomtatás" (the list
//   already open) to the first page on screen, to every page laid out and to the PDF
//   file, beside the floor: the three queries with every row fetched and thrown away.
// A missing database is created and filled (the filling is not timed); an existing one
// is reused. Prints the times; exit code 1 only when the measurement itself failed.

#include "BenchSupport.h"
#include "common/Money.h"
#include "db/Attachment.h"
#include "db/DataSet.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/Transaction.h"
#include "printing/Preview.h"
#include "printing/Report.h"
#include "reports/CashReportData.h"
#include "reports/LedgerExport.h"
#include "reports/PenztarJelentesNyomtat.h"
#include "reports/ReportError.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {

using namespace bench;

constexpr qint64 ledgerVouchers = 250000;  // four lines each
constexpr qint64 reportVouchers = 10000;
constexpr qint64 chunk = 25000;

// Desk 2 with an income and an expense pad holds the ledger history (pads 3, 4); desk 3
// with pads 5, 6 holds the cash report's vouchers. The demo data gives desk 1, the
// company and the titles.
void masterData(db::Attachment& att)
{
    const QString pad = QStringLiteral(
        "INSERT INTO BIZONYLAT_TOMB (ID, CEG_ID, PENZTAR_ID, ID_DEVIZA, ELOTAG, UTOTAG, SORSZAM, "
        "ELO, "
        "BIZONYLAT_IRANYA, NEV) VALUES (%1, 1, %2, 1, '%3', '2015', 0, 1, %4, '%5')");
    execute(att, {"INSERT INTO PENZTAR (ID, CEG_ID, ID_DEVIZA, NEV, ELO) VALUES (2, 1, 1, "
                  "'Főkönyvi pénztár', 1)",
                  "INSERT INTO PENZTAR (ID, CEG_ID, ID_DEVIZA, NEV, ELO) VALUES (3, 1, 1, "
                  "'Jelentés pénztár', 1)",
                  "INSERT INTO NYITO (EV, ID_PENZTAR, NYITO) VALUES ('2015', 3, 2500000.00)",
                  pad.arg(3).arg(2).arg("B").arg(1).arg("Főkönyvi bevételi"),
                  pad.arg(4).arg(2).arg("K").arg(-1).arg("Főkönyvi kiadási"),
                  pad.arg(5).arg(3).arg("B").arg(1).arg("Jelentés bevételi"),
                  pad.arg(6).arg(3).arg("K").arg(-1).arg("Jelentés kiadási")});
}

// Vouchers [first, last) of two pads (income padA, expense padB), each with `lines`
// item lines, spread over `days` days from 2015-01-01, written by the server itself.
QString voucherBlock(qint64 first, qint64 last, int padA, int days, int lines, qint64 idBase)
{
    return QStringLiteral(
               "EXECUTE BLOCK AS\n"
               "  DECLARE VARIABLE I BIGINT;\n"
               "  DECLARE VARIABLE J INTEGER;\n"
               "  DECLARE VARIABLE TOMB INTEGER;\n"
               "  DECLARE VARIABLE IRANY SMALLINT;\n"
               "  DECLARE VARIABLE SZAM INTEGER;\n"
               "  DECLARE VARIABLE DATUM TIMESTAMP;\n"
               "  DECLARE VARIABLE FILLER BIGINT;\n"
               "BEGIN\n"
               "  I = %1;\n"
               "  WHILE (I < %2) DO\n"
               "  BEGIN\n"
               "    TOMB = %3 + MOD(I, 2);\n"
               "    IRANY = IIF(MOD(I, 2) = 0, 1, -1);\n"
               "    SZAM = I / 2 + 1;\n"
               "    DATUM = DATEADD(DAY, (I * %4) / %2, TIMESTAMP '2015-01-01 00:00:00');\n"
               "    FILLER = MOD(I * 7919, 500000) + 10000;\n"
               "    IF (IRANY = -1) THEN FILLER = FILLER * 90 / 100;\n"
               "    INSERT INTO BIZONYLAT (ID, PENZTAROS_ID, ID_BIZONYLAT_TOMB, ID_PARTNER, DATUM, "
               "BIZONYLATSZAM,\n"
               "                           BIZSZAM, ELO, LEZART, CEG_ID, BRUTTO, BIZONYLAT_IRANYA, "
               "NETTO, AFA)\n"
               "    VALUES (:I + %6, 1, :TOMB, 1 + MOD(:I, 2), :DATUM,\n"
               "            IIF(:IRANY = 1, 'B', 'K') || '/' || LPAD(CAST(:SZAM AS VARCHAR(9)), 9, "
               "'0') || '/2015',\n"
               "            :SZAM, 1, 0, 1, CAST(:FILLER * %5 AS NUMERIC(18,2)) / 100, :IRANY, 0, "
               "0);\n"
               "    J = 0;\n"
               "    WHILE (J < %5) DO\n"
               "    BEGIN\n"
               "      INSERT INTO BIZONYLAT_TETEL (ID, JOGCIM_ID, AFA_ID, BIZONYLAT_ID, BRUTTO, "
               "NETTO, AFA,\n"
               "                                   JOGCIM_NEV, JOGCIIM_FOKONYV, ELO, SZAMLASZAM, "
               "KTGHELY)\n"
               "      VALUES ((:I + %6) * 4 + :J, 1 + :J, 1, :I + %6, CAST(:FILLER AS "
               "NUMERIC(18,2)) / 100, 0, 0,\n"
               "              DECODE(:J, 0, 'Árbevétel', 1, 'Irodaszer', 2, 'Posta költség', "
               "'Üzemanyag'),\n"
               "              DECODE(:J, 0, '9111', 1, '5121', 2, '5291', '5131'), 1,\n"
               "              'SZ-' || :I, 'K' || MOD(:I, 10));\n"
               "      J = J + 1;\n"
               "    END\n"
               "    I = I + 1;\n"
               "  END\n"
               "END")
        .arg(first)
        .arg(last)
        .arg(padA)
        .arg(days)
        .arg(lines)
        .arg(idBase);
}

void fill(db::Attachment& att)
{
    masterData(att);
    const auto t = Clock::now();
    for (qint64 i = 0; i < ledgerVouchers; i += chunk)
        execute(att, {voucherBlock(i, std::min(i + chunk, ledgerVouchers), 3, 3650, 4, 1)});
    execute(att, {voucherBlock(0, reportVouchers, 5, 365, 1, 10000001)});
    out(QStringLiteral("Feltöltés: %1 s").arg(secondsSince(t), 0, 'f', 1));
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    db::Attachment::prepareEnvironment();
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/tamorin-bench/reports.gdb");
    db::Attachment::Options options;
    options.database = path;
    try {
        createIfMissing(options, fill);
        db::Attachment att(options);
        // As every start of the program does: the balance's new movement rows folded.
        execute(att, {QStringLiteral("execute procedure PROC_MOZGAS_TOMORIT")});
        QTemporaryDir dir;

        const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
        // The ledger export of every line of desk 2.
        if (only.isEmpty() || only == u"feladas") {
            reports::Selection ledger;
            ledger.penztar = reports::LookupChoice{2, "Főkönyvi pénztár"};

            // The floor: the export's own query through our Query, every row fetched and
            // thrown away, in the same run.
            auto t = Clock::now();
            qint64 bareRows = 0;
            {
                reports::LedgerExport bare(att, 1);
                bare.open(ledger);
                db::Query& q = bare.QryFeladas();
                for (; !q.eof(); q.next()) ++bareRows;
                q.close();
            }
            const double bare = secondsSince(t);
            out(QStringLiteral("Főkönyvi feladás lekérdezése (alsó határ): %1 sor, %2 s")
                    .arg(bareRows)
                    .arg(bare, 0, 'f', 2));

            t = Clock::now();
            reports::LedgerExport exporter(att, 1);
            exporter.open(ledger);
            const double opened = secondsSince(t);
            // With progress, as the window and the command line run it: the count is included.
            qint64 reports_ = 0;
            const qint64 lines = exporter.write(dir.filePath("fokonyv.ndf"), "01", [&](qint64, qint64) {
                ++reports_;
                return true;
            });
            const double total = secondsSince(t);
            out(QStringLiteral("Főkönyvi feladás: %1 tétel, lekérdezés %2 s, összesen %3 s (%4 tétel/s), %5 MB")
                    .arg(lines)
                    .arg(opened, 0, 'f', 2)
                    .arg(total, 0, 'f', 2)
                    .arg(qint64(lines / total))
                    .arg(QFileInfo(dir.filePath("fokonyv.ndf")).size() / 1048576.0, 0, 'f', 1));
            out(QStringLiteral("Főkönyvi feladás / lekérdezés: %1x").arg(total / bare, 0, 'f', 2));
        }
        if (!only.isEmpty() && only != u"jelentes") return 0;

        // The cash report of desk 3 over the whole year. The queries run at "Szűkítés";
        // "Nyomtatás" starts from the open list: the figures, the first page on screen,
        // every page laid out and packed as the preview keeps them, the PDF of them all.
        reports::Selection sel;
        sel.penztar = reports::LookupChoice{3, "Jelentés pénztár"};
        sel.datumTol = QDate(2015, 1, 1);
        sel.datumIg = QDate(2015, 12, 31);

        // The floor: the three queries through our Query, every row fetched and thrown
        // away, in the same run.
        auto t = Clock::now();
        qint64 bareRows = 0;
        {
            db::Transaction tr(att);
            db::Query n(att, tr), l(att, tr), g(att, tr);
            reports::prepareNyito(n, qint64(3), sel.datumTol);
            reports::prepareLekerdez(l, 1, sel, reports::kCashReportOrder);
            reports::prepareLekSeged(g, 1, sel);
            for (db::Query* q : {&n, &l, &g}) {
                for (q->open(); !q->eof(); q->next()) ++bareRows;
                q->close();
            }
        }
        const double floor = secondsSince(t);

        t = Clock::now();
        db::Transaction t1(att), t2(att), t3(att);
        db::DataSet lek(att, t1), seg(att, t2), nyito(att, t3);
        reports::prepareNyito(nyito.query(), qint64(3), sel.datumTol);
        nyito.open();
        const double tNyito = secondsSince(t);
        reports::prepareLekerdez(lek.query(), 1, sel, reports::kCashReportOrder);
        lek.open();
        const double tLek = secondsSince(t) - tNyito;
        const QString text = reports::prepareLekSeged(seg.query(), 1, sel);
        seg.open();
        const double queried = secondsSince(t);
        out(QStringLiteral("Pénztárjelentés lekérdezései (alsó határ): %1 sor, %2 s; a lista ablakba: nyitó %3 s, "
                           "lista %4 s, összegek %5 s, együtt %6 s")
                .arg(bareRows)
                .arg(floor, 0, 'f', 3)
                .arg(tNyito, 0, 'f', 3)
                .arg(tLek, 0, 'f', 3)
                .arg(queried - tNyito - tLek, 0, 'f', 3)
                .arg(queried, 0, 'f', 3));

        TFrmPenztarJelentesNyomtat form(att, lek, &seg, qint64(1));
        form.setKereses(text);
        form.setNyito(nyito.asMoney("NYITO").value_or(common::Money()));
        const auto tl = Clock::now();
        printing::LayoutRun run(form.QRCompositeReport1());
        printing::PageStore pages;
        pages.jobTitle = run.jobTitle();
        run.step();
        for (const printing::Page& p : run.takePages()) pages.append(p);
        // As the preview shows it: an image of the page at screen resolution.
        const QImage first = printing::renderPage(pages.page(0), 96.0);
        const double firstPage = secondsSince(tl);
        while (run.step())
            for (const printing::Page& p : run.takePages()) pages.append(p);
        for (const printing::Page& p : run.takePages()) pages.append(p);
        const double laidOut = secondsSince(tl);
        const auto tp = Clock::now();
        if (!printing::writePdf(pages, dir.filePath("jelentes.pdf"))) throw reports::ReportError("PDF");
        const double pdf = secondsSince(tp);
        const double whole = secondsSince(tl);
        out(QStringLiteral("Pénztárjelentés: %1 bizonylat, %2 oldal (%3 KB tömörítve); a \"Nyomtatás\" után: első "
                           "oldal %4 s, minden oldal %5 s, PDF kész %6 s (ebből a PDF írása %7 s, %8 KB); alsó "
                           "határ: a lekérdezések %9 s; záró egyenleg %10")
                .arg(lek.recordCount())
                .arg(pages.count())
                .arg(pages.bytes() / 1024)
                .arg(firstPage, 0, 'f', 3)
                .arg(laidOut, 0, 'f', 3)
                .arg(whole, 0, 'f', 3)
                .arg(pdf, 0, 'f', 3)
                .arg(QFileInfo(dir.filePath("jelentes.pdf")).size() / 1024)
                .arg(floor, 0, 'f', 3)
                .arg(form.Egyenleg().toString()));
        if (first.isNull()) throw reports::ReportError("első oldal");

        // The preview window itself: when it answers keys again (the first page on screen
        // and the first slice of the rest laid out) and when its last page is there.
        {
            printing::TFrmPreview w;
            w.setReports(form.QRCompositeReport1());
            w.show();
            const auto tw = Clock::now();
            w.produce();
            const double ready = secondsSince(tw);
            const int pagesThen = w.PagesAvailable();
            while (!w.layoutFinished()) QCoreApplication::processEvents();
            out(QStringLiteral(
                    "Az előnézet ablak: billentyűre kész %1 s után (%2 oldallal), minden oldal %3 s után (%4 "
                    "oldal)")
                    .arg(ready, 0, 'f', 3)
                    .arg(pagesThen)
                    .arg(secondsSince(tw), 0, 'f', 3)
                    .arg(w.PagesAvailable()));
        }
    } catch (const db::Error& e) {
        std::fprintf(stderr, "Hiba: %s\n", e.message().toLocal8Bit().constData());
        return 1;
    } catch (const reports::ReportError& e) {
        std::fprintf(stderr, "Hiba: %s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
