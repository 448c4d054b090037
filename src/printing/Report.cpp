#include "printing/Report.h"

#include "common/HuFormat.h"
#include "common/Seams.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <cmath>
#include <utility>

namespace printing {

// ---- Band ----

Label* Band::label(const QString& name)
{
    for (Label& l : labels)
        if (l.name == name) return &l;
    return nullptr;
}

Box* Band::box(const QString& name)
{
    for (Box& b : boxes)
        if (b.name == name) return &b;
    return nullptr;
}

Label& Band::text(double x, double y, const QString& t, const FontSpec& f)
{
    Label l;
    l.text = t;
    l.rect = MmRect{x, y, 0, 0};
    l.font = f;
    labels.push_back(std::move(l));
    return labels.back();
}

Label& Band::textIn(double x1, double x2, double y, const QString& t, const FontSpec& f, Align align)
{
    Label& l = text(x1, y, t, f);
    l.rect.w = x2 - x1;
    l.align = align;
    return l;
}

Label& Band::textRightTo(double xRight, double y, const QString& t, const FontSpec& f)
{
    return textIn(0, xRight, y, t, f, Align::Right);
}

Label& Band::textCentred(double y, const QString& t, const FontSpec& f)
{
    Label& l = text(0, y, t, f);
    l.align = Align::Center;
    return l;
}

Label& Band::field(const QString& fieldName, const MmRect& rect, const FontSpec& f, Align align)
{
    Label l;
    l.field = fieldName;
    l.rect = rect;
    l.font = f;
    l.align = align;
    labels.push_back(std::move(l));
    return labels.back();
}

Box& Band::addBox(double x1, double x2, double y1, double y2)
{
    boxes.push_back(Box{QString(), MmRect{x1, y1, x2 - x1, y2 - y1}});
    return boxes.back();
}

Line& Band::hLine(double x1, double x2, double y)
{
    lines.push_back(Line{x1, y, x2, y});
    return lines.back();
}

Line& Band::vLine(double x, double y1, double y2)
{
    lines.push_back(Line{x, y1, x, y2});
    return lines.back();
}

// ---- TableRows ----

TableRows::TableRows(std::vector<Column> columns, std::vector<QStringList> rows)
    : columns_(std::move(columns)), rows_(std::move(rows))
{
}

QString TableRows::fieldText(const QString& field) const
{
    if (current_ < 0 || current_ >= rowCount()) return {};
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return rows_[static_cast<size_t>(current_)].value(static_cast<int>(i));
    return {};
}

// ---- Page ----

const TextItem* Page::find(const QString& text, bool partial) const
{
    for (const TextItem& t : texts)
        if (partial ? t.text.contains(text) : t.text == text) return &t;
    return nullptr;
}

// ---- Layout ----

namespace {

// One line of text, in millimetres: the font's size with the usual line spacing.
double lineHeightMm(const FontSpec& f) { return f.points * 25.4 / 72.0 * 1.2; }

class Layouter {
public:
    explicit Layouter(const PageProgress& progress) : progress_(progress) {}

    void run(Report& r)
    {
        report_ = &r;
        if (r.beforeLayout) r.beforeLayout();
        RowSource* rows = r.rows;
        const int rowCount = rows ? rows->rowCount() : 0;
        rowCount_ = rowCount;
        row_ = 0;
        lastPlaced_ = -1;
        firstPageOfRun_ = static_cast<int>(doc_.pages.size()) + 1;
        startPage();
        if (r.title.present()) {
            BandContext ctx = context(-1);
            if (r.title.beforePrint) r.title.beforePrint(r.title, ctx);
            if (ctx.print) place(r.title, -1);
        }
        struct Restore {
            RowSource* rows;
            ~Restore()
            {
                if (rows) rows->done();
            }
        } restore{rows};
        if (r.detail.present()) {
            for (int i = 0; i < rowCount; ++i) {
                rows->moveTo(i);
                row_ = i + 1;
                BandContext ctx = context(i);
                if (r.detail.beforePrint) r.detail.beforePrint(r.detail, ctx);
                if (!ctx.print) continue;
                place(r.detail, i);
            }
        }
        row_ = rowCount;
        if (r.summary.present()) {
            BandContext ctx = context(-1);
            if (r.summary.beforePrint) r.summary.beforePrint(r.summary, ctx);
            if (ctx.print) place(r.summary, -1);
        }
        finishPage(true);
    }

