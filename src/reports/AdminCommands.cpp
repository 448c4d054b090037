#include "reports/AdminCommands.h"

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

void out(const QString& s) { std::fprintf(stdout, "%s\n", s.toLocal8Bit().constData()); }
void err(const QString& s) { std::fprintf(stderr, "Hiba: %s\n", s.toLocal8Bit().constData()); }
void note(const QString& s)
{
    std::fprintf(stderr, "%s\n", s.toLocal8Bit().constData());
    std::fflush(stderr);
}

int usage()
{
    std::fprintf(stderr,
                 "Használat:\n"
                 "  tamorin-admin ledger-export ADATBÁZIS KIMENET --company ID --user FELHASZNÁLÓ "
                 "[feltételek]\n"
                 "  tamorin-admin cash-report ADATBÁZIS KIMENET.pdf --company ID --desk ID --from "
                 "ÉÉÉÉ-HH-NN "
                 "--to ÉÉÉÉ-HH-NN [feltételek] [--daily]\n"
                 "  tamorin-admin close ADATBÁZIS --company ID --user FELHASZNÁLÓ --date ÉÉÉÉ-HH-NN "
                 "[--log KIMENET.pdf]\n"
                 "  tamorin-admin cash-count-report ADATBÁZIS KIMENET.pdf --count ID\n"
                 "  tamorin-admin over-limit ADATBÁZIS --company ID --desk ID --from ÉÉÉÉ-HH-NN --to ÉÉÉÉ-HH-NN "
                 "[--out KIMENET.pdf]\n"
                 "  tamorin-admin cash-limit ADATBÁZIS --company ID --month ÉÉÉÉ-HH [--out KIMENET.pdf]\n"
                 "Feltételek: --desk ID --pad ID --from ÉÉÉÉ-HH-NN --to ÉÉÉÉ-HH-NN --cashier ID\n"
                 "            --number-from N --number-to N --amount-from ÖSSZEG --amount-to ÖSSZEG\n"
                 "            --partner NÉVKEZDET\n");
    return 2;
}

// The command line split into positional arguments and "--name value" options.
struct Args {
    QStringList positional;
    QMap<QString, QString> options;
};

const QStringList kValueOptions = {"company", "user",        "desk",      "pad",         "from",      "to",
                                   "cashier", "number-from", "number-to", "amount-from", "amount-to", "date",
                                   "log",     "count",       "month",     "out",         "partner"};

Args parse(const QStringList& list)
{
    Args a;
    for (int i = 0; i < list.size(); ++i) {
        const QString& s = list[i];
        if (!s.startsWith(QStringLiteral("--"))) {
            a.positional << s;
            continue;
        }
        const QString name = s.mid(2);
        if (name == u"daily") {
            if (a.options.contains(name)) throw ReportError(QStringLiteral("A(z) %1 kétszer szerepel.").arg(s));
            a.options.insert(name, QString());
            continue;
        }
        if (!kValueOptions.contains(name)) throw ReportError(QStringLiteral("Ismeretlen kapcsoló: %1").arg(s));
        if (i + 1 >= list.size()) throw ReportError(QStringLiteral("Hiányzik a(z) %1 értéke.").arg(s));
        if (a.options.contains(name)) throw ReportError(QStringLiteral("A(z) %1 kétszer szerepel.").arg(s));
        a.options.insert(name, list[++i]);
    }
    return a;
}

QString required(const Args& a, const QString& name)
{
    if (!a.options.contains(name)) throw ReportError(QStringLiteral("Hiányzik a --%1 kapcsoló.").arg(name));
    return a.options.value(name);
}

// Keys and serial numbers are 32-bit integers in the database: a value beyond that must be
// refused here, naming the option, not by the engine naming its internal parameter.
constexpr qint64 kMaxInteger = 2147483647;

qint64 integer(const QString& name, const QString& text, qint64 min = 1)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok || text.trimmed() != text)
        throw ReportError(QStringLiteral("A(z) --%1 értéke nem egész szám: %2").arg(name, text));
    if (v < min || v > kMaxInteger)
        throw ReportError(
            QStringLiteral("A(z) --%1 értéke %2 és %3 között lehet: %4").arg(name).arg(min).arg(kMaxInteger).arg(text));
    return v;
}

