// A bakery that has nothing but the program: an empty database, the office set up by
// keys only, the first user logging in, the first vouchers of the day. The books are
// checked through a second connection after every step.
#include "Cashier.h"
#include "Program.h"

#include "app/DataModule.h"
#include "app/UjCeg.h"
#include "vouchers/BeKiParent.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace scenario;

namespace {

TFrmUjCeg* setupWindow() { return qobject_cast<TFrmUjCeg*>(QApplication::activeModalWidget()); }

// Enter from field to field until "Tovább" has the keyboard, then Enter on it: how a
// person leaves a page.
void enterThroughPage(Program& p)
{
    TFrmUjCeg* w = setupWindow();
    QVERIFY(w);
    for (int i = 0; i < 12 && Program::keyTarget() != w->BtnTovabb; ++i) p.key(Qt::Key_Return);
    QVERIFY2(Program::keyTarget() == w->BtnTovabb, qPrintable(focusName()));
    p.key(Qt::Key_Return);
}

// The bakery's setup by keys, with the mistakes a person makes on the way.
void bakerySetup(Program& p)
{
    TFrmUjCeg* w = setupWindow();
    QVERIFY(w);
    QCOMPARE(w->page(), 0);
    QCOMPARE(Program::keyTarget(), w->EdtLogin);
    // Page 1: the passwords typed differently are refused, the focus back on the first.
    p.type("anna");
    p.key(Qt::Key_Return);
    p.type("Kovács Anna");
    p.key(Qt::Key_Return);
    p.type("kenyér");
    p.key(Qt::Key_Return);
    p.type("kenyer");
    p.boxes().expect({Qt::Key_Return});
    enterThroughPage(p);
    QCOMPARE(p.boxes().texts().last(), QString("A megadott két jelszó nem egyezik meg!"));
    QCOMPARE(w->page(), 0);
    QCOMPARE(Program::keyTarget(), w->EdtJelszo1);
    p.typeOver("kenyér");
    p.key(Qt::Key_Return);
    p.typeOver("kenyér");
    enterThroughPage(p);
    QCOMPARE(w->page(), 1);

    // Page 2: a tax number with a wrong check digit is refused by name.
    QCOMPARE(Program::keyTarget(), w->EdtCegNev);
    for (const char* text : {"Kovász Pékség Kft.", "6720", "Szeged", "Kárász utca 1.", "12345678-2-06", "06-09-123456",
                             "11773016-01234565"}) {
        p.type(QString::fromUtf8(text));
        p.key(Qt::Key_Return);
    }
    QCOMPARE(Program::keyTarget(), w->ChkSzigoru);
    QVERIFY(w->ChkSzigoru->isChecked());
    p.boxes().expect({Qt::Key_Return});
    enterThroughPage(p);
    QVERIFY2(p.boxes().texts().last().contains("ellenőrző számjegye"), qPrintable(p.boxes().texts().last()));
    QCOMPARE(Program::keyTarget(), w->EdtAdoszam);
    p.typeOver("12345676-2-06");
    enterThroughPage(p);
    QCOMPARE(w->page(), 2);

    // Page 3, and Esc: one page back with everything kept, then forward again.
    p.key(Qt::Key_Escape);
    QCOMPARE(w->page(), 1);
    QCOMPARE(w->EdtCegNev->text(), QString("Kovász Pékség Kft."));
    enterThroughPage(p);
    QCOMPARE(w->page(), 2);
    QCOMPARE(Program::keyTarget(), w->EdtPenztarNev);
    QCOMPARE(w->EdtPenztarNev->text(), QString("Házipénztár"));
    QVERIFY(p.tabTo(w->EdtNyito));
    p.typeOver("50,000.50");  // not a Hungarian amount
    p.boxes().expect({Qt::Key_Return});
    enterThroughPage(p);
    QVERIFY2(p.boxes().texts().last().startsWith("Érvénytelen összeg: „50,000.50”"), qPrintable(p.boxes().texts().last()));
    QCOMPARE(Program::keyTarget(), w->EdtNyito);
    p.typeOver("50 000");
    enterThroughPage(p);
    QCOMPARE(w->page(), 3);

    // Page 4: the pads as offered; page 5: the summary, and "Létrehozás".
    enterThroughPage(p);
    QCOMPARE(w->page(), 4);
    QVERIFY(w->LblOsszegzes->text().contains("Kovász Pékség Kft."));
    QCOMPARE(Program::keyTarget(), w->BtnTovabb);
    QCOMPARE(w->BtnTovabb->text(), QString("&Létrehozás"));
    p.key(Qt::Key_Return);
}

}  // namespace