    Document finish(const QString& jobTitle)
    {
        const QString count = QString::number(doc_.pages.size());
        for (const Fixup& f : countFixups_)
            doc_.pages[static_cast<size_t>(f.page)].texts[static_cast<size_t>(f.text)].text = f.prefix + count;
        doc_.jobTitle = jobTitle;
        return std::move(doc_);
    }

private:
    struct Fixup {
        int page, text;
        QString prefix;
    };

    BandContext context(int row) const
    {
        BandContext ctx;
        ctx.page = static_cast<int>(doc_.pages.size());
        ctx.row = row;
        ctx.firstPage = ctx.page == firstPageOfRun_;
        ctx.lastRow = lastPlaced_;
        return ctx;
    }

    double bottomLimit() const
    {
        const PageSetup& s = report_->page;
        return s.heightMm - s.bottomMm - (report_->pageFooter.present() ? report_->pageFooter.height : 0);
    }

    void startPage()
    {
        Page p;
        p.setup = report_->page;
        p.watermark = report_->watermark;
        doc_.pages.push_back(std::move(p));
        y_ = report_->page.topMm;
        Band& h = report_->pageHeader;
        if (h.present()) {
            BandContext ctx = context(-1);
            if (h.beforePrint) h.beforePrint(h, ctx);
            if (ctx.print) put(h, y_, -1);
            y_ += h.height;
        }
        atTop_ = true;
    }

    void finishPage(bool last)
    {
        Band& f = report_->pageFooter;
        if (f.present()) {
            BandContext ctx = context(-1);
            ctx.lastPage = last;
            if (f.beforePrint) f.beforePrint(f, ctx);
            if (ctx.print) put(f, report_->page.heightMm - report_->page.bottomMm - f.height, -1);
        }
        if (progress_) progress_(static_cast<int>(doc_.pages.size()), row_, rowCount_);
    }

    // Places a band at the cursor, on a new page when it does not fit (a band taller
    // than a page goes on a page of its own rather than looping).
    void place(const Band& b, int row)
    {
        if (y_ + b.height > bottomLimit() + 1e-9 && !atTop_) {
            finishPage(false);
            startPage();
        }
        put(b, y_, row);
        y_ += b.height;
        atTop_ = false;
        if (row >= 0) lastPlaced_ = row;
    }

    void put(const Band& b, double top, int row)
    {
        const PageSetup& s = report_->page;
        Page& page = doc_.pages.back();
        const double left = s.leftMm;
        for (const Box& bx : b.boxes) {
            if (!bx.visible) continue;
            page.boxes.push_back(BoxItem{MmRect{left + bx.rect.x, top + bx.rect.y, bx.rect.w, bx.rect.h}, bx.penMm});
        }
        for (const Line& ln : b.lines)
            page.lines.push_back(LineItem{left + ln.x1, top + ln.y1, left + ln.x2, top + ln.y2, ln.penMm});
        for (const Label& l : b.labels) {
            if (!l.visible) continue;
            TextItem t;
            t.rect = MmRect{left + l.rect.x, top + l.rect.y, l.rect.w > 0 ? l.rect.w : s.printableWidth() - l.rect.x,
                            l.rect.h > 0 ? l.rect.h : lineHeightMm(l.font)};
            t.font = l.font;
            t.align = l.align;
            t.wordWrap = l.wordWrap;
            QString text = l.text;
            if (!l.field.isEmpty() && report_->rows && row >= 0) text += report_->rows->fieldText(l.field);
            const QDateTime now = common::now();
            switch (l.sysData) {
                case SysData::None:
                    break;
                case SysData::PageNumber:
                    text += QString::number(doc_.pages.size());
                    break;
                case SysData::PageCount:
                    countFixups_.push_back(
                        Fixup{static_cast<int>(doc_.pages.size()) - 1, static_cast<int>(page.texts.size()), text});
                    break;
                case SysData::Date:
                    text += common::shortDate(now.date());
                    break;
                case SysData::Time:
                    text += now.time().toString(QStringLiteral("HH:mm:ss"));
                    break;
                case SysData::DateTime:
                    text += common::shortDate(now.date()) + u' ' + now.time().toString(QStringLiteral("HH:mm:ss"));
                    break;
            }
            t.text = std::move(text);
            page.texts.push_back(std::move(t));
        }
    }

