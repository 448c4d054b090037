// The voucher window driven as a cashier drives it, on real databases: choosing the pad,
// the header with its numbering and date rules, the item lines with the VAT split, the
// total, the negative-cash warning and closing the window.

#include "AppFixture.h"
#include "common/Seams.h"

#include "common/HuFormat.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "dbaware/EnterAsTab.h"
#include "vouchers/Beveteli.h"
#include "vouchers/Kiadasi.h"
#include "vouchers/NewTitleDialog.h"
#include "vouchers/VoucherStore.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using testsupport::dbInt;
using testsupport::dbText;
using testsupport::dbValue;
using testsupport::LoggedIn;
using testsupport::showWindow;
using testsupport::typeText;

namespace {
common::Money dbMoney(const LoggedIn& env, const QString& sql)
{
    return db::toMoney(dbValue(env.db, sql)).value_or(common::Money::fromCents(-999));
}

const QString kNegative = QStringLiteral("A pénztár egyenlege negatívba ment át! Kérem, javítsa!");

// Makes the demo income pad (ID 1) a pad of 2008 whose last serial is `sorszam`.
void padOf2008(const LoggedIn& env, qint64 sorszam, const QString& prefix = "B")
{
    testsupport::exec(env.db.path(),
                      {QString("update BIZONYLAT_TOMB set UTOTAG = '2008', SORSZAM = %1, ELOTAG = '%2' where ID = 1;")
                           .arg(sorszam)
                           .arg(prefix)});
}

// A voucher written behind the window's back, as another workstation would.
void insertVoucher(const LoggedIn& env, int id, int pad, const QDate& date, int serial, int lezart = 0)
{
    testsupport::exec(env.db.path(),
                      {QString("insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, BIZONYLAT_IRANYA, DATUM, ELO, LEZART, "
                               "BRUTTO, BIZSZAM, BIZONYLATSZAM, CEG_ID, PENZTAROS_ID) values (%1, %2, 1, '%3', 1, %4, "
                               "0, %5, 'B/%5', 1, 1);")
                           .arg(id)
                           .arg(pad)
                           .arg(date.toString(Qt::ISODate))
                           .arg(lezart)
                           .arg(serial)});
}

// Opens the income window on the demo income pad with a new voucher started.
void openOnPad(TFrmBeKiParent& w)
{
    showWindow(w);
    QVERIFY(w.BtnBizTombValaszt->isEnabled());
    w.BtnBizTombValaszt->click();
    QCOMPARE(w.PageControl1->currentIndex(), 1);
    QCOMPARE(w.QryBizonylat.state(), db::DataSet::State::Insert);
}

void chooseRate(TFrmBeKiParent& w, const QString& name)
{
    const int i = w.CmbAfa->findText(name);
    QVERIFY(i >= 0);
    w.CmbAfa->setCurrentIndex(i);
    emit w.CmbAfa->activated(i);
}

// Starts a line, types the title, leaves the title field and types the amount.
void typeLine(TFrmBeKiParent& w, const QString& title, const QString& amount)
{
    w.BtnUjTetel->click();
    QVERIFY(w.QryBizonylatTetel.isEditing());
    w.CmbJogcim->setFocus();
    typeText(w.CmbJogcim->lineEdit(), title);
    w.EdtSzamlaszam->setFocus();
    // leaving the title field fills the line from the title
    w.EdtBrutto->setFocus();
    w.EdtBrutto->selectAll();
    typeText(w.EdtBrutto, amount);
}
// Answers the question a new title asks, when it comes, by keys to whatever has the
// focus in it: the account typed over what it offers, then Enter. What it asked (its
// question and the account offered) is added to `asked`.
// Answers the new-title question as soon as it is on screen. It is looked for again
// every 20 ms for up to ten seconds: on a loaded machine the question can come later
// than any fixed delay, and a question never answered would hang the test.
void answerNewTitle(const QString& account, QStringList* asked = nullptr, int triesLeft = 500)
{
    QTimer::singleShot(20, [asked, account, triesLeft] {
        auto* d = qobject_cast<NewTitleDialog*>(QApplication::activeModalWidget());
        if (!d) {
            if (triesLeft > 0) answerNewTitle(account, asked, triesLeft - 1);
            return;
        }
        if (asked) *asked << d->findChild<QLabel*>("LblKerdes")->text() + u'|' + d->EdtFokonyv->text();
        QWidget* f = QApplication::focusWidget();
        QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f, account);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
}
}  // namespace

class VoucherWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { dbaware::EnterAsTab::install(); }

