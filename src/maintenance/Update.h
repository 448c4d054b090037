#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace maintenance {

// The program update, without its windows. The server publishes under its base address,
// with N the program's name from the version block and n the same in lower case:
//   n/n.ver      the newest version ("1.0.0.400", no line break)
//   n/n.crc      the exclusive-or of the program file's bytes, in decimal
//   n/N.exe      the program file
//   n/N.exe.sig  its Ed25519 signature, 64 raw bytes (see ReleaseSignature.h)
// Locally, D being the program's folder and V the running version:
//   D/upd/e_S.exe.upd (+ ".sig")   the verified download of server version S
//   D/V/adatokV.gbk, D/V/<program>  the safety backup and the previous program
//   D/tamorin.old.ex_              the replaced program file

using HttpGetter = std::function<std::optional<QByteArray>(const QString& url)>;

struct UpdateSource {
    QString baseUrl;         // ends in "/" (added when missing)
    QString programFile;     // the running program file
    QString runningVersion;  // its FileVersion
    QString programName;     // its OriginalFilename (N)
    QByteArray publicKey;    // the key release signatures must match
    HttpGetter get;          // the HTTP client
    // The program was installed by the system's package manager (common::AppPaths::
    // installed): only the version is asked, nothing is downloaded, and the user is told
    // that the package manager installs the new one.
    bool packageManaged = false;
};

enum class DownloadOutcome {
    Failed,            // network or file error: the item stays hidden
    InvalidVersion,    // the server's version text is not digits and dots
    SameVersion,       // nothing to do
    AlreadyPresent,    // downloaded at an earlier start
    Stored,            // downloaded, checksum and signature right, stored
    ChecksumMismatch,  // nothing stored, tried again at the next start
    SignatureInvalid,  // nothing stored, tried again at the next start
    VersionMismatch,   // the signed file is not the version announced (an older release
                       // offered as new): nothing stored
    NotNewer,          // the server names an older version (or the same one written
                       // otherwise, "1.0.0.05"): never a downgrade, nothing asked
    NewerPackaged,     // a newer version exists and the package manager installs it:
                       // nothing downloaded, the item only tells
};

struct DownloadResult {
    DownloadOutcome outcome = DownloadOutcome::Failed;
    QString serverVersion = QStringLiteral("-1");
    QString updateFile;
    // The "Frissítés" item is shown whenever the server names another valid version.
    bool showMenu() const;
};

// The thread's work: asks the server's version and downloads and verifies the new program
// once. Never throws.
DownloadResult Download(const UpdateSource& source);

// The exclusive-or of all bytes, in decimal ("0".."255").
QString xorChecksum(const QByteArray& bytes);
// Digits separated by single dots: the only version text that may become part of a path.
bool isVersionText(const QString& text);
// True when `candidate` is a later version than `running`: both four numbers separated by
// dots ("1.0.0.400"), compared number by number. Anything else is not newer.
bool isNewerVersion(const QString& candidate, const QString& running);
// D/upd/e_<version>.exe.upd for the given program file.
QString updateFileFor(const QString& programFile, const QString& serverVersion);

// True when the update file and its stored signature are present and the signature
// matches; the installation checks this before touching anything.
bool updateFileVerified(const QString& updateFile, const QByteArray& publicKey);

// The file steps of the installation; a test replaces them to make one fail.
class FileSteps {
public:
    virtual ~FileSteps() = default;
    virtual bool mkpath(const QString& dir);
    virtual bool copy(const QString& from, const QString& to);  // fails on an existing target
    virtual bool rename(const QString& from, const QString& to);
    virtual bool remove(const QString& file);
    virtual bool makeExecutable(const QString& file);
};

struct InstallRequest {
    QString programFile;
    QString runningVersion;
    QString updateFile;
    QByteArray publicKey;
    // Backs up the database into the given file; throws db::Error on failure.
    std::function<void(const QString& backupFile)> backup;
    FileSteps* steps = nullptr;   // nullptr: the real file system
    bool packageManaged = false;  // refused: a packaged file is never replaced
};

struct InstallResult {
    bool ok = false;
    QString message;  // why it stopped, in Hungarian
};

// The installation after the user said yes: verify the update file, back up the database
// into D/V, keep a copy of the program in D/V, stage the new program beside the running
// one, set the running one aside as tamorin.old.ex_ and move the staged one into place
// with its run bit. Any failed step stops it; once the running program has been set
// aside, a failure puts it back.
InstallResult installUpdate(const InstallRequest& request);

}  // namespace maintenance
