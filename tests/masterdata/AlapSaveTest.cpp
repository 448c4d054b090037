// The save step of the maintenance windows, played by keys: what "Rendben" saves is
// durable at once (another connection sees it while the window is still open), and a
// save the database layer refuses loses nothing — neither the stored row nor the typed
// change, which goes back into editing for the next good save — and leaves nothing in
// the list that the database does not hold.

#include "AppFixture.h"

#include "db/Attachment.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "dbaware/EnterAsTab.h"
#include "masterdata/Orszag.h"

#include <QApplication>
#include <QPushButton>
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
        // The typed change is kept, not dropped: the row is in editing again with it, and
        // the list's row is still the saved one, with no change waiting unseen.
        QCOMPARE(w.QryOrszag.state(), db::DataSet::State::Edit);
        QCOMPARE(w.QryOrszag.text("NEV"), QString::fromUtf8("Nyíl → ország"));
        QCOMPARE(db::displayText(w.QryOrszag.oldValue("NEV")), QString("Őrország"));
        QVERIFY(!w.QryOrszag.updatesPending());

        // Corrected and saved again: the kept change lands, once.
        env.sink.clear();
        retype("Nyíl ország");
        press(Qt::Key_R, Qt::AltModifier);
        QTRY_COMPARE(w.QryOrszag.state(), db::DataSet::State::Browse);
        QCOMPARE(env.sink.texts("error"), QStringList());
        QCOMPARE(dbText(env, QString("select NEV from ORSZAG where ID = %1").arg(id)), QString("Nyíl ország"));
        QCOMPARE(dbInt(env, "select count(*) from ORSZAG"), before + 1);
        QVERIFY(!w.QryOrszag.updatesPending());
    }

    // A save or a deletion that meets another workstation's lock must leave nothing
    // behind: no lock held on the row against the other workstations, no change waiting
    // in the list to be written by a later save, nothing written on closing, and a row
    // whose deletion was refused back in the list.
    void aRefusedSaveOrDeleteHoldsNoLockAndLeavesNothingForTheClose()
    {
        LoggedIn env;
        TFrmOrszag w;
        showWindow(w);
        QVERIFY(!w.QryOrszag.isEmpty());
        const qint64 id = *w.QryOrszag.asInt("ID");
        const QString name = w.QryOrszag.text("NEV");
        const qint64 before = dbInt(env, "select count(*) from ORSZAG");
        const int listed = w.QryOrszag.recordCount();

        // Another workstation is changing the same country: the save meets its lock.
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
        // Kept for the next save, in editing, not as a change waiting in the list.
        QCOMPARE(w.QryOrszag.state(), db::DataSet::State::Edit);
        QCOMPARE(w.QryOrszag.text("NEV"), QString("Alfa"));
        QVERIFY(!w.QryOrszag.updatesPending());
        QCOMPARE(dbText(env, QString("select NEV from ORSZAG where ID = %1").arg(id)), name);

        // Nothing of it holds the country: another workstation changes it at once.
        {
            db::Attachment other(env.db.options());
            db::Transaction tr(other, db::Transaction::Profile::ReadCommitted, false);
            db::Query upd(other, tr, {"update ORSZAG set NEV = 'Máshol módosítva' where ID = :ID"});
            upd.setParam("ID", id);
            upd.execute();
            tr.commit();
        }
        // Mégsem drops the refused change; a deletion meeting a lock is refused too, and
        // the row comes back into the list.
        env.sink.clear();
        press(Qt::Key_M, Qt::AltModifier);
        QTRY_COMPARE(w.QryOrszag.state(), db::DataSet::State::Browse);
        {
            db::Attachment other(env.db.options());
            db::Transaction busy(other, db::Transaction::Profile::ReadCommitted, false);
            db::Query upd(other, busy, {"update ORSZAG set CODE = CODE where ID = :ID"});
            upd.setParam("ID", id);
            upd.execute();
            QVERIFY(w.QryOrszag.locate("ID", id));
            for (int i = 0; i < 30 && focused() != w.BtnDelete; ++i) press(Qt::Key_Tab);
            QCOMPARE(focused(), static_cast<QWidget*>(w.BtnDelete));
            env.sink.answers = {true};
            press(Qt::Key_Space);
            QTRY_COMPARE(env.sink.texts("error").size(), 1);
            busy.rollback();
        }
        QCOMPARE(w.QryOrszag.recordCount(), listed);
        QVERIFY(w.QryOrszag.locate("ID", id));
        QVERIFY(!w.QryOrszag.updatesPending());
        QCOMPARE(dbInt(env, QString("select ELO from ORSZAG where ID = %1").arg(id)), 1);

        // Closing has nothing to ask and writes nothing on the way out.
        env.sink.clear();
        press(Qt::Key_F11);
        QTRY_VERIFY(!w.isVisible());
        QCOMPARE(env.sink.texts("question"), QStringList());
        QCOMPARE(dbText(env, QString("select NEV from ORSZAG where ID = %1").arg(id)), QString("Máshol módosítva"));
        QCOMPARE(dbInt(env, "select count(*) from ORSZAG"), before);
    }
};

QTEST_MAIN(AlapSaveTest)
#include "AlapSaveTest.moc"