    void numbering_data()
    {
        QTest::addColumn<qint64>("sorszam");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("expected");
        QTest::newRow("after 41") << qint64(41) << "B"
                                  << "B/000000042/2008";
        QTest::newRow("ten digits") << qint64(1234567889) << "B"
                                    << "B/1234567890/2008";
        QTest::newRow("blanks around the prefix") << qint64(0) << "  X "
                                                  << "X/000000001/2008";
    }
    void numbering()
    {
        QFETCH(qint64, sorszam);
        QFETCH(QString, prefix);
        QFETCH(QString, expected);
        LoggedIn env;
        padOf2008(env, sorszam, prefix);
        TFrmBeveteli w;
        openOnPad(w);
        QVERIFY(db::isNull(w.QryBizonylat.value("BIZSZAM")));
        w.DtpDatum->setDate(QDate(2008, 3, 15));
        w.BtnOk->click();
        QVERIFY(env.sink.texts("message").isEmpty());
        QCOMPARE(w.QryBizonylat.state(), db::DataSet::State::Browse);
        QCOMPARE(w.EdtBizonylatszam->text(), expected);
        const qint64 id = *w.QryBizonylat.asInt("ID");
        QCOMPARE(dbText(env, QString("select BIZONYLATSZAM from BIZONYLAT where ID = %1").arg(id)), expected);
        QCOMPARE(dbInt(env, QString("select BIZSZAM from BIZONYLAT where ID = %1").arg(id)), sorszam + 1);
        QCOMPARE(dbInt(env, "select SORSZAM from BIZONYLAT_TOMB where ID = 1"), sorszam + 1);
        QCOMPARE(dbText(env, QString("select PENZTAROS_ID || '/' || ELO || '/' || LEZART || '/' || "
                                     "BIZONYLAT_IRANYA || '/' || CEG_ID from BIZONYLAT where ID = %1")
                                 .arg(id)),
                 QString("1/1/0/1/1"));
        // A later save keeps the number it was given.
        w.BtnEdit->click();
        w.DtpDatum->setDate(QDate(2008, 3, 16));
        w.BtnOk->click();
        QCOMPARE(dbText(env, QString("select BIZONYLATSZAM from BIZONYLAT where ID = %1").arg(id)), expected);
        QCOMPARE(dbInt(env, "select SORSZAM from BIZONYLAT_TOMB where ID = 1"), sorszam + 1);
    }

    void dateRules()
    {
        LoggedIn env;
        padOf2008(env, 1);
        insertVoucher(env, 500, 1, QDate(2008, 3, 15), 1);
        // The day before the pad's latest voucher: a new voucher is dated like that one
        // (never earlier than the pad's latest).
        common::setClock([] { return QDateTime(QDate(2008, 3, 14), QTime(9, 0)); });
        struct ClockBack {
            ~ClockBack() { common::setClock({}); }
        } clockBack;
        TFrmBeveteli w;
        openOnPad(w);
        QCOMPARE(w.DtpDatum->date(), QDate(2008, 3, 15));

        w.DtpDatum->setDate(QDate(2008, 3, 14));
        w.BtnOk->click();
        QCOMPARE(env.sink.texts("message"), QStringList{"Van már későbbi dátum a bizonylatok között! Utolsó dátum: " +
                                                        common::shortDate(QDate(2008, 3, 15))});
        QVERIFY(w.DtpDatum->hasFocus());
        QCOMPARE(w.QryBizonylat.state(), db::DataSet::State::Insert);
        QCOMPARE(dbInt(env, "select SORSZAM from BIZONYLAT_TOMB where ID = 1"), 1);

        env.sink.clear();
        w.DtpDatum->setDate(QDate(2007, 12, 31));
        w.BtnOk->click();
        // The later-date rule speaks first; it names the latest date again.
        QCOMPARE(env.sink.texts("message").size(), 1);

        // The year rule: 31 December 2007 cannot go into a 2008 pad, even as an existing
        // voucher moved back.
        env.sink.clear();
        w.DtpDatum->setDate(QDate(2008, 3, 15));  // the same day is accepted
        w.BtnOk->click();
        QVERIFY(env.sink.texts("message").isEmpty());
        QCOMPARE(w.QryBizonylat.state(), db::DataSet::State::Browse);
        w.BtnEdit->click();
        w.DtpDatum->setDate(QDate(2007, 12, 31));
        w.BtnOk->click();
        QCOMPARE(env.sink.texts("message"), QStringList{"Ebbe a tömbe csak 2008 évi bizonylatokat rögzíthet!"});
        // An existing voucher may move earlier within the year: the later-date rule is for
        // new vouchers only.
        env.sink.clear();
        w.DtpDatum->setDate(QDate(2008, 1, 2));
        w.BtnOk->click();
        QVERIFY(env.sink.texts("message").isEmpty());
        const qint64 id = *w.QryBizonylat.asInt("ID");
        QCOMPARE(dbText(env, QString("select DATUM from BIZONYLAT where ID = %1").arg(id)).left(10),
                 QString("2008-01-02"));
    }

