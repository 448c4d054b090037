#pragma once

#include "printing/Report.h"

#include <QPageLayout>

// What every output of laid-out pages shares, the file and the printer alike: not for the
// print forms, which only describe reports.
namespace printing {

// A page's size and orientation as a paint device takes it; the margins are the bands'
// business, so the device gets none.
QPageLayout pageLayoutOf(const PageSetup& setup);

// Laying out and printing a long report take and free the same large blocks over and
// over: zlib's state for every packed page (a quarter megabyte) and Qt's PDF engine's
// buffer for every written page (many megabytes; the printer's too, on systems that print
// through PDF). With glibc's default thresholds those blocks go back to the kernel at
// every free and are faulted in again at the next page, which costs more than the work
// itself. Keeping them in the heap makes a long report's layout and PDF several times
// faster; the price is some megabytes the process keeps after its first long report.
// Called before such work; the first call decides.
void keepLargeBuffersInHeap();

}  // namespace printing
