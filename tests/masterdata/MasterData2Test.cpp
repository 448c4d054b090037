// Companies, settings, users, partners with their contacts, countries, cities,
// currencies with denominations and bank accounts, driven as a user drives them, on
// real databases.

#include "AppFixture.h"

#include "common/Seams.h"
#include "db/PasswordHash.h"
#include "dbaware/EnterAsTab.h"
#include "masterdata/BankSzla.h"
#include "masterdata/BeAllit.h"
#include "masterdata/Ceg.h"
#include "masterdata/Deviza.h"
#include "masterdata/Felhasznalok.h"
#include "masterdata/Orszag.h"
#include "masterdata/Partner.h"
#include "masterdata/PartnerUgyintezo.h"
#include "masterdata/Varos.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using testsupport::dbInt;
using testsupport::dbText;
using testsupport::dbValue;
using testsupport::LoggedIn;
using testsupport::showWindow;
using testsupport::typeText;

namespace {
// Picks an entry of a drop-down list with the keyboard, as a user would.
void chooseWithKeys(QComboBox* combo, const QString& text)
{
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < combo->count() && combo->currentText() != text; ++i) QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentText(), text);
}

// Replaces a box's text by typing.
void retype(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    typeText(edit, text);
}

// The user's password is kept only as a hash that verifies exactly this password (none:
// no hash at all), and never as text.
void checkPasswordOf(const LoggedIn& env, const QString& login, const QString& password)
{
    const QString hash =
        dbText(env, QString("select coalesce(PASS_HASH, '') from PENZTAROS where JUZER = '%1'").arg(login));
    QCOMPARE(dbText(env, QString("select coalesce(PASS, '<null>') from PENZTAROS where JUZER = '%1'").arg(login)),
             QString("<null>"));
    if (password.isEmpty()) {
        QVERIFY(hash.isEmpty());
        return;
    }
    QVERIFY(hash.startsWith("$argon2id$"));
    QVERIFY(db::verifyPassword(hash, password));
    QVERIFY(!db::verifyPassword(hash, password + "x"));
    QVERIFY(!db::verifyPassword(hash, password.toUpper()));
}

QStringList column(db::DataSet& ds, const QString& field)
{
    QStringList out;
    for (int r = 0; r < ds.recordCount(); ++r) out << db::displayText(ds.valueAt(r, ds.fieldIndex(field)));
    return out;
}
}  // namespace

