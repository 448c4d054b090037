/*
 * Builds the periodic cash report and its denominations page, together with the row sources they
 * read. CashReportRows shows CashReportData either with the day-subtotal lines or as vouchers
 * only, and CimletRows shows the closing balance's notes and coins. The constructor reads the
 * query to its end, and build() wires two reports whose bands fill themselves in beforePrint
 * callbacks. beforeLayout recomputes figures_ from the queries, using the balance and condition
 * text set through setNyito and setKereses, so those take effect at the next layout. The
 * denominations report's rows are filled only when the cash report's summary band is printed.
 */
#include "reports/PenztarJelentesNyomtat.h"

#include "common/HuFormat.h"
#include "db/DataSet.h"
#include "printing/PreviewRequest.h"

namespace reports {

// MARADEK can be read by name but is not among columns(), so it never reaches an export.
QString CimletRows::fieldText(const QString& field) const
{
    if (current_ < 0 || current_ >= rowCount()) return {};
    const Cimlet& c = rows[static_cast<size_t>(current_)];
    if (field == u"CIMLET") return denominationText(c.cimlet);
    if (field == u"DB") return QString::number(c.db);
    if (field == u"ERTEK") return c.ertek.toString();
    if (field == u"MARADEK") return c.maradek.toString();
    return {};
}

std::vector<printing::RowSource::Column> CimletRows::columns() const
{
    return {{"CIMLET", "Címlet"}, {"DB", "Db"}, {"ERTEK", "Érték"}};
}

// With day totals every line counts; otherwise only the vouchers, as counted by the data.
int CashReportRows::rowCount() const
{
    if (withDayTotals_) return static_cast<int>(data_.rows.size());
    return data_.voucherCount();
}

// A negative or past-the-end row gives nullptr, which fieldTextOf, cellAt and balanceAfter treat
// as no line.
const CashReportRow* CashReportRows::line(int row) const
{
    if (row < 0) return nullptr;
    if (withDayTotals_)
        return static_cast<size_t>(row) < data_.rows.size() ? &data_.rows[static_cast<size_t>(row)] : nullptr;
    // The figures are laid out anew for every layout: the index follows them.
    if (indexedFor_ != data_.rows.size() || vouchers_.empty()) {
        // Example: rows [v, v, T, v] give vouchers_ {0, 1, 3}, so row 2 maps to rows[3].
        vouchers_.clear();
        for (size_t i = 0; i < data_.rows.size(); ++i)
            if (!data_.rows[i].dayTotal) vouchers_.push_back(static_cast<int>(i));
        indexedFor_ = data_.rows.size();
    }
    return static_cast<size_t>(row) < vouchers_.size() ? &data_.rows[static_cast<size_t>(vouchers_[size_t(row)])]
                                                       : nullptr;
}

// The date and the amounts are answered first, so a subtotal line shows them as well. A filtered
// list leaves the balance empty because it has no running balance. A subtotal line shows only
// "Napi összesen:" under PARTNER.
QString CashReportRows::fieldTextOf(int row, const QString& field) const
{
    const CashReportRow* r = line(row);
    if (!r) return {};
    if (field == u"DATUM") return r->datum.isValid() ? common::shortDate(r->datum.date()) : QString();
    if (field == u"BEVETEL") return r->bevetel.toString();
    if (field == u"KIADAS") return r->kiadas.toString();
    if (field == u"EGYENLEG") return data_.filtered ? QString() : r->egyenleg.toString();
    if (r->dayTotal) return field == u"PARTNER" ? QStringLiteral("Napi összesen:") : QString();
    if (field == u"BIZONYLATSZAM") return r->bizonylatszam;
    if (field == u"PARTNER") return r->partner;
    if (field == u"JOGCIMEK") return r->jogcimek;
    return {};
}

printing::RowSource::Cell CashReportRows::cellAt(int row, const QString& field)
{
    Cell c;
    const CashReportRow* r = line(row);
    if (!r) return c;
    auto amount = [&c](common::Money m) {
        c.kind = Cell::Kind::Amount;
        c.number = m.toDouble();
    };
    if (field == u"BEVETEL")
        amount(r->bevetel);
    else if (field == u"KIADAS")
        amount(r->kiadas);
    else if (field == u"EGYENLEG" && !data_.filtered)
        amount(r->egyenleg);
    else if (field == u"DATUM" && r->datum.isValid()) {
        c.kind = Cell::Kind::Date;
        c.moment = r->datum;
    } else
        c.text = fieldTextOf(row, field);
    return c;
}

// The balance column is offered only for an unfiltered list, matching fieldTextOf's empty
// EGYENLEG.
std::vector<printing::RowSource::Column> CashReportRows::columns() const
{
    std::vector<Column> cols = {{"BIZONYLATSZAM", "Bizonylatszám"},
                                {"DATUM", "Dátum"},
                                {"BEVETEL", "Bevétel"},
                                {"KIADAS", "Kiadás"},
                                {"PARTNER", "Partner"},
                                {"JOGCIMEK", "Jogcím"}};
    if (!data_.filtered) cols.push_back({"EGYENLEG", "Egyenleg"});
    return cols;
}

}  // namespace reports

