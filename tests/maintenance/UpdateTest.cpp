// The update against a real HTTP server on loopback, the installation in a folder laid
// out like an installation, and the version block.

#include "LoopbackHttp.h"

#include "db/Error.h"
#include "maintenance/HttpGet.h"
#include "maintenance/ReleaseSignature.h"
#include "maintenance/Update.h"
#include "maintenance/VerzioInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace maintenance;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file simply compares unequal
// to any non-empty expected content.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folders first, so paths like upd/… can be written. ASSERT inside a void
// helper only returns from the helper, and the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Lists every file under dir as a path relative to it, sorted by name and recursing into folders.
// An empty folder shows up as "name/", so an empty folder left behind is visible. An install
// folder holding tamorin and an empty upd gives {"tamorin", "upd/"}.
QStringList allFiles(const QString& dir)
{
    QStringList out;
    QDir d(dir);
    for (const QFileInfo& fi : d.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (fi.isDir()) {
            for (const QString& sub : allFiles(fi.absoluteFilePath())) out << fi.fileName() + '/' + sub;
            if (QDir(fi.absoluteFilePath()).isEmpty()) out << fi.fileName() + '/';
        } else {
            out << fi.fileName();
        }
    }
    return out;
}

// A signing key pair for the test (the program's own key has its secret half elsewhere).
struct Keys {
    QByteArray secret, pub;
    // Each construction calls generateReleaseKey; the "signed with another key" case depends on
    // two Keys objects holding different pairs.
    Keys() { generateReleaseKey(secret, pub); }
};

// An installation folder with a program file, and an update server publishing a newer one.
struct UpdateFixture {
    QTemporaryDir install;
    LoopbackHttp server;
    Keys keys;
    QString program;
    QByteArray oldProgram = QByteArray("old program \x01\x02 ") + QByteArray(3000, 'o');
    QByteArray newProgram = QByteArray("new program \xff\x10 ") + versionBlock("1.0.0.7") + QByteArray(5000, 'n');

    // Builds a block with a Translation entry and a FileVersion under that translation's string
    // table, the same key layout the VerzioInfo tests read back.
    static QByteArray versionBlock(const QString& version)
    {
        return TVerzioInfo::formatBlock(
            {{"\\VarFileInfo\\Translation", "040E04E2"}, {"\\StringFileInfo\\040E04E2\\FileVersion", version}});
    }

    UpdateFixture()
    {
        program = install.filePath("tamorin");
        writeFile(program, oldProgram);
        publish("1.0.0.7", newProgram, xorChecksum(newProgram).toUtf8(), signRelease(newProgram, keys.secret));
    }
    // A null sig skips the .sig entry; the other three files are always put.
    void publish(const QByteArray& version, const QByteArray& exe, const QByteArray& crc, const QByteArray& sig)
    {
        server.put("/tamorin/tamorin.ver", version);
        server.put("/tamorin/tamorin.crc", crc);
        server.put("/tamorin/tamorin.exe", exe);
        if (!sig.isNull()) server.put("/tamorin/tamorin.exe.sig", sig);
    }
    UpdateSource source() const
    {
        UpdateSource s;
        s.baseUrl = server.baseUrl();
        s.programFile = program;
        s.runningVersion = QStringLiteral("1.0.0.5");
        s.programName = QStringLiteral("tamorin");
        s.publicKey = keys.pub;
        s.get = [](const QString& url) { return httpGet(url); };
        return s;
    }
    // Expected place of a stored update: with the default version this is
    // <install>/upd/e_1.0.0.7.exe.upd.
    QString updateFile(const QString& v = "1.0.0.7") const { return install.filePath("upd/e_" + v + ".exe.upd"); }
};

}  // namespace

// The checksum is the XOR of all bytes as decimal text: 1^2^4 = 7, a single 0xff gives 255, two
// equal bytes cancel to 0, and no bytes give "0".
TEST(UpdateTest, ChecksumIsTheExclusiveOrOfAllBytesInDecimal)
{
    EXPECT_EQ(xorChecksum({}), "0");
    EXPECT_EQ(xorChecksum(QByteArray("\x01\x02\x04", 3)), "7");
    EXPECT_EQ(xorChecksum(QByteArray("\xff", 1)), "255");
    EXPECT_EQ(xorChecksum(QByteArray("\xf0\xf0", 2)), "0");
}

