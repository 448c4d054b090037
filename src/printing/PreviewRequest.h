#pragma once

#include "printing/Report.h"

#include <QString>

#include <functional>
#include <vector>

// How a print form asks for its preview without knowing any window: the form describes
// its report with the band-report layer, which the command line uses as well, and asks
// here to show it. The preview window (printing/Preview.h) answers: the windows' side
// installs it (installPreviewWindow()), so a program without windows never links it.
namespace printing {

// Shows the preview of a report (or a composite) and returns when it has been closed.
void previewReport(Report& report, const QString& printerName = {});
void previewComposite(const std::vector<Report*>& parts, const QString& printerName = {});

// What shows the preview; empty: nothing installed, and a request shows nothing.
using Previewer = std::function<void(const std::vector<Report*>& parts, const QString& printerName)>;
void setPreviewer(Previewer previewer);

}  // namespace printing
