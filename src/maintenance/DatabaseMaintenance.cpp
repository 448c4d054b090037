#include "maintenance/DatabaseMaintenance.h"

#include "common/Interrupt.h"
#include "common/Seams.h"
#include "db/Attachment.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/ServiceFailure.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <ibase.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace maintenance {

namespace {

bool renameReplacing(const QString& from, const QString& to)
{
    // POSIX rename replaces the target in one step: there is never a moment without a
    // file of the target's name.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// A name beside `path` that does not exist yet: base + suffix, then base-2 + suffix, ...
QString freeName(const QString& dir, const QString& base, const QString& suffix)
{
    QString candidate = QDir(dir).filePath(base + suffix);
    for (int i = 2; QFileInfo::exists(candidate); ++i)
        candidate = QDir(dir).filePath(QStringLiteral("%1-%2%3").arg(base).arg(i).arg(suffix));
    return candidate;
}

void copyOwnership(const QString& from, const QString& to)
{
    QFile::setPermissions(to, QFile::permissions(from));
    struct stat st {};
    if (::stat(QFile::encodeName(from).constData(), &st) == 0) {
        // Only root may give a file away; for anyone else the file is his already.
        [[maybe_unused]] int rc = ::chown(QFile::encodeName(to).constData(), st.st_uid, st.st_gid);
    }
}

// A backup holds every row of the database, password hashes included: its owner alone
// may read it, and when the database file itself is kept narrower still, so is the
// backup (0600 intersected with the database file's mode).
mode_t backupMode(const QString& databasePath, bool remote)
{
    mode_t mode = S_IRUSR | S_IWUSR;
    struct stat st {};
    if (!remote && ::stat(QFile::encodeName(databasePath).constData(), &st) == 0) mode &= st.st_mode;
    return mode;
}

// The temporary file is made before the engine writes into it, so that its content is
// never readable by others, not even for the length of the run. The owner keeps the right
// to write until the backup is complete.
void createPrivateFile(const QString& path, mode_t mode)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode | S_IWUSR);
    if (fd < 0) {
        const int why = errno;
        throw db::serviceError(db::ServiceAction::Backup, {isc_gbak_open_bkup_error}, why,
                               QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(why))));
    }
    // Exactly this mode, whatever the umask left of it.
    ::fchmod(fd, mode | S_IWUSR);
    ::close(fd);
}

}  // namespace

const QStringList& requiredTables() { return db::programTables(); }