// Only non-empty digit groups separated by single dots count. Path pieces, slashes, backslashes,
// whitespace, a trailing newline, a comma and a sign are all rejected.
TEST(UpdateTest, OnlyDigitsAndDotsAreAVersion)
{
    for (const char* ok : {"1", "1.0.0.400", "10.20"}) EXPECT_TRUE(isVersionText(ok)) << ok;
    for (const char* bad : {"", "..", "1..2", ".1", "1.", "1.0/2", "../../x", "1.0\n", "1.0 ", "1,0", "-1", "1.0\\2"})
        EXPECT_FALSE(isVersionText(bad)) << bad;
}

// Versions are four numbers compared one by one, never as text ("1.0.0.10" is after
// "1.0.0.9"); anything that is not four numbers is never newer.
TEST(UpdateTest, NewerMeansALaterFourNumberVersion)
{
    struct Case {
        const char* candidate;
        const char* running;
        bool newer;
    } cases[] = {
        {"1.0.0.10", "1.0.0.9", true},     {"1.0.0.9", "1.0.0.10", false},
        {"1.0.0.399", "1.0.0.399", false}, {"1.0.1.0", "1.0.0.999", true},
        {"2.0.0.0", "1.9.9.9", true},      {"1.0.0.0399", "1.0.0.399", false},
        {"1.0.0.400", "1.0.0.399", true},  {"1.0.0.400", "", false},
        {"1.0.400", "1.0.0.399", false},   {"1.0.0.400.1", "1.0.0.399", false},
        {"1.0.0.4x", "1.0.0.3", false},    {"1.0.0.99999999999999999999999", "1.0.0.1", false},
    };
    // The expected results show that a leading zero ("0399" against "399") is not newer, and that
    // a number too long to fit makes the candidate not newer. An empty running version or a
    // candidate with three or five numbers is never newer either.
    for (const Case& c : cases)
        EXPECT_EQ(isNewerVersion(c.candidate, c.running), c.newer) << c.candidate << " / " << c.running;
}

