// The printed cash voucher: its texts and their places on the page for both directions,
// the printer it goes to, the copies printed at once or the preview, failures told to
// the cashier, and "F9 Nyomtatás" in the voucher window on a voucher of the database.

#include "AppFixture.h"

#include "common/Seams.h"
#include "printing/Preview.h"
#include "vouchers/Beveteli.h"
#include "vouchers/BizSzamVatNyomtat.h"
#include "vouchers/Kiadasi.h"
#include "vouchers/PenztarBizNyomtat.h"

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace printing;
using testsupport::LoggedIn;

namespace {

// Wraps the given rows in the four columns the voucher form reads, as field name and label pairs:
// ledger, item title, invoice number, gross. Each row lists its values in that order. An empty
// vector gives the columns with no rows, which the tests use when no item line is wanted.
TableRows items(const std::vector<QStringList>& rows)
{
    return TableRows(
        {{"JOGCIIM_FOKONYV", "Főkönyv"}, {"JOGCIM_NEV", "Jogcím"}, {"SZAMLASZAM", "Számlaszám"}, {"BRUTTO", "Bruttó"}},
        rows);
}

// Builds the same voucher for every test except its direction. irany 1 takes the B/ number and any
// other value the K/ number. The total of 12500 units in HUF is what the layout shows as "12
// 500,00" and in words as "tizenkettőezer-ötszáz* forint".
VoucherPrintData voucher(int irany)
{
    VoucherPrintData v;
    v.irany = irany;
    v.companyName = "Minta Kft.";
    v.companyAddress = "1011 Budapest, Fő utca 1.";
    v.companyTaxNumber = "12345676-2-41";
    v.deskName = "Központi pénztár";
    v.date = QDate(2008, 3, 15);
    v.number = irany == 1 ? "B/000000042/2008" : "K/000000007/2008";
    v.partnerName = "Példa Bt.";
    v.partnerCity = "6720 Szeged";
    v.partnerStreet = "Kárász utca 5.";
    v.total = common::Money::fromUnits(12500);
    v.currencyCode = "HUF";
    v.currencyName = "forint";
    return v;
}

// The text laid out at (x, y) mm on the page, within a hundredth of a millimetre.
bool at(const TextItem* t, double x, double y) { return t && qAbs(t->rect.x - x) < 0.01 && qAbs(t->rect.y - y) < 0.01; }

// True if any box on the page has all four edges within 0.01 mm. Right and bottom are compared
// instead of width and height, so the expected values read as page coordinates.
bool hasBox(const Page& p, double x1, double x2, double y1, double y2)
{
    for (const BoxItem& b : p.boxes)
        if (qAbs(b.rect.x - x1) < 0.01 && qAbs(b.rect.right() - x2) < 0.01 && qAbs(b.rect.y - y1) < 0.01 &&
            qAbs(b.rect.bottom() - y2) < 0.01)
            return true;
    return false;
}

// Records the print runs instead of printing.
struct PrintRuns {
    // One entry per run, as "printer:pages". Two copies on Epson give "Epson:1", "Epson:1".
    QStringList runs;
    // When set, every run reports failure and writes the error text the cashier's warning repeats.
    bool fail = false;
    PrintRuns()
    {
        // The lambda captures this, so the object must stay alive while anything prints. The
        // destructor takes the sink away again.
        setPrintSink([this](const Document& d, const QString& printer, QString* error) {
            runs << printer + ":" + QString::number(d.pageCount());
            if (fail) *error = "A nyomtató nem válaszol.";
            return !fail;
        });
    }
    // Puts an empty callable in place so the captured pointer is not left registered after the
    // object is gone.
    ~PrintRuns() { setPrintSink({}); }
};

// Records the previews shown instead of waiting in them.
struct Previews {
    std::vector<Document> shown;
    QStringList printers;
    QStringList exportHeads;  // what the preview's spreadsheet export would write in row 1
    Previews()
    {
        // Records the document, the export header and the printer instead of opening the window. A
        // test can then inspect what would have been shown.
        setPreviewRunner([this](TFrmPreview& w) {
            shown.push_back(w.document());
            // Cleared on each preview, so exportHeads only ever holds the heads of the last
            // preview.
            exportHeads.clear();
            // A preview without a report or without rows leaves the heads empty instead of
            // dereferencing null.
            if (w.PreviewReport() && w.PreviewReport()->rows)
                for (const auto& c : w.PreviewReport()->rows->columns()) exportHeads << c.label;
            printers << w.printerName();
        });
    }
    ~Previews() { setPreviewRunner({}); }
};

}  // namespace

