// The preview's outputs: the printer set-up, printing, the PDF file and the spreadsheet.
// Each first finishes the layout, so the output always carries every page.
#include "printing/Preview.h"

#include "common/Messages.h"
#include "printing/XlsxExport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QTimer>

#include <memory>

namespace printing {

namespace {
// While pages are written the bar is repainted at most this often; the keys wait.
constexpr int kRepaintMs = 40;
}  // namespace

WriteProgress TFrmPreview::writeProgress()
{
    // The bar counts the pages written; it is repainted now and then, the keys wait.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    return [this, clock](int written, int total) {
        if (total < 2 || clock->elapsed() < kRepaintMs) return;
        clock->restart();
        ProgressBar->setVisible(true);
        ProgressBar->setValue(qRound(written * 100.0 / total));
        if (isVisible()) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

void TFrmPreview::SetupSpeedClick()
{
    QPrinter printer(QPrinter::HighResolution);
    if (!printerName_.isEmpty()) printer.setPrinterName(printerName_);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Nyomtató beállítás"));
    dialog.setOptions(QAbstractPrintDialog::PrintDialogOptions());
    if (dialog.exec() == QDialog::Accepted) printerName_ = printer.printerName();
}

bool TFrmPreview::prepareOutput()
{
    bool relayout = false;
    for (Report* r : parts_)
        if (r->beforeOutput) {
            if (!r->beforeOutput()) return false;
            relayout = true;
        }
    if (relayout) {
        const int page = current_;
        slice_->stop();
        run_.reset();
        produced_ = false;
        produce();
        current_ = qBound(1, page, qMax(1, PagesAvailable()));
        showPage();
    }
    return true;
}

void TFrmPreview::NyomBtnClick()
{
    // Only the whole report is printed: the layout is finished first (and again when a
    // report changed a label for this output). A failed print is told: otherwise the
    // user takes the paper for printed.
    if (!finishLayout() || !prepareOutput() || !finishLayout()) return;
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = printDocument(pages_, printerName_, &error, writeProgress());
    ProgressBar->setVisible(false);
    QApplication::restoreOverrideCursor();
    if (!ok) ShowWarning(error);
}

void TFrmPreview::BtnPdfClick()
{
    QString name = pages_.jobTitle.isEmpty() ? QStringLiteral("Nyomtatvány") : pages_.jobTitle;
    for (QChar& c : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(c)) c = u'_';
    const QString path = [&] {
        QString p = saveFileName(this, QStringLiteral("Mentés PDF állományba"), name + QStringLiteral(".pdf"),
                                 QStringLiteral("PDF állományok (*.pdf)"));
        if (!p.isEmpty() && QFileInfo(p).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) != 0)
            p += QStringLiteral(".pdf");
        return p;
    }();
    if (path.isEmpty()) return;
    // The file carries every page: the layout is finished first.
    if (!finishLayout() || !prepareOutput() || !finishLayout()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = writePdf(pages_, path, 300, writeProgress());
    ProgressBar->setVisible(false);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        ShowWarning(QStringLiteral("A PDF állomány mentése nem sikerült:\n%1").arg(QDir::toNativeSeparators(path)));
        return;
    }
    if (!openFile(path))
        ShowInfo(QStringLiteral("A PDF állomány elkészült, de nincs program, amely megnyitná.\nA "
                                "mentett állomány: %1")
                     .arg(QDir::toNativeSeparators(path)));
}

void TFrmPreview::BtnExcelClick()
{
    // The layout moves the rows: it ends (and gives them back) before they are exported.
    Report* r = PreviewReport();
    if (!r || !r->rows || !finishLayout()) return;
    exportToSpreadsheet(r->exportRows ? *r->exportRows : *r->rows, this);
}

}  // namespace printing
