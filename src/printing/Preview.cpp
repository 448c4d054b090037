#include "printing/Preview.h"

#include "app/Uzenetek.h"
#include "common/Messages.h"
#include "db/Error.h"
#include "printing/XlsxExport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace printing {

// The page on screen. A click zooms: left button in, right button out.
class PageView final : public QLabel {
public:
    explicit PageView(QWidget* parent) : QLabel(parent)
    {
        setAlignment(Qt::AlignCenter);
        setBackgroundRole(QPalette::Dark);
        setAutoFillBackground(true);
    }
    std::function<void(Qt::MouseButton)> released;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (released) released(e->button());
        QLabel::mouseReleaseEvent(e);
    }
};

namespace {

constexpr int kZoomStep = 8;
constexpr int kZoomMax = 140;
constexpr int kZoomMin = 30;
constexpr double kScreenDpi = 96.0;
// The layout runs in slices between the user's events: the first (after the first page
// is on screen) is long enough for a short report to be complete at once, the others
// short enough that a key press waits no more than a blink.
constexpr int kFirstSliceMs = 100;
constexpr int kSliceMs = 40;

PreviewRunner& runnerFn()
{
    static PreviewRunner f;
    return f;
}

}  // namespace

TFrmPreview::TFrmPreview(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Nyomtatási kép"));
    // The report reads the calling window's data sets (the spreadsheet export reads them
    // again): that window must stay as it is until the preview is closed.
    setWindowModality(Qt::ApplicationModal);
    auto tool = [this](const QString& text, const QString& hint) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        return b;
    };
    // Every button has its key, named in its tooltip: the cashier who never reaches for
    // the mouse prints, saves and pages from the keyboard wherever the focus stands.
    NormalSpeed = tool(QStringLiteral("Egész lap"), QStringLiteral("Függőleges kitöltés"));
    SpeedButton1 = tool(QStringLiteral("Lapszélesség"), QStringLiteral("Vízszintes kitöltés"));
    BtnNagyit = tool(QStringLiteral("+"), QStringLiteral("Nagyítás (Ctrl++)"));
    BtnKicsinyit = tool(QStringLiteral("−"), QStringLiteral("Kicsinyítés (Ctrl+−)"));
    ElsoSpeed = tool(QStringLiteral("|◀"), QStringLiteral("Első lap (Ctrl+Home)"));
    ElozoSpeed = tool(QStringLiteral("◀"), QStringLiteral("Előző lap (PgUp)"));
    KovetSpeed = tool(QStringLiteral("▶"), QStringLiteral("Következő lap (PgDn)"));
    UtolsoSpeed = tool(QStringLiteral("▶|"), QStringLiteral("Utolsó lap (Ctrl+End)"));
    SetupSpeed = tool(QStringLiteral("Nyomtató..."), QStringLiteral("Nyomtató beállítás"));
    NyomBtn = tool(QStringLiteral("Nyomtatás"), QStringLiteral("Nyomtatás (Ctrl+P)"));
    BtnPdf = tool(QStringLiteral("PDF"), QStringLiteral("Mentés PDF állományba (Ctrl+S vagy Alt+P)"));
    BtnExcel = tool(QStringLiteral("Excel"), QStringLiteral("Excel (Ctrl+E)"));
    BtnNyomtatas = new QPushButton(QStringLiteral("Bezár"), this);
    BtnNyomtatas->setToolTip(QStringLiteral("Bezár (Esc)"));
    BtnNyomtatas->setAutoDefault(true);
    auto shortcut = [this](const QKeySequence& keys, QToolButton* button) {
        auto* sc = new QShortcut(keys, this);
        sc->setContext(Qt::WidgetWithChildrenShortcut);
        connect(sc, &QShortcut::activated, button, [button] {
            if (button->isEnabled()) button->click();
        });
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_P), NyomBtn);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), BtnPdf);
    shortcut(QKeySequence(Qt::ALT | Qt::Key_P), BtnPdf);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_E), BtnExcel);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Plus), BtnNagyit);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Equal), BtnNagyit);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus), BtnKicsinyit);

    auto* top = new QHBoxLayout;
    for (QWidget* w :
         std::initializer_list<QWidget*>{NormalSpeed, SpeedButton1, BtnNagyit, BtnKicsinyit, ElsoSpeed, ElozoSpeed,
                                         KovetSpeed, UtolsoSpeed, SetupSpeed, NyomBtn, BtnPdf, BtnExcel, BtnNyomtatas})
        top->addWidget(w);
    top->addStretch(1);

    scroll_ = new QScrollArea(this);
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setAlignment(Qt::AlignCenter);
    view_ = new PageView(scroll_);
    scroll_->setWidget(view_);
    view_->released = [this](Qt::MouseButton b) { pageMouseRelease(b); };

    ProgressBar = new QProgressBar(this);
    ProgressBar->setRange(0, 100);
    ProgressBar->setMaximumWidth(300);
    L = new QLabel(this);
    L->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ProgressBar);
    bottom->addWidget(L, 1);

    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(scroll_, 1);
    v->addLayout(bottom);

    slice_ = new QTimer(this);
    slice_->setInterval(0);
    connect(slice_, &QTimer::timeout, this, [this] {
        try {
            layoutSlice(kSliceMs);
        } catch (const db::Error& e) {
            layoutFailed(e.message());
        } catch (const std::exception& e) {
            layoutFailed(QString::fromLocal8Bit(e.what()));
        }
    });

    connect(NormalSpeed, &QToolButton::clicked, this, [this] { NormalSpeedClick(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(BtnNagyit, &QToolButton::clicked, this, [this] { BtnNagyitClick(); });
    connect(BtnKicsinyit, &QToolButton::clicked, this, [this] { BtnKicsinyitClick(); });
    connect(ElsoSpeed, &QToolButton::clicked, this, [this] { ElsoSpeedClick(); });
    connect(ElozoSpeed, &QToolButton::clicked, this, [this] { ElozoSpeedClick(); });
    connect(KovetSpeed, &QToolButton::clicked, this, [this] { KovetSpeedClick(); });
    connect(UtolsoSpeed, &QToolButton::clicked, this, [this] { UtolsoSpeedClick(); });
    connect(SetupSpeed, &QToolButton::clicked, this, [this] { SetupSpeedClick(); });
    connect(NyomBtn, &QToolButton::clicked, this, [this] { NyomBtnClick(); });
    connect(BtnPdf, &QToolButton::clicked, this, [this] { BtnPdfClick(); });
    connect(BtnExcel, &QToolButton::clicked, this, [this] { BtnExcelClick(); });
    connect(BtnNyomtatas, &QPushButton::clicked, this, [this] { BtnNyomtatasClick(); });
    resize(1000, 800);
    refreshLabel();
}

TFrmPreview::~TFrmPreview() = default;

void TFrmPreview::setReports(std::vector<Report*> parts)
{
    parts_ = std::move(parts);
    BtnExcel->setEnabled(PreviewReport() && PreviewReport()->rows);
}

void TFrmPreview::produce()
{
    if (produced_ || parts_.empty()) return;
    produced_ = true;
    ProgressBar->setVisible(true);
    ProgressBar->setValue(0);
    QElapsedTimer clock;
    clock.start();
    run_ = std::make_unique<LayoutRun>(
        parts_, [this](int pages, int row, int rowCount) { QRPreviewPageAvailable(pages, row, rowCount); });
    pages_.clear();
    pages_.jobTitle = run_->jobTitle();
    try {
        run_->step();
        takePages();
    } catch (...) {
        run_.reset();
        ProgressBar->setVisible(false);
        throw;
    }
    // The first page goes on screen at once; the user reads it while the rest follow.
    FormShow();
    if (run_->finished()) {
        layoutEnded();
        return;
    }
    if (isVisible()) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!layoutSlice(qMax(1, kFirstSliceMs - static_cast<int>(clock.elapsed())))) slice_->start();
}

bool TFrmPreview::layoutSlice(int budgetMs)
{
    if (!run_) return true;
    QElapsedTimer clock;
    clock.start();
    do {
        run_->step();
        takePages();
    } while (!run_->finished() && clock.elapsed() < budgetMs);
    if (!run_->finished()) return false;
    layoutEnded();
    return true;
}

void TFrmPreview::takePages()
{
    for (const Page& p : run_->takePages()) pages_.append(p);
}

void TFrmPreview::layoutEnded()
{
    slice_->stop();
    // Texts that print the page count learn it only now.
    bool currentChanged = false;
    for (const LayoutRun::CountText& c : run_->countTexts()) {
        if (c.page >= pages_.count()) continue;
        Page p = pages_.page(c.page);
        if (c.text >= static_cast<int>(p.texts.size())) continue;
        p.texts[static_cast<size_t>(c.text)].text = c.complete(pages_.count());
        pages_.replace(c.page, p);
        currentChanged = currentChanged || c.page == current_ - 1;
    }
    run_.reset();
    // The job has finished: the bar goes, the label counts every page.
    ProgressBar->setVisible(false);
    current_ = qBound(1, current_, qMax(1, PagesAvailable()));
    refreshLabel();
    if (currentChanged) showPage();
}

void TFrmPreview::layoutFailed(const QString& message)
{
    slice_->stop();
    run_.reset();
    failed_ = true;
    ProgressBar->setVisible(false);
    refreshLabel();
    ShowError(message);
}

bool TFrmPreview::finishLayout()
{
    if (failed_) {
        ShowWarning(
            QStringLiteral("A nyomtatvány egy hiba miatt nem készült el teljesen, ezért nem menthető és nem "
                           "nyomtatható."));
        return false;
    }
    if (!run_) return true;
    slice_->stop();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        while (!layoutSlice(kSliceMs))
            if (isVisible()) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } catch (const db::Error& e) {
        QApplication::restoreOverrideCursor();
        layoutFailed(e.message());
        return false;
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        layoutFailed(QString::fromLocal8Bit(e.what()));
        return false;
    }
    QApplication::restoreOverrideCursor();
    return true;
}