namespace {
using printing::Align;
using printing::font;
using printing::MmRect;

// Columns of the cash report, millimetres from the left margin.
constexpr double kX[] = {0, 16.5, 43.0, 112.2, 137.3, 162.4, 187.5};

// Equals the bottom of the column-heading boxes (28 to 35.5). The header grows by kCarryHeight on
// pages that show "Áthozat:".
constexpr double kHeaderHeight = 35.5;
constexpr double kCarryHeight = 5.0;  // the "Áthozat:" / "Átvitel:" line
constexpr double kRowHeight = 10.6;   // a voucher: partner above, titles below
constexpr double kDayHeight = 5.6;    // a day's subtotal

const QString kTitle = QStringLiteral("Időszaki Pénztárjelentés");
const QString kFilteredTitle = QStringLiteral("Időszaki Pénztárjelentés – szűrt lista");

// Right-aligns the prefix so it ends at 190 mm; the printing layer appends the print date and
// time.
void printedAt(printing::Band& b, double y)
{
    auto& l = b.textRightTo(190, y, QStringLiteral("Nyomtatva: "), font(8));
    l.sysData = printing::SysData::DateTime;
}
}  // namespace

namespace reports {

// Drops the last three characters, the decimal comma and two decimals, when the value has no
// fillér: "20 000,00" prints as "20 000". A value with fillér keeps its full text.
QString denominationText(double value)
{
    const common::Money m = common::Money::fromDouble(value);
    const QString text = m.toString();  // "20 000,00"
    return m.cents() % 100 == 0 ? text.left(text.size() - 3) : text;
}

// top leaves room above the rule for a carried-balance line. With kCarryHeight (5) the rule sits
// at 5.5 and the band is 12.7 mm high. The centred label's text is the page count that sysData
// supplies.
void cashReportFooter(printing::Band& b, double top)
{
    b.height = top + 7.7;
    b.hLine(0, 190, top + 0.5);
    b.text(0, top + 2, QStringLiteral("Készült: Tamorin pénztár programmal"), font(6));
    b.textCentred(top + 1.5, QString(), font(8)).sysData = printing::SysData::PageOfPages;
}

void signatureLines(printing::Band& b, double top)
{
    // Two signers side by side: a line to sign on, the role under it, and a line for
    // the date of signing beside the role.
    const double signTop = top + 12;
    const double xs[] = {10, 110};
    const QString roles[] = {QStringLiteral("Pénztáros"), QStringLiteral("Ellenőrizte")};
    for (int i = 0; i < 2; ++i) {
        b.text(xs[i], top + 2, QStringLiteral("Dátum: ……………………………"), font(8)).rect.w = 70;
        b.hLine(xs[i], xs[i] + 70, signTop);
        b.textIn(xs[i], xs[i] + 70, signTop + 1, roles[i], font(8), Align::Center);
    }
}

}  // namespace reports

