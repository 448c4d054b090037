#include "reports/ZarasNyomtat.h"

#include "common/HuFormat.h"
#include "printing/PreviewRequest.h"
#include "reports/ZarasData.h"

namespace {
using printing::Align;
using printing::font;
using printing::MmRect;
}  // namespace

QString TFrmZarasNyomtat::Rows::fieldText(const QString& field) const
{
    if (current_ < 0 || current_ >= rowCount()) return QString();
    const reports::ZarasRow& r = current();
    if (field == QLatin1String("BIZONYLATNEV")) return r.bizonylatnev;
    if (field == QLatin1String("TETELSZAM")) return QString::number(r.tetelszam);
    if (field == QLatin1String("ERTEK")) return r.ertek.toString();
    if (field == QLatin1String("DKOD")) return r.dkod;
    return QString();
}

std::vector<printing::RowSource::Column> TFrmZarasNyomtat::Rows::columns() const
{
    return {{QStringLiteral("BIZONYLATNEV"), QStringLiteral("Bizonylat tömb")},
            {QStringLiteral("TETELSZAM"), QStringLiteral("Bizonylat db")},
            {QStringLiteral("ERTEK"), QStringLiteral("Érték")},
            {QStringLiteral("DKOD"), QStringLiteral("Deviza")}};
}

TFrmZarasNyomtat::TFrmZarasNyomtat(const std::vector<reports::ZarasRow>& rows, const QString& cegNev) : rows_(rows)
{
    printing::Report& r = QrpZarasNyomtat;
    r.jobTitle = QStringLiteral("Pénztár zárás összesítő");
    r.rows = &rows_;

    printing::Band& h = r.pageHeader;
    h.height = 40.7;
    h.textCentred(1, QStringLiteral("Pénztár zárás összesítő"), font(14, true));
    h.text(0, 11, QStringLiteral("Zárás dátum: "), font(10)).name = QStringLiteral("LblZarasDatum");
    h.text(0, 17, QStringLiteral("Cég név: ") + cegNev, font(10));
    h.textRightTo(190, 17, QStringLiteral("Nyomtatva: "), font(10)).sysData = printing::SysData::DateTime;
    h.addBox(0, 190, 30, 38);
    h.text(1, 31.5, QStringLiteral("Bizonylat tömb"), font(10, true));
    h.text(63.5, 31.5, QStringLiteral("Bizonylat fajta"), font(10, true));
    h.text(108.5, 31.5, QStringLiteral("Bizonylat db"), font(10, true));
    h.text(153.5, 31.5, QStringLiteral("Érték"), font(10, true));
    h.text(166.7, 31.5, QStringLiteral("Deviza"), font(10, true));

    printing::Band& d = r.detail;
    d.height = 5.6;
    d.field("BIZONYLATNEV", MmRect{1, 0.6, 61, 4.5}, font(10));
    d.textIn(63.5, 107, 0.6, QString(), font(10), Align::Left).name = QStringLiteral("LblFajta");
    d.field("TETELSZAM", MmRect{108.5, 0.6, 20, 4.5}, font(10), Align::Right);
    d.field("ERTEK", MmRect{130, 0.6, 35.5, 4.5}, font(10), Align::Right);
    d.field("DKOD", MmRect{166.7, 0.6, 22, 4.5}, font(10));
    d.beforePrint = [this](printing::Band& band, printing::BandContext&) {
        const reports::ZarasRow& z = rows_.current();
        band.label("LblFajta")->text = reports::fajtaText(z.bizirany);
        if (printing::Label* counts = band.label("LblSzigoru"))
            counts->text = QStringLiteral("ebből rontott: %1 db, sztornó: %2 db").arg(z.rontott).arg(z.sztorno);
    };

    printing::Band& f = r.pageFooter;
    f.height = 7.6;
    f.hLine(0, 190, 0.5);
    f.text(0, 2, QStringLiteral("Készült: Tamorin pénztár prorammal"), font(6));
}

void TFrmZarasNyomtat::setZarasDatum(const QDate& date)
{
    QrpZarasNyomtat.pageHeader.label("LblZarasDatum")->text = QStringLiteral("Zárás dátum: ") + common::shortDate(date);
}

void TFrmZarasNyomtat::showVoidAndReversalCounts()
{
    printing::Band& d = QrpZarasNyomtat.detail;
    d.height = 9.6;
    d.text(63.5, 5.0, QString(), font(8, false, true)).name = QStringLiteral("LblSzigoru");
}

void TFrmZarasNyomtat::preview() { printing::previewReport(QrpZarasNyomtat); }
