// The save step of the maintenance windows, played by keys: what "Rendben" saves is
// durable at once (another connection sees it while the window is still open), and a
// save the database layer refuses loses nothing — neither the stored row nor the typed
// change, which the next good save writes.

#include "AppFixture.h"

#include "dbaware/EnterAsTab.h"
#include "masterdata/Orszag.h"

#include <QApplication>
#include <QtTest>

using testsupport::dbInt;
using testsupport::dbText;
using testsupport::LoggedIn;
using testsupport::showWindow;
using testsupport::typeText;

namespace {
QWidget* focused()
{
    QWidget* w = QApplication::focusWidget();
    if (!w) qFatal("no widget has the focus");
    return w;
}

void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(focused(), Qt::Key(key), mods); }

// Empties the focused box and types the text.
void retype(const QString& text)
{
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_Delete);
    typeText(focused(), text);
}
}  // namespace

class AlapSaveTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { dbaware::EnterAsTab::install(); }

    void savedRowIsDurableAtOnceAndARefusedSaveLosesNothing()
    {
        LoggedIn env;
        TFrmOrszag w;
        showWindow(w);
        const qint64 before = dbInt(env, "select count(*) from ORSZAG");

        // F5, a name with accents, Enter to the code, Alt+R.
        press(Qt::Key_F5);
        QCOMPARE(w.QryOrszag.state(), db::DataSet::State::Insert);
        typeText(focused(), "Őrország");
        press(Qt::Key_Return);
        typeText(focused(), "OR");
        press(Qt::Key_R, Qt::AltModifier);
        QTRY_COMPARE(w.QryOrszag.state(), db::DataSet::State::Browse);
        QVERIFY(env.sink.entries.empty());
        // Durable while the window and its browsing transaction are still open.
        QCOMPARE(dbInt(env,
                       "select count(*) from ORSZAG where NEV = 'Őrország' and CODE = 'OR' and ELO = 1 "
                       "and UJUZER = 1 and UDATUM is not null"),
                 1);
        QCOMPARE(dbInt(env, "select count(*) from ORSZAG"), before + 1);
        const qint64 id = *w.QryOrszag.asInt("ID");

        // F4 and a name Windows-1250 cannot hold: the save is refused with one message.
        press(Qt::Key_F4);
        QCOMPARE(w.QryOrszag.state(), db::DataSet::State::Edit);
        retype(QString::fromUtf8("Nyíl → ország"));
        press(Qt::Key_R, Qt::AltModifier);
        QTRY_COMPARE(env.sink.texts("error").size(), 1);
        // The stored row is as it was, and nothing else was written.
        QCOMPARE(dbText(env, QString("select NEV from ORSZAG where ID = %1").arg(id)), QString("Őrország"));
        QCOMPARE(dbInt(env, "select count(*) from ORSZAG"), before + 1);
        // The typed change is kept, not dropped.
        QCOMPARE(w.QryOrszag.text("NEV"), QString::fromUtf8("Nyíl → ország"));

        // Corrected and saved again: the kept change lands, once.
        env.sink.clear();
        press(Qt::Key_F4);
        QCOMPARE(w.QryOrszag.state(), db::DataSet::State::Edit);
        retype("Nyíl ország");
        press(Qt::Key_R, Qt::AltModifier);
        QTRY_COMPARE(w.QryOrszag.state(), db::DataSet::State::Browse);
        QCOMPARE(env.sink.texts("error"), QStringList());
        QCOMPARE(dbText(env, QString("select NEV from ORSZAG where ID = %1").arg(id)), QString("Nyíl ország"));
        QCOMPARE(dbInt(env, "select count(*) from ORSZAG"), before + 1);
        QVERIFY(!w.QryOrszag.updatesPending());
    }
};

QTEST_MAIN(AlapSaveTest)
#include "AlapSaveTest.moc"