    // A pad without live vouchers offers today: in a pad of another year the voucher
    // cannot be saved until a date of the pad's year is entered.
    void emptyPadNeedsARealDate()
    {
        LoggedIn env;
        padOf2008(env, 0);
        TFrmBeveteli w;
        openOnPad(w);
        QCOMPARE(w.DtpDatum->date(), common::now().date());
        w.BtnOk->click();
        QCOMPARE(env.sink.texts("message"), QStringList{"Ebbe a tömbe csak 2008 évi bizonylatokat rögzíthet!"});
        QCOMPARE(w.QryBizonylat.state(), db::DataSet::State::Insert);
        // Starting an item line saves the header first: refused the same way, no line.
        w.BtnUjTetel->click();
        QVERIFY(!w.QryBizonylatTetel.isEditing());
        QCOMPARE(dbInt(env, "select count(*) from BIZONYLAT"), 0);
        QCOMPARE(dbInt(env, "select SORSZAM from BIZONYLAT_TOMB where ID = 1"), 0);
        // The empty date can be typed in full with the keyboard.
        w.DtpDatum->setFocus();
        QTest::keyClicks(w.DtpDatum, "2008.03.05");
        QCOMPARE(w.DtpDatum->date(), QDate(2008, 3, 5));
        w.BtnOk->click();
        QCOMPARE(dbText(env, "select BIZONYLATSZAM || ' ' || cast(DATUM as date) from BIZONYLAT"),
                 QString("B/000000001/2008 2008-03-05"));
    }

    // A closing makes its period final: no voucher may be dated into it afterwards.
    void dateInTheClosedPeriodIsRefused()
    {
        LoggedIn env;
        padOf2008(env, 1);
        // What a closing to 15 March leaves: its vouchers closed and the day it closed to.
        insertVoucher(env, 500, 1, QDate(2008, 3, 15), 1, 1);
        testsupport::exec(env.db.path(), {"insert into ZARAS (ID, CEG_ID, DATUM, LEZARVA_NAP) "
                                          "values (1, 1, current_timestamp, '2008-03-15');"});
        TFrmBeveteli w;
        openOnPad(w);
        w.DtpDatum->setDate(QDate(2008, 3, 15));
        w.BtnOk->click();
        QCOMPARE(env.sink.texts("message").size(), 1);
        QVERIFY(env.sink.texts("message").first().contains(common::shortDate(QDate(2008, 3, 15))));
        QCOMPARE(w.QryBizonylat.state(), db::DataSet::State::Insert);
        env.sink.clear();
        w.DtpDatum->setDate(QDate(2008, 3, 16));
        w.BtnOk->click();
        QVERIFY(env.sink.texts("message").isEmpty());
        // Nor may an open voucher be moved back into it.
        w.BtnEdit->click();
        w.DtpDatum->setDate(QDate(2008, 3, 1));
        w.BtnOk->click();
        QCOMPARE(env.sink.texts("message").size(), 1);
        QCOMPARE(w.QryBizonylat.state(), db::DataSet::State::Edit);
    }

