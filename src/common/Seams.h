#pragma once

#include <QDateTime>
#include <QStringList>

#include <functional>

namespace common {

// The clock, the system's printer list and the opening of files reach the outside
// world; tests replace them. Production code leaves the defaults.

// The current local date and time.
QDateTime now();
void setClock(std::function<QDateTime()> clock);  // empty restores the system clock

// The system's printers in list order and which of them is currently selected.
struct PrinterList {
    QStringList names;
    int current = -1;  // 0-based position of the selected printer, -1 when none
};
using PrinterSource = std::function<PrinterList()>;
PrinterList printers();
// The windows install the real source (Qt's printer support); tests install their own.
void setPrinterSource(PrinterSource source);

// The pause after a rejected login, so that passwords cannot be tried in quick
// succession: a second by default; tests replace it so they need not wait.
void pauseAfterFailedLogin();
void setFailedLoginPause(std::function<void()> pause);  // empty restores the second

}  // namespace common
