// Typing that the books cannot take, played by keys on the real main window: an amount
// that is not a Hungarian amount, or lies outside what a line may hold, is refused the
// moment the cashier moves on and is never saved as some other amount; a partner name the
// database cannot hold is refused, the list keeps showing only what is saved, and closing
// the window asks about the refused row.

#include "Cashier.h"

#include "dbaware/DbControls.h"
#include "dbaware/DbGrid.h"
#include "masterdata/Partner.h"
#include "shell/Main.h"
#include "vouchers/BeKiParent.h"
#include "vouchers/VoucherRules.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>

using namespace scenario;

namespace {

// The amount a money box shows, read as the program writes amounts ("12 345,67").
std::optional<common::Money> shownAmount(const QLineEdit* box)
{
    return common::parseAmount(box->text(), common::kAnyAmount).amount;
}

}  // namespace

class EntryRefusalScenario : public QObject {
    Q_OBJECT
private slots:
    void anAmountIsTakenOnlyAsTypedOrRefusedAtOnce()
    {
        Program p;
        Cashier c{p};
        c.open(true);
        c.record("Pél", year() + ".03.02", {});
        if (QTest::currentTestFailed()) return;
        SCENARIO_CHECK(p);

        // Each text is typed into the line's amount field and Enter pressed, as a cashier
        // moves on. A refused one shows its message (answered by Enter), keeps the keys in
        // the field, and is then typed over with the amount meant.
        struct Case {
            QString typed;
            QString refusal;  // empty: taken
            QString stored;   // the line's BRUTTO as the database gives it
        };
        const std::vector<Case> cases = {
            {"1e5", "Érvénytelen összeg: „1e5”. Például: 12 345,67", ""},
            {"12,345.67", "Érvénytelen összeg: „12,345.67”. Például: 12 345,67", ""},
            {"12.5", "Érvénytelen összeg: „12.5”. Például: 12 345,67", ""},
            {"-5", "Túl kicsi összeg: „-5”. A legkisebb megengedett összeg: -4,00", ""},
            {"99 999 999 999 999 999",
             "Túl nagy összeg: „99 999 999 999 999 999”. A legnagyobb megengedett összeg: 9 999 999 999,00", ""},
            {"12 345,67", "", "12345.67"},
            {"1.234", "", "1234.00"},
            {"-4", "", "-4.00"},
        };
        QStringList stored;
        bool first = true;
        for (const Case& k : cases) {
            const QString trace = "«" + k.typed + "»";
            if (!first) {
                QVERIFY2(c.focusOn(c.w->BtnUjTetel), qPrintable(focusName()));
                p.key(Qt::Key_Return);
            }
            first = false;
            QVERIFY2(c.focusOn(c.w->CmbJogcim), qPrintable(focusName()));
            p.type("Árbev");
            Program::settle(20);
            p.keys({Qt::Key_Return, Qt::Key_Return, Qt::Key_Return});
            QVERIFY2(c.focusOn(c.w->EdtBrutto), qPrintable(focusName()));
            p.type(k.typed);
            // Whatever was typed so far, the VAT split on show is one of an amount a line
            // may hold: never the wrapped-around split of an amount beyond it.
            for (const QLineEdit* part : {static_cast<QLineEdit*>(c.w->EdtAfa), static_cast<QLineEdit*>(c.w->EdtNetto)})
                if (const auto m = shownAmount(part))
                    QVERIFY2(m->abs() <= vouchers::kMaxBrutto, qPrintable(trace + " " + part->text()));
            if (!k.refusal.isEmpty()) {
                p.boxes().expect({Qt::Key_Return});
                p.key(Qt::Key_Return);
                Program::settle(30);
                QCOMPARE(p.boxes().texts("message"), QStringList{k.refusal});
                p.boxes().clear();
                QVERIFY2(c.focusOn(c.w->EdtBrutto), qPrintable(trace + " " + focusName()));
                QCOMPARE(c.w->EdtBrutto->text(), k.typed);  // kept, to be corrected
                // Nothing of the line is in the books yet.
                QCOMPARE(p.number("select count(*) from BIZONYLAT_TETEL where ELO = 1 and BIZONYLAT_ID = " +
                                  db::displayText(c.w->QryBizonylat.value("ID"))),
                         qint64(stored.size()));
                p.typeOver("100");
                stored << "100.00";
            } else {
                stored << k.stored;
            }
            p.keys({Qt::Key_Return, Qt::Key_Return, Qt::Key_Return});
            QVERIFY2(c.focusOn(c.w->BtnOkTetel), qPrintable(trace + " " + focusName()));
            p.key(Qt::Key_Return);
            SCENARIO_CHECK(p);
        }
        // The books hold the amounts meant, none cut from a refused text.
        const QString id = db::displayText(c.w->QryBizonylat.value("ID"));
        QStringList inBooks =
            p.text("select list(BRUTTO, '|') from BIZONYLAT_TETEL where ELO = 1 and BIZONYLAT_ID = " + id).split(u'|');
        inBooks.sort();
        QStringList expected = stored;
        expected.sort();
        QCOMPARE(inBooks, expected);
        common::Money total;
        for (const QString& s : stored) total += *common::Money::parse(s);

        // Saving the line by closing the window with a mistyped amount in the field: the
        // closing question answered "Igen" meets the same refusal, and the window stays.
        QVERIFY2(c.focusOn(c.w->BtnUjTetel), qPrintable(focusName()));
        p.key(Qt::Key_Return);
        p.type("Árbev");
        Program::settle(20);
        p.keys({Qt::Key_Return, Qt::Key_Return, Qt::Key_Return});
        QVERIFY2(c.focusOn(c.w->EdtBrutto), qPrintable(focusName()));
        p.type("12,345.67");
        p.boxes().expect({Qt::Key_Return});  // "Menti az adatokat?": Igen
        p.boxes().expect({Qt::Key_Return});  // the refusal
        p.key(Qt::Key_F11);
        Program::settle(30);
        QCOMPARE(p.boxes().texts("message"), QStringList{"Érvénytelen összeg: „12,345.67”. Például: 12 345,67"});
        p.boxes().clear();
        QVERIFY(c.w->isVisible());
        QVERIFY2(c.focusOn(c.w->EdtBrutto), qPrintable(focusName()));
        QCOMPARE(p.number("select count(*) from BIZONYLAT_TETEL where ELO = 1 and BIZONYLAT_ID = " + id),
                 qint64(stored.size()));
        // Closed for good: "Nem" drops the line.
        p.boxes().expect({Qt::Key_Tab, Qt::Key_Return});
        p.key(Qt::Key_F11);
        QTRY_VERIFY(!c.w->isVisible());
        SCENARIO_CHECK(p);
        QCOMPARE(p.number("select count(*) from BIZONYLAT_TETEL where ELO = 1 and BIZONYLAT_ID = " + id),
                 qint64(stored.size()));
        QCOMPARE(p.text("select BRUTTO from BIZONYLAT where ID = " + id), total.toPlainString());
    }

