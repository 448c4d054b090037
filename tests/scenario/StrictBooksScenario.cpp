// A cashier of a company that keeps strict accountability spoils a voucher in the middle
// of a pad and marks it void by keys: found through the search, F8, the question, the
// reason. The books then keep every number and count the void voucher as zero. Printed
// and closed vouchers are corrected by reversals, and reprints are marked copies.

#include "Cashier.h"

#include "common/Seams.h"
#include "db/DataSet.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "printing/Preview.h"
#include "reports/BizonylatKeres.h"
#include "reports/CashReportData.h"
#include "reports/DatePicker.h"
#include "reports/LedgerExport.h"
#include "reports/SelectionPanel.h"
#include "reports/Valtozasnaplo.h"
#include "reports/Zaras.h"
#include "reports/ZarasData.h"
#include "shell/Main.h"
#include "vouchers/BeKiParent.h"
#include "vouchers/VoucherReversal.h"
#include "vouchers/VoucherVoid.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace scenario;

namespace {

QString num(int serial) { return QString("B/%1/%2").arg(serial, 9, 10, QChar(u'0')).arg(year()); }

template <class W>
W* activeChild(Program& p)
{
    QMdiSubWindow* sub = p.mainWindow().mdiArea()->activeSubWindow();
    return sub ? qobject_cast<W*>(sub->widget()) : nullptr;
}

// The company's switch set, the income window opened by keys and one voucher recorded
// per amount, each with one "Árbevétel" line: the first with `partner` on 2 March.
void recordVouchers(Program& p, Cashier& c, bool strict, const QString& partner, const QStringList& amounts)
{
    testsupport::exec(p.database().path(),
                      {QString("update CEG set SZIGORU_SZAMADAS = %1 where ID = 1;").arg(strict ? 1 : 0)});
    c.open(true);
    for (int i = 0; i < amounts.size() && !QTest::currentTestFailed(); ++i) {
        if (i > 0) p.key(Qt::Key_F5);
        c.record(i == 0 ? partner : QString(), i == 0 ? year() + ".03.02" : QString(),
                 {{"Árbev", i == 0 ? "SZ-1" : "SZ-2", amounts[i]}});
    }
}

// The cashier's day in these stories: the 2nd of March of this year.
void marchClock()
{
    // The time of day runs on: a change made later is stamped later, as the change log
    // needs to tell it from the insert.
    common::setClock([] { return QDateTime(QDate(QDate::currentDate().year(), 3, 2), QTime::currentTime()); });
}

// "Pénztár", last item: the voucher search, run with no condition by keys.
TFrmBizonylatKeres* searchAll(Program& p)
{
    p.key(Qt::Key_P, Qt::AltModifier);
    p.keys({Qt::Key_Up, Qt::Key_Return});
    auto* search = activeChild<TFrmBizonylatKeres>(p);
    if (!search || !p.tabTo(search->BtnKeres)) return nullptr;
    p.key(Qt::Key_Return);
    return search;
}

// "Pénztár", third item: the closing window with the closing day of 31 March typed and
// "Zárás" holding the keys; the caller answers and presses Enter.
TFrmZaras* closingOfMarch(Program& p)
{
    p.key(Qt::Key_P, Qt::AltModifier);
    p.keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
    auto* closing = activeChild<TFrmZaras>(p);
    if (!closing || !p.tabTo(closing->EdtZarasDatum->edit())) return nullptr;
    p.typeOver(year() + ".03.31");
    return p.tabTo(closing->BtnZaras) ? closing : nullptr;
}

}  // namespace

class StrictBooksScenario : public QObject {
    Q_OBJECT
private slots:
    // The stories are set in March, the cashier working on the 2nd: a new voucher offers
    // that day, or its pad's latest when that is later.
    void initTestCase() { marchClock(); }
    void cleanupTestCase() { common::setClock({}); }

