// The band-report layer: how bands flow over pages, what the hooks see, where texts,
// boxes and lines land in millimetres, and that the PDF and page images put them there.

#include "common/Seams.h"
#include "printing/DataSetRows.h"
#include "printing/PrintJob.h"
#include "printing/Report.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace printing;

namespace {

TableRows numbers(int n)
{
    std::vector<QStringList> rows;
    for (int i = 1; i <= n; ++i) rows.push_back({QString::number(i), QStringLiteral("Tétel %1").arg(i)});
    return TableRows({{"NR", "Sorszám"}, {"NEV", "Név"}}, std::move(rows));
}

// A list like the program's reports: header 20 mm, detail 10 mm, summary 30 mm, footer 10 mm.
// 277 mm printable - 30 mm header and footer leave room for 24 detail bands a page.
struct ListReport {
    Report r;
    int hookRuns = 0;
    int balance = 0;
    explicit ListReport(RowSource* rows)
    {
        r.jobTitle = "Lista";
        r.rows = rows;
        r.pageHeader.height = 20;
        r.pageHeader.textCentred(1, "Fejléc", font(14, true));
        r.detail.height = 10;
        r.detail.field("NR", {2, 1, 20, 0}, font(9), Align::Right);
        r.detail.text(30, 1, "", font(9)).name = "LblEgyenleg";
        r.detail.beforePrint = [this](Band& b, BandContext& ctx) {
            ++hookRuns;
            balance += ctx.row + 1;
            b.label("LblEgyenleg")->text = QString::number(balance);
        };
        r.summary.height = 30;
        r.summary.text(0, 2, "Összesen:", font(9, true));
        r.pageFooter.height = 10;
        r.pageFooter.textCentred(2, "Oldal: ", font(8)).sysData = SysData::PageNumber;
        r.pageFooter.text(150, 2, "/ ", font(8)).sysData = SysData::PageCount;
        r.pageFooter.hLine(0, 188.7, 0.2);
    }
};

QString pdfText(const QString& pdf, const QStringList& extra = {})
{
    QProcess p;
    p.start("pdftotext", extra + QStringList{pdf, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

class ReportTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        common::setClock([] { return QDateTime(QDate(2008, 3, 15), QTime(14, 5, 9)); });
    }
    void cleanup()
    {
        common::setClock({});
        common::setPrinterSource({});
        setPrintSink({});
    }

    // Rows fill a page up to the footer, the header repeats, the summary that no longer
    // fits goes to a page of its own, and the hook runs once per row even for the row
    // that moved to the next page (a running balance must not count a row twice).
    void bandsFlowOverPages()
    {
        TableRows rows = numbers(48);
        ListReport lr(&rows);
        Document d = layout(lr.r);
        QCOMPARE(d.pageCount(), 3);
        QCOMPARE(lr.hookRuns, 48);
        QCOMPARE(lr.balance, 48 * 49 / 2);
        for (int p = 0; p < 3; ++p) {
            const TextItem* head = d.pages[size_t(p)].find("Fejléc");
            QVERIFY(head);
            QCOMPARE(head->rect.y, 11.0);
            const TextItem* footer = d.pages[size_t(p)].find(QString("Oldal: %1").arg(p + 1));
            QVERIFY(footer);
            QCOMPARE(footer->rect.y, 297.0 - 10 - 10 + 2);
            QVERIFY(d.pages[size_t(p)].find("/ 3"));  // the page count, filled in at the end
        }
        // Row 25 opens page 2 right under the header; its balance is 1+…+25.
        const TextItem* row25 = d.pages[1].find("25");
        QVERIFY(row25);
        QCOMPARE(row25->rect.y, 10 + 20 + 1.0);
        QCOMPARE(row25->rect.x, 12.0);
        QCOMPARE(row25->rect.w, 20.0);
        QVERIFY(d.pages[1].find(QString::number(25 * 26 / 2)));
        QVERIFY(!d.pages[1].find("Összesen:"));
        const TextItem* sum = d.pages[2].find("Összesen:");
        QVERIFY(sum);
        QCOMPARE(sum->rect.y, 10 + 20 + 2.0);
        QCOMPARE(d.pages[0].lines.size(), size_t(1));
        QCOMPARE(d.pages[0].lines[0].y1, 297.0 - 10 - 10 + 0.2);
    }

    // The title band prints once, under the first page's header, above the first row.
    void titleOnFirstPageOnly()
    {
        TableRows rows = numbers(30);
        ListReport lr(&rows);
        lr.r.title.height = 15;
        lr.r.title.text(0, 1, "Cím sáv", font(12));
        Document d = layout(lr.r);
        QCOMPARE(d.pageCount(), 2);
        QCOMPARE(d.pages[0].find("Cím sáv")->rect.y, 10 + 20 + 1.0);
        QCOMPARE(d.pages[0].find("1")->rect.y, 10 + 20 + 15 + 1.0);
        QVERIFY(!d.pages[1].find("Cím sáv"));
    }

    // A report without rows still has its header, summary and footer; a hook can leave
    // a row out.
    void emptyAndSkippedRows()
    {
        TableRows none = numbers(0);
        ListReport empty(&none);
        Document d = layout(empty.r);
        QCOMPARE(d.pageCount(), 1);
        QVERIFY(d.pages[0].find("Fejléc"));
        QVERIFY(d.pages[0].find("Összesen:"));
        QCOMPARE(d.pages[0].find("Összesen:")->rect.y, 32.0);

        TableRows three = numbers(3);
        ListReport skip(&three);
        auto inner = skip.r.detail.beforePrint;
        skip.r.detail.beforePrint = [inner](Band& b, BandContext& ctx) {
            inner(b, ctx);
            ctx.print = ctx.row != 1;
        };
        d = layout(skip.r);
        QVERIFY(d.pages[0].find("1"));
        QVERIFY(!d.pages[0].find("Tétel 2") && !d.pages[0].find("2"));
        QCOMPARE(d.pages[0].find("3")->rect.y, 10 + 20 + 10 + 1.0);  // moved up into row 2's place
    }

    // Each part of a composite report starts on a new page; page numbers and the count run on.
    void compositeStartsPartsOnNewPages()
    {
        TableRows a = numbers(2), b = numbers(1);
        ListReport first(&a), second(&b);
        second.r.pageHeader.labels[0].text = "Második";
        Document d = layoutComposite({&first.r, &second.r});
        QCOMPARE(d.pageCount(), 2);
        QCOMPARE(d.jobTitle, QString("Lista"));
        QVERIFY(d.pages[0].find("Fejléc") && !d.pages[0].find("Második"));
        QVERIFY(d.pages[1].find("Második"));
        QCOMPARE(d.pages[1].find("Második")->rect.y, 11.0);
        QVERIFY(d.pages[1].find("Oldal: 2") && d.pages[1].find("/ 2") && d.pages[0].find("/ 2"));
        QCOMPARE(d.pages[1].find("1")->rect.y, 10 + 20 + 1.0);  // the second part's row 1 on top
    }

    void labelGeometry_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("w");
        QTest::addColumn<int>("align");
        QTest::newRow("at x: to the right edge") << 0 << 11.3 << 188.7 << int(Align::Left);
        QTest::newRow("right-aligned to 186.5") << 1 << 10.0 << 186.5 << int(Align::Right);
        QTest::newRow("centred over the width") << 2 << 10.0 << 190.0 << int(Align::Center);
        QTest::newRow("inside 146.1-186.5") << 3 << 156.1 << 40.4 << int(Align::Right);
    }
    void labelGeometry()
    {
        QFETCH(int, kind);
        QFETCH(double, x);
        QFETCH(double, w);
        QFETCH(int, align);
        Report r;
        r.pageHeader.height = 20;
        const FontSpec f = font(8.25, true);
        switch (kind) {
            case 0:
                r.pageHeader.text(1.3, 9.0, "X", f);
                break;
            case 1:
                r.pageHeader.textRightTo(186.5, 9.0, "X", f);
                break;
            case 2:
                r.pageHeader.textCentred(9.0, "X", f);
                break;
            case 3:
                r.pageHeader.textIn(146.1, 186.5, 9.0, "X", f, Align::Right);
                break;
        }
        Document d = layout(r);
        const TextItem* t = d.pages[0].find("X");
        QVERIFY(t);
        QVERIFY(qAbs(t->rect.x - x) < 1e-9);
        QVERIFY(qAbs(t->rect.w - w) < 1e-9);
        QCOMPARE(t->rect.y, 19.0);
        QCOMPARE(int(t->align), align);
        QVERIFY(t->rect.h > 3 && t->rect.h < 4);  // one line of 8.25 pt
        QVERIFY(t->font.bold);
    }

    void systemData()
    {
        Report r;
        r.pageHeader.height = 10;
        r.pageHeader.text(0, 0, "Nyomtatva: ", font(8)).sysData = SysData::DateTime;
        r.pageHeader.text(0, 4, "", font(8)).sysData = SysData::Date;
        Document d = layout(r);
        QVERIFY(d.pages[0].find("Nyomtatva: 2008. 03. 15. 14:05:09"));
        QVERIFY(d.pages[0].find("2008. 03. 15."));
    }

    // Millimetres reach the PDF unscaled: a label at 1.3 mm inside a 10 mm margin starts
    // 11.3 mm from the paper's edge, and the text comes back exactly, accents included.
    void pdfPutsTextsWhereLaidOut()
    {
        QTemporaryDir dir;
        Report r;
        r.pageHeader.height = 30;
        r.pageHeader.text(1.3, 4.5, "Dátum:", font(8.25));
        r.pageHeader.textCentred(12, "Bizonylat szám változások listája", font(14.25, true));
        r.pageHeader.addBox(0, 188.4, 0, 14);
        Document d = layout(r);
        const QString pdf = dir.filePath("r.pdf");
        QVERIFY(writePdf(d, pdf));
        QVERIFY(pdfText(pdf).contains("Bizonylat szám változások listája"));
        const QString bbox = pdfText(pdf, {"-bbox"});
        QRegularExpression word(R"re(xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>Dátum:<)re");
        auto m = word.match(bbox);
        QVERIFY2(m.hasMatch(), qPrintable(bbox.left(2000)));
        const double pt = 72.0 / 25.4;
        QVERIFY2(qAbs(m.captured(1).toDouble() - 11.3 * pt) < 1.0, qPrintable(m.captured(1)));
        // The glyph box starts a little below the label's top (ascent above the capitals).
        const double yTop = m.captured(2).toDouble();
        QVERIFY2(yTop > 14.5 * pt - 1 && yTop < 14.5 * pt + 3, qPrintable(m.captured(2)));

        // A file that cannot be written is reported, and nothing is left behind.
        QVERIFY(!writePdf(d, dir.filePath("nincs/r.pdf")));
        QVERIFY(!QFile::exists(dir.filePath("nincs/r.pdf.part")));
    }

    // A page image at 254 dpi has 10 pixels per millimetre: the box drawn at 10…198.4 mm
    // shows up on exactly those columns.
    void pageImageDrawsAtMillimetres()
    {
        Report r;
        r.pageHeader.height = 30;
        r.pageHeader.addBox(0, 188.4, 0, 14);
        r.pageHeader.vLine(50, 20, 29);
        QImage img = renderPage(layout(r).pages[0], 254);
        QCOMPARE(img.width(), 2100);
        QCOMPARE(img.height(), 2970);
        auto dark = [&](int x, int y) { return qGray(img.pixel(x, y)) < 128; };
        QVERIFY(dark(100, 170));    // left edge of the box, 10 mm
        QVERIFY(dark(1984, 170));   // right edge, 198.4 mm
        QVERIFY(dark(1000, 100));   // top edge, 10 mm
        QVERIFY(dark(1000, 240));   // bottom edge, 24 mm
        QVERIFY(!dark(1000, 170));  // inside
        QVERIFY(dark(600, 350));    // the line at 60 mm, 30…39 mm
        QVERIFY(!dark(600, 420));
    }

    // Field texts as the reports print them and the export writes them.
    void displayTexts()
    {
        const std::vector<std::pair<db::Value, QString>> cases = {
            {common::Money::fromUnits(12500), "12 500,00"},
            {common::Money::fromCents(-450), "-4,50"},
            {QDateTime(QDate(2008, 3, 15), QTime(0, 0)), "2008. 03. 15."},
            {QDateTime(QDate(2008, 3, 15), QTime(14, 5, 9)), "2008. 03. 15. 14:05:09"},
            {QDate(2008, 3, 15), "2008. 03. 15."},
            {0.5, "0,5"},
            {20000.0, "20000"},
            {qint64(42), "42"},
            {QString("Árvíztűrő"), "Árvíztűrő"},
            {db::Value{}, ""},
        };
        for (const auto& [value, text] : cases) QCOMPARE(displayText(value), text);
    }

    void printerByPosition_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("printer");
        QTest::newRow("3: the third") << 3 << "Harmadik";
        QTest::newRow("1: the first") << 1 << "Első";
        QTest::newRow("0: the current") << 0 << "Második";
        QTest::newRow("4: out of range, the current") << 4 << "Második";
        QTest::newRow("-1: the current") << -1 << "Második";
    }
    void printerByPosition()
    {
        QFETCH(int, index);
        QFETCH(QString, printer);
        common::setPrinterSource([] { return common::PrinterList{{"Első", "Második", "Harmadik"}, 1}; });
        QCOMPARE(printerByIndex(index), printer);
    }

    // With no printer installed the real path refuses with a Hungarian reason instead of
    // pretending to have printed; through the seam every run is one call.
    void printingReportsFailures()
    {
        common::setPrinterSource([] { return common::PrinterList{}; });
        QCOMPARE(printerByIndex(1), QString());
        Report r;
        r.pageHeader.height = 10;
        Document d = layout(r);
        QString error;
        QVERIFY(!printDocument(d, QString(), &error));
        QCOMPARE(error, QString("Nincs telepített nyomtató, a nyomtatás nem lehetséges."));

        QStringList runs;
        setPrintSink([&](const Document& doc, const QString& name, QString*) {
            runs << name + ":" + QString::number(doc.pageCount());
            return true;
        });
        QVERIFY(printDocument(d, "Harmadik", &error));
        QCOMPARE(runs, QStringList{"Harmadik:1"});
    }
};

QTEST_MAIN(ReportTest)
#include "ReportTest.moc"
