/*
 * Lays out the printed minutes of one cash count from a Count and its display names. namesOf
 * resolves the count's company, desk, cashier and currency IDs to names and, when the count has a
 * voucher, reads that voucher's number in a transaction of its own. The constructor copies the
 * denominations into an in-memory table, then fills the report's title, detail, summary and
 * page-footer bands. rows_ keeps that table alive, because the report holds only a raw pointer to
 * it; preview hands the finished report to the preview.
 */
#include "cashcount/EllenorzesNyomtat.h"

#include "common/HuFormat.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "printing/PreviewRequest.h"

namespace {
using printing::Align;
using printing::font;
using printing::MmRect;

QString pieces(qint64 n) { return QString::number(n); }
}  // namespace

// The voucher name stays empty when the count has no voucher ID or no BIZONYLAT row has that ID,
// and the summary then prints no voucher line.
TFrmEllenorzesNyomtat::Names TFrmEllenorzesNyomtat::namesOf(db::Attachment& att, const cashcount::Count& c)
{
    Names n{cashcount::companyName(att, c.cegId), cashcount::deskName(att, c.deskId),
            cashcount::userName(att, c.cashierId), cashcount::currencyCode(att, c.devizaId), QString()};
    if (c.voucherId) {
        db::Transaction t(att);
        db::Query q(att, t, {QStringLiteral("select BIZONYLATSZAM from BIZONYLAT where ID = :ID")});
        q.setParam(QStringLiteral("ID"), *c.voucherId);
        q.open();
        // A NULL number reads as an empty string; the padding of the stored number is trimmed off.
        if (!q.eof()) n.voucher = q.asString("BIZONYLATSZAM").value_or(QString()).trimmed();
        q.close();
    }
    return n;
}

