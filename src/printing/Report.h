#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

// The band-report layer: every printed output of the program is described once as a
// Report and laid out into a Document of pages, which then goes to the printer, to a
// PDF file or to page images for the preview window. This part needs no widgets (the
// command line writes the same reports); the printer (printing/PrintJob.h) and the preview
// window (printing/Preview.h) are the layer's window side.
//
// Contract:
// - All positions and sizes are millimetres. Element positions inside a band are
//   measured from the band's top-left corner, which sits on the left margin; a
//   Document's items carry absolute page positions (margins included).
// - Layout (layout()/layoutComposite()) runs every band's beforePrint hook exactly once
//   per printed occurrence, in page order: the page header once per page, the detail
//   band once per data row (before the fit check, so a running balance advances once
//   even when the row moves to the next page), the summary once. A hook may change the
//   band's labels (find them by name) or skip the band by clearing ctx.print. A page
//   header's or summary's hook may also set the band's height for this occurrence (a
//   line that only some pages carry); it is read after the hook.
// - Band heights are fixed; text never grows a band. A label without a width reaches to
//   the printable width's right edge; without a height it is one line of its font.
// - The Document is a plain value: printing it again, or re-rendering a page, never
//   re-runs a hook (printing from the preview prints the pages already built).
// - The Report does not own its RowSource; the source must outlive the layout.
// - Rendering converts each millimetre rectangle with the device's logical dpi / 25.4
//   and never scales the painter, so fonts keep their point sizes on every device.
namespace printing {

struct MmRect {
    double x = 0, y = 0, w = 0, h = 0;
    double right() const { return x + w; }
    double bottom() const { return y + h; }
};

enum class Align { Left, Center, Right };

struct FontSpec {
    QString family = QStringLiteral("Arial");
    double points = 10.0;
    bool bold = false;
    bool italic = false;
};
inline FontSpec font(double points, bool bold = false, bool italic = false)
{
    return FontSpec{QStringLiteral("Arial"), points, bold, italic};
}

// Values the layout fills in: the label's text is put before them ("Nyomtatva: " + date).
// PageOfPages prints "1/3. oldal": the page, then how many the document has.
enum class SysData { None, PageNumber, PageCount, PageOfPages, Date, Time, DateTime };

struct Label {
    QString name;   // lets a hook find it: band.label("LblEgyenleg")
    QString text;   // the text; with a field or system data, the text put before it
    QString field;  // when set: the current row's display text of this field
    SysData sysData = SysData::None;
    MmRect rect;  // w 0: to the right edge of the printable width; h 0: one line
    FontSpec font;
    Align align = Align::Left;
    bool wordWrap = false;  // wraps inside rect and is clipped to it (give it a height)
    bool visible = true;
};

struct Box {
    QString name;
    MmRect rect;
    double penMm = 0.2;
    bool visible = true;
};

struct Line {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double penMm = 0.2;
};

class Band;
struct BandContext {
    int page = 1;       // 1-based page number in the whole document
    int row = -1;       // 0-based data row of a detail band, -1 otherwise
    bool print = true;  // a hook clears it to leave this occurrence out
    // Where the report stands: the page is the report's first (page header), or its
    // last (page footer; false when a band did not fit and a new page follows), and
    // the last detail row placed so far, -1 before the first (carried-over totals).
    bool firstPage = false;
    bool lastPage = false;
    int lastRow = -1;
};
using BandHook = std::function<void(Band& band, BandContext& ctx)>;

class Band {
public:
    double height = 0;  // mm; a band of height 0 with no elements is absent
    std::vector<Label> labels;
    std::vector<Box> boxes;
    std::vector<Line> lines;
    BandHook beforePrint;

    bool present() const { return height > 0; }
    // Finds a label (or box) by name; nullptr when none.
    Label* label(const QString& name);
    Box* box(const QString& name);

