#pragma once

#include <QString>

namespace common {

// The program's own settings from "tamorin.conf" (INI) beside the executable:
//   [database] password  – the database administrator's password (server connections)
//   [update]   url       – base address of the update server
// A missing file or key gives empty values; an empty password lets the client library
// take ISC_PASSWORD from the environment.
struct AppConfig {
    QString databasePassword;
    QString updateUrl;

    static AppConfig load(const QString& folder);
    static QString fileName() { return QStringLiteral("tamorin.conf"); }
};

}  // namespace common
