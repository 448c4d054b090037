#pragma once

#include "printing/Report.h"

// Laid-out pages sent to a printer through Qt's printer support: the window side of the
// printing layer (the print forms and the command line only lay out and write files).
namespace printing {

// The printer at a 1-based position in the system's list (common::printers()); an
// empty name, meaning the system's current printer, for 0 or a position out of range.
QString printerByIndex(int printerIndex);

// One print run of one copy. printerName empty: the system's current printer. Returns
// false with a Hungarian reason in *error when there is no printer or the job fails.
bool printDocument(const Document& document, const QString& printerName, QString* error);
// The same from packed pages (the preview's); a test's sink receives them as a Document.
bool printDocument(const PageStore& pages, const QString& printerName, QString* error,
                   const WriteProgress& progress = {});

// The seam behind printDocument(): production prints through QPrinter; tests install
// a function that records the runs. Empty restores the real printer.
using PrintSink = std::function<bool(const Document& document, const QString& printerName, QString* error)>;
void setPrintSink(PrintSink sink);

}  // namespace printing
