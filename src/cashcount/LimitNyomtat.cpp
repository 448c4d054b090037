/*
 * Lays out the two limit lists. CellRows is an in-memory RowSource: each row is a vector of cells
 * in column order, and fields are found by name. moveTo sets the row that fieldText reads, while
 * cellAt reads any row directly. Its factories make text, amount and date cells; the last two
 * carry a typed value beside the display text. Each report constructor turns its input into rows
 * and gives the report a raw pointer to a CellRows, while rows_ keeps ownership. It then fills the
 * page header, detail and summary bands and adds the shared footer.
 */
#include "cashcount/LimitNyomtat.h"

#include "common/HuFormat.h"
#include "printing/PreviewRequest.h"

namespace {
using printing::Align;
using printing::font;
using printing::MmRect;

// Both lists share this footer: a rule, the program line at the left, and the page number
// right-aligned at 190 mm.
void footer(printing::Report& r)
{
    printing::Band& f = r.pageFooter;
    f.height = 7.6;
    f.hLine(0, 190, 0.5);
    f.text(0, 2, QStringLiteral("Készült: Tamorin pénztár programmal"), font(6));
    // The text is empty; sysData makes the report fill in the page number.
    f.textRightTo(190, 2, QString(), font(6)).sysData = printing::SysData::PageNumber;
}
}  // namespace

CellRows::CellRows(std::vector<Column> columns, std::vector<std::vector<Cell>> rows)
    : columns_(std::move(columns)), rows_(std::move(rows))
{
}

// A linear search: with duplicate field names the first one wins, and an unknown name gives -1.
int CellRows::index(const QString& field) const
{
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].field == field) return static_cast<int>(i);
    return -1;
}

QString CellRows::fieldText(const QString& field) const
{
    const int i = index(field);
    // current_ starts at -1, so before the first moveTo, and for an unknown field or a row past
    // the end, the text is empty.
    if (i < 0 || current_ < 0 || current_ >= rowCount()) return {};
    return rows_[current_][i].text;
}

printing::RowSource::Cell CellRows::cellAt(int row, const QString& field)
{
    const int i = index(field);
    // An unknown field or an out-of-range row yields a default Cell.
    if (i < 0 || row < 0 || row >= rowCount()) return {};
    return rows_[row][i];
}

printing::RowSource::Cell CellRows::text(const QString& s)
{
    // A default Cell has only its text set, so it exports as plain text.
    Cell c;
    c.text = s;
    return c;
}

printing::RowSource::Cell CellRows::amount(common::Money m)
{
    Cell c;
    c.kind = Cell::Kind::Amount;
    c.text = m.toString();
    c.number = m.toDouble();  // the spreadsheet keeps numbers as doubles
    return c;
}

printing::RowSource::Cell CellRows::date(const QDate& d)
{
    Cell c;
    c.kind = Cell::Kind::Date;
    c.text = common::shortDate(d);
    // The date is exported as midnight of that day.
    c.moment = QDateTime(d, QTime(0, 0));
    return c;
}

TFrmTullepesNyomtat::TFrmTullepesNyomtat(const QString& company, const QString& desk, const QDate& from,
                                         const QDate& to, const std::vector<limits::OverDay>& days)
{
    std::vector<std::vector<printing::RowSource::Cell>> rows;
    // One row per day over the limit; the excess comes from OverDay::excess.
    for (const limits::OverDay& d : days)
        rows.push_back({CellRows::date(d.day), CellRows::amount(d.closing), CellRows::amount(d.limit),
                        CellRows::amount(d.excess())});
    rows_ = std::make_unique<CellRows>(
        std::vector<printing::RowSource::Column>{{"DATUM", QStringLiteral("Dátum")},
                                                 {"ZARO", QStringLiteral("Záró készlet")},
                                                 {"KORLAT", QStringLiteral("Max. záró pénzkészlet")},
                                                 {"TULLEPES", QStringLiteral("Túllépés")}},
        std::move(rows));
    printing::Report& r = QrpTullepes;
    r.jobTitle = QStringLiteral("Pénzkészlet-túllépések");
    r.rows = rows_.get();
    printing::Band& h = r.pageHeader;
    // The column-heading box spans y 29 to 37 inside the 38 mm header, and the header repeats on
    // every page.
    h.height = 38;
    h.textCentred(1, QStringLiteral("Pénzkészlet-túllépések"), font(14, true));
    h.text(0, 11, QStringLiteral("Cég: ") + company, font(10));
    h.text(0, 16.5, QStringLiteral("Pénztár: ") + desk, font(10));
    h.text(0, 22, QStringLiteral("Időszak: %1 – %2").arg(common::shortDate(from), common::shortDate(to)), font(10));
    // Only the label is given; sysData makes the report append the print date and time.
    h.textRightTo(190, 22, QStringLiteral("Nyomtatva: "), font(10)).sysData = printing::SysData::DateTime;
    h.addBox(0, 190, 29, 37);
    h.text(1, 30.5, QStringLiteral("Dátum"), font(10, true));
    h.textIn(40, 88, 30.5, QStringLiteral("Záró készlet"), font(10, true), Align::Right);
    h.textIn(90, 138, 30.5, QStringLiteral("Max. záró pénzkészlet"), font(10, true), Align::Right);
    h.textIn(140, 188, 30.5, QStringLiteral("Túllépés"), font(10, true), Align::Right);
    printing::Band& d = r.detail;
    d.height = 5.5;
    d.field("DATUM", MmRect{1, 0.5, 35, 4.5}, font(10));
    d.field("ZARO", MmRect{40, 0.5, 48, 4.5}, font(10), Align::Right);
    d.field("KORLAT", MmRect{90, 0.5, 48, 4.5}, font(10), Align::Right);
    d.field("TULLEPES", MmRect{140, 0.5, 48, 4.5}, font(10), Align::Right);
    printing::Band& s = r.summary;
    s.height = 8;
    s.hLine(0, 190, 0.5);
    s.text(1, 2,
           days.empty() ? QStringLiteral("Nem volt túllépés az időszakban.")
                        : QStringLiteral("Túllépéses napok: %1").arg(days.size()),
           font(10, true));
    footer(r);
}

