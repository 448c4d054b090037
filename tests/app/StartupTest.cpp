// Start-up, login and the main window, on real databases (QtTest, offscreen).

#include "TestDb.h"

#include "app/Belepes.h"
#include "app/DataModule.h"
#include "app/UjCeg.h"
#include "app/_kerdes.h"
#include "common/Seams.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "dbaware/EnterAsTab.h"
#include "dbaware/WindowPlacement.h"
#include "shell/Main.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

using testsupport::RecordingSink;
using testsupport::TempDatabase;

namespace {

// A program folder whose data.ini names the given database.
struct ProgramFolder {
    // Owned by the struct, so the folder and its data.ini are removed when the ProgramFolder goes
    // out of scope; tests pass dir.path() to TDM as the program folder.
    QTemporaryDir dir;
    // The bytes are written unchanged, with no text encoding, so rows can feed raw Windows-1250,
    // UTF-8 or NUL bytes to the reader; the file closes and flushes when f leaves scope at the end
    // of the constructor, before any TDM reads it.
    explicit ProgramFolder(const QByteArray& dataIni)
    {
        QFile f(dir.filePath("data.ini"));
        f.open(QIODevice::WriteOnly);
        f.write(dataIni);
    }
};

// The login is driven in place of the user: `script` gets the dialog, shown.
void scriptLogin(TDM& dm, std::function<void(TFrmBelepes&)> script)
{
    // runLogin stands in for showing the login dialog; the script is captured by copy because
    // scriptLogin returns long before DataModuleCreate calls the hook.
    dm.runLogin = [script](TFrmBelepes& dlg) {
        dlg.show();
        // Key and mouse events are sent only after the window is exposed; a failing QVERIFY
        // returns from this lambda, skips the script and marks the test failed.
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        script(dlg);
    };
}

// Sets the texts directly and clicks OK, so the Enter-moves-focus path is bypassed; each call is
// one login attempt as the dialog counts them.
void login(TFrmBelepes& dlg, const QString& name, const QString& password)
{
    dlg.EdtUserNev->setText(name);
    dlg.EdtUserKod->setText(password);
    QTest::mouseClick(dlg.OkBtn, Qt::LeftButton);
}

// An empty widget class that only gives MDI_Create_form a distinct meta-object to key its window
// on.
class Dummy1 : public QWidget {
    Q_OBJECT
};
// Derived from Dummy1 with its own Q_OBJECT, so its meta-object differs; the MDI test expects it
// to get a window of its own.
class Dummy2 : public Dummy1 {
    Q_OBJECT
};

}  // namespace

// Each slot builds its own temporary database, program folder and TDM, so no state is carried
// between slots except the hooks installed in initTestCase and the pause counter.
class StartupTest : public QObject {
    Q_OBJECT
    int pauses_ = 0;

private slots:
    // Runs once before the first slot; what it installs stays in force for every later test.
    void initTestCase()
    {
        // The Enter-key tests further down (login by keys, enterActsAsTab, Qt's file dialog, the
        // question dialog) rely on this application-wide install.
        dbaware::EnterAsTab::install();
        // A rejected login waits a second; here only the waits are counted.
        common::setFailedLoginPause([this] { ++pauses_; });
    }
    // init runs before every slot and before every data row, so pauses_ counts only the waits of
    // the current row.
    void init() { pauses_ = 0; }

