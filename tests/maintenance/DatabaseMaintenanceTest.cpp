// Backup and the safe restore on real databases: the live file must survive every
// failed or refused restore byte for byte.

#include "SmallDisk.h"
#include "TestDb.h"

#include "db/Attachment.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/ServiceManager.h"
#include "db/Transaction.h"
#include "maintenance/DatabaseMaintenance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using testsupport::TempDatabase;

namespace {

QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QString companyName(const QString& path)
{
    db::Attachment::Options o;
    o.database = path;
    db::Attachment att(o);
    db::Transaction tr(att);
    db::Query q(att, tr, {"select NEV from CEG where ID = 1"});
    q.open();
    return q.asString("NEV").value_or(QString());
}

void setCompanyName(const QString& path, const QString& name)
{
    testsupport::exec(path, {QStringLiteral("update CEG set NEV = '%1' where ID = 1").arg(name)});
}

QStringList filesIn(const QString& dir) { return QDir(dir).entryList(QDir::Files, QDir::Name); }

QString backupOf(const TempDatabase& db, const QString& name = QStringLiteral("mentes.gbk"))
{
    const QString file = QDir(db.folder()).filePath(name);
    maintenance::backupDatabase(db.path(), {}, file, {});
    return file;
}

}  // namespace

TEST(ServiceManagerTest, ServiceAndPathFollowTheDatabaseName)
{
    struct Case {
        const char* name;
        const char* service;
        const char* path;
    } cases[] = {
        {"/srv/tamorin/ceg.gdb", "service_mgr", "/srv/tamorin/ceg.gdb"},
        {"192.168.1.10:/srv/ceg.gdb", "192.168.1.10:service_mgr", "/srv/ceg.gdb"},
        {"szerver/3051:/srv/ceg.gdb", "szerver/3051:service_mgr", "/srv/ceg.gdb"},
        {"ceg.gdb", "service_mgr", "ceg.gdb"},
    };
    for (const Case& c : cases) {
        QString path;
        db::ServiceManager sm = db::ServiceManager::forDatabase(QString::fromLatin1(c.name), "pw", &path);
        EXPECT_EQ(sm.options().service, QString::fromLatin1(c.service)) << c.name;
        EXPECT_EQ(path, QString::fromLatin1(c.path)) << c.name;
        EXPECT_EQ(sm.options().password, QStringLiteral("pw"));
    }
}

// The whole cycle: what was saved comes back, the replaced file is kept, the program's
// verbose lines arrive, and the restored database works.
TEST(RestoreTest, BackupThenRestoreBringsBackTheSavedState)
{
    TempDatabase db(TempDatabase::Content::Demo);
    QStringList lines;
    const QString file = QDir(db.folder()).filePath("mentes.gbk");
    maintenance::backupDatabase(db.path(), {}, file, [&](const QString& l) { lines << l; });
    EXPECT_FALSE(lines.isEmpty());
    ASSERT_TRUE(QFile::exists(file));

    setCompanyName(db.path(), QStringLiteral("Később írt név"));
    lines.clear();
    maintenance::RestoreRequest req;
    req.databaseName = db.path();
    req.backupFile = file;
    bool closed = false;
    req.closeOwnConnection = [&] { closed = true; };
    const maintenance::RestoreResult r = maintenance::restoreDatabase(req, [&](const QString& l) { lines << l; });
    EXPECT_TRUE(closed);
    EXPECT_FALSE(lines.isEmpty());

    EXPECT_EQ(companyName(db.path()), QStringLiteral("Minta Kft."));
    ASSERT_FALSE(r.savedCopy.isEmpty());
    EXPECT_EQ(companyName(r.savedCopy), QStringLiteral("Később írt név"));
    {
        db::Attachment att(db.options());
        db::Transaction tr(att);
        db::Query q(att, tr, {"select count(*) as N from PENZTAROS where JUZER = 'demo'"});
        q.open();
        EXPECT_EQ(q.asInt("N"), 1);
    }
    // Nothing of the work files is left behind.
    EXPECT_FALSE(QFile::exists(db.path() + ".visszatoltes"));
    EXPECT_EQ(filesIn(db.folder()).size(), 3) << filesIn(db.folder()).join(' ').toStdString();
}