class VoucherPrintTest : public QObject {
    Q_OBJECT
private slots:
    // Qt runs cleanup after each test function and data row. A printer list set by one test
    // therefore cannot reach the next.
    void cleanup() { common::setPrinterSource({}); }

    // The two captions differ beyond their wording: the income one ends with a colon and the
    // expense one does not. The test looks them up as exact texts.
    void layoutOfBothDirections_data()
    {
        QTest::addColumn<int>("irany");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("caption");
        QTest::newRow("income") << 1 << "Bevételi pénztárbizonylat"
                                << "Az alább részletezett jogcím(ek) szerinti összeget a következő "
                                   "személytől (cégtől) átvette."
                                << "Az összeg befizetőjének aláírása:";
        QTest::newRow("expense") << -1 << "Kiadási pénztárbizonylat"
                                 << "Az alább részletezett jogcím(ek) szerinti összeget a "
                                    "következő személy (cég) részére kifizette."
                                 << "Az összeg átvevőjének aláírása";
    }
    // Every text where the layout puts it: 10 mm margins, the header band at 10 mm,
    // two 8.5 mm item lines from 64.8 mm, the summary at 81.8 mm.
    void layoutOfBothDirections()
    {
        QFETCH(int, irany);
        QFETCH(QString, title);
        QFETCH(QString, statement);
        QFETCH(QString, caption);
        // The second line has an empty invoice number. It must still take its own 8.5 mm line.
        TableRows rows = items({{"5121", "Irodaszer", "SZ-1", "10 000,00"}, {"5291", "Posta költség", "", "2 500,00"}});
        TFrmPenztarBizNyomtat form(rows);
        form.fill(voucher(irany));
        // Lays out the report member the form filled. The positions below are millimetres on that
        // page.
        const Document d = layout(form.QrpPenztarBizonylat);
        QCOMPARE(d.pageCount(), 1);
        const Page& p = d.pages[0];

        // The title starts at 10.3 mm and is 187.6 mm wide, so it is centred in a band ending at
        // 197.9 mm.
        const TextItem* t = p.find(title);
        QVERIFY(at(t, 10.3, 14.5));
        QCOMPARE(t->align, Align::Center);
        QVERIFY(qAbs(t->rect.w - 187.6) < 0.01);
        QVERIFY(t->font.bold && t->font.points == 20.25);
        QVERIFY(at(p.find("Dátum:"), 11.3, 14.5));
        QVERIFY(at(p.find("2008. 03. 15."), 11.3, 19.0));
        QVERIFY(p.find("2008. 03. 15.")->font.bold);
        const TextItem* sorszam = p.find("Sorszám:");
        QVERIFY(sorszam && sorszam->align == Align::Right && qAbs(sorszam->rect.right() - 196.5) < 0.01);
        const TextItem* nr = p.find(voucher(irany).number);
        // Starts at 156.1 mm and ends at 196.5 mm, so the number has a 40.4 mm field right-aligned
        // under "Sorszám:".
        QVERIFY(at(nr, 156.1, 19.0) && nr->align == Align::Right && qAbs(nr->rect.right() - 196.5) < 0.01);

        // The company name and the desk name are joined into one sentence rather than laid out as
        // two texts.
        const TextItem* company = p.find("A Minta Kft. cég Központi pénztár pénztárja");
        QVERIFY(at(company, 11.6, 25.1));
        QVERIFY(company->font.bold && company->font.points == 12);
        // Who issued it: the company's address and tax number under its name.
        const TextItem* issuer = p.find("1011 Budapest, Fő utca 1. · Adószám: 12345676-2-41");
        QVERIFY(at(issuer, 11.6, 30.0));
        QCOMPARE(issuer->font.points, 6.75);
        QVERIFY(at(p.find(statement), 11.6, 33.0));
        QVERIFY(at(p.find("Példa Bt."), 11.6, 38.0));
        QVERIFY(p.find("Példa Bt.")->font.bold);
        QVERIFY(at(p.find("6720 Szeged, Kárász utca 5."), 11.6, 44.7));

        // The figures run from 11.6 to 41.0 mm, which leaves a gap before the currency code at
        // 42.3 mm.
        const TextItem* figures = p.find("12 500,00");
        QVERIFY(at(figures, 11.6, 51.8));
        QVERIFY(qAbs(figures->rect.w - 29.4) < 0.01 && figures->font.bold);
        QVERIFY(at(p.find("HUF"), 42.3, 51.8));
        QVERIFY(at(p.find("tizenkettőezer-ötszáz* forint"), 61.6, 51.8));

        // Neighbouring bands overlap by 0.2 or 0.3 mm (24.0 against 23.8, 50.5 against 50.2, 57.4
        // against 57.1), so their borders are drawn over each other.
        QVERIFY(hasBox(p, 10, 198.4, 10, 24.0));
        QVERIFY(hasBox(p, 10, 198.4, 23.8, 50.5));
        QVERIFY(hasBox(p, 10, 198.4, 50.2, 57.4));
        // The only box narrower than the page: the "Összeg" header cell from 157.9 to 198.4 mm.
        QVERIFY(hasBox(p, 157.9, 198.4, 57.1, 64.5));
        QVERIFY(at(p.find("Kp. forg. jogcím"), 11.1, 59.0));
        QVERIFY(at(p.find("Összeg"), 173.0, 59.0));

        // Item lines in the source's order, 8.5 mm apart, amounts right-aligned to 188.3 mm.
        QVERIFY(at(p.find("5121"), 37.3, 66.4));
        // Within an item line the title sits at 65.1 mm, above the ledger's 66.4 mm. The invoice
        // label and number share a second row at 69.3 mm.
        QVERIFY(at(p.find("Irodaszer"), 78.8, 65.1));
        QVERIFY(at(p.find("SZ-1"), 104.5, 69.3));
        QVERIFY(at(p.find("Számla / bizonylat sz.:"), 78.5, 69.3));
        const TextItem* line1 = p.find("10 000,00");
        QVERIFY(at(line1, 159.8, 66.4) && line1->align == Align::Right && qAbs(line1->rect.right() - 188.3) < 0.01);
        // The next item is 8.5 mm lower: 66.4 + 8.5 = 74.9 mm.
        QVERIFY(at(p.find("5291"), 37.3, 74.9));
        QVERIFY(at(p.find("2 500,00"), 159.8, 74.9));
        // Counts the vertical lines, those with equal x ends. Two item lines give ten, and the
        // empty voucher below gives none.
        int verticals = 0;
        for (const LineItem& l : p.lines) verticals += l.x1 == l.x2;
        QCOMPARE(verticals, 10);

        // Summary at 64.8 + 2 × 8.5 = 81.8 mm.
        QVERIFY(at(p.find("Kiállító:"), 11.1, 82.1));
        QVERIFY(p.find("Kiállító:")->font.italic);
        QVERIFY(at(p.find("Összesen:"), 141.2, 83.4));
        // "12 500,00" also appears as the figures at 51.8 mm, and find would return that one. The
        // loop counts only the bold total at 82.9 mm.
        int totals = 0;
        for (const TextItem& x : p.texts)
            if (x.text == "12 500,00" && at(&x, 159.8, 82.9) && x.font.bold) ++totals;
        QCOMPARE(totals, 1);
        const TextItem* cap = p.find(caption);
        // The caption sits in the signature box from 76.7 to 198.4 mm that is checked below.
        QVERIFY(at(cap, 78.5, 90.0));
        QVERIFY(cap->font.italic && cap->font.points == 6.75);
        QVERIFY(at(p.find("Készült: Tamorin pénztár programmal"), 11.1, 96.4));
        QVERIFY(hasBox(p, 76.7, 198.4, 88.9, 96.1));
    }

