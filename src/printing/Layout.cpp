// The layout: bands placed on pages row by row, the hooks run in page order, and the texts
// that print the page count completed once the count is known.
#include "printing/PageDevice.h"
#include "printing/Report.h"

#include "common/HuFormat.h"
#include "common/Seams.h"

#include <utility>

namespace printing {

// ---- Layout ----

namespace {

// One line of text, in millimetres: the font's size with the usual line spacing.
double lineHeightMm(const FontSpec& f) { return f.points * 25.4 / 72.0 * 1.2; }

}  // namespace

// The layout as a small state machine over the parts: a part begins (its beforeLayout,
// first page header, title), then places one detail row per unit, then its summary and
// last footer. step() runs units until a page has been finished, so the caller can
// take that page while the rest waits.
class LayoutRun::Impl {
public:
    // The parts are not owned. They are laid out in order into one sequence of pages, and page
    // numbers carry on from one part to the next.
    Impl(std::vector<Report*> parts, PageProgress progress) : parts_(std::move(parts)), progress_(std::move(progress))
    {
    }

    ~Impl()
    {
        // A run given up half-way still puts the rows back where they were.
        if (openRows_) {
            // Exceptions from done() are swallowed, because one escaping a destructor would
            // terminate the program.
            try {
                openRows_->done();
            } catch (...) {
            }
        }
    }

    // part_ counts the parts already ended, so once it passes the last part no part is left open.
    bool finished() const { return part_ >= parts_.size(); }

    // One unit can finish two pages (a summary that breaks the page, then the closing footer), so
    // takePages() may return several; the result is false after the final step, whose pages still
    // wait to be taken.
    bool step()
    {
        const int before = finishedPages_;
        while (!finished() && finishedPages_ == before) unit();
        return !finished();
    }

    // The finished pages are moved out and done_ is left empty, so each page is handed out exactly
    // once.
    std::vector<Page> takePages() { return std::exchange(done_, {}); }

    std::vector<Report*> parts_;
    PageProgress progress_;
    // Texts still waiting for the total page count, each addressed by page index and by its index
    // among that page's texts.
    std::vector<CountText> countTexts_;
    // The number of the page being filled, counted across all parts; once the run is finished it
    // is the total.
    int pagesStarted_ = 0;

private:
    enum class Phase { Begin, Rows, Summary };

    // Each call does one piece of work. For a part with two rows: Begin, row 0, row 1, a Rows call
    // that only switches to Summary, then Summary, which makes five units in all.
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
                // Without a detail band no row is placed, even when the source has rows.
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
        report_ = &r;
        // beforeLayout runs before the rows are counted, so it can prepare or refresh the rows
        // first.
        if (r.beforeLayout) r.beforeLayout();
        RowSource* rows = r.rows;
        rowCount_ = rows ? rows->rowCount() : 0;
        row_ = 0;
        lastPlaced_ = -1;
        // After a part that used 3 pages, the next part's first page is 4; context() compares
        // against it to set firstPage.
        firstPageOfRun_ = pagesStarted_ + 1;
        // Recorded before any moveTo(), so the destructor can still call done() if the run is
        // dropped part-way.
        openRows_ = rows;
        // Every part starts on a page of its own.
        startPage();
        if (r.title.present()) {
            BandContext ctx = context(-1);
            if (r.title.beforePrint) r.title.beforePrint(r.title, ctx);
            // The hook can set ctx.print to false to drop the band. Row -1 marks a band that is
            // not a detail row, and put() then skips its field lookups.
            if (ctx.print) place(r.title, -1);
        }
    }

    void detailRow(Report& r, int i)
    {
        // The rows are moved before the hook runs, so the hook reads the current row through the
        // data set.
        r.rows->moveTo(i);
        // row_ counts the rows handled, for the progress report: handling row 0 reports 1 of
        // rowCount_.
        row_ = i + 1;
        BandContext ctx = context(i);
        if (r.detail.beforePrint) r.detail.beforePrint(r.detail, ctx);
        // A row the hook skips leaves lastPlaced_ unchanged.
        if (!ctx.print) return;
        place(r.detail, i);
    }

