#include "app/DataModule.h"

#include "app/Belepes.h"
#include "app/ElsoInditas.h"
#include "app/Info.h"
#include "app/UjCeg.h"
#include "app/Workspace.h"

#include <QMainWindow>
#include "common/Messages.h"
#include "common/Seams.h"
#include "common/Win1250.h"
#include "db/DBExec.h"
#include "db/DBSzerk.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/Work.h"
#include "setup/OfficeSetup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStringDecoder>
#include <QWindow>

TDM* DM = nullptr;

namespace {
// The start-up upgrade of a database left by an older program adds columns, indexes and
// procedures, and may fill a new table from years of vouchers: seconds on a long
// history, before any window of the program is up. From its first change on a note says
// so and the cursor shows that the program works; an up-to-date database shows nothing.
void runUpgradeShowingWork(db::Database& database)
{
    std::unique_ptr<TFrmInfo> note;
    struct Cursor {
        bool busy = false;
        ~Cursor()
        {
            if (busy) QGuiApplication::restoreOverrideCursor();
        }
    } cursor;
    const db::BeforeFirstChange notice([&] {
        note = std::make_unique<TFrmInfo>();
        note->setWindowTitle(QStringLiteral("Adatbázis frissítése"));
        note->setTitle(QStringLiteral("Az adatbázis frissítése folyamatban, kérem várjon!"));
        note->setText(
            QStringLiteral("Az új programváltozat kiegészíti az adatbázist. Ez egyszer, hosszú "
                           "előzmény esetén néhány percig tart."));
        // No window of the program is up yet: the note stands in the middle of the screen.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            note->move(screen->availableGeometry().center() - note->rect().center());
        note->show();
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        cursor.busy = true;
        // The window system maps the note a moment later, and the upgrade holds the
        // program until it ends: the note is painted before the upgrade goes on.
        QElapsedTimer waited;
        waited.start();
        while (!(note->windowHandle() && note->windowHandle()->isExposed()) && waited.elapsed() < 500)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        note->repaint();
        // Handed to the window system now: the upgrade holds the event loop from here.
        QGuiApplication::sync();
    });
    db::RunUpgrade(database);
}
}  // namespace

TDM::TDM(const QString& programFolder, TWorkspace* mainWindow, QObject* parent)
    : QObject(parent),
      folder_(programFolder),
      paths_(common::AppPaths::forProgramFolder(programFolder)),
      main_(mainWindow),
      config_(common::AppConfig::load(paths_))
{
    DM = this;
    QryCeg.setSql({"select c.* ,", "(select IRSZ || ' ' || NEV from  VAROS v where v.id = c.VAROS_ID) as calcvaros", "",
                   "from CEG c", "where c.elo = 1"});
    // The login finds the user by name and checks the password's hash itself, then
    // positions this query on him.
    QryUser.setSql({"select * from PENZTAROS", "where ID = :ID"});
    QryPrgSet.setSql({"select * from PRG_SET"});
    runLogin = [](TFrmBelepes& dlg) { dlg.exec(); };
    runFirstStart = [](TFrmElsoInditas& dlg) { dlg.exec(); };
    runOfficeSetup = [](TFrmUjCeg& dlg) { dlg.exec(); };
    askStartupProblem = [](const QString& text, const QString& details) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Az adatbázis nem érhető el - Tamorin"), text);
        QPushButton* create = box.addButton(QStringLiteral("Ú&j adatbázis"), QMessageBox::AcceptRole);
        QPushButton* open = box.addButton(QStringLiteral("&Meglévő adatbázis megnyitása…"), QMessageBox::ActionRole);
        QPushButton* quit = box.addButton(QStringLiteral("&Kilépés"), QMessageBox::RejectRole);
        if (!details.isEmpty()) box.setDetailedText(details);
        box.setDefaultButton(quit);
        box.setEscapeButton(quit);
        box.exec();
        if (box.clickedButton() == create) return StartupChoice::NewDatabase;
        if (box.clickedButton() == open) return StartupChoice::OpenExisting;
        return StartupChoice::Quit;
    };
    chooseDatabaseFile = [] {
        return QFileDialog::getOpenFileName(
            nullptr, QStringLiteral("Meglévő adatbázis megnyitása"), QDir::homePath(),
            QStringLiteral("Firebird adatbázis (*.gdb *.fdb *.GDB *.FDB);;Minden fájl (*)"));
    };
}

TDM::~TDM()
{
    QryCeg.close();
    QryUser.close();
    QryPrgSet.close();
    try {
        database_.attachment().close();  // commits what is still open
    } catch (const db::Error&) {
    }
    if (DM == this) DM = nullptr;
}

void TDM::terminate() { terminated_ = true; }

