// The preview window "Nyomtatási kép", driven as the user drives it: paging, zoom and
// its limits, the page label, printing, PDF and the spreadsheet button. The window runs
// through the runner seam, so no test waits in its event loop.

#include "TestDb.h"
#include "XlsxReader.h"

#include "db/Error.h"
#include "printing/Preview.h"
#include "printing/XlsxExport.h"

#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <QtTest>

using namespace printing;

namespace {

// 60 rows of 10 mm under a 20 mm header: three pages.
struct ThreePages {
    TableRows rows{{{"NR", "Sorszám"}}, [] {
                       std::vector<QStringList> r;
                       for (int i = 1; i <= 60; ++i) r.push_back({QString::number(i)});
                       return r;
                   }()};
    Report r;
    ThreePages()
    {
        r.jobTitle = "Próba lista";
        r.rows = &rows;
        r.pageHeader.height = 20;
        r.pageHeader.textCentred(2, "Próba lista", font(14, true));
        r.detail.height = 10;
        r.detail.field("NR", {0, 1, 30, 0}, font(10));
    }
};

// Runs the preview of `report` and hands the window to `drive`.
void withPreview(Report& report, const std::function<void(TFrmPreview&)>& drive, const QString& printer = {})
{
    bool ran = false;
    setPreviewRunner([&](TFrmPreview& w) {
        ran = true;
        drive(w);
    });
    previewReport(report, printer);
    setPreviewRunner({});
    QVERIFY(ran);
}

// Rows that take a while each (as rows fetched over a slow network would), so that
// laying out all pages lasts far longer than showing the first; it records when the
// layout gives the rows back.
class SlowRows final : public RowSource {
public:
    explicit SlowRows(int count) : count_(count) {}
    int rowCount() const override { return count_; }
    void moveTo(int row) override
    {
        QThread::usleep(1000);
        row_ = row;
    }
    QString fieldText(const QString&) const override { return QString::number(row_ + 1); }
    std::vector<Column> columns() const override { return {{"NR", "Sorszám"}}; }
    void done() override { ++doneCalls; }
    int doneCalls = 0;

private:
    int count_;
    int row_ = -1;
};

// 2,500 rows of 10 mm, 25 a page: 100 pages, a millisecond a row.
struct HundredSlowPages {
    SlowRows rows{2500};
    Report r;
    HundredSlowPages()
    {
        r.jobTitle = "Hosszú lista";
        r.rows = &rows;
        r.pageHeader.height = 20;
        r.pageHeader.textCentred(2, "Hosszú lista", font(14, true));
        r.detail.height = 10;
        r.detail.field("NR", {0, 1, 30, 0}, font(10));
    }
};

// Keys go where the keyboard focus is, as the user's do.
void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget();
    QVERIFY2(target, "no widget has the focus");
    QTest::keyClick(target, static_cast<Qt::Key>(k), modifiers);
}

bool tabTo(QWidget* target)
{
    for (int i = 0; i < 40 && QApplication::focusWidget() != target; ++i) key(Qt::Key_Tab);
    return QApplication::focusWidget() == target;
}

}  // namespace

class PreviewTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        setPreviewRunner({});
        setPrintSink({});
        setSaveFileDialog({});
        setFileOpener({});
    }

    void windowAndPageLabel()
    {
        ThreePages t;
        withPreview(t.r, [](TFrmPreview& w) {
            QCOMPARE(w.windowTitle(), QString("Nyomtatási kép"));
            QVERIFY(w.isWindow());
            QVERIFY(w.windowState() & Qt::WindowMaximized);
            QCOMPARE(w.PagesAvailable(), 3);
            QCOMPARE(w.CurrentPage(), 1);
            QCOMPARE(w.L->text(), QString("1/3. oldal"));
            QVERIFY(!w.ProgressBar->isVisible());  // hidden once every page is there
            QCOMPARE(w.BtnNyomtatas->text(), QString("Bezár"));
            QVERIFY(w.BtnExcel->isEnabled());
        });
    }

    // While the pages are produced the label counts the pages so far and the bar follows
    // the rows; once all are there the bar goes and the label counts them all.
    void progressWhileProducing()
    {
        ThreePages t;
        TFrmPreview w;
        w.setReports({&t.r});
        w.show();
        QStringList labels;
        QList<int> bars;
        bool barShown = true;
        t.r.detail.beforePrint = [&](Band&, BandContext& ctx) {
            if (ctx.row != 0 && ctx.row != 30 && ctx.row != 55) return;  // 25 rows a page
            labels << w.L->text();
            bars << w.ProgressBar->value();
            barShown = barShown && w.ProgressBar->isVisible();
        };
        w.produce();
        QCOMPARE(labels, (QStringList{"Az első oldal készül…", "1/1. oldal", "1/2. oldal"}));
        QVERIFY(barShown);
        QVERIFY(bars[0] < bars[1] && bars[1] < bars[2]);
        QVERIFY(!w.ProgressBar->isVisible());
        QCOMPARE(w.L->text(), QString("1/3. oldal"));
    }

    // Next on the last page and previous on the first do nothing; first and last jump.
    void paging()
    {
        ThreePages t;
        withPreview(t.r, [](TFrmPreview& w) {
            QTest::mouseClick(w.ElozoSpeed, Qt::LeftButton);
            QCOMPARE(w.CurrentPage(), 1);
            QTest::mouseClick(w.KovetSpeed, Qt::LeftButton);
            QCOMPARE(w.L->text(), QString("2/3. oldal"));
            QTest::mouseClick(w.KovetSpeed, Qt::LeftButton);
            QCOMPARE(w.CurrentPage(), 3);
            QTest::mouseClick(w.KovetSpeed, Qt::LeftButton);
            QCOMPARE(w.CurrentPage(), 3);
            QCOMPARE(w.L->text(), QString("3/3. oldal"));
            QTest::mouseClick(w.ElsoSpeed, Qt::LeftButton);
            QCOMPARE(w.L->text(), QString("1/3. oldal"));
            QTest::mouseClick(w.UtolsoSpeed, Qt::LeftButton);
            QCOMPARE(w.CurrentPage(), 3);
            QTest::mouseClick(w.ElozoSpeed, Qt::LeftButton);
            QCOMPARE(w.L->text(), QString("2/3. oldal"));
        });
    }

    // From 100: 108 … 140 and no further; down to 28 and no further; a left click on
    // the page zooms in, a right click out; the fits fill the window.
    void zoom()
    {
        ThreePages t;
        withPreview(t.r, [](TFrmPreview& w) {
            w.setZoom(100);
            QList<int> seen;
            for (int i = 0; i < 6; ++i) {
                QTest::mouseClick(w.BtnNagyit, Qt::LeftButton);
                seen << w.Zoom();
            }
            QCOMPARE(seen, (QList<int>{108, 116, 124, 132, 140, 140}));
            w.setZoom(100);
            for (int i = 0; i < 10; ++i) QTest::mouseClick(w.BtnKicsinyit, Qt::LeftButton);
            QCOMPARE(w.Zoom(), 28);
            w.setZoom(100);
            QWidget* page = w.findChild<QScrollArea*>()->widget();
            QTest::mouseClick(page, Qt::LeftButton);
            QCOMPARE(w.Zoom(), 108);
            QTest::mouseClick(page, Qt::RightButton);
            QTest::mouseClick(page, Qt::RightButton);
            QCOMPARE(w.Zoom(), 92);
            // The page image follows the zoom: A4 at 96 dpi is 794 pixels wide at 100 %.
            QVERIFY(qAbs(page->width() - 794 * 92 / 100) <= 2);

            QWidget* vp = w.findChild<QScrollArea*>()->viewport();
            QTest::mouseClick(w.NormalSpeed, Qt::LeftButton);
            QVERIFY(page->height() <= vp->height() && page->width() <= vp->width());
            QVERIFY(page->height() >= vp->height() - 20 || page->width() >= vp->width() - 20);
            QTest::mouseClick(w.SpeedButton1, Qt::LeftButton);
            QVERIFY(page->width() <= vp->width() && page->width() >= vp->width() - 40);
        });
    }

    // "Nyomtatás" prints the pages already built on the chosen printer; a failure is
    // told in Hungarian (the user would otherwise wait for paper that never comes).
    void printFromPreview()
    {
        testsupport::RecordingSink sink;
        ThreePages t;
        QStringList runs;
        bool fail = false;
        setPrintSink([&](const Document& d, const QString& printer, QString* error) {
            runs << QString("%1:%2").arg(printer).arg(d.pageCount());
            if (fail) *error = "A nyomtatás nem sikerült.";
            return !fail;
        });
        withPreview(
            t.r,
            [&](TFrmPreview& w) {
                QTest::mouseClick(w.NyomBtn, Qt::LeftButton);
                QCOMPARE(runs, QStringList{"Második:3"});
                QVERIFY(sink.entries.empty());
                fail = true;
                QTest::mouseClick(w.NyomBtn, Qt::LeftButton);
                QCOMPARE(sink.texts("warning"), QStringList{"A nyomtatás nem sikerült."});
            },
            "Második");
    }

    // "PDF" saves every page; the text is there when the PDF is read back.
    void pdfButton()
    {
        testsupport::RecordingSink sink;
        QTemporaryDir dir;
        ThreePages t;
        QString proposed;
        setSaveFileDialog([&](QWidget*, const QString&, const QString& name, const QString&) {
            proposed = name;
            return dir.filePath("lista");
        });
        setFileOpener([](const QString&) { return false; });
        withPreview(t.r, [&](TFrmPreview& w) { QTest::mouseClick(w.BtnPdf, Qt::LeftButton); });
        QCOMPARE(proposed, QString("Próba lista.pdf"));
        QProcess p;
        p.start("pdftotext", {dir.filePath("lista.pdf"), "-"});
        p.waitForFinished(60000);
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY(text.contains("Próba lista"));
        QVERIFY(text.contains("60"));
        QCOMPARE(text.count(QChar('\f')), 3);
        QCOMPARE(sink.texts("info").size(), 1);
        QVERIFY(sink.texts("info")[0].contains(dir.filePath("lista.pdf")));
    }

    // The spreadsheet button exports the previewed report's rows; a report without rows
    // has nothing to export.
    void spreadsheetButton()
    {
        QTemporaryDir dir;
        ThreePages t;
        setSaveFileDialog(
            [&](QWidget*, const QString&, const QString&, const QString&) { return dir.filePath("adatok.xlsx"); });
        setFileOpener([](const QString&) { return true; });
        withPreview(t.r, [&](TFrmPreview& w) { QTest::mouseClick(w.BtnExcel, Qt::LeftButton); });
        const auto x = testsupport::readXlsx(dir.filePath("adatok.xlsx"));
        QCOMPARE(x.rowCount(), 61);
        QCOMPARE(x.text(1, 0), QString("Sorszám"));
        QCOMPARE(x.text(61, 0), QString("60"));

        Report plain;
        plain.pageHeader.height = 10;
        withPreview(plain, [](TFrmPreview& w) { QVERIFY(!w.BtnExcel->isEnabled()); });
    }

    // A long report: the first page is on screen and can be paged by keys while the rest
    // are still being laid out, the page count growing; "Nyomtatás" and "PDF" wait for
    // the last page and carry all of them. A preview that showed nothing until the end,
    // or printed only the pages so far, fails here.
    void firstPageWhileTheRestAreLaidOut()
    {
        testsupport::RecordingSink sink;
        QTemporaryDir dir;
        HundredSlowPages t;
        QList<int> printed;
        QString lastPrintedPage;
        setPrintSink([&](const Document& d, const QString&, QString*) {
            printed << d.pageCount();
            if (d.pageCount() > 0 && !d.pages.back().texts.empty()) lastPrintedPage = d.pages.back().texts.back().text;
            return true;
        });
        setSaveFileDialog(
            [&](QWidget*, const QString&, const QString&, const QString&) { return dir.filePath("hosszu.pdf"); });
        setFileOpener([](const QString&) { return true; });
        withPreview(t.r, [&](TFrmPreview& w) {
            QVERIFY(QTest::qWaitForWindowActive(&w));
            // The first page is there long before the hundredth.
            QVERIFY(!w.layoutFinished());
            const int first = w.PagesAvailable();
            QVERIFY(first >= 1 && first < 100);
            QVERIFY(w.ProgressBar->isVisible());
            QCOMPARE(w.CurrentPage(), 1);
            QVERIFY(!w.findChild<QScrollArea*>()->widget()->grab().isNull());

            key(Qt::Key_PageDown);
            QVERIFY(w.PagesAvailable() < 2 || w.CurrentPage() == 2);
            // More pages come while the user reads; the label counts them.
            QVERIFY(QTest::qWaitFor([&] { return w.PagesAvailable() > first + 1; }, 10000));
            QVERIFY(!w.layoutFinished());
            key(Qt::Key_End, Qt::ControlModifier);
            const int last = w.CurrentPage();
            QVERIFY(last > first && last < 100);
            QVERIFY(w.L->text().startsWith(QString("%1/").arg(last)));
            key(Qt::Key_Home, Qt::ControlModifier);
            QCOMPARE(w.CurrentPage(), 1);

            // "Nyomtatás" waits for every page and prints them all.
            QVERIFY(tabTo(w.NyomBtn));
            key(Qt::Key_Space);
            QCOMPARE(printed, QList<int>{100});
            QCOMPARE(lastPrintedPage, QString("2500"));
            QVERIFY(w.layoutFinished());
            QVERIFY(!w.ProgressBar->isVisible());
            QCOMPARE(w.L->text(), QString("1/100. oldal"));
            QCOMPARE(t.rows.doneCalls, 1);  // the rows were given back once

            QVERIFY(tabTo(w.BtnPdf));
            key(Qt::Key_Space);
        });
        QVERIFY(sink.entries.empty());
        QProcess p;
        p.start("pdftotext", {dir.filePath("hosszu.pdf"), "-"});
        p.waitForFinished(60000);
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QCOMPARE(text.count(QChar('\f')), 100);
        QVERIFY(text.contains("2500"));
    }

    // The PDF asked for in the middle of the layout carries every page too; closing the
    // window before the end stops the layout and still gives the rows back.
    void pdfAndCloseBeforeTheEnd()
    {
        QTemporaryDir dir;
        setSaveFileDialog(
            [&](QWidget*, const QString&, const QString&, const QString&) { return dir.filePath("hosszu.pdf"); });
        setFileOpener([](const QString&) { return true; });
        {
            HundredSlowPages t;
            withPreview(t.r, [&](TFrmPreview& w) {
                QVERIFY(QTest::qWaitForWindowActive(&w));
                QVERIFY(!w.layoutFinished());
                QVERIFY(tabTo(w.BtnPdf));
                key(Qt::Key_Space);
                QVERIFY(w.layoutFinished());
            });
            QProcess p;
            p.start("pdftotext", {dir.filePath("hosszu.pdf"), "-"});
            p.waitForFinished(60000);
            QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).count(QChar('\f')), 100);
        }
        HundredSlowPages t;
        int pagesWhenClosed = 0;
        withPreview(t.r, [&](TFrmPreview& w) {
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QVERIFY(!w.layoutFinished());
            key(Qt::Key_Escape);
            QVERIFY(!w.isVisible());
            pagesWhenClosed = w.PagesAvailable();
            QTest::qWait(100);
            QCOMPARE(w.PagesAvailable(), pagesWhenClosed);  // nothing more is laid out
        });
        QVERIFY(pagesWhenClosed < 100);
        QCOMPARE(t.rows.doneCalls, 1);
    }

    // A database error on a later page (the connection lost half-way) ends the layout
    // with the error box instead of ending the program; the pages so far stay to read,
    // and neither the printer nor a PDF gets a report that stops short.
    void errorAfterTheFirstPage()
    {
        testsupport::RecordingSink sink;
        HundredSlowPages t;
        t.r.detail.beforePrint = [](Band&, BandContext& ctx) {
            if (ctx.row == 1500) throw db::Error("A kapcsolat megszakadt.");
        };
        int printRuns = 0;
        setPrintSink([&](const Document&, const QString&, QString*) {
            ++printRuns;
            return true;
        });
        withPreview(t.r, [&](TFrmPreview& w) {
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QVERIFY(QTest::qWaitFor([&] { return !sink.texts("error").isEmpty(); }, 20000));
            QCOMPARE(sink.texts("error"), QStringList{"A kapcsolat megszakadt."});
            // Rows 0…1499 filled 60 pages; the 60th was never closed (its footer comes with
            // the next row), so 59 are finished.
            QCOMPARE(w.PagesAvailable(), 59);
            QVERIFY(!w.ProgressBar->isVisible());
            QCOMPARE(t.rows.doneCalls, 1);
            key(Qt::Key_End, Qt::ControlModifier);
            QCOMPARE(w.CurrentPage(), 59);
            QVERIFY(tabTo(w.NyomBtn));
            key(Qt::Key_Space);
            QCOMPARE(printRuns, 0);
            QCOMPARE(sink.texts("warning").size(), 1);
        });
    }

    // Every button has its key wherever the focus stands, named in its tooltip: Ctrl+P
    // prints, Ctrl+S and Alt+P save the PDF, Ctrl+E the spreadsheet, Esc closes. A PDF that
    // took ten Tabs to reach fails here.
    void keysOfTheButtons()
    {
        testsupport::RecordingSink sink;
        QTemporaryDir dir;
        ThreePages t;
        int printRuns = 0;
        setPrintSink([&](const Document&, const QString&, QString*) {
            ++printRuns;
            return true;
        });
        QStringList saved;
        setSaveFileDialog([&](QWidget*, const QString&, const QString& name, const QString&) {
            saved << name;
            return dir.filePath(name.endsWith(".pdf") ? QString("lista%1.pdf").arg(saved.size()) : "adatok.xlsx");
        });
        setFileOpener([](const QString&) { return false; });
        withPreview(t.r, [&](TFrmPreview& w) {
            QVERIFY(w.NyomBtn->toolTip().contains("Ctrl+P"));
            QVERIFY(w.BtnPdf->toolTip().contains("Ctrl+S") && w.BtnPdf->toolTip().contains("Alt+P"));
            QCOMPARE(w.BtnExcel->toolTip(), QString("Excel (Ctrl+E)"));
            QVERIFY(w.KovetSpeed->toolTip().contains("PgDn") && w.ElozoSpeed->toolTip().contains("PgUp"));
            QVERIFY(w.BtnNyomtatas->toolTip().contains("Esc"));
            key(Qt::Key_P, Qt::ControlModifier);
            QCOMPARE(printRuns, 1);
            key(Qt::Key_PageDown);
            QCOMPARE(w.L->text(), QString("2/3. oldal"));
            key(Qt::Key_S, Qt::ControlModifier);
            key(Qt::Key_P, Qt::AltModifier);
            key(Qt::Key_E, Qt::ControlModifier);
            // The export's progress window came and went: the preview has the keyboard again.
            QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&w));
            QCOMPARE(saved, (QStringList{"Próba lista.pdf", "Próba lista.pdf", "Adatok.xlsx"}));
            QVERIFY(QFileInfo(dir.filePath("lista1.pdf")).size() > 0);
            QVERIFY(QFileInfo(dir.filePath("lista2.pdf")).size() > 0);
            QCOMPARE(testsupport::readXlsx(dir.filePath("adatok.xlsx")).rowCount(), 61);
            key(Qt::Key_Escape);
            QVERIFY(!w.isVisible());
        });
    }

    // "Bezár" closes the window; without a runner the call returns once it is closed.
    void closeReturns()
    {
        ThreePages t;
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<TFrmPreview*>(w)) QTest::mouseClick(p->BtnNyomtatas, Qt::LeftButton);
        });
        previewReport(t.r);
        for (QWidget* w : QApplication::topLevelWidgets()) QVERIFY(!qobject_cast<TFrmPreview*>(w));
    }
};

QTEST_MAIN(PreviewTest)
#include "PreviewTest.moc"