WriteProgress TFrmPreview::writeProgress()
{
    // The bar counts the pages written; it is repainted now and then, the keys wait.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    return [this, clock](int written, int total) {
        if (total < 2 || clock->elapsed() < kSliceMs) return;
        clock->restart();
        ProgressBar->setVisible(true);
        ProgressBar->setValue(qRound(written * 100.0 / total));
        if (isVisible()) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

Document TFrmPreview::document()
{
    finishLayout();
    return pages_.document();
}

// "1/3. oldal": the page shown, then how many there are (so far, while they are laid out).
static QString pageText(int current, int pages)
{
    if (pages <= 0) return QStringLiteral("Az első oldal készül…");
    return QStringLiteral("%1/%2. oldal").arg(current).arg(pages);
}

void TFrmPreview::QRPreviewPageAvailable(int pages, int row, int rowCount)
{
    L->setText(pageText(current_, pages));
    if (rowCount > 0) ProgressBar->setValue(qRound(row * 100.0 / rowCount));
}

void TFrmPreview::FormShow()
{
    current_ = 1;
    refreshLabel();
    NormalSpeedClick();
}

void TFrmPreview::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!shownOnce_ && produced_) NormalSpeedClick();
    shownOnce_ = true;
}

QString TFrmPreview::pageLabel() const { return L->text(); }

