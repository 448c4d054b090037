/*
 * Turns report definitions into pages of positioned items, then into PDF files, images or printed
 * output. LayoutRun's private Impl walks each part through a begin step, one detail row per unit
 * and a summary step. It places each Report's bands down the page and starts a new page when one
 * no longer fits. Finished pages go either straight into a Document or, compressed one by one,
 * into a PageStore. Page-count texts can only be filled in once the run has ended, so the layout
 * functions patch them afterwards. paintPage draws one page in millimetre coordinates onto any
 * QPainter, and the PDF and print paths call it page by page, unpacking stored pages only while
 * they are drawn.
 */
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
#include <cstring>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <utility>

namespace printing {

// ---- Band ----

Label* Band::label(const QString& name)
{
    // Returns the first label with that name, or null; the pointer lasts only until the labels
    // vector grows again, since push_back may reallocate.
    for (Label& l : labels)
        if (l.name == name) return &l;
    return nullptr;
}

Box* Band::box(const QString& name)
{
    // Same first-match lookup over the boxes, null when none has the name.
    for (Box& b : boxes)
        if (b.name == name) return &b;
    return nullptr;
}

Label& Band::text(double x, double y, const QString& t, const FontSpec& f)
{
    // A zero width and height mean "decide at placement": put() widens the label to the printable
    // width less x and gives it one line's height of its font.
    Label l;
    l.text = t;
    l.rect = MmRect{x, y, 0, 0};
    l.font = f;
    labels.push_back(std::move(l));
    // The returned reference lets callers set further label options, but a later addition to this
    // band may invalidate it.
    return labels.back();
}

Label& Band::textIn(double x1, double x2, double y, const QString& t, const FontSpec& f, Align align)
{
    Label& l = text(x1, y, t, f);
    // The width spans x1 to x2, e.g. x1 20 and x2 80 give a 60 mm box inside which align places
    // the text.
    l.rect.w = x2 - x1;
    l.align = align;
    return l;
}

Label& Band::textRightTo(double xRight, double y, const QString& t, const FontSpec& f)
{
    // Starting at 0, the box runs from the band's left edge to xRight, so right alignment ends the
    // text at xRight.
    return textIn(0, xRight, y, t, f, Align::Right);
}

Label& Band::textCentred(double y, const QString& t, const FontSpec& f)
{
    // The width stays 0, so put() makes the box the full printable width and the text is centred
    // across the whole page.
    Label& l = text(0, y, t, f);
    l.align = Align::Center;
    return l;
}

Label& Band::field(const QString& fieldName, const MmRect& rect, const FontSpec& f, Align align)
{
    // No literal text: put() appends the current row's value of fieldName, and does so only for
    // detail rows.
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
    // The box gets no name, so box(name) will not find it; its rect is rebuilt from the two
    // corners.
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
    // A current row outside 0..rowCount()-1, such as before any moveTo, yields an empty string.
    if (current_ < 0 || current_ >= rowCount()) return {};
    // Columns match case-insensitively, so "Amount" finds a column named "AMOUNT";
    // QStringList::value gives an empty string when the row has fewer cells than the column index.
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return rows_[static_cast<size_t>(current_)].value(static_cast<int>(i));
    return {};
}

// ---- Page ----

const TextItem* Page::find(const QString& text, bool partial) const
{
    // The first match wins; partial looks for a substring, otherwise the whole text must be equal.
    for (const TextItem& t : texts)
        if (partial ? t.text.contains(text) : t.text == text) return &t;
    return nullptr;
}

// ---- Layout ----

namespace {

// One line of text, in millimetres: the font's size with the usual line spacing.
double lineHeightMm(const FontSpec& f) { return f.points * 25.4 / 72.0 * 1.2; }

// Laying out and printing a long report take and free the same large blocks over and
// over: zlib's state for every packed page (a quarter megabyte) and Qt's PDF engine's
// buffer for every written page (many megabytes; the printer's too, on systems that print
// through PDF). With glibc's default thresholds those blocks go back to the kernel at
// every free and are faulted in again at the next page, which costs more than the work
// itself. Keeping them in the heap makes a long report's layout and PDF several times
// faster; the price is some megabytes the process keeps after its first long report.
void keepLargeBuffersInHeap()
{
#ifdef __GLIBC__
    // The static initialiser runs the mallopt calls once per process, however many runs, writers
    // or print jobs call this.
    static const bool once = [] {
        // Blocks below 32 MiB then come from the heap rather than their own mappings, and the heap
        // is trimmed only when more than 64 MiB lies free at its top.
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
        return true;
    }();
    (void)once;
#endif
}

}  // namespace

// The layout as a small state machine over the parts: a part begins (its beforeLayout,
// first page header, title), then places one detail row per unit, then its summary and
// last footer. step() runs units until a page has been finished, so the caller can
// take that page while the rest waits.
class LayoutRun::Impl {
public:
    // Parts are laid out in order into one page sequence; page numbers keep counting across parts.
    Impl(std::vector<Report*> parts, PageProgress progress) : parts_(std::move(parts)), progress_(std::move(progress))
    {
    }

