// The preview window itself: its buttons and keys, the layout run in slices between the
// user's events, and the paging and zoom. Its outputs (printer, PDF, spreadsheet) are in
// PreviewOutput.cpp, the page on screen in PageView.cpp.
#include "printing/Preview.h"

#include "common/Messages.h"
#include "db/Error.h"
#include "printing/PageView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace printing {

namespace {

constexpr int kZoomStep = 8;
constexpr int kZoomMax = 140;
constexpr int kZoomMin = 30;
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

// The window the preview was asked from: the active one, or, right after a dialog closed
// and before the desktop has handed the keyboard back, the program's main window (as the
// message boxes find theirs).
QWidget* askingWindow()
{
    if (QWidget* w = QApplication::activeWindow()) return w;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<QMainWindow*>(w)) return w;
    return nullptr;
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

    view_ = new PageView(this);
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
    v->addWidget(view_, 1);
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
        view_->clearPage();
        return;
    }
    view_->showPage(pages_.page(current_ - 1), zoom_);
}

void TFrmPreview::setZoom(int percent)
{
    zoom_ = percent;
    showPage();
}

void TFrmPreview::NormalSpeedClick()
{
    setZoom(view_->zoomToFitPage(pages_.count() == 0 ? PageSetup{} : pages_.page(0).setup));
}

void TFrmPreview::SpeedButton1Click()
{
    setZoom(view_->zoomToFitWidth(pages_.count() == 0 ? PageSetup{} : pages_.page(0).setup));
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

namespace {

void showPreviewWindow(const std::vector<Report*>& parts, const QString& printerName)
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

}  // namespace

void installPreviewWindow() { setPreviewer(&showPreviewWindow); }

void setPreviewRunner(PreviewRunner runner)
{
    runnerFn() = std::move(runner);
    installPreviewWindow();
}

}  // namespace printing
