/*
 * Builds the printed change log as a landscape A4 report. One shared column table gives each
 * column's field name, title and printed width, and changeLogCells turns a ChangeLine into texts
 * in that same order. The Rows source hands those texts to the report one row at a time. The
 * constructor lays out the header, detail and footer bands from the column table. The detail
 * band's beforePrint hook measures the current row's texts with linesFor, so each row is as tall
 * as its longest wrapped value, and preview passes the finished report to the preview window.
 */
#include "reports/ValtozasnaploNyomtat.h"

#include "common/HuFormat.h"
#include "printing/Preview.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>

#include <cmath>

namespace reports {

const std::vector<ChangeLogColumn>& changeLogColumns()
{
    // The widths add up to 27+30+22+32+30+17+37+41+41 = 277 mm, the length of the header and
    // footer rules; widening a column here shifts every later column past that edge.
    static const std::vector<ChangeLogColumn> columns = {
        {"IDOPONT", "Időpont", 27},
        {"FELHASZNALO", "Felhasználó", 30},
        {"TABLA", "Adat", 22},
        {"MEGNEVEZES", "Megnevezés", 32},
        {"BIZONYLATSZAM", "Bizonylatszám", 30},
        {"MUVELET", "Művelet", 17},
        {"MEZO", "Mező", 37},
        {"REGI", "Régi érték", 41},
        {"UJ", "Új érték", 41},
    };
    return columns;
}

QStringList changeLogCells(const ChangeLine& l)
{
    // An invalid moment prints as an empty cell instead of a formatted null date.
    const QString moment = l.moment.isValid() ? common::shortDate(l.moment.date()) + u' ' +
                                                    l.moment.time().toString(QStringLiteral("HH:mm:ss"))
                                              : QString();
    // The order must match changeLogColumns(), because fieldText and the row-height hook pair
    // cells with columns by index.
    return {moment, l.user, l.table, l.subject, l.voucherNumber, l.operation, l.column, l.oldValue, l.newValue};
}

}  // namespace reports

namespace {

using printing::MmRect;

constexpr double kFontPoints = 8;
constexpr double kLineMm = 3.4;
constexpr int kMostLines = 8;  // a long remark is cut after this many lines

// How many lines `text` takes in a column `widthMm` wide, wrapped at words.
int linesFor(const QString& text, double widthMm)
{
    // A 1×1 image set to 1200 dots per inch serves as the measuring device, so the font metrics
    // come out in 1200-dpi pixels whatever the screen is; it is built once and reused.
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        img.setDotsPerMeterX(qRound(1200 / 0.0254));
        img.setDotsPerMeterY(qRound(1200 / 0.0254));
        return img;
    }();
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(kFontPoints);
    const QFontMetricsF fm(f, &device);
    // At 1200/25.4 ≈ 47.2 px per mm, a 29 mm column leaves 29 × 0.9 × 47.2 ≈ 1233 px, and a
    // paragraph 2500 px wide then takes ceil(2.03) = 3 lines.
    const double pxPerMm = 1200 / 25.4;
    // Words do not break where the width ends: a tenth is left for the ragged edge.
    const double usable = widthMm * 0.9 * pxPerMm;
    int lines = 0;
    // Each line break starts a new paragraph, and even an empty paragraph takes one line; counting
    // stops as soon as kMostLines is reached.
    for (const QString& paragraph : text.split(u'\n')) {
        lines += std::max(1, static_cast<int>(std::ceil(fm.horizontalAdvance(paragraph) / usable)));
        if (lines >= kMostLines) return kMostLines;
    }
    return std::max(1, lines);
}

}  // namespace