    // Builders. They return the element so it can be named or adjusted:
    //   band.text(1.3, 4.5, "Dátum:", font(8.25)).name = "LblDatum";
    // A label at (x, y), left-aligned, reaching to the right edge.
    Label& text(double x, double y, const QString& text, const FontSpec& f);
    // A label laid out inside x1..x2 (height: one line) with the given alignment.
    Label& textIn(double x1, double x2, double y, const QString& text, const FontSpec& f, Align align);
    // A label whose right edge is xRight.
    Label& textRightTo(double xRight, double y, const QString& text, const FontSpec& f);
    // A label centred across the whole printable width.
    Label& textCentred(double y, const QString& text, const FontSpec& f);
    // A field of the detail source (text is put before the field's text).
    Label& field(const QString& field, const MmRect& rect, const FontSpec& f, Align align = Align::Left);
    Box& addBox(double x1, double x2, double y1, double y2);
    Line& hLine(double x1, double x2, double y);
    Line& vLine(double x, double y1, double y2);
};

// The rows a detail band prints, one band per row. moveTo() makes a row current so
// that field labels and hooks read it.
class RowSource {
public:
    struct Column {
        QString field;
        QString label;  // the display label (the spreadsheet export's header)
    };
    virtual ~RowSource() = default;
    virtual int rowCount() const = 0;
    virtual void moveTo(int row) = 0;
    // The display text of a field of the current row (empty for an unknown field).
    virtual QString fieldText(const QString& field) const = 0;
    // The display text of a field of any row; a source that can read a row without
    // making it current overrides this (the spreadsheet export reads every row so).
    virtual QString fieldTextAt(int row, const QString& field)
    {
        moveTo(row);
        return fieldText(field);
    }
    // A cell as the spreadsheet export stores it: amounts, whole numbers and dates keep
    // their value, so the spreadsheet program can sum, sort and compute with them;
    // everything else is its display text.
    struct Cell {
        enum class Kind { Text, Integer, Amount, Date };
        Kind kind = Kind::Text;
        QString text;       // Text (empty: no cell)
        double number = 0;  // Integer and Amount: a spreadsheet holds numbers as doubles
        QDateTime moment;   // Date, its time of day kept
    };
    // The default: the display text of any row.
    virtual Cell cellAt(int row, const QString& field)
    {
        Cell c;
        c.text = fieldTextAt(row, field);
        return c;
    }
    // The visible fields in display order, for the spreadsheet export.
    virtual std::vector<Column> columns() const = 0;
    // Called when a layout has finished with the rows (a data set goes back to the row
    // it was on).
    virtual void done() {}
};

// Rows held in memory: a field list and one text per field and row.
class TableRows final : public RowSource {
public:
    TableRows(std::vector<Column> columns, std::vector<QStringList> rows);
    int rowCount() const override { return static_cast<int>(rows_.size()); }
    void moveTo(int row) override { current_ = row; }
    QString fieldText(const QString& field) const override;
    std::vector<Column> columns() const override { return columns_; }

private:
    std::vector<Column> columns_;
    std::vector<QStringList> rows_;
    int current_ = -1;
};

struct PageSetup {
    double widthMm = 210.0, heightMm = 297.0;  // A4 portrait
    double leftMm = 10.0, topMm = 10.0, rightMm = 10.0, bottomMm = 10.0;
    double printableWidth() const { return widthMm - leftMm - rightMm; }
    double printableHeight() const { return heightMm - topMm - bottomMm; }
};

// One report: page set-up and bands. The page header prints at the top of every page,
// the page footer at the bottom of every page (last page included), the title band
// once above the first detail, the detail band once per row of `rows`, the summary
// after the last row (on a new page when it does not fit). A report with no rows still
// prints its header, title, summary and footer.
class Report {
public:
    QString jobTitle;  // the print job's name
    PageSetup page;
    // When set, printed large and light across every page, corner to corner, over the
    // bands (a voucher that must stay readable but is no longer valid).
    QString watermark;
    Band title, pageHeader, detail, summary, pageFooter;
    RowSource* rows = nullptr;  // not owned; nullptr: no detail rows
    // The rows the spreadsheet export writes when they differ from the printed ones (a
    // report that prints subtotal lines exports only the records a spreadsheet sums);
    // nullptr: `rows`. Not owned.
    RowSource* exportRows = nullptr;
    // Runs once before the layout starts (a window resets its running balance here).
    std::function<void()> beforeLayout;
    // Runs when the preview is about to send its pages to a printer or a PDF file; false
    // stops that output. It may change labels (a voucher's copy ordinal, counted at this
    // moment): the preview lays the pages out again before it writes them.
    std::function<bool()> beforeOutput;
};

// ---- The laid-out document ----

struct TextItem {
    MmRect rect;  // absolute on the page, mm; w and h resolved (never 0)
    QString text;
    FontSpec font;
    Align align = Align::Left;
    bool wordWrap = false;
};
struct BoxItem {
    MmRect rect;
    double penMm = 0.2;
};
struct LineItem {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double penMm = 0.2;
};
struct Page {
    PageSetup setup;
    QString watermark;  // the report's, drawn diagonally across the page
    std::vector<TextItem> texts;
    std::vector<BoxItem> boxes;
    std::vector<LineItem> lines;
    // The first text item equal to `text` (or containing it when partial), else nullptr.
    const TextItem* find(const QString& text, bool partial = false) const;
};
struct Document {
    QString jobTitle;
    std::vector<Page> pages;
    int pageCount() const { return static_cast<int>(pages.size()); }
};

// Called after each page is finished: pages so far, and the detail row reached out of
// the row count (the preview's progress bar).
using PageProgress = std::function<void(int pagesSoFar, int row, int rowCount)>;

// A layout that advances a page at a time, so that a window can show the first page
// while the rest are still being laid out. layout() and layoutComposite() are this run
// to its end. Hooks run inside step(); what they throw propagates from it and leaves
// the run unusable. Destroying a run that has not finished still hands its rows back
// (RowSource::done()). The reports and their rows must outlive the run.
class LayoutRun {
public:
    explicit LayoutRun(std::vector<Report*> parts, PageProgress progress = {});
    ~LayoutRun();
    LayoutRun(const LayoutRun&) = delete;
    LayoutRun& operator=(const LayoutRun&) = delete;