    // A voucher closed while the window shows it (by the closing window of this very
    // workstation or another) must not be changed or reopened by a stale copy.
    void closedVoucherRefusesHeaderAndItems()
    {
        LoggedIn env;
        TFrmBeveteli w;
        openOnPad(w);
        w.DtpDatum->setDate(QDate::currentDate());
        typeLine(w, "Irodaszer", "1000");
        w.BtnOkTetel->click();
        const qint64 id = *w.QryBizonylat.asInt("ID");
        QCOMPARE(dbMoney(env, QString("select BRUTTO from BIZONYLAT where ID = %1").arg(id)),
                 common::Money::fromUnits(1000));

        testsupport::exec(env.db.path(), {QString("update BIZONYLAT set LEZART = 1 where ID = %1;").arg(id)});
        env.sink.clear();
        QTest::keyClick(w.wwDBGrid1, Qt::Key_F4);
        QCOMPARE(env.sink.texts("message"), QStringList{vouchers::kClosedText});
        QVERIFY(!w.QryBizonylat.isEditing());
        QVERIFY(!w.Panel2->isEnabled());
        env.sink.clear();
        w.BtnUjTetelClick();
        QCOMPARE(env.sink.texts("message"), QStringList{vouchers::kClosedText});
        QVERIFY(!w.QryBizonylatTetel.isEditing());
        w.BtnDelTetelClick();
        QCOMPARE(
            dbInt(env, QString("select count(*) from BIZONYLAT_TETEL where ELO = 1 and BIZONYLAT_ID = %1").arg(id)), 1);
        QCOMPARE(dbInt(env, QString("select LEZART from BIZONYLAT where ID = %1").arg(id)), 1);
    }

    // Closed between the start of an edit and its save: the save is refused and the
    // stored voucher stays closed with its values.
    void closedWhileBeingEditedIsNotWritten()
    {
        LoggedIn env;
        TFrmBeveteli w;
        openOnPad(w);
        w.DtpDatum->setDate(QDate::currentDate());
        w.BtnOk->click();
        const qint64 id = *w.QryBizonylat.asInt("ID");
        w.BtnEdit->click();
        w.CmbPartner->setCurrentIndex(0);
        emit w.CmbPartner->activated(0);
        // A closing to today, as the closing window leaves it.
        testsupport::exec(env.db.path(), {QString("update BIZONYLAT set LEZART = 1 where ID = %1;").arg(id),
                                          "insert into ZARAS (ID, CEG_ID, DATUM, LEZARVA_NAP) "
                                          "values (1, 1, current_timestamp, current_date);"});
        w.BtnOk->click();
        // Refused (the closed period or the closed voucher itself), nothing written.
        QCOMPARE(env.sink.texts("message").size() + env.sink.texts("error").size(), 1);
        QVERIFY(w.QryBizonylat.isEditing());
        QVERIFY(db::isNull(dbValue(env.db, QString("select ID_PARTNER from BIZONYLAT where ID = %1").arg(id))));
        QCOMPARE(dbInt(env, QString("select LEZART from BIZONYLAT where ID = %1").arg(id)), 1);
    }

