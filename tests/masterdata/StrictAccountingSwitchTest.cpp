// The company's "Szigorú számadás" switch, driven by keys: switching it on a saved company
// is asked once more, a "no" keeps the row in editing with nothing written, a "yes" saves
// it and the change log names the user; a new company starts with it on.

#include "AppFixture.h"

#include "masterdata/Ceg.h"

#include <QPushButton>
#include <QtTest>

using testsupport::dbInt;
using testsupport::dbText;
using testsupport::LoggedIn;

namespace {

bool tabTo(QWidget* target)
{
    for (int i = 0; i < 30 && QApplication::focusWidget() != target; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return QApplication::focusWidget() == target;
}

}  // namespace

class StrictAccountingSwitchTest : public QObject {
    Q_OBJECT
private slots:
    void switchingIsAskedAndLogged()
    {
        LoggedIn env;
        TFrmCeg w;
        testsupport::showWindow(w);
        QVERIFY(w.ChkSzigoru->isChecked());  // the demo company is a new one: on

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        QVERIFY(tabTo(w.ChkSzigoru));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(!w.ChkSzigoru->isChecked());
        env.sink.answers = {false};
        QVERIFY(tabTo(w.BtnOk));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(env.sink.texts("question").size(), 1);
        QVERIFY(env.sink.texts("question").first().contains("Kikapcsolja a szigorú számadást?"));
        QCOMPARE(w.QryCeg.state(), db::DataSet::State::Edit);
        QCOMPARE(QApplication::focusWidget(), w.ChkSzigoru);
        QVERIFY(!w.ChkSzigoru->isChecked());
        QCOMPARE(dbInt(env, "select SZIGORU_SZAMADAS from CEG where ID = 1"), 1);

        env.sink.answers = {true};
        QVERIFY(tabTo(w.BtnOk));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(env.sink.texts("question").size(), 2);
        QCOMPARE(w.QryCeg.state(), db::DataSet::State::Browse);
        QCOMPARE(dbInt(env, "select SZIGORU_SZAMADAS from CEG where ID = 1"), 0);
        QCOMPARE(dbText(env,
                        "select first 1 coalesce(UJUZER, -1) || '|' || MUVELET from VALTOZASNAPLO "
                        "where TABLA = 'CEG' and KULCS = '1' and VALTOZAS containing 'SZIGORU_SZAMADAS' "
                        "order by ID desc"),
                 QString("1|M"));

        // Saving the company again without touching the switch asks nothing.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QTest::keyClicks(QApplication::focusWidget(), " Kft");
        QVERIFY(tabTo(w.BtnOk));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(w.QryCeg.state(), db::DataSet::State::Browse);
        QCOMPARE(env.sink.texts("question").size(), 2);

        // A new company starts with the switch on.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        QCOMPARE(w.QryCeg.state(), db::DataSet::State::Insert);
        QVERIFY(w.ChkSzigoru->isChecked());
        QVERIFY(tabTo(w.BtnMegsem));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(w.QryCeg.state(), db::DataSet::State::Browse);
    }
};

QTEST_MAIN(StrictAccountingSwitchTest)
#include "StrictAccountingSwitchTest.moc"
