#include "app/DataModule.h"

#include "app/Belepes.h"
#include "app/ElsoInditas.h"
#include "app/Info.h"
#include "app/Workspace.h"

#include <QMainWindow>
#include "common/Messages.h"
#include "common/Seams.h"
#include "common/Win1250.h"
#include "db/DBExec.h"
#include "db/DBSzerk.h"
#include "db/Error.h"
#include "db/Schema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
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
    try {
        database_.attachment().close();
        db::Attachment::Options o;
        o.database = databaseName(paths_);
        o.password = config_.databasePassword;
        // An installed program's first start: no data.ini anywhere and no database of
        // the user's own yet. A program in its own folder keeps failing with the message
        // below instead, as a wrong data.ini does.
        if (paths_.dataIni().isEmpty() && paths_.installed() && !QFileInfo::exists(o.database)) {
            if (!offerFirstDatabase(o.database)) {
                terminate();
                return;
            }
        }
        database_.attachment().setOptions(o);
        runUpgradeShowingWork(database_);
        QryCeg.close();
        QryCeg.open();
        QryPrgSet.close();
        QryPrgSet.open();
    } catch (const db::Error& e) {
        ShowMessage(QStringLiteral("Hiba az adatok elérésekor ! A program futása befejeződik ! : ") + e.message());
        fail();
        return;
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