TFrmEllenorzesNyomtat::TFrmEllenorzesNyomtat(const cashcount::Count& c, const Names& n)
{
    std::vector<QStringList> rows;
    // Each denomination becomes one row of four display texts, in the order of the columns
    // declared below; fajta 1 prints as "érme", any other value as "bankjegy".
    for (const cashcount::Denomination& d : c.rows)
        rows.push_back({d.value.toString(), d.fajta == 1 ? QStringLiteral("érme") : QStringLiteral("bankjegy"),
                        pieces(d.pieces), d.total().toString()});
    // The field names here are the ones the detail band's fields look up, so a renamed column must
    // be renamed there too.
    rows_ = std::make_unique<printing::TableRows>(
        std::vector<printing::RowSource::Column>{{"CIMLET", QStringLiteral("Címlet")},
                                                 {"FAJTA", QStringLiteral("Fajta")},
                                                 {"DARAB", QStringLiteral("Darab")},
                                                 {"ERTEK", QStringLiteral("Érték")}},
        std::move(rows));

    // r.rows points into rows_, so the report may be used only while this form exists.
    printing::Report& r = QrpJegyzokonyv;
    r.jobTitle = QStringLiteral("Pénztárellenőrzési jegyzőkönyv");
    r.rows = rows_.get();

    // An invalid moment prints as an empty value, not as a date.
    const QString moment = c.moment.isValid() ? common::shortDate(c.moment.date()) + u' ' +
                                                    c.moment.time().toString(QStringLiteral("HH:mm"))
                                              : QString();
    printing::Band& t = r.title;
    // This height is provisional; the end of the band sets it again to fit the heading box.
    t.height = 86;
    t.textCentred(1, QStringLiteral("Pénztárellenőrzési jegyzőkönyv"), font(14, true));
    double y = 12;
    // Each call writes the label at x 0 and the bold value at x 55, then moves down 5.5 mm: Cég at
    // 12, Tanú at 39.5, and after the 2 mm gap the three balance lines at 47, 52.5 and 58.
    auto line = [&](const QString& label, const QString& value) {
        t.text(0, y, label, font(10));
        t.text(55, y, value, font(10, true));
        y += 5.5;
    };
    line(QStringLiteral("Cég:"), n.company);
    line(QStringLiteral("Pénztár:"), n.desk);
    line(QStringLiteral("Időpont:"), moment);
    line(QStringLiteral("Pénztáros:"), n.cashier);
    line(QStringLiteral("Ellenőrző:"), c.checker);
    line(QStringLiteral("Tanú:"), c.witness);
    y += 2;
    line(QStringLiteral("Könyv szerinti egyenleg:"), c.book.toString() + u' ' + n.currency);
    line(QStringLiteral("Számolt pénzkészlet:"), c.counted.toString() + u' ' + n.currency);
    line(QStringLiteral("Eltérés:"), cashcount::differenceText(c.difference()) + u' ' + n.currency);
    y += 3;
    t.text(0, y, QStringLiteral("Címletjegyzék"), font(11, true));
    y += 7;
    // The heading box runs from y 73.5 to 80.5 for the traced values, and its column texts share x
    // ranges with the detail fields below.
    t.addBox(0, 150, y, y + 7);
    t.text(1, y + 1.2, QStringLiteral("Címlet"), font(10, true));
    t.text(40, y + 1.2, QStringLiteral("Fajta"), font(10, true));
    t.textIn(70, 100, y + 1.2, QStringLiteral("Darab"), font(10, true), Align::Right);
    t.textIn(105, 148, y + 1.2, QStringLiteral("Érték"), font(10, true), Align::Right);
    // For the traced values this is 81.5 mm, one millimetre below the heading box.
    t.height = y + 8;

    printing::Band& d = r.detail;
    // Each detail field sits 0.5 mm into the 5.5 mm row and is 4.5 mm tall; Darab and Érték are
    // right-aligned in the same ranges as their headings.
    d.height = 5.5;
    d.field("CIMLET", MmRect{1, 0.5, 35, 4.5}, font(10));
    d.field("FAJTA", MmRect{40, 0.5, 28, 4.5}, font(10));
    d.field("DARAB", MmRect{70, 0.5, 30, 4.5}, font(10), Align::Right);
    d.field("ERTEK", MmRect{105, 0.5, 43, 4.5}, font(10), Align::Right);

    printing::Band& s = r.summary;
    s.hLine(0, 150, 0.5);
    s.text(1, 1.5, QStringLiteral("Összesen:"), font(10, true));
    // The total prints the count's stored counted amount; it is not summed from the printed rows.
    s.textIn(105, 148, 1.5, c.counted.toString(), font(10, true), Align::Right);
    s.text(0, 10, QStringLiteral("Könyv szerinti egyenleg: ") + c.book.toString(), font(10));
    s.text(0, 15.5, QStringLiteral("Számolt pénzkészlet: ") + c.counted.toString(), font(10));
    // text returns the label it added, so its width can be narrowed to keep it clear of the
    // voucher text at x 90.
    s.text(0, 21, cashcount::differenceText(c.difference()), font(11, true)).rect.w = 85;
    if (!n.voucher.isEmpty())
        s.text(90, 21.5, QStringLiteral("A különbözet bizonylata: ") + n.voucher, font(10)).rect.w = 100;
    s.text(0, 29, QStringLiteral("A pénztáros nyilatkozata:"), font(10, true));
    // An empty statement prints as a dash, so the line is never blank.
    s.text(0, 34.5, c.statement.isEmpty() ? QStringLiteral("—") : c.statement, font(10)).wordWrap = true;
    // The statement label just added is widened to a 190 × 28 mm box for word wrap; it ends at
    // 62.5 mm, above the signature lines.
    s.labels.back().rect = MmRect{0, 34.5, 190, 28};
    const double sig = 80;
    const struct {
        double x;
        QString role, name;
    } signers[] = {{0, QStringLiteral("pénztáros"), n.cashier},
                   {65, QStringLiteral("ellenőrző"), c.checker},
                   {130, QStringLiteral("tanú"), c.witness}};
    // Three 55 mm signature blocks at x 0, 65 and 130: a line at 80 mm, the person's name centred
    // under it and the role below that.
    for (const auto& g : signers) {
        s.hLine(g.x, g.x + 55, sig);
        s.textIn(g.x, g.x + 55, sig + 1, g.name, font(9), Align::Center);
        s.textIn(g.x, g.x + 55, sig + 5.5, g.role, font(9), Align::Center);
    }
    // 92 mm: the signature line plus room for the name and the role.
    s.height = sig + 12;

    printing::Band& f = r.pageFooter;
    f.height = 7.6;
    f.hLine(0, 190, 0.5);
    f.text(0, 2, QStringLiteral("Készült: Tamorin pénztár programmal"), font(6));
    // The text is left empty; sysData makes the report fill in the page number.
    f.textRightTo(190, 2, QString(), font(6)).sysData = printing::SysData::PageNumber;
}

void TFrmEllenorzesNyomtat::preview() { printing::previewReport(QrpJegyzokonyv); }
