#include "maintenance/Update.h"

#include "maintenance/VerzioInfo.h"

#include "db/Error.h"
#include "maintenance/ReleaseSignature.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <array>

namespace maintenance {

namespace {

QString folderOf(const QString& programFile) { return QFileInfo(programFile).absolutePath() + u'/'; }

QByteArray readAll(const QString& file, bool* ok)
{
    QFile f(file);
    *ok = f.open(QIODevice::ReadOnly);
    return *ok ? f.readAll() : QByteArray();
}

bool writeFile(const QString& file, const QByteArray& bytes)
{
    // Written under a temporary name and renamed: a half-written file must never look
    // like a finished download (it would not be fetched again).
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

}  // namespace

bool DownloadResult::showMenu() const
{
    switch (outcome) {
        case DownloadOutcome::AlreadyPresent:
        case DownloadOutcome::Stored:
        case DownloadOutcome::ChecksumMismatch:
        case DownloadOutcome::SignatureInvalid:
        case DownloadOutcome::VersionMismatch:
        case DownloadOutcome::NewerPackaged:
            return true;
        default:
            return false;
    }
}

QString xorChecksum(const QByteArray& bytes)
{
    unsigned char x = 0;
    for (char c : bytes) x ^= static_cast<unsigned char>(c);
    return QString::number(x);
}

bool isVersionText(const QString& text)
{
    // Anchored on the whole text: "$" alone would let a final line break through.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+(\\.[0-9]+)*")));
    return re.match(text).hasMatch();
}

bool isNewerVersion(const QString& candidate, const QString& running)
{
    auto numbers = [](const QString& text, std::array<qulonglong, 4>& out) {
        const QStringList parts = text.split(u'.');
        if (parts.size() != 4 || !isVersionText(text)) return false;
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            out[static_cast<size_t>(i)] = parts[i].toULongLong(&ok);
            if (!ok) return false;
        }
        return true;
    };
    std::array<qulonglong, 4> a{}, b{};
    return numbers(candidate, a) && numbers(running, b) && a > b;
}

QString updateFileFor(const QString& programFile, const QString& serverVersion)
{
    return folderOf(programFile) + QStringLiteral("upd/e_") + serverVersion + QStringLiteral(".exe.upd");
}

bool updateFileVerified(const QString& updateFile, const QByteArray& publicKey)
{
    bool ok1 = false, ok2 = false;
    const QByteArray bytes = readAll(updateFile, &ok1);
    const QByteArray sig = readAll(updateFile + QStringLiteral(".sig"), &ok2);
    return ok1 && ok2 && verifyRelease(bytes, sig, publicKey);
}

DownloadResult Download(const UpdateSource& src)
{
    DownloadResult r;
    if (!src.get || src.programName.isEmpty() || src.baseUrl.isEmpty()) return r;
    QString base = src.baseUrl;
    if (!base.endsWith(u'/')) base += u'/';
    const QString N = src.programName;
    const QString n = N.toLower();

    const auto ver = src.get(base + n + u'/' + n + QStringLiteral(".ver"));
    if (!ver) return r;
    r.serverVersion = QString::fromUtf8(*ver);
    // Compared as the whole text: a line break at the end makes it another version.
    if (r.serverVersion == src.runningVersion) {
        r.outcome = DownloadOutcome::SameVersion;
        return r;
    }
    // The version becomes part of a file name: anything but digits and dots (a "../", a
    // slash, a line break) is refused before it gets near the file system.
    if (!isVersionText(r.serverVersion)) {
        r.outcome = DownloadOutcome::InvalidVersion;
        return r;
    }
    // Only forward: an older version on the server (a release withdrawn, a mirror behind)
    // is never offered, let alone installed.
    if (!isNewerVersion(r.serverVersion, src.runningVersion)) {
        r.outcome = DownloadOutcome::NotNewer;
        return r;
    }
    // The package manager owns the program's files: knowing the version is enough.
    if (src.packageManaged) {
        r.outcome = DownloadOutcome::NewerPackaged;
        return r;
    }
    r.updateFile = updateFileFor(src.programFile, r.serverVersion);
    if (!QDir().mkpath(folderOf(src.programFile) + QStringLiteral("upd"))) return r;
    if (QFileInfo::exists(r.updateFile)) {
        if (updateFileVerified(r.updateFile, src.publicKey)) {
            r.outcome = DownloadOutcome::AlreadyPresent;
            return r;
        }
        // A stored file that no longer verifies (its signature lost or damaged) is
        // fetched again rather than kept forever unusable.
        QFile::remove(r.updateFile + QStringLiteral(".sig"));
        if (!QFile::remove(r.updateFile)) return r;
    }
    const auto crc = src.get(base + n + u'/' + n + QStringLiteral(".crc"));
    if (!crc) return r;
    const auto exe = src.get(base + n + u'/' + N + QStringLiteral(".exe"));
    if (!exe) return r;
    if (xorChecksum(*exe) != QString::fromUtf8(*crc)) {
        r.outcome = DownloadOutcome::ChecksumMismatch;
        return r;
    }
    const auto sig = src.get(base + n + u'/' + N + QStringLiteral(".exe.sig"));
    if (!sig || !verifyRelease(*exe, *sig, src.publicKey)) {
        r.outcome = DownloadOutcome::SignatureInvalid;
        return r;
    }
    // The signature covers the program, not the version text beside it: an older signed
    // release offered under a newer version would install a downgrade.
    if (TVerzioInfo::fileVersionOf(*exe) != r.serverVersion) {
        r.outcome = DownloadOutcome::VersionMismatch;
        return r;
    }
    // The signature first: the program file's presence is what counts as "downloaded".
    if (!writeFile(r.updateFile + QStringLiteral(".sig"), *sig) || !writeFile(r.updateFile, *exe)) {
        QFile::remove(r.updateFile + QStringLiteral(".sig"));
        return r;
    }
    r.outcome = DownloadOutcome::Stored;
    return r;
}

bool FileSteps::mkpath(const QString& dir) { return QDir().mkpath(dir); }
bool FileSteps::copy(const QString& from, const QString& to) { return QFile::copy(from, to); }
bool FileSteps::rename(const QString& from, const QString& to) { return QFile::rename(from, to); }
bool FileSteps::remove(const QString& file) { return QFile::remove(file); }
bool FileSteps::makeExecutable(const QString& file)
{
    return QFile::setPermissions(
        file, QFile::permissions(file) | QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther);
}

InstallResult installUpdate(const InstallRequest& req)
{
    FileSteps real;
    FileSteps& fs = req.steps ? *req.steps : real;
    InstallResult r;
    auto fail = [&r](const QString& why) {
        r.ok = false;
        r.message = QStringLiteral("A frissítés nem sikerült, a program nem változott: ") + why;
        return r;
    };

    if (req.packageManaged)
        return fail(
            QStringLiteral("a programot a rendszer csomagkezelője telepítette, az új "
                           "verziót is az telepíti."));
    if (req.updateFile.isEmpty() || !QFileInfo::exists(req.updateFile))
        return fail(
            QStringLiteral("a frissítés még nem töltődött le. A program a következő "
                           "indításkor újra megpróbálja."));
    if (!updateFileVerified(req.updateFile, req.publicKey))
        return fail(QStringLiteral("a letöltött frissítés aláírása nem ellenőrizhető."));
    if (req.runningVersion.isEmpty()) return fail(QStringLiteral("a futó program verziója ismeretlen."));
    // The file's own version block decides, whatever its name says.
    {
        bool read = false;
        const QString fileVersion = TVerzioInfo::fileVersionOf(readAll(req.updateFile, &read));
        if (!isNewerVersion(fileVersion, req.runningVersion))
            return fail(QStringLiteral("a letöltött program (%1) nem újabb a futónál (%2).")
                            .arg(fileVersion.isEmpty() ? QStringLiteral("ismeretlen verzió") : fileVersion,
                                 req.runningVersion));
    }

    const QString D = folderOf(req.programFile);
    const QString program = QFileInfo(req.programFile).absoluteFilePath();
    const QString versionDir = D + req.runningVersion;
    if (!fs.mkpath(versionDir)) return fail(QStringLiteral("a mappa nem hozható létre: ") + versionDir);

    if (req.backup) {
        try {
            req.backup(versionDir + QStringLiteral("/adatok") + req.runningVersion + QStringLiteral(".gbk"));
        } catch (const db::Error& e) {
            return fail(QStringLiteral("az adatbázis mentése nem sikerült: ") + e.message());
        }
    }

    const QString keep = versionDir + u'/' + QFileInfo(program).fileName();
    if (!QFileInfo::exists(keep) && !fs.copy(program, keep))
        return fail(QStringLiteral("a program nem másolható ide: ") + keep);

    // The new program is staged beside the running one first, so that the moment without
    // a program file under its name is a single rename long.
    const QString staged = D + QStringLiteral("tamorin.new.ex_");
    if (QFileInfo::exists(staged) && !fs.remove(staged))
        return fail(QStringLiteral("az előző frissítés maradéka nem törölhető: ") + staged);
    if (!fs.copy(req.updateFile, staged) || !fs.makeExecutable(staged)) {
        fs.remove(staged);
        return fail(QStringLiteral("az új program nem másolható ide: ") + staged);
    }

    const QString old = D + QStringLiteral("tamorin.old.ex_");
    if (QFileInfo::exists(old) && !fs.remove(old)) {
        fs.remove(staged);
        return fail(QStringLiteral("a régi program nem törölhető: ") + old);
    }
    if (!fs.rename(program, old)) {
        fs.remove(staged);
        return fail(QStringLiteral("a futó program nem nevezhető át."));
    }
    if (!fs.rename(staged, program)) {
        // The old program goes back under its name: the next start must find one.
        const bool back = fs.rename(old, program) || QFile::rename(old, program);
        fs.remove(staged);
        return fail(back ? QStringLiteral("az új program nem tehető a helyére; a régi program a helyén maradt.")
                         : QStringLiteral("az új program nem tehető a helyére, és a régi sem tehető "
                                          "vissza! A régi program itt van: ") +
                               old);
    }
    r.ok = true;
    return r;
}

}  // namespace maintenance