    void voidInTheMiddleOfAPad()
    {
        Program p;
        const qint64 opening =
            p.number("select first 1 cast(NYITO * 100 as bigint) from NYITO where ID_PENZTAR = 1 order by EV");
        Cashier c{p};
        recordVouchers(p, c, true, "Pél", {"1000", "2000", "3000"});
        if (QTest::currentTestFailed()) return;
        SCENARIO_CHECK(p);
        QCOMPARE(c.w->EdtBizonylatszam->text(), num(3));
        p.key(Qt::Key_F4, Qt::ControlModifier);

        // The second voucher, found through the search.
        auto* search = searchAll(p);
        QVERIFY2(search, qPrintable(focusName()));
        QCOMPARE(search->QryLekerdez.recordCount(), 3);
        p.key(Qt::Key_Tab);
        QVERIFY2(Program::keyTarget() == search->GrdLista, qPrintable(focusName()));
        p.key(Qt::Key_Home, Qt::ControlModifier);
        p.key(Qt::Key_Down);
        p.key(Qt::Key_Return);
        Program::settle(30);
        TFrmBeKiParent* w = voucherWindow(p);
        QVERIFY(w);
        QCOMPARE(w->EdtBizonylatszam->text(), num(2));

        // F8 asks "Rontottnak jelöli …?" (default "Nem": Tab, Enter says "Igen"), then the
        // reason: Enter on an empty one is refused and the cursor stays; typed, it is taken.
        bool reasonAsked = false;
        p.boxes().expect({Qt::Key_Tab, Qt::Key_Return});
        p.onNextWindow("TFrmRontasOka", [&](QWidget* dialog) {
            reasonAsked = true;
            p.boxes().expect({Qt::Key_Return});
            p.key(Qt::Key_Return);
            if (!dialog->isVisible()) return;
            p.type("Elírt összeg, új bizonylat készült");
            p.key(Qt::Key_Return);
        });
        p.key(Qt::Key_F8);
        Program::settle(50);
        QVERIFY(reasonAsked);
        QVERIFY(!p.windowPending());
        QCOMPARE(p.boxes().texts("question").last().trimmed(),
                 QString("Rontottnak jelöli a(z) %1 bizonylatot?").arg(num(2)));
        QCOMPARE(p.boxes().texts("message").last(), QString("A rontás okát meg kell adni!"));
        SCENARIO_CHECK(p);

        // Another workstation's view: marked with reason and user, nothing renumbered,
        // the counter unchanged, the lines kept.
        QCOMPARE(p.text("select RONTOTT || '|' || RONTAS_OKA || '|' || RONTAS_UJUZER from BIZONYLAT "
                        "where ID_BIZONYLAT_TOMB = 1 and BIZSZAM = 2"),
                 QString("1|Elírt összeg, új bizonylat készült|1"));
        QVERIFY(!p.text("select RONTAS_DATUM from BIZONYLAT where ID_BIZONYLAT_TOMB = 1 and BIZSZAM = 2").isEmpty());
        QCOMPARE(p.text("select list(BIZONYLATSZAM, ' ') from (select BIZONYLATSZAM from BIZONYLAT where "
                        "ID_BIZONYLAT_TOMB = 1 and ELO = 1 order by BIZSZAM)"),
                 QStringList({num(1), num(2), num(3)}).join(u' '));
        QCOMPARE(p.number("select SORSZAM from BIZONYLAT_TOMB where ID = 1"), 3);
        QCOMPARE(p.number("select count(*) from BIZONYLAT_TETEL t join BIZONYLAT b on b.ID = t.BIZONYLAT_ID "
                          "where b.ID_BIZONYLAT_TOMB = 1 and b.BIZSZAM = 2 and t.ELO = 1"),
                 1);
        // The balance counts 1000 and 3000 only, whatever day is asked.
        QCOMPARE(p.number(QString("select cast(NYITO * 100 as bigint) from PROC_GETNYITO('%1-12-31', 1)").arg(year())),
                 opening + 400000);

        // The window keeps it readable and locked: F4 refused, a second F8 told.
        QVERIFY(!w->Panel2->isEnabled());
        p.boxes().expect({Qt::Key_Return});
        p.key(Qt::Key_F4);
        QCOMPARE(p.boxes().texts("message").last(), QString("A bizonylat rontott, nem javítható!"));
        QVERIFY(!w->QryBizonylat.isEditing());
        p.boxes().expect({Qt::Key_Return});
        p.key(Qt::Key_F8);
        QCOMPARE(p.boxes().texts("message").last(), QString("A bizonylat már rontottként van megjelölve."));
        SCENARIO_CHECK(p);

        // Printed, it carries "RONTOTT" across the page.
        QString watermark;
        p.onNextWindow("printing::TFrmPreview", [&watermark](QWidget* wnd) {
            auto* preview = qobject_cast<printing::TFrmPreview*>(wnd);
            auto tries = std::make_shared<int>(0);
            auto read = std::make_shared<std::function<void()>>();
            *read = [preview, tries, read, &watermark] {
                if (preview->PagesAvailable() == 0 && ++*tries < 200) {
                    QTimer::singleShot(20, *read);
                    return;
                }
                watermark = preview->document().pages.empty() ? QString("-") : preview->document().pages[0].watermark;
                QTest::keyClick(preview, Qt::Key_Escape);
            };
            QTimer::singleShot(50, *read);
        });
        p.key(Qt::Key_F9);
        QTRY_VERIFY(!watermark.isEmpty());
        QCOMPARE(watermark, QString("RONTOTT"));

        // The search lists it, marked, with no amount; so does the cash report, whose
        // totals leave it out; the ledger export omits its line.
        {
            db::Attachment other(p.database().options());
            db::Transaction t(other);
            db::Query list(other, t);
            reports::prepareLekerdez(list, 1, reports::Selection{}, reports::kCashReportOrder);
            QStringList rows;
            for (list.open(); !list.eof(); list.next())
                rows << list.asString("BIZONYLATSZAM").value_or(QString()) + u' ' +
                            list.asString("JOGCIMEK").value_or(QString()) + u' ' +
                            list.asMoney("BEVETEL").value_or(common::Money()).toString();
            QCOMPARE(rows, (QStringList{num(1) + " Árbevétel 1 000,00", num(2) + " RONTOTT 0,00",
                                        num(3) + " Árbevétel 3 000,00"}));
            db::Query sums(other, t);
            reports::prepareLekSeged(sums, 1, reports::Selection{});
            sums.open();
            QCOMPARE(sums.asMoney("BEVETEL")->toString(), QString("4 000,00"));
            reports::LedgerExport ledger(other, 1);
            QVERIFY(ledger.open(reports::Selection{}));
            QCOMPARE(ledger.countSelected(), qint64(2));
        }
        p.key(Qt::Key_F4, Qt::ControlModifier);
        search = activeChild<TFrmBizonylatKeres>(p);
        QVERIFY(search);
        QVERIFY2(p.tabTo(search->BtnKeres), qPrintable(focusName()));
        p.key(Qt::Key_Return);
        const int row = search->QryLekerdez.fieldIndex("JOGCIMEK");
        QCOMPARE(db::displayText(search->QryLekerdez.valueAt(1, row)), QString("RONTOTT"));
        SCENARIO_CHECK(p);
    }

