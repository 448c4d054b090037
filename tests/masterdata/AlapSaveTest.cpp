// The save step of the maintenance windows, played by keys: what "Rendben" saves is
// durable at once (another connection sees it while the window is still open), and a
// save the database layer refuses loses nothing — neither the stored row nor the typed
// change, which the next good save writes.

#include "AppFixture.h"

#include "db/Attachment.h"
#include "db/Query.h"
#include "db/Transaction.h"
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

    // A save that writes one cached change and then fails on the next must leave nothing
    // behind: no half of the batch made durable by a query closing on the way, no lock
    // held on the first row against the other workstations, nothing written on closing.
    void aSaveFailingHalfWayHoldsNoLockAndLeavesNothingForTheClose()
    {
        LoggedIn env;
        TFrmOrszag w;
        showWindow(w);
        QVERIFY(!w.QryOrszag.isEmpty());
        const qint64 id = *w.QryOrszag.asInt("ID");
        const QString name = w.QryOrszag.text("NEV");
        const qint64 before = dbInt(env, "select count(*) from ORSZAG");

        // Another workstation is changing the same country: the first save meets its lock.
        {
            db::Attachment other(env.db.options());
            db::Transaction busy(other, db::Transaction::Profile::ReadCommitted, false);
            db::Query upd(other, busy, {"update ORSZAG set CODE = CODE where ID = :ID"});
            upd.setParam("ID", id);
            upd.execute();
            press(Qt::Key_F4);
            retype("Alfa");
            press(Qt::Key_R, Qt::AltModifier);
            QTRY_COMPARE(env.sink.texts("error").size(), 1);
            busy.rollback();
        }
        QCOMPARE(w.QryOrszag.text("NEV"), QString("Alfa"));  // kept for the next save

        // The next save writes the kept change first, then fails on a new country's name.
        env.sink.clear();
        press(Qt::Key_F5);
        QCOMPARE(w.QryOrszag.state(), db::DataSet::State::Insert);
        typeText(focused(), QString::fromUtf8("Nyíl → ország"));
        press(Qt::Key_R, Qt::AltModifier);
        QTRY_COMPARE(env.sink.texts("error").size(), 1);
        // The save failed as a whole: the kept change was not made durable on its own.
        QCOMPARE(dbText(env, QString("select NEV from ORSZAG where ID = %1").arg(id)), name);
        QCOMPARE(dbInt(env, "select count(*) from ORSZAG"), before);

        // Nothing of it holds the first country: another workstation changes it at once.
        {
            db::Attachment other(env.db.options());
            db::Transaction tr(other, db::Transaction::Profile::ReadCommitted, false);
            db::Query upd(other, tr, {"update ORSZAG set NEV = 'Máshol módosítva' where ID = :ID"});
            upd.setParam("ID", id);
            upd.execute();
            tr.commit();
        }
        // Closing drops the unsaved changes; none of them becomes durable on the way out.
        press(Qt::Key_F11);
        QTRY_VERIFY(!w.isVisible());
        QCOMPARE(dbText(env, QString("select NEV from ORSZAG where ID = %1").arg(id)), QString("Máshol módosítva"));
        QCOMPARE(dbInt(env, "select count(*) from ORSZAG"), before);
    }
};

QTEST_MAIN(AlapSaveTest)
#include "AlapSaveTest.moc"
