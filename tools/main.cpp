// tamorin-admin: the command line for the bookkeeper and the administrator.
//   create-db PATH [--demo]   a new, empty database (refuses an existing file)
//   upgrade PATH              the start-up upgrade, its messages printed
//   check PATH [--repair [--backup FILE]]   what must always hold in the books, checked and
//                             reported; --repair first backs up, then rebuilds the balance table
//   verify-log PATH           the change log's seals recomputed; the first altered row named
//   ledger-export, cash-report, close   the bookkeeper's batch jobs (reports/AdminCommands.h)
//   backup PATH FILE          a backup of the database into FILE (--verbose: the engine's log)
//   restore FILE PATH         the safe restore: a new file checked, then swapped in (--verbose)
//   release-key SECRETFILE    a new release signing key; prints the public key
//   sign-release SECRETFILE FILE   writes FILE.sig for the update server

#include "common/AppConfig.h"
#include "common/Interrupt.h"
#include "common/Messages.h"
#include "db/Attachment.h"
#include "db/ChangeLog.h"
#include "db/DBSzerk.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/Schema.h"
#include "maintenance/DatabaseMaintenance.h"
#include "maintenance/ReleaseSignature.h"
#include "maintenance/ServiceProgress.h"
#include "reports/AdminCommands.h"
#include "vouchers/BalanceRepair.h"
#include "vouchers/BookCheck.h"

#include "maintenance/VerzioInfo.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <unistd.h>

#include <cstdio>

// The version block the build links into both programs.
extern "C" const char tamorin_version_block[];