// A corrupt or cut-off backup would otherwise leave the company with an empty or half
// database: the restore must fail and the live file must not change by a byte.
TEST(RestoreTest, CorruptBackupFailsAndLeavesTheLiveDatabaseUntouched)
{
    TempDatabase db(TempDatabase::Content::Demo);
    const QString good = backupOf(db);
    QFile g(good);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    const QByteArray bytes = g.readAll();

    // The header's fourth byte is the backup format: 10 for this engine, 11 for the next.
    QByteArray newer = bytes;
    newer[3] = char(11);
    QByteArray random(100000, Qt::Uninitialized);
    for (qsizetype i = 0; i < random.size(); ++i) random[i] = char((i * 7919 + 13) % 251);
    const QString invalid = QStringLiteral("A megadott fájl nem érvényes adatbázis-mentés");
    const QString newerEngine = QStringLiteral("A mentést a Firebird egy újabb változata készítette");
    // Every failure says in Hungarian what happened and what to do; the engine's words
    // come after it, under "Részletek".
    struct Case {
        const char* what;
        QByteArray content;
        QString says;
    } cases[] = {
        {"garbage", QByteArray("this is not a backup\n"), invalid},
        {"random bytes", random, invalid},
        {"empty", QByteArray(), invalid},
        {"cut in the metadata", bytes.left(20000), invalid},
        {"cut in the data", bytes.left(bytes.size() * 3 / 4), invalid},
        {"cut near the start", bytes.left(600), invalid},
        {"a newer engine's backup", newer, newerEngine},
    };
    setCompanyName(db.path(), QStringLiteral("Élő cég"));
    const QByteArray before = fileHash(db.path());
    for (const Case& c : cases) {
        const QString bad = QDir(db.folder()).filePath("rossz.gbk");
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        f.close();
        maintenance::RestoreRequest req;
        req.databaseName = db.path();
        req.backupFile = bad;
        bool closed = false;
        req.closeOwnConnection = [&] { closed = true; };
        try {
            maintenance::restoreDatabase(req, {});
            ADD_FAILURE() << c.what << ": restored";
        } catch (const db::Error& e) {
            const QStringList lines = e.message().split(u'\n');
            ASSERT_GE(lines.size(), 3) << c.what << ": " << e.message().toStdString();
            EXPECT_EQ(lines[0], QStringLiteral("A visszatöltés nem sikerült, az adatbázis változatlan maradt."));
            EXPECT_TRUE(lines[1].startsWith(c.says)) << c.what << ": " << e.message().toStdString();
            EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Részletek: ")))
                << c.what << ": " << e.message().toStdString();
        }
        EXPECT_FALSE(closed) << c.what;
        EXPECT_EQ(fileHash(db.path()), before) << c.what;
        EXPECT_FALSE(QFile::exists(db.path() + ".visszatoltes")) << c.what;
    }
    EXPECT_EQ(companyName(db.path()), QStringLiteral("Élő cég"));
    EXPECT_EQ(filesIn(db.folder()), QStringList({"mentes.gbk", "rossz.gbk", "test.gdb"}));
}

// Swapping the file under another workstation would lose its work or corrupt the file.
TEST(RestoreTest, AnotherConnectionRefusesTheRestoreAndChangesNothing)
{
    TempDatabase db(TempDatabase::Content::Demo);
    const QString file = backupOf(db);
    setCompanyName(db.path(), QStringLiteral("Élő cég"));

    db::Attachment own(db.options());
    own.open();
    db::Attachment other(db.options());
    other.open();
    maintenance::RestoreRequest req;
    req.databaseName = db.path();
    req.backupFile = file;
    req.ownConnection = &own;
    try {
        maintenance::restoreDatabase(req, {});
        FAIL() << "restored under another connection";
    } catch (const maintenance::RestoreRefused& e) {
        EXPECT_TRUE(e.message().contains("1 másik kapcsolat")) << e.message().toStdString();
    }
    EXPECT_EQ(filesIn(db.folder()), QStringList({"mentes.gbk", "test.gdb"}));
    EXPECT_EQ(companyName(db.path()), QStringLiteral("Élő cég"));

    // The command line, with no connection of its own, is refused the same way.
    req.ownConnection = nullptr;
    EXPECT_THROW(maintenance::restoreDatabase(req, {}), maintenance::RestoreRefused);
    EXPECT_EQ(filesIn(db.folder()), QStringList({"mentes.gbk", "test.gdb"}));
    EXPECT_EQ(companyName(db.path()), QStringLiteral("Élő cég"));
    req.ownConnection = &own;

    // Once the other one has gone, the program's own connection alone does not stop it.
    other.close();
    req.closeOwnConnection = [&] { own.close(); };
    maintenance::restoreDatabase(req, {});
    EXPECT_FALSE(own.isOpen());
    EXPECT_EQ(companyName(db.path()), QStringLiteral("Minta Kft."));
}

