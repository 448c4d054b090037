// The base maintenance window and the master data behind vouchers, driven as a user
// drives them, on real databases.

#include "AppFixture.h"

#include "dbaware/EnterAsTab.h"
#include "masterdata/Afa.h"
#include "masterdata/BizonylatTomb.h"
#include "masterdata/Jogcim.h"
#include "masterdata/Penztarak.h"

#include <QPushButton>
#include <QtTest>

using testsupport::dbInt;
using testsupport::dbText;
using testsupport::dbValue;
using testsupport::LoggedIn;
using testsupport::showWindow;
using testsupport::typeText;

// Drives the master-data maintenance windows for titles, VAT keys, cash desks and voucher pads the
// way a user would: clicks, keys, title clicks and direct slot calls. After each step it checks
// the dataset state, the buttons, the focus and the rows actually written to the database through
// dbInt and dbText. Each test builds its own LoggedIn environment before opening any window.
// Dialog answers are queued in env.sink.answers before the action that asks, and shown questions,
// messages and errors are read back with env.sink.texts. Rows written behind an open window with
// testsupport::exec stand for another workstation's changes.
class MasterDataTest : public QObject {
    Q_OBJECT
private slots:
    // The main window installs the Enter rule for the whole program.
    void initTestCase() { dbaware::EnterAsTab::install(); }

    void companyParameterLimitsTheListToTheCurrentCompany()
    {
        LoggedIn env;
        // The row is written before the window is built, so its first query already sees it;
        // ID_CEG 2 differs from the company that new rows in these tests get (ID_CEG or CEG_ID 1).
        testsupport::exec(env.db.path(),
                          {"insert into JOGCIM (ID, NEV, ID_CEG, ELO) values (900, 'Másik cégé', 2, 1);"});
        TFrmJogcim w;
        QVERIFY(w.QryJogcim.isActive());
        // locate failing for the other company's row while the seeded "Irodaszer" is found shows
        // the filter, not an empty list.
        QVERIFY(!w.QryJogcim.locate("NEV", QString("Másik cégé")));
        QVERIFY(w.QryJogcim.locate("NEV", QString("Irodaszer")));
    }

    void titleClickSortsAndMarksAndDoesNothingWhileEditing()
    {
        LoggedIn env;
        TFrmJogcim w;
        showWindow(w);
        // No order-by line: the first click sorts ascending, by result-column position.
        w.wwDBGrid1TitleButtonClick(w.wwDBGrid1, "NEV");
        // fieldIndex is zero-based but SQL order-by positions start at 1, so a NEV at index 1 must
        // produce "order by 2".
        const int nevPos = w.QryJogcim.query().fieldIndex("NEV") + 1;
        QCOMPARE(w.QryJogcim.query().sql().last(), QString("order by %1").arg(nevPos));
        QCOMPARE(w.SortDesc, false);
        // With the seeded titles sorted ascending by name, "Árbevétel" comes first.
        QCOMPARE(w.QryJogcim.text("NEV"), QString("Árbevétel"));
        // The sort marker is the header's DecorationRole icon; column 0 is NEV here and column 1
        // is FOKONYVISZAM below.
        QVERIFY(!w.wwDBGrid1->gridModel()->headerData(0, Qt::Horizontal, Qt::DecorationRole).isNull());
        QVERIFY(w.wwDBGrid1->gridModel()->headerData(1, Qt::Horizontal, Qt::DecorationRole).isNull());
        // The second click, on any column, sorts descending and moves the marker.
        w.wwDBGrid1TitleButtonClick(w.wwDBGrid1, "FOKONYVISZAM");
        QCOMPARE(w.QryJogcim.query().sql().last(),
                 QString("order by %1 desc").arg(w.QryJogcim.query().fieldIndex("FOKONYVISZAM") + 1));
        QCOMPARE(w.SortField, QString("FOKONYVISZAM"));
        QCOMPARE(w.SortDesc, true);
        QVERIFY(w.wwDBGrid1->gridModel()->headerData(0, Qt::Horizontal, Qt::DecorationRole).isNull());
        QVERIFY(!w.wwDBGrid1->gridModel()->headerData(1, Qt::Horizontal, Qt::DecorationRole).isNull());
        // While a row is edited the click changes nothing.
        const QStringList before = w.QryJogcim.query().sql();
        // F4 on the grid starts editing the current row.
        QTest::keyClick(w.wwDBGrid1, Qt::Key_F4);
        QVERIFY(w.QryJogcim.isEditing());
        w.wwDBGrid1TitleButtonClick(w.wwDBGrid1, "NEV");
        // The whole SQL list is compared, so neither the order-by line nor any other line may have
        // changed.
        QCOMPARE(w.QryJogcim.query().sql(), before);
        QVERIFY(w.QryJogcim.isEditing());
    }