QDate isoDate(const QString& name, const QString& text)
{
    const QDate d = QDate::fromString(text, Qt::ISODate);
    if (!d.isValid() || text.size() != 10)
        throw ReportError(QStringLiteral("A(z) --%1 értéke nem dátum (ÉÉÉÉ-HH-NN): %2").arg(name, text));
    return d;
}

// Read as the window's amount fields read it: "12 345,67" or "12345", never "1e5".
common::Money amount(const QString& name, const QString& text)
{
    const common::TypedAmount m = common::parseAmount(text, common::kNonNegativeAmount);
    if (!m.amount) throw ReportError(QStringLiteral("A(z) --%1 értéke hibás. %2").arg(name, m.refusal));
    return *m.amount;
}

// A range whose start lies after its end selects nothing: that is a mistyped bound, not an
// empty month, and must not end in an empty report with success.
template <class T>
void checkRange(const std::optional<T>& from, const std::optional<T>& to, const QString& fromName,
                const QString& toName, const QString& fromText, const QString& toText)
{
    if (from && to && *to < *from)
        throw ReportError(QStringLiteral("A(z) --%1 értéke (%2) nagyobb, mint a --%3 értéke (%4).")
                              .arg(fromName, fromText, toName, toText));
}

// One row of a lookup by key, or an error naming what was not found.
db::Value lookupOne(db::Attachment& att, const QString& sql, const QMap<QString, db::Value>& params,
                    const QString& column, const QString& missing)
{
    db::Transaction t(att);
    db::Query q(att, t, {sql});
    for (auto it = params.begin(); it != params.end(); ++it) q.setParam(it.key(), it.value());
    q.open();
    if (q.eof()) {
        q.close();
        throw ReportError(missing);
    }
    db::Value v = q.value(column);
    q.close();
    return v;
}

void checkCompany(db::Attachment& att, qint64 ceg)
{
    lookupOne(att, "select ID from CEG where ID = :ID and ELO = 1", {{"ID", ceg}}, "ID",
              QStringLiteral("Nincs ilyen cég: %1").arg(ceg));
}

// The selection the window's controls would give for these bounds: the desk, pad and
// cashier by their names, as the condition text shows them.
Selection selectionFrom(db::Attachment& att, qint64 ceg, const Args& a)
{
    Selection s;
    auto choice = [&](const QString& option, const QString& sql, bool company, const QString& missing) {
        const qint64 id = integer(option, a.options.value(option));
        QMap<QString, db::Value> params{{"ID", id}};
        if (company) params.insert("CID", ceg);
        const db::Value name = lookupOne(att, sql, params, "NEV", missing.arg(id));
        return LookupChoice{id, db::displayText(name)};
    };
    if (a.options.contains("desk"))
        s.penztar = choice("desk", "select NEV from PENZTAR where ID = :ID and CEG_ID = :CID and ELO = 1", true,
                           QStringLiteral("Nincs ilyen pénztár: %1"));
    if (a.options.contains("pad"))
        s.tomb = choice("pad", "select NEV from BIZONYLAT_TOMB where ID = :ID and CEG_ID = :CID and ELO = 1", true,
                        QStringLiteral("Nincs ilyen pénztártömb: %1"));
    if (a.options.contains("cashier"))
        s.juzer = choice("cashier", "select NEV from PENZTAROS where ID = :ID and ELO = 1", false,
                         QStringLiteral("Nincs ilyen pénztáros: %1"));
    if (a.options.contains("from")) s.datumTol = isoDate("from", a.options.value("from"));
    if (a.options.contains("to")) s.datumIg = isoDate("to", a.options.value("to"));
    if (a.options.contains("number-from")) s.bizSzamTol = integer("number-from", a.options.value("number-from"), 0);
    if (a.options.contains("number-to")) s.bizSzamIg = integer("number-to", a.options.value("number-to"), 0);
    if (a.options.contains("amount-from")) s.osszegTol = amount("amount-from", a.options.value("amount-from"));
    if (a.options.contains("amount-to")) s.osszegIg = amount("amount-to", a.options.value("amount-to"));
    if (a.options.contains("partner")) {
        s.partner = a.options.value("partner").trimmed();
        if (s.partner.isEmpty()) throw ReportError(QStringLiteral("A(z) --partner értéke üres."));
    }
    auto value = [&](const char* name) { return a.options.value(QLatin1String(name)); };
    // Numbers and amounts of zero or below count as not given (as in the window).
    auto given = [](auto v) { return v > decltype(v){} ? std::optional(v) : std::nullopt; };
    checkRange(s.datumTol, s.datumIg, "from", "to", value("from"), value("to"));
    checkRange(given(s.bizSzamTol), given(s.bizSzamIg), "number-from", "number-to", value("number-from"),
               value("number-to"));
    checkRange(given(s.osszegTol), given(s.osszegIg), "amount-from", "amount-to", value("amount-from"),
               value("amount-to"));
    return s;
}