QString TDM::databaseName(const QString& folder) { return databaseName(common::AppPaths::forProgramFolder(folder)); }

QString TDM::databaseName(const common::AppPaths& paths)
{
    const QString ini = paths.dataIni();
    return ini.isEmpty() ? paths.defaultDatabase() : readDataIni(ini);
}

QString TDM::readDataIni(const QString& ini)
{
    QFile f(ini);
    if (!f.open(QIODevice::ReadOnly))
        throw db::Error(QStringLiteral("A data.ini nem olvasható: %1").arg(f.errorString()));
    QByteArray bytes = f.readAll();
    qsizetype lf = bytes.indexOf('\n');
    if (lf >= 0) bytes.truncate(lf);
    if (bytes.endsWith('\r')) bytes.chop(1);
    // The client takes the name up to its first NUL byte: a damaged file would silently
    // open (or create) another database.
    if (bytes.contains('\0'))
        throw db::Error(QStringLiteral("A data.ini első sora érvénytelen (NUL) karaktert tartalmaz: %1").arg(ini));
    // Written by an editor here the file is UTF-8; one brought over from an older Windows
    // installation is Windows-1250. A Windows-1250 accented name is never valid UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    return utf8.hasError() ? common::fromWin1250(bytes) : text;
}

void TDM::DataModuleCreate()
{
    CurrentCegId = 1;
    CurrentUserId = -911;
    db::Attachment::Options o;
    o.password = config_.databasePassword;
    QString ini;
    // Set when the user chose another database after a failed start: remembered in a
    // data.ini only once it has opened.
    bool remember = false;
    for (;;) {
        try {
            database_.attachment().close();
            if (o.database.isEmpty()) {
                ini = paths_.dataIni();
                o.database = databaseName(paths_);
                // An installed program's first start: no data.ini anywhere and no
                // database of the user's own yet.
                if (ini.isEmpty() && paths_.installed() && !QFileInfo::exists(o.database)) {
                    if (!offerFirstDatabase(o.database)) {
                        terminate();
                        return;
                    }
                }
            }
            database_.attachment().setOptions(o);
            runUpgradeShowingWork(database_);
            if (remember) rememberDatabase(o.database);
            remember = false;
            if (setup::needsOfficeSetup(database_.attachment()) && !offerOfficeSetup()) {
                terminate();
                return;
            }
            QryCeg.close();
            QryCeg.open();
            // The login offers the company just set up.
            if (!SuggestedLogin.isEmpty()) QryCeg.locate("ID", qint64(CurrentCegId));
            QryPrgSet.close();
            QryPrgSet.open();
            break;
        } catch (const db::Error& e) {
            switch (startupProblem(o.database, ini, e)) {
                case StartupChoice::Quit:
                    fail();
                    return;
                case StartupChoice::NewDatabase:
                    try {
                        o.database = newUserDatabase();
                        remember = true;
                    } catch (const db::Error& created) {
                        ShowError(created.message());
                    }
                    continue;
                case StartupChoice::OpenExisting: {
                    const QString file = chooseDatabaseFile ? chooseDatabaseFile() : QString();
                    if (!file.isEmpty()) {
                        o.database = file;
                        remember = true;
                    }
                    continue;
                }
            }
        }
    }
    IgnoreNegativ = QryPrgSet.asInt("NEGATIV") == 1;

    {
        TFrmBelepes login(this);
        if (runLogin) runLogin(login);
    }

    const QString ceg = QryCeg.text("NEV");
    if (main_) {
        main_->frame()->setWindowTitle(QStringLiteral("Tamorin program. Könyvelt cég: ") + ceg);
        main_->setStatusTexts(QStringLiteral("Cég: ") + ceg, QStringLiteral("Felhasználó: ") + QryUser.text("NEV"));
    }
    if (!QryPrgSet.isActive()) {
        try {
            QryPrgSet.open();
        } catch (const db::Error& e) {
            ShowError(e.message());
        }
    }
}

bool TDM::offerFirstDatabase(const QString& database)
{
    TFrmElsoInditas dialog(database);
    if (runFirstStart) runFirstStart(dialog);
    if (dialog.choice() == TFrmElsoInditas::Choice::None) return false;
    if (!QDir().mkpath(QFileInfo(database).absolutePath()))
        throw db::Error(QStringLiteral("A mappa nem hozható létre: %1").arg(QFileInfo(database).absolutePath()));
    db::Attachment::Options o;
    o.database = database;
    o.password = config_.databasePassword;
    db::createDatabase(o, dialog.choice() == TFrmElsoInditas::Choice::Demo);
    return true;
}

