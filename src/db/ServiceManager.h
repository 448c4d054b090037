#pragma once

#include "db/ServiceFailure.h"

#include <QString>

#include <functional>

namespace Firebird {
class IService;
}

namespace db {

// Backup and restore through Firebird's service manager: the embedded engine's
// "service_mgr" for a plain file path, "host:service_mgr" for a database on a server
// (whose file names are then the server's).
//
// Each run attaches, starts the service with verbose output, hands every output line
// to the callback as it arrives and detaches, also on failure; a failed service throws
// db::Error saying in Hungarian what happened and what to do (ServiceFailure.h), the
// service's own message after it as the details. One run touches only the files it is given:
// nothing is remembered between runs.
class ServiceManager {
public:
    using LineCallback = std::function<void(const QString& line)>;

    struct Options {
        QString service = QStringLiteral("service_mgr");
        QString user = QStringLiteral("SYSDBA");
        QString password;  // empty: the client takes ISC_PASSWORD from the environment
    };

    explicit ServiceManager(Options options) : options_(std::move(options)) {}

    // The service manager that serves a database name as the connection uses it, and
    // the database's path as that service manager sees it: "srv:/d/x.gdb" gives
    // "srv:service_mgr" and "/d/x.gdb"; a plain path gives "service_mgr" and itself.
    static ServiceManager forDatabase(const QString& databaseName, const QString& password,
                                      QString* pathOnService = nullptr);

    const Options& options() const { return options_; }

    // Writes a backup of the database into backupFile (overwritten when present).
    void backup(const QString& databasePath, const QString& backupFile, const LineCallback& onLine);
    // Writes a backup into a file of this machine, whichever machine the service runs on:
    // the server streams it through the service connection (progress in MB, no verbose lines).
    void backupToLocalFile(const QString& databasePath, const QString& localFile, const LineCallback& onLine);
    // Restores backupFile into a new database file; fails when databasePath exists.
    void restore(const QString& backupFile, const QString& databasePath, const LineCallback& onLine);

    // Full shutdown: nobody can connect afterwards, and a refusal (db::Error) when anyone
    // is still connected after waitSeconds. The state is kept in the file itself.
    void shutdownFull(const QString& databasePath, int waitSeconds);
    // Back to normal use after a shutdown.
    void bringOnline(const QString& databasePath);

private:
    Firebird::IService* attach();
    // Runs a service action that writes no output, waiting for its end.
    void runQuiet(const QByteArray& startSpb);
    void run(const QByteArray& startSpb, const LineCallback& onLine, const QString& completion, ServiceAction action);
    Options options_;
};

}  // namespace db