void TFrmPreview::refreshLabel() { L->setText(pageText(current_, PagesAvailable())); }

void TFrmPreview::showPage()
{
    refreshLabel();
    if (pages_.count() == 0) {
        view_->clear();
        return;
    }
    const double ratio = devicePixelRatioF();
    QImage img = renderPage(pages_.page(current_ - 1), kScreenDpi * zoom_ / 100.0 * ratio);
    QPixmap pm = QPixmap::fromImage(img);
    pm.setDevicePixelRatio(ratio);
    view_->setPixmap(pm);
    view_->resize(pm.deviceIndependentSize().toSize());
}

void TFrmPreview::setZoom(int percent)
{
    zoom_ = percent;
    showPage();
}

void TFrmPreview::NormalSpeedClick()
{
    const PageSetup s = pages_.count() == 0 ? PageSetup{} : pages_.page(0).setup;
    const QSize vp = scroll_->viewport()->size();
    const double w = s.widthMm / 25.4 * kScreenDpi, h = s.heightMm / 25.4 * kScreenDpi;
    setZoom(qMax(1, static_cast<int>(qMin((vp.width() - 4) / w, (vp.height() - 4) / h) * 100)));
}

void TFrmPreview::SpeedButton1Click()
{
    const PageSetup s = pages_.count() == 0 ? PageSetup{} : pages_.page(0).setup;
    const int room = scroll_->viewport()->width() - scroll_->verticalScrollBar()->sizeHint().width() - 4;
    setZoom(qMax(1, static_cast<int>(room / (s.widthMm / 25.4 * kScreenDpi) * 100)));
}

