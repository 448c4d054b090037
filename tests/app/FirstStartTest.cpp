// The first start of a packaged program with no database yet: the question is answered by
// keys, and the database it creates is checked through a connection of the test's own.

#include "TestDb.h"

#include "app/Belepes.h"
#include "app/DataModule.h"
#include "app/ElsoInditas.h"
#include "app/UjCeg.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::RecordingSink;

namespace {

// A machine where the program was installed by the package: <root>/bin with the marker in
// <root>/share/tamorin, and the user's XDG folders under <root>.
struct PackagedMachine {
    QTemporaryDir root;
    QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME"), oldData = qgetenv("XDG_DATA_HOME");
    PackagedMachine()
    {
        QDir().mkpath(root.filePath("bin"));
        QDir().mkpath(root.filePath("share/tamorin"));
        QFile marker(root.filePath("share/tamorin/package-managed"));
        marker.open(QIODevice::WriteOnly);
        qputenv("XDG_CONFIG_HOME", root.filePath("config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", root.filePath("data").toLocal8Bit());
    }
    ~PackagedMachine()
    {
        qputenv("XDG_CONFIG_HOME", oldConfig);
        qputenv("XDG_DATA_HOME", oldData);
    }
    QString programFolder() const { return root.filePath("bin"); }
    QString database() const { return root.filePath("data/tamorin/tamorin.gdb"); }
};

void pressKeys(const QString& keys)
{
    for (const QString& k : keys.split(u' ', Qt::SkipEmptyParts)) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY2(focus, "nothing has the focus");
        const QKeySequence seq(k);
        QTest::keyClick(focus, Qt::Key(seq[0].key()), seq[0].keyboardModifiers());
    }
}

}  // namespace

class FirstStartTest : public QObject {
    Q_OBJECT
private slots:
    void answeredByKeys_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("created");
        QTest::addColumn<int>("demoUsers");
        QTest::newRow("Enter: the demo database (the focused button)") << "Return" << true << 1;
        QTest::newRow("Tab, Enter: an empty database") << "Tab Return" << true << 0;
        QTest::newRow("Alt+R: an empty database") << "Alt+R" << true << 0;
        QTest::newRow("Tab Tab Space: quit") << "Tab Tab Space" << false << 0;
        QTest::newRow("Escape: quit") << "Escape" << false << 0;
    }
    void answeredByKeys()
    {
        QFETCH(QString, keys);
        QFETCH(bool, created);
        QFETCH(int, demoUsers);
        PackagedMachine m;
        RecordingSink sink;
        TDM dm(m.programFolder(), nullptr);
        QString shownFor;
        dm.runFirstStart = [&](TFrmElsoInditas& dlg) {
            dlg.show();
            QVERIFY(QTest::qWaitForWindowActive(&dlg));
            shownFor = dlg.LblSzoveg->text();
            pressKeys(keys);
            QTRY_VERIFY(!dlg.isVisible());
        };
        bool loginShown = false, setupShown = false;
        dm.runLogin = [&](TFrmBelepes&) { loginShown = true; };
        // The empty database leads to the setup of a new office (given up here: its own
        // story is told by the scenario suite).
        dm.runOfficeSetup = [&](TFrmUjCeg&) { setupShown = true; };
        dm.DataModuleCreate();

        QVERIFY2(shownFor.contains(QDir::toNativeSeparators(m.database())), qPrintable(shownFor));
        QCOMPARE(sink.texts(), QStringList());
        QCOMPARE(QFile::exists(m.database()), created);
        QCOMPARE(setupShown, created && demoUsers == 0);
        QCOMPARE(loginShown, created && demoUsers == 1);
        QCOMPARE(dm.terminated(), !loginShown);
        QVERIFY(!dm.failed());
        // Nothing beside the program: an installed program never writes there.
        QCOMPARE(QDir(m.programFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        if (!created) return;
        dm.IBDatabase().close();
        db::Attachment::Options o;
        o.database = m.database();
        db::Attachment check(o);
        db::Transaction tr(check);
        db::Query q(check, tr, {"select count(*) from PENZTAROS where JUZER = 'demo'"});
        q.open();
        QCOMPARE(db::toInt(q.valueAt(0)).value_or(-1), qint64(demoUsers));
    }

    // The second start finds the database made at the first and asks nothing.
    void theSecondStartAsksNothing()
    {
        PackagedMachine m;
        RecordingSink sink;
        QDir().mkpath(QFileInfo(m.database()).absolutePath());
        {
            testsupport::TempDatabase demo(testsupport::TempDatabase::Content::Demo);
            QVERIFY(QFile::copy(demo.path(), m.database()));
        }
        TDM dm(m.programFolder(), nullptr);
        bool asked = false, loginShown = false;
        dm.runFirstStart = [&](TFrmElsoInditas&) { asked = true; };
        dm.runLogin = [&](TFrmBelepes&) { loginShown = true; };
        dm.DataModuleCreate();
        QVERIFY(!asked);
        QVERIFY(loginShown);
        QCOMPARE(dm.IBDatabase().options().database, m.database());
    }

    // A program in a folder of its own is not asked the first-start question: a missing
    // default database is explained, and "Kilépés" ends the program without a database.
    void aProgramInItsOwnFolderIsNotAsked()
    {
        QTemporaryDir folder;
        const QByteArray oldData = qgetenv("XDG_DATA_HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", folder.filePath("config").toLocal8Bit());
        RecordingSink sink;
        TDM dm(folder.path(), nullptr);
        bool asked = false;
        dm.runFirstStart = [&](TFrmElsoInditas&) { asked = true; };
        dm.runLogin = [](TFrmBelepes&) {};
        QStringList explained;
        dm.askStartupProblem = [&](const QString& text, const QString&) {
            explained << text;
            return TDM::StartupChoice::Quit;
        };
        dm.DataModuleCreate();
        qputenv("XDG_CONFIG_HOME", oldConfig);
        QVERIFY(!asked);
        QVERIFY(dm.failed());
        QCOMPARE(explained.size(), 1);
        QVERIFY(explained.front().contains(folder.filePath("data/tamorin.gdb")));
        QCOMPARE(sink.texts(), QStringList());
        QVERIFY(!QFile::exists(folder.filePath("data/tamorin.gdb")));
    }
};

QTEST_MAIN(FirstStartTest)
#include "FirstStartTest.moc"
