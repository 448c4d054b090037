// A bakery that has nothing but the program: an empty database, the office set up by
// keys only, the first user logging in, the first vouchers of the day. The books are
// checked through a second connection after every step.
#include "Cashier.h"
#include "Program.h"

#include "app/DataModule.h"
#include "app/UjCeg.h"
#include "masterdata/Deviza.h"
#include "shell/Main.h"
#include "vouchers/BeKiParent.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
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
    QVERIFY2(p.boxes().texts().last().startsWith("Érvénytelen összeg: „50,000.50”"),
             qPrintable(p.boxes().texts().last()));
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

        // "Módosít" on the line, then "Mégsem": the keys go back to the list of lines, and
        // the Enter that follows deletes nothing.
        TFrmBeKiParent* w = out.w;
        QVERIFY2(p.tabTo(w->BtnTetelEdit), qPrintable(focusName()));
        p.key(Qt::Key_Return);
        QVERIFY(w->QryBizonylatTetel.isEditing());
        QVERIFY2(p.tabTo(w->BtnCancelTetel), qPrintable(focusName()));
        p.key(Qt::Key_Return);
        QVERIFY(!w->QryBizonylatTetel.isEditing());
        QCOMPARE(Program::keyTarget(), static_cast<QWidget*>(w->wwDBGrid1));
        p.key(Qt::Key_Return);
        // "Törlés" asks first; Enter takes the default, "Nem": nothing changes.
        QVERIFY2(p.tabTo(w->BtnDelTetel), qPrintable(focusName()));
        p.boxes().expect({Qt::Key_Return});
        p.key(Qt::Key_Return);
        QVERIFY2(
            p.boxes().texts("question").last().contains("Biztosan törli a tételt: „Irodaszer, nyomtatvány 3 500,00”?"),
            qPrintable(p.boxes().texts("question").last()));
        QCOMPARE(p.number("select count(*) from BIZONYLAT_TETEL where ELO = 1"), 2);
        QCOMPARE(p.text("select BRUTTO from BIZONYLAT where BIZONYLAT_IRANYA = -1"), QString("3500.00"));
        SCENARIO_CHECK(p);

        // An expense larger than the cash in the desk (50 000 + 12 000 - 3 500): refused
        // when its line is saved, naming the desk and the balance; no number is used up.
        p.key(Qt::Key_F5);
        p.keys({Qt::Key_Return, Qt::Key_Return});  // no partner, today
        QVERIFY2(out.focusOn(w->CmbJogcim), qPrintable(focusName()));
        p.type("Irodasz");
        Program::settle(20);
        p.keys({Qt::Key_Return, Qt::Key_Return, Qt::Key_Return});
        QVERIFY2(out.focusOn(w->EdtBrutto), qPrintable(focusName()));
        p.type("60000");
        p.keys({Qt::Key_Return, Qt::Key_Return, Qt::Key_Return});
        QVERIFY2(out.focusOn(w->BtnOkTetel), qPrintable(focusName()));
        p.boxes().expect({Qt::Key_Return});
        p.key(Qt::Key_Return);
        const QString refusal = p.boxes().texts().last();
        QVERIFY2(refusal.startsWith("A pénztár nem mehet negatívba: a(z) „Házipénztár” pénztár egyenlege") &&
                     refusal.contains("-1 500,00 lenne"),
                 qPrintable(refusal));
        QVERIFY(w->QryBizonylatTetel.isEditing());  // the line stays as typed
        QCOMPARE(p.number("select count(*) from BIZONYLAT"), 2);
        QCOMPARE(p.number("select SORSZAM from BIZONYLAT_TOMB where BIZONYLAT_IRANYA = -1"), 1);
        p.key(Qt::Key_Escape);  // the line given up
        p.key(Qt::Key_Escape);  // the voucher given up
        QVERIFY(!w->QryBizonylat.isEditing());
        SCENARIO_CHECK(p);

        // The expense printed: from then on it is on paper, so it is locked as a closed
        // one: F4 says why, F8 offers the reversal only.
        QTemporaryDir dir;
        QVERIFY(saveThroughPreview(p, Qt::Key_F9, Qt::NoModifier, dir.filePath("kiadas.pdf")));
        const QString paper = pdfLines(dir.filePath("kiadas.pdf")).join(u'\n');
        QVERIFY2(paper.contains("Kovász Pékség Kft.") && paper.contains("6720 Szeged, Kárász utca 1.") &&
                     paper.contains("Adószám: 12345676-2-06") && paper.contains("Házipénztár"),
                 qPrintable(paper));
        p.boxes().expect({Qt::Key_Return});
        p.key(Qt::Key_F4);
        QCOMPARE(
            p.boxes().texts("message").last(),
            QString("A bizonylatot már kinyomtatták, szigorú számadás mellett nem javítható: csak sztornózható (F8)."));
        QVERIFY(!w->QryBizonylat.isEditing());
        QVERIFY(!w->Panel2->isEnabled());
        QCOMPARE(w->BtnDelete->text(), QString("F8 Sztornó"));
        p.boxes().expect({Qt::Key_Return});  // "Nem": not now
        p.key(Qt::Key_F8);
        QVERIFY2(p.boxes().texts("question").last().contains("sztorn", Qt::CaseInsensitive),
                 qPrintable(p.boxes().texts("question").last()));
        QCOMPARE(p.number("select count(*) from BIZONYLAT"), 2);
        SCENARIO_CHECK(p);
    }

    // The currency window by keys alone: a denomination started with Ins and still being
    // typed when the currency is saved ("Rendben") is saved with it; Ctrl+Enter saves the
    // next one; Esc cancels the one being typed, a second Esc closes the window.
    void denominationsByKeys()
    {
        Program p;
        SCENARIO_CHECK(p);
        p.key(Qt::Key_A, Qt::AltModifier);
        for (int i = 0; i < 5; ++i) p.key(Qt::Key_Down);  // "Valuták", the sixth item
        p.key(Qt::Key_Return);
        Program::settle(30);
        QMdiSubWindow* sub = p.mainWindow().mdiArea()->activeSubWindow();
        auto* w = sub ? qobject_cast<TFrmDeviza*>(sub->widget()) : nullptr;
        QVERIFY(w);
        QCOMPARE(w->QryDeviza.text("KOD"), QString("EUR"));  // "euró" comes first by name
        p.key(Qt::Key_F4);
        QVERIFY(w->QryDeviza.isEditing());
        QVERIFY2(p.tabTo(w->EdtCimlet), qPrintable(focusName()));
        p.key(Qt::Key_Insert);
        QVERIFY(w->QryCimlet.isEditing());
        p.type("500");
        p.key(Qt::Key_Return);
        QCOMPARE(Program::keyTarget(), static_cast<QWidget*>(w->CmbFajta));
        p.key(Qt::Key_Down);                // "Papír"
        p.key(Qt::Key_R, Qt::AltModifier);  // the currency's "Rendben"
        QVERIFY(!w->QryDeviza.isEditing());
        QCOMPARE(
            p.number("select count(*) from CIMLETEK where ID_DEVIZA = 2 and CIMLET = 500 and FAJTA = 2 and ELO = 1"),
            1);
        // The next one by Ins and Ctrl+Enter.
        QVERIFY2(p.tabTo(w->EdtCimlet), qPrintable(focusName()));
        p.key(Qt::Key_Insert);
        p.type("1000");
        p.key(Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(!w->QryCimlet.isEditing());
        QCOMPARE(p.number("select count(*) from CIMLETEK where ID_DEVIZA = 2 and CIMLET = 1000 and ELO = 1"), 1);
        // Esc drops the one being typed; the next Esc closes the window.
        QVERIFY2(p.tabTo(w->EdtCimlet), qPrintable(focusName()));
        p.key(Qt::Key_Insert);
        p.type("7");
        p.key(Qt::Key_Escape);
        QVERIFY(!w->QryCimlet.isEditing());
        QCOMPARE(p.number("select count(*) from CIMLETEK where ID_DEVIZA = 2 and CIMLET = 7"), 0);
        p.key(Qt::Key_Escape);
        Program::settle(30);
        QVERIFY(p.mainWindow().mdiArea()->subWindowList().isEmpty());
        SCENARIO_CHECK(p);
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
