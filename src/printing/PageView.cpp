/*
 * Shows one rendered page in a scroll area and works out the fit zooms. showPage() renders at 96
 * dpi times the zoom times the screen's device pixel ratio, then marks the pixmap with that ratio.
 * A 100% page on a 2x screen is therefore drawn at 192 dpi but takes its 96 dpi size on screen.
 * Mouse releases on the page label go to the view's released callback.
 */
#include "printing/PageView.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>

namespace printing {

namespace {

constexpr double kScreenDpi = 96.0;

class PageLabel final : public QLabel {
public:
    PageLabel(PageView* view, QWidget* parent) : QLabel(parent), view_(view)
    {
        setAlignment(Qt::AlignCenter);
        setBackgroundRole(QPalette::Dark);
        setAutoFillBackground(true);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // The callback is optional, and the label's own handling runs either way.
        if (view_->released) view_->released(e->button());
        QLabel::mouseReleaseEvent(e);
    }

private:
    PageView* view_;
};

}  // namespace

PageView::PageView(QWidget* parent) : QScrollArea(parent)
{
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignCenter);
    page_ = new PageLabel(this, this);
    setWidget(page_);
}

void PageView::showPage(const Page& page, int zoomPercent)
{
    const double ratio = devicePixelRatioF();
    QImage img = renderPage(page, kScreenDpi * zoomPercent / 100.0 * ratio);
    QPixmap pm = QPixmap::fromImage(img);
    pm.setDevicePixelRatio(ratio);
    page_->setPixmap(pm);
    page_->resize(pm.deviceIndependentSize().toSize());
}

void PageView::clearPage() { page_->clear(); }

int PageView::zoomToFitPage(const PageSetup& s) const
{
    const QSize vp = viewport()->size();
    const double w = s.widthMm / 25.4 * kScreenDpi, h = s.heightMm / 25.4 * kScreenDpi;
    // Leaves 4 px spare and takes the smaller ratio. An A4 page in an 800x600 viewport: min(796 /
    // 793.7, 596 / 1122.5) ≈ 0.53, so 53%.
    return qMax(1, static_cast<int>(qMin((vp.width() - 4) / w, (vp.height() - 4) / h) * 100));
}

int PageView::zoomToFitWidth(const PageSetup& s) const
{
    // The scroll bar's width is subtracted whether or not the bar is showing at the moment.
    const int room = viewport()->width() - verticalScrollBar()->sizeHint().width() - 4;
    return qMax(1, static_cast<int>(room / (s.widthMm / 25.4 * kScreenDpi) * 100));
}

}  // namespace printing