    void orderByNevSortsDescendingOnTheFirstClick()
    {
        LoggedIn env;
        TFrmAfa w;
        QCOMPARE(w.QryAfa.query().sql().last(), QString("order by nev"));
        w.wwDBGrid1TitleButtonClick(w.wwDBGrid1, "AFASZ");
        // Because the window opens already ordered by name, this first click counts as a second
        // one and sorts descending.
        QVERIFY(w.QryAfa.query().sql().last().endsWith(" desc"));
        // The first row of the descending list has rate 27.
        QCOMPARE(w.QryAfa.asInt("AFASZ"), 27);
        QCOMPARE(w.QryAfa.query().sql().size(), 3);  // the line was replaced, not added
    }

    void buttonsFollowTheStateAndF5WhileInsertingDoesNothing()
    {
        LoggedIn env;
        TFrmJogcim w;
        showWindow(w);
        // In browse state New is usable and OK is not.
        QVERIFY(w.BtnUj->isEnabled() && !w.BtnOk->isEnabled());
        // F5 on the grid starts a new row.
        QTest::keyClick(w.wwDBGrid1, Qt::Key_F5);
        QCOMPARE(w.QryJogcim.state(), db::DataSet::State::Insert);
        // Closing stays possible: it asks about the row being typed.
        QVERIFY(!w.BtnUj->isEnabled() && !w.BtnEdit->isEnabled() && !w.BtnDelete->isEnabled() &&
                w.BtnKilep->isEnabled() && w.BtnOk->isEnabled() && w.BtnMegsem->isEnabled());
        const auto id = w.QryJogcim.value("ID");
        const int rows = w.QryJogcim.recordCount();
        // A second F5 from inside the edit field must not start another row: the count, the row's
        // ID and the focus must all stay the same.
        QTest::keyClick(w.EdtJogcim, Qt::Key_F5);
        QCOMPARE(w.QryJogcim.recordCount(), rows);
        QVERIFY(w.QryJogcim.value("ID") == id);
        QVERIFY(w.EdtJogcim->hasFocus());
        // Typing, Enter to move on, Alt+R to save.
        typeText(w.EdtJogcim, "Bérleti díj");
        // EnterAsTab turns Return into a move to the next field.
        QTest::keyClick(w.EdtJogcim, Qt::Key_Return);
        QVERIFY(w.EdtFokonyv->hasFocus());
        typeText(w.EdtFokonyv, "5211");
        // Alt+R goes to whichever widget has focus, as a user's shortcut would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
        QTRY_COMPARE(w.QryJogcim.state(), db::DataSet::State::Browse);  // a mnemonic animates its click
        // Company 1, ELO 1 and UJUZER 1 are not typed; the save must fill them in.
        QCOMPARE(
            dbText(
                env,
                "select FOKONYVISZAM from JOGCIM where NEV = 'Bérleti díj' and ID_CEG = 1 and ELO = 1 and UJUZER = 1"),
            QString("5211"));
    }

    // A save refused on closing must not close the window as if it had worked.
    void closingWithAnInvalidRowAndYesKeepsTheWindowOpen()
    {
        LoggedIn env;
        TFrmJogcim w;
        showWindow(w);
        w.BtnUj->click();
        // One queued "Igen" answers the save question raised by close.
        env.sink.answers = {true};
        // close returns false because the empty name fails validation after the user agreed to
        // save.
        QVERIFY(!w.close());
        QCOMPARE(env.sink.texts("question"), QStringList({"|Menti az adatokat?|"}));
        QCOMPARE(env.sink.texts("message"), QStringList({"Kérem adja meg a jogcím megnevezését!"}));
        QVERIFY(w.isVisible());
        QCOMPARE(w.QryJogcim.state(), db::DataSet::State::Insert);
        // "Nem" drops the row and closes.
        env.sink.answers = {false};
        QVERIFY(w.close());
        // No nameless row may reach the database by any path.
        QCOMPARE(dbInt(env, "select count(*) from JOGCIM where NEV is null"), 0);
    }

