#include "common/Seams.h"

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
}  // namespace

QDateTime now() { return clockFn() ? clockFn()() : QDateTime::currentDateTime(); }
void setClock(std::function<QDateTime()> clock) { clockFn() = std::move(clock); }

PrinterList printers() { return printerFn() ? printerFn()() : PrinterList{}; }
void setPrinterSource(PrinterSource source) { printerFn() = std::move(source); }

}  // namespace common
