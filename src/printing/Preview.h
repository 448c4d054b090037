#pragma once

#include "printing/Report.h"

#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QScrollArea;
class QToolButton;
class QPushButton;

namespace printing {

class PageView;

// "Nyomtatási kép": the one preview every printed output goes through. A top-level
// window (not a child of the main window's frame), shown maximised. It lays the report
// out when shown, page by page, with the progress bar advancing; the user pages,
// zooms (30…140 in steps of 8, fit page, fit width, mouse click: left in, right out),
// sets up the printer, prints, saves a PDF or exports the rows as a spreadsheet.
//
// The reports are not owned and must outlive the window. Use previewReport() /
// previewComposite(): they return when the window is closed; tests install a runner
// that drives the window instead of waiting.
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

    // Lays the pages out (once); FormShow runs it. Errors of the hooks propagate.
    void produce();
    const Document& document() const { return doc_; }

    int CurrentPage() const { return current_; }  // 1-based
    int PagesAvailable() const { return static_cast<int>(doc_.pages.size()); }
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
    void showPage();
    void refreshLabel();
    // Each report's beforeOutput, then the pages laid out again when any has one; false
    // when a report stopped the output.
    bool prepareOutput();
    void pageMouseRelease(Qt::MouseButton button);

    std::vector<Report*> parts_;
    Document doc_;
    bool produced_ = false;
    bool shownOnce_ = false;
    int current_ = 1;
    int zoom_ = 100;
    QString printerName_;
    QScrollArea* scroll_;
    PageView* view_;
};

// Shows the preview of a report (or a composite) and returns when it has been closed.
void previewReport(Report& report, const QString& printerName = {});
void previewComposite(const std::vector<Report*>& parts, const QString& printerName = {});

// How previewReport() runs the window: by default shows it maximised and waits in a
// local event loop until it is closed. Tests install a function that drives the window
// and returns (the window is destroyed afterwards). Empty restores the default.
using PreviewRunner = std::function<void(TFrmPreview& preview)>;
void setPreviewRunner(PreviewRunner runner);

}  // namespace printing