    void closingWithYesSavesTheRow()
    {
        LoggedIn env;
        TFrmJogcim w;
        showWindow(w);
        w.BtnUj->click();
        typeText(w.EdtJogcim, "Kávé");
        env.sink.answers = {true};
        QVERIFY(w.close());
        // A "Igen" on close both saves the row and lets the window close.
        QCOMPARE(dbInt(env, "select count(*) from JOGCIM where NEV = 'Kávé' and ELO = 1"), 1);
    }

    // A database error while saving on close is shown and the row stays in editing.
    void closingWhenTheSaveFailsShowsWhyAndStays()
    {
        LoggedIn env;
        TFrmJogcim w;
        showWindow(w);
        w.BtnUj->click();
        typeText(w.EdtJogcim, "Zárolt");
        // Another workstation holds the company's row... here the insert statement meets a
        // constraint that the database enforces: a key already taken.
        testsupport::exec(env.db.path(), {QString("insert into JOGCIM (ID, NEV, ELO, ID_CEG) values (%1, 'x', 1, 1);")
                                              .arg(*w.QryJogcim.asInt("ID"))});
        env.sink.answers = {true};
        QVERIFY(!w.close());
        // Exactly one error dialog is shown, not one per attempt.
        QCOMPARE(env.sink.texts("error").size(), 1);
        QVERIFY(w.QryJogcim.isEditing());
        // The typed name survives the failed save, so the user can retry.
        QCOMPARE(w.QryJogcim.text("NEV"), QString("Zárolt"));
    }

    void newCashDeskGetsItsOpeningBalanceRowOfTheYear()
    {
        LoggedIn env;
        TFrmPenztarak w;
        showWindow(w);
        QTest::keyClick(w.wwDBGrid1, Qt::Key_F5);
        QVERIFY(w.EdtNev->hasFocus());
        typeText(w.EdtNev, "Fiók pénztár");
        w.CmbDeviza->setFocus();
        // Down in the closed combo box selects its first currency.
        QTest::keyClick(w.CmbDeviza, Qt::Key_Down);  // the first currency
        QVERIFY(!w.CmbDeviza->currentText().isEmpty());
        w.BtnOk->click();
        QCOMPARE(w.QryPenztar.state(), db::DataSet::State::Browse);
        const qint64 id = *w.QryPenztar.asInt("ID");
        const QString year = QString::number(QDate::currentDate().year());
        // Saving a new desk also writes a zero opening balance, stored with two decimals, for the
        // current year kept as text.
        QCOMPARE(dbText(env, QString("select NYITO from NYITO where ID_PENZTAR = %1 and EV = '%2'").arg(id).arg(year)),
                 QString("0.00"));
        QCOMPARE(dbInt(env, QString("select CEG_ID from PENZTAR where ID = %1").arg(id)), 1);
    }

    void cashDeskChecksItsNameAndCurrency()
    {
        LoggedIn env;
        TFrmPenztarak w;
        showWindow(w);
        w.BtnUj->click();
        // A name of only spaces counts as missing.
        typeText(w.EdtNev, "   ");
        w.BtnOk->click();
        QCOMPARE(env.sink.texts("message").last(), QString("Nem adta meg a pénztár nevét!"));
        // After the refusal the focus goes to the field at fault and the row stays in Insert.
        QVERIFY(w.EdtNev->hasFocus());
        QCOMPARE(w.QryPenztar.state(), db::DataSet::State::Insert);
        typeText(w.EdtNev, "Név");
        w.BtnOk->click();
        // The name check comes before the currency check, so only now is the currency reported.
        QCOMPARE(env.sink.texts("message").last(), QString("Nem adott meg valutát!"));
        QVERIFY(w.CmbDeviza->hasFocus());
    }

