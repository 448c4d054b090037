#pragma once

#include <QStringList>

namespace db {

class Database;

// The schema upgrade run at every start, before the login: missing columns are added,
// the two installed procedures are brought to their versions, then the program's own
// further steps run. Every step reads the catalog first and is safe to repeat; failures
// are reported through the message sink and the start-up goes on.

void AddColumnIfMissing(Database& db, const QString& table, const QString& columnDefinition,
                        const QStringList& followUp);
bool UpdateProcedure(Database& db, const QString& procedure, int version, const QStringList& script);
void UpgradeColumns(Database& db);
void UpgradeProcedures(Database& db);
// Our own steps, in a fixed order: the fast cash-desk balance (with its backfill), the
// balance trigger's current body, the index on the voucher date, the generators added
// later, the strict-accountability columns with the change log and its seal, and the
// compaction of the balance's new movement rows.
void UpgradeExtras(Database& db);
// Throws db::Error "A(z) <database> nem a program adatbázisa." when the database lacks
// the program's tables.
void RequireProgramDatabase(Database& db);
// Opens the connection and checks that the database is the program's, both throwing
// db::Error before anything is changed; then all of the above, in order.
void RunUpgrade(Database& db);

// The catalog query template with its two placeholders.
QString catalogQuery(const QString& table, const QString& column);

}  // namespace db