    void end(Report& r)
    {
        // Progress reported while the part ends shows all of its rows as done.
        row_ = rowCount_;
        if (r.summary.present()) {
            BandContext ctx = context(-1);
            if (r.summary.beforePrint) r.summary.beforePrint(r.summary, ctx);
            if (ctx.print) place(r.summary, -1);
        }
        // The last page of every part gets its footer with lastPage set.
        finishPage(true);
        // openRows_ is cleared before done() is called, so the destructor never calls done() a
        // second time.
        if (RowSource* rows = std::exchange(openRows_, nullptr)) rows->done();
    }

    BandContext context(int row) const
    {
        BandContext ctx;
        ctx.page = pagesStarted_;
        ctx.row = row;
        ctx.firstPage = ctx.page == firstPageOfRun_;
        ctx.lastRow = lastPlaced_;
        return ctx;
    }

    double bottomLimit() const
    {
        const PageSetup& s = report_->page;
        // The footer's height is kept free on every page: with a height of 297, a bottom margin of
        // 10 and a footer of 15, bands may reach down to 272.
        return s.heightMm - s.bottomMm - (report_->pageFooter.present() ? report_->pageFooter.height : 0);
    }

    void startPage()
    {
        // A fresh page copies the current part's setup and watermark, so parts can differ in paper
        // and watermark.
        page_ = Page{};
        page_.setup = report_->page;
        page_.watermark = report_->watermark;
        ++pagesStarted_;
        y_ = report_->page.topMm;
        Band& h = report_->pageHeader;
        if (h.present()) {
            BandContext ctx = context(-1);
            if (h.beforePrint) h.beforePrint(h, ctx);
            // The header goes through put(), not place(), so it never starts a page of its own.
            // Its height is reserved even when its hook cancels printing.
            if (ctx.print) put(h, y_, -1);
            y_ += h.height;
        }
        // The first band on a page is placed there however tall it is; see place().
        atTop_ = true;
    }

    void finishPage(bool last)
    {
        Band& f = report_->pageFooter;
        if (f.present()) {
            BandContext ctx = context(-1);
            ctx.lastPage = last;
            if (f.beforePrint) f.beforePrint(f, ctx);
            // The footer sits on the bottom margin: 297 - 10 - 15 puts its top at 272, the same
            // limit bottomLimit() gives.
            if (ctx.print) put(f, report_->page.heightMm - report_->page.bottomMm - f.height, -1);
        }
        done_.push_back(std::move(page_));
        page_ = Page{};
        ++finishedPages_;
        // The callback gets the pages started, the rows handled and the part's row count.
        if (progress_) progress_(pagesStarted_, row_, rowCount_);
    }

    // Places a band at the cursor, on a new page when it does not fit (a band taller
    // than a page goes on a page of its own rather than looping).
    void place(const Band& b, int row)
    {
        // The 1e-9 tolerance absorbs rounding: with y 262, a band of 10 and a limit of 272 the
        // band still fits on the page.
        if (y_ + b.height > bottomLimit() + 1e-9 && !atTop_) {
            finishPage(false);
            startPage();
        }
        put(b, y_, row);
        y_ += b.height;
        atTop_ = false;
        // Only detail rows (row >= 0) update lastPlaced_.
        if (row >= 0) lastPlaced_ = row;
    }