namespace {

void out(const QString& s) { std::fprintf(stdout, "%s\n", s.toLocal8Bit().constData()); }

// The one usage text: "tamorin-admin --help" prints it, and so does every wrong call.
const char* const kCommands =
    "Parancsok:\n"
    "  create-db ADATBÁZIS [--demo]     új adatbázis (létező fájlt nem ír felül);\n"
    "                                   --demo: a bemutató adatokkal\n"
    "  upgrade ADATBÁZIS                az induláskori frissítés, üzenetei kiírva\n"
    "  check ADATBÁZIS [--repair [--backup MENTÉS]]\n"
    "                                   a könyvek ellenőrzése; --repair: mentés után az\n"
    "                                   egyenlegtábla újraépítése a bizonylatokból\n"
    "  verify-log ADATBÁZIS             a változásnapló pecsétjeinek ellenőrzése\n"
    "  backup ADATBÁZIS MENTÉS [--verbose]\n"
    "                                   az adatbázis mentése a MENTÉS fájlba\n"
    "  restore MENTÉS ADATBÁZIS [--verbose]\n"
    "                                   biztonságos visszatöltés; --verbose: az\n"
    "                                   adatbázis-kezelő teljes naplója\n"
    "  release-key TITKOS_KULCS_FÁJL    új kiadási aláírókulcs\n"
    "  sign-release TITKOS_KULCS_FÁJL PROGRAM_FÁJL\n"
    "                                   a PROGRAM_FÁJL.sig aláírás elkészítése\n"
    "  ledger-export ADATBÁZIS KIMENET --company ID --user FELHASZNÁLÓ [feltételek]\n"
    "  cash-report ADATBÁZIS KIMENET.pdf --company ID --desk ID --from ÉÉÉÉ-HH-NN\n"
    "              --to ÉÉÉÉ-HH-NN [feltételek] [--daily]\n"
    "                                   pénztárjelentés; --daily: napi jelentések\n"
    "  vat-list ADATBÁZIS KIMENET.pdf --company ID --from ÉÉÉÉ-HH-NN --to ÉÉÉÉ-HH-NN\n"
    "           [feltételek]            áfa lista áfakulcsonként\n"
    "  close ADATBÁZIS --company ID --user FELHASZNÁLÓ --date ÉÉÉÉ-HH-NN [--log KIMENET.pdf]\n"
    "  cash-count-report ADATBÁZIS KIMENET.pdf --count ID\n"
    "                                   egy pénztárellenőrzés jegyzőkönyve\n"
    "  over-limit ADATBÁZIS --company ID --desk ID --from ÉÉÉÉ-HH-NN --to ÉÉÉÉ-HH-NN\n"
    "             [--out KIMENET.pdf]  a max. záró pénzkészletet túllépő napok\n"
    "  cash-limit ADATBÁZIS --company ID --month ÉÉÉÉ-HH [--out KIMENET.pdf]\n"
    "                                   a készpénzfizetési korlátot túllépő partnerek\n"
    "\n"
    "Feltételek: --desk ID --pad ID --from ÉÉÉÉ-HH-NN --to ÉÉÉÉ-HH-NN --cashier ID\n"
    "            --number-from N --number-to N --amount-from ÖSSZEG --amount-to ÖSSZEG\n"
    "            --partner NÉVKEZDET";

struct CommandLine {
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Kiírja ezt a súgót.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Kiírja a program verzióját.")};
    CommandLine()
    {
        parser.setApplicationDescription(QStringLiteral("A Tamorin házipénztár parancssori eszköze.\n\n") +
                                         QString::fromUtf8(kCommands));
        parser.addOption(help);
        parser.addOption(version);
        parser.addPositionalArgument(QStringLiteral("parancs"), QStringLiteral("a parancs és argumentumai (fent)"),
                                     QStringLiteral("PARANCS [ARGUMENTUMOK]"));
        // Everything after the command is the command's own (--demo, --company ...).
        parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    }
    QString helpText() const
    {
        // The parser's own headings are English unless a Qt translation has them.
        QString t = parser.helpText();
        // The program's name as the user types it, not the path it was started by.
        const qsizetype options = t.indexOf(QStringLiteral(" [options]"));
        if (options > 0 && t.startsWith(QStringLiteral("Usage: ")))
            t.replace(0, options, QStringLiteral("Usage: tamorin-admin"));
        t.replace(QStringLiteral("Usage: "), QStringLiteral("Használat: "));
        t.replace(QStringLiteral("[options]"), QStringLiteral("[kapcsolók]"));
        t.replace(QStringLiteral("Options:"), QStringLiteral("Kapcsolók:"));
        t.replace(QStringLiteral("Arguments:"), QStringLiteral("Argumentumok:"));
        return t;
    }
};

QString usageText()
{
    QCoreApplication::setApplicationName(QStringLiteral("tamorin-admin"));
    return CommandLine().helpText();
}

int usage()
{
    std::fputs(usageText().toLocal8Bit().constData(), stderr);
    return 2;
}

// Prints every message and remembers whether anything went wrong.
class CountingSink final : public common::MessageSink {
public:
    int problems = 0;
    void showWarning(const QString& t) override
    {
        ++problems;
        console.showWarning(t);
    }
    void showInfo(const QString& t) override
    {
        ++problems;
        console.showInfo(t);
    }
    void showMessage(const QString& t) override { console.showMessage(t); }
    void showError(const QString& t) override
    {
        ++problems;
        console.showError(t);
    }
    bool askYesNo(const QString& a, const QString& b, const QString& c, bool d) override
    {
        return console.askYesNo(a, b, c, d);
    }

private:
    common::ConsoleMessageSink console;
};

// Beside the database (on the server's side for host:/path), named after it and the moment.
QString repairBackupName(const QString& database)
{
    QString base = database;
    // The server writes the backup, so the file is named as the server sees its path.
    if (const qsizetype colon = base.indexOf(u':'); colon > 0 && !base.left(colon).contains(u'/'))
        base.remove(0, colon + 1);
    if (base.endsWith(QStringLiteral(".gdb"), Qt::CaseInsensitive) ||
        base.endsWith(QStringLiteral(".fdb"), Qt::CaseInsensitive))
        base.chop(4);
    return base + QStringLiteral("-javitas-elott-%1.gbk")
                      .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
}

// The progress of a backup or a restore on standard output. The engine writes a line per
// object (some 850 for a restore of the demo database): with --verbose they are all
// printed as they come; otherwise the Hungarian stage with its percentage, on a terminal
// as one line rewritten in place, into a file or a pipe only when it passes a quarter, so
// that a job log keeps a few lines.
class ConsoleProgress {
public:
    ConsoleProgress(maintenance::ServiceProgress::Kind kind, const QString& file, bool verbose)
        : progress_(kind, file), verbose_(verbose), terminal_(::isatty(::fileno(stdout)) == 1)
    {
        if (!verbose_) show(progress_.start());
    }
    ~ConsoleProgress() { endLine(); }
    void line(const QString& engineLine)
    {
        if (verbose_) {
            out(engineLine.trimmed());
            return;
        }
        if (const auto step = progress_.feed(engineLine)) show(*step);
    }
    void finished()
    {
        if (!verbose_) show(progress_.finished());
        endLine();
    }

private:
    void show(const maintenance::ServiceProgress::Step& step)
    {
        const QString text = QStringLiteral("%1% %2").arg(step.percent, 3).arg(step.text);
        if (terminal_) {
            // Padded over whatever the previous, longer line left on the screen.
            const QByteArray bytes = text.leftJustified(shownWidth_).toLocal8Bit();
            shownWidth_ = static_cast<int>(text.size());
            std::fprintf(stdout, "\r%s", bytes.constData());
            std::fflush(stdout);
            open_ = true;
            return;
        }
        if (nextQuarter_ > 0 && step.percent < nextQuarter_) return;
        nextQuarter_ = (step.percent / 25 + 1) * 25;
        out(text);
    }
    void endLine()
    {
        if (!open_) return;
        std::fputs("\n", stdout);
        std::fflush(stdout);
        open_ = false;
    }