// Each published state of the server and what the thread must do with it.
TEST(UpdateTest, DownloadCases)
{
    // A second key pair whose secret half signs a release the fixture's public key must reject.
    Keys other;
    struct Case {
        const char* what;
        std::function<void(UpdateFixture&)> arrange;
        DownloadOutcome outcome;
        bool stored;
        bool menu;
        bool programAsked;  // whether N.exe was requested
    };
    // The cases split in two. A version that is invalid, equal or not newer ends before the
    // program is requested. Checksum, signature and embedded-version failures happen after the
    // program is fetched, yet they still show the menu item. The line-break case shows the
    // checksum text is compared exactly.
    const std::vector<Case> cases = {
        {"same version", [](UpdateFixture& f) { f.server.put("/tamorin/tamorin.ver", "1.0.0.5"); },
         DownloadOutcome::SameVersion, false, false, false},
        {"newer, checksum and signature right", [](UpdateFixture&) {}, DownloadOutcome::Stored, true, true, true},
        {"wrong checksum",
         [](UpdateFixture& f) {
             // Adding one modulo 256 always gives a different value that is still a byte checksum,
             // e.g. 255 becomes 0.
             f.server.put("/tamorin/tamorin.crc", QByteArray::number((xorChecksum(f.newProgram).toInt() + 1) % 256));
         },
         DownloadOutcome::ChecksumMismatch, false, true, true},
        {"checksum with a line break",
         [](UpdateFixture& f) { f.server.put("/tamorin/tamorin.crc", xorChecksum(f.newProgram).toUtf8() + "\n"); },
         DownloadOutcome::ChecksumMismatch, false, true, true},
        {"signature missing", [](UpdateFixture& f) { f.server.put("/tamorin/tamorin.exe.sig", QByteArray()); },
         DownloadOutcome::SignatureInvalid, false, true, true},
        {"signed with another key",
         [&other](UpdateFixture& f) {
             // The signature is valid for these bytes, but it was made with the other key.
             f.server.put("/tamorin/tamorin.exe.sig", signRelease(f.newProgram, other.secret));
         },
         DownloadOutcome::SignatureInvalid, false, true, true},
        {"program replaced on the way, checksum fixed to match",
         [](UpdateFixture& f) {
             // Flipping two bytes with the same mask leaves their XOR unchanged, since
             // (a^0x55)^(b^0x55) = a^b. The published checksum still matches, and only the
             // signature check can reject the file.
             QByteArray evil = f.newProgram;
             evil[20] = evil[20] ^ 0x55;
             evil[21] = evil[21] ^ 0x55;
             f.server.put("/tamorin/tamorin.exe", evil);
         },
         DownloadOutcome::SignatureInvalid, false, true, true},
        {"an older signed release offered as the newer version",
         [](UpdateFixture& f) {
             const QByteArray old = "old release " + UpdateFixture::versionBlock("1.0.0.3");
             f.publish("1.0.0.7", old, xorChecksum(old).toUtf8(), signRelease(old, f.keys.secret));
         },
         DownloadOutcome::VersionMismatch, false, true, true},
        {"version climbing out of the folder",
         [](UpdateFixture& f) { f.server.put("/tamorin/tamorin.ver", "../../1.0.0.7"); },
         DownloadOutcome::InvalidVersion, false, false, false},
        {"version with dots only", [](UpdateFixture& f) { f.server.put("/tamorin/tamorin.ver", ".."); },
         DownloadOutcome::InvalidVersion, false, false, false},
        {"version with a slash", [](UpdateFixture& f) { f.server.put("/tamorin/tamorin.ver", "1.0/1.0.0.7"); },
         DownloadOutcome::InvalidVersion, false, false, false},
        {"running version with a line break never equals",
         [](UpdateFixture& f) { f.server.put("/tamorin/tamorin.ver", "1.0.0.5\n"); }, DownloadOutcome::InvalidVersion,
         false, false, false},
        {"no version on the server", [](UpdateFixture& f) { f.server.put("/tamorin/tamorin.ver", QByteArray()); },
         DownloadOutcome::InvalidVersion, false, false, false},
        // Never backwards, even with a properly signed file of that version.
        {"an older signed release announced as what it is",
         [](UpdateFixture& f) {
             const QByteArray old = "old release " + UpdateFixture::versionBlock("1.0.0.3");
             f.publish("1.0.0.3", old, xorChecksum(old).toUtf8(), signRelease(old, f.keys.secret));
         },
         DownloadOutcome::NotNewer, false, false, false},
        {"the running version written with a leading zero",
         [](UpdateFixture& f) { f.server.put("/tamorin/tamorin.ver", "1.0.0.05"); }, DownloadOutcome::NotNewer, false,
         false, false},
        {"older by its first number", [](UpdateFixture& f) { f.server.put("/tamorin/tamorin.ver", "0.9.9.999"); },
         DownloadOutcome::NotNewer, false, false, false},
        {"three numbers only", [](UpdateFixture& f) { f.server.put("/tamorin/tamorin.ver", "1.0.7"); },
         DownloadOutcome::NotNewer, false, false, false},
    };
    // Each case gets a fresh fixture, so server contents, request counts and the install folder
    // never carry over.
    for (const Case& c : cases) {
        UpdateFixture f;
        // The signature is put again before arrange runs, so a case can still blank it or replace
        // it.
        f.server.put("/tamorin/tamorin.exe.sig", signRelease(f.newProgram, f.keys.secret));
        c.arrange(f);
        const DownloadResult r = Download(f.source());
        EXPECT_EQ(r.outcome, c.outcome) << c.what;
        EXPECT_EQ(r.showMenu(), c.menu) << c.what;
        EXPECT_EQ(f.server.requests().contains("/tamorin/tamorin.exe"), c.programAsked) << c.what;
        if (c.stored) {
            EXPECT_EQ(r.updateFile, f.updateFile()) << c.what;
            EXPECT_EQ(readFile(f.updateFile()), f.newProgram) << c.what;
            // A stored update must verify with the fixture's public key from what lies on disk,
            // i.e. the file together with its saved signature.
            EXPECT_TRUE(updateFileVerified(f.updateFile(), f.keys.pub)) << c.what;
        } else {
            // Nothing but perhaps the empty download folder, nowhere.
            QStringList files = allFiles(f.install.path());
            // Only an empty download folder may remain. A partial program, a signature or a stray
            // version file would make the listing differ from {"tamorin"}.
            files.removeAll("upd/");
            EXPECT_EQ(files, QStringList{"tamorin"}) << c.what;
        }
        // Nothing outside the installation folder either.
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(f.install.path()).absolutePath() + "/1.0.0.7.exe.upd")) << c.what;
    }
}