    ~Impl()
    {
        // A run given up half-way still puts the rows back where they were.
        if (openRows_) {
            // A destructor must not throw, so any exception from done() is caught and dropped.
            try {
                openRows_->done();
            } catch (...) {
            }
        }
    }

    // Finished once every part has passed its summary; part_ only grows.
    bool finished() const { return part_ >= parts_.size(); }

    // Runs whole units until finishedPages_ moves, so one call usually yields one finished page.
    // It returns false once the last part has ended, and the pages finished by that call still
    // wait in done_, so callers must take pages after a false result too.
    bool step()
    {
        const int before = finishedPages_;
        while (!finished() && finishedPages_ == before) unit();
        return !finished();
    }

    // Hands over the finished pages and leaves done_ empty for the next step.
    std::vector<Page> takePages() { return std::exchange(done_, {}); }

    std::vector<Report*> parts_;
    PageProgress progress_;
    // Where page-count texts sit (page index, text index and the text around the count), to be
    // completed once the total is known.
    std::vector<CountText> countTexts_;
    // Pages begun across all parts: the current page's 1-based number during the run, and the
    // total once it has finished.
    int pagesStarted_ = 0;

private:
    enum class Phase { Begin, Rows, Summary };

    // A unit is the start of a part, one detail row, or the part's end; phases cycle Begin, Rows,
    // Summary and back to Begin for the next part.
    void unit()
    {
        Report& r = *parts_[part_];
        switch (phase_) {
            case Phase::Begin:
                begin(r);
                phase_ = Phase::Rows;
                next_ = 0;
                return;
            case Phase::Rows:
                // A part without a detail band skips its rows entirely, even when it has a row
                // source.
                if (!r.detail.present() || next_ >= rowCount_) {
                    phase_ = Phase::Summary;
                    return;
                }
                detailRow(r, next_++);
                return;
            case Phase::Summary:
                end(r);
                phase_ = Phase::Begin;
                ++part_;
                return;
        }
    }

    void begin(Report& r)
    {
        // report_ must be set first: startPage, context and bottomLimit all read it.
        report_ = &r;
        // beforeLayout runs before the row count is read, so it can still change the part's rows.
        if (r.beforeLayout) r.beforeLayout();
        RowSource* rows = r.rows;
        rowCount_ = rows ? rows->rowCount() : 0;
        row_ = 0;
        lastPlaced_ = -1;
        // Taken before startPage increments pagesStarted_, so the part's first page equals
        // firstPageOfRun_; e.g. after 4 pages of earlier parts, this part starts on page 5.
        firstPageOfRun_ = pagesStarted_ + 1;
        // Remembered so that the destructor can still call done() if the run is abandoned
        // mid-part.
        openRows_ = rows;
        // Every part opens on a fresh page, even when the previous part left room.
        startPage();
        if (r.title.present()) {
            BandContext ctx = context(-1);
            if (r.title.beforePrint) r.title.beforePrint(r.title, ctx);
            if (ctx.print) place(r.title, -1);
        }
    }

    void detailRow(Report& r, int i)
    {
        // moveTo comes first so that fieldText and beforePrint both see row i.
        r.rows->moveTo(i);
        // row_ counts rows taken so far, for progress; a row that beforePrint drops still counts.
        row_ = i + 1;
        BandContext ctx = context(i);
        if (r.detail.beforePrint) r.detail.beforePrint(r.detail, ctx);
        // A hook that clears print drops the row without moving the cursor or lastPlaced_.
        if (!ctx.print) return;
        place(r.detail, i);
    }

    void end(Report& r)
    {
        // At the part's end, progress reports every row as done.
        row_ = rowCount_;
        if (r.summary.present()) {
            BandContext ctx = context(-1);
            if (r.summary.beforePrint) r.summary.beforePrint(r.summary, ctx);
            if (ctx.print) place(r.summary, -1);
        }
        // The summary's page is always closed as a last page, whether or not it is full.
        finishPage(true);
        // exchange clears openRows_ before done(), so the destructor does not call done() a second
        // time.
        if (RowSource* rows = std::exchange(openRows_, nullptr)) rows->done();
    }