// lekSeged_ is kept as a pointer and may be null. Both data sets are read again at every layout
// through lekerdez_ and lekSeged_.
TFrmPenztarJelentesNyomtat::TFrmPenztarJelentesNyomtat(db::Attachment& attachment, db::DataSet& qryLekerdez,
                                                       const db::DataSet* qryLekSeged, const db::Value& devizaId)
    : attachment_(attachment), lekerdez_(qryLekerdez), lekSeged_(qryLekSeged), devizaId_(devizaId)
{
    // The report counts every row: a list read by pages is read to its end first.
    qryLekerdez.fetchMore(true);
    build();
}

TFrmPenztarJelentesNyomtat::~TFrmPenztarJelentesNyomtat() = default;

// Stores the text for the next collectCashReport and also sets the header label directly.
void TFrmPenztarJelentesNyomtat::setKereses(const QString& conditionText)
{
    conditionText_ = conditionText;
    QrpPenztarJelentes.pageHeader.label("LblKereses")->text = QStringLiteral("Keresési feltétel: ") + conditionText;
}

// The new balance reaches the figures only at the next layout, when beforeLayout recomputes
// figures_.
void TFrmPenztarJelentesNyomtat::setNyito(common::Money nyito)
{
    nyito_ = nyito;
    QrpPenztarJelentes.pageHeader.label("LblNyito")->text = nyito.toString();
}