// Installed by the package manager: the server's version is asked and a newer one shown,
// and nothing else is fetched or written (no upd/ folder either), with or without a key.
TEST(UpdateTest, APackagedProgramIsOnlyToldOfANewerVersion)
{
    struct Case {
        const char* what;
        QByteArray serverVersion;
        bool withKey;
        DownloadOutcome outcome;
        bool menu;
    };
    const std::vector<Case> cases = {
        {"newer", "1.0.0.7", true, DownloadOutcome::NewerPackaged, true},
        {"newer, a build without a key", "1.0.0.7", false, DownloadOutcome::NewerPackaged, true},
        {"same", "1.0.0.5", true, DownloadOutcome::SameVersion, false},
        {"older", "1.0.0.3", true, DownloadOutcome::NotNewer, false},
        {"not a version", "../1.0.0.7", true, DownloadOutcome::InvalidVersion, false},
    };
    for (const Case& c : cases) {
        UpdateFixture f;
        f.server.put("/tamorin/tamorin.exe.sig", signRelease(f.newProgram, f.keys.secret));
        f.server.put("/tamorin/tamorin.ver", c.serverVersion);
        UpdateSource s = f.source();
        // A package-managed program only asks for the version. A newer one yields NewerPackaged
        // even when the public key is cleared, so no key is needed to tell the user.
        s.packageManaged = true;
        if (!c.withKey) s.publicKey.clear();
        const DownloadResult r = Download(s);
        EXPECT_EQ(r.outcome, c.outcome) << c.what;
        EXPECT_EQ(r.showMenu(), c.menu) << c.what;
        // serverVersion is the server's text exactly as sent, even when it is not a valid version.
        EXPECT_EQ(r.serverVersion, QString::fromUtf8(c.serverVersion)) << c.what;
        EXPECT_TRUE(r.updateFile.isEmpty()) << c.what;
        // The request list must be exactly one entry, so the version file was asked once and
        // nothing else was fetched.
        EXPECT_EQ(f.server.requests(), QStringList{"/tamorin/tamorin.ver"}) << c.what;
        EXPECT_EQ(allFiles(f.install.path()), QStringList{"tamorin"}) << c.what;
    }
}

TEST(UpdateTest, ServerNotAnsweringKeepsTheItemHidden)
{
    UpdateFixture f;
    UpdateSource s = f.source();
    // A path the loopback server does not serve makes the version fetch fail. The outcome is
    // Failed, no menu item appears, and serverVersion holds "-1".
    s.baseUrl = f.server.baseUrl() + "nincs/";
    const DownloadResult r = Download(s);
    EXPECT_EQ(r.outcome, DownloadOutcome::Failed);
    EXPECT_FALSE(r.showMenu());
    EXPECT_EQ(r.serverVersion, "-1");
}