// The lines of the list as the printed report's rows.
class TFrmValtozasnaploNyomtat::Rows final : public printing::RowSource {
public:
    // Only a reference to the lines is kept, so the caller's vector must outlive this object and
    // the report that reads through it.
    explicit Rows(const std::vector<reports::ChangeLine>& lines) : lines_(lines) {}
    int rowCount() const override { return static_cast<int>(lines_.size()); }
    void moveTo(int row) override
    {
        row_ = row;
        // A row outside 0..rowCount()-1 leaves no cells, so every field then reads as empty text.
        cells_ =
            row >= 0 && row < rowCount() ? reports::changeLogCells(lines_[static_cast<size_t>(row)]) : QStringList();
    }
    QString fieldText(const QString& field) const override
    {
        const auto& cols = reports::changeLogColumns();
        // Looks the field up by name in the column table and returns the cell at the same index;
        // an unknown field gives empty text.
        for (size_t i = 0; i < cols.size() && i < static_cast<size_t>(cells_.size()); ++i)
            if (field == QLatin1String(cols[i].field)) return cells_[static_cast<qsizetype>(i)];
        return QString();
    }
    std::vector<Column> columns() const override
    {
        std::vector<Column> out;
        for (const reports::ChangeLogColumn& c : reports::changeLogColumns())
            out.push_back({QString::fromLatin1(c.field), QString::fromUtf8(c.title)});
        return out;
    }
    // The current row's texts, which the detail band's beforePrint hook measures.
    const QStringList& cells() const { return cells_; }

private:
    const std::vector<reports::ChangeLine>& lines_;
    int row_ = -1;
    QStringList cells_;
};

TFrmValtozasnaploNyomtat::TFrmValtozasnaploNyomtat(const std::vector<reports::ChangeLine>& lines, const QString& cegNev,
                                                   const QString& feltetel)
    : rows_(std::make_unique<Rows>(lines))
{
    // Positions below are millimetres from the band's top and left; 277 is the right edge of the
    // columns.
    printing::Report& r = QrpValtozasnaplo;
    r.jobTitle = QStringLiteral("Változásnapló");
    r.page.widthMm = 297.0;
    r.page.heightMm = 210.0;
    r.rows = rows_.get();
    printing::Band& h = r.pageHeader;
    h.height = 26;
    h.textCentred(1, QStringLiteral("Változásnapló"), printing::font(14, true));
    h.text(0, 9, QStringLiteral("Cég név: ") + cegNev, printing::font(9));
    // The printing moment is filled in by the report at print time through sysData, as the page
    // number is in the footer.
    h.textRightTo(277, 9, QStringLiteral("Nyomtatva: "), printing::font(9)).sysData = printing::SysData::DateTime;
    h.text(0, 14, QStringLiteral("Szűkítés: ") + (feltetel.isEmpty() ? QStringLiteral("nincs") : feltetel),
           printing::font(9));
    h.hLine(0, 277, 19.5);
    printing::Band& d = r.detail;
    d.height = kLineMm + 1;
    // x runs along the columns: each column's title and field start where the previous column
    // ended and are 1 mm narrower than the column, which leaves a gap between neighbours.
    double x = 0;
    for (const reports::ChangeLogColumn& c : reports::changeLogColumns()) {
        h.textIn(x, x + c.mm - 1, 20.5, QString::fromUtf8(c.title), printing::font(kFontPoints, true),
                 printing::Align::Left);
        printing::Label& l =
            d.field(QString::fromLatin1(c.field), MmRect{x, 0.4, c.mm - 1, kLineMm}, printing::font(kFontPoints));
        l.wordWrap = true;
        x += c.mm;
    }
    h.hLine(0, 277, 25);
    // A row is as tall as its longest text wrapped in its column.
    d.beforePrint = [this](printing::Band& band, printing::BandContext&) {
        const auto& cols = reports::changeLogColumns();
        const QStringList& cells = rows_->cells();
        int lines = 1;
        for (size_t i = 0; i < cols.size() && i < static_cast<size_t>(cells.size()); ++i)
            lines = std::max(lines, linesFor(cells[static_cast<qsizetype>(i)], cols[i].mm - 1));
        for (printing::Label& l : band.labels) l.rect.h = lines * kLineMm;
        band.height = lines * kLineMm + 1;
    };
    printing::Band& ft = r.pageFooter;
    ft.height = 6;
    ft.hLine(0, 277, 0.5);
    ft.textRightTo(277, 1.5, QStringLiteral("Oldal: "), printing::font(7)).sysData = printing::SysData::PageNumber;
}

TFrmValtozasnaploNyomtat::~TFrmValtozasnaploNyomtat() = default;

void TFrmValtozasnaploNyomtat::preview() { printing::previewReport(QrpValtozasnaplo); }
