// The spreadsheet export: what a spreadsheet program finds in the file, read back from
// the zip and its XML, for an empty data set, a real data set and a large list; and the
// user's side of it: the proposed .xlsx name, the opener, the messages on failure.

#include "TestDb.h"
#include "XlsxReader.h"

#include "db/Attachment.h"
#include "db/DataSet.h"
#include "db/Transaction.h"
#include "printing/DataSetRows.h"
#include "printing/XlsxExport.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace printing;
using testsupport::readXlsx;

class XlsxExportTest : public QObject {
    Q_OBJECT
    // One database serves the data-set cases: they only read.
    std::unique_ptr<testsupport::TempDatabase> dbFile_;

private slots:
    void initTestCase()
    {
        dbFile_ = std::make_unique<testsupport::TempDatabase>(testsupport::TempDatabase::Content::Demo);
    }
    void cleanupTestCase() { dbFile_.reset(); }
    void cleanup()
    {
        setSaveFileDialog({});
        setFileOpener({});
    }

    // An empty data set gives the sheet "Adatok" with the bold header row and nothing else.
    void emptyDataSetHasHeaderOnly()
    {
        db::Attachment att(dbFile_->options());
        db::Transaction tr(att);
        db::DataSet ds(att, tr);
        ds.setSql({"select ID, NEV, AFASZ from AFA", "where 1 = 0"});
        ds.open();
        DataSetRows rows(ds, {{"NEV", "Név"}, {"AFASZ", "Áfa %"}});
        QTemporaryDir dir;
        const QString file = dir.filePath("ures.xlsx");
        QVERIFY(writeXlsx(rows, file, "Adatok"));
        const auto x = readXlsx(file);
        QVERIFY(x.ok);
        QCOMPARE(x.sheetNames, QStringList{"Adatok"});
        QCOMPARE(x.rowCount(), 1);
        QCOMPARE(x.text(1, 0), QString("Név"));
        QCOMPARE(x.text(1, 1), QString("Áfa %"));
        QVERIFY(x.bold(1, 0) && x.bold(1, 1));
    }

