#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace db {

class Attachment;
class Database;
class Transaction;

// The change log of the books: triggers write a VALTOZASNAPLO row for every insert,
// update and delete of the logged tables (schema/valtozasnaplo.sql says what a row
// holds), and sealing chains the committed rows into SHA-256 seals, so that a row
// changed, removed or moved by SQL afterwards is found by verifyChangeLog.

// The tables whose changes are logged.
const QStringList& changeLogTables();

// The PSQL of the logging trigger of `table`, generated from the columns the catalog
// lists now: a column added later is logged once the trigger is generated again.
QString changeLogTriggerSql(Attachment& attachment, Transaction& tr, const QString& table);

// Creates the log tables when missing and (re)creates each table's trigger whose
// generated text differs from the installed one. For the start-up upgrade: failures are
// shown through the message sink like every upgrade step; returns false on one.
bool installChangeLog(Database& db, Transaction* tr);

struct SealOutcome {
    int seal = 0;     // the number of the seal written, 0 when nothing was new
    qint64 rows = 0;  // rows it covers
};
// Seals the committed rows no seal covers yet, in ID order, in one snapshot transaction
// of its own; with maxRows > 0 only the first maxRows of them (the rest wait for the next
// seal). Another workstation sealing at the same moment makes this one fail with a lock
// conflict (db::Error::isLockConflict): its seal covers the same rows. Throws db::Error.
SealOutcome sealChangeLog(Attachment& attachment, qint64 maxRows = 0);

struct LogCheck {
    bool intact = true;
    int seals = 0;
    qint64 sealedRows = 0;
    qint64 unsealedRows = 0;
    QString head;                 // the latest seal in hex, empty when there is none
    std::optional<qint64> rowId;  // the first row found changed, removed or moved
    QString problem;              // what was found, in Hungarian; empty when intact
};
// Recomputes every seal from the rows and reports the first row, in the order of the
// chain, whose content or place differs from the moment it was sealed. Throws db::Error
// when the database cannot be read or has no change log.
LogCheck verifyChangeLog(Attachment& attachment);

}  // namespace db