void TFrmPenztarJelentesNyomtat::build()
{
    // ---- The cash report ----
    printing::Report& r = QrpPenztarJelentes;
    r.jobTitle = kTitle;
    r.rows = &rows_;
    r.exportRows = &exportRows_;

    printing::Band& h = r.pageHeader;
    h.height = kHeaderHeight;
    // The title keeps to the middle, clear of "Nyomtatva:" on the right.
    h.textIn(40, 150, 1, kTitle, font(14, true), Align::Center).name = QStringLiteral("LblCim");
    printedAt(h, 9);
    // The label is 190 mm wide and 7.2 mm high with word wrap, so a long condition wraps inside it
    // above the opening balance line at 22.5.
    auto& kereses = h.text(0, 14, QStringLiteral("Keresési feltétel: "), font(8));
    kereses.name = QStringLiteral("LblKereses");
    kereses.rect.w = 190;
    kereses.rect.h = 7.2;
    kereses.wordWrap = true;
    h.textIn(kX[2], kX[5] - 1, 22.5, QStringLiteral("Nyitó egyenleg:"), font(8), Align::Right).name =
        QStringLiteral("LblNyitoCim");
    h.textIn(kX[5], kX[6] - 1, 22.5, QString(), font(8, true), Align::Right).name = QStringLiteral("LblNyito");
    const QString titles[] = {"Dátum", "Be/Kiadási biz. szám", "Partner / Jogcím", "Bevétel", "Kiadás", "Egyenleg"};
    for (int i = 0; i < 6; ++i) {
        // The boxes and labels are named so beforePrint can hide the sixth column (BoxCim5,
        // LblCim5) on a filtered list.
        h.addBox(kX[i], kX[i + 1], 28, 35.5).name = QStringLiteral("BoxCim%1").arg(i);
        auto& t = h.textIn(kX[i] + 0.5, kX[i + 1] - 0.5, 29.8, titles[i], font(7, true), Align::Center);
        t.rect.h = 4;
        t.name = QStringLiteral("LblCim%1").arg(i);
    }
    // Every page but the report's first begins with the balance carried over from the
    // page before, under the column headings.
    h.addBox(kX[0], kX[5], kHeaderHeight, kHeaderHeight + kCarryHeight).name = QStringLiteral("BoxAthozat");
    h.addBox(kX[5], kX[6], kHeaderHeight, kHeaderHeight + kCarryHeight).name = QStringLiteral("BoxAthozatOsszeg");
    h.textIn(kX[2], kX[5] - 1, kHeaderHeight + 0.8, QStringLiteral("Áthozat:"), font(7, true), Align::Right).name =
        QStringLiteral("LblAthozatCim");
    h.textIn(kX[5] + 0.7, kX[6] - 0.7, kHeaderHeight + 0.8, QString(), font(7, true), Align::Right).name =
        QStringLiteral("LblAthozat");
    h.beforePrint = [this](printing::Band& band, printing::BandContext& ctx) {
        const bool filtered = figures_.filtered;
        band.label("LblCim")->text = filtered ? kFilteredTitle : kTitle;
        band.label("LblNyitoCim")->text =
            filtered ? QStringLiteral("A pénztár nyitó egyenlege:") : QStringLiteral("Nyitó egyenleg:");
        // A filtered list has no running balance: no balance column, nothing carried.
        band.box("BoxCim5")->visible = !filtered;
        band.label("LblCim5")->visible = !filtered;
        // On the first page there is nothing to carry, so the band shrinks back to kHeaderHeight.
        const bool carry = !ctx.firstPage && !filtered;
        band.height = kHeaderHeight + (carry ? kCarryHeight : 0);
        for (const char* n : {"BoxAthozat", "BoxAthozatOsszeg"}) band.box(QString::fromLatin1(n))->visible = carry;
        band.label("LblAthozatCim")->visible = carry;
        band.label("LblAthozat")->visible = carry;
        // balanceAfter gives the running balance of the line ctx.lastRow names, or the balance
        // brought forward when it names no line.
        band.label("LblAthozat")->text = balanceAfter(ctx.lastRow).toString();
    };

    printing::Band& d = r.detail;
    d.height = kRowHeight;
    // The boxes are named so the detail beforePrint can resize them for subtotal lines.
    for (int i = 0; i < 6; ++i) d.addBox(kX[i], kX[i + 1], 0, kRowHeight).name = QStringLiteral("BoxSor%1").arg(i);
    // The date only: a voucher stored with a time of day must not spill its time over
    // the number column.
    auto& datum = d.field("DATUM", MmRect{kX[0] + 0.7, 1, kX[1] - kX[0] - 1.4, 4}, font(7));
    datum.name = QStringLiteral("LblDatum");
    d.field("BIZONYLATSZAM", MmRect{kX[1] + 0.7, 0.8, kX[2] - kX[1] - 1.4, 9}, font(7)).wordWrap = true;
    d.field("PARTNER", MmRect{kX[2] + 0.7, 0.8, kX[3] - kX[2] - 1.4, 4.3}, font(7)).name = QStringLiteral("LblPartner");
    d.field("JOGCIMEK", MmRect{kX[2] + 0.7, 5.5, kX[3] - kX[2] - 1.4, 4.3}, font(7));
    d.field("BEVETEL", MmRect{kX[3] + 0.7, 3, kX[4] - kX[3] - 1.4, 4}, font(7), Align::Right).name =
        QStringLiteral("LblBe");
    d.field("KIADAS", MmRect{kX[4] + 0.7, 3, kX[5] - kX[4] - 1.4, 4}, font(7), Align::Right).name =
        QStringLiteral("LblKi");
    d.field("EGYENLEG", MmRect{kX[5] + 0.7, 3, kX[6] - kX[5] - 1.4, 4}, font(7), Align::Right).name =
        QStringLiteral("LblEgyenleg");
    d.beforePrint = [this](printing::Band& band, printing::BandContext& ctx) {
        // rows_ is also the report's row source, so ctx.row indexes the same lines.
        const reports::CashReportRow* row = rows_.line(ctx.row);
        const bool day = row && row->dayTotal;
        // A day's subtotal is one bold line: "Napi összesen:", the day's income and
        // expense, and the balance the day ends with.
        band.height = day ? kDayHeight : kRowHeight;
        for (int i = 0; i < 6; ++i) {
            printing::Box* b = band.box(QStringLiteral("BoxSor%1").arg(i));
            b->rect.h = band.height;
            // The balance box is hidden on a filtered list, leaving five columns.
            b->visible = i < 5 || !figures_.filtered;
        }
        // In the 5.6 mm subtotal band the amounts move up to 0.8 so they fit.
        const double y = day ? 0.8 : 3;
        for (const char* n : {"LblBe", "LblKi", "LblEgyenleg"}) {
            printing::Label* l = band.label(QString::fromLatin1(n));
            l->rect.y = y;
            l->font.bold = day;
        }
        printing::Label* partner = band.label("LblPartner");
        partner->font.bold = day;
        // Right alignment puts "Napi összesen:" against the income column.
        partner->align = day ? Align::Right : Align::Left;
    };

    printing::Band& s = r.summary;
    // Two 5.6 mm lines and a 2 mm gap put the signature block at 13.2 mm. The band adds
    // kSignatureHeight below that point.
    s.height = 2 * 5.6 + 2 + reports::kSignatureHeight;
    s.textIn(kX[2], kX[3] - 1, 1, QStringLiteral("Összesen:"), font(8, true), Align::Right);
    s.textIn(kX[3] + 0.7, kX[4] - 0.7, 1, QString(), font(7, true), Align::Right).name = QStringLiteral("LblBevetel");
    s.textIn(kX[4] + 0.7, kX[5] - 0.7, 1, QString(), font(7, true), Align::Right).name = QStringLiteral("LblKiadas");
    s.textIn(kX[2], kX[5] - 1, 6.6, QStringLiteral("Záró egyenleg:"), font(8, true), Align::Right).name =
        QStringLiteral("LblZaroCim");
    s.textIn(kX[5] + 0.7, kX[6] - 0.7, 6.6, QString(), font(8, true), Align::Right).name = QStringLiteral("LblZaro");
    reports::signatureLines(s, 2 * 5.6 + 2);
    s.beforePrint = [this](printing::Band& band, printing::BandContext&) {
        // An absent sum prints as an empty label.
        auto sum = [](const std::optional<common::Money>& m) { return m ? m->toString() : QString(); };
        band.label("LblBevetel")->text = sum(figures_.sumBevetel);
        band.label("LblKiadas")->text = sum(figures_.sumKiadas);
        band.label("LblZaroCim")->text =
            figures_.filtered ? QStringLiteral("A pénztár záró egyenlege:") : QStringLiteral("Záró egyenleg:");
        band.label("LblZaro")->text = figures_.zaro.toString();
        // The closing balance, broken down into the desk currency's notes and coins.
        cimletek_.rows = reports::fetchCimletek(attachment_, figures_.zaro, devizaId_);
    };
    // Every page but the report's last ends with the balance carried to the next page.
    printing::Band& f = r.pageFooter;
    // With top = kCarryHeight the footer leaves 5 mm for the "Átvitel:" line at 0.5.
    reports::cashReportFooter(f, kCarryHeight);
    f.textIn(kX[2], kX[5] - 1, 0.5, QStringLiteral("Átvitel:"), font(7, true), Align::Right).name =
        QStringLiteral("LblAtvitelCim");
    f.textIn(kX[5] + 0.7, kX[6] - 0.7, 0.5, QString(), font(7, true), Align::Right).name = QStringLiteral("LblAtvitel");
    f.beforePrint = [this](printing::Band& band, printing::BandContext& ctx) {
        // On the last page nothing is carried further; a filtered list never carries.
        const bool carry = !ctx.lastPage && !figures_.filtered;
        band.label("LblAtvitelCim")->visible = carry;
        band.label("LblAtvitel")->visible = carry;
        band.label("LblAtvitel")->text = balanceAfter(ctx.lastRow).toString();
    };

    // cimletek_ is cleared so a previous layout's denominations are not printed again if the
    // summary does not run.
    r.beforeLayout = [this] {
        // Every layout starts again from the balance brought forward.
        figures_ = reports::collectCashReport(lekerdez_, lekSeged_, nyito_, devizaId_, conditionText_, deskClosing_);
        cimletek_.rows.clear();
    };

    // ---- The denominations ----
    printing::Report& c = QrpCimletezes;
    // The denominations report uses the same job title as the cash report.
    c.jobTitle = r.jobTitle;
    c.rows = &cimletek_;
    constexpr double cx[] = {0, 42.3, 95.0, 137.1};
    printing::Band& ch = c.pageHeader;
    ch.height = 24;
    ch.textIn(30, 160, 1, QStringLiteral("Címletezés időszaki pénztárjelentéshez"), font(14, true), Align::Center);
    printedAt(ch, 9);
    const QString ctitles[] = {"Címlet", "Db", "Érték"};
    for (int i = 0; i < 3; ++i) {
        ch.addBox(cx[i], cx[i + 1], 17, 24);
        ch.textIn(cx[i] + 0.7, cx[i + 1] - 1.5, 18.5, ctitles[i], font(9, true), Align::Right);
    }
    printing::Band& cd = c.detail;
    cd.height = 6;
    cd.field("CIMLET", MmRect{cx[0] + 0.7, 1, cx[1] - cx[0] - 2.2, 4.5}, font(9), Align::Right);
    cd.field("DB", MmRect{cx[1] + 0.7, 1, cx[2] - cx[1] - 2.2, 4.5}, font(9), Align::Right);
    cd.field("ERTEK", MmRect{cx[2] + 0.7, 1, cx[3] - cx[2] - 2.2, 4.5}, font(9), Align::Right);
    // Vertical lines at each column edge and a bottom rule draw the grid without boxes.
    for (double x : cx) cd.vLine(x, 0, 6);
    cd.hLine(0, cx[3], 6);
    printing::Band& cs = c.summary;
    cs.height = 8;
    cs.addBox(cx[0], cx[2], 1, 8).name = QStringLiteral("BoxOsszCim");
    cs.addBox(cx[2], cx[3], 1, 8).name = QStringLiteral("BoxOssz");
    cs.textIn(cx[0] + 0.7, cx[2] - 1.5, 2.3, QStringLiteral("Összesen:"), font(9, true), Align::Right).name =
        QStringLiteral("LblOsszCim");
    cs.textIn(cx[2] + 0.7, cx[3] - 1.5, 2.3, QString(), font(9, true), Align::Right).name = QStringLiteral("LblOssz");
    // What no note or coin covers (fillér under the smallest coin, a negative balance):
    // a line of its own above the total, so the lines add up to "Összesen:".
    cs.textIn(cx[0] + 0.7, cx[2] - 1.5, 1, QStringLiteral("Címletezhetetlen maradék"), font(9), Align::Right).name =
        QStringLiteral("LblMaradekCim");
    cs.textIn(cx[2] + 0.7, cx[3] - 1.5, 1, QString(), font(9), Align::Right).name = QStringLiteral("LblMaradek");
    // Example: if the lines cover 12 345,00 of a closing balance of 12 345,50, rest is 0,50. The
    // band becomes 14 mm high, the total box moves to 7 and its labels to 8.3. With a zero rest
    // the band stays 8 mm.
    cs.beforePrint = [this](printing::Band& band, printing::BandContext&) {
        common::Money covered;
        for (const reports::Cimlet& c : cimletek_.rows) covered += c.ertek;
        const common::Money rest = figures_.zaro - covered;
        const bool shown = !rest.isZero();
        const double top = shown ? 6.0 : 0.0;  // the total moves under the remainder line
        band.height = 8 + top;
        band.label("LblMaradekCim")->visible = shown;
        band.label("LblMaradek")->visible = shown;
        band.label("LblMaradek")->text = rest.toString();
        for (const char* n : {"BoxOsszCim", "BoxOssz"}) band.box(QString::fromLatin1(n))->rect.y = 1 + top;
        for (const char* n : {"LblOsszCim", "LblOssz"}) band.label(QString::fromLatin1(n))->rect.y = 2.3 + top;
        // The closing balance itself, not a sum of the lines above.
        band.label("LblOssz")->text = figures_.zaro.toString();
    };
    reports::cashReportFooter(c.pageFooter);
}

// Lays out the composite that holds the cash report and the denominations page.
printing::Document TFrmPenztarJelentesNyomtat::layout() { return printing::layoutComposite(QRCompositeReport1()); }

void TFrmPenztarJelentesNyomtat::preview() { printing::previewComposite(QRCompositeReport1()); }

// Returns the running balance of the line, which is the day's balance on a subtotal line. When no
// line matches, it falls back to figures_.nyito, the balance brought forward.
common::Money TFrmPenztarJelentesNyomtat::balanceAfter(int row) const
{
    if (const reports::CashReportRow* r = rows_.line(row)) return r->egyenleg;
    return figures_.nyito;
}