    void vatSplit_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<qint64>("vatCents");
        QTest::addColumn<qint64>("netCents");
        QTest::newRow("1270 at 27 %") << "1270"
                                      << "27%" << qint64(27000) << qint64(100000);
        QTest::newRow("1250 at 0 %") << "1250"
                                     << "0%" << qint64(0) << qint64(125000);
        QTest::newRow("third decimal") << "10"
                                       << "27%" << qint64(213) << qint64(787);
        QTest::newRow("-4 at 5 %") << "-4"
                                   << "5%" << qint64(-19) << qint64(-381);
    }
    void vatSplit()
    {
        QFETCH(QString, amount);
        QFETCH(QString, rate);
        QFETCH(qint64, vatCents);
        QFETCH(qint64, netCents);
        LoggedIn env;
        TFrmBeveteli w;
        openOnPad(w);
        w.DtpDatum->setDate(QDate::currentDate());
        typeLine(w, "Irodaszer", amount);
        chooseRate(w, rate);
        w.BtnOkTetel->click();
        QVERIFY(env.sink.texts("message").isEmpty());
        const qint64 id = *w.QryBizonylatTetel.asInt("ID");
        // NETTO holds the VAT part, AFA the net part.
        QCOMPARE(dbMoney(env, QString("select NETTO from BIZONYLAT_TETEL where ID = %1").arg(id)).cents(), vatCents);
        QCOMPARE(dbMoney(env, QString("select AFA from BIZONYLAT_TETEL where ID = %1").arg(id)).cents(), netCents);
        QCOMPARE(w.EdtNetto->text(), common::Money::fromCents(vatCents).toString());
    }

    // The split uses the line's own rate, not the row the rate list was left on by an
    // earlier line; and it follows a change of the rate.
    void splitUsesTheLinesOwnRate()
    {
        LoggedIn env;
        TFrmBeveteli w;
        openOnPad(w);
        w.DtpDatum->setDate(QDate::currentDate());
        typeLine(w, "Posta költség", "500");  // a title at 0 %
        w.BtnOkTetel->click();
        QVERIFY(w.QryAfa.locate("ID", qint64(4)));  // the list stands on 0 %
        typeLine(w, "Bérleti díj", "1270");         // a new title: the pad's 27 %
        QCOMPARE(w.QryBizonylatTetel.asInt("AFA_ID"), 1);
        answerNewTitle("5211");
        w.BtnOkTetel->click();
        const qint64 second = *w.QryBizonylatTetel.asInt("ID");
        QCOMPARE(dbMoney(env, QString("select NETTO from BIZONYLAT_TETEL where ID = %1").arg(second)),
                 common::Money::fromUnits(270));
        // Changing the rate of a stored line splits it again.
        w.BtnTetelEditClick();
        chooseRate(w, "5%");
        w.BtnOkTetel->click();
        QCOMPARE(dbMoney(env, QString("select NETTO from BIZONYLAT_TETEL where ID = %1").arg(second)).cents(), 6048);
        QCOMPARE(dbMoney(env, QString("select AFA from BIZONYLAT_TETEL where ID = %1").arg(second)).cents(), 120952);
    }

    void titleAndPadRates()
    {
        LoggedIn env;
        testsupport::exec(env.db.path(), {"update BIZONYLAT_TOMB set ID_AFA = 3 where ID = 1;"});
        TFrmBeveteli w;
        openOnPad(w);
        w.DtpDatum->setDate(QDate::currentDate());
        typeLine(w, "Irodaszer", "100");  // title at 27 %, pad at 5 %: the title wins
        QCOMPARE(w.QryBizonylatTetel.asInt("AFA_ID"), 1);
        QCOMPARE(w.QryBizonylatTetel.text("JOGCIIM_FOKONYV"), QString("5121"));
        QCOMPARE(w.QryBizonylatTetel.asInt("JOGCIM_ID"), 2);
        w.BtnOkTetel->click();
        typeLine(w, "Pénzfelvétel bankból", "100");  // a title without a rate: the pad's
        QCOMPARE(w.QryBizonylatTetel.asInt("AFA_ID"), 3);
        QCOMPARE(w.QryBizonylatTetel.text("JOGCIIM_FOKONYV"), QString("3891"));
        w.BtnOkTetel->click();
        QVERIFY(env.sink.texts("message").isEmpty());
    }

    void lineChecksAndTotal()
    {
        LoggedIn env;
        TFrmBeveteli w;
        openOnPad(w);
        w.DtpDatum->setDate(QDate::currentDate());
        typeLine(w, "Irodaszer", "0");
        w.BtnOkTetel->click();
        QCOMPARE(env.sink.texts("message"), QStringList{"Az összeg nem lehet nulla!"});
        QVERIFY(w.QryBizonylatTetel.isEditing());
        QVERIFY(w.EdtBrutto->hasFocus());
        env.sink.clear();
        w.EdtBrutto->selectAll();
        typeText(w.EdtBrutto, "10000000000");
        w.BtnOkTetel->click();
        QCOMPARE(env.sink.texts("message").size(), 1);
        QVERIFY(w.QryBizonylatTetel.isEditing());
        env.sink.clear();
        w.EdtBrutto->selectAll();
        typeText(w.EdtBrutto, "-5");
        w.BtnOkTetel->click();
        QCOMPARE(env.sink.texts("message").size(), 1);
        env.sink.clear();
        w.EdtBrutto->selectAll();
        typeText(w.EdtBrutto, "-4");
        w.BtnOkTetel->click();
        QVERIFY(env.sink.texts("message").isEmpty());
        const qint64 id = *w.QryBizonylat.asInt("ID");
        auto total = [&] { return dbMoney(env, QString("select BRUTTO from BIZONYLAT where ID = %1").arg(id)); };
        QCOMPARE(total(), common::Money::fromUnits(-4));

        w.BtnUjTetelClick();
        w.BtnOkTetel->click();
        QCOMPARE(env.sink.texts("message"), QStringList{"Nem adott meg jogcímet!"});
        QVERIFY(w.CmbJogcim->hasFocus());
        w.BtnCancelTetel->click();

        typeLine(w, "Irodaszer", "12504,50");
        w.BtnOkTetel->click();
        QCOMPARE(total().cents(), 1250050);
        QCOMPARE(w.EdtSzumBrutto->text(), common::Money::fromCents(1250050).toString());

        // Deleting every line leaves a total of 0, written; each deletion is asked first.
        env.sink.answers = {false};
        w.BtnDelTetelClick();
        QCOMPARE(env.sink.texts("question").last(), QString("|Biztosan törli a tételt: „Irodaszer 12 504,50”?|"));
        QCOMPARE(total().cents(), 1250050);
        env.sink.answers = {true, true};
        w.BtnDelTetelClick();
        w.BtnDelTetelClick();
        QCOMPARE(
            dbInt(env, QString("select count(*) from BIZONYLAT_TETEL where ELO = 1 and BIZONYLAT_ID = %1").arg(id)), 0);
        QCOMPARE(total(), common::Money());
        QCOMPARE(dbInt(env, "select count(*) from BIZONYLAT_TETEL where ELO = 0"), 2);
    }

    // A typed title the company does not have becomes a new title once the question that
    // names it is answered with its ledger account (offered from the line's field); the
    // line carries the new title's key and account. Another spelling is another title.
    void typedTitlesAreAdded()
    {
        LoggedIn env;
        TFrmBeveteli w;
        openOnPad(w);
        w.DtpDatum->setDate(QDate::currentDate());
        QStringList asked;
        auto answer = [&asked](const QString& account) { answerNewTitle(account, &asked); };
        typeLine(w, "Bérleti díj", "1000");
        w.EdtFokonyviSzam->setFocus();
        typeText(w.EdtFokonyviSzam, "5211");
        answer("5211");
        w.BtnOkTetel->click();
        typeLine(w, "irodaszer", "1000");
        answer("5122");
        w.BtnOkTetel->click();
        QVERIFY(env.sink.texts("message").isEmpty());
        QCOMPARE(asked.size(), 2);
        QVERIFY2(asked[0].contains(QString::fromUtf8("„Bérleti díj”")) && asked[0].endsWith("|5211"),
                 qPrintable(asked[0]));
        QCOMPARE(
            dbText(env, "select FOKONYVISZAM || '/' || ID_AFA || '/' || ID_CEG from JOGCIM where NEV = 'Bérleti díj'"),
            QString("5211/1/1"));
        QCOMPARE(dbText(env, "select FOKONYVISZAM from JOGCIM where NEV = 'irodaszer'"), QString("5122"));
        QCOMPARE(dbInt(env, "select count(*) from JOGCIM where NEV = 'Irodaszer'"), 1);
        QCOMPARE(dbInt(env,
                       "select count(*) from BIZONYLAT_TETEL t join JOGCIM j on j.ID = t.JOGCIM_ID "
                       "where t.JOGCIM_NEV = j.NEV and t.JOGCIIM_FOKONYV = j.FOKONYVISZAM "
                       "and j.NEV in ('Bérleti díj', 'irodaszer')"),
                 2);
        QVERIFY(w.QryJogcim.locate("NEV", QString("Bérleti díj")));
    }

    void negativeCash_data()
    {
        QTest::addColumn<bool>("ignore");
        QTest::newRow("warned") << false;
        QTest::newRow("NEGATIV = 1") << true;
    }
    // In a company that warns (one kept from before the rule): an expense that takes the
    // desk below zero on its own day is reported when it is saved (the day's own vouchers
    // count), never when the warning is switched off.
    void negativeCash()
    {
        QFETCH(bool, ignore);
        LoggedIn env;
        testsupport::exec(env.db.path(), {"update CEG set NEGATIV_TILTAS = 0;"});
        env.dm->IgnoreNegativ = ignore;
        TFrmKiadasi w;
        showWindow(w);
        w.BtnBizTombValaszt->click();
        w.DtpDatum->setDate(QDate::currentDate());
        typeLine(w, "Irodaszer", "60000");
        w.BtnOkTetel->click();
        QVERIFY(!env.sink.texts("info").contains(kNegative));
        typeLine(w, "Irodaszer", "60000");
        w.BtnOkTetel->click();
        QCOMPARE(env.sink.texts("info").contains(kNegative), !ignore);
    }

    // In a company that refuses a negative desk (a new company): the line that would take
    // the desk below zero is refused with the desk, the day and the balance named, and
    // nothing of it is written; the line stays as typed. The program-wide "ignore" switch
    // does not lift the refusal.
    void negativeCashRefused()
    {
        LoggedIn env;
        env.dm->IgnoreNegativ = true;
        TFrmKiadasi w;
        showWindow(w);
        w.BtnBizTombValaszt->click();
        const QDate today = QDate::currentDate();
        w.DtpDatum->setDate(today);
        typeLine(w, "Irodaszer", "60000");
        w.BtnOkTetel->click();
        QVERIFY(env.sink.texts().isEmpty());
        typeLine(w, "Irodaszer", "60000");
        w.BtnOkTetel->click();
        QCOMPARE(env.sink.texts("error"),
                 QStringList{"A pénztár nem mehet negatívba: a(z) „Központi pénztár” pénztár egyenlege " +
                             common::shortDate(today) + " napján -20 000,00 lenne. A bizonylat nem került mentésre."});
        QVERIFY(w.QryBizonylatTetel.isEditing());
        QCOMPARE(dbText(env, "select sum(BRUTTO) from BIZONYLAT where ELO = 1"), QString("60000.00"));
        QCOMPARE(dbInt(env, "select count(*) from BIZONYLAT_TETEL where ELO = 1"), 1);
        QCOMPARE(dbText(env, "select NYITO from proc_getnyito(current_date + 1, 1)"), QString("40000.00"));
    }

    // The window remembers the desk and pad per company and direction; with the
    // company's "use the last pad" flag it goes straight to the new voucher.
    void iniPreselection_data()
    {
        QTest::addColumn<int>("useLast");
        QTest::newRow("choose") << 0;
        QTest::newRow("straight to page 2") << 1;
    }
    void iniPreselection()
    {
        QFETCH(int, useLast);
        LoggedIn env;
        testsupport::exec(env.db.path(),
                          {"insert into PENZTAR (ID, CEG_ID, ID_DEVIZA, NEV, ELO) values (3, 1, 1, 'Fiók pénztár', 1);",
                           "insert into BIZONYLAT_TOMB (ID, CEG_ID, PENZTAR_ID, ID_DEVIZA, ELOTAG, UTOTAG, SORSZAM, "
                           "KEZDOSZORSZAM, ELO, BIZONYLAT_IRANYA, NEV) values (6, 1, 3, 1, 'F', '2008', 0, 1, 1, 1, "
                           "'Első fiók tömb');",
                           "insert into BIZONYLAT_TOMB (ID, CEG_ID, PENZTAR_ID, ID_DEVIZA, ELOTAG, UTOTAG, SORSZAM, "
                           "KEZDOSZORSZAM, ELO, BIZONYLAT_IRANYA, NEV) values (7, 1, 3, 1, 'G', '2008', 0, 1, 1, 1, "
                           "'Második fiók tömb');"});
        {
            QSettings ini(TFrmBeKiParent::iniFileName(), QSettings::IniFormat);
            ini.setValue("BEVETELIP/1", 3);
            ini.setValue("BEVETELIT/1", 7);
            ini.setValue("KiadasiP/1", 1);
        }
        env.dm->UseLastTomb = useLast;
        TFrmBeveteli w;
        showWindow(w);
        QCOMPARE(w.CmbPenztar->currentText(), QString("Fiók pénztár"));
        QCOMPARE(w.CmbTomb->currentText(), QString("Második fiók tömb"));
        if (useLast) {
            QCOMPARE(w.PageControl1->currentIndex(), 1);
            QCOMPARE(w.QryBizonylat.state(), db::DataSet::State::Insert);
            QCOMPARE(w.QryBizonylat.asInt("ID_BIZONYLAT_TOMB"), 7);
        } else {
            QCOMPARE(w.PageControl1->currentIndex(), 0);
            QVERIFY(w.BtnBizTombValaszt->hasFocus());
            // Choosing the other pad and going on remembers it.
            w.CmbTomb->setCurrentIndex(w.CmbTomb->findText("Első fiók tömb"));
            w.BtnBizTombValaszt->click();
            QSettings ini(TFrmBeKiParent::iniFileName(), QSettings::IniFormat);
            QCOMPARE(ini.value("BEVETELIT/1").toInt(), 6);
            QCOMPARE(ini.value("BEVETELIP/1").toInt(), 3);
            QCOMPARE(w.windowTitle(),
                     QString("Bevételi pénztárbizonylat Pénztár: Fiók pénztár, Bizonylattömb: Első fiók tömb"));
        }
    }

    void closingQuestion()
    {
        LoggedIn env;
        padOf2008(env, 0);
        {
            // "Nem": the new voucher is dropped and the window closes.
            TFrmBeveteli w;
            openOnPad(w);
            w.DtpDatum->setDate(QDate(2008, 5, 5));
            env.sink.answers = {false};
            QVERIFY(w.close());
            QCOMPARE(env.sink.texts("question"), QStringList{"|Menti az adatokat?|"});
            QCOMPARE(dbInt(env, "select count(*) from BIZONYLAT"), 0);
        }
        env.sink.clear();
        {
            // "Igen" with a date the pad refuses: the reason is shown and the window stays
            // open with the voucher still being typed.
            TFrmBeveteli w;
            openOnPad(w);
            w.DtpDatum->setDate(QDate(2007, 5, 5));
            env.sink.answers = {true};
            QVERIFY(!w.close());
            QCOMPARE(env.sink.texts("message"), QStringList{"Ebbe a tömbe csak 2008 évi bizonylatokat rögzíthet!"});
            QCOMPARE(w.QryBizonylat.state(), db::DataSet::State::Insert);
            // Corrected, "Igen" saves and closes.
            w.DtpDatum->setDate(QDate(2008, 5, 5));
            env.sink.answers = {true};
            QVERIFY(w.close());
            QCOMPARE(dbText(env, "select BIZONYLATSZAM from BIZONYLAT"), QString("B/000000001/2008"));
        }
    }

    // A save that failed (another workstation held the pad too long) and was then
    // cancelled must not be written along with the next voucher: no voucher without a
    // number, no number taken for it.
    void cancelledFailedSaveIsNotWrittenLater()
    {
        LoggedIn env;
        TFrmBeveteli w;
        openOnPad(w);
        w.DtpDatum->setDate(QDate::currentDate());
        {
            db::Attachment other(env.db.options());
            db::Transaction hold(other, db::Transaction::Profile::ReadCommitted, false);
            db::Query lock(other, hold, {"update BIZONYLAT_TOMB set UDATUM = current_timestamp where ID = 1"});
            lock.execute();
            w.BtnOk->click();
            QCOMPARE(env.sink.texts("error").size(), 1);
            QVERIFY(w.QryBizonylat.isEditing());
            w.BtnMegsem->click();
            hold.rollback();
        }
        QVERIFY(!w.QryBizonylat.updatesPending());
        w.BtnUj->click();
        w.DtpDatum->setDate(QDate::currentDate());
        w.BtnOk->click();
        QCOMPARE(dbInt(env, "select count(*) from BIZONYLAT"), 1);
        QCOMPARE(dbInt(env, "select count(*) from BIZONYLAT where BIZSZAM is null"), 0);
        QCOMPARE(dbInt(env, "select SORSZAM from BIZONYLAT_TOMB where ID = 1"), 1);
    }

    // The function keys act through their buttons, only while these are enabled.
    void functionKeysFollowTheButtons()
    {
        LoggedIn env;
        TFrmBeveteli w;
        openOnPad(w);
        QVERIFY(!w.BtnUj->isEnabled());
        QVERIFY(w.BtnOk->isEnabled());
        QTest::keyClick(w.CmbPartner, Qt::Key_F5);  // disabled while inserting
        QCOMPARE(w.QryBizonylat.state(), db::DataSet::State::Insert);
        w.DtpDatum->setDate(QDate::currentDate());
        QTest::keyClick(w.DtpDatum, Qt::Key_R, Qt::AltModifier);
        QTRY_COMPARE(w.QryBizonylat.state(), db::DataSet::State::Browse);  // a mnemonic animates its click
        QVERIFY(w.BtnUj->isEnabled());
        QTest::keyClick(w.DtpDatum, Qt::Key_F5);
        QCOMPARE(w.QryBizonylat.state(), db::DataSet::State::Insert);
        QTest::keyClick(w.DtpDatum, Qt::Key_M, Qt::AltModifier);
        QTRY_COMPARE(w.QryBizonylat.state(), db::DataSet::State::Browse);
        QCOMPARE(dbInt(env, "select count(*) from BIZONYLAT"), 1);
    }
};

QTEST_MAIN(VoucherWindowTest)
#include "VoucherWindowTest.moc"