struct User {
    qint64 id;
    QString feladoKod;
};

User userByLogin(db::Attachment& att, const QString& login)
{
    db::Transaction t(att);
    db::Query q(att, t, {"select ID, FELADOKOD from PENZTAROS where JUZER = :L and ELO = 1"});
    q.setParam("L", login);
    q.open();
    if (q.eof()) {
        q.close();
        throw ReportError(QStringLiteral("Nincs ilyen felhasználó: %1").arg(login));
    }
    User u{q.asInt("ID").value_or(0), q.asString("FELADOKOD").value_or(QString())};
    q.close();
    return u;
}

// Fails before anything is done when the PDF cannot be written there.
void probeWritable(const QString& path)
{
    QFile probe(path + QStringLiteral(".part"));
    if (!probe.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("A fájl nem hozható létre: %1\n%2").arg(path, probe.errorString()));
    probe.close();
    probe.remove();
}

void savePdf(const printing::Document& doc, const QString& path)
{
    if (!printing::writePdf(doc, path)) throw ReportError(QStringLiteral("A fájl nem írható: %1").arg(path));
}

int ledgerExport(db::Attachment& att, const Args& a)
{
    if (a.positional.size() != 2) return usage();
    const qint64 ceg = integer("company", required(a, "company"));
    const User user = userByLogin(att, required(a, "user"));
    checkCompany(att, ceg);
    const Selection s = selectionFrom(att, ceg, a);
    // Progress on standard error, at most about once a second and at the end, so that a
    // job log stays short; standard output keeps the one result line.
    QElapsedTimer shown;
    shown.start();
    std::vector<LedgerTotal> totals;
    const qint64 n = exportLedger(
        att, ceg, s, user.feladoKod, a.positional[1],
        [&shown](qint64 done, qint64 total) {
            if (done == total || shown.elapsed() >= 1000) {
                note(QStringLiteral("Főkönyvi feladás: %1 / %2 tétel").arg(done).arg(total));
                shown.restart();
            }
            return true;
        },
        &totals);
    if (n == 0) {
        err(QStringLiteral("A leválogatás nem tartalmaz adatokat"));
        return 1;
    }
    out(LedgerExport::finishedText(a.positional[1], n, totals).replace(u'\n', u' '));
    return 0;
}

