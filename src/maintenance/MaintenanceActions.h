#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;
class TWorkspace;
class UpgDownload;

// The main window's maintenance items: "Adatbázis mentése", "Adatbázis visszatöltés",
// "Egyenlegtábla javítása", "Névjegy" and "Frissítés", and the background update check.

// Hooks the four items into the main window and starts the update check when an update
// address is configured (tamorin.conf beside the program).
void registerMaintenance(TWorkspace& main);

void Adatbzismentse1Click(TWorkspace& main);
void Adatbzisvisszatlts1Click(TWorkspace& main);
// "Egyenlegtábla javítása": asked, a backup into a chosen file, the running balance rebuilt
// from the vouchers in one unit of work, and what it changed shown.
void Egyenlegjavitas1Click(TWorkspace& main);
void Nvjegy1Click(TWorkspace& main);
void FrissitClick(TWorkspace& main);

namespace maintenance {

// The update check for the running program against the given base address; nullptr when
// there is nothing to check (no address, no version block, no built-in key).
UpgDownload* startUpdateCheck(TWorkspace& main, const QString& baseUrl);

// BackupDialog and RestoreDialog: the chosen file, empty when cancelled. Tests replace
// them (an empty function restores the file dialog).
using FileChooser = std::function<QString(QWidget* parent)>;
// The running program file (programFile()) was installed by the package manager, or lies
// in a folder this process cannot write: the update only tells of a newer version.
bool programIsPackaged();
void setBackupDialog(FileChooser chooser);
void setRestoreDialog(FileChooser chooser);

}  // namespace maintenance
