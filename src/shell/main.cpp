// The program's entry: the main window first (it installs the Enter rule), then the data
// module, whose creation runs the upgrade and the login; the main window shows only when
// a user has logged in.

#include "shell/Main.h"
#include "app/Belepes.h"
#include "app/DataModule.h"
#include "app/Printers.h"
#include "app/Uzenetek.h"
#include "common/Interrupt.h"
#include "db/Attachment.h"
#include "maintenance/VerzioInfo.h"
#include "shell/WindowRegistry.h"

#include <QApplication>
#include <QDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <cstring>

// The version block the build links into the program (maintenance/VersionBlock.cpp.in).
extern "C" const char tamorin_version_block[];

namespace {

// --version and --help answer before any window (and without a display).
int commandLineOnly(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--version") || !std::strcmp(argv[i], "-v")) {
            std::printf("%s\n",
                        TVerzioInfo::fileVersionOf(QByteArray(tamorin_version_block)).toLocal8Bit().constData());
            return 0;
        }
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(
                "Használat: tamorin [--version] [--help]\n"
                "A Tamorin házipénztár programja. Az adatbázis helyét a data.ini első sora adja;\n"
                "a data.ini és a tamorin.conf helye: a program mappája, majd\n"
                "$XDG_CONFIG_HOME/tamorin/ (~/.config/tamorin/), majd /etc/tamorin/.\n"
                "Részletek: man tamorin\n",
                stdout);
            return 0;
        }
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (int rc = commandLineOnly(argc, argv); rc >= 0) return rc;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tamorin"));
    QApplication::setOrganizationName(QStringLiteral("Tamorin"));
    // Ties the windows to the installed desktop entry (its icon and name in the task bar).
    QGuiApplication::setDesktopFileName(QStringLiteral("hu.tamorin.Tamorin"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/app.svg")));
    // Month and day names, the first day of the week and number formats of every Qt
    // widget (the date picker's calendar above all) come from the default locale, not
    // from the translation: Hungarian whatever the machine's own setting.
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
    // Qt's own dialogs (file, printer) in Hungarian, like the rest of the program.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_hu"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    db::Attachment::prepareEnvironment();
    DialogMessageSink sink;
    common::setMessageSink(&sink);
    installSystemPrinters();

    auto* mainWindow = new TFrmMain;
    registerWindows(*mainWindow);
    int rc = 0;
    // SIGTERM (a shutdown, a stop from the desktop) and SIGINT end the program its normal
    // way: open dialogs (the login, a message) are closed, then the main window, and the
    // data module closes the connection with its commit. Exit code 128 + the signal.
    int stoppedBy = 0;
    common::catchTerminationSignals([&stoppedBy, mainWindow](int sig) {
        stoppedBy = sig;
        if (DM) DM->terminate();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) dialog->reject();
        }
        mainWindow->close();
        QCoreApplication::quit();
    });
    {
        TDM dm(QCoreApplication::applicationDirPath(), mainWindow);
        // For the start-up benchmark: report when the login is on the screen, then leave.
        if (qEnvironmentVariableIsSet("TAMORIN_STARTUP_PROBE")) {
            dm.runLogin = [](TFrmBelepes& login) {
                QTimer::singleShot(0, &login, [&login] {
                    std::fputs("LOGIN_SHOWN\n", stdout);
                    std::fflush(stdout);
                    login.CancelBtnClick();
                });
                login.exec();
            };
        }
        dm.DataModuleCreate();
        if (dm.failed()) rc = 1;
        if (!dm.terminated()) {
            mainWindow->setPlacementUser(dm.CurrentUserId);
            mainWindow->show();
            rc = QApplication::exec();
        }
        // The child windows go first: they may still use the data module.
        delete mainWindow;
    }
    return stoppedBy ? 128 + stoppedBy : rc;
}