    void put(const Band& b, double top, int row)
    {
        const PageSetup& s = report_->page;
        Page& page = page_;
        // Band coordinates are relative to the left margin and to the band's top edge.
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
            // A zero width reaches the printable width's right edge (x 20 on 190 mm gives 170 mm).
            // A zero height is one line: 10 pt gives 10 * 25.4 / 72 * 1.2 ≈ 4.23 mm.
            t.rect = MmRect{left + l.rect.x, top + l.rect.y, l.rect.w > 0 ? l.rect.w : s.printableWidth() - l.rect.x,
                            l.rect.h > 0 ? l.rect.h : lineHeightMm(l.font)};
            t.font = l.font;
            t.align = l.align;
            t.wordWrap = l.wordWrap;
            QString text = l.text;
            // A field's value is appended to the label's fixed text, and only when a detail row is
            // being placed.
            if (!l.field.isEmpty() && report_->rows && row >= 0) text += report_->rows->fieldText(l.field);
            switch (l.sysData) {
                case SysData::None:
                    break;
                case SysData::PageNumber:
                    text += QString::number(pagesStarted_);
                    break;
                case SysData::PageCount:
                    // The page is recorded zero-based, and the text by the index it is about to
                    // get on this page. The text itself stays as its prefix until the count is
                    // known.
                    countTexts_.push_back(CountText{pagesStarted_ - 1, static_cast<int>(page.texts.size()), text, {}});
                    break;
                case SysData::PageOfPages:
                    // The current page number and the slash are written now; the total and the
                    // suffix are added once the run is over.
                    countTexts_.push_back(CountText{pagesStarted_ - 1, static_cast<int>(page.texts.size()),
                                                    text + QString::number(pagesStarted_) + u'/',
                                                    QStringLiteral(". oldal")});
                    break;
                case SysData::Date:
                    // The clock is read separately for each label that prints it.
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

    size_t part_ = 0;
    Phase phase_ = Phase::Begin;
    int next_ = 0;  // the next detail row of the current part
    Report* report_ = nullptr;
    RowSource* openRows_ = nullptr;  // moved by the current part, not yet given back
    Page page_;                      // the page being filled
    std::vector<Page> done_;         // finished, not yet taken
    int finishedPages_ = 0;
    // The cursor in millimetres from the page's top edge, where the next band goes.
    double y_ = 0;
    bool atTop_ = true;
    // Rows handled so far and the current part's row count, both for the progress callback.
    int row_ = 0, rowCount_ = 0;
    int lastPlaced_ = -1;     // the current report's last detail row placed
    int firstPageOfRun_ = 1;  // the current report's first page in the document
};

LayoutRun::LayoutRun(std::vector<Report*> parts, PageProgress progress)
    : d(std::make_unique<Impl>(std::move(parts), std::move(progress)))
{
    // Called on every construction; per its declaration, only the first call takes effect.
    keepLargeBuffersInHeap();
}

LayoutRun::~LayoutRun() = default;

bool LayoutRun::step() { return d->step(); }
bool LayoutRun::finished() const { return d->finished(); }
std::vector<Page> LayoutRun::takePages() { return d->takePages(); }
// The first part's job title names the whole document.
QString LayoutRun::jobTitle() const { return d->parts_.empty() ? QString() : d->parts_.front()->jobTitle; }
const std::vector<LayoutRun::CountText>& LayoutRun::countTexts() const { return d->countTexts_; }
int LayoutRun::pageCount() const { return d->pagesStarted_; }

namespace {

// The loop takes the pages after each step; the pages of the final step, which returns false, are
// taken once more after the loop. Only then are the count texts completed with the final page
// count.
Document runToEnd(std::vector<Report*> parts, const PageProgress& progress)
{
    LayoutRun run(std::move(parts), progress);
    Document doc;
    while (run.step()) {
        for (Page& p : run.takePages()) doc.pages.push_back(std::move(p));
    }
    for (Page& p : run.takePages()) doc.pages.push_back(std::move(p));
    for (const LayoutRun::CountText& c : run.countTexts())
        doc.pages[static_cast<size_t>(c.page)].texts[static_cast<size_t>(c.text)].text = c.complete(doc.pageCount());
    doc.jobTitle = run.jobTitle();
    return doc;
}

}  // namespace

Document layout(Report& report, const PageProgress& progress) { return runToEnd({&report}, progress); }

// Pages are kept compressed. Because more is set before the take, the final step's pages are taken
// inside the loop. Each count text means unpacking its page, completing the text and packing the
// page again.
PageStore layoutPacked(const std::vector<Report*>& parts, const PageProgress& progress)
{
    LayoutRun run(parts, progress);
    PageStore store;
    store.jobTitle = run.jobTitle();
    bool more = true;
    while (more) {
        more = run.step();
        for (const Page& p : run.takePages()) store.append(p);
    }
    for (const LayoutRun::CountText& c : run.countTexts()) {
        Page p = store.page(c.page);
        p.texts[static_cast<size_t>(c.text)].text = c.complete(store.count());
        store.replace(c.page, p);
    }
    return store;
}

Document layoutComposite(const std::vector<Report*>& parts, const PageProgress& progress)
{
    return runToEnd(parts, progress);
}

}  // namespace printing
