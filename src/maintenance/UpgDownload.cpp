#include "maintenance/UpgDownload.h"

#include "maintenance/HttpGet.h"

#include <QAction>
#include <QCoreApplication>

UpgDownload::UpgDownload(QObject* owner, QAction* menuItem, QString* updateFile, maintenance::UpdateSource source)
    : owner_(owner), MenuItem(menuItem), UpdateFile(updateFile), source_(std::move(source))
{
    if (!source_.get) {
        source_.get = [this](const QString& url) {
            return maintenance::httpGet(url, [this] { return isInterruptionRequested(); });
        };
    }
}

UpgDownload* UpgDownload::start(QObject* owner, QAction* menuItem, QString* updateFile,
                                maintenance::UpdateSource source)
{
    auto* t = new UpgDownload(owner, menuItem, updateFile, std::move(source));
    connect(t, &QThread::finished, t, &QObject::deleteLater);
    // A program that ends while the check still runs stops the transfer and waits, so
    // the thread never outlives the objects it reports to.
    // (aboutToQuit after the message loop; destroyed when the program ends without one, as
    // after a cancelled login.)
    if (QCoreApplication* app = QCoreApplication::instance()) {
        const auto stop = [t] {
            t->requestInterruption();
            t->wait();
        };
        connect(app, &QCoreApplication::aboutToQuit, t, stop);
        connect(app, &QObject::destroyed, t, stop);
    }
    t->QThread::start(QThread::LowPriority);
    return t;
}

void UpgDownload::run()
{
    result_ = maintenance::Download(source_);
    if (!result_.showMenu() || !owner_) return;
    // Widgets belong to the interface thread: ShowMenu runs there. The call is dropped if
    // the window has gone meanwhile; it does not touch the thread object, which may be
    // gone by then.
    const QString packagedVersion =
        result_.outcome == maintenance::DownloadOutcome::NewerPackaged ? result_.serverVersion : QString();
    QMetaObject::invokeMethod(
        owner_.data(),
        [file = result_.updateFile, menu = MenuItem, target = UpdateFile, packagedVersion] {
            ShowMenu(file, menu, target, packagedVersion);
        },
        Qt::QueuedConnection);
}

void UpgDownload::ShowMenu(const QString& file, QAction* menuItem, QString* updateFile, const QString& packagedVersion)
{
    if (updateFile) *updateFile = file;
    if (!menuItem) return;
    if (!packagedVersion.isEmpty()) {
        // In the item's place: what is new and who installs it.
        menuItem->setText(QStringLiteral("Új verzió: %1 (a csomagkezelő telepíti)").arg(packagedVersion));
        menuItem->setData(packagedVersion);
    }
    menuItem->setVisible(true);
}
