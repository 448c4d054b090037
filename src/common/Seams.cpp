/*
 * Each seam keeps its replacement in a function-local static std::function and uses its default
 * while that is empty: the system's current time, an empty printer list with current -1, or a
 * one-second sleep.
 */
#include "common/Seams.h"

#include <QThread>

namespace common {

namespace {
std::function<QDateTime()>& clockFn()
{
    static std::function<QDateTime()> f;
    return f;
}
PrinterSource& printerFn()
{
    static PrinterSource f;
    return f;
}
std::function<void()>& pauseFn()
{
    static std::function<void()> f;
    return f;
}
}  // namespace

QDateTime now() { return clockFn() ? clockFn()() : QDateTime::currentDateTime(); }
void setClock(std::function<QDateTime()> clock) { clockFn() = std::move(clock); }

PrinterList printers() { return printerFn() ? printerFn()() : PrinterList{}; }
void setPrinterSource(PrinterSource source) { printerFn() = std::move(source); }

void pauseAfterFailedLogin()
{
    if (pauseFn())
        pauseFn()();
    else
        QThread::msleep(1000);
}
void setFailedLoginPause(std::function<void()> pause) { pauseFn() = std::move(pause); }

}  // namespace common
