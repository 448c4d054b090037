#include "app/Printers.h"

#include "common/Seams.h"

#include <QPrinterInfo>

void installSystemPrinters()
{
    common::setPrinterSource([] {
        common::PrinterList list;
        list.names = QPrinterInfo::availablePrinterNames();
        list.current = static_cast<int>(list.names.indexOf(QPrinterInfo::defaultPrinterName()));
        return list;
    });
}