TEST(UpdateTest, AnExistingUpdateFileIsNotDownloadedAgain)
{
    UpdateFixture f;
    ASSERT_EQ(Download(f.source()).outcome, DownloadOutcome::Stored);
    // The program-file request count after the first, storing run, so the repeat run can be shown
    // to add none.
    const int asked = f.server.requests().count("/tamorin/tamorin.exe");
    const DownloadResult again = Download(f.source());
    EXPECT_EQ(again.outcome, DownloadOutcome::AlreadyPresent);
    EXPECT_TRUE(again.showMenu());
    EXPECT_EQ(again.updateFile, f.updateFile());
    EXPECT_EQ(f.server.requests().count("/tamorin/tamorin.exe"), asked);
    // The checksum was asked only by the first run, so the second run skipped the server's
    // checksum as well as the program.
    EXPECT_EQ(f.server.requests().count("/tamorin/tamorin.crc"), 1);

    // A stored file whose signature was lost is fetched again at the next start.
    QFile::remove(f.updateFile() + ".sig");
    // Without its signature the stored file no longer counts as present; it is fetched once more
    // and rewritten with the same bytes.
    EXPECT_EQ(Download(f.source()).outcome, DownloadOutcome::Stored);
    EXPECT_EQ(f.server.requests().count("/tamorin/tamorin.exe"), asked + 1);
    EXPECT_EQ(readFile(f.updateFile()), f.newProgram);
}

namespace {

// Fails the n-th call of one kind of file step.
class FailingSteps final : public FileSteps {
public:
    QString failKind;
    int failAt = 1;
    // Each override performs the real FileSteps action only when hit lets it through, because &&
    // skips the right side once hit returns false.
    bool copy(const QString& a, const QString& b) override { return hit("copy") && FileSteps::copy(a, b); }
    bool rename(const QString& a, const QString& b) override { return hit("rename") && FileSteps::rename(a, b); }
    bool remove(const QString& a) override { return hit("remove") && FileSteps::remove(a); }
    bool makeExecutable(const QString& a) override { return hit("exec") && FileSteps::makeExecutable(a); }
    bool mkpath(const QString& a) override { return hit("mkpath") && FileSteps::mkpath(a); }

private:
    std::map<QString, int> calls_;
    // Only calls of failKind are counted, and only the failAt-th one returns false; every other
    // call passes. With failKind "rename" and failAt 2, the first rename really happens and the
    // second reports failure without renaming anything.
    bool hit(const QString& kind) { return !(kind == failKind && ++calls_[kind] == failAt); }
};

// An installation with an update already stored and verified, plus an earlier tamorin.old.ex_ with
// known content, so a test can tell whether that file was replaced.
struct Installation : UpdateFixture {
    QStringList backups;
    Installation()
    {
        EXPECT_EQ(Download(source()).outcome, DownloadOutcome::Stored);
        writeFile(install.filePath("tamorin.old.ex_"), "the one before");
    }
    InstallRequest request()
    {
        InstallRequest r;
        r.programFile = program;
        r.runningVersion = QStringLiteral("1.0.0.5");
        r.updateFile = updateFile();
        r.publicKey = keys.pub;
        // The backup callback records each requested path and writes a file there, so backups
        // appear in the folder listing.
        r.backup = [this](const QString& file) {
            backups << file;
            writeFile(file, "backup");
        };
        return r;
    }
};

}  // namespace

TEST(InstallTest, InstallingSwapsTheProgramFiles)
{
    Installation f;
    const InstallResult r = installUpdate(f.request());
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(readFile(f.program), f.newProgram);
    EXPECT_TRUE(QFileInfo(f.program).isExecutable());
    EXPECT_EQ(readFile(f.install.filePath("tamorin.old.ex_")), f.oldProgram);
    // The running program is kept twice: as tamorin.old.ex_ and as a copy in a folder named after
    // the running version.
    EXPECT_EQ(readFile(f.install.filePath("1.0.0.5/tamorin")), f.oldProgram);
    // Exactly one backup is requested, inside that version folder, named after the running
    // version.
    EXPECT_EQ(f.backups, QStringList{f.install.filePath("1.0.0.5/adatok1.0.0.5.gbk")});
    // The stored update and its signature stay in upd/ after a successful install.
    EXPECT_EQ(allFiles(f.install.path()),
              QStringList({"1.0.0.5/adatok1.0.0.5.gbk", "1.0.0.5/tamorin", "tamorin", "tamorin.old.ex_",
                           "upd/e_1.0.0.7.exe.upd", "upd/e_1.0.0.7.exe.upd.sig"}));
}