    // Each row gives the raw bytes of data.ini and the name expected back; for example
    // "srv:/x/ceg.gdb\r\n/masik.gdb\n" yields only "srv:/x/ceg.gdb", the second line and the CR
    // dropped.
    void dataIniFirstLineIsUsedVerbatim_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QByteArray("/srv/a.gdb") << "/srv/a.gdb";
        QTest::newRow("second line ignored, CR dropped")
            << QByteArray("srv:/x/ceg.gdb\r\n/masik.gdb\n") << "srv:/x/ceg.gdb";
        // No trimming: leading and trailing blanks of the first line stay part of the name.
        QTest::newRow("blanks kept") << QByteArray(" /a b.gdb \n") << " /a b.gdb ";
        // Bytes that are not valid UTF-8 must still come back as the accented text in the expected
        // value, so the reader falls back to a single-byte code page.
        QTest::newRow("Windows-1250 text") << QByteArray("/p\xe9nzt\xe1r.gdb") << "/pénztár.gdb";
        QTest::newRow("UTF-8 text, as a Linux editor writes it")
            << QByteArray("/srv/k\xc3\xb6nyvel\xc3\xa9s/c\xc3\xa9g.gdb") << "/srv/könyvelés/cég.gdb";
        // An empty data.ini yields an empty name, not the default path used when the file is
        // absent.
        QTest::newRow("empty file") << QByteArray("") << "";
    }
    void dataIniFirstLineIsUsedVerbatim()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        ProgramFolder folder(content);
        // databaseName is static and reads only the folder's data.ini, so no database is opened
        // here.
        QCOMPARE(TDM::databaseName(folder.dir.path()), expected);
    }

    // The client would take the name only up to a NUL byte and open another database.
    void dataIniWithANulByteIsRefused()
    {
        // The explicit length of 24 is needed because the char-pointer constructor would stop at
        // the NUL; 12 bytes of path, the NUL, 10 bytes of second name and the newline make 24.
        ProgramFolder folder(QByteArray("/srv/ceg.gdb\0/masik.gdb\n", 24));
        // databaseName must throw db::Error; QFAIL is reached only if it returns a name.
        try {
            TDM::databaseName(folder.dir.path());
            QFAIL("accepted");
        } catch (const db::Error& e) {
            QVERIFY2(e.message().startsWith("A data.ini első sora érvénytelen (NUL) karaktert tartalmaz"),
                     qPrintable(e.message()));
        }
        RecordingSink sink;
        // A nullptr main window: the start-up is run without one, and the refusal must still reach
        // the user.
        TDM dm(folder.dir.path(), nullptr);
        QStringList explained;
        // askStartupProblem stands in for the start-up problem dialog; returning Quit takes the
        // path that ends the program.
        dm.askStartupProblem = [&](const QString& text, const QString&) {
            explained << text;
            return TDM::StartupChoice::Quit;
        };
        // The full start-up must turn the same NUL error into exactly one explanation through the
        // hook.
        dm.DataModuleCreate();
        QVERIFY(dm.failed());
        QCOMPARE(explained.size(), 1);
        QVERIFY2(explained.front().contains("A data.ini első sora érvénytelen (NUL) karaktert tartalmaz"),
                 qPrintable(explained.front()));
    }

    void withoutDataIniTheDefaultFileIsUsed()
    {
        QTemporaryDir dir;
        // With no data.ini the default is the data/tamorin.gdb file under the program folder
        // itself.
        QCOMPARE(TDM::databaseName(dir.path()), dir.path() + "/data/tamorin.gdb");
    }

    // A database that cannot be opened is explained once, in Hungarian, naming the file
    // and the data.ini that named it; the engine's own (English) words only as details.
    // "Kilépés" ends the program with an exit code that says so, and no login.
    void unreachableDatabaseIsExplainedInHungarian()
    {
        // A path that cannot exist, so opening the database fails with the engine's file-not-found
        // error.
        ProgramFolder folder("/nincs/ilyen/hely/tamorin.gdb\n");
        RecordingSink sink;
        // A real main window is given so that any message box the start-up might raise would land
        // in the sink, which must stay empty.
        TFrmMain main;
        TDM dm(folder.dir.path(), &main);
        bool loginShown = false;
        dm.runLogin = [&](TFrmBelepes&) { loginShown = true; };
        QStringList texts, details;
        dm.askStartupProblem = [&](const QString& text, const QString& detail) {
            texts << text;
            details << detail;
            return TDM::StartupChoice::Quit;
        };
        dm.DataModuleCreate();
        QVERIFY(dm.terminated());
        // terminated() and failed() both hold here; the no-company case further down ends the
        // program with failed() false, so the two differ.
        QVERIFY(dm.failed());
        QVERIFY(!loginShown);
        // The explanation goes only through askStartupProblem, never through the recorded message
        // sink.
        QCOMPARE(sink.texts(), QStringList());
        QCOMPARE(texts.size(), 1);
        const QString& t = texts.front();
        // The main text is laid out as the fixed sentence, the database path, a blank line, the
        // Hungarian reason and another blank line.
        QVERIFY2(t.startsWith("A program nem tudja megnyitni az adatbázisát:\n/nincs/ilyen/hely/tamorin.gdb\n\n"
                              "Az adatbázis fájl nem található.\n\n"),
                 qPrintable(t));
        QVERIFY2(t.contains(QDir(folder.dir.path()).filePath("data.ini")), qPrintable(t));
        // Neither a details heading nor the engine's English words may appear in the main text.
        QVERIFY2(!t.contains("Részletek") && !t.contains("I/O error") && !t.contains("No such file"), qPrintable(t));
        QVERIFY2(!details.front().isEmpty(), "the engine's words go to the details");
    }

    // "Új adatbázis" creates an empty database in the user's data folder, names it in a new
    // data.ini (the old one kept as data.ini.regi) and goes on to the setup of a new
    // office; "Meglévő adatbázis megnyitása…" opens the file chosen and remembers it once
    // it has opened.
    void aFailedStartOffersANewOrAnExistingDatabase()
    {
        // The user's data and config folders are redirected into a temporary home, so the new
        // database and the remembered data.ini land there; the old values are put back at the end.
        QTemporaryDir home;
        const QByteArray oldData = qgetenv("XDG_DATA_HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_DATA_HOME", home.filePath("data").toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", home.filePath("config").toLocal8Bit());
        // A ready demo database plays the existing file picked in the open dialog.
        TempDatabase demo(TempDatabase::Content::Demo);
        // Both answers run with a fresh folder, sink and TDM each round, so the second round
        // starts from the broken data.ini again.
        for (const auto choice : {TDM::StartupChoice::NewDatabase, TDM::StartupChoice::OpenExisting}) {
            ProgramFolder folder("/nincs/ilyen/hely/tamorin.gdb\n");
            RecordingSink sink;
            TDM dm(folder.dir.path(), nullptr);
            int asked = 0;
            dm.askStartupProblem = [&](const QString&, const QString&) {
                ++asked;
                return choice;
            };
            // chooseDatabaseFile stands in for the file dialog and returns the demo database's
            // path.
            dm.chooseDatabaseFile = [&] { return demo.path(); };
            bool setupShown = false, loginShown = false;
            dm.runOfficeSetup = [&](TFrmUjCeg&) { setupShown = true; };
            dm.runLogin = [&](TFrmBelepes&) { loginShown = true; };
            dm.DataModuleCreate();
            QCOMPARE(asked, 1);
            QVERIFY(!dm.failed());
            // NewDatabase lands under XDG_DATA_HOME plus tamorin; with home at /tmp/h that is
            // /tmp/h/data/tamorin/tamorin.gdb. OpenExisting keeps the chosen demo path.
            const QString expected =
                choice == TDM::StartupChoice::NewDatabase ? home.filePath("data/tamorin/tamorin.gdb") : demo.path();
            QCOMPARE(dm.IBDatabase().options().database, expected);
            // A new, empty database leads to the office setup, an existing one to the login, never
            // both.
            QCOMPARE(setupShown, choice == TDM::StartupChoice::NewDatabase);
            QCOMPARE(loginShown, choice == TDM::StartupChoice::OpenExisting);
            // data.ini now names the database that opened, and its former first line survives in
            // data.ini.regi.
            QCOMPARE(TDM::databaseName(folder.dir.path()), expected);
            QCOMPARE(TDM::readDataIni(QDir(folder.dir.path()).filePath("data.ini.regi")),
                     QString("/nincs/ilyen/hely/tamorin.gdb"));
            // Closes TDM's attachment so the database file is not held open into the next round or
            // the temporary folders' cleanup.
            dm.IBDatabase().close();
        }
        qputenv("XDG_DATA_HOME", oldData);
        qputenv("XDG_CONFIG_HOME", oldConfig);
    }

    // A data.ini naming another program's database: one message, and that database is
    // left as it was.
    void foreignDatabaseIsRefusedUnchanged()
    {
        // The foreign database is created in its own scope so its attachment is closed before TDM
        // tries to open the file.
        QTemporaryDir dir;
        db::Attachment::Options o;
        o.database = dir.filePath("masik.fdb");
        {
            db::Attachment created(o);
            // createDatabase makes an empty database with no user tables, which the check at the
            // end relies on.
            created.createDatabase();
            created.close();
        }
        // data.ini names it in the local 8-bit encoding, as the reader expects plain bytes.
        ProgramFolder folder(o.database.toLocal8Bit());
        RecordingSink sink;
        TDM dm(folder.dir.path(), nullptr);
        bool loginShown = false;
        dm.runLogin = [&](TFrmBelepes&) { loginShown = true; };
        QStringList explained;
        dm.askStartupProblem = [&](const QString& text, const QString&) {
            explained << text;
            return TDM::StartupChoice::Quit;
        };
        dm.DataModuleCreate();
        QVERIFY(dm.terminated());
        QVERIFY(!loginShown);
        QCOMPARE(sink.texts(), QStringList());
        QCOMPARE(explained.size(), 1);
        // The message names the file with the Hungarian A(z) article prefix and states that it is
        // not the program's database.
        QVERIFY2(explained.front().contains("A(z) " + o.database + " nem a program adatbázisa."),
                 qPrintable(explained.front()));
        // TDM's connection is closed first so the check below reads the database on its own
        // attachment.
        dm.IBDatabase().close();
        db::Attachment check(o);
        db::Transaction tr(check);
        // Relations with a null or zero system flag are user tables; a count of 0 proves the
        // start-up created nothing in the foreign database.
        db::Query q(check, tr, {"select count(*) from rdb$relations where coalesce(rdb$system_flag, 0) = 0"});
        q.open();
        // value_or(-1) makes a null count fail the comparison instead of passing as zero.
        QCOMPARE(db::toInt(q.valueAt(0)).value_or(-1), qint64(0));
    }

    // The demo content has user demo with password demo, user id 1, and one company, Minta Kft.,
    // with id 1.
    void loginSucceedsAndLabelsTheMainWindow()
    {
        TempDatabase db(TempDatabase::Content::Demo);
        ProgramFolder folder(db.path().toLocal8Bit());
        RecordingSink sink;
        TFrmMain main;
        TDM dm(folder.dir.path(), &main);
        // Before anything is typed, the only company is preselected and the focus waits in the
        // name field.
        scriptLogin(dm, [&](TFrmBelepes& dlg) {
            QCOMPARE(dlg.CmbCegValaszt->currentText(), QString("Minta Kft."));
            QCOMPARE(QApplication::focusWidget(), dlg.EdtUserNev);
            login(dlg, "demo", "demo");
        });
        dm.DataModuleCreate();
        QVERIFY(!dm.terminated());
        // The ids and the UserFeladoKod of "01" come from the demo rows of the user and company
        // logged in.
        QCOMPARE(dm.CurrentUserId, 1);
        QCOMPARE(dm.CurrentCegId, 1);
        QCOMPARE(dm.UserFeladoKod, QString("01"));
        // The title and the first two status bar parts show the company and the user's full name.
        QCOMPARE(main.windowTitle(), QString("Tamorin program. Könyvelt cég: Minta Kft."));
        QCOMPARE(main.statusText(0), QString("Cég: Minta Kft."));
        QCOMPARE(main.statusText(1), QString("Felhasználó: Demo Pénztáros"));
        // The settings query is left open after the login for the rest of the program to read.
        QVERIFY(dm.QryPrgSet.isActive());
        QVERIFY(sink.entries.empty());
    }

    void rejectedAttemptsCountAndTheThirdEndsTheProgram()
    {
        TempDatabase db(TempDatabase::Content::Demo);
        ProgramFolder folder(db.path().toLocal8Bit());
        RecordingSink sink;
        TDM dm(folder.dir.path(), nullptr);
        scriptLogin(dm, [&](TFrmBelepes& dlg) {
            // After each rejection the counter rises, the focus goes back to the name field and
            // both fields keep their text.
            login(dlg, "demo", "rossz");  // right name, wrong password
            QCOMPARE(int(dlg.FailedAttempts), 1);
            QCOMPARE(QApplication::focusWidget(), dlg.EdtUserNev);
            QCOMPARE(dlg.EdtUserKod->text(), QString("rossz"));  // both keep their text
            login(dlg, "senki", "demo");
            QCOMPARE(int(dlg.FailedAttempts), 2);
            QVERIFY(!dm.terminated());
            // The third rejection ends the program; DEMO in capitals is a different login name to
            // the database.
            login(dlg, "DEMO", "demo");  // the database compares exactly
        });
        dm.DataModuleCreate();
        QVERIFY(dm.terminated());
        // The test expects CurrentUserId to be -911 whenever the program ends without a login, as
        // in the rejected rows of loginByKeysChecksThePasswordsHash.
        QCOMPARE(dm.CurrentUserId, -911);
        // Each rejection shows its message; the third shows only the final one, not the usual
        // rejection as well.
        QCOMPARE(sink.texts("message"),
                 QStringList({"A belépés elutasítva !", "A belépés elutasítva !",
                              "A harmadszori kísérlet sem volt sikeres! A bejelentkezés megszakítva!"}));
    }

    // The password is checked against its hash, typed as a user types it; every rejected
    // attempt waits before it answers, an accepted one does not.
    void loginByKeysChecksThePasswordsHash_data()
    {
        // Each row names the user typed, the password typed and whether the login must succeed.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("right password") << "demo"
                                        << "demo" << true;
        QTest::newRow("wrong password") << "demo"
                                        << "demx" << false;
        // Password comparison is case-sensitive: DEMO does not match the hash of demo.
        QTest::newRow("password in capitals") << "demo"
                                              << "DEMO" << false;
        QTest::newRow("empty password") << "demo"
                                        << "" << false;
        // A text shaped like an Argon2id hash typed as the password must not match.
        QTest::newRow("the hash itself as password") << "demo"
                                                     << "$argon2id$" << false;
        QTest::newRow("unknown name") << "senki"
                                      << "demo" << false;
        // Written by an older workstation: the start-up takes it over before the login.
        QTest::newRow("plain password left by an older program") << "regi"
                                                                 << "regi" << true;
        // Blanks and capitals in a password are taken exactly as typed.
        QTest::newRow("other user, own password") << "anna"
                                                  << "Titok 1" << true;
    }
    void loginByKeysChecksThePasswordsHash()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        TempDatabase db(TempDatabase::Content::Demo);
        // Both users are written with a plain PASS column and no hash; the start-up is expected to
        // take them over before the login, so their plain passwords still work.
        testsupport::exec(
            db.path(),
            {"insert into PENZTAROS (ID, NEV, JUZER, PASS, ELO) values (7, 'Régi', 'regi', 'regi', 1);",
             "insert into PENZTAROS (ID, NEV, JUZER, PASS, ELO) values (8, 'Kiss Anna', 'anna', 'Titok 1', 1);"});
        ProgramFolder folder(db.path().toLocal8Bit());
        RecordingSink sink;
        TFrmMain main;
        TDM dm(folder.dir.path(), &main);
        // Keys are typed instead of calling login(), so the Enter-moves-focus handling is part of
        // each row.
        dm.runLogin = [&](TFrmBelepes& dlg) {
            dlg.show();
            // The window must be active, not only exposed, for key clicks to reach the focus
            // widget.
            dlg.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&dlg));
            QCOMPARE(QApplication::focusWidget(), dlg.EdtUserNev);
            // Name, Enter to the password, password, Enter to the company, Enter to the OK button,
            // then Enter presses it, the same order as
            // enterMovesNamePasswordCompanyAndPressesTheButton checks.
            QTest::keyClicks(QApplication::focusWidget(), name);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTest::keyClicks(QApplication::focusWidget(), password);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), dlg.OkBtn);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // A rejected login leaves the dialog open with one counted attempt; Escape then closes
            // it so DataModuleCreate can return.
            if (dlg.isVisible()) {
                QCOMPARE(int(dlg.FailedAttempts), 1);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            }
        };
        dm.DataModuleCreate();
        // The program goes on exactly when the row expects acceptance.
        QCOMPARE(!dm.terminated(), accepted);
        // Exactly one pause per rejection and none for an accepted login.
        QCOMPARE(pauses_, accepted ? 0 : 1);
        if (accepted) {
            // QryUser holds the row of the user logged in, and the status bar shows that row's
            // NEV.
            QCOMPARE(dm.QryUser.text("JUZER"), name);
            QCOMPARE(main.statusText(1), "Felhasználó: " + dm.QryUser.text("NEV"));
            QVERIFY(sink.entries.empty());
        } else {
            QCOMPARE(dm.CurrentUserId, -911);
            QCOMPARE(sink.texts("message"), QStringList{"A belépés elutasítva !"});
        }
    }

    // Two live users left with one login name (from before names had to differ): the
    // name is refused with what to do, whoever's password is typed; no attempt is counted.
    void ambiguousNameIsRefusedWithWhatToDo()
    {
        TempDatabase db(TempDatabase::Content::Demo);
        // User 1's password hash is copied into a second live user whose name differs only in case
        // and a trailing blank; the test expects this to count as a second user of the name demo.
        testsupport::exec(db.path(), {"insert into PENZTAROS (ID, NEV, JUZER, PASS_HASH, ELO) "
                                      "select 9, 'Másik Demo', 'Demo ', PASS_HASH, 1 from PENZTAROS where ID = 1;"});
        ProgramFolder folder(db.path().toLocal8Bit());
        RecordingSink sink;
        TDM dm(folder.dir.path(), nullptr);
        scriptLogin(dm, [&](TFrmBelepes& dlg) {
            login(dlg, "demo", "demo");
            // The refusal is not counted as a failed attempt, and the focus goes back to the name
            // field for another name.
            QCOMPARE(int(dlg.FailedAttempts), 0);
            QCOMPARE(QApplication::focusWidget(), dlg.EdtUserNev);
            dlg.CancelBtnClick();
        });
        dm.DataModuleCreate();
        QVERIFY(dm.terminated());
        // Refusing an ambiguous name triggers no pause.
        QCOMPARE(pauses_, 0);
        QCOMPARE(
            sink.texts("message"),
            QStringList{"A(z) „demo” belépési nevet több felhasználó is használja, ezért ezzel a névvel nem lehet "
                        "belépni. Kérje meg a rendszergazdát, hogy a Felhasználók ablakban nevezze át az egyiket!"});
    }

    // Two failures do not end the program early; the third attempt can still succeed.
    void successAfterTwoFailuresIsAccepted()
    {
        TempDatabase db(TempDatabase::Content::Demo);
        ProgramFolder folder(db.path().toLocal8Bit());
        RecordingSink sink;
        TDM dm(folder.dir.path(), nullptr);
        scriptLogin(dm, [&](TFrmBelepes& dlg) {
            login(dlg, "demo", "x");
            login(dlg, "demo", "y");
            login(dlg, "demo", "demo");
        });
        dm.DataModuleCreate();
        QVERIFY(!dm.terminated());
        QCOMPARE(dm.CurrentUserId, 1);
    }

    // A user deleted in the users window keeps his row but may not log in.
    void deletedUserIsRefused()
    {
        TempDatabase db(TempDatabase::Content::Demo);
        // ELO set to 0 marks the user as deleted while the row stays.
        testsupport::exec(db.path(), {"update PENZTAROS set ELO = 0 where JUZER = 'demo';"});
        ProgramFolder folder(db.path().toLocal8Bit());
        RecordingSink sink;
        TDM dm(folder.dir.path(), nullptr);
        scriptLogin(dm, [&](TFrmBelepes& dlg) {
            login(dlg, "demo", "demo");
            // A deleted user is refused as an ordinary rejection, with the same message as a wrong
            // password, and counted.
            QCOMPARE(int(dlg.FailedAttempts), 1);
            dlg.CancelBtnClick();
        });
        dm.DataModuleCreate();
        QVERIFY(dm.terminated());
        QCOMPARE(sink.texts("message"), QStringList({"A belépés elutasítva !"}));
    }

    void escapeInThePasswordFieldEndsTheProgramWithoutAQuestion()
    {
        TempDatabase db(TempDatabase::Content::Demo);
        ProgramFolder folder(db.path().toLocal8Bit());
        RecordingSink sink;
        TDM dm(folder.dir.path(), nullptr);
        bool stillOpen = true;
        scriptLogin(dm, [&](TFrmBelepes& dlg) {
            // The focus is moved to the password field first, as the test name requires Escape to
            // be pressed there.
            dlg.EdtUserKod->setFocus();
            QTest::keyClick(dlg.EdtUserKod, Qt::Key_Escape);
            stillOpen = dlg.isVisible();
        });
        dm.DataModuleCreate();
        QVERIFY(dm.terminated());
        QVERIFY(!stillOpen);
        // Escape closes the dialog and ends the program without any message or confirmation
        // reaching the sink.
        QVERIFY(sink.entries.empty());
    }

    void enterMovesNamePasswordCompanyAndPressesTheButton()
    {
        TempDatabase db(TempDatabase::Content::Demo);
        ProgramFolder folder(db.path().toLocal8Bit());
        RecordingSink sink;
        TDM dm(folder.dir.path(), nullptr);
        scriptLogin(dm, [&](TFrmBelepes& dlg) {
            // Activation gives the dialog keyboard focus, so typed keys go to the focus widget.
            dlg.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&dlg));
            QTest::keyClicks(QApplication::focusWidget(), "demo");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), dlg.EdtUserKod);
            QTest::keyClicks(QApplication::focusWidget(), "demo");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), dlg.CmbCegValaszt);
            // On the company combo Enter moves on to the button instead of opening the list.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), dlg.OkBtn);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        dm.DataModuleCreate();
        QVERIFY(!dm.terminated());
        QCOMPARE(dm.CurrentUserId, 1);
    }

    void chosenCompanyIsTheOneShownAndNoLiveCompanyGivesZero()
    {
        TempDatabase db(TempDatabase::Content::Demo);
        // A second live company is added with USELAST 1; the combo then offers two companies.
        testsupport::exec(db.path(), {"insert into CEG (ID, NEV, ELO, USELAST) values (2, 'Második Bt.', 1, 1);"});
        {
            ProgramFolder folder(db.path().toLocal8Bit());
            RecordingSink sink;
            TDM dm(folder.dir.path(), nullptr);
            scriptLogin(dm, [&](TFrmBelepes& dlg) {
                QCOMPARE(dlg.CmbCegValaszt->count(), 2);
                // Index 1 is the second entry, which the test expects to be Második Bt. with id 2.
                dlg.CmbCegValaszt->setCurrentIndex(1);
                login(dlg, "demo", "demo");
            });
            dm.DataModuleCreate();
            QCOMPARE(dm.CurrentCegId, 2);
            // UseLastTomb takes the value of the chosen company's USELAST column.
            QCOMPARE(dm.UseLastTomb, 1);
        }
        // No live company left: the start offers the setup of a new office instead of a
        // login into nothing; giving it up ends the program.
        testsupport::exec(db.path(), {"update CEG set ELO = 0;"});
        // All companies are now marked deleted with ELO 0, so none can be chosen at login.
        ProgramFolder folder(db.path().toLocal8Bit());
        RecordingSink sink;
        TFrmMain main;
        TDM dm(folder.dir.path(), &main);
        bool setupShown = false, loginShown = false;
        dm.runOfficeSetup = [&](TFrmUjCeg&) { setupShown = true; };
        dm.runLogin = [&](TFrmBelepes&) { loginShown = true; };
        dm.DataModuleCreate();
        QVERIFY(setupShown);
        QVERIFY(!loginShown);
        QVERIFY(dm.terminated());
        // Giving up the setup ends the program without counting as a failed start, unlike an
        // unreachable database.
        QVERIFY(!dm.failed());
    }

    // Each row updates or deletes the settings row and gives the expected printer number,
    // immediate printing, copy count and negative-balance setting.
    void settingsRowGivesThePrintAndCashSettings_data()
    {
        QTest::addColumn<QString>("update");
        QTest::addColumn<int>("printer");
        QTest::addColumn<bool>("immediately");
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("ignoreNegativ");
        // Three printers, the second selected in the system.
        QTest::newRow("all null")
            << "update PRG_SET set DEF_PRINTER = null, BIZ_PREVIEW = null, DEF_PLD = null, NEGATIV = null;" << 2
            << false << 2 << false;
        QTest::newRow("set") << "update PRG_SET set DEF_PRINTER = 3, BIZ_PREVIEW = 1, DEF_PLD = 4, NEGATIV = 1;" << 3
                             << true << 4 << true;
        QTest::newRow("zeros") << "update PRG_SET set DEF_PRINTER = 1, BIZ_PREVIEW = 0, DEF_PLD = 1, NEGATIV = 0;" << 1
                               << false << 1 << false;
        // No settings row at all gives the same defaults as a row of nulls.
        QTest::newRow("no settings row") << "delete from PRG_SET;" << 2 << false << 2 << false;
    }
    void settingsRowGivesThePrintAndCashSettings()
    {
        QFETCH(QString, update);
        QFETCH(int, printer);
        QFETCH(bool, immediately);
        QFETCH(int, copies);
        QFETCH(bool, ignoreNegativ);
        // The printer source hook replaces the system list with three names, the second selected.
        common::setPrinterSource([] { return common::PrinterList{{"A", "B", "C"}, 1}; });
        TempDatabase db(TempDatabase::Content::Demo);
        testsupport::exec(db.path(), {update});
        ProgramFolder folder(db.path().toLocal8Bit());
        RecordingSink sink;
        TDM dm(folder.dir.path(), nullptr);
        scriptLogin(dm, [&](TFrmBelepes& dlg) { login(dlg, "demo", "demo"); });
        dm.DataModuleCreate();
        // The hook is reset before the comparisons, so a failing compare cannot leave the fake
        // printers in force for later slots.
        common::setPrinterSource({});
        QCOMPARE(dm.PrinterIndex, printer);
        QCOMPARE(dm.PrintImmediately, immediately);
        QCOMPARE(dm.CopyCount, copies);
        QCOMPARE(dm.IgnoreNegativ, ignoreNegativ);
    }

    // Stamps go into the row being posted; only a field named CEG_ID gets the company.
    void commonDataWriteStampsTheRow()
    {
        // No start-up is run here; the database options, user and company are set directly on the
        // TDM.
        TempDatabase db(TempDatabase::Content::Demo);
        ProgramFolder folder(db.path().toLocal8Bit());
        RecordingSink sink;
        TDM dm(folder.dir.path(), nullptr);
        dm.IBDatabase().setOptions(db.options());
        dm.CurrentUserId = 7;
        dm.CurrentCegId = 3;
        const QDateTime fixed(QDate(2008, 3, 15), QTime(10, 20, 30));
        // The clock hook fixes the time written by CommonDataWrite, and it is reset before any
        // comparison can fail.
        common::setClock([&] { return fixed; });
        db::Transaction tr(dm.IBDatabase());
        db::DataSet partner(dm.IBDatabase(), tr), title(dm.IBDatabase(), tr);
        partner.setSql({"select * from PARTNER"});
        title.setSql({"select * from JOGCIM"});
        partner.open();
        title.open();
        // Both datasets are put in edit mode so the stamps go into the current row's buffer before
        // posting.
        partner.edit();
        title.edit();
        // The ID_CEG value is saved to prove CommonDataWrite leaves a field of that name alone.
        const auto idCeg = title.value("ID_CEG");
        dm.CommonDataWrite(partner);
        dm.CommonDataWrite(title);
        common::setClock({});
        QCOMPARE(*partner.asDateTime("UDATUM"), fixed);
        QCOMPARE(*partner.asInt("UJUZER"), 7);
        // PARTNER has a CEG_ID field, so it receives the company id 3.
        QCOMPARE(*partner.asInt("CEG_ID"), 3);
        QCOMPARE(*title.asInt("UJUZER"), 7);
        // JOGCIM names its company field ID_CEG, not CEG_ID, so the value stays as it was.
        QVERIFY(title.value("ID_CEG") == idCeg);
    }

    void mdiCreateFormKeepsOneWindowPerExactClass()
    {
        TFrmMain main;
        main.show();
        Dummy1* a = nullptr;
        Dummy1* again = nullptr;
        Dummy2* derived = nullptr;
        // MDI_Create_form fills the pointer passed by reference; a second request for the same
        // class returns the existing window instead of a new one.
        main.MDI_Create_form(a);
        main.MDI_Create_form(again);
        QCOMPARE(again, a);
        QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
        // Windows are kept per exact class, so a subclass of Dummy1 does not reuse Dummy1's
        // window.
        main.MDI_Create_form(derived);  // derived from Dummy1, yet its own window
        QVERIFY(static_cast<QWidget*>(derived) != static_cast<QWidget*>(a));
        QCOMPARE(main.mdiArea()->subWindowList().size(), 2);

        QMdiSubWindow* frame = qobject_cast<QMdiSubWindow*>(a->parentWidget());
        frame->showMinimized();
        QVERIFY(frame->isMinimized());
        // Asking again for a minimised window restores it and makes its frame the active
        // subwindow.
        main.MDI_Create_form(again);
        QVERIFY(!frame->isMinimized());
        QCOMPARE(main.mdiArea()->activeSubWindow(), frame);

        frame->close();  // a closed window frees itself; the class opens anew
        // QTRY_COMPARE polls while running the event loop, because the closed frame is removed
        // from the list only after events are processed.
        QTRY_COMPARE(main.mdiArea()->subWindowList().size(), 1);
        main.MDI_Create_form(again);
        QCOMPARE(main.mdiArea()->subWindowList().size(), 2);
    }

    void menusAndActionsReadAsTheProgramOffers()
    {
        TFrmMain main;
        QStringList titles;
        // The texts as shown; the menus' underlined letters are all different.
        QSet<QChar> letters;
        // Every top-level menu title is checked for a unique Alt letter, compared in lower case so
        // upper and lower case clash.
        for (QAction* a : main.menuBar()->actions()) {
            QString t = a->text();
            const int amp = t.indexOf(u'&');
            // An ampersand as the last character has no letter after it and is skipped.
            if (amp >= 0 && amp + 1 < t.size()) {
                const QChar c = t[amp + 1].toLower();
                QVERIFY2(!letters.contains(c), qPrintable(t));
                letters.insert(c);
            }
            // All ampersands are removed so the titles compare as shown on screen.
            titles << t.remove(u'&');
        }
        QCOMPARE(titles, QStringList({"Alapadatok", "Pénztár", "Listák", "Rendszerbeállítások", "Adatbázis",
                                      "Felhasználók", "Súgó", "Kilépés", "Frissítés"}));
        QVERIFY(!main.Frissit->isVisible());
        // Actions are looked up by object name; this one stays disabled until a window factory is
        // registered under that name.
        QAction* afaLista = main.action("ActAfaLista");
        QVERIFY(!afaLista->isEnabled());  // greyed until its window is registered
        // Registering even an empty factory enables the action.
        main.registerWindow("ActAfaLista", [] {});
        QVERIFY(afaLista->isEnabled());
        // The help action is enabled without any registration, and triggering it opens one
        // subwindow whose text browser shows the help pages.
        QVERIFY(main.action("Aprogramsgja1")->isEnabled());
        main.action("Aprogramsgja1")->trigger();
        QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
        QVERIFY(main.mdiArea()->subWindowList().first()->widget()->findChild<QTextBrowser*>()->toPlainText().contains(
            "Bejelentkezés"));
    }

    void enterActsAsTabButPressesButtons()
    {
        QWidget w;
        auto* edit = new QLineEdit(&w);
        auto* memo = new QPlainTextEdit(&w);
        auto* grid = new QTableWidget(2, 2, &w);
        auto* after = new QLineEdit(&w);
        auto* button = new QPushButton("Gomb", &w);
        auto* l = new QVBoxLayout(&w);
        // The casts give the initializer list one element type, as the five widgets have different
        // types.
        for (QWidget* c : {static_cast<QWidget*>(edit), static_cast<QWidget*>(memo), static_cast<QWidget*>(grid),
                           static_cast<QWidget*>(after), static_cast<QWidget*>(button)})
            l->addWidget(c);
        int clicks = 0;
        QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        edit->setFocus();
        // Return in a line edit moves the focus to the next widget instead of being handled by the
        // edit.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), memo);
        QTest::keyClicks(memo, "x");
        // Keypad Enter in a multi-line editor also moves on; the text stays "x", so no line break
        // or tab is inserted.
        QTest::keyClick(memo, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(memo->toPlainText(), QString("x"));  // no line break, no tab typed
        QCOMPARE(QApplication::focusWidget(), grid);
        grid->setCurrentCell(0, 0);
        // Inside a grid Return moves to the next cell, from column 0 to column 1, instead of
        // leaving the grid.
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(grid->currentColumn(), 1);  // in a grid: the next cell
        after->setFocus();
        QTest::keyClick(after, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), button);
        // On a push button Return presses it once instead of moving on.
        QTest::keyClick(button, Qt::Key_Return);
        QCOMPARE(clicks, 1);
    }

    // A child window remembered where a bigger main window had room comes back inside
    // its frame, where it can be reached.
    void restoredChildWindowStaysInsideItsFrame()
    {
        QMdiArea area;
        area.resize(600, 400);
        area.show();
        QMdiSubWindow* sub = area.addSubWindow(new QWidget);
        sub->show();
        // The saved geometry reaches 1000 by 650, beyond the 600 by 400 area, as if remembered in
        // a bigger main window.
        sub->setGeometry(500, 350, 500, 300);
        dbaware::savePlacement(sub, "ProbaAblak", 777);
        sub->setGeometry(0, 0, 100, 100);
        // Restoring must move the window back inside the viewport while keeping its saved width of
        // 500.
        dbaware::restorePlacement(sub, "ProbaAblak", 777);
        QVERIFY2(area.viewport()->rect().contains(sub->geometry()), "the window is out of reach");
        QCOMPARE(sub->width(), 500);
    }

    // A file name typed in Qt's save dialog is confirmed by Enter, as everywhere else.
    void enterAcceptsQtsOwnDialogs()
    {
        QFileDialog dialog(nullptr, QString(), QDir::tempPath());
        // The non-native dialog is needed so its Qt widgets, such as the fileNameEdit line edit,
        // exist to be found.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        QVERIFY(name);
        name->setFocus();
        QTest::keyClicks(name, "kimenet.ndf");
        // Return in the file name field must accept the dialog, not merely move the focus on.
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void questionFocusFollowsTheDefaultAndTheCloseBoxAnswersNo()
    {
        for (bool defaultYes : {true, false}) {
            // A new dialog each round, so the focus check sees the default button as set before
            // show.
            TFrm_Kerdes dlg;
            dlg.setLines("", "Menti az adatokat?", "");
            dlg.DefaultYes = defaultYes;
            dlg.show();
            QVERIFY(QTest::qWaitForWindowActive(&dlg));
            // The focus starts on the button that matches DefaultYes, and Return presses that
            // button.
            QCOMPARE(QApplication::focusWidget(), defaultYes ? dlg.BtnIgen : dlg.BtnNem);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(dlg.Answer, defaultYes);
        }
        TFrm_Kerdes dlg;
        dlg.DefaultYes = true;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        // Escape is ignored, so the dialog stays open.
        QTest::keyClick(&dlg, Qt::Key_Escape);  // Escape does nothing
        QVERIFY(dlg.isVisible());
        dlg.close();
        // Closing through the close box answers no, and with no setLines call the first label
        // stays empty.
        QCOMPARE(dlg.Answer, false);
        QVERIFY(dlg.Lbl1->text().isEmpty());
    }
};

// QTEST_MAIN creates the application and runs the private slots in declaration order, calling init
// before each slot and each data row.
QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