// A workstation connecting between the last check and the swap would write into the file
// set aside. The live file is shut down for that moment: the connection is refused, the
// restore goes through, and the kept copy opens again afterwards. A failure in that moment
// leaves the live file in place and online.
TEST(RestoreTest, NobodyConnectsBetweenTheCheckAndTheSwap)
{
    TempDatabase db(TempDatabase::Content::Demo);
    const QString file = backupOf(db);
    setCompanyName(db.path(), QStringLiteral("Élő cég"));
    maintenance::RestoreRequest req;
    req.databaseName = db.path();
    req.backupFile = file;

    // A failure while shut down: the live file stays where it is, online, unchanged.
    maintenance::setBeforeSwapHook([] { throw db::Error(QStringLiteral("Teszt hiba a csere előtt")); });
    EXPECT_THROW(maintenance::restoreDatabase(req, {}), db::Error);
    EXPECT_EQ(filesIn(db.folder()), QStringList({"mentes.gbk", "test.gdb"}));
    EXPECT_EQ(companyName(db.path()), QStringLiteral("Élő cég"));

    QString refusal;
    maintenance::setBeforeSwapHook([&] {
        db::Attachment late(db.options());
        try {
            late.open();
        } catch (const db::Error& e) {
            refusal = e.message();
        }
    });
    const maintenance::RestoreResult r = maintenance::restoreDatabase(req, {});
    maintenance::setBeforeSwapHook({});
    EXPECT_FALSE(refusal.isEmpty()) << "a connection got in during the swap";
    EXPECT_EQ(companyName(db.path()), QStringLiteral("Minta Kft."));
    EXPECT_EQ(companyName(r.savedCopy), QStringLiteral("Élő cég"));
}

TEST(RestoreTest, ServerDatabaseIsRefusedWithTheCommandToUse)
{
    TempDatabase db(TempDatabase::Content::Demo);
    const QString file = backupOf(db);
    maintenance::RestoreRequest req;
    req.databaseName = QStringLiteral("localhost:") + db.path();
    req.backupFile = file;
    try {
        maintenance::restoreDatabase(req, {});
        FAIL() << "a server database was restored";
    } catch (const maintenance::RestoreRefused& e) {
        EXPECT_TRUE(e.message().contains("tamorin-admin restore MENTÉS " + db.path())) << e.message().toStdString();
    }
}

// A database reached by a name that is not its file (an alias): a restore would write a
// new file under that name beside the program and report success, the live database
// unchanged. It is refused instead.
TEST(RestoreTest, NameThatIsNotTheFileIsRefused)
{
    TempDatabase db(TempDatabase::Content::Demo);
    const QString file = backupOf(db);
    db::Attachment own(db.options());
    own.open();
    maintenance::RestoreRequest req;
    req.databaseName = db.folder() + QStringLiteral("/alias-nev");
    req.backupFile = file;
    req.ownConnection = &own;
    EXPECT_THROW(maintenance::restoreDatabase(req, {}), maintenance::RestoreRefused);
    EXPECT_EQ(filesIn(db.folder()), QStringList({"mentes.gbk", "test.gdb"}));
}

TEST(RestoreTest, BackupOfAnotherKindOfDatabaseIsNotSwappedIn)
{
    TempDatabase db(TempDatabase::Content::Demo);
    QTemporaryDir other;
    db::Attachment::Options o;
    o.database = other.filePath("idegen.gdb");
    {
        db::Attachment att(o);
        att.createDatabase();
        db::Transaction tr(att, db::Transaction::Profile::ClientDefault, false);
        att.executeImmediate(tr, "create table VALAMI (ID integer)");
        tr.commit();
    }
    const QString file = other.filePath("idegen.gbk");
    maintenance::backupDatabase(o.database, {}, file, {});
    const QByteArray before = fileHash(db.path());
    maintenance::RestoreRequest req;
    req.databaseName = db.path();
    req.backupFile = file;
    try {
        maintenance::restoreDatabase(req, {});
        FAIL() << "a foreign database was swapped in";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains("CEG")) << e.message().toStdString();
    }
    EXPECT_EQ(fileHash(db.path()), before);
}

