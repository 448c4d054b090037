#include "db/ServiceManager.h"

#include "db/Attachment.h"
#include "db/FbClient.h"
#include "db/ServiceFailure.h"

#include "common/Interrupt.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringList>
#include <QThread>

#include <cerrno>

#include <algorithm>
#include <functional>
#include <optional>

using namespace Firebird;

namespace db {

ServiceManager ServiceManager::forDatabase(const QString& databaseName, const QString& password, QString* pathOnService)
{
    Options o;
    o.password = password;
    QString path = databaseName;
    if (Attachment::isRemote(databaseName)) {
        // "host:/path" or "host/port:/path": the part before the first colon names the
        // server, the rest is the file as the server sees it.
        const qsizetype colon = databaseName.indexOf(u':');
        o.service = databaseName.left(colon) + QStringLiteral(":service_mgr");
        path = databaseName.mid(colon + 1);
    }
    if (pathOnService) *pathOnService = path;
    return ServiceManager(std::move(o));
}

namespace {
// A service request's parameter block, filled by `fill`; the builder is always released.
QByteArray startBlock(const std::function<void(IXpbBuilder*, ThrowStatusWrapper*)>& fill)
{
    fb::Status st;
    IXpbBuilder* spb = fb::util()->getXpbBuilder(st.get(), IXpbBuilder::SPB_START, nullptr, 0);
    try {
        fill(spb, st.get());
        QByteArray buffer(reinterpret_cast<const char*>(spb->getBuffer(st.get())),
                          static_cast<qsizetype>(spb->getBufferLength(st.get())));
        spb->dispose();
        return buffer;
    } catch (const FbException& e) {
        spb->dispose();
        throw fb::toError(e);
    }
}
}  // namespace

void ServiceManager::backup(const QString& databasePath, const QString& backupFile, const LineCallback& onLine)
{
    const QByteArray buffer = startBlock([&](IXpbBuilder* spb, ThrowStatusWrapper* st) {
        spb->insertTag(st, isc_action_svc_backup);
        // The database's name is handed over exactly as the connection hands it over, so
        // both reach the same file.
        spb->insertString(st, isc_spb_dbname, databasePath.toUtf8().constData());
        spb->insertString(st, isc_spb_bkp_file, backupFile.toUtf8().constData());
        spb->insertTag(st, isc_spb_verbose);
    });
    run(buffer, onLine, QStringLiteral("committing, and finishing"), ServiceAction::Backup);
}

void ServiceManager::restore(const QString& backupFile, const QString& databasePath, const LineCallback& onLine)
{
    const QByteArray buffer = startBlock([&](IXpbBuilder* spb, ThrowStatusWrapper* st) {
        spb->insertTag(st, isc_action_svc_restore);
        spb->insertString(st, isc_spb_bkp_file, backupFile.toUtf8().constData());
        spb->insertString(st, isc_spb_dbname, databasePath.toUtf8().constData());
        // Create only: a restore never overwrites a database file. Callers restore into
        // a new file and swap it in once it has proved sound.
        spb->insertInt(st, isc_spb_options, isc_spb_res_create);
        spb->insertTag(st, isc_spb_verbose);
    });
    run(buffer, onLine, QStringLiteral("finishing, closing, and going home"), ServiceAction::Restore);
}

namespace {

// The threads of this process (Linux), by id.
QSet<QString> processThreads()
{
    const QStringList ids = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return QSet<QString>(ids.begin(), ids.end());
}

// The embedded engine runs a service on a thread of its own that still closes the
// database after the service has reported its end. A process that exits meanwhile has
// the engine unloaded under that thread and crashes on the way out (a nightly backup
// would report failure after a good backup). So the threads the run started are waited
// for, within a bound: threads started by anything else at the same moment only delay.
void waitForThreadsStartedSince(const QSet<QString>& before)
{
    for (int i = 0; i < 500; ++i) {
        const QSet<QString> now = processThreads();
        if (now.isEmpty() || QSet<QString>(now).subtract(before).isEmpty()) return;
        QThread::msleep(10);
    }
}

void detachQuietly(IService* service)
{
    if (!service) return;
    try {
        fb::Status st;
        service->detach(st.get());
    } catch (...) {
        service->release();
    }
}
}  // namespace

namespace {
bool isConsolePrompt(const QString& line)
{
    return line.startsWith(QLatin1String("Press return to reopen")) ||
           line.startsWith(QLatin1String("name followed by return")) ||
           line.contains(QLatin1String("followed by return to open a different file"));
}

// The system's error number the engine passed on in its status (0 when none).
int osErrorOf(const FbException& e)
{
    const intptr_t* v = e.getStatus()->getErrors();
    while (v && *v != isc_arg_end) {
        const intptr_t kind = *v++;
        const intptr_t val = *v++;
        if (kind == isc_arg_unix) return static_cast<int>(val);
        // isc_arg_cstring carries a length and a pointer: skip the extra slot.
        if (kind == isc_arg_cstring) ++v;
    }
    return 0;
}

// A failed backup or restore in Hungarian, by the status's codes; the engine's own words
// (what fb::toError made of them) follow as the details.
Error serviceFailure(ServiceAction action, const FbException& e)
{
    const Error engine = fb::toError(e);
    const QString words = engine.detail().isEmpty() ? engine.message() : engine.detail();
    return serviceError(action, engine.gdsCodes(), osErrorOf(e), words);
}
}  // namespace

IService* ServiceManager::attach()
{
    fb::Status st;
    IXpbBuilder* att = fb::util()->getXpbBuilder(st.get(), IXpbBuilder::SPB_ATTACH, nullptr, 0);
    try {
        att->insertString(st.get(), isc_spb_user_name, options_.user.toUtf8().constData());
        // File names in the requests are UTF-8, as the file system has them.
        att->insertTag(st.get(), isc_spb_utf8_filename);
        if (!options_.password.isEmpty())
            att->insertString(st.get(), isc_spb_password, options_.password.toUtf8().constData());
        const QByteArray name = options_.service.toUtf8();
        IService* service = fb::provider()->attachServiceManager(
            st.get(), name.constData(), att->getBufferLength(st.get()), att->getBuffer(st.get()));
        att->dispose();
        common::afterDatabaseAttach();
        return service;
    } catch (...) {
        att->dispose();
        throw;
    }
}

namespace {
bool isRunning(IService* service)
{
    fb::Status st;
    const unsigned char running[] = {isc_info_svc_running};
    unsigned char out[16] = {};
    service->query(st.get(), 0, nullptr, sizeof running, running, sizeof out, out);
    if (out[0] != isc_info_svc_running) return false;
    return (quint32(out[1]) | (quint32(out[2]) << 8) | (quint32(out[3]) << 16) | (quint32(out[4]) << 24)) != 0;
}
}  // namespace

void ServiceManager::shutdownFull(const QString& databasePath, int waitSeconds)
{
    runQuiet(startBlock([&](IXpbBuilder* spb, ThrowStatusWrapper* st) {
        spb->insertTag(st, isc_action_svc_properties);
        spb->insertString(st, isc_spb_dbname, databasePath.toUtf8().constData());
        spb->insertBytes(st, isc_spb_prp_shutdown_mode, "\x03" /* isc_spb_prp_sm_full */, 1);
        spb->insertInt(st, isc_spb_prp_attachments_shutdown, waitSeconds);
    }));
}

void ServiceManager::bringOnline(const QString& databasePath)
{
    runQuiet(startBlock([&](IXpbBuilder* spb, ThrowStatusWrapper* st) {
        spb->insertTag(st, isc_action_svc_properties);
        spb->insertString(st, isc_spb_dbname, databasePath.toUtf8().constData());
        spb->insertBytes(st, isc_spb_prp_online_mode, "\x00" /* isc_spb_prp_sm_normal */, 1);
    }));
}

void ServiceManager::runQuiet(const QByteArray& startSpb)
{
    fb::Status st;
    IService* service = nullptr;
    try {
        service = attach();
        service->start(st.get(), static_cast<unsigned>(startSpb.size()),
                       reinterpret_cast<const unsigned char*>(startSpb.constData()));
        // The action's failure comes back from the queries that wait for its end.
        const unsigned char items[] = {isc_info_svc_line};
        unsigned char out[1024];
        for (int i = 0; i < 6000; ++i) {
            service->query(st.get(), 0, nullptr, sizeof items, items, sizeof out, out);
            if (out[0] == isc_info_svc_line && out[1] == 0 && out[2] == 0 && !isRunning(service)) break;
            QThread::msleep(5);
        }
        service->detach(st.get());
        service = nullptr;
    } catch (const FbException& e) {
        Error error = fb::toError(e);
        detachQuietly(service);
        throw error;
    }
}

void ServiceManager::backupToLocalFile(const QString& databasePath, const QString& localFile,
                                       const LineCallback& onLine)
{
    QFile out(localFile);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw serviceError(ServiceAction::Backup, {isc_gbak_open_bkup_error}, errno,
                           QStringLiteral("%1: %2").arg(localFile, out.errorString()));
    fb::Status st;
    const QByteArray startSpb = startBlock([&](IXpbBuilder* spb, ThrowStatusWrapper* s) {
        spb->insertTag(s, isc_action_svc_backup);
        spb->insertString(s, isc_spb_dbname, databasePath.toUtf8().constData());
        // "stdout": the server sends the backup through the service connection instead
        // of writing it on its own disk. No verbose lines then: they would share the stream.
        spb->insertString(s, isc_spb_bkp_file, "stdout");
    });
    IService* service = nullptr;
    qint64 total = 0;
    try {
        service = attach();
        service->start(st.get(), static_cast<unsigned>(startSpb.size()),
                       reinterpret_cast<const unsigned char*>(startSpb.constData()));
        const unsigned char items[] = {isc_info_svc_to_eof};
        std::vector<unsigned char> buf(65535);
        qint64 reported = -1;
        for (bool done = false; !done;) {
            service->query(st.get(), 0, nullptr, sizeof items, items, static_cast<unsigned>(buf.size()), buf.data());
            const unsigned char* p = buf.data();
            const unsigned char* end = p + buf.size();
            bool more = false;
            qint64 got = 0;
            while (p < end && *p != isc_info_end) {
                const unsigned char tag = *p++;
                if (tag == isc_info_truncated || tag == isc_info_data_not_ready) {
                    more = true;
                    continue;
                }
                if (tag != isc_info_svc_to_eof || end - p < 2) break;
                const unsigned len = static_cast<unsigned>(p[0]) | (static_cast<unsigned>(p[1]) << 8);
                p += 2;
                if (static_cast<qsizetype>(len) > end - p) break;
                if (len > 0 && out.write(reinterpret_cast<const char*>(p), len) != qint64(len))
                    throw serviceError(ServiceAction::Backup, {isc_gbak_write_error}, errno,
                                       QStringLiteral("%1: %2").arg(localFile, out.errorString()));
                got += len;
                p += len;
            }
            total += got;
            // Nothing more and nothing pending: the service has ended, once it says so too.
            done = got == 0 && !more && !isRunning(service);
            if (!done && got == 0) QThread::msleep(10);
            if (onLine && total / (1024 * 1024) != reported) {
                reported = total / (1024 * 1024);
                onLine(QStringLiteral("%1 MB átvéve").arg(reported));
            }
        }
        service->detach(st.get());
        service = nullptr;
    } catch (const FbException& e) {
        Error error = serviceFailure(ServiceAction::Backup, e);
        detachQuietly(service);
        throw error;
    } catch (...) {
        detachQuietly(service);
        throw;
    }
    if (!out.flush())
        throw serviceError(ServiceAction::Backup, {isc_gbak_write_error}, errno,
                           QStringLiteral("%1: %2").arg(localFile, out.errorString()));
    if (total == 0) throw Error(QStringLiteral("A mentés üres maradt: %1").arg(localFile));
    out.close();
}

void ServiceManager::run(const QByteArray& startSpb, const LineCallback& onLine, const QString& completion,
                         ServiceAction action)
{
    // Not every failure comes back as an error status: a truncated backup makes the
    // restore ask for the next volume and stop with "ERROR: Backup incomplete" while the
    // service itself ends normally, leaving a database without the rest of its data. So
    // the output is read too: an error line fails the run, and so does a run that never
    // reported its last step.
    QStringList errors;
    QStringList lastLines;  // the end of the output: the details of a run cut short
    bool completed = false;
    // Taken once the engine is loaded (its own lasting threads exist by then), just before
    // the service starts.
    struct ThreadsWait {
        std::optional<QSet<QString>> before;
        ~ThreadsWait()
        {
            if (before) waitForThreadsStartedSince(*before);
        }
    } threadsWait;
    fb::Status st;
    IService* service = nullptr;
    try {
        service = attach();

        threadsWait.before = processThreads();
        service->start(st.get(), static_cast<unsigned>(startSpb.size()),
                       reinterpret_cast<const unsigned char*>(startSpb.constData()));

        const unsigned char items[] = {isc_info_svc_line};
        std::vector<unsigned char> out(16384);
        for (bool done = false; !done;) {
            service->query(st.get(), 0, nullptr, sizeof items, items, static_cast<unsigned>(out.size()), out.data());
            const unsigned char* p = out.data();
            const unsigned char* end = p + out.size();
            while (p < end && *p != isc_info_end) {
                const unsigned char tag = *p++;
                if (tag == isc_info_truncated || tag == isc_info_data_not_ready) continue;
                if (tag != isc_info_svc_line || end - p < 2) {
                    done = true;
                    break;
                }
                const unsigned len = static_cast<unsigned>(p[0]) | (static_cast<unsigned>(p[1]) << 8);
                p += 2;
                // An empty line is the service's end of output.
                if (len == 0 || static_cast<qsizetype>(len) > end - p) {
                    done = true;
                    break;
                }
                const QString line = QString::fromUtf8(reinterpret_cast<const char*>(p), len);
                p += len;
                const QString trimmed = line.trimmed();
                // gbak asks for the next volume of a cut-off backup as if someone sat at
                // its console: the prompt is no use to anyone here.
                if (isConsolePrompt(trimmed)) continue;
                if (trimmed.contains(QLatin1String("ERROR:")) || trimmed.startsWith(QLatin1String("Done with volume")))
                    errors << trimmed;
                if (trimmed.contains(completion)) completed = true;
                if (!trimmed.isEmpty()) {
                    lastLines << trimmed;
                    if (lastLines.size() > 5) lastLines.removeFirst();
                }
                if (onLine) onLine(line);
            }
        }
        // The end of the output is not yet the end of the service.
        for (int i = 0; i < 3000 && isRunning(service); ++i) QThread::msleep(10);
        service->detach(st.get());
        service = nullptr;
    } catch (const FbException& e) {
        Error error = serviceFailure(action, e);
        detachQuietly(service);
        throw error;
    } catch (...) {
        // The callback's own exception (a cancelled window, say): the service still goes.
        detachQuietly(service);
        throw;
    }
    if (!errors.isEmpty()) throw serviceError(action, {}, 0, errors.join(u'\n'));
    // A restore that ends without its last step read a backup that ends too early.
    if (!completed)
        throw serviceError(
            action, action == ServiceAction::Restore ? std::vector<long>{isc_gbak_unexp_eof} : std::vector<long>{}, 0,
            lastLines.isEmpty() ? QStringLiteral("az adatbázis-kezelő nem írt ki semmit") : lastLines.join(u'\n'));
}

}  // namespace db
