/*
 * Runs the tamorin-admin batch jobs: runReportCommand sets up an offscreen GUI application and the
 * database attachment, splits the arguments into Args and dispatches by command name to one job
 * function, whose return value becomes the exit code. Each job first checks its count of
 * positional arguments and returns usage()'s 2 when it is wrong. It then reads and checks its
 * options and the company, and probes its PDF path with probeWritable before laying anything out.
 * The cash and VAT reports read inside one read-only snapshot transaction and write through
 * writePackedPdf, while the others use savePdf. A ReportError or db::Error from any job becomes a
 * message on standard error and exit code 1.
 */
#include "reports/AdminCommands.h"

#include "reports/AdminArgs.h"

#include "cashcount/CashCount.h"
#include "cashcount/CashLimits.h"
#include "cashcount/EllenorzesNyomtat.h"
#include "cashcount/LimitNyomtat.h"
#include "common/AppConfig.h"
#include "common/HuFormat.h"
#include "common/Messages.h"
#include "db/Attachment.h"
#include "db/DataSet.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "reports/AfaListaNyomtat.h"
#include "reports/CashReportData.h"
#include "reports/LedgerExport.h"
#include "reports/NapiJelentesNyomtat.h"
#include "reports/PenztarJelentesNyomtat.h"
#include "reports/ReportError.h"
#include "reports/ZarasData.h"
#include "reports/ZarasNyomtat.h"
#include "vouchers/VoucherVoid.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace reports {

