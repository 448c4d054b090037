#include "vouchers/PenztarBizNyomtat.h"

#include "common/HuFormat.h"
#include "common/Messages.h"
#include "db/Error.h"
#include "printing/Preview.h"
#include "vouchers/AmountInWords.h"
#include "vouchers/VoucherReversal.h"

using printing::Align;
using printing::font;

namespace {
const printing::FontSpec kText = font(8.25);
const printing::FontSpec kBold = font(8.25, true);
const printing::FontSpec kSmall = font(6.75);
const printing::FontSpec kCaption = font(6.75, false, true);
}  // namespace

QString TFrmPenztarBizNyomtat::title(int irany)
{
    return irany == 1 ? QStringLiteral("Bevételi pénztárbizonylat") : QStringLiteral("Kiadási pénztárbizonylat");
}

QString TFrmPenztarBizNyomtat::statement(int irany)
{
    return irany == 1 ? QStringLiteral(
                            "Az alább részletezett jogcím(ek) szerinti összeget a következő "
                            "személytől (cégtől) átvette.")
                      : QStringLiteral(
                            "Az alább részletezett jogcím(ek) szerinti összeget a következő "
                            "személy (cég) részére kifizette.");
}

QString TFrmPenztarBizNyomtat::signatureCaption(int irany)
{
    return irany == 1 ? QStringLiteral("Az összeg befizetőjének aláírása:")
                      : QStringLiteral("Az összeg átvevőjének aláírása");
}