    // A printed voucher and a closed one are corrected by reversals, by keys: printed
    // twice first (the original, then a marked copy, counted), F8 offers the reversal,
    // which lands on the correction day with the lines negated; the closed period stays
    // closed and the desk's balance nets to what it was.
    void reverseAPrintedAndAClosedVoucher()
    {
        // The correction day, whatever day the test runs: after the March vouchers.
        const QDate today(QDate::currentDate().year(), 12, 13);
        common::setClock([today] { return QDateTime(today, QTime(10, 0)); });
        struct RestoreClock {
            ~RestoreClock() { marchClock(); }
        } restoreClock;

        Program p;
        const QString balanceSql =
            QString("select cast(NYITO * 100 as bigint) from PROC_GETNYITO('%1-12-31', 1)").arg(year());
        const qint64 opening = p.number(balanceSql);
        Cashier c{p};
        recordVouchers(p, c, true, "Pél", {"1000", "2000"});
        if (QTest::currentTestFailed()) return;
        SCENARIO_CHECK(p);
        TFrmBeKiParent* w = c.w;
        QCOMPARE(w->EdtBizonylatszam->text(), num(2));
        QCOMPARE(w->BtnDelete->text(), QString("F8 Rontás"));

        QTemporaryDir dir;
        QVERIFY(saveThroughPreview(p, Qt::Key_F9, Qt::NoModifier, dir.filePath("eredeti.pdf")));
        QVERIFY(saveThroughPreview(p, Qt::Key_F9, Qt::NoModifier, dir.filePath("masolat.pdf")));
        const QString original = pdfLines(dir.filePath("eredeti.pdf")).join(u'\n');
        const QString copy = pdfLines(dir.filePath("masolat.pdf")).join(u'\n');
        QVERIFY2(original.contains(num(2)) && !original.contains("MÁSOLAT"), qPrintable(original));
        QVERIFY2(copy.contains(num(2)) && copy.contains("MÁSOLAT – 2. példány"), qPrintable(copy));
        QCOMPARE(p.number("select NYOMTATAS_SZAMA from BIZONYLAT where ID_BIZONYLAT_TOMB = 1 and BIZSZAM = 2"), 2);
        QCOMPARE(w->LblAllapot->text(), QString("Nyomtatva: 2 alkalommal · nem javítható, csak sztornózható (F8)"));
        QCOMPARE(w->BtnDelete->text(), QString("F8 Sztornó"));
        SCENARIO_CHECK(p);

        // F8 asks (default "Nem": Tab, Enter says "Igen"), the reversal is made and told.
        p.boxes().expect({Qt::Key_Tab, Qt::Key_Return});
        p.boxes().expect({Qt::Key_Return});
        p.key(Qt::Key_F8);
        Program::settle(50);
        QVERIFY(!p.boxes().pending());
        QVERIFY(p.boxes().texts("question").last().startsWith(QString("Sztornózza a(z) %1 bizonylatot?").arg(num(2))));
        QCOMPARE(p.boxes().texts("info").last(),
                 QString("Elkészült a(z) %1 sztornó bizonylat. Nyomtassa ki, majd rögzítse a helyes bizonylatot!")
                     .arg(num(3)));
        QCOMPARE(w->EdtBizonylatszam->text(), num(3));
        QCOMPARE(w->LblAllapot->text(), QString("Sztornó a %1 sz. bizonylathoz").arg(num(2)));
        QVERIFY(!w->Panel2->isEnabled());
        // The reversal itself is neither voided nor reversed: F8 says so.
        QCOMPARE(w->BtnDelete->text(), QString("F8 Sztornó"));
        p.boxes().expect({Qt::Key_Return});
        p.key(Qt::Key_F8);
        QCOMPARE(p.boxes().texts("message").last(), QString("Sztornó bizonylat nem rontható és nem sztornózható."));
        QCOMPARE(
            p.text("select cast(DATUM as date) || '|' || BRUTTO || '|' || coalesce(ID_PARTNER, 0) from BIZONYLAT "
                   "where ID_BIZONYLAT_TOMB = 1 and BIZSZAM = 3"),
            today.toString(Qt::ISODate) + "|-2000.00|" +
                p.text("select coalesce(ID_PARTNER, 0) from BIZONYLAT where ID_BIZONYLAT_TOMB = 1 and BIZSZAM = 2"));
        QCOMPARE(p.text("select o.BIZSZAM from BIZONYLAT o join BIZONYLAT r on r.ID = o.SZTORNO_ID "
                        "where r.SZTORNOZOTT_ID = o.ID and r.BIZSZAM = 3"),
                 QString("2"));
        QCOMPARE(p.number(balanceSql), opening + 100000);
        SCENARIO_CHECK(p);

        // The reversal's paper names the original and says the amount with its sign.
        QVERIFY(saveThroughPreview(p, Qt::Key_F9, Qt::NoModifier, dir.filePath("sztorno.pdf")));
        const QString reversal = pdfLines(dir.filePath("sztorno.pdf")).join(u'\n');
        QVERIFY2(reversal.contains(QString("Sztornó a %1 sz. bizonylathoz").arg(num(2))), qPrintable(reversal));
        QVERIFY2(reversal.contains("mínusz kettőezer"), qPrintable(reversal));
        QVERIFY2(!reversal.contains("MÁSOLAT"), qPrintable(reversal));

        // Another workstation closes March; the first voucher, found through the search,
        // is then reversed too: the period stays closed, the reversal lands today.
        {
            db::Attachment other(p.database().options());
            reports::runZaras(other, 1, 1, QDate(QDate::currentDate().year(), 3, 31));
        }
        auto* search = searchAll(p);
        QVERIFY2(search, qPrintable(focusName()));
        // The search marks both ends of the link.
        const int state = search->QryLekerdez.fieldIndex("ALLAPOT");
        QStringList marks;
        for (int r = 0; r < search->QryLekerdez.recordCount(); ++r)
            marks << db::displayText(search->QryLekerdez.valueAt(r, state));
        QVERIFY2(marks.contains("Sztornózta: " + num(3)) && marks.contains("Sztornó: " + num(2)),
                 qPrintable(marks.join('|')));
        p.key(Qt::Key_Tab);
        QVERIFY2(Program::keyTarget() == search->GrdLista, qPrintable(focusName()));
        p.key(Qt::Key_Home, Qt::ControlModifier);
        p.key(Qt::Key_Return);
        Program::settle(30);
        w = voucherWindow(p);
        QVERIFY(w);
        QCOMPARE(w->EdtBizonylatszam->text(), num(1));
        QCOMPARE(w->BtnDelete->text(), QString("F8 Sztornó"));
        QVERIFY(w->BtnDelete->isEnabled());
        p.boxes().expect({Qt::Key_Tab, Qt::Key_Return});
        p.boxes().expect({Qt::Key_Return});
        p.key(Qt::Key_F8);
        Program::settle(50);
        QVERIFY(!p.boxes().pending());
        QCOMPARE(w->EdtBizonylatszam->text(), num(4));
        QCOMPARE(p.text("select LEZART from BIZONYLAT where ID_BIZONYLAT_TOMB = 1 and BIZSZAM = 1"), QString("1"));
        QCOMPARE(p.text("select LEZART || '|' || cast(DATUM as date) from BIZONYLAT where ID_BIZONYLAT_TOMB = 1 "
                        "and BIZSZAM = 4"),
                 "0|" + today.toString(Qt::ISODate));
        QCOMPARE(p.text("select cast(max(LEZARVA_NAP) as date) from ZARAS where CEG_ID = 1"),
                 p.text(QString("select cast('%1-03-31' as date) from RDB$DATABASE").arg(year())));
        QCOMPARE(p.number(balanceSql), opening);
        QCOMPARE(p.number("select SORSZAM from BIZONYLAT_TOMB where ID = 1"), 4);
        SCENARIO_CHECK(p);
    }