namespace {

using namespace admin;

int ledgerExport(db::Attachment& att, const Args& a)
{
    // The two positionals are the database and the export file; positional[1] is passed to
    // exportLedger as the output.
    if (a.positional.size() != 2) return usage();
    const qint64 ceg = integer("company", required(a, "company"));
    const User user = userByLogin(att, required(a, "user"));
    checkCompany(att, ceg);
    // The remaining bound options go through selectionFrom, so the batch job filters exactly as
    // the list window would for the same values.
    const Selection s = selectionFrom(att, ceg, a);
    // Progress on standard error, at most about once a second and at the end, so that a
    // job log stays short; standard output keeps the one result line.
    QElapsedTimer shown;
    shown.start();
    std::vector<LedgerTotal> totals;
    const qint64 n = exportLedger(
        att, ceg, s, user.feladoKod, a.positional[1],
        [&shown](qint64 done, qint64 total) {
            // The done == total test forces the last line even inside the second. With 5000 items,
            // a line shown at 0.7 s and the last item done at 0.9 s, "5000 / 5000" is still
            // printed.
            if (done == total || shown.elapsed() >= 1000) {
                note(QStringLiteral("Főkönyvi feladás: %1 / %2 tétel").arg(done).arg(total));
                shown.restart();
            }
            return true;
        },
        &totals);
    // An empty selection ends with exit code 1 rather than with an empty file and success.
    if (n == 0) {
        err(QStringLiteral("A leválogatás nem tartalmaz adatokat"));
        return 1;
    }
    // finishedText may hold several lines; they are joined with spaces so that standard output
    // gets a single result line.
    out(LedgerExport::finishedText(a.positional[1], n, totals).replace(u'\n', u' '));
    return 0;
}

// A long report laid out page by page into its PDF (a report of every voucher of a desk
// runs to tens of thousands of pages); the number of pages written.
int writePackedPdf(const std::vector<printing::Report*>& parts, const QString& path)
{
    // All parts go into one PageStore, and writePdf's false result becomes a ReportError naming
    // the path.
    const printing::PageStore pages = printing::layoutPacked(parts);
    if (!printing::writePdf(pages, path)) throw ReportError(QStringLiteral("A fájl nem írható: %1").arg(path));
    return pages.count();
}

// What a report of a period is asked for: the company, the selection (the dates, and the
// desk where `desk`, required) and an output file that can be written.
struct PeriodJob {
    qint64 ceg;
    Selection selection;
    QString path;
};
// The required options are checked in a fixed order: company, desk when asked, then from and to.
// Only after that is the company looked up and the selection built. The output path is probed
// last, before any report data is read.
PeriodJob periodJob(db::Attachment& att, const Args& a, bool desk)
{
    const qint64 ceg = integer("company", required(a, "company"));
    if (desk) required(a, "desk");
    required(a, "from");
    required(a, "to");
    checkCompany(att, ceg);
    // positional[1] exists because every caller has checked for exactly two positionals first.
    PeriodJob job{ceg, selectionFrom(att, ceg, a), a.positional[1]};
    probeWritable(job.path);
    return job;
}

int cashReport(db::Attachment& att, const Args& a)
{
    if (a.positional.size() != 2) return usage();
    // --desk, --from and --to are required here, which is what the code below relies on when it
    // dereferences s.penztar, s.datumTol and s.datumIg.
    const auto [ceg, s, path] = periodJob(att, a, true);

    // One snapshot for the balance, the rows and the sums: a voucher saved meanwhile on a
    // workstation cannot make the printed totals disagree with the rows.
    db::Transaction snapshot(att, db::Transaction::Profile::ReadOnlySnapshot);
    // The mere presence of --daily chooses the day-by-day report instead of the single list.
    if (a.options.contains("daily")) {
        // The daily reports are the desk's whole days: a narrower list is no day's report.
        if (narrowsBeyondDeskAndDates(s))
            throw ReportError(
                QStringLiteral("A napi pénztárjelentés a pénztár minden bizonylatát tartalmazza: a "
                               "pénztáron és a dátumokon kívül nem adható meg feltétel."));
        // The desk's currency, looked up by its id; a desk that has gone is a ReportError.
        const db::Value deviza = lookupOne(att, "select ID_DEVIZA from PENZTAR where ID = :ID", {{"ID", s.penztar->id}},
                                           "ID_DEVIZA", QStringLiteral("Nincs ilyen pénztár: %1").arg(s.penztar->id));
        // readDeskDays reads the desk's days from datumTol to datumIg within the same snapshot as
        // the check above.
        TFrmNapiJelentesNyomtat daily(att,
                                      readDeskDays(att, snapshot, ceg, *s.penztar, *s.datumTol, *s.datumIg, deviza),
                                      s.penztar->name, *s.datumTol);
        const int pages = writePackedPdf(daily.reports(), path);
        out(QStringLiteral("A napi pénztárjelentés elkészült: %1 nap, %2 bizonylat, záró egyenleg %3, %4 oldal, %5")
                .arg(daily.dayCount())
                .arg(daily.figures().voucherCount())
                .arg(daily.figures().zaro.toString())
                .arg(pages)
                .arg(path));
        return 0;
    }
    // All three datasets share the snapshot: the listed rows, the helper query and the opening
    // balance.
    db::DataSet lekerdez(att, snapshot), lekSeged(att, snapshot), nyito(att, snapshot);
    // The opening balance is the desk's as of datumTol.
    prepareNyito(nyito.query(), s.penztar->id, s.datumTol);
    nyito.open();
    prepareLekerdez(lekerdez.query(), ceg, s, kCashReportOrder);
    lekerdez.open();
    // prepareLekSeged returns the condition text, which the form prints through setKereses.
    const QString feltetel = prepareLekSeged(lekSeged.query(), ceg, s);
    lekSeged.open();
    const db::Value deviza = lookupOne(att, "select ID_DEVIZA from PENZTAR where ID = :ID", {{"ID", s.penztar->id}},
                                       "ID_DEVIZA", QStringLiteral("Nincs ilyen pénztár: %1").arg(s.penztar->id));
    // A missing NYITO value counts as a zero opening balance.
    const common::Money opening = nyito.asMoney("NYITO").value_or(common::Money());

    TFrmPenztarJelentesNyomtat form(att, lekerdez, &lekSeged, deviza);
    form.setKereses(feltetel);
    form.setNyito(opening);
    // Only for a selection narrowed beyond desk and dates is the desk's own closing balance
    // computed from the opening and handed to the form.
    if (narrowsBeyondDeskAndDates(s)) form.setDeskClosing(deskClosingBalance(att, snapshot, ceg, s, opening));
    const int pages = writePackedPdf(form.QRCompositeReport1(), path);
    out(QStringLiteral("A pénztárjelentés elkészült: %1 bizonylat, záró egyenleg %2, %3 oldal, %4")
            .arg(lekerdez.recordCount())
            .arg(form.Egyenleg().toString())
            .arg(pages)
            .arg(path));
    return 0;
}

int vatList(db::Attachment& att, const Args& a)
{
    if (a.positional.size() != 2) return usage();
    // The desk is optional here, unlike in cash-report, so periodJob is called with false.
    const auto [ceg, s, path] = periodJob(att, a, false);
    db::Transaction snapshot(att, db::Transaction::Profile::ReadOnlySnapshot);
    TFrmAfaListaNyomtat form(readVatList(att, snapshot, ceg, s));
    // The VAT list prints as one report part, QrpAfaLista.
    const int pages = writePackedPdf({&form.QrpAfaLista}, path);
    out(QStringLiteral("Az áfa lista elkészült: befolyt áfa %1, kiadott áfa %2, fizetendő áfa %3, %4 oldal, %5")
            .arg(form.list().income.afa.toString(), form.list().expense.afa.toString(),
                 form.list().payable().toString())
            .arg(pages)
            .arg(path));
    return 0;
}

int closing(db::Attachment& att, const Args& a)
{
    // close takes the database as its only positional; its output is the lines on standard output
    // plus the optional --log PDF.
    if (a.positional.size() != 1) return usage();
    const qint64 ceg = integer("company", required(a, "company"));
    const User user = userByLogin(att, required(a, "user"));
    const QDate datum = isoDate("date", required(a, "date"));
    checkCompany(att, ceg);
    const QString log = a.options.value("log");
    // An empty or absent --log means no PDF and no probe. A set one is probed before the closing
    // runs, so an unwritable path stops the job before anything changes.
    if (!log.isEmpty()) probeWritable(log);

    bool strict = false;
    {
        // The inner scope ends this transaction before runZaras starts its own work.
        db::Transaction trn(att);
        strict = vouchers::strictAccounting(att, trn, ceg);
    }
    ZarasSummary summary;
    // runZaras performs the closing for user.id on datum, fills summary, and returns the rows
    // printed below.
    const std::vector<ZarasRow> rows = runZaras(att, ceg, user.id, datum, &summary);
    // What the closing did, for the job's log; standard output keeps the pad lines.
    for (const QString& line : zarasSummaryLines(summary)) note(line);
    // A strict-accountability company's lines add the void and reversal counts.
    for (const ZarasRow& r : rows)
        out(QStringLiteral("%1\t%2\t%3\t%4\t%5")
                .arg(r.bizonylatnev, fajtaText(r.bizirany))
                .arg(r.tetelszam)
                .arg(r.ertek.toString(), r.dkod) +
            (strict ? QStringLiteral("\t%1\t%2").arg(r.rontott).arg(r.sztorno) : QString()));
    // The PDF is written only after the closing itself has completed.
    if (!log.isEmpty()) {
        TFrmZarasNyomtat form(rows, companyName(att, ceg));
        form.setZarasDatum(datum);
        if (strict) form.showVoidAndReversalCounts();
        savePdf(form.layout(), log);
    }
    return 0;
}

int cashCountReport(db::Attachment& att, const Args& a)
{
    if (a.positional.size() != 2) return usage();
    // --count must be a whole number of at least 1, the stored count's id.
    const qint64 id = integer("count", required(a, "count"));
    const QString path = a.positional[1];
    cashcount::Count count;
    try {
        // A CountError is rethrown as ReportError so that runReportCommand prints its message and
        // exits with 1.
        count = cashcount::loadCount(att, id);
    } catch (const cashcount::CountError& e) {
        throw ReportError(e.message);
    }
    // The path is probed after loading, so an unknown count is reported ahead of an unwritable
    // file.
    probeWritable(path);
    TFrmEllenorzesNyomtat form(count, TFrmEllenorzesNyomtat::namesOf(att, count));
    savePdf(form.layout(), path);
    out(QStringLiteral("A jegyzőkönyv elkészült: %1, %2").arg(cashcount::differenceText(count.difference()), path));
    return 0;
}

int overLimit(db::Attachment& att, const Args& a)
{
    if (a.positional.size() != 1) return usage();
    const qint64 ceg = integer("company", required(a, "company"));
    const qint64 desk = integer("desk", required(a, "desk"));
    const QDate from = isoDate("from", required(a, "from"));
    const QDate to = isoDate("to", required(a, "to"));
    // The raw option texts go into the message, so a --from later than --to is quoted back as
    // typed.
    checkRange(std::optional(from), std::optional(to), "from", "to", a.options.value("from"), a.options.value("to"));
    checkCompany(att, ceg);
    // The desk must belong to this company and have ELO = 1; otherwise it is reported as not
    // existing.
    const QString deskName = db::displayText(
        lookupOne(att, "select NEV from PENZTAR where ID = :ID and CEG_ID = :CID and ELO = 1",
                  {{"ID", desk}, {"CID", ceg}}, "NEV", QStringLiteral("Nincs ilyen pénztár: %1").arg(desk)));
    // A desk without a maximum closing cash is refused rather than listed as never over its limit.
    if (!limits::deskLimit(att, desk))
        throw ReportError(QStringLiteral("A pénztárnak nincs megadva max. záró pénzkészlete: %1").arg(deskName));
    const QString pdf = a.options.value("out");
    if (!pdf.isEmpty()) probeWritable(pdf);
    // Each day over the limit goes to standard output as tab-separated day, closing, limit and
    // excess, whether or not a PDF is asked for.
    const auto days = limits::daysOverLimit(att, desk, from, to);
    for (const limits::OverDay& d : days)
        out(QStringLiteral("%1\t%2\t%3\t%4")
                .arg(d.day.toString(Qt::ISODate), d.closing.toString(), d.limit.toString(), d.excess().toString()));
    if (!pdf.isEmpty()) {
        TFrmTullepesNyomtat form(companyName(att, ceg), deskName, from, to, days);
        savePdf(form.layout(), pdf);
    }
    return 0;
}

int cashLimit(db::Attachment& att, const Args& a)
{
    if (a.positional.size() != 1) return usage();
    const qint64 ceg = integer("company", required(a, "company"));
    const QString monthText = required(a, "month");
    // Appending "-01" lets ISO date parsing check the month. The size test rejects forms the parse
    // might accept, such as a one-digit month of six characters.
    const QDate month = QDate::fromString(monthText + QStringLiteral("-01"), Qt::ISODate);
    if (monthText.size() != 7 || !month.isValid())
        throw ReportError(QStringLiteral("A(z) --month értéke nem hónap (ÉÉÉÉ-HH): %1").arg(monthText));
    checkCompany(att, ceg);
    const common::Money limit = limits::companyPaymentLimit(att, ceg);
    // A zero company limit means the cash payment limit is switched off, so there is nothing to
    // compare against.
    if (limit.isZero()) throw ReportError(QStringLiteral("A cégnél a készpénzfizetési korlát ki van kapcsolva."));
    const QString pdf = a.options.value("out");
    if (!pdf.isEmpty()) probeWritable(pdf);
    const auto partners = limits::partnersOverLimit(att, ceg, month);
    for (const limits::PartnerOver& p : partners)
        out(QStringLiteral("%1\t%2\t%3\t%4 bizonylat")
                .arg(p.name, limits::directionText(p.direction), p.total.toString())
                .arg(p.vouchers.size()));
    if (!pdf.isEmpty()) {
        TFrmKorlatNyomtat form(companyName(att, ceg), month, limit, partners);
        savePdf(form.layout(), pdf);
    }
    return 0;
}

}  // namespace

