/*
 * Sends laid-out pages to a system printer through QPrinter, or to an installed sink that takes
 * the printer's place. Both printDocument overloads ask the sink first. Otherwise they pass
 * printOnSystem a page count and an accessor, either a reference into a Document's vector or a
 * page unpacked from a PageStore, so one loop serves both. The sink is a function-local static
 * shared by every call, and setPrintSink replaces it.
 */
#include "printing/PrintJob.h"

#include "common/Seams.h"
#include "printing/PageDevice.h"

#include <QPainter>
#include <QPrinter>

namespace printing {

// ---- Printing ----

QString printerByIndex(int printerIndex)
{
    const common::PrinterList list = common::printers();
    // Position 1 gives names.at(0); 0 or a position past the list falls back to the current
    // printer, and with neither valid the empty name stands for the system default.
    if (printerIndex >= 1 && printerIndex <= list.names.size()) return list.names.at(printerIndex - 1);
    if (list.current >= 0 && list.current < list.names.size()) return list.names.at(list.current);
    return {};
}

namespace {

PrintSink& printSink()
{
    static PrintSink s;
    return s;
}

template <typename PageAt>
bool printOnSystem(int count, PageAt pageAt, const QString& jobTitle, const QString& printerName, QString* error,
                   const WriteProgress& progress = {})
{
    auto fail = [&](const QString& text) {
        if (error) *error = text;
        return false;
    };
    // An empty name with no installed printer fails here; a given name is checked by isValid()
    // instead.
    if (printerName.isEmpty() && common::printers().names.isEmpty())
        return fail(QStringLiteral("Nincs telepített nyomtató, a nyomtatás nem lehetséges."));
    QPrinter printer(QPrinter::HighResolution);
    if (!printerName.isEmpty()) printer.setPrinterName(printerName);
    if (!printer.isValid())
        return fail(QStringLiteral("A(z) \"%1\" nyomtató nem érhető el, a nyomtatás nem lehetséges.").arg(printerName));
    keepLargeBuffersInHeap();
    printer.setFullPage(true);
    printer.setDocName(jobTitle);
    printer.setCopyCount(1);
    // The layout comes from the first page only; with no pages the printer's own layout stays.
    if (count > 0) printer.setPageLayout(pageLayoutOf(pageAt(0).setup));
    QPainter p;
    if (!p.begin(&printer))
        return fail(QStringLiteral("A nyomtatás nem indítható el a(z) \"%1\" nyomtatón.").arg(printer.printerName()));
    for (int i = 0; i < count; ++i) {
        // A new sheet is started before every page but the first; on failure the page is told
        // 1-based, so i = 2 reports page 3.
        if (i > 0 && !printer.newPage()) {
            p.end();
            return fail(QStringLiteral("A nyomtatás megszakadt a(z) %1. oldalnál.").arg(i + 1));
        }
        paintPage(p, pageAt(i));
        if (progress) progress(i + 1, count);
    }
    if (!p.end())
        return fail(QStringLiteral("A nyomtatás nem sikerült a(z) \"%1\" nyomtatón.").arg(printer.printerName()));
    return true;
}

}  // namespace

bool printDocument(const Document& document, const QString& printerName, QString* error)
{
    if (printSink()) return printSink()(document, printerName, error);
    return printOnSystem(
        document.pageCount(), [&](int i) -> const Page& { return document.pages[static_cast<size_t>(i)]; },
        document.jobTitle, printerName, error);
}

bool printDocument(const PageStore& pages, const QString& printerName, QString* error, const WriteProgress& progress)
{
    // The sink gets the pages unpacked into a Document and no progress callback.
    if (printSink()) return printSink()(pages.document(), printerName, error);
    return printOnSystem(
        pages.count(), [&](int i) { return pages.page(i); }, pages.jobTitle, printerName, error, progress);
}

void setPrintSink(PrintSink sink) { printSink() = std::move(sink); }

}  // namespace printing
