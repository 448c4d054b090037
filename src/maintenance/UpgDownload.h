#pragma once

#include "maintenance/Update.h"

#include <QPointer>
#include <QThread>

class QAction;

// The background update check: runs Download once at lower priority and, when the
// server names another version, shows the menu item and hands over the update file's
// path on the interface thread. It frees itself when it ends; when the program ends
// first, the transfer is abandoned and the program waits for the thread.
class UpgDownload final : public QThread {
    Q_OBJECT
public:
    // updateFile: the main window's UpdateFile; it is written on the interface thread,
    // only while `owner` (the window holding both) exists.
    UpgDownload(QObject* owner, QAction* menuItem, QString* updateFile, maintenance::UpdateSource source);

    // Creates the thread and starts it (lower priority, frees itself).
    static UpgDownload* start(QObject* owner, QAction* menuItem, QString* updateFile, maintenance::UpdateSource source);

    const maintenance::DownloadResult& result() const { return result_; }
    QString ServerVersion() const { return result_.serverVersion; }

protected:
    void run() override;  // Execute

private:
    // packagedVersion: a newer version the package manager installs (the item then tells
    // so and carries the version as its data); empty for a download.
    static void ShowMenu(const QString& file, QAction* menuItem, QString* updateFile, const QString& packagedVersion);

    QPointer<QObject> owner_;
    QPointer<QAction> MenuItem;
    QString* UpdateFile;
    maintenance::UpdateSource source_;
    maintenance::DownloadResult result_;
};