    maintenance::ServiceProgress progress_;
    bool verbose_;
    bool terminal_;
    bool open_ = false;  // a progress line without its line end stands on the terminal
    int shownWidth_ = 0;
    int nextQuarter_ = 0;
};

// Backup, restore and release signing; -1 when the command is not one of these.
int maintenanceCommand(const QString& command, QStringList args, db::Attachment::Options options)
{
    const bool verbose = args.removeAll(QStringLiteral("--verbose")) > 0;
    if (command == u"backup") {
        if (args.size() != 2) return usage();
        ConsoleProgress progress(maintenance::ServiceProgress::Kind::Backup, args[1], verbose);
        maintenance::backupDatabase(args[0], options.password, args[1],
                                    [&progress](const QString& line) { progress.line(line); });
        progress.finished();
        out(QStringLiteral("A mentés elkészült: %1 (%2)")
                .arg(args[1], maintenance::sizeText(QFileInfo(args[1]).size())));
        return 0;
    }
    if (command == u"restore") {
        if (args.size() != 2) return usage();
        maintenance::RestoreRequest req;
        req.backupFile = args[0];
        req.databaseName = args[1];
        req.password = options.password;
        ConsoleProgress progress(maintenance::ServiceProgress::Kind::Restore, args[0], verbose);
        const maintenance::RestoreResult r =
            maintenance::restoreDatabase(req, [&progress](const QString& line) { progress.line(line); });
        progress.finished();
        out(QStringLiteral("Az adatbázis visszatöltve: %1").arg(args[1]));
        if (!r.savedCopy.isEmpty()) out(QStringLiteral("A korábbi adatbázis: %1").arg(r.savedCopy));
        return 0;
    }
    if (command == u"release-key") {
        if (args.size() != 1) return usage();
        if (QFile::exists(args[0])) {
            std::fprintf(stderr, "Hiba: a fájl már létezik: %s\n", args[0].toLocal8Bit().constData());
            return 1;
        }
        QByteArray secret, pub;
        maintenance::generateReleaseKey(secret, pub);
        QFile f(args[0]);
        if (secret.isEmpty() || !f.open(QIODevice::WriteOnly) ||
            !f.setPermissions(QFile::ReadOwner | QFile::WriteOwner) || f.write(secret) != secret.size()) {
            std::fprintf(stderr, "Hiba: a kulcs nem írható: %s\n", args[0].toLocal8Bit().constData());
            return 1;
        }
        out(QStringLiteral("-DTAMORIN_UPDATE_PUBLIC_KEY=%1").arg(QString::fromLatin1(pub.toHex())));
        return 0;
    }
    if (command == u"sign-release") {
        if (args.size() != 2) return usage();
        QFile key(args[0]), program(args[1]);
        if (!key.open(QIODevice::ReadOnly) || !program.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "Hiba: a kulcs vagy a program fájl nem olvasható.\n");
            return 1;
        }
        const QByteArray sig = maintenance::signRelease(program.readAll(), key.readAll());
        QFile out(args[1] + QStringLiteral(".sig"));
        if (sig.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(sig) != sig.size()) {
            std::fprintf(stderr, "Hiba: az aláírás nem készült el (hibás kulcs fájl?).\n");
            return 1;
        }
        std::fprintf(stdout, "%s.sig\n", args[1].toLocal8Bit().constData());
        return 0;
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    // The batch jobs lay reports out, so they run under a GUI application of their own.
    if (argc > 1 && reports::isReportCommand(argv[1])) return reports::runReportCommand(argc, argv);
    QCoreApplication app(argc, argv);
    // Ctrl+C or a stop from cron ends a run at once (130 or 143), without its partial file.
    common::exitOnTerminationSignals();
    db::Attachment::prepareEnvironment();
    QCoreApplication::setApplicationName(QStringLiteral("tamorin-admin"));
    CommandLine cl;
    if (!cl.parser.parse(app.arguments())) {
        const QStringList unknown = cl.parser.unknownOptionNames();
        const QString why =
            unknown.isEmpty()
                ? cl.parser.errorText()
                : QStringLiteral("Ismeretlen kapcsoló: %1%2")
                      .arg(unknown.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), unknown.first());
        std::fprintf(stderr, "Hiba: %s\n\n", why.toLocal8Bit().constData());
        return usage();
    }
    if (cl.parser.isSet(cl.help)) {
        std::fputs(cl.helpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (cl.parser.isSet(cl.version)) {
        out(TVerzioInfo::fileVersionOf(QByteArray(tamorin_version_block)));
        return 0;
    }
    QStringList args = cl.parser.positionalArguments();
    if (args.isEmpty()) return usage();
    const QString command = args.takeFirst();
    const common::AppConfig config = common::AppConfig::load(QCoreApplication::applicationDirPath());

    db::Attachment::Options options;
    options.password = config.databasePassword;

    // An option these commands do not know is refused by its name, never taken for a
    // file name (create-db alone has one, --demo).
    static const QStringList plainCommands = {"create-db",   "upgrade",      "backup",    "restore",
                                              "release-key", "sign-release", "verify-log"};
    if (plainCommands.contains(command)) {
        for (const QString& a : args) {
            const bool known = (command == u"create-db" && a == u"--demo") ||
                               ((command == u"backup" || command == u"restore") && a == u"--verbose");
            if (a.startsWith(QStringLiteral("--")) && !known) {
                std::fprintf(stderr, "Hiba: Ismeretlen kapcsoló: %s\n", a.toLocal8Bit().constData());
                return 1;
            }
        }
    }

    try {
        if (command == u"create-db") {
            bool demo = args.removeAll(QStringLiteral("--demo")) > 0;
            if (args.size() != 1) return usage();
            options.database = args[0];
            db::createDatabase(options, demo);
            out(QStringLiteral("Az adatbázis elkészült: %1").arg(options.database));
            // An empty database has no user to log in with: the program's first start on
            // it sets up the office.
            if (!demo)
                out(
                    QStringLiteral("Az első indításkor a program végigvezet az új cég beállításán (felhasználó, cég, "
                                   "pénztár, bizonylattömbök)."));
            return 0;
        }
        if (command == u"upgrade") {
            if (args.size() != 1) return usage();
            options.database = args[0];
            CountingSink sink;
            common::setMessageSink(&sink);
            db::Database database(options);
            db::RunUpgrade(database);
            if (database.attachment().isOpen()) {
                database.trnIbDatabase().commit();
                database.attachment().close();
            }
            common::setMessageSink(nullptr);
            if (sink.problems > 0) return 1;
            out(QStringLiteral("Az adatbázis naprakész: %1").arg(options.database));
            return 0;
        }
        if (command == u"check") {
            const bool repair = args.removeAll(QStringLiteral("--repair")) > 0;
            QString backupFile;
            if (const qsizetype at = args.indexOf(QStringLiteral("--backup")); at >= 0 && at + 1 < args.size()) {
                backupFile = args[at + 1];
                args.remove(at, 2);
            }
            if (args.size() != 1 || (!backupFile.isEmpty() && !repair)) return usage();
            options.database = args[0];
            if (repair) {
                // The rebuild replaces every row of the balance table: a backup first, so that
                // whatever it changes can be looked at or taken back.
                if (backupFile.isEmpty()) backupFile = repairBackupName(options.database);
                maintenance::backupDatabase(options.database, options.password, backupFile, [](const QString&) {});
                out(QStringLiteral("Mentés a javítás előtt: %1").arg(backupFile));
                db::Attachment attachment(options);
                const vouchers::BalanceRepair r = vouchers::rebuildBalance(attachment);
                attachment.close();
                for (const QString& line : r.report()) out(line);
            }
            db::Attachment attachment(options);
            const vouchers::BookCheckResult result = vouchers::checkBooks(attachment);
            attachment.close();
            const QStringList violations = result.violations(), notices = result.notices();
            for (const QString& v : violations) out(QStringLiteral("HIBA: ") + v);
            for (const QString& n : notices) out(QStringLiteral("Figyelem: ") + n);
            if (!violations.isEmpty()) {
                out(QStringLiteral("Az ellenőrzés %1 hibát talált: %2").arg(violations.size()).arg(options.database));
                return 1;
            }
            out(QStringLiteral("A könyvek rendben vannak: %1").arg(options.database));
            return 0;
        }
        if (command == u"verify-log") {
            if (args.size() != 1) return usage();
            options.database = args[0];
            db::Attachment attachment(options);
            const db::LogCheck result = db::verifyChangeLog(attachment);
            attachment.close();
            if (!result.intact) {
                out(QStringLiteral("HIBA: ") + result.problem);
                out(QStringLiteral("A változásnapló sérült: %1").arg(options.database));
                return 1;
            }
            out(QStringLiteral("A változásnapló ép: %1 pecsét, %2 pecsételt sor, %3 még pecsételetlen sor.")
                    .arg(result.seals)
                    .arg(result.sealedRows)
                    .arg(result.unsealedRows));
            if (!result.head.isEmpty()) out(QStringLiteral("Az utolsó pecsét: %1").arg(result.head));
            return 0;
        }
        if (int rc = maintenanceCommand(command, args, options); rc >= 0) return rc;
        std::fprintf(stderr, "Hiba: Ismeretlen parancs: %s\n\n", command.toLocal8Bit().constData());
    } catch (const db::Error& e) {
        std::fprintf(stderr, "Hiba: %s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    return usage();
}