// Whatever step fails, the program file under its name is the old one and runs.
TEST(InstallTest, AFailedFileStepLeavesTheOldProgramInPlace)
{
    struct Case {
        const char* kind;
        int at;
    } cases[] = {
        {"mkpath", 1},  // the version folder
        {"copy", 1},    // the copy kept in the version folder
        {"copy", 2},    // staging the new program
        {"exec", 1},    // its run bit
        {"remove", 1},  // the previous tamorin.old.ex_
        {"rename", 1},  // setting the running program aside
        {"rename", 2},  // putting the new one in place
    };
    // Each case uses a fresh installation and fails one step. Whichever step fails, the program
    // keeps its old bytes and the staging file tamorin.new.ex_ does not remain.
    for (const Case& c : cases) {
        Installation f;
        FailingSteps steps;
        steps.failKind = c.kind;
        steps.failAt = c.at;
        InstallRequest req = f.request();
        req.steps = &steps;
        const InstallResult r = installUpdate(req);
        const std::string what = std::string(c.kind) + " #" + std::to_string(c.at);
        EXPECT_FALSE(r.ok) << what;
        EXPECT_TRUE(r.message.startsWith("A frissítés nem sikerült")) << what;
        EXPECT_EQ(readFile(f.program), f.oldProgram) << what;
        EXPECT_FALSE(QFileInfo::exists(f.install.filePath("tamorin.new.ex_"))) << what;
    }
}

TEST(InstallTest, MissingOrUnverifiedUpdateTouchesNothing)
{
    struct Case {
        const char* what;
        std::function<void(Installation&, InstallRequest&)> arrange;
    } cases[] = {
        {"no update file known", [](Installation&, InstallRequest& r) { r.updateFile.clear(); }},
        {"update file gone", [](Installation& f, InstallRequest&) { QFile::remove(f.updateFile()); }},
        {"signature gone", [](Installation& f, InstallRequest&) { QFile::remove(f.updateFile() + ".sig"); }},
        {"update file changed", [](Installation& f, InstallRequest&) { writeFile(f.updateFile(), "tampered"); }},
        {"backup failed",
         [](Installation&, InstallRequest& r) { r.backup = [](const QString&) { throw db::Error("nincs hely"); }; }},
        // A verified file of an older (or the same) version, put there by hand or left
        // from before a newer install, is not installed.
        {"the update file is older than the running program",
         [](Installation&, InstallRequest& r) { r.runningVersion = QStringLiteral("1.0.0.8"); }},
        {"the update file is the running version",
         [](Installation&, InstallRequest& r) { r.runningVersion = QStringLiteral("1.0.0.7"); }},
        // A verified, newer file does not replace a program the package manager owns.
        {"installed by the package manager", [](Installation&, InstallRequest& r) { r.packageManaged = true; }},
    };
    for (const Case& c : cases) {
        Installation f;
        InstallRequest req = f.request();
        c.arrange(f, req);
        // The listing before the call is compared with the listing after it, so any file created,
        // removed or renamed shows up as a difference.
        const QStringList before = allFiles(f.install.path());
        const InstallResult r = installUpdate(req);
        EXPECT_FALSE(r.ok) << c.what;
        // Only the two version cases have "running" in their description, and only they check the
        // message, which must quote the update's version and the running version.
        if (QString(c.what).contains("running")) {
            EXPECT_TRUE(r.message.endsWith(
                QString("a letöltött program (1.0.0.7) nem újabb a futónál (%1).").arg(req.runningVersion)))
                << r.message.toStdString();
        }
        EXPECT_TRUE(f.backups.isEmpty()) << c.what;
        EXPECT_EQ(readFile(f.program), f.oldProgram) << c.what;
        EXPECT_EQ(readFile(f.install.filePath("tamorin.old.ex_")), "the one before") << c.what;
        QStringList after = allFiles(f.install.path());
        // An empty folder named after the running version may be left behind; nothing else may
        // change.
        after.removeAll("1.0.0.5/");
        EXPECT_EQ(after, before) << c.what;
    }
}