    // The same voucher as a PDF: the texts come back exactly, accents and all.
    void pdfOfTheVoucher()
    {
        TableRows rows = items({{"5121", "Irodaszer", "SZ-1", "12 500,00"}});
        TFrmPenztarBizNyomtat form(rows);
        form.fill(voucher(1));
        // The directory and the PDF in it are removed when dir goes out of scope.
        QTemporaryDir dir;
        QVERIFY(writePdf(layout(form.QrpPenztarBizonylat), dir.filePath("b.pdf")));
        QProcess p;
        // Needs pdftotext on the path. "-" sends the text to standard output. Without the tool the
        // output is empty and the first check below fails, naming its text.
        p.start("pdftotext", {"-layout", dir.filePath("b.pdf"), "-"});
        // Waits up to 60 seconds. A slower run yields partial text rather than an error.
        p.waitForFinished(60000);
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        // The literals are UTF-8, so they are converted before the comparison with the accented
        // output.
        for (const char* s : {"Bevételi pénztárbizonylat", "tizenkettőezer-ötszáz* forint", "12 500,00",
                              "A Minta Kft. cég Központi pénztár pénztárja", "Adószám: 12345676-2-41",
                              "Az összeg befizetőjének aláírása:"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), s);
    }

    // No item line: header and summary only; no partner: no lone ", ".
    void noItemsNoPartner()
    {
        // Columns without rows: the item area takes no height.
        TableRows rows = items({});
        TFrmPenztarBizNyomtat form(rows);
        VoucherPrintData v = voucher(1);
        v.partnerName.clear();
        v.partnerCity.clear();
        v.partnerStreet.clear();
        form.fill(v);
        const Document d = layout(form.QrpPenztarBizonylat);
        QCOMPARE(d.pageCount(), 1);
        // The summary moves up to the start of the item area: 64.8 mm plus zero lines, plus the
        // same 0.3 mm offset as in the full layout (81.8 to 82.1).
        QVERIFY(at(d.pages[0].find("Kiállító:"), 11.1, 65.1));
        QVERIFY(!d.pages[0].find(",", true) || !d.pages[0].find(", "));
        // No item line also means no line at all, not even the separators.
        QVERIFY(d.pages[0].lines.empty());
    }

