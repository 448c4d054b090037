#pragma once

#include "db/Error.h"
#include "db/ServiceManager.h"

#include <QString>

#include <functional>

namespace db {
class Attachment;
}

namespace maintenance {

using LineCallback = db::ServiceManager::LineCallback;

// A restore that was not started because it could not be done safely (the database is
// on a server, or someone else has it open). Nothing was changed.
class RestoreRefused : public db::Error {
public:
    using db::Error::Error;
};

// Writes a backup of the database (the connection's name: a plain path or "host:/path")
// into backupFile on this machine (a server streams it over). The backup is written beside
// the target under a temporary name and renamed over it only when complete, so a failed
// run leaves an earlier file of that name as it was. Throws db::Error with the reason.
void backupDatabase(const QString& databaseName, const QString& password, const QString& backupFile,
                    const LineCallback& onLine);

// A file's size as the user reads it: "12,4 MB", "850,0 kB", "512 bájt".
QString sizeText(qint64 bytes);

struct RestoreRequest {
    QString databaseName;  // as the connection names it
    QString password;
    QString backupFile;
    // The program's own open connection, if any: it is not "someone else", and it is used
    // for the check of the other attachments. Closed by closeOwnConnection.
    db::Attachment* ownConnection = nullptr;
    // Called just before the files are swapped: closes everything the caller holds open on
    // the database (its windows' queries, its connection).
    std::function<void()> closeOwnConnection;
};

struct RestoreResult {
    QString savedCopy;  // where the replaced database was kept
};

// Replaces a local database by the contents of a backup without ever putting the live
// file at risk:
//  1. refuses (RestoreRefused) a database on a server, and one that another connection
//     has open (MON$ATTACHMENTS);
//  2. restores into a new file beside the live one; a failed or incomplete restore removes
//     that file and throws, the live database untouched;
//  3. checks that the new file opens and holds the program's tables;
//  4. closes the caller's connection, keeps the live file under a dated name, moves the
//     new file into place (with the old file's permissions and owner). A failed move puts
//     the old file back.
//     The live file is in full shutdown from the last check to the end of the swap, so
//     nobody can connect in between.
RestoreResult restoreDatabase(const RestoreRequest& request, const LineCallback& onLine);
// Tests only: runs while the live file is shut down, right before it is set aside; an
// exception from it fails the restore as a failed swap would.
void setBeforeSwapHook(std::function<void()> hook);

// How many connections other than the given open one (or, without one, other than a
// connection opened for the check) use the database.
int otherAttachments(const QString& databaseName, const QString& password, db::Attachment* own);

// The tables a database must hold to be one of this program's.
const QStringList& requiredTables();

}  // namespace maintenance