    BandContext context(int row) const
    {
        BandContext ctx;
        ctx.page = pagesStarted_;
        ctx.row = row;
        // firstPage holds only while the current page is the part's first.
        ctx.firstPage = ctx.page == firstPageOfRun_;
        // The last detail row actually placed, or -1 before any, so hooks can tell whether rows
        // have been printed yet.
        ctx.lastRow = lastPlaced_;
        return ctx;
    }

    double bottomLimit() const
    {
        const PageSetup& s = report_->page;
        // Bands must end above the page footer: e.g. a 297 mm page with a 10 mm bottom margin and
        // a 15 mm footer stops bands at 272 mm.
        return s.heightMm - s.bottomMm - (report_->pageFooter.present() ? report_->pageFooter.height : 0);
    }

    void startPage()
    {
        // Each fresh page copies the current part's setup and watermark, so parts with different
        // paper can share one document.
        page_ = Page{};
        page_.setup = report_->page;
        page_.watermark = report_->watermark;
        ++pagesStarted_;
        y_ = report_->page.topMm;
        Band& h = report_->pageHeader;
        if (h.present()) {
            BandContext ctx = context(-1);
            if (h.beforePrint) h.beforePrint(h, ctx);
            if (ctx.print) put(h, y_, -1);
            // The header's height is reserved even when its hook cancels printing, so the body
            // starts at the same place on every page.
            y_ += h.height;
        }
        // atTop_ marks that nothing but the header is on the page yet, which place() uses to avoid
        // breaking pages endlessly.
        atTop_ = true;
    }

    void finishPage(bool last)
    {
        Band& f = report_->pageFooter;
        if (f.present()) {
            BandContext ctx = context(-1);
            // lastPage is set only for a part's closing page, so the footer can differ there.
            ctx.lastPage = last;
            if (f.beforePrint) f.beforePrint(f, ctx);
            // The footer sits at a fixed spot, its bottom on the bottom margin, not after the last
            // band.
            if (ctx.print) put(f, report_->page.heightMm - report_->page.bottomMm - f.height, -1);
        }
        // page_ is moved out and reset, so takePages() hands on complete pages only.
        done_.push_back(std::move(page_));
        page_ = Page{};
        ++finishedPages_;
        // Progress receives the page number just finished, the rows taken so far and the part's
        // row total.
        if (progress_) progress_(pagesStarted_, row_, rowCount_);
    }

    // Places a band at the cursor, on a new page when it does not fit (a band taller
    // than a page goes on a page of its own rather than looping).
    void place(const Band& b, int row)
    {
        // The 1e-9 slack keeps a band that fits exactly, up to rounding, on the current page; a
        // band at the top of a page is placed even when too tall, so it overflows instead of
        // forcing new pages forever.
        if (y_ + b.height > bottomLimit() + 1e-9 && !atTop_) {
            finishPage(false);
            startPage();
        }
        put(b, y_, row);
        y_ += b.height;
        atTop_ = false;
        // Only detail rows have row >= 0; title and summary leave lastPlaced_ alone.
        if (row >= 0) lastPlaced_ = row;
    }