TFrmPenztarBizNyomtat::TFrmPenztarBizNyomtat(printing::RowSource& items)
{
    printing::Report& r = QrpPenztarBizonylat;
    r.rows = &items;

    // Page header: title box, parties box, amount box, column heads.
    printing::Band& h = r.pageHeader;
    h.height = 54.8;
    h.addBox(0, 188.4, 0, 14.0);
    h.text(1.3, 4.5, QStringLiteral("Dátum:"), kText);
    h.text(1.3, 9.0, QString(), kBold).name = QStringLiteral("LblDatum");
    printing::Label& t = h.textIn(0.3, 187.9, 4.5, QString(), font(20.25, true), Align::Center);
    t.rect.h = 9.0;
    t.name = QStringLiteral("LblCim");
    // A reversal names its original under the title (the title moves up for it); a copy
    // of a voucher in strict accountability says so above the number.
    h.textIn(0.3, 187.9, 10.2, QString(), kText, Align::Center).name = QStringLiteral("LblSztorno");
    h.textIn(120.0, 186.5, 0.6, QString(), kBold, Align::Right).name = QStringLiteral("LblPeldany");
    h.textRightTo(186.5, 4.5, QStringLiteral("Sorszám:"), kText);
    h.textIn(146.1, 186.5, 9.0, QString(), kBold, Align::Right).name = QStringLiteral("LblSorszam");
    h.addBox(0, 188.4, 13.8, 40.5);
    h.text(1.6, 15.1, QString(), font(12, true)).name = QStringLiteral("LblCeg");
    // Who issued the voucher: the company's address and tax number under its name.
    h.text(1.6, 20.0, QString(), kSmall).name = QStringLiteral("LblCegAdat");
    h.text(1.6, 23.0, QString(), kText).name = QStringLiteral("LblSzoveg");
    h.text(1.6, 28.0, QString(), kBold).name = QStringLiteral("LblPartner");
    h.text(1.6, 34.7, QString(), kText).name = QStringLiteral("LblCim2");
    h.addBox(0, 188.4, 40.2, 47.4);
    h.textIn(1.6, 1.6 + 29.4, 41.8, QString(), kBold, Align::Left).name = QStringLiteral("LblOsszeg");
    h.textIn(32.3, 32.3 + 17.7, 41.8, QString(), kBold, Align::Left).name = QStringLiteral("LblDeviza");
    h.textIn(51.6, 51.6 + 117.5, 41.8, QString(), kText, Align::Left).name = QStringLiteral("LblBetuvel");
    h.addBox(0, 24.6, 47.1, 54.5);
    h.addBox(24.3, 66.9, 47.1, 54.5);
    h.addBox(66.7, 148.2, 47.1, 54.5);
    h.addBox(147.9, 188.4, 47.1, 54.5);
    // The heads sit in the middle of their 7.4 mm boxes.
    const double headY = 49.0;
    h.text(1.1, headY, QStringLiteral("Kp. forg. jogcím"), kBold);
    h.textIn(24.3, 66.9, headY, QStringLiteral("Könyvelési számlaszám"), kBold, Align::Center);
    h.textIn(66.7, 148.2, headY, QStringLiteral("Szöveg"), kBold, Align::Center);
    h.text(163.0, headY, QStringLiteral("Összeg"), kBold);

    // Detail: one line per item, the column lines continuing the heads' boxes.
    printing::Band& d = r.detail;
    d.height = 8.5;
    for (double x : {0.0, 24.3, 66.7, 147.9, 188.1}) d.vLine(x, 0, 8.5);
    d.hLine(0, 188.1, 7.9);
    d.field(QStringLiteral("JOGCIIM_FOKONYV"), {27.3, 1.6, 65.4 - 27.3, 0}, kText);
    d.field(QStringLiteral("JOGCIM_NEV"), {68.8, 0.3, 146.3 - 68.8, 0}, kText);
    d.text(68.5, 4.5, QStringLiteral("Számla / bizonylat sz.:"), kSmall);
    d.field(QStringLiteral("SZAMLASZAM"), {94.5, 4.5, 146.1 - 94.5, 0}, kSmall);
    d.field(QStringLiteral("BRUTTO"), {149.8, 1.6, 178.3 - 149.8, 0}, kText, Align::Right);
    d.textIn(179.9, 187.6, 1.6, QString(), kText, Align::Left).name = QStringLiteral("LblDevizaTetel");

    // Summary: the signature boxes and the total.
    printing::Band& s = r.summary;
    s.height = 20.6;
    s.addBox(0, 32.5, 0, 7.4);
    s.addBox(32.3, 66.9, 0, 7.4);
    s.addBox(66.7, 101.3, 0, 7.4);
    s.addBox(101.1, 148.2, 0, 7.4);
    s.addBox(147.9, 188.4, 0, 7.4);
    s.text(1.1, 0.3, QStringLiteral("Kiállító:"), kCaption);
    s.text(33.1, 0.3, QStringLiteral("Ellenőr:"), kCaption);
    s.text(68.5, 0.3, QStringLiteral("Utalványozó:"), kCaption);
    s.text(131.2, 1.6, QStringLiteral("Összesen:"), kText);
    s.textIn(149.8, 178.3, 1.1, QString(), kBold, Align::Right).name = QStringLiteral("LblOsszesen");
    s.textIn(179.9, 187.6, 1.1, QString(), kBold, Align::Left).name = QStringLiteral("LblDevizaOssz");
    s.addBox(0, 32.5, 7.1, 14.3);
    s.addBox(32.3, 66.9, 7.1, 14.3);
    s.addBox(66.7, 188.4, 7.1, 14.3);
    s.text(1.1, 8.2, QStringLiteral("Könyvelő:"), kCaption);
    s.text(33.1, 8.2, QStringLiteral("Pénztáros:"), kCaption);
    s.text(68.5, 8.2, QString(), kCaption).name = QStringLiteral("LblAlairas");
    s.text(1.1, 14.6, QStringLiteral("Készült: Tamorin pénztár programmal"), kSmall);
}