// Each run writes its own target only; an earlier backup stays as it was.
TEST(BackupTest, TwoBackupsInARowWriteOnlyTheirOwnFiles)
{
    TempDatabase db(TempDatabase::Content::Demo);
    const QString first = backupOf(db, "elso.gbk");
    const QByteArray firstHash = fileHash(first);
    EXPECT_EQ(filesIn(db.folder()), QStringList({"elso.gbk", "test.gdb"}));
    setCompanyName(db.path(), QStringLiteral("Második"));
    const QString second = backupOf(db, "masodik.gbk");
    EXPECT_EQ(filesIn(db.folder()), QStringList({"elso.gbk", "masodik.gbk", "test.gdb"}));
    EXPECT_EQ(fileHash(first), firstHash);

    // And each holds its own moment.
    QTemporaryDir out;
    for (auto [file, name] :
         {std::pair{first, QStringLiteral("Minta Kft.")}, std::pair{second, QStringLiteral("Második")}}) {
        maintenance::RestoreRequest req;
        req.databaseName = out.filePath("uj.gdb");
        req.backupFile = file;
        maintenance::restoreDatabase(req, {});
        EXPECT_EQ(companyName(req.databaseName), name);
        QFile::remove(req.databaseName);
    }
}

// A backup holds every password: neither the finished file nor the one being written
// may be readable by anyone but its owner, whatever the umask or the database's mode.
// (The engine backs up only a database it may write, so the owner's rights are always
// there to keep.)
TEST(BackupTest, BackupIsReadableByItsOwnerOnly)
{
    struct Case {
        QFile::Permissions database;
        QFile::Permissions expected;
    };
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
    const Case cases[] = {
        {owner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther, owner},
        {owner, owner},
        {owner | QFile::ReadGroup, owner},
    };
    const mode_t oldMask = ::umask(0);  // the widest umask: nothing taken away
    for (const Case& c : cases) {
        TempDatabase db(TempDatabase::Content::Demo);
        ASSERT_TRUE(QFile::setPermissions(db.path(), c.database | QFile::WriteUser | QFile::ReadUser));
        const QString file = db.folder() + "/mentes.gbk";
        // A file of that name from an older program version, readable by all, is replaced.
        {
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("régi");
        }
        QFile::setPermissions(file, owner | QFile::ReadGroup | QFile::ReadOther);
        QFile::setPermissions(db.path(), c.database);
        QList<QFile::Permissions> whileWriting;
        maintenance::backupDatabase(db.path(), {}, file, [&](const QString&) {
            if (QFileInfo::exists(file + ".part")) whileWriting << QFile::permissions(file + ".part");
        });
        QFile::setPermissions(db.path(), owner);
        ASSERT_FALSE(whileWriting.isEmpty());
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                          QFile::WriteOther | QFile::ExeOther;
        for (QFile::Permissions p : whileWriting) EXPECT_EQ(p & others, QFile::Permissions());
        // Qt reports the owner's bits twice (as owner and as user).
        const QFile::Permissions got = QFile::permissions(file) & (owner | QFile::ExeOwner | others);
        EXPECT_EQ(got, c.expected);
        EXPECT_GT(QFileInfo(file).size(), 1000);
    }
    ::umask(oldMask);
}

// A backup that fails must not destroy yesterday's file of the same name.
TEST(BackupTest, FailedBackupKeepsAnEarlierFileOfTheSameName)
{
    TempDatabase db(TempDatabase::Content::Demo);
    const QString file = backupOf(db);
    const QByteArray before = fileHash(file);
    EXPECT_THROW(maintenance::backupDatabase(db.folder() + "/nincs.gdb", {}, file, {}), db::Error);
    EXPECT_EQ(fileHash(file), before);

    // Choosing the database file itself as the target must not replace the database.
    const QByteArray live = fileHash(db.path());
    EXPECT_THROW(maintenance::backupDatabase(db.path(), {}, db.path(), {}), db::Error);
    EXPECT_THROW(maintenance::backupDatabase(db.path(), {}, db.folder() + "/./test.gdb", {}), db::Error);
    EXPECT_EQ(fileHash(db.path()), live);
    EXPECT_EQ(filesIn(db.folder()), QStringList({"mentes.gbk", "test.gdb"}));
}