    void printerChoice_data()
    {
        QTest::addColumn<int>("printerIndex");
        QTest::addColumn<QString>("printer");
        // The list is HP, Canon, Epson with Canon current. Index 3 is the third printer, so
        // counting starts at 1. Both 0 and 4, which lies past the list, fall back to the current
        // printer.
        QTest::newRow("3: the third") << 3 << "Epson";
        QTest::newRow("0: the current") << 0 << "Canon";
        QTest::newRow("4: the current") << 4 << "Canon";
    }
    void printerChoice()
    {
        QFETCH(int, printerIndex);
        QFETCH(QString, printer);
        common::setPrinterSource([] { return common::PrinterList{{"HP", "Canon", "Epson"}, 1}; });
        TableRows rows = items({});
        TFrmPenztarBizNyomtat form(rows);
        form.fill(voucher(1));
        PrintRuns runs;
        // Arguments are printer index, print at once, and copies. One copy of a one-page voucher
        // gives the single run "printer:1".
        QVERIFY(form.print(printerIndex, true, 1));
        QCOMPARE(runs.runs, QStringList{printer + ":1"});
        // Created after the immediate run, so only the second call's preview is recorded.
        Previews previews;
        QVERIFY(form.print(printerIndex, false, 1));
        QCOMPARE(previews.printers, QStringList{printer});
    }

    void copies_data()
    {
        QTest::addColumn<bool>("immediately");
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("runs");
        QTest::addColumn<int>("previews");
        // Copies count only when printing at once. A preview opens once whatever the copy count.
        QTest::newRow("at once, 2 copies: two runs") << true << 2 << 2 << 0;
        QTest::newRow("at once, 1 copy") << true << 1 << 1 << 0;
        // Zero or negative copies print nothing, yet print still returns true.
        QTest::newRow("at once, 0 copies: nothing") << true << 0 << 0 << 0;
        QTest::newRow("at once, -1 copies: nothing") << true << -1 << 0 << 0;
        QTest::newRow("preview: no run") << false << 2 << 0 << 1;
    }
    void copies()
    {
        QFETCH(bool, immediately);
        QFETCH(int, copies);
        QFETCH(int, runs);
        QFETCH(int, previews);
        // A single printer, current at 0, so index 0 resolves to HP.
        common::setPrinterSource([] { return common::PrinterList{{"HP"}, 0}; });
        TableRows rows = items({});
        TFrmPenztarBizNyomtat form(rows);
        form.fill(voucher(1));
        PrintRuns r;
        Previews p;
        QVERIFY(form.print(0, immediately, copies));
        QCOMPARE(r.runs.size(), runs);
        QCOMPARE(int(p.shown.size()), previews);
    }