    void aPartnerRefusedByTheDatabaseStaysOutOfTheListAndClosingAsks()
    {
        Program p;
        const qint64 before = p.number("select count(*) from PARTNER where ELO = 1");
        // Alapadatok, its last entry: Partner.
        p.key(Qt::Key_A, Qt::AltModifier);
        p.key(Qt::Key_Up);
        p.key(Qt::Key_Return);
        Program::settle(30);
        QMdiSubWindow* sub = p.mainWindow().mdiArea()->activeSubWindow();
        auto* w = sub ? qobject_cast<TFrmPartner*>(sub->widget()) : nullptr;
        QVERIFY(w);
        const int listed = w->QryPartner.recordCount();
        QCOMPARE(qint64(listed), before);

        // A new partner whose name Windows-1250 cannot hold, saved by Alt+R.
        p.key(Qt::Key_F5);
        QVERIFY2(QApplication::focusWidget() == w->EdtCeg, qPrintable(focusName()));
        p.type("Nyíl → Kft.");
        p.boxes().expect({Qt::Key_Return});
        p.key(Qt::Key_R, Qt::AltModifier);
        Program::settle(30);
        QCOMPARE(p.boxes().texts("error").size(), 1);
        p.boxes().clear();
        // Not in the books, and not in the list as if it were: the row is back in editing
        // with the name as typed, and every other row is one the database holds.
        QCOMPARE(p.number("select count(*) from PARTNER where ELO = 1"), before);
        QCOMPARE(w->QryPartner.state(), db::DataSet::State::Insert);
        QCOMPARE(w->EdtCeg->text(), QString("Nyíl → Kft."));
        QVERIFY(w->BtnOk->isEnabled() && w->BtnMegsem->isEnabled());
        QCOMPARE(w->wwDBGrid1->model()->headerData(w->QryPartner.recNo(), Qt::Vertical).toString(), QString("*"));
        for (int r = 0; r < w->QryPartner.recordCount(); ++r) {
            if (r == w->QryPartner.recNo()) continue;
            const QString id = db::displayText(w->QryPartner.valueAt(r, w->QryPartner.fieldIndex("ID")));
            QCOMPARE(p.number("select count(*) from PARTNER where ELO = 1 and ID = " + id), qint64(1));
        }
        QCOMPARE(w->QryPartner.recordCount(), listed + 1);  // the saved ones and the row being typed

        // F11 asks; "Igen" tries the save again, which is refused again: the window stays.
        p.boxes().expect({Qt::Key_Return});  // "Menti az adatokat?": Igen
        p.boxes().expect({Qt::Key_Return});  // the refusal
        p.key(Qt::Key_F11);
        Program::settle(30);
        QCOMPARE(p.boxes().texts("question"), QStringList{"\nMenti az adatokat?\n"});
        QCOMPARE(p.boxes().texts("error").size(), 1);
        p.boxes().clear();
        QVERIFY(w->isVisible());
        QCOMPARE(w->QryPartner.state(), db::DataSet::State::Insert);

        // The name corrected and saved: written once.
        QVERIFY2(QApplication::focusWidget() == w->EdtCeg, qPrintable(focusName()));
        p.typeOver("Nyíl Kft.");
        p.key(Qt::Key_R, Qt::AltModifier);
        QCOMPARE(w->QryPartner.state(), db::DataSet::State::Browse);
        QCOMPARE(p.number("select count(*) from PARTNER where ELO = 1 and NEV = 'Nyíl Kft.'"), qint64(1));
        SCENARIO_CHECK(p);

        // A saved partner changed to a name it cannot hold: refused, back in editing; the
        // database keeps the saved name; F11 asks, "Nem" drops the change and closes.
        p.key(Qt::Key_F4);
        QVERIFY2(QApplication::focusWidget() == w->EdtCeg, qPrintable(focusName()));
        p.typeOver("Nyíl ← Kft.");
        p.boxes().expect({Qt::Key_Return});
        p.key(Qt::Key_R, Qt::AltModifier);
        Program::settle(30);
        QCOMPARE(p.boxes().texts("error").size(), 1);
        p.boxes().clear();
        QCOMPARE(w->QryPartner.state(), db::DataSet::State::Edit);
        QCOMPARE(db::displayText(w->QryPartner.oldValue("NEV")), QString("Nyíl Kft."));
        QVERIFY(!w->QryPartner.updatesPending());
        p.boxes().expect({Qt::Key_Tab, Qt::Key_Return});  // "Menti az adatokat?": Nem
        p.key(Qt::Key_F11);
        QTRY_VERIFY(!w->isVisible());
        QCOMPARE(p.boxes().texts("question"), QStringList{"\nMenti az adatokat?\n"});
        QCOMPARE(p.number("select count(*) from PARTNER where ELO = 1"), before + 1);
        QCOMPARE(p.number("select count(*) from PARTNER where ELO = 1 and NEV = 'Nyíl Kft.'"), qint64(1));
        SCENARIO_CHECK(p);
    }
};

QTEST_MAIN(EntryRefusalScenario)
#include "EntryRefusalScenario.moc"