void TFrmTullepesNyomtat::preview() { printing::previewReport(QrpTullepes); }

TFrmKorlatNyomtat::TFrmKorlatNyomtat(const QString& company, const QDate& month, common::Money limit,
                                     const std::vector<limits::PartnerOver>& partners)
{
    std::vector<std::vector<printing::RowSource::Cell>> rows;
    // One row per voucher: the partner's name, direction and monthly total repeat on each of that
    // partner's rows, and a partner with no vouchers prints no row.
    for (const limits::PartnerOver& p : partners)
        for (const limits::VoucherRef& v : p.vouchers)
            rows.push_back({CellRows::text(p.name), CellRows::text(limits::directionText(p.direction)),
                            CellRows::amount(p.total), CellRows::text(v.number), CellRows::date(v.day),
                            CellRows::amount(v.amount)});
    rows_ = std::make_unique<CellRows>(
        std::vector<printing::RowSource::Column>{{"PARTNER", QStringLiteral("Partner")},
                                                 {"IRANY", QStringLiteral("Irány")},
                                                 {"HAVI", QStringLiteral("Havi összeg")},
                                                 {"BIZONYLATSZAM", QStringLiteral("Bizonylatszám")},
                                                 {"DATUM", QStringLiteral("Dátum")},
                                                 {"OSSZEG", QStringLiteral("Összeg")}},
        std::move(rows));
    printing::Report& r = QrpKorlat;
    r.jobTitle = QStringLiteral("Készpénzkorlát-figyelés");
    r.rows = rows_.get();
    printing::Band& h = r.pageHeader;
    h.height = 38;
    h.textCentred(1, QStringLiteral("Készpénzkorlát-figyelés"), font(14, true));
    h.text(0, 11, QStringLiteral("Cég: ") + company, font(10));
    h.text(0, 16.5, QStringLiteral("Hónap: ") + limits::monthText(month), font(10));
    // The limit is labelled in forints whatever the currency of the vouchers.
    h.text(0, 22, QStringLiteral("Készpénzfizetési korlát: ") + limit.toString() + QStringLiteral(" Ft"), font(10));
    h.textRightTo(190, 22, QStringLiteral("Nyomtatva: "), font(10)).sysData = printing::SysData::DateTime;
    h.addBox(0, 190, 29, 37);
    // Six columns fit the 190 mm page only with the smaller 9-point font and 5 mm rows.
    h.text(1, 30.5, QStringLiteral("Partner"), font(9, true));
    h.text(56, 30.5, QStringLiteral("Irány"), font(9, true));
    h.textIn(72, 104, 30.5, QStringLiteral("Havi összeg"), font(9, true), Align::Right);
    h.text(107, 30.5, QStringLiteral("Bizonylatszám"), font(9, true));
    h.text(140, 30.5, QStringLiteral("Dátum"), font(9, true));
    h.textIn(160, 189, 30.5, QStringLiteral("Összeg"), font(9, true), Align::Right);
    printing::Band& d = r.detail;
    d.height = 5;
    d.field("PARTNER", MmRect{1, 0.5, 54, 4}, font(9));
    d.field("IRANY", MmRect{56, 0.5, 15, 4}, font(9));
    d.field("HAVI", MmRect{72, 0.5, 32, 4}, font(9), Align::Right);
    d.field("BIZONYLATSZAM", MmRect{107, 0.5, 32, 4}, font(9));
    d.field("DATUM", MmRect{140, 0.5, 20, 4}, font(9));
    d.field("OSSZEG", MmRect{160, 0.5, 29, 4}, font(9), Align::Right);
    printing::Band& s = r.summary;
    s.height = 8;
    s.hLine(0, 190, 0.5);
    s.text(1, 2,
           partners.empty() ? QStringLiteral("Egy partner sem lépte túl a korlátot.")
                            : QStringLiteral("Korlátot túllépő partnerek: %1").arg(partners.size()),
           font(10, true));
    footer(r);
}

void TFrmKorlatNyomtat::preview() { printing::previewReport(QrpKorlat); }
