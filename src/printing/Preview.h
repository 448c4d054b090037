#pragma once

#include "printing/PreviewRequest.h"
#include "printing/PrintJob.h"
#include "printing/Report.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QTimer;
class QProgressBar;
class QToolButton;
class QPushButton;

namespace printing {

class PageView;

// "Nyomtatási kép": the one preview every printed output goes through. A top-level
// window (not a child of the main window's frame), shown maximised. It lays the report
// out when shown, page by page, with the progress bar advancing: the first page is on
// screen as soon as it is laid out, the rest follow in short slices between the user's
// keys and clicks (the page count grows). The user pages, zooms (30…140 in steps of 8,
// fit page, fit width, mouse click: left in, right out), sets up the printer, prints,
// saves a PDF or exports the rows as a spreadsheet; printing, the PDF and the export
// first finish the layout, so they always carry every page. The pages are kept packed
// (PageStore), so a report of tens of thousands of pages stays small in memory.
//
// The reports are not owned and must outlive the window. Use previewReport() /
// previewComposite() (printing/PreviewRequest.h) once installPreviewWindow() has run: they
// return when the window is closed; tests install a runner that drives the window instead
// of waiting.
class TFrmPreview final : public QWidget {
    Q_OBJECT
public:
    explicit TFrmPreview(QWidget* parent = nullptr);
    ~TFrmPreview() override;

    // The report to show (PreviewReport); with a composite, every part in order, the
    // first being PreviewReport (its rows are exported).
    void setReports(std::vector<Report*> parts);
    Report* PreviewReport() const { return parts_.empty() ? nullptr : parts_.front(); }
    // The printer "Nyomtatás" starts on (empty: the system's current printer).
    void setPrinterName(const QString& name) { printerName_ = name; }
    QString printerName() const { return printerName_; }

    // Starts the layout (once): returns when the first page is on screen, or earlier
    // pages with it when they come quickly; the rest follow from the event loop. Errors of
    // the hooks propagate from here; later ones are shown in the error box and end the
    // layout.
    void produce();
    // Whether every page has been laid out.
    bool layoutFinished() const { return produced_ && !run_; }
    // Finishes the layout (the busy cursor meanwhile) and gives every page.
    Document document();
    const PageStore& pages() const { return pages_; }

    int CurrentPage() const { return current_; }  // 1-based
    int PagesAvailable() const { return pages_.count(); }
    int Zoom() const { return zoom_; }
    void setZoom(int percent);
    QString pageLabel() const;

    // The buttons' handlers (tests call them or click the buttons).
    void NormalSpeedClick();   // fit the whole page
    void SpeedButton1Click();  // fit the page width
    void BtnNagyitClick();
    void BtnKicsinyitClick();
    void ElsoSpeedClick();
    void ElozoSpeedClick();
    void KovetSpeedClick();
    void UtolsoSpeedClick();
    void SetupSpeedClick();
    void NyomBtnClick();
    void BtnPdfClick();
    void BtnExcelClick();
    void BtnNyomtatasClick();  // "Bezár"

    QToolButton *NormalSpeed, *SpeedButton1, *BtnNagyit, *BtnKicsinyit, *ElsoSpeed, *ElozoSpeed, *KovetSpeed,
        *UtolsoSpeed, *SetupSpeed, *NyomBtn, *BtnPdf, *BtnExcel;
    QPushButton* BtnNyomtatas;
    QProgressBar* ProgressBar;
    QLabel* L;

signals:
    void closed();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void FormShow();
    void QRPreviewPageAvailable(int pages, int row, int rowCount);
    // Lays out pages for up to `budgetMs` (at least one page); true when finished.
    bool layoutSlice(int budgetMs);
    void takePages();
    void layoutEnded();
    void layoutFailed(const QString& message);
    // Runs the rest of the layout now; false when it failed (the error was shown).
    bool finishLayout();
    // Shows the pages written on the progress bar while a long report prints or is saved.
    WriteProgress writeProgress();
    void showPage();
    void refreshLabel();
    // Each report's beforeOutput, then the pages laid out again when any has one; false
    // when a report stopped the output.
    bool prepareOutput();
    void pageMouseRelease(Qt::MouseButton button);

    std::vector<Report*> parts_;
    std::unique_ptr<LayoutRun> run_;  // while pages are still being laid out
    PageStore pages_;
    QTimer* slice_;
    bool produced_ = false;
    bool failed_ = false;
    bool shownOnce_ = false;
    int current_ = 1;
    int zoom_ = 100;
    QString printerName_;
    PageView* view_;
};

// Makes this window the one previewReport() and previewComposite() show: the program
// installs it with its windows, so the print forms below the windows reach it.
void installPreviewWindow();

// How the installed window is run: by default shown maximised, waiting in a local event
// loop until it is closed. Tests install a function that drives the window and returns
// (the window is destroyed afterwards); that installs the window as well. Empty restores
// the default.
using PreviewRunner = std::function<void(TFrmPreview& preview)>;
void setPreviewRunner(PreviewRunner runner);

}  // namespace printing
