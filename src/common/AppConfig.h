#pragma once

#include "common/AppPaths.h"

#include <QString>

namespace common {

// The program's own settings from "tamorin.conf" (INI), found as AppPaths says: beside
// the executable, else in the user's configuration folder, else in /etc/tamorin:
//   [database] password  – the database administrator's password (server connections)
//   [update]   url       – base address of the update server
// A missing file or key gives empty values; an empty password lets the client library
// take ISC_PASSWORD from the environment.
struct AppConfig {
    QString databasePassword;
    QString updateUrl;

    // folder: the program's folder (AppPaths::forProgramFolder decides the rest).
    static AppConfig load(const QString& folder);
    static AppConfig load(const AppPaths& paths);
    static QString fileName() { return QStringLiteral("tamorin.conf"); }
};

}  // namespace common