TEST(VerzioInfoTest, TheProgramFileCarriesItsBlock)
{
    // Reads the block from the built program file and compares its fields with the expected build
    // values; only the trademark text is expected empty.
    const Finfo f = TVerzioInfo::GetFinfo(QStringLiteral(TAMORIN_PROGRAM_FILE));
    EXPECT_EQ(f.Translation, "040E04E2");
    EXPECT_EQ(f.FileVersion, TAMORIN_EXPECTED_VERSION);
    EXPECT_EQ(f.ProductVersion, "1.0");
    EXPECT_EQ(f.OriginalFileName, "tamorin");
    EXPECT_EQ(f.ProductName, "Tamorin");
    EXPECT_FALSE(f.CompanyName.isEmpty());
    EXPECT_FALSE(f.LegalCopyright.isEmpty());
    EXPECT_TRUE(f.LegalTradeMarks.isEmpty());
}

TEST(VerzioInfoTest, AFileWithoutTheBlockGivesEmptyTexts)
{
    // This test program has no block of its own.
    for (const QString& file :
         {QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(), QStringLiteral("/nincs/ilyen")}) {
        // Both this test program, which has no block of its own, and a path that does not exist
        // give the same result: Translation "00000000" and empty texts.
        const Finfo f = TVerzioInfo::GetFinfo(file);
        EXPECT_EQ(f.Translation, "00000000");
        EXPECT_TRUE(f.FileVersion.isEmpty());
        EXPECT_TRUE(f.OriginalFileName.isEmpty());
        EXPECT_TRUE(f.ProductName.isEmpty());
        EXPECT_TRUE(f.CompanyName.isEmpty());
    }
}

TEST(VerzioInfoTest, KeysAreLookedUpUnderTheBlocksTranslationIgnoringCase)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("prog");
    // The block sits between 100 zero bytes on each side, so it has to be found inside the file
    // rather than at its start.
    writeFile(file, QByteArray(100, '\0') +
                        TVerzioInfo::formatBlock({{"\\VarFileInfo\\Translation", "040904b0"},
                                                  {"\\StringFileInfo\\040904B0\\FileVersion", "2.3.4.5"},
                                                  {"\\StringFileInfo\\040904B0\\LegalTrademarks", "TM"},
                                                  {"\\StringFileInfo\\040E04E2\\ProductName", "wrong table"}}) +
                        QByteArray(100, '\0'));
    const Finfo f = TVerzioInfo::GetFinfo(file);
    // The translation is written in lower case in the block but comes back in upper case. Keys
    // under the matching table are found whatever their case, so LegalTrademarks fills
    // LegalTradeMarks. ProductName stored under another table is ignored.
    EXPECT_EQ(f.Translation, "040904B0");
    EXPECT_EQ(f.FileVersion, "2.3.4.5");
    EXPECT_EQ(f.LegalTradeMarks, "TM");
    EXPECT_TRUE(f.ProductName.isEmpty());
}

TEST(ReleaseSignatureTest, BuiltInKeyIsEitherAbsentOrWellFormed)
{
    const QByteArray key = builtInPublicKey();
    // The built-in key may be absent; when it is present, it must have exactly kPublicKeySize
    // bytes.
    EXPECT_TRUE(key.isEmpty() || key.size() == kPublicKeySize);
    Keys k;
    const QByteArray data("program");
    EXPECT_TRUE(verifyRelease(data, signRelease(data, k.secret), k.pub));
    // A signature cut to 63 bytes is rejected, and so is one checked against changed data.
    EXPECT_FALSE(verifyRelease(data, signRelease(data, k.secret).left(63), k.pub));
    EXPECT_FALSE(verifyRelease(data + "x", signRelease(data, k.secret), k.pub));
}