void TFrmPenztarBizNyomtat::fill(const VoucherPrintData& v)
{
    printing::Report& r = QrpPenztarBizonylat;
    r.jobTitle = title(v.irany) + u' ' + v.number;
    // A void voucher keeps its paper readable, crossed by the word.
    r.watermark = v.isVoid ? QStringLiteral("RONTOTT") : QString();
    auto set = [](printing::Band& b, const char* name, const QString& text) {
        b.label(QString::fromLatin1(name))->text = text;
    };
    set(r.pageHeader, "LblCim", title(v.irany));
    const bool reversal = !v.reversesNumber.isEmpty();
    r.pageHeader.label(QStringLiteral("LblCim"))->rect.y = reversal ? 1.6 : 4.5;
    set(r.pageHeader, "LblSztorno", reversal ? vouchers::reversalText(v.reversesNumber) : QString());
    strict_ = v.strict;
    setPrintOrdinal(v.prints + 1);
    set(r.pageHeader, "LblSzoveg", statement(v.irany));
    set(r.summary, "LblAlairas", signatureCaption(v.irany));
    set(r.pageHeader, "LblCeg",
        QStringLiteral("A ") + v.companyName + QStringLiteral(" cég ") + v.deskName + QStringLiteral(" pénztárja"));
    QStringList issuer;
    if (!v.companyAddress.trimmed().isEmpty()) issuer << v.companyAddress.trimmed();
    if (!v.companyTaxNumber.trimmed().isEmpty()) issuer << QStringLiteral("Adószám: ") + v.companyTaxNumber.trimmed();
    set(r.pageHeader, "LblCegAdat", issuer.join(QStringLiteral(" · ")));
    set(r.pageHeader, "LblDatum", common::shortDate(v.date));
    set(r.pageHeader, "LblSorszam", v.number);
    set(r.pageHeader, "LblPartner", v.partnerName);
    // A voucher without a partner prints empty partner lines, without a lone ", ".
    QStringList address;
    if (!v.partnerCity.trimmed().isEmpty()) address << v.partnerCity;
    if (!v.partnerStreet.trimmed().isEmpty()) address << v.partnerStreet;
    set(r.pageHeader, "LblCim2", address.join(QStringLiteral(", ")));
    set(r.pageHeader, "LblOsszeg", v.total.toString());
    set(r.pageHeader, "LblDeviza", v.currencyCode);
    set(r.pageHeader, "LblBetuvel", AmountInWords(v.currencyName, v.total));
    set(r.detail, "LblDevizaTetel", v.currencyCode);
    set(r.summary, "LblOsszesen", v.total.toString());
    set(r.summary, "LblDevizaOssz", v.currencyCode);
}

void TFrmPenztarBizNyomtat::setPrintOrdinal(int ordinal)
{
    QrpPenztarBizonylat.pageHeader.label(QStringLiteral("LblPeldany"))->text =
        strict_ ? vouchers::copyMarkText(ordinal) : QString();
}

bool TFrmPenztarBizNyomtat::takeOrdinal()
{
    if (!countPrint) return true;
    try {
        setPrintOrdinal(countPrint());
        return true;
    } catch (const db::Error& e) {
        ShowError(e.message());
        return false;
    }
}

bool TFrmPenztarBizNyomtat::print(int printerIndex, bool printImmediately, int copyCount)
{
    const QString printer = printing::printerByIndex(printerIndex);
    if (!printImmediately) {
        QrpPenztarBizonylatPreview(printer);
        return true;
    }
    for (int copy = 1; copy <= copyCount; ++copy) {
        // Every paper is counted before it is printed, so no two carry one ordinal.
        if (!takeOrdinal()) return false;
        const printing::Document doc = printing::layout(QrpPenztarBizonylat);
        QString error;
        if (!printing::printDocument(doc, printer, &error)) {
            ShowWarning(QStringLiteral("A bizonylat nyomtatása nem sikerült!\n") + error);
            return false;
        }
    }
    return true;
}

void TFrmPenztarBizNyomtat::QrpPenztarBizonylatPreview(const QString& printerName)
{
    QrpPenztarBizonylat.beforeOutput = [this] { return takeOrdinal(); };
    printing::previewReport(QrpPenztarBizonylat, printerName);
}