    // The closing of a strict company waits while a voucher is being typed on this
    // workstation, and its printed log counts the void vouchers and reversals per pad.
    void closingWaitsAndCountsVoidsAndReversals()
    {
        Program p;
        Cashier c{p};
        recordVouchers(p, c, true, "", {"1000", "2000"});
        if (QTest::currentTestFailed()) return;
        SCENARIO_CHECK(p);
        // Another workstation voids the first and reverses the second (printed there).
        {
            db::Attachment other(p.database().options());
            const qint64 first = p.number("select ID from BIZONYLAT where ID_BIZONYLAT_TOMB = 1 and BIZSZAM = 1");
            const qint64 second = p.number("select ID from BIZONYLAT where ID_BIZONYLAT_TOMB = 1 and BIZSZAM = 2");
            vouchers::voidVoucher(other, first, "Elírás", 1);
            vouchers::countPrint(other, second, 1);
            vouchers::reverseVoucher(other, second, 1, QDate(QDate::currentDate().year(), 3, 20));
        }
        // A new voucher started here: its partner field has the keys.
        p.key(Qt::Key_F5);
        QVERIFY(c.w->QryBizonylat.isEditing());

        QVERIFY2(closingOfMarch(p), qPrintable(focusName()));
        p.boxes().expect({Qt::Key_Return});
        p.key(Qt::Key_Return);
        QVERIFY(!p.boxes().pending());
        QVERIFY2(p.boxes().texts("message").last().startsWith("A zárás nem futtatható, amíg a(z)"),
                 qPrintable(p.boxes().texts("message").last()));
        QCOMPARE(p.number("select count(*) from ZARAS"), 0);
        p.key(Qt::Key_F4, Qt::ControlModifier);

        // The cashier gives the new voucher up ("Mégsem"); then the closing runs.
        QVERIFY(voucherWindow(p));
        p.key(Qt::Key_M, Qt::AltModifier);
        QVERIFY(!voucherWindow(p)->QryBizonylat.isEditing());
        auto* closing = closingOfMarch(p);
        QVERIFY2(closing, qPrintable(focusName()));
        p.boxes().expect({Qt::Key_Tab, Qt::Key_Return});
        p.key(Qt::Key_Return);
        SCENARIO_CHECK(p);
        QCOMPARE(p.number("select count(*) from BIZONYLAT where LEZART = 1"), 3);
        QVERIFY(p.tabTo(closing->BtnNyomtat));
        QTemporaryDir dir;
        QVERIFY(saveThroughPreview(p, Qt::Key_Return, Qt::NoModifier, dir.filePath("zaras.pdf")));
        const QString log = pdfLines(dir.filePath("zaras.pdf")).join(u'\n');
        QVERIFY2(log.contains("ebből rontott: 1 db, sztornó: 1 db"), qPrintable(log));
        QVERIFY2(log.contains("ebből rontott: 0 db, sztornó: 0 db"), qPrintable(log));  // the expense pad
        SCENARIO_CHECK(p);
    }