// A backup onto a disk that fills up: the engine's "free disk space exhausted" alone told
// nobody what to do. The message says it in Hungarian with the engine's words under
// "Részletek", no partial file is left, and an earlier backup of that name survives.
TEST(BackupTest, FullDiskIsToldInHungarianAndLeavesNothingBehind)
{
    testsupport::SmallDisk disk;
    if (!disk.usable()) GTEST_SKIP() << "a small file system can only be mounted by root";
    TempDatabase db(TempDatabase::Content::Demo);
    const QString earlier = disk.filePath("mentes.gbk");
    {
        QFile f(earlier);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("tegnapi mentés");
    }
    // Leaves some 40 kB free: the backup starts, then runs out of room.
    {
        QFile filler(disk.filePath("kitolto"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        filler.write(QByteArray(1024 * 1024 - 40 * 1024, 'x'));
    }
    setCompanyName(db.path(), QStringLiteral("Élő cég"));
    try {
        maintenance::backupDatabase(db.path(), {}, earlier, {});
        ADD_FAILURE() << "a backup fitted into 40 kB";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Betelt a lemez, a mentés nem készült el. Szabadítson fel")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("\nRészletek: "))) << e.message().toStdString();
    }
    EXPECT_EQ(filesIn(disk.path()), QStringList({"kitolto", "mentes.gbk"}));
    QFile kept(earlier);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("tegnapi mentés"));
    EXPECT_EQ(companyName(db.path()), QStringLiteral("Élő cég"));
}

// Backing up into a folder that does not exist says where to look, in Hungarian.
TEST(BackupTest, MissingFolderIsToldInHungarian)
{
    TempDatabase db(TempDatabase::Content::Demo);
    try {
        maintenance::backupDatabase(db.path(), {}, db.folder() + "/nincs/mentes.gbk", {});
        ADD_FAILURE() << "wrote into a folder that does not exist";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("A mentés fájl nem hozható létre. Ellenőrizze")))
            << e.message().toStdString();
    }
}

// On a server: the backup runs in the server and writes on its disk; the restore on the
// server's own machine (the command line, the file's local path) is refused while a
// workstation is connected, and afterwards leaves a file the server can open.
TEST(ServerMaintenanceTest, BackupThroughTheServerAndRestoreOnItsMachine)
{
    const QString host = qEnvironmentVariable("TAMORIN_TEST_SERVER");
    const QString dir = qEnvironmentVariable("TAMORIN_TEST_SERVER_DIR");
    if (host.isEmpty() || dir.isEmpty()) GTEST_SKIP() << "no Firebird server configured";
    const QString stem = dir + QStringLiteral("/m-%1").arg(QCoreApplication::applicationPid());
    const QString local = stem + ".gdb";
    db::Attachment::Options remote;
    remote.database = host + u':' + local;
    db::createDatabase(remote, true);
    struct Cleanup {
        QString stem;
        ~Cleanup()
        {
            for (const QString& f : QDir(QFileInfo(stem).absolutePath()).entryList({QFileInfo(stem).fileName() + "*"}))
                QFile::remove(QFileInfo(stem).absolutePath() + '/' + f);
        }
    } cleanup{stem};

    // The backup of a server's database is written here, where it was asked for.
    QTemporaryDir here;
    const QString localCopy = here.filePath("szerver.gbk");
    maintenance::backupDatabase(remote.database, {}, localCopy, {});
    EXPECT_TRUE(QFileInfo(localCopy).size() > 0);
    EXPECT_EQ(QDir(here.path()).entryList(QDir::Files), QStringList{"szerver.gbk"});
    {
        maintenance::RestoreRequest req;
        req.databaseName = here.filePath("szerver.gdb");
        req.backupFile = localCopy;
        maintenance::restoreDatabase(req, {});
        EXPECT_EQ(companyName(req.databaseName), QStringLiteral("Minta Kft."));
    }

    const QString file = stem + ".gbk";
    QFile::copy(localCopy, file);
    if (!QFileInfo(local).isReadable()) GTEST_SKIP() << "the server's files are not reachable here";

    setCompanyName(local, QStringLiteral("Élő cég"));
    {
        db::Attachment workstation(remote);
        workstation.open();
        maintenance::RestoreRequest req;
        req.databaseName = local;
        req.backupFile = file;
        EXPECT_THROW(maintenance::restoreDatabase(req, {}), maintenance::RestoreRefused);
    }
    const uint owner = QFileInfo(local).ownerId();
    maintenance::RestoreRequest req;
    req.databaseName = local;
    req.backupFile = file;
    maintenance::restoreDatabase(req, {});
    EXPECT_EQ(QFileInfo(local).ownerId(), owner);
    db::Attachment workstation(remote);
    db::Transaction tr(workstation);
    db::Query q(workstation, tr, {"select NEV from CEG where ID = 1"});
    q.open();
    EXPECT_EQ(q.asString("NEV"), QStringLiteral("Minta Kft."));
}