    void put(const Band& b, double top, int row)
    {
        const PageSetup& s = report_->page;
        Page& page = page_;
        // Band coordinates are relative to the left margin and the band's top; adding left and top
        // turns them into page millimetres.
        const double left = s.leftMm;
        for (const Box& bx : b.boxes) {
            // Hidden boxes are skipped; lines are copied without any visibility check.
            if (!bx.visible) continue;
            page.boxes.push_back(BoxItem{MmRect{left + bx.rect.x, top + bx.rect.y, bx.rect.w, bx.rect.h}, bx.penMm});
        }
        for (const Line& ln : b.lines)
            page.lines.push_back(LineItem{left + ln.x1, top + ln.y1, left + ln.x2, top + ln.y2, ln.penMm});
        for (const Label& l : b.labels) {
            // Hidden labels are skipped before any count text is recorded, so the recorded text
            // index equals the item's position in page.texts.
            if (!l.visible) continue;
            TextItem t;
            // Zero sizes get defaults: the width becomes the printable width right of x, the
            // height one line of the font, e.g. 4.233 mm for a 10 pt font.
            t.rect = MmRect{left + l.rect.x, top + l.rect.y, l.rect.w > 0 ? l.rect.w : s.printableWidth() - l.rect.x,
                            l.rect.h > 0 ? l.rect.h : lineHeightMm(l.font)};
            t.font = l.font;
            t.align = l.align;
            t.wordWrap = l.wordWrap;
            QString text = l.text;
            // Field values are read only for detail rows (row >= 0) with a row source; elsewhere
            // the label shows just its text.
            if (!l.field.isEmpty() && report_->rows && row >= 0) text += report_->rows->fieldText(l.field);
            switch (l.sysData) {
                case SysData::None:
                    break;
                case SysData::PageNumber:
                    // The number is pagesStarted_, which counts across all parts of the run.
                    text += QString::number(pagesStarted_);
                    break;
                case SysData::PageCount:
                    // The total is unknown yet, so the zero-based page index and the index this
                    // text is about to take (page.texts.size()) are recorded, and the text is
                    // completed after layout.
                    countTexts_.push_back(CountText{pagesStarted_ - 1, static_cast<int>(page.texts.size()), text, {}});
                    break;
                case SysData::PageOfPages:
                    // On page 3 the stored prefix is the label text followed by "3/", and the
                    // suffix string is kept beside it for completion with the total.
                    countTexts_.push_back(CountText{pagesStarted_ - 1, static_cast<int>(page.texts.size()),
                                                    text + QString::number(pagesStarted_) + u'/',
                                                    QStringLiteral(". oldal")});
                    break;
                case SysData::Date:
                    // Date and time are read from common::now() each time a label is placed, so
                    // labels on different pages may show different times.
                    text += common::shortDate(common::now().date());
                    break;
                case SysData::Time:
                    text += common::now().time().toString(QStringLiteral("HH:mm:ss"));
                    break;
                case SysData::DateTime: {
                    const QDateTime now = common::now();
                    text += common::shortDate(now.date()) + u' ' + now.time().toString(QStringLiteral("HH:mm:ss"));
                    break;
                }
            }
            t.text = std::move(text);
            page.texts.push_back(std::move(t));
        }
    }