    void openingBalanceIsSavedAtOnceAndDroppedWhenMovingAway()
    {
        LoggedIn env;
        testsupport::exec(env.db.path(),
                          {"insert into PENZTAR (ID, CEG_ID, NEV, ID_DEVIZA, ELO) values (50, 1, 'Második', 1, 1);"});
        TFrmPenztarak w;
        showWindow(w);
        QVERIFY(w.QryPenztar.locate("ID", qint64(1)));
        // The opening-balance save button stays disabled until the amount is changed.
        QVERIFY(!w.BtnNyitoRogzit->isEnabled());
        w.EdtNyito->setFocus();
        w.EdtNyito->selectAll();
        // A comma decimal is accepted and stored with a point and two decimals as "250000.50".
        typeText(w.EdtNyito, "250000,5");
        QVERIFY(w.BtnNyitoRogzit->isEnabled());
        w.BtnNyitoRogzit->click();
        const QString year = QString::number(QDate::currentDate().year());
        QCOMPARE(dbText(env, QString("select NYITO from NYITO where ID_PENZTAR = 1 and EV = '%1'").arg(year)),
                 QString("250000.50"));
        // An unsaved change is dropped by moving to another desk.
        w.EdtNyito->selectAll();
        typeText(w.EdtNyito, "1");
        // Typing alone puts the opening-balance dataset into editing without saving.
        QVERIFY(w.QryNyito.isEditing());
        QVERIFY(w.QryPenztar.locate("ID", qint64(50)));
        // Moving to desk 50 and back must discard the unsaved "1" and reload the stored amount.
        QVERIFY(w.QryPenztar.locate("ID", qint64(1)));
        // Money::parse gives the expected value from the same comma form the user types.
        QCOMPARE(*w.QryNyito.asMoney("NYITO"), *common::Money::parse("250000,50"));
        QCOMPARE(dbText(env, QString("select NYITO from NYITO where ID_PENZTAR = 1 and EV = '%1'").arg(year)),
                 QString("250000.50"));
    }

    // Coming back from the bank-account window must not lose the desk being typed.
    void activationKeepsADeskBeingTyped()
    {
        LoggedIn env;
        TFrmPenztarak w;
        showWindow(w);
        w.BtnUj->click();
        typeText(w.EdtNev, "Félkész");
        // FormActivate while a desk is being typed must not requery and lose the row.
        w.FormActivate();
        QCOMPARE(w.QryPenztar.state(), db::DataSet::State::Insert);
        QCOMPARE(w.EdtNev->text(), QString("Félkész"));
        w.BtnMegsem->click();
        // Only in browse state does activation read the list again.
        w.FormActivate();  // idle: the list is read again
        QCOMPARE(w.QryPenztar.state(), db::DataSet::State::Browse);
    }

    void deletionsAreWrittenAtOnce()
    {
        LoggedIn env;
        {
            TFrmPenztarak w;
            // The answer is queued before the click because the delete asks first.
            env.sink.answers = {true};
            w.BtnDelete->click();
            // Deletion is logical: the row stays with ELO set to 0.
            QCOMPARE(dbInt(env, "select ELO from PENZTAR where ID = 1"), 0);
        }
        {
            TFrmBizonylatTomb w;
            QVERIFY(w.QryBizonylatTomb.locate("ID", qint64(2)));
            env.sink.answers = {true};
            w.BtnDelete->click();
            QCOMPARE(dbInt(env, "select ELO from BIZONYLAT_TOMB where ID = 2"), 0);
        }
        {
            TFrmJogcim w;
            QVERIFY(w.QryJogcim.locate("NEV", QString("Irodaszer")));
            // "Nem", the default, keeps the row; "Igen" removes it.
            w.BtnDelete->click();
            // The question quotes the name of the title being deleted.
            QCOMPARE(env.sink.texts("question").last(), QString("|Biztosan törli: „Irodaszer”?|"));
            QCOMPARE(dbInt(env, "select ELO from JOGCIM where NEV = 'Irodaszer'"), 1);
            env.sink.answers = {true};
            w.BtnDelete->click();
            QCOMPARE(dbInt(env, "select ELO from JOGCIM where NEV = 'Irodaszer'"), 0);
        }
        {
            TFrmAfa w;
            QVERIFY(w.QryAfa.locate("NEV", QString("5%")));
            env.sink.answers = {false};
            w.BtnDelete->click();
            QCOMPARE(env.sink.texts("question").last(), QString("|Biztosan törölni akarja a kulcsot?|"));
            // After "Nem" the VAT key is still in the list and in the database.
            QVERIFY(w.QryAfa.locate("NEV", QString("5%")));
            QCOMPARE(dbInt(env, "select ELO from AFA where NEV = '5%'"), 1);
            env.sink.answers = {true};
            w.BtnDelete->click();
            // After "Igen" the key also leaves the list, not only the database.
            QVERIFY(!w.QryAfa.locate("NEV", QString("5%")));
            QCOMPARE(dbInt(env, "select ELO from AFA where NEV = '5%'"), 0);
        }
    }