    const PageProgress& progress_;
    Report* report_ = nullptr;
    Document doc_;
    std::vector<Fixup> countFixups_;
    double y_ = 0;
    bool atTop_ = true;
    int row_ = 0, rowCount_ = 0;
    int lastPlaced_ = -1;     // the current report's last detail row placed
    int firstPageOfRun_ = 1;  // the current report's first page in the document
};

}  // namespace

Document layout(Report& report, const PageProgress& progress)
{
    Layouter l(progress);
    l.run(report);
    return l.finish(report.jobTitle);
}

Document layoutComposite(const std::vector<Report*>& parts, const PageProgress& progress)
{
    Layouter l(progress);
    for (Report* r : parts) l.run(*r);
    return l.finish(parts.empty() ? QString() : parts.front()->jobTitle);
}

// ---- Rendering ----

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
    for (const BoxItem& b : page.boxes) {
        painter.setPen(QPen(Qt::black, b.penMm * kx));
        painter.drawRect(rect(b.rect));
    }
    for (const LineItem& l : page.lines) {
        painter.setPen(QPen(Qt::black, l.penMm * kx));
        painter.drawLine(QPointF(l.x1 * kx, l.y1 * ky), QPointF(l.x2 * kx, l.y2 * ky));
    }
    painter.setPen(Qt::black);
    QFont f;
    for (const TextItem& t : page.texts) {
        if (t.text.isEmpty()) continue;
        if (f.family() != t.font.family || f.pointSizeF() != t.font.points || f.bold() != t.font.bold ||
            f.italic() != t.font.italic) {
            f = QFont(t.font.family);
            f.setPointSizeF(t.font.points);
            f.setBold(t.font.bold);
            f.setItalic(t.font.italic);
            painter.setFont(f);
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

namespace {
QPageLayout pageLayoutOf(const PageSetup& s)
{
    const bool landscape = s.widthMm > s.heightMm;
    const QSizeF portrait = landscape ? QSizeF(s.heightMm, s.widthMm) : QSizeF(s.widthMm, s.heightMm);
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}
}  // namespace

bool writePdf(const Document& document, const QString& path, int dpi)
{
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
        writer.setTitle(document.jobTitle);
        writer.setCreator(QStringLiteral("Tamorin"));
        const PageSetup first = document.pages.empty() ? PageSetup{} : document.pages.front().setup;
        writer.setPageLayout(pageLayoutOf(first));
        QPainter p;
        if (!p.begin(&writer)) {
            ok = false;
        } else {
            for (size_t i = 0; i < document.pages.size(); ++i) {
                if (i > 0) {
                    writer.setPageLayout(pageLayoutOf(document.pages[i].setup));
                    if (!writer.newPage()) {
                        ok = false;
                        break;
                    }
                }
                paintPage(p, document.pages[i]);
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

// ---- Printing ----

QString printerByIndex(int printerIndex)
{
    const common::PrinterList list = common::printers();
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

bool printOnSystem(const Document& document, const QString& printerName, QString* error)
{
    auto fail = [&](const QString& text) {
        if (error) *error = text;
        return false;
    };
    if (printerName.isEmpty() && common::printers().names.isEmpty())
        return fail(QStringLiteral("Nincs telepített nyomtató, a nyomtatás nem lehetséges."));
    QPrinter printer(QPrinter::HighResolution);
    if (!printerName.isEmpty()) printer.setPrinterName(printerName);
    if (!printer.isValid())
        return fail(QStringLiteral("A(z) \"%1\" nyomtató nem érhető el, a nyomtatás nem lehetséges.").arg(printerName));
    printer.setFullPage(true);
    printer.setDocName(document.jobTitle);
    printer.setCopyCount(1);
    if (!document.pages.empty()) printer.setPageLayout(pageLayoutOf(document.pages.front().setup));
    QPainter p;
    if (!p.begin(&printer))
        return fail(QStringLiteral("A nyomtatás nem indítható el a(z) \"%1\" nyomtatón.").arg(printer.printerName()));
    for (size_t i = 0; i < document.pages.size(); ++i) {
        if (i > 0 && !printer.newPage()) {
            p.end();
            return fail(QStringLiteral("A nyomtatás megszakadt a(z) %1. oldalnál.").arg(i + 1));
        }
        paintPage(p, document.pages[i]);
    }
    if (!p.end())
        return fail(QStringLiteral("A nyomtatás nem sikerült a(z) \"%1\" nyomtatón.").arg(printer.printerName()));
    return true;
}

}  // namespace

bool printDocument(const Document& document, const QString& printerName, QString* error)
{
    if (printSink()) return printSink()(document, printerName, error);
    return printOnSystem(document, printerName, error);
}

void setPrintSink(PrintSink sink) { printSink() = std::move(sink); }

}  // namespace printing
