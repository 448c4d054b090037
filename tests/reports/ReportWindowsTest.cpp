// The search, ledger export, cash report, VAT list and closing windows, driven as a user
// drives them, on real databases; printed output is caught from the preview.

#include "AppFixture.h"
#include "ReportData.h"

#include "common/HuFormat.h"
#include "printing/Preview.h"
#include "reports/AfaLista.h"
#include "reports/BizonylatKeres.h"
#include "reports/DatePicker.h"
#include "reports/FileDialog.h"
#include "reports/FokonyviFeladas.h"
#include "reports/PenztarJelentes.h"
#include "reports/Zaras.h"
#include "shell/Main.h"
#include "shell/WindowRegistry.h"
#include "vouchers/Beveteli.h"
#include "vouchers/Kiadasi.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using reportdata::Item;
using reportdata::Voucher;
using testsupport::dbInt;
using testsupport::dbText;
using testsupport::dbValue;
using testsupport::LoggedIn;

namespace {

// Twelve income vouchers of pad 1, numbered 1–12, dated 1–12 March 2008; expense vouchers
// of pad 2 on 5 and 31 March; a deleted voucher; a voucher of desk 2.
void searchData(const LoggedIn& env)
{
    QStringList s = reportdata::moreDesksSql();
    for (int n = 1; n <= 12; ++n) {
        s << reportdata::voucherSql({n, 1, n, QDate(2008, 3, n), 10000LL * n});
        s << reportdata::itemSql({100 + n, n, 10000LL * n, "Árbevétel", "9111"});
    }
    s << reportdata::voucherSql({20, 2, 1, QDate(2008, 3, 5), 30000});
    s << reportdata::itemSql({120, 20, 30000, "Irodaszer", "5121", "SZ-1"});
    s << reportdata::voucherSql({21, 2, 2, QDate(2008, 3, 31), 4000});
    s << reportdata::itemSql({121, 21, 4000, "Posta költség", "5291"});
    s << reportdata::voucherSql({22, 2, 3, QDate(2008, 3, 6), 999, 1, 1, 0});
    s << reportdata::voucherSql({23, 3, 1, QDate(2008, 3, 7), 77700});
    s << reportdata::itemSql({123, 23, 77700});
    testsupport::exec(env.db.path(), s);
}

// `count` income vouchers of 100,00 on pad 1, numbered from 1, ten a day from 1 January 2008.
void manyVouchers(const LoggedIn& env, int count)
{
    testsupport::exec(env.db.path(),
                      {"SET TERM ^ ;",
                       QString("EXECUTE BLOCK AS DECLARE VARIABLE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                               "INSERT INTO BIZONYLAT (ID, ID_BIZONYLAT_TOMB, BIZONYLAT_IRANYA, DATUM, ELO, LEZART, "
                               "BRUTTO, BIZSZAM, BIZONYLATSZAM, CEG_ID) VALUES (:I, 1, 1, DATEADD(DAY, :I / 10, "
                               "DATE '2008-01-01'), 1, 0, 100, :I, 'B/' || LPAD(CAST(:I AS VARCHAR(9)), 9, '0') || "
                               "'/2008', 1); I = I + 1; END END^")
                           .arg(count),
                       "SET TERM ; ^"});
}

QStringList listed(db::DataSet& q)
{
    QStringList r;
    for (int i = 0; i < q.recordCount(); ++i) r << db::displayText(q.valueAt(i, q.fieldIndex("BIZONYLATSZAM")));
    return r;
}

QString num(int serial, bool income = true)
{
    return QString("%1/%2/2008").arg(income ? "B" : "K").arg(serial, 9, 10, QChar(u'0'));
}

// Catches the document of every preview instead of showing it.
struct PreviewCatcher {
    std::vector<printing::Document> documents;
    PreviewCatcher()
    {
        printing::setPreviewRunner([this](printing::TFrmPreview& p) { documents.push_back(p.document()); });
    }
    ~PreviewCatcher() { printing::setPreviewRunner({}); }
};

// Chooses the lookup entry with this text.
void choose(reports::LookupBox* box, const QString& text)
{
    const int i = box->findText(text);
    QVERIFY2(i > 0, qPrintable(text));
    box->setCurrentIndex(i);
}

// The amount printed on the same line as `caption`, right of it; empty when none.
QString amountBeside(const printing::Page& p, const QString& caption)
{
    const printing::TextItem* c = p.find(caption);
    if (!c) return {};
    for (const printing::TextItem& t : p.texts)
        if (&t != c && qAbs(t.rect.y - c->rect.y) < 0.01 && t.rect.x >= c->rect.right() - 0.01) return t.text;
    return {};
}

// The last running balance printed on a cash report page (the "Egyenleg" column's
// detail texts, not bold).
QString lastBalanceOn(const printing::Page& p)
{
    const printing::TextItem* last = nullptr;
    const double columnX = 10 + 162.4 + 0.7;
    for (const printing::TextItem& t : p.texts)
        if (qAbs(t.rect.x - columnX) < 0.01 && !t.font.bold && (!last || t.rect.y > last->rect.y)) last = &t;
    return last ? last->text : QString();
}

// Presses Tab until `target` has the focus, as a user moves through a window.
// A window without a focused control takes the Tab itself.
bool tabTo(QWidget* target)
{
    for (int i = 0; i < 40 && QApplication::focusWidget() != target; ++i) {
        QWidget* f = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        if (!f) return false;
        QTest::keyClick(f, Qt::Key_Tab);
    }
    return QApplication::focusWidget() == target;
}

// Types over whatever the focused edit holds.
void typeOver(const QString& text)
{
    QWidget* f = QApplication::focusWidget();
    QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f, text);
}

// The texts the grid shows in one column, top to bottom.
QStringList gridColumn(const QAbstractItemView* grid, int column)
{
    QStringList r;
    const QAbstractItemModel* m = grid->model();
    for (int row = 0; row < m->rowCount(); ++row) r << m->index(row, column).data().toString();
    return r;
}

}  // namespace

class ReportWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qputenv("TZ", "UTC"); }

    // ---- Search ----

    void padListFollowsTheDeskAndKeepsAChosenPad()
    {
        LoggedIn env;
        searchData(env);
        TFrmBizonylatKeres w;
        // No desk chosen: every live pad of the company.
        QCOMPARE(w.Sel->QryBizTomb.recordCount(), 5);
        choose(w.Sel->CmbPenztar, "Fiók pénztár");
        QCOMPARE(w.Sel->QryBizTomb.recordCount(), 2);
        choose(w.Sel->CmbBizonylatTomb, "Fiók kiadási");
        // Refreshing the list (the focus leaving the desk box) keeps the pad shown and current.
        w.Sel->PenztarTombNyit();
        QCOMPARE(w.Sel->CmbBizonylatTomb->currentText(), QString("Fiók kiadási"));
        QCOMPARE(w.Sel->QryBizTomb.text("NEV"), QString("Fiók kiadási"));
        // Another desk: the pad is not its own, the box empties.
        choose(w.Sel->CmbPenztar, "Központi pénztár");
        QCOMPARE(w.Sel->CmbBizonylatTomb->currentText(), QString());
        QVERIFY(!w.Sel->read()->tomb.has_value());
        // Emptying the desk offers every pad again.
        w.Sel->CmbPenztar->setCurrentIndex(0);
        QCOMPARE(w.Sel->QryBizTomb.recordCount(), 5);
    }

    // A search of 1 200 vouchers reads its list 500 rows at a time; by keys in the list,
    // Ctrl+End still reaches the very last voucher and paging down reads on.
    void searchListReadsByPagesAndTheKeysReachTheEnd()
    {
        LoggedIn env;
        manyVouchers(env, 1200);
        TFrmBizonylatKeres w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.BtnKeres->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(w.QryLekerdez.recordCount(), 500);
        QCOMPARE(w.GrdLista->model()->rowCount(), 500);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.GrdLista));
        for (int i = 0; i < 40; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
        QVERIFY(w.QryLekerdez.recordCount() > 500);
        QCOMPARE(w.GrdLista->model()->rowCount(), w.QryLekerdez.recordCount());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(w.QryLekerdez.recordCount(), 1200);
        QCOMPARE(w.GrdLista->model()->rowCount(), 1200);
        QCOMPARE(w.QryLekerdez.text("BIZONYLATSZAM"), QString("B/000001200/2008"));
        QVERIFY(env.sink.entries.empty());
    }

    void searchListsByTheSelection()
    {
        LoggedIn env;
        searchData(env);
        TFrmBizonylatKeres w;
        QVERIFY(!w.BtnMegnyit->isEnabled());
        QVERIFY(w.BtnFelad->isHidden());
        QCOMPARE(w.BtnFelad->toolTip(), QString("Leválogatott adatok feladása főkönyv felé"));

        // Nothing set: every live voucher of the company, by date and serial.
        w.BtnKeres->click();
        QCOMPARE(w.QryLekerdez.recordCount(), 15);
        QCOMPARE(w.Feltetel, QString());
        QVERIFY(w.BtnMegnyit->isEnabled());
        QCOMPARE(w.QryLekerdez.query().sql().last(), QString("order by b.datum, b.BIZSZAM"));

        // Serial numbers 5 to 10 of the income pad.
        choose(w.Sel->CmbBizonylatTomb, "Bevételi tömb");
        w.Sel->EdtBizSzamTol->setValue(5);
        w.Sel->EdtBizSzamIg->setValue(10);
        w.BtnKeres->click();
        QCOMPARE(listed(w.QryLekerdez), (QStringList{num(5), num(6), num(7), num(8), num(9), num(10)}));
        QCOMPARE(w.Feltetel, QString("Bizonylat tömb: Bevételi tömb, Bizonylat szám >= 5,00, Bizonylat szám <= 10,00"));
        QCOMPARE(w.QryLekerdez.asMoney("BEVETEL"), common::Money::fromUnits(500));
        QCOMPARE(w.QryLekerdez.asMoney("KIADAS"), common::Money());
        QCOMPARE(w.QryLekerdez.text("JOGCIMEK"), QString("Árbevétel"));

        // The lower bound above the upper: an empty list, no error.
        w.Sel->EdtBizSzamTol->setValue(10);
        w.Sel->EdtBizSzamIg->setValue(5);
        w.BtnKeres->click();
        QVERIFY(w.QryLekerdez.isActive());
        QCOMPARE(w.QryLekerdez.recordCount(), 0);
        QVERIFY(!w.BtnMegnyit->isEnabled());
        QVERIFY(env.sink.entries.empty());

        // A voucher dated on the last day is listed; the typed two-digit year is 2008.
        w.Sel->CmbBizonylatTomb->setCurrentIndex(0);
        w.Sel->EdtBizSzamTol->setValue(0);
        w.Sel->EdtBizSzamIg->setValue(-4);  // not a bound
        QTest::keyClicks(w.Sel->DtpDatumTol->edit(), "08.03.12");
        QTest::keyClicks(w.Sel->DtpDatumIg->edit(), "2008.3.31");
        w.BtnKeres->click();
        QCOMPARE(listed(w.QryLekerdez), (QStringList{num(12), num(2, false)}));
        QCOMPARE(w.Feltetel, QString("Bizonylat dátum >= 2008. 03. 12., Bizonylat dátum <= 2008. 03. 31."));
        {
            // The condition lines follow the base where clause.
            const QStringList sql = w.QryLekerdez.query().sql();
            const qsizetype where = sql.indexOf("where b.ceg_id = :CID and b.elo = 1 ");
            QVERIFY(where > 0);
            QCOMPARE(sql.mid(where + 1, 2), (QStringList{"and (b.datum >= :DTOL", "and b.datum < :DIG)"}));
        }

        // A date that cannot be read is named and the list stays as it was.
        w.Sel->DtpDatumIg->edit()->setText("2008.02.30");
        w.BtnKeres->click();
        QCOMPARE(env.sink.texts("message"), QStringList{"Hibás dátum: 2008.02.30"});
        QCOMPARE(w.QryLekerdez.recordCount(), 2);

        // A click on a column title sorts by it.
        w.Sel->DtpDatumIg->clear();
        w.BtnKeres->click();
        w.GrdListaTitleButtonClick("BIZONYLATSZAM");
        QVERIFY(w.SortDesc);  // the order-by line did not say "desc"
        QCOMPARE(w.QryLekerdez.text("BIZONYLATSZAM"), num(2, false));
    }

    void openingAVoucherUsesTheWindowOfItsDirection()
    {
        LoggedIn env;
        searchData(env);
        TFrmMain main;
        registerWindows(main);
        TFrmBizonylatKeres* w = nullptr;
        main.MDI_Create_form(w);
        // An empty list opens nothing.
        w->GrdListaDblClick();
        QCOMPARE(main.mdiArea()->subWindowList().size(), 1);

        w->BtnKeres->click();
        QVERIFY(w->QryLekerdez.locate("ID", qint64(20)));
        w->BtnMegnyit->click();
        auto* kiadasi = qobject_cast<TFrmKiadasi*>(main.mdiArea()->activeSubWindow()->widget());
        QVERIFY(kiadasi);
        QCOMPARE(kiadasi->QryBizonylat.asInt("ID"), 20);
        QCOMPARE(kiadasi->Irany, -1);
        QCOMPARE(kiadasi->BizonylatId, 20);

        // An income voucher by double click; the search window stays open with its list.
        QVERIFY(w->QryLekerdez.locate("ID", qint64(7)));
        w->GrdListaDblClick();
        auto* beveteli = qobject_cast<TFrmBeveteli*>(main.mdiArea()->activeSubWindow()->widget());
        QVERIFY(beveteli);
        QCOMPARE(beveteli->QryBizonylat.asInt("ID"), 7);
        QCOMPARE(main.mdiArea()->subWindowList().size(), 3);
        QCOMPARE(w->QryLekerdez.recordCount(), 15);

        // A second voucher goes to the open window of its direction.
        QVERIFY(w->QryLekerdez.locate("ID", qint64(21)));
        w->BtnMegnyitClick();
        QCOMPARE(main.mdiArea()->subWindowList().size(), 3);
        QCOMPARE(kiadasi->QryBizonylat.asInt("ID"), 21);
    }

    // ---- Ledger export ----

    void ledgerExportWindow()
    {
        LoggedIn env;
        searchData(env);
        env.dm->UserFeladoKod = "07";
        QTemporaryDir dir;
        int asked = 0;
        QString answer;
        reports::setSaveFileDialog([&](QWidget*, const QString& filter) {
            ++asked;
            [&] { QCOMPARE(filter, QString("Főkönyvi állományok|*.ndf")); }();
            return answer;
        });
        TFrmFokonyviFeladas w;
        QCOMPARE(w.windowTitle(), QString("Főkönyvi feladás"));
        QVERIFY(w.BtnMegnyit->isHidden());
        QVERIFY(!w.BtnFelad->isHidden());

        // An empty selection: the warning, and no dialog.
        QTest::keyClicks(w.Sel->DtpDatumTol->edit(), "2009.01.01");
        w.BtnFelad->click();
        QCOMPARE(env.sink.texts(), QStringList{"A leválogatás nem tartalmaz adatokat"});
        QCOMPARE(env.sink.texts("warning").size(), 1);
        QCOMPARE(asked, 0);

        // Cancelling the dialog ends without a message; no prior "Szűkítés" is needed.
        env.sink.clear();
        w.Sel->DtpDatumTol->clear();
        choose(w.Sel->CmbBizonylatTomb, "Kiadási tömb");
        w.BtnFelad->click();
        QCOMPARE(asked, 1);
        QVERIFY(env.sink.entries.empty());

        // A name without an extension gets ".ndf".
        answer = dir.filePath("marcius");
        w.BtnFelad->click();
        // The message names the file, its records and their total, as the books sum them.
        QCOMPARE(dbText(env,
                        "select sum(t.BRUTTO) from BIZONYLAT_TETEL t join BIZONYLAT b on b.ID = t.BIZONYLAT_ID "
                        "where b.ID_BIZONYLAT_TOMB = 2 and b.ELO = 1 and t.ELO = 1"),
                 QString("340.00"));
        QCOMPARE(env.sink.texts("info"),
                 QStringList{"A főkönyvi feladás elkészült: " + QDir::toNativeSeparators(dir.filePath("marcius.ndf")) +
                             "\n2 rekord, összesen 340,00 Ft"});
        QFile f(dir.filePath("marcius.ndf"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QCOMPARE(bytes.size(), 39 + 2 * 514);
        QCOMPARE(bytes.mid(39 + 72, 5), QByteArray("07   "));
        QCOMPARE(bytes.mid(39 + 65, 2), QByteArray("D "));
        // A name with its own extension is kept.
        answer = dir.filePath("marcius.txt");
        w.BtnFelad->click();
        QVERIFY(QFile::exists(answer));
        QCOMPARE(reports::withDefaultSuffix("a.", "ndf"), QString("a.ndf"));

        // A double click never opens anything here.
        TFrmMain main;
        w.BtnKeres->click();
        QVERIFY(w.QryLekerdez.recordCount() > 0);
        w.GrdListaDblClick();
        QCOMPARE(main.mdiArea()->subWindowList().size(), 0);
        reports::setSaveFileDialog({});
    }

    // ---- Cash report ----

    void cashReportNeedsADeskAndPrintsEmptySelections()
    {
        LoggedIn env;
        searchData(env);
        PreviewCatcher previews;
        TFrmPenztarJelentes w;
        QCOMPARE(w.windowTitle(), QString("Pénztár Jelentés"));
        QVERIFY(!w.BtnNyomtat->isEnabled());
        w.BtnKeres->click();
        QCOMPARE(env.sink.texts(), QStringList{"Nem adott meg pénztárat!"});
        QVERIFY(!w.QryLekerdez.isActive());

        // An empty selection still prints the header, the summary and the breakdown of
        // the balance brought forward.
        env.sink.clear();
        choose(w.Sel->CmbPenztar, "Központi pénztár");
        QTest::keyClicks(w.Sel->DtpDatumTol->edit(), "2008.04.01");
        w.BtnKeres->click();
        QCOMPARE(w.QryLekerdez.recordCount(), 0);
        QVERIFY(w.BtnNyomtat->isEnabled());
        w.BtnNyomtat->click();
        QCOMPARE(previews.documents.size(), size_t(1));
        const printing::Document& doc = previews.documents[0];
        QCOMPARE(doc.pageCount(), 2);
        const printing::Page& p1 = doc.pages[0];
        QVERIFY(p1.find("Időszaki Pénztárjelentés"));
        QVERIFY(p1.find("Keresési feltétel: Pénztár: Központi pénztár, Bizonylat dátum >= 2008. 04. 01."));
        // 100 000 opening, +7 800 income, −340 expense of desk 1 before April.
        QVERIFY(p1.find("Nyitó egyenleg:"));
        QVERIFY(p1.find("107 460,00"));
        QVERIFY(p1.find("Összesen:"));
        QVERIFY(p1.find("Záró egyenleg:"));
        QVERIFY(p1.find("Pénztáros"));
        QVERIFY(p1.find("Ellenőrizte"));
        QVERIFY(p1.find("1/2. oldal"));
        const printing::Page& p2 = doc.pages[1];
        QVERIFY(p2.find("Címletezés időszaki pénztárjelentéshez"));
        QVERIFY(p2.find("Összesen:"));
        QVERIFY(p2.find("107 460,00"));
        QVERIFY(p2.find("20 000"));  // 5 notes of 20 000, …, one coin of 10
        QVERIFY(p2.find("100 000,00"));
        QVERIFY(p2.find("10,00"));
        QVERIFY(env.sink.entries.empty());
    }

    // "Szűkítés" on 1 200 vouchers shows the first 500 at once; the printed report still
    // lists every voucher and sums them all.
    void cashReportListReadsByPagesAndPrintsEveryVoucher()
    {
        LoggedIn env;
        manyVouchers(env, 1200);
        PreviewCatcher previews;
        TFrmPenztarJelentes w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        choose(w.Sel->CmbPenztar, "Központi pénztár");
        w.BtnKeres->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(w.QryLekerdez.recordCount(), 500);
        w.BtnNyomtat->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(w.QryLekerdez.recordCount(), 1200);
        const printing::Document& doc = previews.documents.at(0);
        bool first = false, last = false;
        for (const printing::Page& p : doc.pages) {
            first = first || p.find("B/000000001/2008");
            last = last || p.find("B/000001200/2008");
        }
        QVERIFY(first && last);
        QVERIFY(doc.pages.back().find("220 000,00"));  // 100 000 + 1 200 × 100,00
        QVERIFY(env.sink.entries.empty());
    }

    void cashReportRunningBalanceAndHeaderOnEveryPage()
    {
        LoggedIn env;
        QStringList s;
        // 30 incomes and 30 expenses on 30 days: the report runs over several pages.
        for (int d = 1; d <= 30; ++d) {
            s << reportdata::voucherSql({d, 2, d, QDate(2008, 4, d), 100});         // expense 1,00
            s << reportdata::voucherSql({100 + d, 1, d, QDate(2008, 4, d), 1000});  // income 10,00
        }
        testsupport::exec(env.db.path(), s);
        PreviewCatcher previews;
        TFrmPenztarJelentes w;
        choose(w.Sel->CmbPenztar, "Központi pénztár");
        w.BtnKeres->click();
        // No first date: the balance is asked for the zero date.
        QCOMPARE(db::toDate(w.QryNyito.query().param("DATUM")), QDate(1899, 12, 30));
        QCOMPARE(w.QryLekerdez.recordCount(), 60);
        w.BtnNyomtat->click();
        const printing::Document& doc = previews.documents.at(0);
        QVERIFY(doc.pageCount() >= 3);
        for (int i = 0; i + 1 < doc.pageCount(); ++i) {
            const printing::Page& p = doc.pages[static_cast<size_t>(i)];
            QVERIFY2(p.find("Időszaki Pénztárjelentés"), qPrintable(QString::number(i)));
            QVERIFY(p.find("Keresési feltétel: Pénztár: Központi pénztár"));
            QVERIFY(p.find("100 000,00"));  // the balance brought forward on every page
            QVERIFY(p.find("Készült: Tamorin pénztár programmal"));
        }
        // A page that goes on ends with the balance carried over ("Átvitel:"), the next
        // begins with the same amount ("Áthozat:"): the last balance printed above it.
        const int reportPages = doc.pageCount() - 1;
        QVERIFY(!doc.pages[0].find("Áthozat:"));
        QVERIFY(!doc.pages[static_cast<size_t>(reportPages - 1)].find("Átvitel:"));
        for (int i = 0; i + 1 < reportPages; ++i) {
            const printing::Page& p = doc.pages[static_cast<size_t>(i)];
            const printing::Page& next = doc.pages[static_cast<size_t>(i + 1)];
            const QString carried = amountBeside(p, "Átvitel:");
            QVERIFY2(carried.startsWith("100 "), qPrintable(QString::number(i)));
            QCOMPARE(carried, lastBalanceOn(p));
            QCOMPARE(amountBeside(next, "Áthozat:"), carried);
            // The carried line sits under the headings, above the first voucher.
            QVERIFY(next.find("Áthozat:")->rect.y > next.find("Egyenleg")->rect.y);
        }
        QVERIFY(!doc.pages.back().find("Átvitel:") && !doc.pages.back().find("Áthozat:"));

        // 100 000 + 30 × (10 − 1); the sums of the listed vouchers beside it.
        const printing::Page& last = doc.pages[static_cast<size_t>(doc.pageCount() - 2)];
        QVERIFY(last.find("100 270,00"));
        QVERIFY(last.find("300,00"));
        QVERIFY(last.find("30,00"));
        QVERIFY(last.find("Napi összesen:"));
        QVERIFY(doc.pages.back().find("Címletezés időszaki pénztárjelentéshez"));
        QVERIFY(doc.pages.back().find("100 270,00"));
    }

    // A closing balance of 212 450,50 used to be broken down to the 50 note with nothing
    // said of the 0,50 left; a voucher stored with a time of day printed its time over
    // the number column, and the "to" date left it out of its own day.
    void cashReportDenominationRemainderAndDatesWithTime()
    {
        LoggedIn env;
        testsupport::exec(env.db.path(), {reportdata::voucherSql({1, 1, 1, QDate(2008, 3, 5), 11245050}),
                                          "update BIZONYLAT set DATUM = '2008-03-05 18:49:28' where ID = 1;"});
        PreviewCatcher previews;
        TFrmPenztarJelentes w;
        testsupport::showWindow(w);
        QVERIFY(tabTo(w.Sel->CmbPenztar));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_K);
        QVERIFY(tabTo(w.Sel->DtpDatumIg->edit()));
        typeOver("2008.03.05");
        QVERIFY(tabTo(w.BtnKeres));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(w.QryLekerdez.recordCount(), 1);
        QVERIFY(tabTo(w.BtnNyomtat));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        // The preview closed: back in the report window, as the desktop returns there.
        testsupport::showWindow(w);
        const printing::Document& doc = previews.documents.at(0);
        QCOMPARE(doc.pageCount(), 2);
        const printing::Page& p1 = doc.pages[0];
        QVERIFY(p1.find("2008. 03. 05."));
        QVERIFY(!p1.find("18:49", true));
        QVERIFY(p1.find("212 450,50"));
        const printing::Page& p2 = doc.pages[1];
        QVERIFY(p2.find("50"));
        QCOMPARE(amountBeside(p2, "Címletezhetetlen maradék"), QString("0,50"));
        QCOMPARE(amountBeside(p2, "Összesen:"), QString("212 450,50"));
        QVERIFY(p2.find("Összesen:")->rect.y > p2.find("Címletezhetetlen maradék")->rect.y);

        // A balance the notes and coins cover leaves the line out.
        env.sink.clear();
        testsupport::exec(env.db.path(), {"update BIZONYLAT set BRUTTO = 112450 where ID = 1;"});
        QVERIFY(tabTo(w.BtnKeres));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(tabTo(w.BtnNyomtat));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        const printing::Page& again = previews.documents.at(1).pages.at(1);
        QVERIFY(!again.find("Címletezhetetlen maradék"));
        QCOMPARE(amountBeside(again, "Összesen:"), QString("212 450,00"));
        QVERIFY(env.sink.entries.empty());
    }

    // A second "Szűkítés" under other dates or another desk used to leave the grid and
    // the balance brought forward of the first run while the condition text changed, so
    // the printed report's header contradicted its rows. All by keys.
    void cashReportSecondRunShowsTheSecondSelection()
    {
        LoggedIn env;
        searchData(env);
        PreviewCatcher previews;
        TFrmPenztarJelentes w;
        testsupport::showWindow(w);
        auto run = [&] {
            QVERIFY(tabTo(w.BtnKeres));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        };
        auto setDates = [&](const QString& from, const QString& to) {
            QVERIFY(tabTo(w.Sel->DtpDatumTol->edit()));
            typeOver(from);
            QVERIFY(tabTo(w.Sel->DtpDatumIg->edit()));
            typeOver(to);
        };

        QVERIFY(tabTo(w.Sel->CmbPenztar));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_K);
        QCOMPARE(w.Sel->CmbPenztar->currentText(), QString("Központi pénztár"));
        setDates("2008.03.01", "2008.03.05");
        run();
        QCOMPARE(gridColumn(w.wwDBGrid1, 0), (QStringList{num(1), num(2), num(3), num(4), num(5), num(1, false)}));
        QCOMPARE(w.QryNyito.asMoney("NYITO"), common::Money::fromUnits(100000));

        // Other dates: the rows and the balance brought forward follow.
        setDates("2008.03.06", "2008.03.31");
        run();
        QCOMPARE(gridColumn(w.wwDBGrid1, 0),
                 (QStringList{num(6), num(7), num(8), num(9), num(10), num(11), num(12), num(2, false)}));
        // 100 000 + 100 + … + 500 − 300 before 6 March.
        QCOMPARE(w.QryNyito.asMoney("NYITO"), common::Money::fromUnits(101200));
        QCOMPARE(w.QryLekSeged.asMoney("BEVETEL"), common::Money::fromUnits(6300));
        QCOMPARE(w.Feltetel, QString("Pénztár: Központi pénztár, Bizonylat dátum >= 2008. 03. 06., "
                                     "Bizonylat dátum <= 2008. 03. 31."));

        // The printed report: this run's header, balance and rows.
        QVERIFY(tabTo(w.BtnNyomtat));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        testsupport::showWindow(w);
        QCOMPARE(previews.documents.size(), size_t(1));
        const printing::Page& p1 = previews.documents[0].pages.at(0);
        QVERIFY(p1.find("Keresési feltétel: Pénztár: Központi pénztár, Bizonylat dátum >= 2008. 03. 06.", true));
        QVERIFY(p1.find("101 200,00"));
        QVERIFY(p1.find(num(6)));
        QVERIFY(!p1.find(num(1)));

        // Another desk: its own vouchers and its own balance.
        QVERIFY(tabTo(w.Sel->CmbPenztar));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);  // the list is by name
        QCOMPARE(w.Sel->CmbPenztar->currentText(), QString("Fiók pénztár"));
        run();
        QCOMPARE(gridColumn(w.wwDBGrid1, 0), QStringList{num(1)});
        QCOMPARE(w.QryNyito.asMoney("NYITO"), common::Money());
        QCOMPARE(db::toInt(w.QryNyito.query().param("PT")), 2);
        QVERIFY(env.sink.entries.empty());
    }

    // ---- VAT list ----

    void vatListComputesItsFiguresAndDiffersWhereItShould()
    {
        LoggedIn env;
        searchData(env);
        TFrmMain main;
        registerWindows(main);
        for (const char* a :
             {"ActAfaLista", "ActBizonylatKeres", "ActPenztarJelentes", "ActZaras", "AckFokonyviFeladas"})
            QVERIFY2(main.action(a)->isEnabled(), a);

        PreviewCatcher previews;
        TFrmAfaLista w;
        QCOMPARE(w.windowTitle(), QString("Áfa lista"));
        QVERIFY(w.BtnNyomtat->isEnabled());
        QVERIFY(w.BtnNapi->isHidden());
        QCOMPARE(w.LblSzum->text(), QString("Bevétel: 0,00   Kiadás: 0,00   Befolyt áfa: 0,00   Kiadott áfa: 0,00   "
                                            "Fizetendő áfa: 0,00"));
        // Printing before the first run finds no list.
        w.BtnNyomtat->click();
        QCOMPARE(env.sink.texts("error").size(), 1);
        QVERIFY(previews.documents.empty());
        // No desk needed: every desk's vouchers, by date and number text only.
        w.BtnKeres->click();
        QCOMPARE(w.QryLekerdez.recordCount(), 15);
        QCOMPARE(w.QryLekerdez.query().sql().last(), QString("order by b.datum, b.bizonylatszam"));
        // The balance brought forward is still one desk's: the first by name.
        QCOMPARE(db::toInt(w.QryNyito.query().param("PT")), 2);
        QVERIFY(w.QryLekerdez.locate("ID", qint64(20)));
        const int expense = w.QryLekerdez.recNo();
        QVERIFY(w.QryLekerdez.locate("ID", qint64(5)));
        QVERIFY(w.QryLekerdez.recNo() < expense);  // "B/…" before "K/…" on 5 March
        // The line under the list: the same income and expense as the list's sums.
        QVERIFY(w.Afa);
        QCOMPARE(w.Afa->income.brutto, *w.QryLekSeged.asMoney("BEVETEL"));
        QCOMPARE(w.Afa->expense.brutto, *w.QryLekSeged.asMoney("KIADAS"));
        QCOMPARE(w.LblSzum->text(), QString("Bevétel: 8 577,00   Kiadás: 340,00   Befolyt áfa: 0,00   Kiadott áfa: "
                                            "0,00   Fizetendő áfa: 0,00"));
        w.BtnNyomtat->click();
        QCOMPARE(previews.documents.size(), size_t(1));
        const printing::Page& p1 = previews.documents[0].pages[0];
        QVERIFY(p1.find("Áfa lista"));
        QVERIFY(p1.find("Bevételek – áfakulcs: 27%"));
        QVERIFY(p1.find("Fizetendő áfa:"));
    }

    // ---- Closing ----

    void closingButtonsQuestionAndLog()
    {
        LoggedIn env;
        QStringList s = reportdata::moreDesksSql();
        s << reportdata::voucherSql({1, 1, 1, QDate(2008, 3, 5), 100000});
        s << reportdata::voucherSql({2, 2, 1, QDate(2008, 3, 6), 20000});
        // A euro income on desk 1 and an expense of the other desk, both closed by the first run.
        s << reportdata::voucherSql({3, 5, 1, QDate(2008, 3, 4), 5000});
        s << reportdata::voucherSql({4, 4, 1, QDate(2008, 3, 1), 7000});
        testsupport::exec(env.db.path(), s);
        PreviewCatcher previews;
        TFrmZaras w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The window opens ready for the date to be typed.
        QCOMPARE(QApplication::focusWidget(), w.EdtZarasDatum->edit());
        QVERIFY(w.GrpOsszesito->isHidden());
        QCOMPARE(w.LblUtolsoZaras->text(), QString("Utolsó zárás: nincs"));
        QCOMPARE(w.LblLezarva->text(), QString());
        auto state = [&] { return std::pair{w.BtnZaras->isEnabled(), w.BtnNyomtat->isEnabled()}; };
        QCOMPARE(state(), std::pair(true, false));  // ready

        w.BtnZaras->click();
        QCOMPARE(env.sink.texts("message"), QStringList{"Nem adott meg zárás dátumot!"});
        QVERIFY(w.EdtZarasDatum->edit()->hasFocus());

        // "Nem" changes nothing.
        env.sink.clear();
        QTest::keyClicks(w.EdtZarasDatum->edit(), "08.03.05");
        env.sink.answers = {false};
        w.BtnZaras->click();
        QCOMPARE(env.sink.texts("question"),
                 QStringList{"A lezárt tételek többé nem javíthatóak||Biztos, hogy lezárjam?"});
        QCOMPARE(dbInt(env, "select count(*) from ZARAS"), 0);
        QCOMPARE(dbInt(env, "select sum(LEZART) from BIZONYLAT"), 0);
        QCOMPARE(state(), std::pair(true, false));
        QCOMPARE(w.LblUtolsoZaras->text(), QString("Utolsó zárás: nincs"));

        // "Igen" closes up to 5 March 2008: closed, log available.
        env.sink.answers = {true};
        w.BtnZaras->click();
        QCOMPARE(state(), std::pair(false, true));
        QCOMPARE(dbInt(env, "select LEZART from BIZONYLAT where ID = 1"), 1);
        QCOMPARE(dbInt(env, "select LEZART from BIZONYLAT where ID = 2"), 0);
        QCOMPARE(dbInt(env, "select count(*) from ZARAS"), 5);
        QCOMPARE(w.ZarasSorok.size(), size_t(5));
        QVERIFY(w.LblUtolsoZaras->text().startsWith("Utolsó zárás: " + common::shortDate(QDate::currentDate())));
        QCOMPARE(w.LblLezarva->text(), QString("Lezárva: 2008. 03. 05.-ig"));

        // The summary: every live pad, the totals apart per currency, each desk's balance
        // at the end of the day; the figures against plain sums through a second connection.
        QVERIFY(w.GrpOsszesito->isVisible());
        QCOMPARE(w.LblIdoszak->text(),
                 QString("Lezárt időszak: 2008. 03. 01. – 2008. 03. 05.\nLezárt bizonylatok: 3 db"));
        const QString closedOf =
            "from BIZONYLAT b join BIZONYLAT_TOMB t on t.ID = b.ID_BIZONYLAT_TOMB "
            "left join DEVIZA d on d.ID = t.ID_DEVIZA where b.LEZART = 1 and b.ELO = 1";
        auto checkPads = [&](bool closedNow) {
            QStringList names;
            for (int r = 0; r < w.GrdTombok->rowCount(); ++r) {
                const QString name = w.GrdTombok->item(r, 0)->text();
                names << name;
                const QString which = name == "Összesen"
                                          ? " and coalesce(d.KOD, '') = '" + w.GrdTombok->item(r, 4)->text() + "'"
                                          : " and t.NEV = '" + name + "'";
                auto sum = [&](int irany) {
                    return closedNow ? common::Money::parse(
                                           dbText(env, "select coalesce(sum(b.BRUTTO), 0) " + closedOf + which +
                                                           QString(" and b.BIZONYLAT_IRANYA = %1").arg(irany)))
                                           ->toString()
                                     : QString("0,00");
                };
                QCOMPARE(w.GrdTombok->item(r, 1)->text(),
                         closedNow ? QString::number(dbInt(env, "select count(*) " + closedOf + which)) : QString("0"));
                QCOMPARE(w.GrdTombok->item(r, 2)->text(), sum(1));
                QCOMPARE(w.GrdTombok->item(r, 3)->text(), sum(-1));
            }
            QCOMPARE(names, (QStringList{"Bevételi tömb", "Euró bevételi", "Fiók bevételi", "Fiók kiadási",
                                         "Kiadási tömb", "Összesen", "Összesen"}));
        };
        checkPads(true);
        QCOMPARE(w.GrdTombok->item(5, 4)->text(), QString("HUF"));
        QCOMPARE(w.GrdTombok->item(5, 2)->text(), QString("1 000,00"));
        QCOMPARE(w.GrdTombok->item(6, 4)->text(), QString("EUR"));
        QCOMPARE(w.GrdTombok->item(6, 2)->text(), QString("50,00"));
        auto checkDesks = [&] {
            QCOMPARE(w.GrdPenztarak->rowCount(), 2);
            for (int r = 0; r < 2; ++r)
                QCOMPARE(w.GrdPenztarak->item(r, 1)->text(),
                         common::Money::parse(
                             dbText(env,
                                    "select coalesce((select first 1 n.NYITO from NYITO n where n.ID_PENZTAR = "
                                    "p.ID order by n.EV), 0) + (select coalesce(sum(b.BIZONYLAT_IRANYA * "
                                    "b.BRUTTO), 0) from BIZONYLAT b join BIZONYLAT_TOMB t on t.ID = "
                                    "b.ID_BIZONYLAT_TOMB where t.PENZTAR_ID = p.ID and b.ELO = 1 and "
                                    "coalesce(b.RONTOTT, 0) = 0 and b.DATUM < '2008-03-06') from PENZTAR p "
                                    "where p.NEV = '" +
                                        w.GrdPenztarak->item(r, 0)->text() + "'"))
                             ->toString());
            QCOMPARE(w.GrdPenztarak->item(0, 0)->text(), QString("Fiók pénztár"));
            QCOMPARE(w.GrdPenztarak->item(0, 1)->text(), QString("-70,00"));
            QCOMPARE(w.GrdPenztarak->item(1, 0)->text(), QString("Központi pénztár"));
        };
        checkDesks();

        // The log: one line per pad; then the log is printed and both buttons are enabled.
        w.BtnNyomtat->click();
        QCOMPARE(state(), std::pair(true, true));
        const printing::Document& doc = previews.documents.at(0);
        QCOMPARE(doc.jobTitle, QString("Pénztár zárás összesítő"));
        const printing::Page& p = doc.pages.at(0);
        QVERIFY(p.find("Zárás dátum: 2008. 03. 05."));
        QVERIFY(p.find("Cég név: Minta Kft."));
        for (const char* pad : {"Bevételi tömb", "Kiadási tömb", "Fiók bevételi", "Fiók kiadási", "Euró bevételi"})
            QVERIFY2(p.find(pad), pad);
        QVERIFY(p.find("Bevételi bizonylat"));
        QVERIFY(p.find("Kiadási bizonylat"));
        QVERIFY(p.find("1 000,00"));
        QVERIFY(p.find("EUR"));

        // A second closing with the same date closes nothing more and writes a row per pad.
        env.sink.answers = {true};
        w.BtnZaras->click();
        QCOMPARE(state(), std::pair(false, true));
        QCOMPARE(dbInt(env, "select count(*) from ZARAS"), 10);
        for (const reports::ZarasRow& row : w.ZarasSorok) QCOMPARE(row.tetelszam, qint64(0));
        // Its summary counts only what it closed: nothing; the balances are the same.
        QCOMPARE(w.LblIdoszak->text(), QString("Lezárt időszak: 2008. 03. 05.-ig (a könyvek már 2008. 03. 05.-ig le "
                                               "voltak zárva)\nLezárt bizonylatok: 0 db"));
        checkPads(false);
        checkDesks();
    }

    // A database error during the closing: shown, nothing closed, buttons as they were.
    void closingFailureKeepsTheState()
    {
        LoggedIn env;
        testsupport::exec(env.db.path(), {reportdata::voucherSql({1, 1, 1, QDate(2008, 3, 5), 100000}), "SET TERM ^ ;",
                                          "CREATE TRIGGER ZARAS_HIBA FOR ZARAS BEFORE INSERT AS BEGIN "
                                          "IF (NEW.BIZONYLAT_TOMB_ID = 2) THEN EXCEPTION E_TAMORIN 'Teszt hiba'; END^",
                                          "SET TERM ; ^"});
        TFrmZaras w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::keyClicks(w.EdtZarasDatum->edit(), "2008.03.31");
        env.sink.answers = {true};
        w.BtnZaras->click();
        QCOMPARE(env.sink.texts("error").size(), 1);
        QVERIFY(env.sink.texts("error").first().contains("Teszt hiba"));
        QVERIFY(w.BtnZaras->isEnabled());
        QVERIFY(!w.BtnNyomtat->isEnabled());
        QCOMPARE(w.LblUtolsoZaras->text(), QString("Utolsó zárás: nincs"));
        QCOMPARE(dbInt(env, "select count(*) from ZARAS"), 0);
        QCOMPARE(dbInt(env, "select LEZART from BIZONYLAT where ID = 1"), 0);
    }
};

QTEST_MAIN(ReportWindowsTest)
#include "ReportWindowsTest.moc"
