// A cashier's day, played by keys only on the real main window.

#include "Cashier.h"
#include "common/Seams.h"

#include "dbaware/DbControls.h"
#include "printing/Preview.h"
#include "vouchers/BeKiParent.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace scenario;

class CashierDayScenario : public QObject {
    Q_OBJECT
private slots:
    // Twenty vouchers in a row, both directions, F5 between them; a title added on the
    // fly; a refusal met and corrected; a voucher deleted right after saving it; printing
    // through the preview; the window closed with a line still being typed.
    void cashiersDay()
    {
        // The cashier's day is the 2nd of March: a new voucher offers that day, or the
        // pad's latest when that is later.
        const QDate day(QDate::currentDate().year(), 3, 2);
        common::setClock([day] { return QDateTime(day, QTime::currentTime()); });
        struct ClockBack {
            ~ClockBack() { common::setClock({}); }
        } clockBack;
        Program p;
        SCENARIO_CHECK(p);
        // A company without strict accountability: F8 deletes and renumbers.
        testsupport::exec(p.database().path(), {"update CEG set SZIGORU_SZAMADAS = 0 where ID = 1;"});
        Cashier c{p};
        c.open(true);
        const std::vector<std::vector<Line>> lines = {
            {{"Árbev", "SZ-1", "12700"}, {"Üzem", "SZ-2", "5000"}},
            {{"Árbev", "SZ-3", "1270"}, {"Posta", "", "300"}, {"Irodasz", "SZ-4", "-4"}},
        };
        // The first voucher of an empty pad: its date is typed.
        c.record("Pél", year() + ".03.02", lines[0]);
        SCENARIO_CHECK(p);
        QCOMPARE(c.w->EdtBizonylatszam->text(), "B/000000001/" + year());
        QCOMPARE(p.text("select BRUTTO from BIZONYLAT where BIZSZAM = 1 and ID_BIZONYLAT_TOMB = 1"), "17700.00");
        // F5 right after a saved voucher: an empty list bound to the new voucher, and
        // typing a title writes a line of the new voucher, never of the previous one.
        for (int n = 2; n <= 10; ++n) {
            p.key(Qt::Key_F5);
            QVERIFY2(c.focusOn(c.w->CmbPartner), qPrintable(focusName()));
            QCOMPARE(c.w->QryBizonylatTetel.recordCount(), 0);
            QVERIFY(c.w->CmbJogcim->currentText().isEmpty());
            c.record(n % 2 ? "Pél" : "", QString(), lines[n % 2]);
            if (QTest::currentTestFailed()) return;
            c.itemsBelongToHeader();
            QCOMPARE(c.w->EdtBizonylatszam->text(), QString("B/%1/%2").arg(n, 9, 10, QChar('0')).arg(year()));
            SCENARIO_CHECK(p);
        }
        QCOMPARE(p.number("select count(*) from BIZONYLAT where ELO = 1 and ID_BIZONYLAT_TOMB = 1"), 10);

        // F8 on the voucher just saved: asked (default "Nem"), answered "Igen" by Tab and
        // Enter; the number-change list comes up in the preview and Escape closes it.
        QVERIFY(c.w->BtnDelete->isEnabled());
        p.boxes().expect({Qt::Key_Tab, Qt::Key_Return});
        p.onNextWindow("printing::TFrmPreview", [](QWidget* preview) {
            QVERIFY(qobject_cast<printing::TFrmPreview*>(preview));
            QTest::keyClick(preview, Qt::Key_Escape);
        });
        p.key(Qt::Key_F8);
        Program::settle(50);
        QVERIFY(!p.windowPending());
        SCENARIO_CHECK(p);
        QCOMPARE(p.number("select count(*) from BIZONYLAT where ELO = 1 and ID_BIZONYLAT_TOMB = 1"), 9);
        QCOMPARE(p.number("select SORSZAM from BIZONYLAT_TOMB where ID = 1"), 9);

        // A title that does not exist yet is added on the fly by saving the line, after
        // the question that asks for its ledger account.
        p.key(Qt::Key_F5);
        c.record("", QString(), {{"Parkolás", "P-1", "1500", "5291"}});
        SCENARIO_CHECK(p);
        QCOMPARE(p.number("select count(*) from JOGCIM where NEV = 'Parkolás' and ELO = 1 and FOKONYVISZAM = '5291'"),
                 1);

        // A refusal met and corrected: a date before the pad's latest is refused when the
        // first line starts; the box is answered by Enter, the keys go back to the date,
        // and no list is left open to swallow them.
        p.key(Qt::Key_F5);
        p.key(Qt::Key_Return);  // no partner
        QVERIFY(c.focusOn(c.w->DtpDatum));
        p.type(year() + ".01.15");
        p.key(Qt::Key_Return);
        p.boxes().expect({Qt::Key_Return});
        p.type("Árb");
        QVERIFY(p.boxes().texts("message").last().startsWith("Van már későbbi dátum a bizonylatok között!"));
        QVERIFY2(!QApplication::activePopupWidget(), "a jogcím listája nyitva maradt");
        QVERIFY2(c.focusOn(c.w->DtpDatum), qPrintable(focusName()));
        QVERIFY(c.w->CmbJogcim->currentText().isEmpty());
        p.type(year() + ".03.05");
        p.key(Qt::Key_Return);
        QVERIFY2(c.focusOn(c.w->CmbJogcim), qPrintable(focusName()));
        c.typeLine({"Árbev", "SZ-9", "2540"});
        SCENARIO_CHECK(p);
        QCOMPARE(c.w->EdtBizonylatszam->text(), "B/000000011/" + year());
        QCOMPARE(c.w->DtpDatum->date(), QDate(QDate::currentDate().year(), 3, 5));

        // Printing through the preview: the voucher's own number and total on the page.
        const QString number = c.w->EdtBizonylatszam->text();
        QString pageText;
        p.onNextWindow("printing::TFrmPreview", [&pageText](QWidget* w) {
            // Read once the pages are laid out (the window shows while it lays them out).
            auto* preview = qobject_cast<printing::TFrmPreview*>(w);
            auto tries = std::make_shared<int>(0);
            auto read = std::make_shared<std::function<void()>>();
            *read = [preview, tries, read, &pageText] {
                if (preview->PagesAvailable() == 0 && ++*tries < 200) {
                    QTimer::singleShot(20, *read);
                    return;
                }
                for (const auto& page : preview->document().pages)
                    for (const auto& t : page.texts) pageText += t.text + u'\n';
                QTest::keyClick(preview, Qt::Key_Escape);
            };
            QTimer::singleShot(50, *read);
        });
        p.key(Qt::Key_F9);
        QTRY_VERIFY(!pageText.isEmpty());
        QVERIFY(pageText.contains(number));
        QVERIFY(pageText.contains("2 540,00"));
        QVERIFY2(!pageText.contains("SZ-3"), "egy korábbi bizonylat tétele került a nyomtatásba");

        // A line the database cannot take stays in editing as typed, never looking saved:
        // first a character the code page cannot hold (named, the keys on its field), then
        // a refusal by the database itself; corrected, the same line saves.
        testsupport::exec(p.database().path(),
                          {"SET TERM ^ ;",
                           "CREATE TRIGGER TETEL_HIBA FOR BIZONYLAT_TETEL BEFORE INSERT AS BEGIN "
                           "IF (NEW.SZAMLASZAM = 'HIBA') THEN EXCEPTION E_TAMORIN 'A tétel nem menthető'; END^",
                           "SET TERM ; ^"});
        const QString voucherTotal = "select BRUTTO from BIZONYLAT where ID_BIZONYLAT_TOMB = 1 and BIZSZAM = 11";
        QVERIFY(p.tabTo(c.w->BtnUjTetel));
        p.key(Qt::Key_Return);
        QVERIFY(c.focusOn(c.w->CmbJogcim));
        p.type("Posta");
        p.key(Qt::Key_Return);  // takes the title the list offers and goes on
        p.type("SZ≠1");
        p.keys({Qt::Key_Return, Qt::Key_Return});
        p.type("500");
        p.keys({Qt::Key_Return, Qt::Key_Return, Qt::Key_Return});
        QVERIFY2(c.focusOn(c.w->BtnOkTetel), qPrintable(focusName()));
        p.boxes().expect({Qt::Key_Return});
        p.key(Qt::Key_Return);
        QVERIFY(p.boxes().texts("message").last().contains("≠"));
        QVERIFY2(c.focusOn(c.w->EdtSzamlaszam), qPrintable(focusName()));
        QVERIFY(c.w->QryBizonylatTetel.isEditing());
        p.typeOver("HIBA");
        QVERIFY(p.tabTo(c.w->BtnOkTetel));
        p.boxes().expect({Qt::Key_Return});
        p.key(Qt::Key_Return);
        QVERIFY(p.boxes().texts("error").last().contains("A tétel nem menthető"));
        QVERIFY(c.w->QryBizonylatTetel.isEditing());
        QVERIFY2(c.focusOn(c.w->CmbJogcim), qPrintable(focusName()));
        QCOMPARE(c.w->EdtBrutto->text(), QString("500"));  // as typed
        QCOMPARE(p.text(voucherTotal), "2540.00");
        SCENARIO_CHECK(p);
        QVERIFY(p.tabTo(c.w->EdtSzamlaszam));
        p.typeOver("SZ-12");
        QVERIFY(p.tabTo(c.w->BtnOkTetel));
        p.key(Qt::Key_Return);
        QVERIFY(!c.w->QryBizonylatTetel.isEditing());
        QCOMPARE(p.text(voucherTotal), "3040.00");
        QCOMPARE(p.number("select count(*) from BIZONYLAT_TETEL where ELO = 1 and SZAMLASZAM = 'SZ-12'"), 1);
        SCENARIO_CHECK(p);

        // The expense window in the same day, ten vouchers with F5 between them.
        Cashier k{p};
        k.open(false);
        k.record("", year() + ".03.05", {{"Irodasz", "K-1", "1000"}});
        for (int n = 2; n <= 10; ++n) {
            p.key(Qt::Key_F5);
            QCOMPARE(k.w->QryBizonylatTetel.recordCount(), 0);
            k.record("", QString(), lines[n % 2]);
            if (QTest::currentTestFailed()) return;
            k.itemsBelongToHeader();
        }
        SCENARIO_CHECK(p);
        QCOMPARE(p.number("select count(*) from BIZONYLAT where ELO = 1 and ID_BIZONYLAT_TOMB = 2"), 10);

        // Closing the window with a line still being typed: asked, "Igen" saves it.
        p.key(Qt::Key_F5);
        k.record("", QString(), {});
        p.type("Posta");
        p.key(Qt::Key_Return);  // takes the title the list offers and goes on
        p.type("Z-1");
        p.keys({Qt::Key_Return, Qt::Key_Return});
        p.type("777");
        p.boxes().expect({Qt::Key_Return});  // "Menti az adatokat?" defaults to "Igen"
        p.key(Qt::Key_F4, Qt::ControlModifier);
        Program::settle(50);
        SCENARIO_CHECK(p);
        QCOMPARE(p.text("select sum(BRUTTO) from BIZONYLAT_TETEL where ELO = 1 and SZAMLASZAM = 'Z-1'"), "777.00");
        QCOMPARE(p.number("select count(*) from BIZONYLAT where ELO = 1 and ID_BIZONYLAT_TOMB = 2"), 11);
        QVERIFY(p.books().notices().isEmpty());
    }
};

QTEST_MAIN(CashierDayScenario)
#include "CashierDayScenario.moc"