    // A failed job is told to the cashier and stops the remaining copies.
    void printFailureIsTold()
    {
        // Collects the messages shown to the user by kind, here the warning.
        testsupport::RecordingSink sink;
        common::setPrinterSource([] { return common::PrinterList{{"HP"}, 0}; });
        TableRows rows = items({});
        TFrmPenztarBizNyomtat form(rows);
        form.fill(voucher(1));
        PrintRuns r;
        r.fail = true;
        // Index 1 is HP, the first in the list. Two copies were asked for but the call reports
        // failure.
        QVERIFY(!form.print(1, true, 2));
        // Only one run happened: the first failure ends the loop before the second copy.
        QCOMPARE(r.runs.size(), 1);
        // The fixed sentence and the printer's own error are joined with a newline.
        QCOMPARE(sink.texts("warning"), QStringList{"A bizonylat nyomtatása nem sikerült!\nA nyomtató nem válaszol."});
    }

    // The number-change list goes to the preview (never straight to the printer) with its
    // occasion line, one line per renumbered voucher, numbers right-aligned in columns.
    void numberChangeList()
    {
        // Fixes the time stamp printed after "Nyomtatva: ".
        common::setClock([] { return QDateTime(QDate(2008, 3, 20), QTime(9, 30, 0)); });
        const QString occasion = numberChangeOccasion("B/000000003/2008", QDate(2008, 3, 15));
        // The expected text keeps the space before the closing parenthesis; the comparison is
        // exact.
        QCOMPARE(occasion, QString("Készült a B/000000003/2008 sz. (kelt: 2008. 03. 15. ) bizonylat törlése miatt."));
        Previews previews;
        PrintRuns runs;
        // Each entry is date, old number, new number. The first row moves voucher 4 down to 3, the
        // second moves 5 down to 4.
        showNumberChangeList({{QDateTime(QDate(2008, 3, 16), QTime(0, 0)), "B/000000004/2008", "B/000000003/2008"},
                              {QDateTime(QDate(2008, 3, 17), QTime(0, 0)), "B/000000005/2008", "B/000000004/2008"}},
                             occasion);
        QCOMPARE(int(previews.shown.size()), 1);
        // PrintRuns is installed, yet nothing reaches it: this list is only previewed.
        QVERIFY(runs.runs.isEmpty());
        const Page& p = previews.shown[0].pages[0];
        const TextItem* title = p.find("Bizonylat szám változások listája");
        QVERIFY(at(title, 10, 10.7) && title->align == Align::Center && title->font.points == 14.25);
        QVERIFY(at(p.find(occasion), 10.7, 20.6));
        QVERIFY(at(p.find("Nyomtatva: "), 10.7, 26.2));
        QVERIFY(at(p.find("2008. 03. 20. 09:30:00"), 29.8, 26.2));
        QVERIFY(at(p.find("Bizonylat dátuma"), 17.3, 34.8));
        QVERIFY(at(p.find("Régi bizonylat szám"), 92.0, 34.8));
        QVERIFY(at(p.find("Új bizonylatszám"), 166.4, 34.8));
        // A missing text gives -1, so the check fails instead of dereferencing null.
        auto rightEdge = [](const TextItem* t) { return t ? t->rect.right() : -1; };
        const TextItem* d1 = p.find("2008. 03. 16.");
        QVERIFY(d1 && qAbs(d1->rect.y - 40.6) < 0.01 && qAbs(rightEdge(d1) - 44.4) < 0.01 && d1->align == Align::Right);
        // find returns the first match, which is row 1's old number in the column ending at 123.4
        // mm.
        const TextItem* old1 = p.find("B/000000004/2008");
        QVERIFY(old1 && qAbs(old1->rect.y - 40.6) < 0.01 && qAbs(rightEdge(old1) - 123.4) < 0.01);
        // The same number is row 2's new number. It is 5.3 mm lower at 45.9 mm, right-aligned to
        // 193.2 mm, so a loop is needed to reach it.
        int newAt2 = 0;
        for (const TextItem& t : p.texts)
            if (t.text == "B/000000004/2008" && qAbs(t.rect.y - 45.9) < 0.01 && qAbs(t.rect.right() - 193.2) < 0.01)
                ++newAt2;
        QCOMPARE(newAt2, 1);
        QVERIFY(at(p.find("Készült: Tamorin pénztár programmal"), 10.7, 281.6));
        // The lone "1" lies 0.1 mm below the footer text.
        QVERIFY(qAbs(p.find("1")->rect.y - 281.7) < 0.01);
        QCOMPARE(p.lines.size(), size_t(1));

        // The last voucher of its pad: an empty list, header only, still shown.
        showNumberChangeList({}, occasion);
        // An empty list still opens a preview rather than being skipped.
        QCOMPARE(int(previews.shown.size()), 2);
        QVERIFY(previews.shown[1].pages[0].find(occasion));
        // The only text the "B/" lookup may find is the occasion line, which carries the deleted
        // voucher's number.
        QVERIFY(!previews.shown[1].pages[0].find("B/", true) ||
                previews.shown[1].pages[0].find("B/", true) == previews.shown[1].pages[0].find(occasion));
        // Resets the clock, since cleanup only resets the printer source.
        common::setClock({});
    }