class NewOfficeScenario : public QObject {
    Q_OBJECT
private slots:
    void aBakerySetsUpAndRecordsItsFirstDay()
    {
        Program p(bakerySetup, "anna", "kenyér");
        if (QTest::currentTestFailed()) return;
        SCENARIO_CHECK(p);
        // The login offered the new user; the company is the bakery.
        QCOMPARE(p.offeredLogin(), QString("anna"));
        QCOMPARE(p.text("select NEV from CEG"), QString("Kovász Pékség Kft."));
        QCOMPARE(p.text("select count(*) from PENZTAROS"), QString("1"));

        // The first vouchers of the day: an income and an expense.
        Cashier in{p};
        in.open(true);
        in.record("", "", {{"Árbev", "SZ-1", "12000"}});
        if (QTest::currentTestFailed()) return;
        SCENARIO_CHECK(p);
        Cashier out{p};
        out.open(false);
        out.record("", "", {{"Irodasz", "", "3500"}});
        if (QTest::currentTestFailed()) return;
        SCENARIO_CHECK(p);
        QCOMPARE(p.text("select list(trim(b.BIZONYLATSZAM) || '=' || b.BRUTTO, ' ') from "
                        "(select * from BIZONYLAT where ELO = 1 order by ID) b"),
                 QString("B/000000001/%1=12000.00 K/000000001/%1=3500.00").arg(year()));
        // Every line carries the ledger account of its title.
        QCOMPARE(p.number("select count(*) from BIZONYLAT_TETEL where coalesce(JOGCIIM_FOKONYV, '') = ''"), 0);
    }

    // Esc on the first page asks; "Nem" keeps the setup, "Igen" ends the program with
    // nothing written and no login.
    void givingUpLeavesTheDatabaseEmpty()
    {
        testsupport::TempDatabase db;
        QTemporaryDir folder;
        QFile ini(folder.filePath("data.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(db.path().toUtf8() + '\n');
        ini.close();
        KeyedBoxes boxes;
        TDM dm(folder.path(), nullptr);
        bool loginShown = false, keptAfterNo = false;
        dm.runLogin = [&](TFrmBelepes&) { loginShown = true; };
        dm.runOfficeSetup = [&](TFrmUjCeg& dialog) {
            QTimer::singleShot(0, &dialog, [&] {
                if (!QTest::qWaitForWindowActive(&dialog)) return;
                QTest::keyClicks(Program::keyTarget(), "anna");
                QTest::keyClick(Program::keyTarget(), Qt::Key_Return);
                QTest::keyClicks(Program::keyTarget(), "Kovacs Anna");
                boxes.expect({Qt::Key_Return});  // the default: "Nem"
                QTest::keyClick(Program::keyTarget(), Qt::Key_Escape);
                keptAfterNo = dialog.isVisible() && dialog.EdtLogin->text() == "anna";
                boxes.expect({Qt::Key_Tab, Qt::Key_Return});  // "Igen"
                QTest::keyClick(Program::keyTarget(), Qt::Key_Escape);
                if (dialog.isVisible()) dialog.done(QDialog::Rejected);
            });
            dialog.exec();
        };
        dm.DataModuleCreate();
        QVERIFY(keptAfterNo);
        QCOMPARE(boxes.texts("question").size(), 2);
        QVERIFY(boxes.texts("question").first().startsWith("Megszakítja az új cég beállítását?"));
        QVERIFY(dm.terminated());
        QVERIFY(!dm.failed());
        QVERIFY(!loginShown);
        dm.IBDatabase().close();
        for (const char* table : {"PENZTAROS", "CEG", "ORSZAG", "AFA", "DEVIZA", "PENZTAR", "BIZONYLAT_TOMB", "JOGCIM"})
            QCOMPARE(testsupport::dbText(db, QString("select count(*) from %1").arg(table)), QString("0"));
    }
};

QTEST_MAIN(NewOfficeScenario)
#include "NewOfficeScenario.moc"
