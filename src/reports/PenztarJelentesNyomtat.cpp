#include "reports/PenztarJelentesNyomtat.h"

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

void footer(printing::Band& b)
{
    b.height = 7.7;
    b.hLine(0, 190, 0.5);
    b.text(0, 2, kFooterText, font(6));
    auto& page = b.textCentred(1.5, QString(), font(8));
    page.sysData = printing::SysData::PageNumber;
}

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
    h.height = 35.5;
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

    printing::Band& d = r.detail;
    d.height = 10.6;
    for (int i = 0; i < 6; ++i) d.addBox(kX[i], kX[i + 1], 0, 10.6);
    d.field("DATUM", MmRect{kX[0] + 0.7, 1, kX[1] - kX[0] - 1.4, 4}, font(7));
    d.field("BIZONYLATSZAM", MmRect{kX[1] + 0.7, 0.8, kX[2] - kX[1] - 1.4, 9}, font(7)).wordWrap = true;
    d.field("PARTNER", MmRect{kX[2] + 0.7, 0.8, kX[3] - kX[2] - 1.4, 4.3}, font(7));
    d.field("JOGCIMEK", MmRect{kX[2] + 0.7, 5.5, kX[3] - kX[2] - 1.4, 4.3}, font(7));
    d.field("BEVETEL", MmRect{kX[3] + 0.7, 3, kX[4] - kX[3] - 1.4, 4}, font(7), Align::Right);
    d.field("KIADAS", MmRect{kX[4] + 0.7, 3, kX[5] - kX[4] - 1.4, 4}, font(7), Align::Right);
    d.textIn(kX[5] + 0.7, kX[6] - 0.7, 3, QString(), font(7), Align::Right).name = QStringLiteral("LblEgyenleg");
    d.beforePrint = [this](printing::Band& band, printing::BandContext& ctx) {
        // The balance after this voucher, in the list's order.
        if (ctx.row >= 0 && static_cast<size_t>(ctx.row) < figures_.rows.size())
            band.label("LblEgyenleg")->text = figures_.rows[static_cast<size_t>(ctx.row)].egyenleg.toString();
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
    footer(r.pageFooter);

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
    cs.addBox(cx[0], cx[2], 1, 8);
    cs.addBox(cx[2], cx[3], 1, 8);
    cs.textIn(cx[0] + 0.7, cx[2] - 1.5, 2.3, QStringLiteral("Összesen:"), font(9, true), Align::Right);
    cs.textIn(cx[2] + 0.7, cx[3] - 1.5, 2.3, QString(), font(9, true), Align::Right).name = QStringLiteral("LblOssz");
    cs.beforePrint = [this](printing::Band& band, printing::BandContext&) {
        // The closing balance itself, not a sum of the lines above.
        band.label("LblOssz")->text = figures_.zaro.toString();
    };
    footer(c.pageFooter);
}

printing::Document TFrmPenztarJelentesNyomtat::layout() { return printing::layoutComposite(QRCompositeReport1()); }

void TFrmPenztarJelentesNyomtat::preview() { printing::previewComposite(QRCompositeReport1()); }