void TFrmPreview::BtnNagyitClick()
{
    if (zoom_ < kZoomMax) setZoom(zoom_ + kZoomStep);
}

void TFrmPreview::BtnKicsinyitClick()
{
    if (zoom_ > kZoomMin) setZoom(zoom_ - kZoomStep);
}

void TFrmPreview::pageMouseRelease(Qt::MouseButton button)
{
    if (button == Qt::LeftButton)
        BtnNagyitClick();
    else if (button == Qt::RightButton)
        BtnKicsinyitClick();
}

void TFrmPreview::ElsoSpeedClick()
{
    current_ = 1;
    showPage();
}

void TFrmPreview::ElozoSpeedClick()
{
    if (current_ < 2) return;
    --current_;
    showPage();
}

void TFrmPreview::KovetSpeedClick()
{
    if (current_ >= PagesAvailable()) return;
    ++current_;
    showPage();
}

void TFrmPreview::UtolsoSpeedClick()
{
    current_ = qMax(1, PagesAvailable());
    showPage();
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

void TFrmPreview::BtnNyomtatasClick() { close(); }

void TFrmPreview::closeEvent(QCloseEvent* e)
{
    slice_->stop();
    QWidget::closeEvent(e);
    emit closed();
}

void TFrmPreview::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
        case Qt::Key_PageDown:
            KovetSpeedClick();
            return;
        case Qt::Key_PageUp:
            ElozoSpeedClick();
            return;
        case Qt::Key_Home:
            if (e->modifiers() & Qt::ControlModifier) ElsoSpeedClick();
            return;
        case Qt::Key_End:
            if (e->modifiers() & Qt::ControlModifier) UtolsoSpeedClick();
            return;
        case Qt::Key_Escape:
            close();
            return;
        default:
            QWidget::keyPressEvent(e);
    }
}

void setPreviewRunner(PreviewRunner runner) { runnerFn() = std::move(runner); }

void previewComposite(const std::vector<Report*>& parts, const QString& printerName)
{
    // The keys go back to the window the report was asked from once the preview closes
    // (without a window manager nothing else would give them back).
    QPointer<QWidget> from = askingWindow();
    struct GiveBack {
        const QPointer<QWidget>& w;
        ~GiveBack()
        {
            if (w && w->isVisible()) w->activateWindow();
        }
    } giveBack{from};
    TFrmPreview w;
    w.setReports(parts);
    w.setPrinterName(printerName);
    // Where no window manager maximises, the window still takes the whole screen.
    if (QScreen* s = w.screen()) w.setGeometry(s->availableGeometry());
    w.showMaximized();
    w.produce();
    if (runnerFn()) {
        runnerFn()(w);
        return;
    }
    if (!w.isVisible()) return;
    QEventLoop loop;
    QObject::connect(&w, &TFrmPreview::closed, &loop, &QEventLoop::quit);
    loop.exec();
}

void previewReport(Report& report, const QString& printerName) { previewComposite({&report}, printerName); }

}  // namespace printing
