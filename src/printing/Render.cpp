// Laid-out pages painted: on any paint device, as an image for the screen, as a PDF file.
#include "printing/PageDevice.h"
#include "printing/Report.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace printing {

void keepLargeBuffersInHeap()
{
#ifdef __GLIBC__
    static const bool once = [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
        return true;
    }();
    (void)once;
#endif
}

// ---- Rendering ----

namespace {
// A text the rectangle form of drawText() would lay out as one line as it stands: no
// line or paragraph break, tab or mnemonic marker for it to treat.
bool isPlainLine(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r' || u == u'\t' || u == u'&' || u == 0x2028 || u == 0x2029) return false;
    }
    return true;
}
}  // namespace

void paintPage(QPainter& painter, const Page& page)
{
    QPaintDevice* dev = painter.device();
    const double kx = dev->logicalDpiX() / 25.4;
    const double ky = dev->logicalDpiY() / 25.4;
    auto rect = [&](const MmRect& r) { return QRectF(r.x * kx, r.y * ky, r.w * kx, r.h * ky); };

    painter.save();
    if (!page.watermark.isEmpty()) {
        // Under everything else, corner to corner from bottom left to top right, about
        // two thirds of the diagonal long and light grey, so the voucher stays readable.
        const double w = page.setup.widthMm * kx, h = page.setup.heightMm * ky;
        const double diagonal = std::hypot(w, h);
        QFont big(QStringLiteral("Arial"));
        big.setBold(true);
        big.setPixelSize(std::max(1, static_cast<int>(h / 10)));
        const double textWidth = QFontMetricsF(big, dev).horizontalAdvance(page.watermark);
        if (textWidth > 0)
            big.setPixelSize(std::max(1, static_cast<int>(big.pixelSize() * diagonal * 0.66 / textWidth)));
        painter.setFont(big);
        painter.setPen(QColor(200, 200, 200));
        painter.save();
        painter.translate(w / 2, h / 2);
        painter.rotate(-std::atan2(h, w) * 180.0 / M_PI);
        const QRectF box(-diagonal / 2, -h / 2, diagonal, h);
        painter.drawText(box, Qt::AlignCenter | Qt::TextDontClip, page.watermark);
        painter.restore();
    }
    painter.setBrush(Qt::NoBrush);
    // The pen changes only where the width does: every cell of a row has a box.
    double penMm = -1;
    auto pen = [&](double mm) {
        if (mm == penMm) return;
        penMm = mm;
        painter.setPen(QPen(Qt::black, mm * kx));
    };
    for (const BoxItem& b : page.boxes) {
        pen(b.penMm);
        painter.drawRect(rect(b.rect));
    }
    for (const LineItem& l : page.lines) {
        pen(l.penMm);
        painter.drawLine(QPointF(l.x1 * kx, l.y1 * ky), QPointF(l.x2 * kx, l.y2 * ky));
    }
    painter.setPen(Qt::black);
    QFont f;
    double ascent = 0;  // of the current font on this device
    for (const TextItem& t : page.texts) {
        if (t.text.isEmpty()) continue;
        if (f.family() != t.font.family || f.pointSizeF() != t.font.points || f.bold() != t.font.bold ||
            f.italic() != t.font.italic) {
            f = QFont(t.font.family);
            f.setPointSizeF(t.font.points);
            f.setBold(t.font.bold);
            f.setItalic(t.font.italic);
            painter.setFont(f);
            ascent = QFontMetricsF(painter.font(), dev).ascent();
        }
        if (!t.wordWrap && t.align == Align::Left && isPlainLine(t.text)) {
            // A single left-aligned line lands exactly where the rectangle form puts it
            // (its baseline one ascent below the top), without the line breaking that
            // form runs for every text: most of a long report's texts are such lines.
            const QRectF r = rect(t.rect);
            painter.drawText(QPointF(r.x(), r.y() + ascent), t.text);
            continue;
        }
        int flags = Qt::AlignTop;
        flags |= t.align == Align::Left ? Qt::AlignLeft : t.align == Align::Right ? Qt::AlignRight : Qt::AlignHCenter;
        const QRectF r = rect(t.rect);
        if (t.wordWrap) {
            painter.save();
            painter.setClipRect(r);
            painter.drawText(r, flags | Qt::TextWordWrap, t.text);
            painter.restore();
        } else {
            painter.drawText(r, flags | Qt::TextDontClip, t.text);
        }
    }
    painter.restore();
}

QImage renderPage(const Page& page, double dpi)
{
    const double k = dpi / 25.4;
    QImage img(qMax(1, qRound(page.setup.widthMm * k)), qMax(1, qRound(page.setup.heightMm * k)), QImage::Format_RGB32);
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintPage(p, page);
    return img;
}

QPageLayout pageLayoutOf(const PageSetup& s)
{
    const bool landscape = s.widthMm > s.heightMm;
    const QSizeF portrait = landscape ? QSizeF(s.heightMm, s.widthMm) : QSizeF(s.widthMm, s.heightMm);
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

namespace {

// Writes `count` pages, page i being pageAt(i) (a page of a Document, or one unpacked
// from a PageStore only while it is painted).
template <typename PageAt>
bool writePdfPages(int count, PageAt pageAt, const QString& jobTitle, const QString& path, int dpi,
                   const WriteProgress& progress = {})
{
    keepLargeBuffersInHeap();
    // Written beside the target first, so a failure never leaves a half file under the name.
    const QString part = path + QStringLiteral(".part");
    {
        QFile probe(part);
        if (!probe.open(QIODevice::WriteOnly)) return false;
    }
    bool ok = true;
    {
        QPdfWriter writer(part);
        writer.setResolution(dpi);
        writer.setTitle(jobTitle);
        writer.setCreator(QStringLiteral("Tamorin"));
        const PageSetup first = count == 0 ? PageSetup{} : pageAt(0).setup;
        writer.setPageLayout(pageLayoutOf(first));
        QPainter p;
        if (!p.begin(&writer)) {
            ok = false;
        } else {
            for (int i = 0; i < count; ++i) {
                decltype(auto) page = pageAt(i);
                if (i > 0) {
                    writer.setPageLayout(pageLayoutOf(page.setup));
                    if (!writer.newPage()) {
                        ok = false;
                        break;
                    }
                }
                paintPage(p, page);
                if (progress) progress(i + 1, count);
            }
            ok = p.end() && ok;
        }
    }
    if (!ok) {
        QFile::remove(part);
        return false;
    }
    QFile::remove(path);
    if (!QFile::rename(part, path)) {
        QFile::remove(part);
        return false;
    }
    return true;
}

}  // namespace

bool writePdf(const Document& document, const QString& path, int dpi)
{
    return writePdfPages(
        document.pageCount(), [&](int i) -> const Page& { return document.pages[static_cast<size_t>(i)]; },
        document.jobTitle, path, dpi);
}

bool writePdf(const PageStore& pages, const QString& path, int dpi, const WriteProgress& progress)
{
    return writePdfPages(
        pages.count(), [&](int i) { return pages.page(i); }, pages.jobTitle, path, dpi, progress);
}

}  // namespace printing
