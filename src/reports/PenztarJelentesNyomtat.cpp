#include "reports/PenztarJelentesNyomtat.h"

#include "common/HuFormat.h"
#include "db/DataSet.h"
#include "printing/Preview.h"

namespace reports {

QString CimletRows::fieldText(const QString& field) const
{
    if (current_ < 0 || current_ >= rowCount()) return {};
    const Cimlet& c = rows[static_cast<size_t>(current_)];
    if (field == u"CIMLET") return printing::displayText(c.cimlet);
    if (field == u"DB") return QString::number(c.db);
    if (field == u"ERTEK") return c.ertek.toString();
    if (field == u"MARADEK") return c.maradek.toString();
    return {};
}

std::vector<printing::RowSource::Column> CimletRows::columns() const
{
    return {{"CIMLET", "Cimlet"}, {"DB", "Db"}, {"ERTEK", "Érték"}};
}

std::vector<dbaware::GridColumn> cashReportColumns()
{
    return {{"BIZONYLATSZAM", "Bizonylatszám", 50},
            {"DATUM", "Dátum", 18},
            {"BEVETEL", "Bevétel", 19},
            {"KIADAS", "Kiadás", 19},
            {"PARTNER", "Partner", 60},
            {"JOGCIMEK", "Jogcím", 100}};
}

}  // namespace reports

namespace {
using printing::Align;
using printing::font;
using printing::MmRect;

// Columns of the cash report, millimetres from the left margin.
constexpr double kX[] = {0, 16.5, 43.0, 112.2, 137.3, 162.4, 187.5};
const QString kFooterText = QStringLiteral("Készült: Tamorin pénztár prorammal");

// The footer; `top` leaves room above its line (the cash report's "Átvitel:").
void footer(printing::Band& b, double top = 0)
{
    b.height = top + 7.7;
    b.hLine(0, 190, top + 0.5);
    b.text(0, top + 2, kFooterText, font(6));
    auto& page = b.textCentred(top + 1.5, QString(), font(8));
    page.sysData = printing::SysData::PageNumber;
}

constexpr double kHeaderHeight = 35.5;
constexpr double kCarryHeight = 5.0;  // the "Áthozat:" / "Átvitel:" line

void printedAt(printing::Band& b, double y)
{
    auto& l = b.textRightTo(190, y, QStringLiteral("Nyomtatva: "), font(8));
    l.sysData = printing::SysData::DateTime;
}
}  // namespace

TFrmPenztarJelentesNyomtat::TFrmPenztarJelentesNyomtat(db::Attachment& attachment, db::DataSet& qryLekerdez,
                                                       const db::DataSet* qryLekSeged, const db::Value& devizaId)
    : attachment_(attachment),
      lekerdez_(qryLekerdez),
      lekSeged_(qryLekSeged),
      devizaId_(devizaId),
      rows_(qryLekerdez, reports::cashReportColumns())
{
    // The report counts every row: a list read by pages is read to its end first.
    qryLekerdez.fetchMore(true);
    build();
}

TFrmPenztarJelentesNyomtat::~TFrmPenztarJelentesNyomtat() = default;

void TFrmPenztarJelentesNyomtat::setKereses(const QString& conditionText)
{
    conditionText_ = conditionText;
    QrpPenztarJelentes.pageHeader.label("LblKereses")->text = QStringLiteral("Keresési feltétel: ") + conditionText;
}

void TFrmPenztarJelentesNyomtat::setNyito(common::Money nyito)
{
    nyito_ = nyito;
    QrpPenztarJelentes.pageHeader.label("LblNyito")->text = nyito.toString();
}

