#pragma once

#include "common/AppConfig.h"
#include "db/DataSet.h"
#include "db/Database.h"
#include "db/Error.h"

#include <QObject>

#include <functional>

class TWorkspace;
class TFrmBelepes;
class TFrmElsoInditas;
class TFrmUjCeg;

// The data module: the program's one connection, the three queries every window reads
// (companies, the logged-in user, the settings row) and the login state. Exactly one
// exists per run, reached through DM.
class TDM final : public QObject {
    Q_OBJECT
public:
    // programFolder: the executable's folder in the program, a temporary folder in tests;
    // data.ini and tamorin.conf are looked for there first (common::AppPaths).
    TDM(const QString& programFolder, TWorkspace* mainWindow, QObject* parent = nullptr);
    ~TDM() override;

    // Finds the database, runs the upgrade, opens the queries, shows the login and
    // labels the main window. On a connection failure shows the one fatal message and
    // asks the program to terminate.
    void DataModuleCreate();
    // Stamps a row about to be posted: UDATUM, UJUZER and, where the data set has a field
    // named exactly CEG_ID, the current company.
    void CommonDataWrite(db::DataSet& dataSet);

    // data.ini's first line as written (LF ends it, a trailing CR is dropped), the file
    // found as AppPaths says; without one the default database (data/tamorin.gdb under
    // the folder, or the user's own for an installed program). Throws db::Error when
    // data.ini cannot be read.
    static QString databaseName(const QString& folder);
    static QString databaseName(const common::AppPaths& paths);
    static QString readDataIni(const QString& file);

    db::Database& database() { return database_; }
    db::Attachment& IBDatabase() { return database_.attachment(); }
    const QString& programFolder() const { return folder_; }
    const common::AppPaths& paths() const { return paths_; }
    const common::AppConfig& config() const { return config_; }

    // The program was told to end (Application.Terminate): main() leaves at once.
    bool terminated() const { return terminated_; }
    void terminate();
    // Start-up failed with its fatal message (no database): the program's exit code is
    // then not 0, so a script or a desktop launcher can tell.
    bool failed() const { return failed_; }
    void fail()
    {
        failed_ = true;
        terminate();
    }

    // How the login window is shown: modally by default; tests drive it instead.
    std::function<void(TFrmBelepes&)> runLogin;
    // How the first-start question of an installed program is shown: modally by default.
    std::function<void(TFrmElsoInditas&)> runFirstStart;
    // How the setup of a new office is shown (a database without a company): modally.
    std::function<void(TFrmUjCeg&)> runOfficeSetup;

    // What a start that cannot open its database may do next.
    enum class StartupChoice { NewDatabase, OpenExisting, Quit };
    // How the question is asked: `text` in Hungarian, `details` the engine's own words.
    std::function<StartupChoice(const QString& text, const QString& details)> askStartupProblem;
    // The existing database the user picks after OpenExisting; empty: none picked.
    std::function<QString()> chooseDatabaseFile;

    // The login name the login window offers (the user the setup has just created).
    QString SuggestedLogin;

private:
    QString folder_;
    common::AppPaths paths_;
    TWorkspace* main_;
    common::AppConfig config_;
    db::Database database_;
    bool terminated_ = false;
    bool failed_ = false;

    // An installed program without data.ini and without its database yet: offers to
    // create an empty or the demo database at `database`. False when the user declined.
    bool offerFirstDatabase(const QString& database);
    // A database without a company: the setup of a new office. False when given up.
    bool offerOfficeSetup();
    // The database could not be opened (`e`): explains it and lets the user choose.
    StartupChoice startupProblem(const QString& database, const QString& ini, const db::Error& e);
    // A new, empty database in the user's data folder (a free name there).
    QString newUserDatabase();
    // Makes `database` the one later starts open: a data.ini in the user's configuration
    // folder, or in place of the one that named the unreachable database (kept as
    // data.ini.regi).
    void rememberDatabase(const QString& database);

public:
    db::Transaction TrnCeg{database_.attachment()};
    db::Transaction TrnUser{database_.attachment()};
    db::Transaction TrnPrgSet{database_.attachment()};
    db::DataSet QryCeg{database_.attachment(), TrnCeg};
    db::DataSet QryUser{database_.attachment(), TrnUser};
    db::DataSet QryPrgSet{database_.attachment(), TrnPrgSet};

    // The login state.
    int CurrentCegId = 1;
    int CurrentUserId = -911;
    int UseLastTomb = 0;
    int PrinterIndex = 0;
    bool PrintImmediately = false;
    int CopyCount = 0;
    bool IgnoreNegativ = false;
    QString UserFeladoKod;

    // Reads PrinterIndex, PrintImmediately and CopyCount from the settings row (the login
    // and a saved settings window both do this).
    void readPrintSettings();
};

extern TDM* DM;
