// Where the program finds data.ini and tamorin.conf, and where it keeps its database and
// the voucher windows' INI file: in a folder of its own and installed by a package.

#include "common/AppConfig.h"
#include "common/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using common::AppPaths;

namespace {

// A file tree standing for one machine: <root>/bin (the program), <root>/config (the
// user's XDG_CONFIG_HOME), <root>/data (XDG_DATA_HOME), <root>/etc (/etc/tamorin).
struct Machine {
    QTemporaryDir root;
    AppPaths paths;
    Machine()
    {
        QDir().mkpath(root.filePath("bin"));
        paths.programFolder = root.filePath("bin");
        paths.configHome = root.filePath("config");
        paths.dataHome = root.filePath("data");
        paths.systemConfig = root.filePath("etc");
    }
    void write(const QString& relative, const QByteArray& content = "x")
    {
        const QString path = root.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // The path below the root, "" for an empty one.
    QString rel(const QString& path) const
    {
        return path.isEmpty() ? QString() : QDir(root.path()).relativeFilePath(path);
    }
};

}  // namespace

TEST(AppPathsTest, SearchOrderAndDefaults)
{
    struct Case {
        const char* what;
        QStringList files;
        QString dataIni, conf, database, voucherIni;
    };
    const QString own = "bin/data/tamorin.gdb", ownIni = "bin/tamorin.INI";
    const QString user = "data/tamorin/tamorin.gdb", userIni = "config/tamorin/tamorin.ini";
    const QString marker = "share/tamorin/package-managed";
    const std::vector<Case> cases = {
        {"nothing anywhere, own folder", {}, "", "", own, ownIni},
        {"beside the program wins over the rest",
         {"bin/data.ini", "config/tamorin/data.ini", "etc/data.ini", "bin/tamorin.conf", "etc/tamorin.conf"},
         "bin/data.ini",
         "bin/tamorin.conf",
         own,
         ownIni},
        {"then the user's configuration folder",
         {"config/tamorin/data.ini", "etc/data.ini", "config/tamorin/tamorin.conf", "etc/tamorin.conf"},
         "config/tamorin/data.ini",
         "config/tamorin/tamorin.conf",
         own,
         ownIni},
        {"then /etc/tamorin", {"etc/data.ini", "etc/tamorin.conf"}, "etc/data.ini", "etc/tamorin.conf", own, ownIni},
        {"each file found on its own",
         {"etc/data.ini", "config/tamorin/tamorin.conf"},
         "etc/data.ini",
         "config/tamorin/tamorin.conf",
         own,
         ownIni},
        {"a data.ini in the configuration base itself is not ours", {"config/data.ini"}, "", "", own, ownIni},
        {"packaged: the user's database and INI file", {marker}, "", "", user, userIni},
        {"packaged, data.ini in /etc", {marker, "etc/data.ini"}, "etc/data.ini", "", user, userIni},
        {"packaged, data.ini beside the program still first",
         {marker, "bin/data.ini", "etc/data.ini"},
         "bin/data.ini",
         "",
         user,
         userIni},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Machine m;
        for (const QString& f : c.files) m.write(f);
        EXPECT_EQ(m.rel(m.paths.dataIni()), c.dataIni);
        EXPECT_EQ(m.rel(m.paths.confFile()), c.conf);
        EXPECT_EQ(m.rel(m.paths.defaultDatabase()), c.database);
        EXPECT_EQ(m.rel(m.paths.voucherIniFile("tamorin")), c.voucherIni);
        EXPECT_EQ(m.paths.installed(), c.files.contains(marker));
    }
}

// The voucher windows' INI file of an installed program goes into a folder that may not
// exist yet: it is created, so the first remembered choice is not lost.
TEST(AppPathsTest, TheUsersConfigurationFolderIsCreatedForTheIniFile)
{
    Machine m;
    m.write("share/tamorin/package-managed");
    const QString ini = m.paths.voucherIniFile("tamorin");
    EXPECT_TRUE(QFileInfo(QFileInfo(ini).absolutePath()).isDir());
    // Writing it touches nothing beside the program.
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    EXPECT_EQ(QDir(m.paths.programFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// A folder the program cannot write counts as installed without any marker. Root may write
// anywhere, so the case only holds for an ordinary user.
TEST(AppPathsTest, AReadOnlyProgramFolderCountsAsInstalled)
{
    if (::geteuid() == 0) GTEST_SKIP() << "root writes any folder";
    Machine m;
    ASSERT_EQ(::chmod(QFile::encodeName(m.paths.programFolder).constData(), 0555), 0);
    EXPECT_FALSE(m.paths.programFolderWritable());
    EXPECT_TRUE(m.paths.installed());
    EXPECT_EQ(m.rel(m.paths.defaultDatabase()), "data/tamorin/tamorin.gdb");
    ::chmod(QFile::encodeName(m.paths.programFolder).constData(), 0755);
}

// XDG_CONFIG_HOME and XDG_DATA_HOME when set to absolute paths; unset, empty or relative
// values fall back to ~/.config and ~/.local/share.
TEST(AppPathsTest, FoldersFromTheEnvironment)
{
    struct Case {
        const char* config;  // nullptr: unset
        const char* data;
        QString expectedConfig, expectedData;
    };
    const QString home = QDir::homePath();
    const std::vector<Case> cases = {
        {"/srv/cfg", "/srv/adat/", "/srv/cfg", "/srv/adat"},
        {nullptr, nullptr, home + "/.config", home + "/.local/share"},
        {"", "", home + "/.config", home + "/.local/share"},
        {"relativ/cfg", "adat", home + "/.config", home + "/.local/share"},
    };
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME"), oldData = qgetenv("XDG_DATA_HOME");
    const bool hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME"),
               hadData = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config ? c.config : "(unset)");
        c.config ? qputenv("XDG_CONFIG_HOME", c.config) : qunsetenv("XDG_CONFIG_HOME");
        c.data ? qputenv("XDG_DATA_HOME", c.data) : qunsetenv("XDG_DATA_HOME");
        const AppPaths p = AppPaths::forProgramFolder("/opt/tamorin");
        EXPECT_EQ(p.configHome, c.expectedConfig);
        EXPECT_EQ(p.dataHome, c.expectedData);
        EXPECT_EQ(p.systemConfig, "/etc/tamorin");
    }
    hadConfig ? qputenv("XDG_CONFIG_HOME", oldConfig) : qunsetenv("XDG_CONFIG_HOME");
    hadData ? qputenv("XDG_DATA_HOME", oldData) : qunsetenv("XDG_DATA_HOME");
}

// tamorin.conf is read from where the search finds it, and only from there.
TEST(AppPathsTest, SettingsComeFromTheFirstConfFileFound)
{
    Machine m;
    m.write("etc/tamorin.conf", "[database]\npassword=rendszer\n[update]\nurl=http://a.example/\n");
    m.write("config/tamorin/tamorin.conf", "[database]\npassword=sajat\n");
    const common::AppConfig c = common::AppConfig::load(m.paths);
    EXPECT_EQ(c.databasePassword, "sajat");
    EXPECT_EQ(c.updateUrl, "");  // no merging of files: the user's own file is the whole setting
}
