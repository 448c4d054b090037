#include "printing/PreviewRequest.h"

#include <QtGlobal>

namespace printing {

namespace {
Previewer& previewerFn()
{
    static Previewer f;
    return f;
}
}  // namespace

void setPreviewer(Previewer previewer) { previewerFn() = std::move(previewer); }

void previewComposite(const std::vector<Report*>& parts, const QString& printerName)
{
    // Only a program built without the preview window gets here with nothing installed:
    // the report cannot be shown, and saying so beats a key that seems to do nothing.
    if (!previewerFn()) {
        qWarning("printing: no preview window installed, the report \"%s\" is not shown",
                 qUtf8Printable(parts.empty() ? QString() : parts.front()->jobTitle));
        return;
    }
    previewerFn()(parts, printerName);
}

void previewReport(Report& report, const QString& printerName) { previewComposite({&report}, printerName); }

}  // namespace printing