    // "F9 Nyomtatás" on a voucher of the database, in the income and the expense window:
    // the data module's company, the chosen desk, the partner from the partner list,
    // the pad's currency, the lines in the grid's order.
    void windowPrintsTheShownVoucher_data()
    {
        QTest::addColumn<int>("irany");
        QTest::newRow("income") << 1;
        QTest::newRow("expense") << -1;
    }
    void windowPrintsTheShownVoucher()
    {
        QFETCH(int, irany);
        LoggedIn env;
        // Pad 1 takes income and pad 2 expense, matching the B/ and K/ numbers.
        const QString pad = irany == 1 ? "1" : "2";
        const QString number = irany == 1 ? "B/000000001/2008" : "K/000000001/2008";
        testsupport::exec(
            env.db.path(),
            {"insert into BIZONYLAT (ID, PENZTAROS_ID, ID_BIZONYLAT_TOMB, ID_PARTNER, DATUM, "
             "BIZONYLATSZAM,"
             " BIZSZAM, ELO, LEZART, CEG_ID, BRUTTO, BIZONYLAT_IRANYA) values (100, 1, " +
                 pad + ", 1, '2008-03-15', '" + number + "', 1, 1, 0, 1, 12500, " + QString::number(irany) + ");",
             "insert into BIZONYLAT_TETEL (ID, JOGCIM_ID, AFA_ID, BIZONYLAT_ID, BRUTTO, JOGCIM_NEV,"
             " JOGCIIM_FOKONYV, ELO, SZAMLASZAM) values (200, 2, 1, 100, 10000, 'Irodaszer', "
             "'5121', 1, 'SZ-1');",
             "insert into BIZONYLAT_TETEL (ID, JOGCIM_ID, AFA_ID, BIZONYLAT_ID, BRUTTO, JOGCIM_NEV,"
             " JOGCIIM_FOKONYV, ELO, SZAMLASZAM) values (201, 3, 4, 100, 2500, 'Posta költség', "
             "'5291', 1, '');"});
        // Both windows are driven through the common base.
        std::unique_ptr<TFrmBeKiParent> w;
        if (irany == 1)
            w = std::make_unique<TFrmBeveteli>();
        else
            w = std::make_unique<TFrmKiadasi>();
        w->show();
        w->BizonylatId = 100;
        // Loads the voucher by the id set just before; the order matters.
        w->SetBizonylat();
        QVERIFY(w->BtnNyomtat->isEnabled());
        env.dm->PrintImmediately = false;
        Previews previews;

        // Sorted by "Bruttó" twice: descending, the larger line first.
        w->wwDBGrid1->titleButtonClick("BRUTTO");
        // The first click sorts ascending and the second descending.
        w->wwDBGrid1->titleButtonClick("BRUTTO");
        // F9 on the grid prints just as the button does.
        QTest::keyClick(w->wwDBGrid1, Qt::Key_F9);
        QCOMPARE(int(previews.shown.size()), 1);
        const Page& p = previews.shown[0].pages[0];
        QVERIFY(p.find(TFrmPenztarBizNyomtat::title(irany)));
        QVERIFY(p.find("A Minta Kft. cég Központi pénztár pénztárja"));
        QVERIFY(p.find(number));
        QVERIFY(p.find("Példa Bt."));
        QVERIFY(p.find("6720 Szeged, Kárász utca 5."));
        QVERIFY(p.find("tizenkettőezer-ötszáz* forint"));
        QVERIFY(p.find("HUF"));
        QVERIFY(p.find("10 000,00")->rect.y < p.find("2 500,00")->rect.y);
        // The export writes six heads, net and VAT included, though the printed voucher shows
        // neither.
        QCOMPARE(previews.exportHeads,
                 (QStringList{"Jogcím", "Számla száma", "Főkönyvi szám", "Nettó", "Áfa", "Bruttó"}));

        // Ascending now: the smaller line first.
        w->wwDBGrid1->titleButtonClick("BRUTTO");
        // The third click sorts ascending again, and the button path shows the new order.
        w->BtnNyomtat->click();
        QCOMPARE(int(previews.shown.size()), 2);
        QVERIFY(previews.shown[1].pages[0].find("2 500,00")->rect.y <
                previews.shown[1].pages[0].find("10 000,00")->rect.y);

        // Printing at once, two copies.
        env.dm->PrintImmediately = true;
        env.dm->CopyCount = 2;
        common::setPrinterSource([] { return common::PrinterList{{"HP", "Canon", "Epson"}, 0}; });
        // With HP current at 0, index 3 still picks Epson, as in printerChoice.
        env.dm->PrinterIndex = 3;
        PrintRuns runs;
        w->BtnNyomtat->click();
        // Two copies are two separate one-page runs.
        QCOMPARE(runs.runs, (QStringList{"Epson:1", "Epson:1"}));

        // Printed in a company with strict accountability: the voucher is locked, a new
        // line is refused with the reason, the window shows why.
        env.sink.clear();
        // After printing, the new line is refused and the query never enters edit mode.
        w->BtnUjTetelClick();
        QVERIFY(!w->QryBizonylatTetel.isEditing());
        QCOMPARE(env.sink.texts("message"), QStringList{vouchers::kPrintedText});
        QVERIFY(!w->Panel2->isEnabled());
        QVERIFY2(w->LblAllapot->text().endsWith("nem javítható, csak sztornózható (F8)"),
                 qPrintable(w->LblAllapot->text()));
        // The delete button now reverses the voucher instead of deleting it.
        QCOMPARE(w->BtnDelete->text(), QString("F8 Sztornó"));

        // Without strict accountability a printed voucher stays open: a half-typed line
        // that its checks refuse gives the message, and nothing is printed.
        testsupport::exec(env.db.path(), {"update CEG set SZIGORU_SZAMADAS = 0;"});
        w->FormActivate();  // the window reads the switch when it comes to the front
        QVERIFY(w->Panel2->isEnabled());
        env.sink.clear();
        // With the switch off the new line opens for editing.
        w->BtnUjTetelClick();
        QVERIFY(w->QryBizonylatTetel.isEditing());
        env.sink.clear();
        // The half-typed line has no title, so its checks refuse it before anything prints.
        w->BtnNyomtatClick();
        // Still the two runs from before.
        QCOMPARE(runs.runs.size(), 2);
        QCOMPARE(env.sink.texts("message"), QStringList{"Nem adott meg jogcímet!"});
        // Drops the unfinished line before the window is destroyed.
        w->QryBizonylatTetel.cancel();
    }
};

QTEST_MAIN(VoucherPrintTest)
#include "VoucherPrintTest.moc"