    // Amounts used to be written as their display texts ("12 500,00"), which a
    // spreadsheet cannot add up. Amounts come out as numbers shown "#,##0.00", whole
    // numbers as numbers, dates as dates shown "yyyy. mm. dd." (the time kept and shown
    // when there is one), texts and a grid's display function as text; fields without a
    // title fall back to their names; the data set stays on the row it was on.
    void dataSetRowsAsValues()
    {
        db::Attachment att(dbFile_->options());
        db::Transaction tr(att);
        db::DataSet ds(att, tr);
        ds.setSql({"select cast(12500 as numeric(18,2)) as BRUTTO, cast('2008-03-15' as timestamp) as DATUM,",
                   "'Árvíztűrő' as NEV, 'B/000000007/2008' as SZAM, 7 as BIZSZAM, 1 as IRANY from RDB$DATABASE",
                   "union all select cast(-4.5 as numeric(18,2)), cast('2008-03-16 10:20:30' as timestamp), null,",
                   "'B/000000008/2008', 8, -1 from RDB$DATABASE",
                   "union all select cast(1234567.89 as numeric(18,2)), cast('1899-12-30' as timestamp), 'x',",
                   "'', 9, 1 from RDB$DATABASE"});
        ds.open();
        ds.moveTo(1);
        const auto irany = [](const db::Value& v) {
            return db::toInt(v) == 1 ? QString("Bevétel") : QString("Kiadás");
        };
        DataSetRows rows(ds, {{"BRUTTO", "Bruttó"},
                              {"DATUM", ""},
                              {"NEV", "Név"},
                              {"SZAM", "Szám"},
                              {"BIZSZAM", "Sorszám"},
                              {"IRANY", "Irány", 10, irany}});
        QTemporaryDir dir;
        const QString file = dir.filePath("lista.xlsx");
        QVERIFY(writeXlsx(rows, file, "Adatok"));
        QCOMPARE(ds.recNo(), 1);
        const auto x = readXlsx(file);
        QVERIFY(x.ok);
        QCOMPARE(x.rowCount(), 4);
        QCOMPARE(x.text(1, 1), QString("DATUM"));
        QVERIFY(x.bold(1, 0) && !x.bold(2, 0));

        // The amount column sums as the spreadsheet would sum it.
        double sum = 0;
        for (int r = 2; r <= 4; ++r) {
            const testsupport::XlsxCell* c = x.cell(r, 0);
            QVERIFY(c && c->number);
            QCOMPARE(c->format, QString("#,##0.00"));
            sum += c->text.toDouble();
        }
        QCOMPARE(qRound64(sum * 100), qint64(124706339));  // 12 500 − 4,50 + 1 234 567,89

        // Dates: the day's serial number, the time as its fraction.
        const testsupport::XlsxCell* d = x.cell(2, 1);
        QVERIFY(d && d->number);
        QCOMPARE(d->format, QString("yyyy. mm. dd."));
        QCOMPARE(d->text.toDouble(), double(QDate(1899, 12, 30).daysTo(QDate(2008, 3, 15))));
        const testsupport::XlsxCell* m = x.cell(3, 1);
        QVERIFY(m && m->number);
        QCOMPARE(m->format, QString("yyyy. mm. dd. hh:mm:ss"));
        QCOMPARE(qRound64(m->text.toDouble() * 86400),
                 qint64(QDate(1899, 12, 30).daysTo(QDate(2008, 3, 16))) * 86400 + 10 * 3600 + 20 * 60 + 30);
        // Before the spreadsheet's first day: kept as the text the grid shows.
        QVERIFY(!x.cell(4, 1)->number);
        QCOMPARE(x.text(4, 1), QString("1899. 12. 30."));

        // Whole numbers are numbers; texts that look like numbers and mapped codes stay text.
        QVERIFY(x.cell(2, 4)->number);
        QCOMPARE(x.text(2, 4), QString("7"));
        QCOMPARE(x.cell(2, 4)->format, QString());
        QVERIFY(!x.cell(2, 2)->number);
        QCOMPARE(x.text(2, 2), QString("Árvíztűrő"));
        QVERIFY(!x.cell(2, 3)->number);
        QCOMPARE(x.text(2, 3), QString("B/000000007/2008"));
        QVERIFY(!x.cell(3, 5)->number);
        QCOMPARE(x.text(3, 5), QString("Kiadás"));
        QVERIFY(!x.cell(3, 2));  // NULL: no cell
    }