class MasterData2Test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { dbaware::EnterAsTab::install(); }
    void cleanup() { common::setPrinterSource({}); }

    // ---- companies -------------------------------------------------------------

    void companyChecks_data()
    {
        QTest::addColumn<QString>("nev");
        QTest::addColumn<bool>("city");
        QTest::addColumn<QString>("utca");
        QTest::addColumn<QString>("adoszam");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("blank name") << "   " << true << "Fő tér 2."
                                    << "11111111211"
                                    << "Nem adott meg cégnevet!"
                                    << "EdtNev";
        QTest::newRow("no city") << "Új Kft." << false << "Fő tér 2."
                                 << "11111111211"
                                 << "Kérem adjon meg várost!"
                                 << "CmbVaros";
        QTest::newRow("blank street") << "Új Kft." << true << "   "
                                      << "11111111211"
                                      << "Nem adott meg címet!"
                                      << "EdtCim";
        QTest::newRow("no tax number") << "Új Kft." << true << "Fő tér 2."
                                       << ""
                                       << "Nem adott meg adószámot!"
                                       << "EdtAdoszam";
        QTest::newRow("complete") << "Új Kft." << true << "Fő tér 2."
                                  << "11111111211"
                                  << ""
                                  << "";
    }
    void companyChecks()
    {
        QFETCH(QString, nev);
        QFETCH(bool, city);
        QFETCH(QString, utca);
        QFETCH(QString, adoszam);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        LoggedIn env;
        TFrmCeg w;
        showWindow(w);
        QTest::keyClick(w.wwDBGrid1, Qt::Key_F5);
        QVERIFY(w.EdtNev->hasFocus());
        typeText(w.EdtNev, nev);
        if (city) chooseWithKeys(w.CmbVaros, "6720 Szeged");
        w.EdtCim->setFocus();
        typeText(w.EdtCim, utca);
        w.EdtAdoszam->setFocus();
        QTest::keyClick(w.EdtAdoszam, Qt::Key_Home);
        typeText(w.EdtAdoszam, adoszam);
        w.BtnOk->click();
        if (!message.isEmpty()) {
            QCOMPARE(env.sink.texts("message"), QStringList{message});
            const QMap<QString, QWidget*> controls{
                {"EdtNev", w.EdtNev}, {"CmbVaros", w.CmbVaros}, {"EdtCim", w.EdtCim}, {"EdtAdoszam", w.EdtAdoszam}};
            QCOMPARE(QApplication::focusWidget(), controls.value(focus));
            QCOMPARE(w.QryCeg.state(), db::DataSet::State::Insert);
            return;
        }
        QCOMPARE(w.QryCeg.state(), db::DataSet::State::Browse);
        // The mask put the dashes in; the grid names the chosen city before any re-read.
        QCOMPARE(
            dbText(env,
                   "select ADOSZAM || '|' || VAROS_ID || '|' || USELAST || '|' || ELO from CEG where NEV = 'Új Kft.'"),
            QString("11111111-2-11|2|0|1"));
        QCOMPARE(w.QryCeg.text("NEVVAROS"), QString("Szeged"));
    }

    void savingTheCurrentCompanyTakesEffectAtOnce()
    {
        LoggedIn env;
        testsupport::exec(env.db.path(), {"insert into CEG (ID, NEV, VAROS_ID, UTCA, ADOSZAM, ELO, USELAST) "
                                          "values (2, 'Másik Bt.', 2, 'Híd utca 3.', '22222222-2-22', 1, 0);"});
        env.dm->QryCeg.open();
        env.dm->UseLastTomb = 0;
        TFrmCeg w;
        showWindow(w);
        // Another company's row leaves the login state alone.
        QVERIFY(w.QryCeg.locate("ID", qint64(2)));
        w.BtnEdit->click();
        QTest::keyClick(w.wwCheckBox1, Qt::Key_Space);
        w.BtnOk->click();
        QCOMPARE(dbInt(env, "select USELAST from CEG where ID = 2"), 1);
        QCOMPARE(env.dm->UseLastTomb, 0);

        QVERIFY(w.QryCeg.locate("ID", qint64(1)));
        QTest::keyClick(w.wwDBGrid1, Qt::Key_F4);
        w.EdtNev->end(false);
        typeText(w.EdtNev, " Új");
        QTest::keyClick(w.wwCheckBox1, Qt::Key_Space);
        w.BtnOk->click();
        QCOMPARE(w.QryCeg.state(), db::DataSet::State::Browse);
        QCOMPARE(env.dm->UseLastTomb, 1);
        QCOMPARE(env.dm->QryCeg.asInt("ID"), 1);
        QCOMPARE(env.dm->QryCeg.text("NEV"), QString("Minta Kft. Új"));
    }

    // ---- settings --------------------------------------------------------------

    void settingsTakeEffectAtOnce_data()
    {
        QTest::addColumn<int>("copiesDown");  // Page Down presses in the copy count
        QTest::addColumn<QString>("storedCopies");
        QTest::addColumn<int>("copyCount");
        QTest::newRow("copy count emptied") << 1 << "" << 2;
        QTest::newRow("copy count kept") << 0 << "2" << 2;
    }
    void settingsTakeEffectAtOnce()
    {
        QFETCH(int, copiesDown);
        QFETCH(QString, storedCopies);
        QFETCH(int, copyCount);
        LoggedIn env;
        common::setPrinterSource([] { return common::PrinterList{{"Első", "Második", "Harmadik"}, 0}; });
        env.dm->CopyCount = 9;
        env.dm->PrinterIndex = 0;
        TFrmBeAllit w;
        showWindow(w);
        QCOMPARE(w.CmbPrinter->count(), 3);
        QCOMPARE(w.CmbPrinter->currentIndex(), -1);  // none chosen yet
        QVERIFY(!w.BtnOk->isEnabled());
        w.setFocus();
        QTest::keyClick(&w, Qt::Key_F4);
        QVERIFY(w.QrySet.isEditing());
        QVERIFY(!w.BtnEdit->isEnabled() && w.BtnOk->isEnabled() && w.BtnMegsem->isEnabled() && w.BtnKilep->isEnabled());
        chooseWithKeys(w.CmbPrinter, "Harmadik");
        w.JvDBSpinEdit1->setFocus();
        for (int i = 0; i < copiesDown; ++i) QTest::keyClick(w.JvDBSpinEdit1, Qt::Key_PageDown);
        QTest::keyClick(w.wwCheckBox1, Qt::Key_Space);
        QTest::keyClick(w.wwCheckBox2, Qt::Key_Space);
        w.BtnOk->click();
        QVERIFY(!w.QrySet.isEditing());
        QCOMPARE(dbText(env,
                        "select DEF_PRINTER || '|' || coalesce(DEF_PLD, '') || '|' || BIZ_PREVIEW || '|' || NEGATIV "
                        "from PRG_SET"),
                 QString("3|%1|1|1").arg(storedCopies));
        QCOMPARE(env.dm->PrinterIndex, 3);
        QCOMPARE(env.dm->CopyCount, copyCount);
        QVERIFY(env.dm->PrintImmediately);
        QVERIFY(env.dm->IgnoreNegativ);
    }

    void closingTheSettingsWhileEditingDropsTheChange()
    {
        LoggedIn env;
        common::setPrinterSource([] { return common::PrinterList{{"Első", "Második", "Harmadik"}, 1}; });
        QPointer<TFrmBeAllit> w = new TFrmBeAllit;
        w->setAttribute(Qt::WA_DeleteOnClose);
        showWindow(*w);
        w->BtnEdit->click();
        chooseWithKeys(w->CmbPrinter, "Második");
        QTest::keyClick(w->wwCheckBox2, Qt::Key_Space);
        QTest::keyClick(w->CmbPrinter, Qt::Key_F11);
        QTRY_VERIFY(!w);
        QVERIFY(env.sink.entries.empty());
        QCOMPARE(dbText(env, "select coalesce(DEF_PRINTER, -1) || '|' || NEGATIV from PRG_SET"), QString("-1|0"));
    }

    // ---- users -----------------------------------------------------------------

    void newUserChecks_data()
    {
        QTest::addColumn<QString>("nev");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("pass");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<bool>("confirmFirst");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QString differ = "A megadott két jelszó nem egyezik meg!";
        QTest::newRow("empty password, empty confirmation") << "Kiss Anna"
                                                            << "anna"
                                                            << ""
                                                            << "" << false << ""
                                                            << "";
        QTest::newRow("matching") << "Kiss Anna"
                                  << "anna"
                                  << "titok"
                                  << "titok" << false << ""
                                  << "";
        QTest::newRow("confirmation typed first") << "Kiss Anna"
                                                  << "anna"
                                                  << "titok"
                                                  << "titok" << true << differ << "EdtPass1";
        QTest::newRow("case differs") << "Kiss Anna"
                                      << "anna"
                                      << "Titok"
                                      << "titok" << false << differ << "EdtPass1";
        QTest::newRow("trailing blank") << "Kiss Anna"
                                        << "anna"
                                        << "titok"
                                        << "titok " << false << differ << "EdtPass1";
        QTest::newRow("blank name") << "  "
                                    << "anna"
                                    << ""
                                    << "" << false << "Kérem adja meg a felhasználó nevét!"
                                    << "EdtNev";
        QTest::newRow("blank login") << "Kiss Anna"
                                     << " "
                                     << ""
                                     << "" << false << "Kérem adja meg a felhasználó bejelentkező kódját!"
                                     << "EdtLogin";
    }
    void newUserChecks()
    {
        QFETCH(QString, nev);
        QFETCH(QString, login);
        QFETCH(QString, pass);
        QFETCH(QString, confirm);
        QFETCH(bool, confirmFirst);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        LoggedIn env;
        TFrmFelhasznalok w;
        showWindow(w);
        QTest::keyClick(w.wwDBGrid1, Qt::Key_F5);
        QVERIFY(w.EdtNev->hasFocus());
        typeText(w.EdtNev, nev);
        QTest::keyClick(w.EdtNev, Qt::Key_Return);
        QVERIFY(w.EdtLogin->hasFocus());
        typeText(w.EdtLogin, login);
        if (confirmFirst) {
            w.EdtPass2->setFocus();
            typeText(w.EdtPass2, confirm);
            w.EdtPass1->setFocus();
            typeText(w.EdtPass1, pass);
        } else {
            QTest::keyClick(w.EdtLogin, Qt::Key_Return);
            typeText(w.EdtPass1, pass);
            QTest::keyClick(w.EdtPass1, Qt::Key_Return);
            QVERIFY(w.EdtPass2->hasFocus());
            typeText(w.EdtPass2, confirm);
        }
        w.BtnOk->click();
        if (message.isEmpty()) {
            QCOMPARE(w.QryFelhasznalo.state(), db::DataSet::State::Browse);
            // Never the password itself: PASS stays NULL, the hash verifies it.
            QCOMPARE(dbText(env,
                            "select coalesce(PASS, '<null>') || '|' || ELO || '|' || UJUZER from PENZTAROS where JUZER "
                            "= 'anna'"),
                     QString("<null>|1|1"));
            checkPasswordOf(env, "anna", pass);
            return;
        }
        QCOMPARE(env.sink.texts("message"), QStringList{message});
        QCOMPARE(w.QryFelhasznalo.state(), db::DataSet::State::Insert);
        const QMap<QString, QWidget*> controls{
            {"EdtNev", w.EdtNev}, {"EdtLogin", w.EdtLogin}, {"EdtPass1", w.EdtPass1}};
        QCOMPARE(QApplication::focusWidget(), controls.value(focus));
        if (confirmFirst) {
            // Typed again after the password, the confirmation is accepted.
            typeText(w.EdtPass2, confirm);
            w.BtnOk->click();
            QCOMPARE(w.QryFelhasznalo.state(), db::DataSet::State::Browse);
            checkPasswordOf(env, "anna", pass);
        }
    }

    // Two live users of one login name could not be told apart at the login: the name is
    // compared without regard to case and surrounding blanks; a deleted user's name is free.
    void loginNameMustBeFree_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<bool>("taken");
        QTest::newRow("same") << "demo" << true;
        QTest::newRow("capitals and blanks") << " DEMO " << true;
        QTest::newRow("accented capitals") << "ÁRPÁD" << true;
        QTest::newRow("deleted user's name") << "regi" << false;
        QTest::newRow("another name") << "demo2" << false;
    }
    void loginNameMustBeFree()
    {
        QFETCH(QString, login);
        QFETCH(bool, taken);
        LoggedIn env;
        testsupport::exec(env.db.path(),
                          {"insert into PENZTAROS (ID, NEV, JUZER, ELO) values (7, 'Régi', 'regi', 0);",
                           "insert into PENZTAROS (ID, NEV, JUZER, ELO) values (8, 'Árpád', 'árpád', 1);"});
        TFrmFelhasznalok w;
        showWindow(w);
        QTest::keyClick(w.wwDBGrid1, Qt::Key_F5);
        typeText(QApplication::focusWidget(), "Új Ember");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w.EdtLogin);
        typeText(QApplication::focusWidget(), login);
        w.BtnOk->click();
        const QString count = QString("select count(*) from PENZTAROS where NEV = 'Új Ember'");
        if (taken) {
            QCOMPARE(env.sink.texts("message"), QStringList{"Ez a felhasználónév már foglalt!"});
            QCOMPARE(QApplication::focusWidget(), w.EdtLogin);
            QCOMPARE(w.QryFelhasznalo.state(), db::DataSet::State::Insert);
            QCOMPARE(dbInt(env, count), 0);
        } else {
            QVERIFY(env.sink.entries.empty());
            QCOMPARE(dbInt(env, count), 1);
        }
    }

    // The password cannot be shown again (only its hash is kept): editing a user starts
    // with empty password boxes, which keep his password; a new one must be confirmed.
    void editingAUserKeepsOrReplacesThePassword()
    {
        LoggedIn env;
        testsupport::exec(env.db.path(),
                          {"insert into PENZTAROS (ID, NEV, JUZER, PASS, ELO) values (8, 'Más', 'mas', null, 1);"});
        TFrmFelhasznalok w;
        showWindow(w);
        QVERIFY(w.QryFelhasznalo.locate("JUZER", QString("demo")));
        const QString before = dbText(env, "select PASS_HASH from PENZTAROS where ID = 1");
        QTest::keyClick(w.wwDBGrid1, Qt::Key_F4);
        QVERIFY(w.EdtPass1->text().isEmpty());
        w.EdtNev->end(false);
        typeText(w.EdtNev, " Jr.");
        w.BtnOk->click();
        QVERIFY(env.sink.entries.empty());
        QCOMPARE(
            dbText(env,
                   "select NEV || '|' || PASS_HASH || '|' || coalesce(PASS, '<null>') from PENZTAROS where ID = 1"),
            QString("Demo Pénztáros Jr.|%1|<null>").arg(before));
        checkPasswordOf(env, "demo", "demo");

        // A new password without its confirmation is refused.
        QTest::keyClick(w.wwDBGrid1, Qt::Key_F4);
        w.EdtPass1->setFocus();
        typeText(w.EdtPass1, "uj-titok");
        w.BtnOk->click();
        QCOMPARE(env.sink.texts("message"), QStringList{"A megadott két jelszó nem egyezik meg!"});
        QVERIFY(w.EdtPass1->hasFocus());
        QVERIFY(w.QryFelhasznalo.isEditing());
        QTest::keyClick(w.EdtPass1, Qt::Key_Return);
        QVERIFY(w.EdtPass2->hasFocus());
        typeText(w.EdtPass2, "uj-titok");
        w.BtnOk->click();
        QCOMPARE(w.QryFelhasznalo.state(), db::DataSet::State::Browse);
        checkPasswordOf(env, "demo", "uj-titok");
        QVERIFY(dbText(env, "select PASS_HASH from PENZTAROS where ID = 1") != before);

        // Another row empties both boxes.
        w.BtnEdit->click();
        w.EdtPass1->setFocus();
        typeText(w.EdtPass1, "x");
        w.EdtPass2->setFocus();
        typeText(w.EdtPass2, "x");
        w.BtnMegsem->click();
        QVERIFY(w.EdtPass1->text().isEmpty() && w.EdtPass2->text().isEmpty());
        QVERIFY(w.QryFelhasznalo.locate("JUZER", QString("mas")));
        QVERIFY(w.EdtPass2->text().isEmpty());
    }

    void theLastLiveUserCannotBeDeleted()
    {
        LoggedIn env;
        // A deleted user does not count: he cannot log in.
        testsupport::exec(env.db.path(),
                          {"insert into PENZTAROS (ID, NEV, JUZER, PASS, ELO) values (7, 'Régi', 'regi', 'x', 0);"});
        TFrmFelhasznalok w;
        showWindow(w);
        QCOMPARE(w.QryFelhasznalo.recordCount(), 1);
        env.sink.answers = {true, true};
        w.BtnDelete->click();
        QCOMPARE(env.sink.texts("message"),
                 QStringList{"Az utolsó felhasználó nem törölhető, különben senki sem tudna belépni!"});
        QCOMPARE(w.QryFelhasznalo.recordCount(), 1);
        QCOMPARE(dbInt(env, "select ELO from PENZTAROS where ID = 1"), 1);
        // Another workstation adds a user meanwhile: now the deletion goes through, at once.
        testsupport::exec(env.db.path(),
                          {"insert into PENZTAROS (ID, NEV, JUZER, PASS, ELO) values (8, 'Új', 'uj', 'x', 1);"});
        w.BtnDelete->click();
        QCOMPARE(w.QryFelhasznalo.recordCount(), 0);
        QCOMPARE(dbInt(env, "select ELO from PENZTAROS where ID = 1"), 0);
    }

    // ---- partners and contacts ----------------------------------------------------

    void newPartnerStartsInTheHomeCountry()
    {
        LoggedIn env;
        TFrmPartner w;
        showWindow(w);
        QTest::keyClick(w.wwDBGrid1, Qt::Key_F5);
        QVERIFY(w.EdtCeg->hasFocus());
        QCOMPARE(w.QryPartner.asInt("ID_ORSZAG"), 97);
        QCOMPARE(w.CmbCimOrszag->currentText(), QString("Magyarország"));
        QVERIFY(db::isNull(w.QryPartner.value("ID_VAROS")) && db::isNull(w.QryPartner.value("ID_VAROS_LEV")));
        QVERIFY(w.EdtIrsz->text().isEmpty());
        w.BtnOk->click();
        QCOMPARE(env.sink.texts("message"), QStringList{"Nem adott meg partner nevet!"});
        QVERIFY(w.EdtCeg->hasFocus());
        typeText(w.EdtCeg, "Három Kft.");
        w.wwDBRichEdit1->setFocus();
        typeText(w.wwDBRichEdit1, "Csak készpénz");
        w.BtnOk->click();
        QCOMPARE(w.QryPartner.state(), db::DataSet::State::Browse);
        QCOMPARE(
            dbText(
                env,
                "select ID_ORSZAG || '|' || CEG_ID || '|' || ELO || '|' || MGJ from PARTNER where NEV = 'Három Kft.'"),
            QString("97|1|1|Csak készpénz"));
    }

    void postalCodeFindsTheSeatCity_data()
    {
        QTest::addColumn<bool>("newPartner");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("city");  // ID_VAROS afterwards, 0 for none
        QTest::addColumn<QString>("cityText");
        QTest::addColumn<bool>("refused");
        QTest::newRow("new partner, known code") << true << "4024" << qint64(3) << "Debrecen" << false;
        QTest::newRow("new partner, unknown code") << true << "9999" << qint64(0) << "" << true;
        QTest::newRow("existing partner, known code") << false << "9021" << qint64(5) << "Győr" << false;
        QTest::newRow("existing partner, unknown code") << false << "6721" << qint64(2) << "Szeged" << true;
        QTest::newRow("existing partner, its own code") << false << "6720" << qint64(2) << "Szeged" << false;
    }
    void postalCodeFindsTheSeatCity()
    {
        QFETCH(bool, newPartner);
        QFETCH(QString, typed);
        QFETCH(qint64, city);
        QFETCH(QString, cityText);
        QFETCH(bool, refused);
        LoggedIn env;
        TFrmPartner w;
        showWindow(w);
        if (newPartner) {
            w.BtnUj->click();
            typeText(w.EdtCeg, "Irsz Kft.");
        } else {
            QVERIFY(w.QryPartner.locate("ID", qint64(1)));  // in Szeged
            QCOMPARE(w.EdtIrsz->text(), QString("6720"));
            w.BtnEdit->click();
        }
        retype(w.EdtIrsz, typed);
        w.wwDBEdit2->setFocus();  // leaving the box
        QCOMPARE(env.sink.texts("message"),
                 refused ? QStringList{"Nem találom a várost az irányító szám alapján"} : QStringList{});
        QCOMPARE(w.EdtIrsz->text(), typed);
        QCOMPARE(w.QryPartner.asInt("ID_VAROS").value_or(0), city);
        QCOMPARE(w.CmbCimVaros->currentText(), cityText);
        w.BtnOk->click();
        QCOMPARE(w.QryPartner.state(), db::DataSet::State::Browse);
        QCOMPARE(
            dbInt(env,
                  QString("select coalesce(ID_VAROS, 0) from PARTNER where ID = %1").arg(*w.QryPartner.asInt("ID"))),
            city);
    }

    void postalCodeOutsideEditingDoesNothing()
    {
        LoggedIn env;
        TFrmPartner w;
        showWindow(w);
        QVERIFY(w.QryPartner.locate("ID", qint64(2)));
        w.EdtIrsz->setFocus();
        QVERIFY(w.EdtIrsz->isReadOnly());
        typeText(w.EdtIrsz, "6");
        w.wwDBEdit2->setFocus();
        QVERIFY(env.sink.entries.empty());
        QCOMPARE(w.QryPartner.state(), db::DataSet::State::Browse);
        QCOMPARE(w.EdtIrsz->text(), QString("4024"));
    }

    void contactsBelongToThePartnerShown()
    {
        LoggedIn env;
        TFrmPartner w;
        showWindow(w);
        QVERIFY(w.QryPartner.locate("ID", qint64(2)));
        w.BtnUgyintezo->click();
        QPointer<TFrmPartnerUgyintezo> u = w.FrmUgyintezo;
        QVERIFY(u && u->isVisible());
        QCOMPARE(u->partnerId(), qint64(2));
        QCOMPARE(u->LblPartner->text(), QString("Minta Szolgáltató Zrt."));
        QVERIFY(QTest::qWaitForWindowActive(u));
        QTest::keyClick(u->wwDBGrid1, Qt::Key_F5);
        QVERIFY(u->EdtNev->hasFocus());
        typeText(u->EdtNev, "Kovács Éva");
        QTest::keyClick(u->EdtNev, Qt::Key_Return);
        typeText(u->EdtBeosztas, "pénzügyes");
        QTest::keyClick(u->EdtBeosztas, Qt::Key_Return);
        typeText(u->EdtTelefon, "+36 1 234 5678");
        u->EdtEmail->setFocus();
        typeText(u->EdtEmail, "eva@minta.hu");
        u->BtnOk->click();
        QCOMPARE(u->QryPartnerUgyint.state(), db::DataSet::State::Browse);
        QCOMPARE(
            dbText(
                env,
                "select ID_PARTNER || '|' || BEOSZTAS || '|' || E_MAIL || '|' || ELO || '|' || UJUZER from UGYINTEZO "
                "where NEV = 'Kovács Éva' and ID = gen_id(GEN_UGYINTEZO, 0)"),
            QString("2|pénzügyes|eva@minta.hu|1|1"));

        // The open contacts window follows the partner; its list is that partner's.
        QVERIFY(w.QryPartner.locate("ID", qint64(1)));
        w.BtnUgyintezo->click();
        QCOMPARE(w.FrmUgyintezo.data(), u.data());
        QCOMPARE(u->partnerId(), qint64(1));
        QCOMPARE(u->QryPartnerUgyint.recordCount(), 0);
        QVERIFY(w.QryPartner.locate("ID", qint64(2)));
        w.BtnUgyintezo->click();
        QCOMPARE(column(u->QryPartnerUgyint, "NEV"), QStringList{"Kovács Éva"});
        u->close();
        QTRY_VERIFY(!u);
    }

    // ---- cities ----------------------------------------------------------------

    void citySearch_data()
    {
        QTest::addColumn<QString>("irsz");
        QTest::addColumn<QString>("nev");
        QTest::addColumn<QStringList>("found");
        const QStringList all{"Budapest", "Debrecen",  "Győr",       "Miskolc", "Pécs",
                              "Szeged",   "Szekszárd", "Szentendre", "Tápé"};
        QTest::newRow("zero and no name") << "0"
                                          << "" << all;
        QTest::newRow("empty box and no name") << ""
                                               << "" << all;
        QTest::newRow("name prefix") << "0"
                                     << "Sze" << QStringList{"Szeged", "Szekszárd", "Szentendre"};
        QTest::newRow("postal code") << "6720"
                                     << "" << QStringList{"Szeged", "Tápé"};
        QTest::newRow("postal code and prefix") << "6720"
                                                << "Sz" << QStringList{"Szeged"};
    }
    void citySearch()
    {
        QFETCH(QString, irsz);
        QFETCH(QString, nev);
        QFETCH(QStringList, found);
        LoggedIn env;
        testsupport::exec(env.db.path(),
                          {"insert into VAROS (ID, IRSZ, NEV, ELO) values (100, '7100', 'Szekszárd', 1);",
                           "insert into VAROS (ID, IRSZ, NEV, ELO) values (101, '2000', 'Szentendre', 1);",
                           "insert into VAROS (ID, IRSZ, NEV, ELO) values (102, '6720', 'Tápé', 1);",
                           "insert into VAROS (ID, IRSZ, NEV, ELO) values (103, '6720', 'Szőreg', 0);"});
        TFrmVaros w;
        showWindow(w);
        // A narrower search first, so that the one under test has to widen it again.
        retype(w.EdtVerosKeres, "Pécs");
        w.BtnKeres->click();
        QCOMPARE(column(w.QryVaros, "NEV"), QStringList{"Pécs"});

        retype(w.EdtIrszKeres, irsz);
        retype(w.EdtVerosKeres, nev);
        w.BtnKeres->click();
        QCOMPARE(w.EdtIrszKeres->text(), irsz.isEmpty() ? QString("0") : irsz);
        QStringList names = column(w.QryVaros, "NEV");
        names.sort();
        QCOMPARE(names, found);
        // A title click sorts what the search found and keeps the conditions.
        w.wwDBGrid1TitleButtonClick(w.wwDBGrid1, "NEV");
        QCOMPARE(column(w.QryVaros, "NEV"), found);
    }

    void newCityTakesDigitsOnlyAsItsPostalCode()
    {
        LoggedIn env;
        TFrmVaros w;
        showWindow(w);
        QTest::keyClick(w.wwDBGrid1, Qt::Key_F5);
        QVERIFY(w.EdtNev->hasFocus());
        typeText(w.EdtNev, "Sárbogárd");
        QTest::keyClick(w.EdtNev, Qt::Key_Return);
        QVERIFY(w.EdtIrsz->hasFocus());
        typeText(w.EdtIrsz, "70a1-9");
        chooseWithKeys(w.CmbOrszag, "Magyarország");
        w.BtnOk->click();
        QCOMPARE(dbText(env, "select IRSZ || '|' || ORSZAG_ID || '|' || ELO from VAROS where NEV = 'Sárbogárd'"),
                 QString("7019|97|1"));
    }

    // ---- currencies and denominations ---------------------------------------------

    void newDenominationBelongsToTheCurrencyShown()
    {
        LoggedIn env;
        TFrmDeviza w;
        showWindow(w);
        QVERIFY(w.QryDeviza.locate("KOD", QString("EUR")));
        QCOMPARE(w.QryCimlet.recordCount(), 14);
        w.NavInsert->click();
        QCOMPARE(w.QryCimlet.state(), db::DataSet::State::Insert);
        QCOMPARE(w.QryCimlet.asInt("ID_DEVIZA"), 2);
        QCOMPARE(w.CmbFajta->currentText(), QString("Érme"));
        QVERIFY(w.EdtCimlet->hasFocus());
        typeText(w.EdtCimlet, "500");
        chooseWithKeys(w.CmbFajta, "Papír");
        w.NavPost->click();
        QCOMPARE(w.QryCimlet.state(), db::DataSet::State::Browse);
        QCOMPARE(
            dbText(env,
                   "select ID_DEVIZA || '|' || FAJTA || '|' || ELO from CIMLETEK where CIMLET = 500 and ID_DEVIZA = 2"),
            QString("2|2|1"));
        w.NavInsert->click();
        typeText(w.EdtCimlet, "0,25");
        w.NavPost->click();
        QCOMPARE(dbText(env, "select FAJTA from CIMLETEK where CIMLET = 0.25"), QString("1"));
        // The forint's list does not show them.
        QVERIFY(w.QryDeviza.locate("KOD", QString("HUF")));
        QCOMPARE(w.QryCimlet.recordCount(), 12);
    }

    void movingToAnotherCurrencyDropsADenominationEdit()
    {
        LoggedIn env;
        TFrmDeviza w;
        showWindow(w);
        QVERIFY(w.QryDeviza.locate("KOD", QString("HUF")));
        QVERIFY(w.QryCimlet.locate("ID", qint64(1)));
        retype(w.EdtCimlet, "7");
        QVERIFY(w.QryCimlet.isEditing());  // typing started it
        QVERIFY(w.NavPost->isEnabled() && !w.NavInsert->isEnabled());
        QVERIFY(w.QryDeviza.locate("KOD", QString("EUR")));
        QVERIFY(!w.QryCimlet.isEditing());
        QVERIFY(w.QryDeviza.locate("KOD", QString("HUF")));
        QVERIFY(w.QryCimlet.locate("ID", qint64(1)));
        QCOMPARE(w.QryCimlet.asDouble("CIMLET").value_or(-1), 5.0);
        QCOMPARE(dbText(env, "select CIMLET from CIMLETEK where ID = 1"), QString("5"));
        QVERIFY(w.NavInsert->isEnabled() && !w.NavPost->isEnabled());
    }

    void denominationTitleClickSortsAndSurvivesACurrencyChange()
    {
        LoggedIn env;
        TFrmDeviza w;
        showWindow(w);
        QVERIFY(w.QryDeviza.locate("KOD", QString("HUF")));
        QCOMPARE(w.QryCimlet.asDouble("CIMLET").value_or(-1), 5.0);
        // "order by cimlet" ascending: the first click turns it round.
        w.wwDBGrid1TitleButtonClick(w.GrdCimlet, "CIMLET");
        QCOMPARE(w.QryCimlet.asDouble("CIMLET").value_or(-1), 20000.0);
        QVERIFY(!w.GrdCimlet->gridModel()->headerData(0, Qt::Horizontal, Qt::DecorationRole).isNull());
        QVERIFY(w.wwDBGrid1->gridModel()->headerData(0, Qt::Horizontal, Qt::DecorationRole).isNull());
        QVERIFY(w.QryDeviza.locate("KOD", QString("EUR")));
        QCOMPARE(w.QryCimlet.asDouble("CIMLET").value_or(-1), 200.0);
    }

    // ---- bank accounts ---------------------------------------------------------------

    void bankAccountChecks()
    {
        LoggedIn env;
        TFrmBankSzla w;
        showWindow(w);
        QTest::keyClick(w.wwDBGrid1, Qt::Key_F5);
        QVERIFY(w.EdtBankNev->hasFocus());
        w.BtnOk->click();
        QCOMPARE(env.sink.texts("message").last(), QString("Nem adott meg bank nevet"));
        typeText(w.EdtBankNev, "K&H Bank");
        QTest::keyClick(w.EdtBankNev, Qt::Key_Return);
        QVERIFY(w.EdtBankSzla->hasFocus());
        w.BtnOk->click();
        QCOMPARE(env.sink.texts("message").last(), QString("Nem adott meg bankszámla számot!"));
        QVERIFY(w.EdtBankSzla->hasFocus());
        QCOMPARE(w.QryBank.state(), db::DataSet::State::Insert);
        QTest::keyClick(w.EdtBankSzla, Qt::Key_Home);
        typeText(w.EdtBankSzla, "1020030040050060");
        w.BtnOk->click();
        QCOMPARE(w.QryBank.state(), db::DataSet::State::Browse);
        QCOMPARE(dbText(env, "select BANKSZAMLA || '|' || UJUZER from BANK where NEV = 'K&H Bank'"),
                 QString("10200300-40050060|1"));
    }

    // ---- deletion ------------------------------------------------------------------

    void deletionsAreWrittenAtOnce()
    {
        LoggedIn env;
        testsupport::exec(env.db.path(),
                          {"insert into CEG (ID, NEV, ELO) values (2, 'Törlendő', 1);",
                           "insert into UGYINTEZO (ID, ID_PARTNER, NEV, ELO) values (1, 1, 'Nagy Béla', 1);"});
        {
            TFrmCeg w;
            QVERIFY(w.QryCeg.locate("ID", qint64(2)));
            env.sink.answers = {true};
            w.BtnDelete->click();
            QCOMPARE(dbInt(env, "select ELO from CEG where ID = 2"), 0);
        }
        {
            TFrmPartnerUgyintezo w;
            w.SetPartner(1, "Példa Bt.");
            QCOMPARE(w.QryPartnerUgyint.recordCount(), 1);
            env.sink.answers = {true};
            w.BtnDelete->click();
            QCOMPARE(dbInt(env, "select ELO from UGYINTEZO where ID = 1"), 0);
        }
        {
            TFrmPartner w;
            QVERIFY(w.QryPartner.locate("ID", qint64(2)));
            env.sink.answers = {true};
            w.BtnDelete->click();
            QCOMPARE(dbInt(env, "select ELO from PARTNER where ID = 2"), 0);
        }
        {
            TFrmOrszag w;
            QVERIFY(w.QryOrszag.locate("ID", qint64(12)));
            env.sink.answers = {true};
            w.BtnDelete->click();
            QCOMPARE(dbInt(env, "select ELO from ORSZAG where ID = 12"), 0);
        }
        {
            TFrmVaros w;
            QVERIFY(w.QryVaros.locate("ID", qint64(6)));
            env.sink.answers = {true};
            w.BtnDelete->click();
            QCOMPARE(dbInt(env, "select ELO from VAROS where ID = 6"), 0);
        }
        {
            TFrmDeviza w;
            QVERIFY(w.QryDeviza.locate("ID", qint64(2)));
            QVERIFY(w.QryCimlet.locate("ID", qint64(26)));
            env.sink.answers = {false};
            w.NavDelete->click();
            QCOMPARE(dbInt(env, "select ELO from CIMLETEK where ID = 26"), 1);
            env.sink.answers = {true};
            w.NavDelete->click();
            QCOMPARE(dbInt(env, "select ELO from CIMLETEK where ID = 26"), 0);
            env.sink.answers = {true};
            w.BtnDelete->click();
            QCOMPARE(dbInt(env, "select ELO from DEVIZA where ID = 2"), 0);
        }
        {
            TFrmBankSzla w;
            QVERIFY(w.QryBank.locate("ID", qint64(1)));
            env.sink.answers = {true};
            w.BtnDelete->click();
            QCOMPARE(dbInt(env, "select count(*) from BANK where ID = 1"), 0);
        }
    }
};

QTEST_MAIN(MasterData2Test)
#include "MasterData2Test.moc"
