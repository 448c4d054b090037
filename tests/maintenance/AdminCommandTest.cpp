// tamorin-admin's backup, restore and release signing, run as the bookkeeper's nightly
// job and the publisher would run them.

#include "TestDb.h"

#include "maintenance/ReleaseSignature.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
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

    AdminRun server = admin({"restore", file, "localhost:" + db.path()});
    EXPECT_EQ(server.rc, 1);
    EXPECT_TRUE(server.out.contains("tamorin-admin restore")) << server.out.toStdString();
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
