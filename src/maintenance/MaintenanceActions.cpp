#include "maintenance/MaintenanceActions.h"

#include <QMainWindow>
#include "app/DataModule.h"
#include "app/Info.h"
#include "app/Workspace.h"
#include "common/AppConfig.h"
#include "common/Messages.h"
#include "maintenance/DatabaseMaintenance.h"
#include "maintenance/ReleaseSignature.h"
#include "maintenance/ServiceProgress.h"
#include "maintenance/UpgDownload.h"
#include "maintenance/VerzioInfo.h"
#include "maintenance/about.h"
#include "vouchers/BalanceRepair.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>

namespace maintenance {

namespace {

FileChooser g_backupDialog;
FileChooser g_restoreDialog;

// The file the dialog set up by `setUp` was answered with, empty when cancelled. The
// keyboard goes back to the window that asked once the dialog is gone, also where no
// window manager hands it back.
QString chosenFile(QWidget* parent, const std::function<void(QFileDialog&)>& setUp)
{
    QString file;
    {
        QFileDialog d(parent);
        d.setDefaultSuffix(QStringLiteral("gbk"));
        d.setNameFilter(QStringLiteral("*.gbk"));
        setUp(d);
        if (d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty()) file = d.selectedFiles().first();
    }
    if (parent && parent->isVisible()) parent->activateWindow();
    return file;
}

QString BackupDialog(QWidget* parent)
{
    if (g_backupDialog) return g_backupDialog(parent);
    return chosenFile(parent, [](QFileDialog& d) {
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.selectFile(QStringLiteral("mentes"));
    });
}

QString RestoreDialog(QWidget* parent)
{
    if (g_restoreDialog) return g_restoreDialog(parent);
    return chosenFile(parent, [](QFileDialog& d) {
        d.setAcceptMode(QFileDialog::AcceptOpen);
        d.setFileMode(QFileDialog::ExistingFile);
    });
}

// The info window follows the engine's lines: a Hungarian line per stage and the bar in
// front, the engine's own lines behind "Részletek".
class ProgressView {
public:
    ProgressView(TFrmInfo& info, ServiceProgress::Kind kind, const QString& file) : info_(info), progress_(kind, file)
    {
        show(progress_.start());
    }
    void line(const QString& engineLine)
    {
        info_.addDetail(engineLine);
        if (auto step = progress_.feed(engineLine)) show(*step);
    }
    void swapping() { show(progress_.swapping()); }
    void finished() { show(progress_.finished()); }

private:
    void show(const ServiceProgress::Step& step)
    {
        info_.setProgress(step.percent);
        info_.setText(step.text);
    }
    TFrmInfo& info_;
    ServiceProgress progress_;
};

void commitIfActive(db::Transaction& t)
{
    if (t.isActive()) t.commit();
}

// The backup service with its progress lines in the info window; the
// connection reopened if it went away. Throws db::Error.
void runBackup(const QString& file)
{
    {
        TFrmInfo info;
        info.show();
        ProgressView view(info, ServiceProgress::Kind::Backup, file);
        try {
            backupDatabase(DM->IBDatabase().options().database, DM->config().databasePassword, file,
                           [&view](const QString& line) { view.line(line); });
            view.finished();
        } catch (...) {
            if (!DM->IBDatabase().isOpen()) {
                try {
                    DM->IBDatabase().open();
                } catch (const db::Error&) {
                }
            }
            throw;
        }
    }
    if (!DM->IBDatabase().isOpen()) DM->IBDatabase().open();
}

}  // namespace

void setBackupDialog(FileChooser chooser) { g_backupDialog = std::move(chooser); }
void setRestoreDialog(FileChooser chooser) { g_restoreDialog = std::move(chooser); }

bool programIsPackaged()
{
    return common::AppPaths::forProgramFolder(QFileInfo(programFile()).absolutePath()).installed();
}

UpgDownload* startUpdateCheck(TWorkspace& main, const QString& baseUrl)
{
    UpdateSource src;
    src.baseUrl = baseUrl;
    src.programFile = programFile();
    const Finfo f = TVerzioInfo::GetFinfo(src.programFile);
    src.runningVersion = f.FileVersion;
    src.programName = f.OriginalFileName;
    src.publicKey = updatePublicKey();
    src.packageManaged = programIsPackaged();
    // Without an address, a name to ask for or a key to check with, there is nothing an
    // update could safely deliver. A packaged program only tells of a newer version and
    // needs no key for that.
    if (src.baseUrl.isEmpty() || src.programName.isEmpty() || (src.publicKey.isEmpty() && !src.packageManaged))
        return nullptr;
    return UpgDownload::start(main.frame(), main.Frissit, &main.UpdateFile, std::move(src));
}

}  // namespace maintenance

