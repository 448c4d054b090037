#pragma once

#include <QString>

namespace common {

// Where the program's own files are, for a program run from its build folder (or any
// folder of its own it may write) and for one installed by a package under /usr.
//
// data.ini and tamorin.conf are looked for beside the executable first (an office that
// keeps them there goes on as before), then in the user's configuration folder
// ($XDG_CONFIG_HOME/tamorin, by default ~/.config/tamorin), then in /etc/tamorin.
//
// A program is "installed" when its folder cannot be written or the package left its
// marker (<prefix>/share/tamorin/package-managed beside <prefix>/bin): root may write
// /usr/bin, yet a packaged file there must never be replaced nor joined by ours. An
// installed program keeps its default database in $XDG_DATA_HOME/tamorin (by default
// ~/.local/share/tamorin) and the voucher windows' remembered choices in
// $XDG_CONFIG_HOME/tamorin/tamorin.ini; a program in a folder of its own keeps both beside
// itself (data/tamorin.gdb, <program>.INI).
struct AppPaths {
    QString programFolder;  // the executable's folder
    QString configHome;     // the user's configuration base ($XDG_CONFIG_HOME)
    QString dataHome;       // the user's data base ($XDG_DATA_HOME)
    QString systemConfig = QStringLiteral("/etc/tamorin");

    // The folders from the environment (XDG variables, else the home-relative defaults).
    static AppPaths forProgramFolder(const QString& programFolder);

    // The first of programFolder/name, configHome/tamorin/name, systemConfig/name that
    // exists; empty when none does.
    QString findConfigFile(const QString& name) const;
    QString dataIni() const { return findConfigFile(QStringLiteral("data.ini")); }
    QString confFile() const { return findConfigFile(QStringLiteral("tamorin.conf")); }

    // The marker file a package installs; its presence alone makes the program installed.
    QString packageMarker() const;
    bool programFolderWritable() const;
    bool installed() const;

    // The database used without any data.ini.
    QString defaultDatabase() const;
    // The voucher windows' INI file for a program named programBaseName; its folder is
    // created when it goes to the user's configuration folder.
    QString voucherIniFile(const QString& programBaseName) const;
};

}  // namespace common