    // A data set behind a report: hooks read its current row as usual, while the window's
    // grid and controls do not follow every row (a long report would crawl), and the data
    // set ends on the row it was on, also when a hook fails.
    void dataSetAsReportSource()
    {
        db::Attachment att(dbFile_->options());
        db::Transaction tr(att);
        db::DataSet ds(att, tr);
        ds.setSql({"select ID, NEV from AFA", "where ELO = 1", "order by ID"});
        ds.open();
        QVERIFY(ds.recordCount() >= 3);
        ds.moveTo(1);
        int moves = 0;
        connect(&ds, &db::DataSet::currentChanged, this, [&](int) { ++moves; });
        DataSetRows rows(ds);
        Report r;
        r.rows = &rows;
        r.detail.height = 5;
        r.detail.field("NEV", {0, 0, 50, 0}, font(9));
        r.detail.text(60, 0, "", font(9)).name = "LblId";
        QStringList seen;
        r.detail.beforePrint = [&](Band& b, BandContext&) {
            seen << ds.text("NEV");
            b.label("LblId")->text = "#" + db::displayText(ds.value("ID"));
        };
        Document d = layout(r);
        QCOMPARE(seen.size(), ds.recordCount());
        QCOMPARE(seen.first(), db::displayText(ds.valueAt(0, ds.fieldIndex("NEV"))));
        QVERIFY(d.pages[0].find(seen.last()));
        QVERIFY(d.pages[0].find("#" + db::displayText(ds.valueAt(0, ds.fieldIndex("ID")))));
        QCOMPARE(ds.recNo(), 1);
        QVERIFY(moves <= 1);  // only the move back home is announced

        r.detail.beforePrint = [&](Band&, BandContext& ctx) {
            if (ctx.row == 2) throw std::runtime_error("hiba");
        };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, layout(r));
        QCOMPARE(ds.recNo(), 1);
        QVERIFY(!ds.signalsBlocked());
    }

    // 100,000 rows × 7 fields: a readable workbook with every row in place.
    void largeExportReadsBack()
    {
        std::vector<RowSource::Column> cols;
        for (int c = 0; c < 7; ++c) cols.push_back({QString("F%1").arg(c), QString("Mező %1").arg(c)});
        std::vector<QStringList> data;
        data.reserve(100000);
        for (int r = 0; r < 100000; ++r) {
            QStringList row;
            for (int c = 0; c < 7; ++c) row << QString("ő%1-%2").arg(r).arg(c);
            data.push_back(row);
        }
        TableRows rows(cols, std::move(data));
        QTemporaryDir dir;
        const QString file = dir.filePath("nagy.xlsx");
        int steps = 0;
        QVERIFY(writeXlsx(rows, file, "Adatok", [&] { ++steps; }));
        QCOMPARE(steps, 100000);
        const auto x = readXlsx(file);
        QVERIFY(x.ok);
        QCOMPARE(x.sheetNames, QStringList{"Adatok"});
        QCOMPARE(x.rowCount(), 100001);
        QCOMPARE(int(x.rows.size()), 100001);
        QCOMPARE(x.text(1, 6), QString("Mező 6"));
        QVERIFY(x.bold(1, 0) && x.bold(1, 6) && !x.bold(2, 0));
        QCOMPARE(x.text(2, 0), QString("ő0-0"));
        QCOMPARE(x.text(50001, 3), QString("ő49999-3"));
        QCOMPARE(x.text(100001, 6), QString("ő99999-6"));
    }

    // The whole action: the dialog proposes an .xlsx name, a name typed without the
    // extension gets it, the saved file is opened; where nothing can open it the user is
    // told where it is; a failed save is told and leaves no file.
    void exportActionAsTheUserSeesIt()
    {
        testsupport::RecordingSink sink;
        QTemporaryDir dir;
        TableRows rows({{"A", "Első"}}, {{"x"}});
        QString proposed, filter;
        setSaveFileDialog([&](QWidget*, const QString&, const QString& name, const QString& f) {
            proposed = name;
            filter = f;
            return dir.filePath("kivonat");
        });
        QStringList opened;
        setFileOpener([&](const QString& path) {
            opened << path;
            return true;
        });
        QCOMPARE(exportToSpreadsheet(rows), dir.filePath("kivonat.xlsx"));
        QVERIFY(proposed.endsWith(".xlsx"));
        QVERIFY(filter.contains("*.xlsx"));
        QCOMPARE(opened, QStringList{dir.filePath("kivonat.xlsx")});
        QCOMPARE(readXlsx(dir.filePath("kivonat.xlsx")).text(2, 0), QString("x"));
        QVERIFY(sink.entries.empty());

        setFileOpener([](const QString&) { return false; });
        QCOMPARE(exportToSpreadsheet(rows), dir.filePath("kivonat.xlsx"));
        QCOMPARE(sink.texts("info").size(), 1);
        QVERIFY(sink.texts("info")[0].contains(dir.filePath("kivonat.xlsx")));

        sink.clear();
        setSaveFileDialog(
            [&](QWidget*, const QString&, const QString&, const QString&) { return dir.filePath("nincs/ilyen.xlsx"); });
        QCOMPARE(exportToSpreadsheet(rows), QString());
        QCOMPARE(sink.texts("warning").size(), 1);
        QVERIFY(sink.texts("warning")[0].startsWith("A táblázat mentése nem sikerült:"));
        QVERIFY(!QFile::exists(dir.filePath("nincs/ilyen.xlsx")));

        sink.clear();
        setSaveFileDialog([](QWidget*, const QString&, const QString&, const QString&) { return QString(); });
        QCOMPARE(exportToSpreadsheet(rows), QString());
        QVERIFY(sink.entries.empty());
    }
};

QTEST_MAIN(XlsxExportTest)
#include "XlsxExportTest.moc"