void Adatbzismentse1Click(TWorkspace& main)
{
    const QString file = maintenance::BackupDialog(main.frame());
    if (file.isEmpty()) return;
    try {
        maintenance::commitIfActive(DM->database().trnIbDatabase());
        maintenance::runBackup(file);
        // Told with its name and size, so the user sees where it went and that it holds
        // something.
        ShowInfo(QStringLiteral("A mentés elkészült: %1 (%2)")
                     .arg(QDir::toNativeSeparators(file), maintenance::sizeText(QFileInfo(file).size())));
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
    // The progress window has gone: the keyboard back to the main window.
    main.frame()->activateWindow();
}

void Adatbzisvisszatlts1Click(TWorkspace& main)
{
    if (!AskYesNo(QStringLiteral("Figyelem! Visszatöltés után az adatbázis a mentéskori állapotába kerül:"),
                  QStringLiteral("a mentés óta rögzített adatok elvesznek. A visszatöltés végén a program bezárul, "
                                 "utána indítsa el újra."),
                  QStringLiteral("Folytassuk?"), false))
        return;
    const QString file = maintenance::RestoreDialog(main.frame());
    if (file.isEmpty()) return;

    db::Attachment& connection = DM->IBDatabase();
    maintenance::RestoreRequest req;
    req.databaseName = connection.options().database;
    req.password = DM->config().databasePassword;
    req.backupFile = file;
    req.ownConnection = &connection;
    maintenance::ProgressView* view = nullptr;
    req.closeOwnConnection = [&connection, &view] {
        if (view) view->swapping();
        DM->QryCeg.close();
        DM->QryUser.close();
        DM->QryPrgSet.close();
        connection.close();
    };
    try {
        maintenance::commitIfActive(DM->database().trnIbDatabase());
        {
            TFrmInfo info;
            info.setTitle(QStringLiteral("Adatok helyreállítása folyamatban, kérem várjon!"));
            info.show();
            maintenance::ProgressView progress(info, maintenance::ServiceProgress::Kind::Restore, file);
            view = &progress;
            maintenance::restoreDatabase(req, [&progress](const QString& line) { progress.line(line); });
            progress.finished();
            view = nullptr;
        }
    } catch (const maintenance::RestoreRefused& e) {
        // Refused at the last moment, after the program's own connection was closed for
        // the swap: the database is unchanged, but this program has to start again.
        if (!connection.isOpen()) {
            ShowWarning(e.message() + QStringLiteral("\nA programot újra kell indítani."));
            DM->terminate();
            main.ActKilepesExecute();
            return;
        }
        ShowWarning(e.message());
        return;
    } catch (const db::Error& e) {
        // Nothing was replaced. Before the swap the program goes on with the database it
        // had; once its connection was closed for the swap, the windows' queries are gone
        // with it, and a fresh start is the only sound way on.
        if (connection.isOpen()) {
            ShowError(e.message());
            return;
        }
        ShowError(e.message() + QStringLiteral("\nA programot újra kell indítani."));
        DM->terminate();
        main.ActKilepesExecute();
        return;
    }
    ShowMessage(QStringLiteral("A visszatöltés kész. A program most bezárul: indítsa el újra, és jelentkezzen be!"));
    DM->terminate();
    main.ActKilepesExecute();
}

void Egyenlegjavitas1Click(TWorkspace& main)
{
    if (!AskYesNo(QStringLiteral("Újraépíti a pénztárak egyenlegtábláját a bizonylatokból?"),
                  QStringLiteral("Előtte mentés készül az adatbázisról, utána a program kiírja, mit javított."),
                  QStringLiteral("Folytassuk?"), false))
        return;
    const QString file = maintenance::BackupDialog(main.frame());
    if (file.isEmpty()) return;
    try {
        maintenance::commitIfActive(DM->database().trnIbDatabase());
        maintenance::runBackup(file);
        const vouchers::BalanceRepair r = vouchers::rebuildBalance(DM->IBDatabase());
        // A long list of days would not fit a message box: the first ones and the count.
        QStringList lines = r.report();
        const qsizetype limit = 12;
        if (lines.size() > limit + 1) {
            const qsizetype rest = lines.size() - 1 - limit;
            lines.remove(limit, rest);
            lines.insert(limit, QStringLiteral("… és további %1 javított nap.").arg(rest));
        }
        lines.prepend(QStringLiteral("Mentés a javítás előtt: %1").arg(file));
        ShowMessage(lines.join(u'\n'));
    } catch (const db::Error& e) {
        ShowError(QStringLiteral("Az egyenlegtábla újraépítése nem sikerült, semmi sem változott.\n") + e.message());
    }
    main.frame()->activateWindow();
}

void Nvjegy1Click(TWorkspace& main)
{
    TAboutBox box(main.frame());
    box.exec();
}

void FrissitClick(TWorkspace& main)
{
    if (maintenance::programIsPackaged()) {
        const QString version = main.Frissit ? main.Frissit->data().toString() : QString();
        ShowMessage(QStringLiteral("Elérhető a program újabb verziója%1.\n"
                                   "A programot a rendszer csomagkezelője telepítette, az új verziót is az "
                                   "telepíti (például: apt update, majd apt upgrade).")
                        .arg(version.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(version)));
        return;
    }
    const QByteArray key = maintenance::updatePublicKey();
    if (!maintenance::updateFileVerified(main.UpdateFile, key)) {
        ShowWarning(
            QStringLiteral("A frissítés még nem töltődött le, vagy a letöltött fájl nem "
                           "ellenőrizhető. A program a következő indításkor újra "
                           "megpróbálja letölteni."));
        return;
    }
    if (!AskYesNo(QStringLiteral("Frissítsem a programot az új verzióra?"),
                  QStringLiteral("A folyamat végén a prgramot újra kell indítani!"), QString(), false))
        return;
    maintenance::InstallRequest req;
    req.programFile = maintenance::programFile();
    req.runningVersion = TVerzioInfo::GetFileVersion();
    req.updateFile = main.UpdateFile;
    req.publicKey = key;
    req.packageManaged = maintenance::programIsPackaged();
    req.backup = [](const QString& file) {
        maintenance::commitIfActive(DM->TrnCeg);
        maintenance::commitIfActive(DM->database().trnIbDatabase());
        maintenance::runBackup(file);
    };
    const maintenance::InstallResult r = maintenance::installUpdate(req);
    if (!r.ok) {
        ShowError(r.message);
        return;
    }
    DM->terminate();
    main.ActKilepesExecute();
}

void registerMaintenance(TWorkspace& main)
{
    main.registerWindow(QStringLiteral("Adatbzismentse1"), [&main] { Adatbzismentse1Click(main); });
    main.registerWindow(QStringLiteral("Adatbzisvisszatlts1"), [&main] { Adatbzisvisszatlts1Click(main); });
    main.registerWindow(QStringLiteral("Egyenlegjavitas1"), [&main] { Egyenlegjavitas1Click(main); });
    main.registerWindow(QStringLiteral("Nvjegy1"), [&main] { Nvjegy1Click(main); });
    main.registerWindow(QStringLiteral("Frissit"), [&main] { FrissitClick(main); });
    const common::AppConfig config = common::AppConfig::load(QCoreApplication::applicationDirPath());
    if (!config.updateUrl.isEmpty()) maintenance::startUpdateCheck(main, config.updateUrl);
}