    void newPadDefaultsAndTheStartNumber()
    {
        LoggedIn env;
        TFrmBizonylatTomb w;
        showWindow(w);
        w.BtnUj->click();
        // A new pad starts at serial 1 with the current year as suffix.
        QCOMPARE(w.QryBizonylatTomb.asInt("KEZDOSZORSZAM"), 1);
        QCOMPARE(w.QryBizonylatTomb.text("UTOTAG"), QString::number(QDate::currentDate().year()));
        typeText(w.EdtBizonylatTombNev, "Új tömb");
        w.BtnOk->click();
        // The checks run in order: voucher type, currency, cash desk, each reported on its own OK.
        QCOMPARE(env.sink.texts("message").last(), QString("Nem adta meg a bizonylat fajtát!"));
        QVERIFY(w.CmbFajta->hasFocus());
        w.CmbFajta->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, which Qt sends only on user choice, so the test
        // emits it to run the window's handler.
        emit w.CmbFajta->activated(0);
        w.BtnOk->click();
        QCOMPARE(env.sink.texts("message").last(), QString("Nem adott meg devizanemet!"));
        w.CmbDeviza->setCurrentIndex(0);
        emit w.CmbDeviza->activated(0);
        w.BtnOk->click();
        QCOMPARE(env.sink.texts("message").last(), QString("Nem rendelte pénztárhoz a bizonylatot!"));
        w.CmbPenztar->setCurrentIndex(0);
        emit w.CmbPenztar->activated(0);
        w.BtnOk->click();
        QCOMPARE(w.QryBizonylatTomb.state(), db::DataSet::State::Browse);
        const qint64 id = *w.QryBizonylatTomb.asInt("ID");
        // Start 1, last issued SORSZAM 0 and direction 1 are concatenated as "1/0/1".
        QCOMPARE(dbText(env, QString("select KEZDOSZORSZAM || '/' || SORSZAM || '/' || BIZONYLAT_IRANYA from "
                                     "BIZONYLAT_TOMB where ID = %1")
                                 .arg(id)),
                 QString("1/0/1"));
        // The desk's name is looked up into the pad row after saving.
        QCOMPARE(w.QryBizonylatTomb.text("NEVPENZAR"), QString("Központi pénztár"));

        // A start number of 100: the next voucher will be 100.
        w.BtnEdit->click();
        w.EdtKezdoSorszam->setValue(100);
        w.BtnOk->click();
        // SORSZAM stores the last issued number, so it is start minus one: 1 gives 0 and 100 gives
        // 99.
        QCOMPARE(dbInt(env, QString("select SORSZAM from BIZONYLAT_TOMB where ID = %1").arg(id)), 99);
    }

    void padWithIssuedVouchersCannotBeChanged()
    {
        LoggedIn env;
        TFrmBizonylatTomb w;  // opened before the pad's first voucher
        showWindow(w);
        QVERIFY(w.QryBizonylatTomb.locate("ID", qint64(1)));
        // Another workstation issues voucher 1 and 2 from the pad.
        testsupport::exec(env.db.path(),
                          {"update BIZONYLAT_TOMB set SORSZAM = 2, UTOLSOKIADAS = current_timestamp where ID = 1;"});
        // Starting to edit must read the pad's current state from the database and refuse, with
        // the single warning.
        QTest::keyClick(w.wwDBGrid1, Qt::Key_F4);
        QCOMPARE(env.sink.texts("message"),
                 QStringList({"Figyelem! Ebben a tömbben már van bizonylat, az adatai nem módosíthatók."}));
        QCOMPARE(w.QryBizonylatTomb.state(), db::DataSet::State::Browse);
        QVERIFY(w.BtnUj->isEnabled());
        // The refused edit writes nothing, so the counter issued elsewhere stays 2.
        QCOMPARE(dbInt(env, "select SORSZAM from BIZONYLAT_TOMB where ID = 1"), 2);
    }

