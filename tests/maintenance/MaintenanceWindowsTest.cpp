// The main window's maintenance items on a logged-in program: backup, the safe restore,
// the about box and the update check with its menu item (QtTest, offscreen).

#include "AppFixture.h"
#include "LoopbackHttp.h"

#include "app/Info.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "maintenance/DatabaseMaintenance.h"
#include "maintenance/MaintenanceActions.h"
#include "maintenance/ReleaseSignature.h"
#include "maintenance/UpgDownload.h"
#include "maintenance/VerzioInfo.h"
#include "maintenance/about.h"
#include "shell/Main.h"
#include "shell/WindowRegistry.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

using testsupport::dbText;
using testsupport::LoggedIn;

namespace {

// Creates any missing parent folders first. A QVERIFY failure here returns from this helper only,
// with the failure recorded for the test.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Builds a version-info block with TVerzioInfo::formatBlock from key/text pairs. The
// string-file-info keys all share the prefix t, and the about box and the version checks read
// these texts.
QByteArray block(const QString& version)
{
    const QString t = QStringLiteral("\\StringFileInfo\\040E04E2\\");
    return TVerzioInfo::formatBlock({{"\\VarFileInfo\\Translation", "040E04E2"},
                                     {t + "ProductName", "Tamorin"},
                                     {t + "FileVersion", version},
                                     {t + "LegalCopyright", "Copyright © 2008-2026"},
                                     {t + "Comments", "Szabad szoftver a GNU GPL 3. vagy újabb változata szerint."},
                                     {t + "CompanyName", "Próba Bt."},
                                     {t + "OriginalFilename", "tamorin"}});
}

// The program's own connection can still read: the program goes on.
bool connectionWorks()
{
    // Uses a fresh transaction on the program's own connection. A thrown db::Error, a missing
    // count and a zero count all give false.
    try {
        db::Transaction t(DM->IBDatabase());
        db::Query q(DM->IBDatabase(), t, {"select count(*) as N from CEG"});
        q.open();
        return q.asInt("N").value_or(0) > 0;
    } catch (const db::Error&) {
        return false;
    }
}

void setCompanyName(const QString& name)
{
    // Commits explicitly, so a restore afterwards can be judged by whether this row returns to its
    // backed-up value.
    db::Transaction t(DM->IBDatabase(), db::Transaction::Profile::ClientDefault, false);
    db::Query q(DM->IBDatabase(), t, {"update CEG set NEV = :N where ID = 1"});
    q.setParam("N", name);
    q.execute();
    t.commit();
}

}  // namespace

class MaintenanceWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this after every test function. Clearing the injected dialogs, program file and
    // key keeps one test's hooks from reaching the next.
    void cleanup()
    {
        maintenance::setBackupDialog({});
        maintenance::setRestoreDialog({});
        maintenance::setProgramFile({});
        maintenance::setUpdatePublicKey({});
    }

    // ---- about box ---------------------------------------------------------------

    void aboutBoxShowsTheBlocksTexts()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("tamorin");
        // The block sits between 64 filler bytes on each side, so the about box must locate it
        // inside the file instead of at offset 0.
        writeFile(file, QByteArray(64, 'x') + block("1.0.0.399") + QByteArray(64, 'y'));
        TAboutBox box(nullptr, file);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(box.windowTitle(), QStringLiteral("Névjegy"));
        QCOMPARE(box.ProductName->text(), QStringLiteral("Tamorin"));
        QCOMPARE(box.Version->text(), QStringLiteral("1.0.0.399"));
        QCOMPARE(box.Copyright->text(), QStringLiteral("Copyright © 2008-2026"));
        QCOMPARE(box.Comments->text(), QStringLiteral("Szabad szoftver a GNU GPL 3. vagy újabb változata szerint."));
        QCOMPARE(box.Company->text(), QStringLiteral("Próba Bt."));
        QVERIFY(box.OKButton->isDefault());
        // With focus and default on OK, the Return key below accepts the box.
        QCOMPARE(QApplication::focusWidget(), box.OKButton);
        QTest::keyClick(box.OKButton, Qt::Key_Return);
        QCOMPARE(box.result(), int(QDialog::Accepted));
    }

    // A build without the release key never updates itself: the about box says so, once;
    // with a key the line is not there.
    void aboutBoxTellsWhenUpdatesAreOff()
    {
        const QString off = QStringLiteral("Automatikus frissítés kikapcsolva: a program kulcs nélkül készült");
        // Each call builds a fresh box, so it reflects the key as set at that moment. Only
        // visible, non-empty labels are counted.
        auto shownTexts = [] {
            TAboutBox box;
            box.show();
            QStringList texts;
            for (QLabel* l : box.findChildren<QLabel*>())
                if (l->isVisible() && !l->text().isEmpty()) texts << l->text();
            return texts;
        };
        maintenance::setUpdatePublicKey({});
        // If the key is still present after being cleared, it is built in, and the keyless half
        // cannot run.
        if (!maintenance::updatePublicKey().isEmpty()) QSKIP("this build carries a release key");
        QCOMPARE(shownTexts().count(off), 1);
        QByteArray secret, pub;
        // A freshly generated pair supplies a non-empty public key for the second half.
        maintenance::generateReleaseKey(secret, pub);
        maintenance::setUpdatePublicKey(pub);
        QCOMPARE(shownTexts().count(off), 0);
        maintenance::setUpdatePublicKey({});
    }

    // This test program carries no block: the menu item's box shows five empty labels.
    void aboutBoxFromTheMenuWithoutABlockShowsEmptyLabels()
    {
        LoggedIn env;
        TFrmMain main;
        registerMaintenance(main);
        QVERIFY(main.action("Nvjegy1")->isEnabled());
        QStringList texts;
        bool seen = false;
        // A zero-delay timer fires inside the modal loop that trigger starts, so the box is the
        // active modal widget there. Clicking OK ends that loop and lets trigger return.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<TAboutBox*>(QApplication::activeModalWidget());
            if (!box) return;
            seen = true;
            for (QLabel* l : {box->ProductName, box->Version, box->Copyright, box->Comments, box->Company})
                texts << l->text();
            box->OKButton->click();
        });
        main.action("Nvjegy1")->trigger();
        QVERIFY(seen);
        // The test executable carries no block, so all five labels stay empty.
        QCOMPARE(texts, QStringList({"", "", "", "", ""}));
    }

    // ---- backup --------------------------------------------------------------------

    void backupWritesTheChosenFileAndKeepsTheConnection()
    {
        LoggedIn env;
        TFrmMain main;
        registerMaintenance(main);
        DM->IBDatabase().open();
        const QString file = QDir(env.db.folder()).filePath("mentes.gbk");
        // An empty name from the dialog hook counts as cancelling, so no file may appear.
        maintenance::setBackupDialog([](QWidget*) { return QString(); });
        main.action("Adatbzismentse1")->trigger();
        QVERIFY(!QFile::exists(file));

        maintenance::setBackupDialog([&](QWidget*) { return file; });
        main.action("Adatbzismentse1")->trigger();
        QVERIFY(QFile::exists(file));
        // Told with the file's name and its size as the user reads it.
        const QString size = maintenance::sizeText(QFileInfo(file).size());
        QVERIFY(size.contains(QRegularExpression("^\\d+,\\d (kB|MB)$")));
        // Exactly one text reaches the sink: the success line with the path and that size.
        QCOMPARE(env.sink.texts(), QStringList{QStringLiteral("A mentés elkészült: %1 (%2)").arg(file, size)});
        // After a backup the connection stays open and usable, and the program is not terminated.
        QVERIFY(DM->IBDatabase().isOpen());
        QVERIFY(connectionWorks());
        QVERIFY(!DM->terminated());
    }

    // The save dialog proposes "mentes" with the extension "gbk" in the folder it opens in.
    void backupDialogProposesMentesGbk()
    {
        LoggedIn env;
        TFrmMain main;
        registerMaintenance(main);
        DM->IBDatabase().open();
        QTemporaryDir where;
        const QString previous = QDir::currentPath();
        // With no dialog hook set, the real dialog opens in the current directory. Switching to a
        // temporary folder makes the proposed mentes.gbk land there.
        QDir::setCurrent(where.path());
        QString suffix;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            suffix = d->defaultSuffix();
            static_cast<QDialog*>(d)->accept();  // QFileDialog::accept, as OK does
        });
        main.action("Adatbzismentse1")->trigger();
        // The directory is restored before any check, so a failing QCOMPARE, which returns at
        // once, cannot leave it changed.
        QDir::setCurrent(previous);
        QCOMPARE(suffix, QStringLiteral("gbk"));
        QCOMPARE(QDir(where.path()).entryList(QDir::Files), QStringList{"mentes.gbk"});
        // Besides the one info message, nothing else was reported.
        QCOMPARE(env.sink.texts("info").size(), 1);
        QCOMPARE(env.sink.entries.size(), size_t(1));
    }

    // ---- restore -------------------------------------------------------------------

    void restoreQuestionAndDialogCanBeDeclined()
    {
        LoggedIn env;
        TFrmMain main;
        registerMaintenance(main);
        DM->IBDatabase().open();
        int asked = 0;
        // The hook counts how often the file dialog is reached instead of showing it.
        maintenance::setRestoreDialog([&](QWidget*) {
            ++asked;
            return QString();
        });
        // The sink answers questions from this list. "No" must stop the restore before the file
        // dialog is asked.
        env.sink.answers = {false};
        main.action("Adatbzisvisszatlts1")->trigger();
        QCOMPARE(env.sink.texts("question"),
                 QStringList{"Figyelem! Visszatöltés után az adatbázis a mentéskori állapotába kerül:|a mentés óta "
                             "rögzített adatok elvesznek. A visszatöltés végén a program bezárul, utána indítsa el "
                             "újra.|Folytassuk?"});
        QCOMPARE(asked, 0);
        // "Yes" reaches the dialog, but its empty answer cancels without an error, and the
        // connection stays usable.
        env.sink.answers = {true};
        main.action("Adatbzisvisszatlts1")->trigger();
        QCOMPARE(asked, 1);
        QCOMPARE(env.sink.texts("question").size(), 2);
        QVERIFY(env.sink.texts("error").isEmpty());
        QVERIFY(!DM->terminated());
        QVERIFY(connectionWorks());
    }

    // The restore replaces the database, keeps the old one, says so and ends the program;
    // an open child window with its own queries goes down with it without harm.
    void restoreReplacesTheDatabaseAndEndsTheProgram()
    {
        LoggedIn env;
        // Created on the heap so it can be deleted after the restore, which closes the child
        // window before the database is read again.
        auto* main = new TFrmMain;
        // registerWindows is used here so that ActAfa opens a child window with its own queries.
        registerWindows(*main);
        DM->IBDatabase().open();
        const QString file = QDir(env.db.folder()).filePath("mentes.gbk");
        maintenance::setBackupDialog([&](QWidget*) { return file; });
        main->action("Adatbzismentse1")->trigger();
        // This change comes after the backup, so after the restore the name must be the backed-up
        // one again.
        setCompanyName(QStringLiteral("Mentés utáni név"));
        main->action("ActAfa")->trigger();
        QCOMPARE(main->mdiArea()->subWindowList().size(), 1);

        maintenance::setRestoreDialog([&](QWidget*) { return file; });
        env.sink.answers = {true};
        main->action("Adatbzisvisszatlts1")->trigger();
        QCOMPARE(env.sink.texts("message"),
                 QStringList{"A visszatöltés kész. A program most bezárul: indítsa el újra, és jelentkezzen be!"});
        QVERIFY(env.sink.texts("error").isEmpty());
        QVERIFY(DM->terminated());
        // A successful restore closes the program's connection as well as marking it terminated.
        QVERIFY(!DM->IBDatabase().isOpen());
        delete main;
        QCOMPARE(dbText(env, "select NEV from CEG where ID = 1"), QStringLiteral("Minta Kft."));
        // The replaced database is kept as exactly one test-*.gdb file.
        const QStringList kept = QDir(env.db.folder()).entryList({"test-*.gdb"});
        QCOMPARE(kept.size(), 1);
    }

    // The info window speaks Hungarian while the engine works: a line per stage with a
    // bar that only moves forward; the engine's English lines only behind "Részletek".
    void progressWindowShowsHungarianStages()
    {
        LoggedIn env;
        auto* main = new TFrmMain;
        registerMaintenance(*main);
        DM->IBDatabase().open();
        QStringList shown;
        QList<int> bar;
        QStringList details;
        // A zero-interval timer polls during the nested loops of backup and restore. It records
        // the label's changes, the bar's values and the current detail lines.
        QTimer watch;
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* info = qobject_cast<TFrmInfo*>(w);
                if (!info || !info->isVisible()) continue;
                const QString t = info->LblSzoveg->text();
                // A text is added only when it differs from the last one, so repeated polls of the
                // same stage give one entry.
                if (!t.isEmpty() && (shown.isEmpty() || shown.last() != t)) shown << t;
                if (info->PrbFolyamat->isVisible()) bar << info->PrbFolyamat->value();
                // Overwritten on each poll, so it holds the detail text last seen.
                details = info->MemReszletek->toPlainText().split(u'\n');
            }
        });
        watch.start();
        const QString file = QDir(env.db.folder()).filePath("mentes.gbk");
        maintenance::setBackupDialog([&](QWidget*) { return file; });
        main->action("Adatbzismentse1")->trigger();
        QVERIFY2(shown.contains(QStringLiteral("Mentés a(z) %1 fájlba").arg(file)), qPrintable(shown.join('|')));
        QVERIFY2(shown.contains(QStringLiteral("Adatok mentése: BIZONYLAT")), qPrintable(shown.join('|')));
        // A sorted list of polled values means the bar never went backwards.
        QVERIFY(std::is_sorted(bar.begin(), bar.end()));
        // The engine's English lines must not reach the main label.
        for (const QString& line : shown) QVERIFY2(!line.contains(QStringLiteral("writing")), qPrintable(line));
        QVERIFY(details.join('\n').contains(QStringLiteral("writing data for table")));

        shown.clear();
        bar.clear();
        maintenance::setRestoreDialog([&](QWidget*) { return file; });
        env.sink.answers = {true};
        main->action("Adatbzisvisszatlts1")->trigger();
        // Stopped before the checks, so polling does not run during them.
        watch.stop();
        QVERIFY(env.sink.texts("error").isEmpty());
        for (const char* stage :
             {"Táblák létrehozása", "Adatok betöltése: CEG", "Indexek aktiválása", "Ellenőrzés", "Csere"})
            QVERIFY2(shown.contains(QString::fromUtf8(stage)), qPrintable(shown.join('|')));
        QCOMPARE(shown.first(), QStringLiteral("Visszatöltés a(z) %1 fájlból").arg(file));
        QVERIFY(std::is_sorted(bar.begin(), bar.end()));
        delete main;
    }

    void failedRestoreSaysWhyAndTheProgramGoesOn()
    {
        LoggedIn env;
        TFrmMain main;
        registerMaintenance(main);
        DM->IBDatabase().open();
        const QString bad = QDir(env.db.folder()).filePath("rossz.gbk");
        // Bytes that are not a backup, so the restore must fail.
        writeFile(bad, "ez nem mentés");
        maintenance::setRestoreDialog([&](QWidget*) { return bad; });
        env.sink.answers = {true};
        main.action("Adatbzisvisszatlts1")->trigger();
        QCOMPARE(env.sink.texts("error").size(), 1);
        QVERIFY(env.sink.texts("error").first().startsWith(
            "A visszatöltés nem sikerült, az adatbázis változatlan maradt."));
        QVERIFY(env.sink.texts("message").isEmpty());
        QVERIFY(!DM->terminated());
        QVERIFY(connectionWorks());
        // Only the bad file and the untouched database remain. No copy or kept old database is
        // left. The list is in name order.
        QCOMPARE(QDir(env.db.folder()).entryList(QDir::Files), QStringList({"rossz.gbk", "test.gdb"}));
    }

    void restoreWhileAnotherConnectionIsOpenIsRefused()
    {
        LoggedIn env;
        TFrmMain main;
        registerMaintenance(main);
        DM->IBDatabase().open();
        const QString file = QDir(env.db.folder()).filePath("mentes.gbk");
        // Backs up directly rather than through the menu, so no dialog or message takes part.
        maintenance::backupDatabase(env.db.path(), {}, file, {});
        setCompanyName(QStringLiteral("Élő név"));
        // A second attachment is the other connection that must make the restore refuse, and the
        // warning counts it as "1 másik kapcsolat".
        db::Attachment other(env.db.options());
        other.open();
        maintenance::setRestoreDialog([&](QWidget*) { return file; });
        env.sink.answers = {true};
        main.action("Adatbzisvisszatlts1")->trigger();
        QCOMPARE(env.sink.texts("warning").size(), 1);
        QVERIFY(env.sink.texts("warning").first().contains("1 másik kapcsolat"));
        QVERIFY(!DM->terminated());
        QVERIFY(connectionWorks());
        other.close();
        // The live name survives, which shows the restore never ran.
        QCOMPARE(dbText(env, "select NEV from CEG where ID = 1"), QStringLiteral("Élő név"));
        QCOMPARE(QDir(env.db.folder()).entryList(QDir::Files), QStringList({"mentes.gbk", "test.gdb"}));
    }

    // ---- update ----------------------------------------------------------------------

    void updateCheckShowsTheItemOnlyForAnotherVersion_data()
    {
        // The three rows are: the same version shows no item, a newer one shows it, and a version
        // text that climbs out of the folder is refused even though it is otherwise newer.
        QTest::addColumn<QByteArray>("serverVersion");
        QTest::addColumn<bool>("shown");
        QTest::newRow("same") << QByteArray("1.0.0.5") << false;
        QTest::newRow("newer") << QByteArray("1.0.0.7") << true;
        QTest::newRow("climbing out") << QByteArray("../1.0.0.7") << false;
    }
    void updateCheckShowsTheItemOnlyForAnotherVersion()
    {
        QFETCH(QByteArray, serverVersion);
        QFETCH(bool, shown);
        QTemporaryDir install;
        const QString program = install.filePath("tamorin");
        writeFile(program, block("1.0.0.5"));
        maintenance::setProgramFile(program);
        QByteArray secret, pub;
        maintenance::generateReleaseKey(secret, pub);
        const QByteArray exe = "new program " + block("1.0.0.7");
        LoopbackHttp server;
        // The server holds the version, the checksum, the program and its signature, each under
        // the program's folder.
        server.put("/tamorin/tamorin.ver", serverVersion);
        server.put("/tamorin/tamorin.crc", maintenance::xorChecksum(exe).toUtf8());
        server.put("/tamorin/tamorin.exe", exe);
        server.put("/tamorin/tamorin.exe.sig", maintenance::signRelease(exe, secret));

        TFrmMain main;
        QVERIFY(!main.Frissit->isVisible());
        maintenance::UpdateSource src;
        src.baseUrl = server.baseUrl();
        src.programFile = program;
        src.runningVersion = TVerzioInfo::GetFileVersion();
        src.programName = TVerzioInfo::GetOriginalFileName();
        src.publicKey = pub;
        // The key is passed in src here, not set through setUpdatePublicKey.
        QPointer<UpgDownload> thread = UpgDownload::start(&main, main.Frissit, &main.UpdateFile, src);
        QVERIFY(thread);
        // wait ends the download. processEvents then delivers its queued results to the window,
        // and the DeferredDelete flush runs the thread's deleteLater so the QPointer can be
        // checked.
        thread->wait();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!thread);  // it freed itself
        QCOMPARE(main.Frissit->isVisible(), shown);
        // A verified download is stored as upd/e_<version>.exe.upd beside the program.
        QCOMPARE(main.UpdateFile, shown ? install.filePath("upd/e_1.0.0.7.exe.upd") : QString());
        QCOMPARE(QFile::exists(install.filePath("upd/e_1.0.0.7.exe.upd")), shown);
    }

    void noUpdateAddressNoCheck()
    {
        TFrmMain main;
        // An empty address starts no thread and leaves the item hidden.
        QVERIFY(!maintenance::startUpdateCheck(main, QString()));
        QVERIFY(!main.Frissit->isVisible());
    }

    // Picking the item while nothing verified is there: said so, nothing asked or moved.
    void installingWithoutAVerifiedUpdateFileStopsAtOnce()
    {
        LoggedIn env;
        QTemporaryDir install;
        const QString program = install.filePath("tamorin");
        writeFile(program, block("1.0.0.5"));
        maintenance::setProgramFile(program);
        TFrmMain main;
        registerMaintenance(main);
        // The file is set by hand, holds no signature and no key is set, so verification must fail
        // at once.
        main.UpdateFile = install.filePath("upd/e_1.0.0.7.exe.upd");
        writeFile(main.UpdateFile, "unsigned");
        main.Frissit->trigger();
        QCOMPARE(env.sink.texts("warning").size(), 1);
        QVERIFY(env.sink.texts("question").isEmpty());
        QVERIFY(!DM->terminated());
        // QDir::Files leaves out the upd folder, so only the program must be there: nothing was
        // moved.
        QCOMPARE(QDir(install.path()).entryList(QDir::Files), QStringList{"tamorin"});
    }

    // "Frissítés" after a verified download: the question, the safety backup of the real
    // database into the version folder, the files swapped, the program told to end.
    void installingFromTheMenuSwapsTheProgramAndEnds()
    {
        LoggedIn env;
        DM->IBDatabase().open();
        QTemporaryDir install;
        const QString program = install.filePath("tamorin");
        const QByteArray oldProgram = block("1.0.0.5");
        writeFile(program, oldProgram);
        maintenance::setProgramFile(program);
        QByteArray secret, pub;
        maintenance::generateReleaseKey(secret, pub);
        // startUpdateCheck takes the key from here rather than from a source built by the test.
        maintenance::setUpdatePublicKey(pub);
        const QByteArray exe = "new program " + block("1.0.0.7");
        LoopbackHttp server;
        server.put("/tamorin/tamorin.ver", "1.0.0.7");
        server.put("/tamorin/tamorin.crc", maintenance::xorChecksum(exe).toUtf8());
        server.put("/tamorin/tamorin.exe", exe);
        server.put("/tamorin/tamorin.exe.sig", maintenance::signRelease(exe, secret));

        TFrmMain main;
        registerMaintenance(main);
        QPointer<UpgDownload> thread = maintenance::startUpdateCheck(main, server.baseUrl());
        QVERIFY(thread);
        thread->wait();
        QCoreApplication::processEvents();
        QVERIFY(main.Frissit->isVisible());

        // Declining the question leaves the install folder untouched.
        env.sink.answers = {false};
        main.Frissit->trigger();
        QCOMPARE(env.sink.texts("question"),
                 QStringList{"Frissítsem a programot az új verzióra?|A folyamat végén a prgramot "
                             "újra kell indítani!|"});
        QCOMPARE(QDir(install.path()).entryList(QDir::Files), QStringList{"tamorin"});

        env.sink.answers = {true};
        main.Frissit->trigger();
        // The errors are printed on failure, so the cause shows in the log.
        QVERIFY2(env.sink.texts("error").isEmpty(), qPrintable(env.sink.texts("error").join('\n')));
        QVERIFY(DM->terminated());
        QFile now(program);
        QVERIFY(now.open(QIODevice::ReadOnly));
        // The program file now holds the downloaded bytes, is executable and reports 1.0.0.7.
        QCOMPARE(now.readAll(), exe);
        QVERIFY(QFileInfo(program).isExecutable());
        QCOMPARE(TVerzioInfo::GetFileVersion(), QStringLiteral("1.0.0.7"));
        // The old version's folder holds a non-empty database backup and a copy of the old
        // program, and a renamed old program sits beside the new one.
        QVERIFY(QFileInfo(install.filePath("1.0.0.5/adatok1.0.0.5.gbk")).size() > 0);
        QVERIFY(QFile::exists(install.filePath("1.0.0.5/tamorin")));
        QVERIFY(QFile::exists(install.filePath("tamorin.old.ex_")));
        // Although terminated, the program's connection can still read.
        QVERIFY(connectionWorks());
    }

    // Installed by the package manager (its marker beside the program's folder): the
    // check asks only the version, the item names the new one, and picking it says that
    // the package manager installs it; nothing is downloaded, asked or replaced. No key
    // is needed for telling.
    void aPackagedProgramOnlyTellsOfTheNewVersion()
    {
        LoggedIn env;
        QTemporaryDir root;
        const QString program = root.filePath("bin/tamorin");
        writeFile(program, block("1.0.0.5"));
        // An empty marker at share/tamorin/package-managed next to bin makes programIsPackaged
        // true.
        writeFile(root.filePath("share/tamorin/package-managed"), "");
        maintenance::setProgramFile(program);
        // No key is set, which shows that only telling about the new version needs none.
        maintenance::setUpdatePublicKey({});
        QVERIFY(maintenance::programIsPackaged());
        const QByteArray exe = "new program " + block("1.0.0.7");
        LoopbackHttp server;
        server.put("/tamorin/tamorin.ver", "1.0.0.7");
        server.put("/tamorin/tamorin.crc", maintenance::xorChecksum(exe).toUtf8());
        server.put("/tamorin/tamorin.exe", exe);

        TFrmMain main;
        registerMaintenance(main);
        QPointer<UpgDownload> thread = maintenance::startUpdateCheck(main, server.baseUrl());
        QVERIFY(thread);
        thread->wait();
        QCoreApplication::processEvents();
        QVERIFY(main.Frissit->isVisible());
        QCOMPARE(main.Frissit->text(), QStringLiteral("Új verzió: 1.0.0.7 (a csomagkezelő telepíti)"));
        // Only the version file was fetched. No checksum, program or signature was downloaded.
        QCOMPARE(server.requests(), QStringList{"/tamorin/tamorin.ver"});

        main.Frissit->trigger();
        QCOMPARE(env.sink.texts("message"),
                 QStringList{"Elérhető a program újabb verziója (1.0.0.7).\nA programot a rendszer "
                             "csomagkezelője telepítette, az új verziót is az telepíti (például: apt update, "
                             "majd apt upgrade)."});
        QVERIFY(env.sink.texts("question").isEmpty());
        QVERIFY(!DM->terminated());
        // bin holds only the program, with no upd folder or renamed copy, and its bytes are still
        // those of 1.0.0.5.
        QCOMPARE(QDir(root.filePath("bin")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"tamorin"});
        QFile now(program);
        QVERIFY(now.open(QIODevice::ReadOnly));
        QCOMPARE(now.readAll(), block("1.0.0.5"));
    }
};

QTEST_MAIN(MaintenanceWindowsTest)
#include "MaintenanceWindowsTest.moc"