void backupDatabase(const QString& databaseName, const QString& password, const QString& backupFile,
                    const LineCallback& onLine)
{
    QString path;
    db::ServiceManager sm = db::ServiceManager::forDatabase(databaseName, password, &path);
    const QFileInfo target(backupFile);
    // Renamed over the target at the end: a target that is the database itself (or any
    // file the restore keeps beside it) would be replaced by the backup.
    if (target.exists() && target.canonicalFilePath() == QFileInfo(path).canonicalFilePath())
        throw db::Error(QStringLiteral("A mentés nem írhatja felül magát az adatbázist: %1").arg(backupFile));
    const QString partial = target.absoluteFilePath() + QStringLiteral(".part");
    QFile::remove(partial);
    const mode_t mode = backupMode(path, db::Attachment::isRemote(databaseName));
    createPrivateFile(partial, mode);
    // A command-line run ended by a signal removes it (see common/Interrupt.h).
    common::setPartialOutput(partial);
    struct Forget {
        ~Forget() { common::setPartialOutput({}); }
    } forget;
    try {
        // A server's database comes through the connection, so the file is written here,
        // where the user chose it, and not on the server's disk.
        if (db::Attachment::isRemote(databaseName))
            sm.backupToLocalFile(path, partial, onLine);
        else
            sm.backup(path, partial, onLine);
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    // Whatever the engine did with the file, the finished backup gets the narrow mode.
    if (::chmod(QFile::encodeName(partial).constData(), mode) != 0) {
        const QString why = errnoText();
        QFile::remove(partial);
        throw db::Error(QStringLiteral("A mentés fájl jogai nem állíthatók be: %1 (%2)").arg(backupFile, why));
    }
    if (!renameReplacing(partial, target.absoluteFilePath())) {
        const int why = errno;
        QFile::remove(partial);
        throw db::serviceError(db::ServiceAction::Backup, {isc_gbak_write_error}, why,
                               QStringLiteral("%1: %2").arg(backupFile, QString::fromLocal8Bit(std::strerror(why))));
    }
}

QString sizeText(qint64 bytes)
{
    // Hungarian style: a decimal comma, one decimal from 10 kB on, the unit after a space.
    const QLocale hu(QLocale::Hungarian, QLocale::Hungary);
    if (bytes < 1024) return QStringLiteral("%1 bájt").arg(bytes);
    const char* units[] = {"kB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1024.0;
    int unit = 0;
    while (value >= 1024.0 && unit < 3) {
        value /= 1024.0;
        ++unit;
    }
    return hu.toString(value, 'f', 1) + u' ' + QLatin1String(units[unit]);
}

int otherAttachments(const QString& databaseName, const QString& password, db::Attachment* own)
{
    std::unique_ptr<db::Attachment> temporary;
    db::Attachment* att = own;
    if (!att || !att->isOpen()) {
        db::Attachment::Options o;
        o.database = databaseName;
        o.password = password;
        temporary = std::make_unique<db::Attachment>(o);
        att = temporary.get();
    }
    int count = 0;
    {
        db::Transaction tr(*att, db::Transaction::Profile::ReadOnly, false);
        // System attachments (the garbage collector, the cache writer) are the engine's own.
        db::Query q(*att, tr,
                    {"select count(*) as N from MON$ATTACHMENTS a", "where a.MON$ATTACHMENT_ID <> CURRENT_CONNECTION",
                     "and coalesce(a.MON$SYSTEM_FLAG, 0) = 0"});
        q.open();
        count = static_cast<int>(q.asInt("N").value_or(0));
        q.close();
        tr.commit();
    }
    if (temporary) temporary->close();
    return count;
}

namespace {
void refuseIfOthersConnected(const QString& name, const QString& password, db::Attachment* own)
{
    const int others = otherAttachments(name, password, own);
    if (others > 0)
        throw RestoreRefused(QStringLiteral("Az adatbázist még %1 másik kapcsolat használja. Visszatöltés előtt "
                                            "minden munkaállomáson lépjenek ki a programból, majd próbálja újra.")
                                 .arg(others));
}
}  // namespace

namespace {
std::function<void()>& beforeSwapHook()
{
    static std::function<void()> hook;
    return hook;
}
}  // namespace

RestoreResult restoreDatabase(const RestoreRequest& request, const LineCallback& onLine)
{
    const QString& name = request.databaseName;
    if (db::Attachment::isRemote(name)) {
        const QString onServer = name.mid(name.indexOf(u':') + 1);
        throw RestoreRefused(QStringLiteral("Az adatbázis egy kiszolgálón van (%1), a fájlját a program nem "
                                            "cserélheti ki. A visszatöltést a kiszolgálón kell elvégezni, miután "
                                            "mindenki kilépett a programból:\ntamorin-admin restore MENTÉS %2")
                                 .arg(name, onServer));
    }
    if (!QFileInfo::exists(request.backupFile))
        throw db::Error(QStringLiteral("A mentés fájl nem található: %1").arg(request.backupFile));

    // No live file yet (a new machine): nothing to check, nothing to keep.
    const bool liveExists = QFileInfo::exists(name);
    // A name the engine resolves to a database that is not this file (an alias): the
    // restored file would land beside the program and the live database stay as it was.
    if (!liveExists) {
        bool opens = request.ownConnection && request.ownConnection->isOpen();
        if (!opens) {
            try {
                db::Attachment::Options o;
                o.database = name;
                o.password = request.password;
                db::Attachment probe(o);
                probe.open();
                opens = true;
                probe.close();
            } catch (const db::Error&) {
            }
        }
        if (opens)
            throw RestoreRefused(QStringLiteral("Az adatbázis neve (%1) nem egy fájl útvonala. A visszatöltéshez "
                                                "adja meg az adatbázis fájl teljes útvonalát.")
                                     .arg(name));
    }
    // The program, connected anyway, learns at once that others are in; a run without a
    // connection (the command line) leaves the live file alone until the new one has proved
    // sound, so a bad backup never changes a byte of it.
    if (liveExists && request.ownConnection && request.ownConnection->isOpen())
        refuseIfOthersConnected(name, request.password, request.ownConnection);

    const QFileInfo live(name);
    const QString dir = live.absolutePath();
    const QString fresh = live.absoluteFilePath() + QStringLiteral(".visszatoltes");
    // A leftover of an interrupted earlier attempt is ours to discard.
    if (QFileInfo::exists(fresh) && !QFile::remove(fresh))
        throw db::Error(QStringLiteral("Az előző visszatöltés maradéka nem törölhető: %1").arg(fresh));

    common::setPartialOutput(fresh);
    struct Forget {
        ~Forget() { common::setPartialOutput({}); }
    } forget;
    try {
        db::ServiceManager sm = db::ServiceManager::forDatabase(fresh, request.password);
        sm.restore(request.backupFile, fresh, onLine);

        // The restored file must open and be one of ours before it may replace anything.
        db::Attachment::Options o;
        o.database = fresh;
        o.password = request.password;
        db::Attachment check(o);
        {
            db::Transaction tr(check, db::Transaction::Profile::ReadOnly, false);
            db::Query q(check, tr, {"select 1 as X from RDB$RELATIONS where RDB$RELATION_NAME = :N"});
            for (const QString& table : requiredTables()) {
                q.setParam(QStringLiteral("N"), table);
                q.open();
                const bool found = !q.eof();
                q.close();
                if (!found)
                    throw db::Error(
                        QStringLiteral("A mentés nem a program adatbázisa: hiányzik belőle a(z) %1 tábla.").arg(table));
            }
            db::Query c(check, tr, {"select count(*) as N from CEG"});
            c.open();
            c.close();
            tr.commit();
        }
        check.close();
    } catch (const db::Error& e) {
        QFile::remove(fresh);
        throw db::Error(
            QStringLiteral("A visszatöltés nem sikerült, az adatbázis változatlan maradt.\n%1").arg(e.message()),
            e.gdsCodes());
    }

    // From here on the new file is on its way to replace the live one: a signal must not
    // remove it halfway through the swap.
    common::setPartialOutput({});
    // Right before the swap, so that nobody who came in meanwhile is cut off.
    if (liveExists) {
        try {
            refuseIfOthersConnected(name, request.password, request.ownConnection);
        } catch (...) {
            QFile::remove(fresh);
            throw;
        }
    }
    if (request.closeOwnConnection) {
        try {
            request.closeOwnConnection();
        } catch (...) {
            QFile::remove(fresh);
            throw;
        }
    }
    RestoreResult result;
    if (!liveExists) {
        if (!QFile::rename(fresh, live.absoluteFilePath())) {
            QFile::remove(fresh);
            throw db::Error(QStringLiteral("A visszatöltött adatbázis nem tehető a helyére: %1").arg(name));
        }
        return result;
    }
    copyOwnership(live.absoluteFilePath(), fresh);

    // A workstation that connected after the check would write into the file about to be
    // set aside, and its work would vanish with it: the live file goes into full shutdown
    // (refused while anyone is still in) and stays there through the swap. Any failure
    // brings it back online where it is; after the swap the set-aside copy is brought back
    // online, so it opens like any database.
    const QString livePath = live.absoluteFilePath();
    db::ServiceManager service = db::ServiceManager::forDatabase(livePath, request.password);
    auto online = [&service](const QString& path) {
        try {
            service.bringOnline(path);
        } catch (const db::Error&) {
            // Nothing more to do here: the error that brought us here is the one to report.
        }
    };
    try {
        service.shutdownFull(livePath, 0);
    } catch (const db::Error& e) {
        online(livePath);
        QFile::remove(fresh);
        throw RestoreRefused(QStringLiteral("Az adatbázist közben egy másik kapcsolat is megnyitotta, a visszatöltés "
                                            "elmaradt. Minden munkaállomáson lépjenek ki a programból, majd próbálja "
                                            "újra.\nRészletek: %1")
                                 .arg(e.message()));
    }
    try {
        if (beforeSwapHook()) beforeSwapHook()();
    } catch (...) {
        online(livePath);
        QFile::remove(fresh);
        throw;
    }

    const QString stamp = common::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString suffix = live.suffix().isEmpty() ? QString() : u'.' + live.suffix();
    result.savedCopy = freeName(dir, live.completeBaseName() + u'-' + stamp, suffix);
    if (!QFile::rename(live.absoluteFilePath(), result.savedCopy)) {
        online(livePath);
        QFile::remove(fresh);
        throw db::Error(QStringLiteral("Az adatbázis fájl nem nevezhető át (%1); az adatbázis "
                                       "változatlan maradt.")
                            .arg(live.absoluteFilePath()));
    }
    if (!QFile::rename(fresh, live.absoluteFilePath())) {
        const QString why = errnoText();
        QFile::rename(result.savedCopy, live.absoluteFilePath());
        online(livePath);
        QFile::remove(fresh);
        throw db::Error(QStringLiteral("A visszatöltött adatbázis nem tehető a helyére (%1); az "
                                       "eredeti adatbázis a helyén maradt.")
                            .arg(why));
    }
    online(result.savedCopy);
    return result;
}

void setBeforeSwapHook(std::function<void()> hook) { beforeSwapHook() = std::move(hook); }

}  // namespace maintenance