    // A rename begun before the first voucher and saved after it must not reset the
    // counter: the next voucher would take number 1 again.
    void padRenamedFromAStaleWindowKeepsItsCounter()
    {
        LoggedIn env;
        TFrmBizonylatTomb w;
        showWindow(w);
        QVERIFY(w.QryBizonylatTomb.locate("ID", qint64(1)));
        w.BtnEdit->click();
        QVERIFY(w.QryBizonylatTomb.isEditing());
        w.EdtBizonylatTombNev->selectAll();
        typeText(w.EdtBizonylatTombNev, "Átnevezett");
        testsupport::exec(env.db.path(),
                          {"update BIZONYLAT_TOMB set SORSZAM = 5, UTOLSOKIADAS = current_timestamp where ID = 1;"});
        // The check is repeated at save time, because the edit began before the vouchers were
        // issued.
        w.BtnOk->click();
        QVERIFY(w.QryBizonylatTomb.isEditing());
        QCOMPARE(env.sink.texts("message").last(),
                 QString("Figyelem! Ebben a tömbben már van bizonylat, az adatai nem módosíthatók."));
        QCOMPARE(dbInt(env, "select SORSZAM from BIZONYLAT_TOMB where ID = 1"), 5);
        // The seeded name is kept: the refused save writes neither the new name nor the old
        // counter.
        QCOMPARE(dbText(env, "select NEV from BIZONYLAT_TOMB where ID = 1"), QString("Bevételi tömb"));
    }

    void addJogcimRestoresAHalfTypedRow_data()
    {
        QTest::addColumn<bool>("inserting");
        QTest::newRow("inserting") << true;
        // The same check runs once with a new row and once with an existing row being edited.
        QTest::newRow("editing") << false;
    }
    void addJogcimRestoresAHalfTypedRow()
    {
        QFETCH(bool, inserting);
        LoggedIn env;
        TFrmJogcim w;
        showWindow(w);
        if (inserting) {
            w.BtnUj->click();
        } else {
            QVERIFY(w.QryJogcim.locate("NEV", QString("Irodaszer")));
            w.BtnEdit->click();
            w.EdtJogcim->selectAll();
        }
        typeText(w.EdtJogcim, "Félig gépelt");
        // AddJogcim writes a separate title with ledger 5291 and VAT ID 1 while the window's own
        // row is half typed.
        QVERIFY(w.AddJogcim("Taxi", "5291", qint64(1)));
        QCOMPARE(dbInt(env,
                       "select count(*) from JOGCIM where NEV = 'Taxi' and FOKONYVISZAM = '5291' and "
                       "ID_AFA = 1 and ID_CEG = 1 and ELO = 1"),
                 1);
        // The window's row is back in its former state with its typed text.
        QCOMPARE(w.QryJogcim.state(), inserting ? db::DataSet::State::Insert : db::DataSet::State::Edit);
        QCOMPARE(w.EdtJogcim->text(), QString(inserting ? "Félig gépelt" : "Félig gépelt"));
        // When editing, the original row must not have been saved under the half-typed name in
        // passing.
        if (!inserting) QCOMPARE(dbInt(env, "select count(*) from JOGCIM where NEV = 'Irodaszer'"), 1);
    }

    void blankTitleRefusedBlankVatNameAccepted()
    {
        LoggedIn env;
        {
            TFrmJogcim w;
            showWindow(w);
            w.BtnUj->click();
            typeText(w.EdtJogcim, "  ");
            w.BtnOk->click();
            QCOMPARE(env.sink.texts("message").last(), QString("Kérem adja meg a jogcím megnevezését!"));
            QVERIFY(w.QryJogcim.isEditing());
            // AddJogcim refuses a name of only spaces and returns false.
            QVERIFY(!w.AddJogcim("   ", "", db::Value{}));
            w.BtnMegsem->click();
        }
        TFrmAfa w;
        showWindow(w);
        w.BtnUj->click();
        typeText(w.EdtAfaNev, "  ");
        w.BtnOk->click();
        // The VAT window has no name check, so a blank name saves with rate 0.
        QCOMPARE(w.QryAfa.state(), db::DataSet::State::Browse);
        QCOMPARE(dbInt(env, "select count(*) from AFA where NEV = '  ' and AFASZ = 0 and ELO = 1"), 1);
    }
};

// QTEST_MAIN builds the application object and runs every private slot as a test.
QTEST_MAIN(MasterDataTest)
#include "MasterDataTest.moc"
