#include "vouchers/BizSzamVatNyomtat.h"

#include "common/HuFormat.h"
#include "printing/DataSetRows.h"
#include "printing/Preview.h"

using printing::Align;
using printing::font;

namespace {
std::vector<QStringList> toRows(const std::vector<NumberChange>& rows)
{
    std::vector<QStringList> r;
    r.reserve(rows.size());
    for (const NumberChange& c : rows) r.push_back({printing::displayText(c.datum), c.oldNr, c.newNr});
    return r;
}
}  // namespace

QString numberChangeOccasion(const QString& deletedNumber, const QDate& deletedDate)
{
    return QStringLiteral("Készült a ") + deletedNumber + QStringLiteral(" sz. (kelt: ") +
           common::shortDate(deletedDate) + QStringLiteral(" ) bizonylat törlése miatt.");
}

TFrmBizSzamVatNyomtat::TFrmBizSzamVatNyomtat(const std::vector<NumberChange>& rows, const QString& occasion)
    : rows_({{QStringLiteral("DATUM"), QStringLiteral("Bizonylat dátuma")},
             {QStringLiteral("OLDNR"), QStringLiteral("Régi bizonylat szám")},
             {QStringLiteral("NEWNR"), QStringLiteral("Új bizonylatszám")}},
            toRows(rows))
{
    printing::Report& r = QrpBizSzamValt;
    r.jobTitle = QStringLiteral("Bizonylat szám változások listája");
    r.rows = &rows_;
    const printing::FontSpec text = font(9.75);

    printing::Band& h = r.pageHeader;
    h.height = 30.1;
    h.textCentred(0.7, QStringLiteral("Bizonylat szám változások listája"), font(14.25));
    h.text(0.7, 10.6, occasion, text).name = QStringLiteral("LblAlkalom");
    h.text(0.7, 16.2, QStringLiteral("Nyomtatva: "), text);
    h.text(19.8, 16.2, QString(), text).sysData = printing::SysData::DateTime;
    h.text(7.3, 24.8, QStringLiteral("Bizonylat dátuma"), text);
    h.text(82.0, 24.8, QStringLiteral("Régi bizonylat szám"), text);
    h.text(156.4, 24.8, QStringLiteral("Új bizonylatszám"), text);

    printing::Band& d = r.detail;
    d.height = 5.3;
    d.field(QStringLiteral("DATUM"), {0, 0.5, 34.4, 0}, text, Align::Right);
    d.field(QStringLiteral("OLDNR"), {34.4, 0.5, 113.4 - 34.4, 0}, text, Align::Right);
    d.field(QStringLiteral("NEWNR"), {113.4, 0.5, 183.2 - 113.4, 0}, text, Align::Right);

    printing::Band& f = r.pageFooter;
    f.height = 7.6;
    f.hLine(0, 188.7, 0.2);
    f.textCentred(2.3, QString(), font(8.25)).sysData = printing::SysData::PageNumber;
    f.text(0.7, 2.2, QStringLiteral("Készült: Tamorin pénztár programmal"), font(6));
}

void TFrmBizSzamVatNyomtat::QrpBizSzamValtPreview() { printing::previewReport(QrpBizSzamValt); }

void showNumberChangeList(const std::vector<NumberChange>& rows, const QString& occasion)
{
    TFrmBizSzamVatNyomtat form(rows, occasion);
    form.QrpBizSzamValtPreview();
}