    // The cashier changes a voucher's partner by keys; the change log shows the old and
    // the new partner by name under its Hungarian column name.
    void partnerChangeIsLogged()
    {
        Program p;
        Cashier c{p};
        recordVouchers(p, c, true, "Pél", {"1000"});
        if (QTest::currentTestFailed()) return;
        SCENARIO_CHECK(p);
        TFrmBeKiParent* w = c.w;
        p.key(Qt::Key_F4);
        QVERIFY(w->QryBizonylat.isEditing());
        QVERIFY2(p.tabTo(w->CmbPartner), qPrintable(focusName()));
        p.type("Minta");
        Program::settle(20);
        QVERIFY(QApplication::activePopupWidget());
        p.key(Qt::Key_Return);              // the entry the list stands on
        p.key(Qt::Key_R, Qt::AltModifier);  // "Rendben"
        QVERIFY(!w->QryBizonylat.isEditing());
        QCOMPARE(p.text("select ID_PARTNER from BIZONYLAT where ID_BIZONYLAT_TOMB = 1 and BIZSZAM = 1"), QString("2"));
        SCENARIO_CHECK(p);

        // "Listák", the item before the last; the days offered are today's.
        p.key(Qt::Key_L, Qt::AltModifier);
        p.keys({Qt::Key_Up, Qt::Key_Up, Qt::Key_Return});
        Program::settle(30);
        auto* log = activeChild<TFrmValtozasnaplo>(p);
        QVERIFY2(log, p.mainWindow().mdiArea()->activeSubWindow()
                          ? p.mainWindow().mdiArea()->activeSubWindow()->widget()->metaObject()->className()
                          : "nincs ablak");
        QVERIFY2(p.tabTo(log->BtnKeres), qPrintable(focusName()));
        p.key(Qt::Key_Space);
        QStringList partnerRows;
        const QAbstractItemModel* m = log->GrdNaplo->model();
        for (int row = 0; row < m->rowCount(); ++row) {
            QStringList cells;
            for (int col = 0; col < m->columnCount(); ++col) cells << m->index(row, col).data().toString();
            if (cells.contains("Partner") && cells.contains("Módosítás")) partnerRows << cells.join(u'|');
        }
        QCOMPARE(partnerRows.size(), 1);  // the insert's row names the first partner alone
        QVERIFY2(partnerRows[0].contains(num(1)) && partnerRows[0].contains("Demo Pénztáros") &&
                     partnerRows[0].endsWith("Partner|Példa Bt.|Minta Szolgáltató Zrt."),
                 qPrintable(partnerRows[0]));
        SCENARIO_CHECK(p);
    }

    // With the switch off, F8 still deletes and renumbers, exactly as before.
    void switchOffStillDeletes()
    {
        Program p;
        Cashier c{p};
        recordVouchers(p, c, false, "", {"1000", "2000"});
        if (QTest::currentTestFailed()) return;
        SCENARIO_CHECK(p);
        p.boxes().expect({Qt::Key_Tab, Qt::Key_Return});
        p.onNextWindow("printing::TFrmPreview", [](QWidget* preview) { QTest::keyClick(preview, Qt::Key_Escape); });
        p.key(Qt::Key_F8);
        Program::settle(50);
        QVERIFY(!p.windowPending());
        QVERIFY(p.boxes().texts("question").last().contains("sorszáma megváltozik"));
        QCOMPARE(p.number("select count(*) from BIZONYLAT where ELO = 1 and ID_BIZONYLAT_TOMB = 1"), 1);
        QCOMPARE(p.number("select SORSZAM from BIZONYLAT_TOMB where ID = 1"), 1);
        QCOMPARE(p.number("select count(*) from BIZONYLAT where RONTOTT = 1"), 0);
        SCENARIO_CHECK(p);
    }
};

QTEST_MAIN(StrictBooksScenario)
#include "StrictBooksScenario.moc"