void TFrmPenztarJelentesNyomtat::build()
{
    // ---- The cash report ----
    printing::Report& r = QrpPenztarJelentes;
    r.jobTitle = QStringLiteral("Időszaki Pénztárjelentés");
    r.rows = &rows_;

    printing::Band& h = r.pageHeader;
    h.height = kHeaderHeight;
    h.textCentred(1, QStringLiteral("Időszaki Pénztárjelentés"), font(14, true));
    printedAt(h, 9);
    auto& kereses = h.text(0, 14, QStringLiteral("Keresési feltétel: "), font(8));
    kereses.name = QStringLiteral("LblKereses");
    kereses.rect.w = 190;
    kereses.rect.h = 7.2;
    kereses.wordWrap = true;
    h.textIn(kX[3], kX[5] - 1, 22.5, QStringLiteral("Nyitó egyenleg:"), font(8), Align::Right);
    h.textIn(kX[5], kX[6] - 1, 22.5, QString(), font(8, true), Align::Right).name = QStringLiteral("LblNyito");
    const QString titles[] = {"Dátum", "Be/Kiadási biz. szám", "Partner / Jogcím", "Bevétel", "Kiadás", "Egyenleg"};
    for (int i = 0; i < 6; ++i) {
        h.addBox(kX[i], kX[i + 1], 28, 35.5);
        auto& t = h.textIn(kX[i] + 0.5, kX[i + 1] - 0.5, 29.8, titles[i], font(7, true), Align::Center);
        t.rect.h = 4;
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
        const bool carry = !ctx.firstPage;
        band.height = kHeaderHeight + (carry ? kCarryHeight : 0);
        for (const char* n : {"BoxAthozat", "BoxAthozatOsszeg"}) band.box(QString::fromLatin1(n))->visible = carry;
        band.label("LblAthozatCim")->visible = carry;
        band.label("LblAthozat")->visible = carry;
        band.label("LblAthozat")->text = balanceAfter(ctx.lastRow).toString();
    };

    printing::Band& d = r.detail;
    d.height = 10.6;
    for (int i = 0; i < 6; ++i) d.addBox(kX[i], kX[i + 1], 0, 10.6);
    // The date only: a voucher stored with a time of day must not spill its time over
    // the number column.
    auto& datum = d.textIn(kX[0] + 0.7, kX[1] - 0.7, 1, QString(), font(7), Align::Left);
    datum.name = QStringLiteral("LblDatum");
    datum.rect.h = 4;
    d.field("BIZONYLATSZAM", MmRect{kX[1] + 0.7, 0.8, kX[2] - kX[1] - 1.4, 9}, font(7)).wordWrap = true;
    d.field("PARTNER", MmRect{kX[2] + 0.7, 0.8, kX[3] - kX[2] - 1.4, 4.3}, font(7));
    d.field("JOGCIMEK", MmRect{kX[2] + 0.7, 5.5, kX[3] - kX[2] - 1.4, 4.3}, font(7));
    d.field("BEVETEL", MmRect{kX[3] + 0.7, 3, kX[4] - kX[3] - 1.4, 4}, font(7), Align::Right);
    d.field("KIADAS", MmRect{kX[4] + 0.7, 3, kX[5] - kX[4] - 1.4, 4}, font(7), Align::Right);
    d.textIn(kX[5] + 0.7, kX[6] - 0.7, 3, QString(), font(7), Align::Right).name = QStringLiteral("LblEgyenleg");
    d.beforePrint = [this](printing::Band& band, printing::BandContext& ctx) {
        // The balance after this voucher, in the list's order.
        if (ctx.row >= 0 && static_cast<size_t>(ctx.row) < figures_.rows.size()) {
            const reports::CashReportRow& row = figures_.rows[static_cast<size_t>(ctx.row)];
            band.label("LblEgyenleg")->text = row.egyenleg.toString();
            band.label("LblDatum")->text = row.datum.isValid() ? common::shortDate(row.datum.date()) : QString();
        }
    };

    printing::Band& s = r.summary;
    s.height = 10.6;
    s.textIn(kX[2], kX[3] - 1, 3, QStringLiteral("Összessen:"), font(8, true), Align::Right);
    s.textIn(kX[3] + 0.7, kX[4] - 0.7, 3, QString(), font(7, true), Align::Right).name = QStringLiteral("LblBevetel");
    s.textIn(kX[4] + 0.7, kX[5] - 0.7, 3, QString(), font(7, true), Align::Right).name = QStringLiteral("LblKiadas");
    s.textIn(kX[5] + 0.7, kX[6] - 0.7, 3, QString(), font(7, true), Align::Right).name = QStringLiteral("LblZaro");
    s.beforePrint = [this](printing::Band& band, printing::BandContext&) {
        auto sum = [](const std::optional<common::Money>& m) { return m ? m->toString() : QString(); };
        band.label("LblBevetel")->text = sum(figures_.sumBevetel);
        band.label("LblKiadas")->text = sum(figures_.sumKiadas);
        band.label("LblZaro")->text = figures_.zaro.toString();
        // The closing balance, broken down into the desk currency's notes and coins.
        cimletek_.rows = reports::fetchCimletek(attachment_, figures_.zaro, devizaId_);
    };
    // Every page but the report's last ends with the balance carried to the next page.
    printing::Band& f = r.pageFooter;
    footer(f, kCarryHeight);
    f.textIn(kX[2], kX[5] - 1, 0.5, QStringLiteral("Átvitel:"), font(7, true), Align::Right).name =
        QStringLiteral("LblAtvitelCim");
    f.textIn(kX[5] + 0.7, kX[6] - 0.7, 0.5, QString(), font(7, true), Align::Right).name = QStringLiteral("LblAtvitel");
    f.beforePrint = [this](printing::Band& band, printing::BandContext& ctx) {
        band.label("LblAtvitelCim")->visible = !ctx.lastPage;
        band.label("LblAtvitel")->visible = !ctx.lastPage;
        band.label("LblAtvitel")->text = balanceAfter(ctx.lastRow).toString();
    };

    r.beforeLayout = [this] {
        // Every layout starts again from the balance brought forward.
        figures_ = reports::collectCashReport(lekerdez_, lekSeged_, nyito_, devizaId_, conditionText_);
        cimletek_.rows.clear();
    };

    // ---- The denominations ----
    printing::Report& c = QrpCimletezes;
    c.jobTitle = r.jobTitle;
    c.rows = &cimletek_;
    constexpr double cx[] = {0, 42.3, 95.0, 137.1};
    printing::Band& ch = c.pageHeader;
    ch.height = 24;
    ch.textCentred(1, QStringLiteral("Címletezés időszaki pénztárjelentéshez"), font(14, true));
    printedAt(ch, 9);
    const QString ctitles[] = {"Cimlet", "Db", "Érték"};
    for (int i = 0; i < 3; ++i) {
        ch.addBox(cx[i], cx[i + 1], 17, 24);
        ch.textIn(cx[i] + 0.7, cx[i + 1] - 1.5, 18.5, ctitles[i], font(9, true), Align::Right);
    }
    printing::Band& cd = c.detail;
    cd.height = 6;
    cd.field("CIMLET", MmRect{cx[0] + 0.7, 1, cx[1] - cx[0] - 2.2, 4.5}, font(9), Align::Right);
    cd.field("DB", MmRect{cx[1] + 0.7, 1, cx[2] - cx[1] - 2.2, 4.5}, font(9), Align::Right);
    cd.field("ERTEK", MmRect{cx[2] + 0.7, 1, cx[3] - cx[2] - 2.2, 4.5}, font(9), Align::Right);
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
    footer(c.pageFooter);
}

printing::Document TFrmPenztarJelentesNyomtat::layout() { return printing::layoutComposite(QRCompositeReport1()); }

void TFrmPenztarJelentesNyomtat::preview() { printing::previewComposite(QRCompositeReport1()); }

common::Money TFrmPenztarJelentesNyomtat::balanceAfter(int row) const
{
    if (row >= 0 && static_cast<size_t>(row) < figures_.rows.size())
        return figures_.rows[static_cast<size_t>(row)].egyenleg;
    return figures_.nyito;
}
