// tamorin-admin: the command line for the bookkeeper and the administrator.
//   create-db PATH [--demo]   a new, empty database (refuses an existing file)
//   upgrade PATH              the start-up upgrade, its messages printed
//   ledger-export, cash-report, close   the bookkeeper's batch jobs (reports/AdminCommands.h)

#include "common/AppConfig.h"
#include "common/Messages.h"
#include "db/Attachment.h"
#include "db/DBSzerk.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/Schema.h"
#include "reports/AdminCommands.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

void out(const QString& s)
{
    std::fprintf(stdout, "%s\n", s.toLocal8Bit().constData());
}

int usage()
{
    std::fprintf(stderr,
                 "Használat:\n"
                 "  tamorin-admin create-db ADATBÁZIS [--demo]\n"
                 "  tamorin-admin upgrade ADATBÁZIS\n");
    return 2;
}

// Prints every message and remembers whether anything went wrong.
class CountingSink final : public common::MessageSink {
public:
    int problems = 0;
    void showWarning(const QString& t) override { ++problems; console.showWarning(t); }
    void showInfo(const QString& t) override { ++problems; console.showInfo(t); }
    void showMessage(const QString& t) override { console.showMessage(t); }
    void showError(const QString& t) override { ++problems; console.showError(t); }
    bool askYesNo(const QString& a, const QString& b, const QString& c, bool d) override
    {
        return console.askYesNo(a, b, c, d);
    }

private:
    common::ConsoleMessageSink console;
};

}  // namespace

int main(int argc, char** argv)
{
    // The batch jobs lay reports out, so they run under a GUI application of their own.
    if (argc > 1 && reports::isReportCommand(argv[1])) return reports::runReportCommand(argc, argv);
    QCoreApplication app(argc, argv);
    db::Attachment::prepareEnvironment();
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) return usage();
    const QString command = args.takeFirst();
    const common::AppConfig config = common::AppConfig::load(QCoreApplication::applicationDirPath());

    db::Attachment::Options options;
    options.password = config.databasePassword;

    try {
        if (command == u"create-db") {
            bool demo = args.removeAll(QStringLiteral("--demo")) > 0;
            if (args.size() != 1) return usage();
            options.database = args[0];
            db::createDatabase(options, demo);
            out(QStringLiteral("Az adatbázis elkészült: %1").arg(options.database));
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
    } catch (const db::Error& e) {
        std::fprintf(stderr, "Hiba: %s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    return usage();
}