// A long report laid out page by page into its PDF (a report of every voucher of a desk
// runs to tens of thousands of pages); the number of pages written.
int writePackedPdf(const std::vector<printing::Report*>& parts, const QString& path)
{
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
PeriodJob periodJob(db::Attachment& att, const Args& a, bool desk)
{
    const qint64 ceg = integer("company", required(a, "company"));
    if (desk) required(a, "desk");
    required(a, "from");
    required(a, "to");
    checkCompany(att, ceg);
    PeriodJob job{ceg, selectionFrom(att, ceg, a), a.positional[1]};
    probeWritable(job.path);
    return job;
}

int cashReport(db::Attachment& att, const Args& a)
{
    if (a.positional.size() != 2) return usage();
    const auto [ceg, s, path] = periodJob(att, a, true);

    // One snapshot for the balance, the rows and the sums: a voucher saved meanwhile on a
    // workstation cannot make the printed totals disagree with the rows.
    db::Transaction snapshot(att, db::Transaction::Profile::ReadOnlySnapshot);
    if (a.options.contains("daily")) {
        // The daily reports are the desk's whole days: a narrower list is no day's report.
        if (narrowsBeyondDeskAndDates(s))
            throw ReportError(
                QStringLiteral("A napi pénztárjelentés a pénztár minden bizonylatát tartalmazza: a "
                               "pénztáron és a dátumokon kívül nem adható meg feltétel."));
        const db::Value deviza = lookupOne(att, "select ID_DEVIZA from PENZTAR where ID = :ID", {{"ID", s.penztar->id}},
                                           "ID_DEVIZA", QStringLiteral("Nincs ilyen pénztár: %1").arg(s.penztar->id));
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
    db::DataSet lekerdez(att, snapshot), lekSeged(att, snapshot), nyito(att, snapshot);
    prepareNyito(nyito.query(), s.penztar->id, s.datumTol);
    nyito.open();
    prepareLekerdez(lekerdez.query(), ceg, s, kCashReportOrder);
    lekerdez.open();
    const QString feltetel = prepareLekSeged(lekSeged.query(), ceg, s);
    lekSeged.open();
    const db::Value deviza = lookupOne(att, "select ID_DEVIZA from PENZTAR where ID = :ID", {{"ID", s.penztar->id}},
                                       "ID_DEVIZA", QStringLiteral("Nincs ilyen pénztár: %1").arg(s.penztar->id));
    const common::Money opening = nyito.asMoney("NYITO").value_or(common::Money());

    TFrmPenztarJelentesNyomtat form(att, lekerdez, &lekSeged, deviza);
    form.setKereses(feltetel);
    form.setNyito(opening);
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
    const auto [ceg, s, path] = periodJob(att, a, false);
    db::Transaction snapshot(att, db::Transaction::Profile::ReadOnlySnapshot);
    TFrmAfaListaNyomtat form(readVatList(att, snapshot, ceg, s));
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
    if (a.positional.size() != 1) return usage();
    const qint64 ceg = integer("company", required(a, "company"));
    const User user = userByLogin(att, required(a, "user"));
    const QDate datum = isoDate("date", required(a, "date"));
    checkCompany(att, ceg);
    const QString log = a.options.value("log");
    if (!log.isEmpty()) probeWritable(log);

    bool strict = false;
    {
        db::Transaction trn(att);
        strict = vouchers::strictAccounting(att, trn, ceg);
    }
    ZarasSummary summary;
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
    const qint64 id = integer("count", required(a, "count"));
    const QString path = a.positional[1];
    cashcount::Count count;
    try {
        count = cashcount::loadCount(att, id);
    } catch (const cashcount::CountError& e) {
        throw ReportError(e.message);
    }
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
    checkRange(std::optional(from), std::optional(to), "from", "to", a.options.value("from"), a.options.value("to"));
    checkCompany(att, ceg);
    const QString deskName = db::displayText(
        lookupOne(att, "select NEV from PENZTAR where ID = :ID and CEG_ID = :CID and ELO = 1",
                  {{"ID", desk}, {"CID", ceg}}, "NEV", QStringLiteral("Nincs ilyen pénztár: %1").arg(desk)));
    if (!limits::deskLimit(att, desk))
        throw ReportError(QStringLiteral("A pénztárnak nincs megadva max. záró pénzkészlete: %1").arg(deskName));
    const QString pdf = a.options.value("out");
    if (!pdf.isEmpty()) probeWritable(pdf);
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
    const QDate month = QDate::fromString(monthText + QStringLiteral("-01"), Qt::ISODate);
    if (monthText.size() != 7 || !month.isValid())
        throw ReportError(QStringLiteral("A(z) --month értéke nem hónap (ÉÉÉÉ-HH): %1").arg(monthText));
    checkCompany(att, ceg);
    const common::Money limit = limits::companyPaymentLimit(att, ceg);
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
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtime = std::make_unique<QTemporaryDir>();
        if (runtime->isValid()) qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
    }
    QGuiApplication app(argc, argv);
    db::Attachment::prepareEnvironment();
    QStringList list = app.arguments().mid(1);
    const QString command = list.takeFirst();
    common::ConsoleMessageSink console;
    common::setMessageSink(&console);
    int rc = 1;
    try {
        const Args a = parse(list);
        if (a.positional.isEmpty()) return usage();
        db::Attachment::Options options;
        options.database = a.positional[0];
        options.password = common::AppConfig::load(QCoreApplication::applicationDirPath()).databasePassword;
        db::Attachment att(options);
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