bool TDM::offerOfficeSetup()
{
    QStringList currencies;
    {
        db::Work work(database_.attachment());
        db::Query q(work, {"select KOD from DEVIZA where coalesce(ELO, 1) = 1 and KOD is not null order by KOD"});
        for (q.open(); !q.eof(); q.next()) currencies << q.asString("KOD").value_or(QString()).trimmed();
        q.close();
        work.commit();
    }
    TFrmUjCeg dialog([this](const setup::OfficeSetup& s) { return setup::writeOfficeSetup(database_.attachment(), s); },
                     currencies);
    if (runOfficeSetup) runOfficeSetup(dialog);
    if (dialog.result() != QDialog::Accepted) return false;
    SuggestedLogin = dialog.value().user.login.trimmed();
    CurrentCegId = static_cast<int>(dialog.created().companyId);
    return true;
}

TDM::StartupChoice TDM::startupProblem(const QString& database, const QString& ini, const db::Error& e)
{
    // The Hungarian sentence first; the engine's own words (English) only as details.
    QString reason = e.message();
    QString details = e.detail();
    if (const qsizetype at = reason.indexOf(QStringLiteral("\nRészletek: ")); at >= 0) reason.truncate(at);
    if (e.gdsCode() != 0 && details.isEmpty()) {
        details = reason;
        reason = QStringLiteral("Az adatbázis-kezelő hibát jelzett.");
    }
    const QString shown = QDir::toNativeSeparators(database);
    const QString where =
        ini.isEmpty() ? QStringLiteral("Nincs data.ini: a program az alapértelmezett helyen keresi az adatbázist.")
                      : QStringLiteral(
                            "Az adatbázis nevét a(z) %1 fájl adja meg; ha az adatbázis máshol van, "
                            "javítsa ki benne.")
                            .arg(QDir::toNativeSeparators(ini));
    const QString text = QStringLiteral(
                             "A program nem tudja megnyitni az adatbázisát:\n%1\n\n%2\n\n%3\n\n"
                             "Létrehozhat egy új, üres adatbázist a saját adatmappájában (a program "
                             "végigvezet egy új cég beállításán), megnyithat egy meglévő adatbázist, vagy "
                             "kiléphet.")
                             .arg(shown, reason, where);
    return askStartupProblem(text, details);
}

QString TDM::newUserDatabase()
{
    const QString folder = QDir(paths_.dataHome).filePath(QStringLiteral("tamorin"));
    if (!QDir().mkpath(folder)) throw db::Error(QStringLiteral("A mappa nem hozható létre: %1").arg(folder));
    QString file = QDir(folder).filePath(QStringLiteral("tamorin.gdb"));
    for (int n = 2; QFileInfo::exists(file); ++n) file = QDir(folder).filePath(QStringLiteral("tamorin-%1.gdb").arg(n));
    db::Attachment::Options o;
    o.database = file;
    o.password = config_.databasePassword;
    db::createDatabase(o, false);
    return file;
}

void TDM::rememberDatabase(const QString& database)
{
    QString ini = paths_.dataIni();
    // A data.ini of the system's (/etc) stays for the other users: the user's own one,
    // found before it, names the new database.
    if (ini.isEmpty() || ini.startsWith(paths_.systemConfig + u'/')) {
        const QString folder = QDir(paths_.configHome).filePath(QStringLiteral("tamorin"));
        QDir().mkpath(folder);
        ini = QDir(folder).filePath(QStringLiteral("data.ini"));
    } else {
        const QString old = ini + QStringLiteral(".regi");
        QFile::remove(old);
        QFile::rename(ini, old);
    }
    QFile f(ini);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(database.toUtf8() + '\n') < 0) {
        ShowWarning(QStringLiteral("A data.ini nem írható (%1): a következő indításkor a program ismét rákérdez az "
                                   "adatbázisra.\n%2")
                        .arg(ini, f.errorString()));
    }
}

void TDM::readPrintSettings()
{
    if (auto p = QryPrgSet.asInt("DEF_PRINTER")) {
        PrinterIndex = static_cast<int>(*p);
    } else {
        // The printer the system has selected, counted from 1 (0 when there is none).
        PrinterIndex = common::printers().current + 1;
    }
    PrintImmediately = QryPrgSet.asInt("BIZ_PREVIEW") == 1;
    CopyCount = static_cast<int>(QryPrgSet.asInt("DEF_PLD").value_or(2));
}

void TDM::CommonDataWrite(db::DataSet& ds)
{
    ds.setValue(QStringLiteral("UDATUM"), common::now());
    ds.setValue(QStringLiteral("UJUZER"), qint64(CurrentUserId));
    const auto& names = ds.fieldNames();
    // Only a field named exactly CEG_ID: ID_CEG columns are their windows' business.
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == QLatin1String("CEG_ID")) {
            ds.setValue(static_cast<int>(i), qint64(CurrentCegId));
            break;
        }
    }
}