    // Index of the current part; it equals parts_.size() once the run is finished.
    size_t part_ = 0;
    Phase phase_ = Phase::Begin;
    int next_ = 0;  // the next detail row of the current part
    Report* report_ = nullptr;
    RowSource* openRows_ = nullptr;  // moved by the current part, not yet given back
    Page page_;                      // the page being filled
    std::vector<Page> done_;         // finished, not yet taken
    int finishedPages_ = 0;
    // The cursor: top of the next band, in millimetres from the top of the paper.
    double y_ = 0;
    bool atTop_ = true;
    // row_ is the rows taken so far in the current part, reported with rowCount_ to progress.
    int row_ = 0, rowCount_ = 0;
    int lastPlaced_ = -1;     // the current report's last detail row placed
    int firstPageOfRun_ = 1;  // the current report's first page in the document
};

LayoutRun::LayoutRun(std::vector<Report*> parts, PageProgress progress)
    : d(std::make_unique<Impl>(std::move(parts), std::move(progress)))
{
    // Heap tuning starts with the run, since laying out long reports is where the repeated large
    // blocks first appear.
    keepLargeBuffersInHeap();
}

LayoutRun::~LayoutRun() = default;

bool LayoutRun::step() { return d->step(); }
bool LayoutRun::finished() const { return d->finished(); }
std::vector<Page> LayoutRun::takePages() { return d->takePages(); }
// The job title is the first part's; a run without parts has none.
QString LayoutRun::jobTitle() const { return d->parts_.empty() ? QString() : d->parts_.front()->jobTitle; }
const std::vector<LayoutRun::CountText>& LayoutRun::countTexts() const { return d->countTexts_; }
// Pages begun so far; once the run has finished, this is the total page count.
int LayoutRun::pageCount() const { return d->pagesStarted_; }

namespace {

Document runToEnd(std::vector<Report*> parts, const PageProgress& progress)
{
    // Steps the run to its end, collecting pages as they are finished, then fills the page-count
    // texts with the final total and sets the job title.
    LayoutRun run(std::move(parts), progress);
    Document doc;
    while (run.step()) {
        for (Page& p : run.takePages()) doc.pages.push_back(std::move(p));
    }
    // The step that returned false has already finished the last page, which is collected here.
    for (Page& p : run.takePages()) doc.pages.push_back(std::move(p));
    for (const LayoutRun::CountText& c : run.countTexts())
        doc.pages[static_cast<size_t>(c.page)].texts[static_cast<size_t>(c.text)].text = c.complete(doc.pageCount());
    doc.jobTitle = run.jobTitle();
    return doc;
}

}  // namespace

Document layout(Report& report, const PageProgress& progress) { return runToEnd({&report}, progress); }

PageStore layoutPacked(const std::vector<Report*>& parts, const PageProgress& progress)
{
    // Pages are compressed as soon as they are finished, so a long report never holds all its
    // pages unpacked at once.
    LayoutRun run(parts, progress);
    PageStore store;
    store.jobTitle = run.jobTitle();
    bool more = true;
    while (more) {
        // Pages are taken after every step, including the last one, which returns false.
        more = run.step();
        for (const Page& p : run.takePages()) store.append(p);
    }
    for (const LayoutRun::CountText& c : run.countTexts()) {
        // A page with a count text is unpacked, patched and packed again; a page with two such
        // texts goes through this twice.
        Page p = store.page(c.page);
        p.texts[static_cast<size_t>(c.text)].text = c.complete(store.count());
        store.replace(c.page, p);
    }
    return store;
}

Document layoutComposite(const std::vector<Report*>& parts, const PageProgress& progress)
{
    // Same as layout() but over several parts, with page numbers running through the whole
    // document.
    return runToEnd(parts, progress);
}

// ---- PageStore ----

namespace {

// A page packed as plain bytes (doubles, 32-bit counts, UTF-16 texts, a font table per
// page), then compressed: the boxes and fonts of one row repeat on every row, so a
// cash report page shrinks to a small fraction of its size in memory.
class Packer {
public:
    template <typename T>
    void put(T v)
    {
        // Copies the value's raw bytes in host byte order, which suits the plain numbers this is
        // used for.
        bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    void put(const QString& s)
    {
        // A string is stored as a 32-bit length in QChars followed by its UTF-16 units, so "Total"
        // takes 4 + 10 bytes.
        put(static_cast<quint32>(s.size()));
        bytes.append(reinterpret_cast<const char*>(s.constData()), s.size() * qsizetype(sizeof(QChar)));
    }
    void put(const MmRect& r)
    {
        put(r.x);
        put(r.y);
        put(r.w);
        put(r.h);
    }
    QByteArray bytes;
};

class Unpacker {
public:
    // Fields are read back strictly in the order pack() wrote them.
    explicit Unpacker(const QByteArray& b) : p_(b.constData()), end_(b.constData() + b.size()) {}
    template <typename T>
    T get()
    {
        T v{};
        // When fewer than sizeof(T) bytes remain, the value stays zero-initialised.
        if (p_ + sizeof v <= end_) std::memcpy(&v, p_, sizeof v);
        p_ += sizeof v;
        return v;
    }
    QString string()
    {
        const auto n = get<quint32>();
        const qsizetype bytes = qsizetype(n) * qsizetype(sizeof(QChar));
        // A length running past the buffer gives an empty string.
        if (p_ + bytes > end_) return {};
        QString s(reinterpret_cast<const QChar*>(p_), qsizetype(n));
        p_ += bytes;
        return s;
    }
    MmRect rect()
    {
        MmRect r;
        r.x = get<double>();
        r.y = get<double>();
        r.w = get<double>();
        r.h = get<double>();
        return r;
    }

private:
    const char* p_;
    const char* end_;
};

QByteArray pack(const Page& page)
{
    Packer w;
    // Rough size: 64 bytes for setup and counts, plus about 80 per text and 40 per box, to avoid
    // repeated growth while appending.
    w.bytes.reserve(static_cast<qsizetype>(64 + page.texts.size() * 80 + page.boxes.size() * 40));
    const PageSetup& s = page.setup;
    // The field order here and in unpack() must stay the same; neither side stores tags or a
    // version.
    for (double v : {s.widthMm, s.heightMm, s.leftMm, s.topMm, s.rightMm, s.bottomMm}) w.put(v);
    w.put(page.watermark);
    std::vector<const FontSpec*> fonts;
    std::vector<quint16> fontOf;
    fontOf.reserve(page.texts.size());
    // Each distinct font (family, size, bold, italic) is stored once and texts refer to it by a
    // 16-bit index found by linear search; e.g. three texts in Arial 9 and one in Arial 9 bold
    // give a table of two.
    for (const TextItem& t : page.texts) {
        size_t i = 0;
        for (; i < fonts.size(); ++i) {
            const FontSpec& f = *fonts[i];
            if (f.points == t.font.points && f.bold == t.font.bold && f.italic == t.font.italic &&
                f.family == t.font.family)
                break;
        }
        if (i == fonts.size()) fonts.push_back(&t.font);
        fontOf.push_back(static_cast<quint16>(i));
    }
    w.put(static_cast<quint32>(fonts.size()));
    for (const FontSpec* f : fonts) {
        w.put(f->family);
        w.put(f->points);
        // Bold is bit 1 and italic bit 2 of one byte.
        w.put(static_cast<quint8>((f->bold ? 1 : 0) | (f->italic ? 2 : 0)));
    }
    w.put(static_cast<quint32>(page.texts.size()));
    for (size_t i = 0; i < page.texts.size(); ++i) {
        const TextItem& t = page.texts[i];
        w.put(t.rect);
        w.put(fontOf[i]);
        // Alignment fills bits 0–1 and word wrap bit 2, so Align values must fit in two bits for
        // unpack() to read them back.
        w.put(static_cast<quint8>(static_cast<int>(t.align) | (t.wordWrap ? 4 : 0)));
        w.put(t.text);
    }
    w.put(static_cast<quint32>(page.boxes.size()));
    for (const BoxItem& b : page.boxes) {
        w.put(b.rect);
        w.put(b.penMm);
    }
    w.put(static_cast<quint32>(page.lines.size()));
    for (const LineItem& l : page.lines)
        for (double v : {l.x1, l.y1, l.x2, l.y2, l.penMm}) w.put(v);
    // Level 1 favours speed; rows that repeat the same boxes and fonts still compress well.
    QByteArray packed = qCompress(w.bytes, 1);
    packed.squeeze();  // qCompress reserves for the worst case
    return packed;
}

Page unpack(const QByteArray& packed)
{
    // The whole page is decompressed in one piece before any field is read.
    const QByteArray bytes = qUncompress(packed);
    Unpacker r(bytes);
    Page page;
    PageSetup& s = page.setup;
    for (double* v : {&s.widthMm, &s.heightMm, &s.leftMm, &s.topMm, &s.rightMm, &s.bottomMm}) *v = r.get<double>();
    page.watermark = r.string();
    std::vector<FontSpec> fonts(r.get<quint32>());
    for (FontSpec& f : fonts) {
        f.family = r.string();
        f.points = r.get<double>();
        const auto flags = r.get<quint8>();
        f.bold = flags & 1;
        f.italic = flags & 2;
    }
    page.texts.resize(r.get<quint32>());
    for (TextItem& t : page.texts) {
        t.rect = r.rect();
        const auto font = r.get<quint16>();
        // A font index outside the table leaves the text with a default FontSpec.
        if (font < fonts.size()) t.font = fonts[font];
        const auto flags = r.get<quint8>();
        t.align = static_cast<Align>(flags & 3);
        t.wordWrap = flags & 4;
        t.text = r.string();
    }
    page.boxes.resize(r.get<quint32>());
    for (BoxItem& b : page.boxes) {
        b.rect = r.rect();
        b.penMm = r.get<double>();
    }
    page.lines.resize(r.get<quint32>());
    for (LineItem& l : page.lines)
        for (double* v : {&l.x1, &l.y1, &l.x2, &l.y2, &l.penMm}) *v = r.get<double>();
    return page;
}

}  // namespace

void PageStore::append(const Page& page) { packed_.push_back(pack(page)); }

// at() throws std::out_of_range for an index outside the store.
void PageStore::replace(int index, const Page& page) { packed_.at(static_cast<size_t>(index)) = pack(page); }

// Each call decompresses afresh; nothing is cached, so repeated reads of one page each pay for
// unpacking.
Page PageStore::page(int index) const { return unpack(packed_.at(static_cast<size_t>(index))); }

Document PageStore::document() const
{
    Document doc;
    doc.jobTitle = jobTitle;
    doc.pages.reserve(packed_.size());
    // Every page is unpacked here, so the whole document is held in memory at once.
    for (const QByteArray& p : packed_) doc.pages.push_back(unpack(p));
    return doc;
}

qint64 PageStore::bytes() const
{
    qint64 n = 0;
    // Counts reserved capacity plus each QByteArray object, an estimate of memory held rather than
    // of the compressed bytes alone.
    for (const QByteArray& p : packed_) n += p.capacity() + qint64(sizeof(QByteArray));
    return n;
}

// ---- Rendering ----

namespace {
// A text the rectangle form of drawText() would lay out as one line as it stands: no
// line or paragraph break, tab or mnemonic marker for it to treat.
bool isPlainLine(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // 0x2028 and 0x2029 are the Unicode line and paragraph separators; '&' is included because
        // of the mnemonic handling named above.
        if (u == u'\n' || u == u'\r' || u == u'\t' || u == u'&' || u == 0x2028 || u == 0x2029) return false;
    }
    return true;
}
}  // namespace

void paintPage(QPainter& painter, const Page& page)
{
    QPaintDevice* dev = painter.device();
    // These factors convert millimetres to device pixels from the logical DPI, e.g. 300 dpi gives
    // about 11.81 pixels per mm.
    const double kx = dev->logicalDpiX() / 25.4;
    const double ky = dev->logicalDpiY() / 25.4;
    auto rect = [&](const MmRect& r) { return QRectF(r.x * kx, r.y * ky, r.w * kx, r.h * ky); };

    // Saving and restoring around the whole page leaves the caller's pen, brush and font as they
    // were.
    painter.save();
    if (!page.watermark.isEmpty()) {
        // Under everything else, corner to corner from bottom left to top right, about
        // two thirds of the diagonal long and light grey, so the voucher stays readable.
        const double w = page.setup.widthMm * kx, h = page.setup.heightMm * ky;
        const double diagonal = std::hypot(w, h);
        QFont big(QStringLiteral("Arial"));
        big.setBold(true);
        // The size starts at a tenth of the page height and is then scaled so the text spans 0.66
        // of the diagonal; e.g. A4 at 96 dpi is about 794 × 1123 px with a 1375 px diagonal, so a
        // text 500 px wide at 112 px grows to 112 × 1375 × 0.66 / 500 ≈ 203 px.
        big.setPixelSize(std::max(1, static_cast<int>(h / 10)));
        const double textWidth = QFontMetricsF(big, dev).horizontalAdvance(page.watermark);
        if (textWidth > 0)
            big.setPixelSize(std::max(1, static_cast<int>(big.pixelSize() * diagonal * 0.66 / textWidth)));
        painter.setFont(big);
        painter.setPen(QColor(200, 200, 200));
        painter.save();
        painter.translate(w / 2, h / 2);
        // The negative angle of the diagonal tilts the baseline up to the right, since y grows
        // downward; it is about −54.7° on portrait A4.
        painter.rotate(-std::atan2(h, w) * 180.0 / M_PI);
        // The box is centred on the origin and is one diagonal wide, so AlignCenter puts the
        // text's middle at the page centre.
        const QRectF box(-diagonal / 2, -h / 2, diagonal, h);
        painter.drawText(box, Qt::AlignCenter | Qt::TextDontClip, page.watermark);
        painter.restore();
    }
    painter.setBrush(Qt::NoBrush);
    // The pen changes only where the width does: every cell of a row has a box.
    double penMm = -1;
    // penMm starting at -1 makes the first box or line always set a pen.
    auto pen = [&](double mm) {
        if (mm == penMm) return;
        penMm = mm;
        painter.setPen(QPen(Qt::black, mm * kx));
    };
    // Boxes, then lines, then texts, so texts are drawn over the rulings.
    for (const BoxItem& b : page.boxes) {
        pen(b.penMm);
        painter.drawRect(rect(b.rect));
    }
    for (const LineItem& l : page.lines) {
        pen(l.penMm);
        painter.drawLine(QPointF(l.x1 * kx, l.y1 * ky), QPointF(l.x2 * kx, l.y2 * ky));
    }
    // Texts use a plain black pen, whatever width the last box or line had.
    painter.setPen(Qt::black);
    QFont f;
    double ascent = 0;  // of the current font on this device
    for (const TextItem& t : page.texts) {
        if (t.text.isEmpty()) continue;
        // A new QFont and its ascent are built only when a text's font differs from the previous
        // text's; runs of texts in one font reuse both.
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
        // Texts are top-aligned in their rectangle; Center maps to AlignHCenter.
        int flags = Qt::AlignTop;
        flags |= t.align == Align::Left ? Qt::AlignLeft : t.align == Align::Right ? Qt::AlignRight : Qt::AlignHCenter;
        const QRectF r = rect(t.rect);
        if (t.wordWrap) {
            painter.save();
            // Wrapped text is clipped to its rectangle so extra lines do not spill over
            // neighbours; unwrapped text may run past its box.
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
    // The size in pixels follows from millimetres at the given dpi: A4 at 150 dpi is 1240 × 1754;
    // qMax keeps at least 1 × 1 for a zero-sized setup.
    QImage img(qMax(1, qRound(page.setup.widthMm * k)), qMax(1, qRound(page.setup.heightMm * k)), QImage::Format_RGB32);
    // Dots per metre, e.g. 150 dpi gives 5906.
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    // A Format_RGB32 image's contents are undefined until filled, so the page starts white.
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
    // QPageSize is given the portrait dimensions and the orientation separately; e.g. 297 × 210 mm
    // becomes 210 × 297 mm in landscape.
    const bool landscape = s.widthMm > s.heightMm;
    const QSizeF portrait = landscape ? QSizeF(s.heightMm, s.widthMm) : QSizeF(s.widthMm, s.heightMm);
    // Zero margins, since the page items already include the report's margins and are measured
    // from the paper's corner.
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}
}  // namespace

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
        // Opening the .part file early makes an unwritable location fail before the writer and
        // painter are set up.
        QFile probe(part);
        if (!probe.open(QIODevice::WriteOnly)) return false;
    }
    bool ok = true;
    {
        // The writer lives in its own block so that the file is closed before it is renamed.
        QPdfWriter writer(part);
        writer.setResolution(dpi);
        writer.setTitle(jobTitle);
        writer.setCreator(QStringLiteral("Tamorin"));
        // A run without pages still needs a layout, taken from a default PageSetup.
        const PageSetup first = count == 0 ? PageSetup{} : pageAt(0).setup;
        writer.setPageLayout(pageLayoutOf(first));
        QPainter p;
        if (!p.begin(&writer)) {
            ok = false;
        } else {
            for (int i = 0; i < count; ++i) {
                // decltype(auto) keeps a reference for Document pages and a temporary value for
                // unpacked store pages, so only one unpacked page exists at a time.
                decltype(auto) page = pageAt(i);
                if (i > 0) {
                    // Each page after the first gets its own layout before newPage(), so paper
                    // size and orientation can change from page to page.
                    writer.setPageLayout(pageLayoutOf(page.setup));
                    if (!writer.newPage()) {
                        ok = false;
                        break;
                    }
                }
                paintPage(p, page);
                if (progress) progress(i + 1, count);
            }
            // p.end() runs even after a failed newPage(), and its result also decides ok.
            ok = p.end() && ok;
        }
    }
    if (!ok) {
        QFile::remove(part);
        return false;
    }
    // QFile::rename does not replace an existing file, so the old target is removed first.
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

// ---- Printing ----

QString printerByIndex(int printerIndex)
{
    const common::PrinterList list = common::printers();
    // printerIndex is 1-based; 0 or an out-of-range value falls back to the list's current entry,
    // and to an empty name when that is out of range too.
    if (printerIndex >= 1 && printerIndex <= list.names.size()) return list.names.at(printerIndex - 1);
    if (list.current >= 0 && list.current < list.names.size()) return list.names.at(list.current);
    return {};
}

namespace {

PrintSink& printSink()
{
    // Empty until setPrintSink sets it; once set, it takes the place of system printing in both
    // printDocument overloads.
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
    // An empty name with printers installed means QPrinter's default printer; with none installed
    // the job fails early with a message.
    if (printerName.isEmpty() && common::printers().names.isEmpty())
        return fail(QStringLiteral("Nincs telepített nyomtató, a nyomtatás nem lehetséges."));
    QPrinter printer(QPrinter::HighResolution);
    if (!printerName.isEmpty()) printer.setPrinterName(printerName);
    if (!printer.isValid())
        return fail(QStringLiteral("A(z) \"%1\" nyomtató nem érhető el, a nyomtatás nem lehetséges.").arg(printerName));
    keepLargeBuffersInHeap();
    // A full page with the zero-margin layout puts the painter's origin at the paper's corner, as
    // in the PDF path.
    printer.setFullPage(true);
    printer.setDocName(jobTitle);
    printer.setCopyCount(1);
    // The paper setup comes from the first page; newPage() below does not set a layout.
    if (count > 0) printer.setPageLayout(pageLayoutOf(pageAt(0).setup));
    QPainter p;
    if (!p.begin(&printer))
        return fail(QStringLiteral("A nyomtatás nem indítható el a(z) \"%1\" nyomtatón.").arg(printer.printerName()));
    for (int i = 0; i < count; ++i) {
        // The message numbers pages from 1, e.g. a failure before the second page reports 2.
        if (i > 0 && !printer.newPage()) {
            // The painter is ended before returning, so the job is closed on the way out.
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
    // When a sink is set it receives the document, and no system printer is touched.
    if (printSink()) return printSink()(document, printerName, error);
    return printOnSystem(
        document.pageCount(), [&](int i) -> const Page& { return document.pages[static_cast<size_t>(i)]; },
        document.jobTitle, printerName, error);
}

bool printDocument(const PageStore& pages, const QString& printerName, QString* error, const WriteProgress& progress)
{
    // The sink takes a whole Document, so all stored pages are unpacked at once here and no
    // progress is reported.
    if (printSink()) return printSink()(pages.document(), printerName, error);
    return printOnSystem(
        pages.count(), [&](int i) { return pages.page(i); }, pages.jobTitle, printerName, error, progress);
}

// An empty sink restores system printing, since the checks above test the function for emptiness.
void setPrintSink(PrintSink sink) { printSink() = std::move(sink); }

}  // namespace printing