bool isReportCommand(const char* command)
{
    // A null command is never a report command.
    return command && (std::strcmp(command, "ledger-export") == 0 || std::strcmp(command, "cash-report") == 0 ||
                       std::strcmp(command, "close") == 0 || std::strcmp(command, "cash-count-report") == 0 ||
                       std::strcmp(command, "over-limit") == 0 || std::strcmp(command, "cash-limit") == 0 ||
                       std::strcmp(command, "vat-list") == 0);
}

int runReportCommand(int argc, char** argv)
{
    // Laying a report out needs a GUI application; a batch job has no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a session there is no runtime folder; a private one keeps Qt from warning
    // on standard error, which belongs to the job's own messages.
    std::unique_ptr<QTemporaryDir> runtime;
    // The temporary folder lives until the function returns, which covers the whole run of the
    // application.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtime = std::make_unique<QTemporaryDir>();
        if (runtime->isValid()) qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
    }
    // The application is made after the environment variables, since they must be in place when it
    // starts.
    QGuiApplication app(argc, argv);
    db::Attachment::prepareEnvironment();
    // The program name is dropped and the first argument taken as the command; the rest is parsed
    // as Args.
    QStringList list = app.arguments().mid(1);
    const QString command = list.takeFirst();
    common::ConsoleMessageSink console;
    common::setMessageSink(&console);
    int rc = 1;
    try {
        const Args a = parse(list);
        // Without a positional there is no database to open: usage, exit 2.
        if (a.positional.isEmpty()) return usage();
        db::Attachment::Options options;
        options.database = a.positional[0];
        // The database password comes from the configuration in the executable's folder, not from
        // the command line.
        options.password = common::AppConfig::load(QCoreApplication::applicationDirPath()).databasePassword;
        db::Attachment att(options);
        // Each name in isReportCommand's list except "close" is matched here; whatever else
        // arrives runs closing.
        if (command == u"ledger-export")
            rc = ledgerExport(att, a);
        else if (command == u"cash-report")
            rc = cashReport(att, a);
        else if (command == u"cash-count-report")
            rc = cashCountReport(att, a);
        else if (command == u"over-limit")
            rc = overLimit(att, a);
        else if (command == u"cash-limit")
            rc = cashLimit(att, a);
        else if (command == u"vat-list")
            rc = vatList(att, a);
        else
            rc = closing(att, a);
    } catch (const ReportError& e) {
        // Known errors give exit code 1, distinct from usage()'s 2 for a wrong call.
        err(e.message());
        rc = 1;
    } catch (const db::Error& e) {
        err(e.message());
        rc = 1;
    }
    common::setMessageSink(nullptr);
    return rc;
}

}  // namespace reports