    // Lays out until one more page is finished, or to the end; false once finished.
    bool step();
    bool finished() const;
    // The pages finished since the last call, in order.
    std::vector<Page> takePages();
    QString jobTitle() const;

    // A text that prints the page count, known only at the end: the page (0-based in
    // the whole run), the text's index on it and the text put before the count.
    struct CountText {
        int page = 0, text = 0;
        QString prefix, suffix;
        QString complete(int pageCount) const { return prefix + QString::number(pageCount) + suffix; }
    };
    // Valid once finished: complete these texts with the final page count.
    const std::vector<CountText>& countTexts() const;
    int pageCount() const;  // pages started so far (all of them once finished)

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

// Laid-out pages kept compactly (a cash report of a year runs to tens of thousands of
// pages): each page is packed into a small compressed block when it is added and
// unpacked when it is read. page(i) gives back exactly the Page that was added.
class PageStore {
public:
    QString jobTitle;
    void append(const Page& page);
    void replace(int index, const Page& page);
    int count() const { return static_cast<int>(packed_.size()); }
    Page page(int index) const;
    // The whole store as a plain Document (small documents, tests).
    Document document() const;
    // The bytes the packed pages take.
    qint64 bytes() const;
    void clear() { packed_.clear(); }

private:
    std::vector<QByteArray> packed_;
};

// Lays a report out into pages. Hooks run during this call; db errors they throw
// propagate (the caller shows them).
Document layout(Report& report, const PageProgress& progress = {});
// A composite report: each part starts on a new page; page numbers and the page count
// run through the whole document; the job title is the first part's.
Document layoutComposite(const std::vector<Report*>& parts, const PageProgress& progress = {});

// A (composite) report laid out straight into packed pages, the page count completed:
// for long reports written to a file without a preview (the command line).
PageStore layoutPacked(const std::vector<Report*>& parts, const PageProgress& progress = {});

// ---- Rendering ----

// Paints one page on a device already begun by `painter` (the page's top-left at the
// device's origin).
void paintPage(QPainter& painter, const Page& page);
// An image of a page at `dpi` (white background).
QImage renderPage(const Page& page, double dpi);
// Writes the document as a PDF file; false when the file cannot be written.
bool writePdf(const Document& document, const QString& path, int dpi = 300);
// Pages written so far of all (a long report's PDF takes a while).
using WriteProgress = std::function<void(int written, int total)>;
bool writePdf(const PageStore& pages, const QString& path, int dpi = 300, const WriteProgress& progress = {});

}  // namespace printing
