// tamorin-admin's backup, restore and release signing, run as the bookkeeper's nightly
// job and the publisher would run them.

#include "SmallDisk.h"
#include "TestDb.h"

#include "db/Attachment.h"
#include "db/Transaction.h"
#include "maintenance/ReleaseSignature.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>

namespace {

struct AdminRun {
    int rc = -1;
    QString out;
};

AdminRun admin(const QStringList& args)
{
    QString cmd = QStringLiteral(TAMORIN_ADMIN_FILE);
    for (const QString& a : args) cmd += QStringLiteral(" '%1'").arg(a);
    cmd += QStringLiteral(" 2>&1");
    AdminRun r;
    FILE* p = ::popen(cmd.toLocal8Bit().constData(), "r");
    if (!p) return r;
    char buf[4096];
    QByteArray out;
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, static_cast<qsizetype>(n));
    const int status = ::pclose(p);
    r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = QString::fromLocal8Bit(out);
    return r;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(AdminCommandTest, BackupAndRestoreFromTheCommandLine)
{
    testsupport::TempDatabase db(testsupport::TempDatabase::Content::Demo);
    const QString file = QDir(db.folder()).filePath("ejjel.gbk");
    AdminRun b = admin({"backup", db.path(), file});
    ASSERT_EQ(b.rc, 0) << b.out.toStdString();
    EXPECT_TRUE(QFile::exists(file));

    const QString bad = QDir(db.folder()).filePath("rossz.gbk");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(readFile(file).left(3000));
    f.close();
    const QByteArray before = readFile(db.path());
    AdminRun failed = admin({"restore", bad, db.path()});
    EXPECT_EQ(failed.rc, 1);
    EXPECT_TRUE(failed.out.contains("az adatbázis változatlan maradt")) << failed.out.toStdString();
    EXPECT_EQ(readFile(db.path()), before);

    AdminRun ok = admin({"restore", file, db.path()});
    ASSERT_EQ(ok.rc, 0) << ok.out.toStdString();
    EXPECT_TRUE(ok.out.contains("A korábbi adatbázis: ")) << ok.out.toStdString();
    EXPECT_EQ(QDir(db.folder()).entryList({"test-*.gdb"}).size(), 1);
    // Into a log (not a terminal) the progress is a few Hungarian lines, not the engine's
    // hundreds; --verbose gives the engine's whole log.
    const QStringList lines = ok.out.trimmed().split(u'\n');
    EXPECT_LE(lines.size(), 10) << ok.out.toStdString();
    EXPECT_TRUE(lines.first().contains(QStringLiteral("Visszatöltés a(z) %1 fájlból").arg(file)))
        << ok.out.toStdString();
    EXPECT_TRUE(ok.out.contains("100% Kész")) << ok.out.toStdString();
    EXPECT_FALSE(ok.out.contains("restoring")) << ok.out.toStdString();
    AdminRun verbose = admin({"restore", file, db.path(), "--verbose"});
    ASSERT_EQ(verbose.rc, 0) << verbose.out.toStdString();
    EXPECT_GT(verbose.out.count("restoring"), 100);

    AdminRun server = admin({"restore", file, "localhost:" + db.path()});
    EXPECT_EQ(server.rc, 1);
    EXPECT_TRUE(server.out.contains("tamorin-admin restore")) << server.out.toStdString();
}

// A nightly backup onto a full disk: the log says in Hungarian what happened and what to
// do, with the engine's words on a "Részletek:" line, and no file is left.
TEST(AdminCommandTest, BackupOntoAFullDiskSaysWhyInHungarian)
{
    testsupport::SmallDisk disk;
    if (!disk.usable()) GTEST_SKIP() << "a small file system can only be mounted by root";
    testsupport::TempDatabase db(testsupport::TempDatabase::Content::Demo);
    {
        QFile filler(disk.filePath("kitolto"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        filler.write(QByteArray(1024 * 1024 - 40 * 1024, 'x'));
    }
    AdminRun full = admin({"backup", db.path(), disk.filePath("ejjel.gbk")});
    EXPECT_EQ(full.rc, 1);
    EXPECT_TRUE(full.out.contains("Hiba: Betelt a lemez, a mentés nem készült el.")) << full.out.toStdString();
    EXPECT_TRUE(full.out.contains("\nRészletek: ")) << full.out.toStdString();
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files), QStringList{"kitolto"});
}

TEST(AdminCommandTest, ReleaseKeyAndSignatureMatch)
{
    QTemporaryDir dir;
    const QString key = dir.filePath("kulcs");
    AdminRun k = admin({"release-key", key});
    ASSERT_EQ(k.rc, 0) << k.out.toStdString();
    const QRegularExpression hex(QStringLiteral("TAMORIN_UPDATE_PUBLIC_KEY=([0-9a-f]{64})"));
    const auto m = hex.match(k.out);
    ASSERT_TRUE(m.hasMatch()) << k.out.toStdString();
    EXPECT_EQ(QFile::permissions(key) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    // A second run never overwrites the secret key.
    EXPECT_EQ(admin({"release-key", key}).rc, 1);

    const QString program = dir.filePath("tamorin.exe");
    QFile p(program);
    ASSERT_TRUE(p.open(QIODevice::WriteOnly));
    p.write("program bytes");
    p.close();
    AdminRun s = admin({"sign-release", key, program});
    ASSERT_EQ(s.rc, 0) << s.out.toStdString();
    const QByteArray pub = QByteArray::fromHex(m.captured(1).toLatin1());
    EXPECT_TRUE(maintenance::verifyRelease("program bytes", readFile(program + ".sig"), pub));
    EXPECT_FALSE(maintenance::verifyRelease("program bytez", readFile(program + ".sig"), pub));
}

namespace {

// Waits until the process has the file open (its database attached); false when it
// ended or never got there.
bool waitForOpenFile(qint64 pid, const QString& file, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        const QString dir = QStringLiteral("/proc/%1/fd").arg(pid);
        if (!QFileInfo::exists(dir)) return false;
        for (const QString& fd : QDir(dir).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            char target[4096];
            const ssize_t n = ::readlink(QFile::encodeName(dir + u'/' + fd).constData(), target, sizeof target - 1);
            if (n > 0 && QByteArray(target, n) == QFile::encodeName(file)) return true;
        }
        QThread::msleep(20);
    }
    return false;
}

// Sends the signal and measures how long the process takes to end.
qint64 stop(QProcess& p, int sig)
{
    QElapsedTimer t;
    t.start();
    ::kill(static_cast<pid_t>(p.processId()), sig);
    p.waitForFinished(10000);
    return t.elapsed();
}

}  // namespace

// Stopped by SIGTERM (a shutdown) or SIGINT at the login, the program ends its own way
// at once. The database client's own handler used to shut the engine down and leave the
// program running with no database.
TEST(SignalTest, TheProgramEndsAtTheLoginWithinTwoSeconds)
{
    for (int sig : {SIGTERM, SIGINT}) {
        QTemporaryDir folder;
        // Made by another process: the embedded engine of this one would hold the file.
        const QString database = folder.filePath("ceg.gdb");
        ASSERT_EQ(admin({"create-db", database, "--demo"}).rc, 0);
        // The program looks for data.ini beside itself: a copy of it in its own folder.
        const QString program = folder.filePath("tamorin");
        ASSERT_TRUE(QFile::copy(QStringLiteral(TAMORIN_PROGRAM_FILE), program));
        {
            QFile ini(folder.filePath("data.ini"));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(database.toUtf8());
        }
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(program, {});
        ASSERT_TRUE(p.waitForStarted());
        ASSERT_TRUE(waitForOpenFile(p.processId(), QFileInfo(database).canonicalFilePath(), 20000))
            << "no database attached: " << p.readAllStandardError().toStdString()
            << p.readAllStandardOutput().toStdString();
        QThread::msleep(1500);  // the rest of the start-up, up to the login window
        ASSERT_EQ(p.state(), QProcess::Running) << p.readAllStandardError().toStdString();
        const qint64 took = stop(p, sig);
        EXPECT_EQ(p.state(), QProcess::NotRunning) << sig;
        EXPECT_LE(took, 2000) << sig;
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << sig;
        EXPECT_EQ(p.exitCode(), 128 + sig);
        if (p.state() != QProcess::NotRunning) p.kill();
        p.waitForFinished();
        // Nothing holds the database any more: it opens here at once.
        db::Attachment::Options o;
        o.database = database;
        db::Attachment check(o);
        EXPECT_NO_THROW(check.open());
    }
}

// A backup stopped half-way ends at once with 128 + the signal and leaves nothing: no
// temporary file, no target.
TEST(SignalTest, AnInterruptedBackupLeavesNoFile)
{
    testsupport::TempDatabase db(testsupport::TempDatabase::Content::Demo);
    {
        // Enough data for the backup to take a while.
        db::Attachment att(db.options());
        db::Transaction tr(att, db::Transaction::Profile::ClientDefault, false);
        att.executeImmediate(tr, "create table TOLTELEK (ID integer, T varchar(250))");
        tr.commit();
        db::Transaction fill(att, db::Transaction::Profile::ClientDefault, false);
        att.executeImmediate(fill,
                             "execute block as declare i integer = 0; begin "
                             "while (i < 400000) do begin insert into TOLTELEK values (:i, "
                             "lpad('', 250, uuid_to_char(gen_uuid()))); i = i + 1; end end");
        fill.commit();
    }
    for (int sig : {SIGTERM, SIGINT}) {
        const QString target = QDir(db.folder()).filePath("ejjel.gbk");
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(TAMORIN_ADMIN_FILE), {"backup", db.path(), target});
        ASSERT_TRUE(p.waitForStarted());
        QElapsedTimer t;
        t.start();
        while (QFileInfo(target + ".part").size() < 100000 && p.state() == QProcess::Running && t.elapsed() < 30000)
            QThread::msleep(5);
        ASSERT_EQ(p.state(), QProcess::Running) << "the backup ended before it could be stopped";
        const qint64 took = stop(p, sig);
        EXPECT_EQ(p.state(), QProcess::NotRunning);
        EXPECT_LE(took, 2000);
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 128 + sig) << p.readAll().toStdString();
        EXPECT_FALSE(QFileInfo::exists(target + ".part"));
        EXPECT_FALSE(QFileInfo::exists(target));
        if (p.state() != QProcess::NotRunning) p.kill();
        p.waitForFinished();
    }
}

// Both programs name the version of their block; tamorin-admin has one usage text, for
// --help and for every wrong call alike, listing every command.
TEST(AdminCommandTest, VersionAndTheOneUsageText)
{
    const QString version = QStringLiteral(TAMORIN_EXPECTED_VERSION) + '\n';
    for (const char* flag : {"--version", "-v"}) {
        const AdminRun r = admin({flag});
        EXPECT_EQ(r.rc, 0) << flag;
        EXPECT_EQ(r.out, version) << flag;
    }
    {
        QProcess p;
        p.start(QStringLiteral(TAMORIN_PROGRAM_FILE), {"--version"});
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_EQ(QString::fromLocal8Bit(p.readAllStandardOutput()), version);
    }

    const AdminRun help = admin({"--help"});
    EXPECT_EQ(help.rc, 0);
    EXPECT_TRUE(help.out.startsWith("Használat: tamorin-admin ")) << help.out.toStdString();
    for (const char* command : {"create-db", "upgrade", "check", "backup", "restore", "release-key", "sign-release",
                                "ledger-export", "cash-report", "close", "--version", "--help", "--demo"})
        EXPECT_TRUE(help.out.contains(command)) << command;

    struct Case {
        QStringList args;
        QString firstLine;
    };
    const std::vector<Case> wrong = {
        {{}, ""},
        {{"create-db"}, ""},
        {{"backup", "csak-egy"}, ""},
        {{"nincs-ilyen"}, "Hiba: Ismeretlen parancs: nincs-ilyen\n\n"},
        {{"--szines"}, "Hiba: Ismeretlen kapcsoló: --szines\n\n"},
        {{"-x", "check", "a.gdb"}, "Hiba: Ismeretlen kapcsoló: -x\n\n"},
    };
    for (const Case& c : wrong) {
        const AdminRun r = admin(c.args);
        EXPECT_EQ(r.rc, 2) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.out, c.firstLine + help.out) << c.args.join(' ').toStdString();
    }
}
