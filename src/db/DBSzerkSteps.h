#pragma once

// The steps of the start-up upgrade, shared by its files: the catalog's questions
// (DBSzerkCatalog.cpp), the fast balance with its procedures and the voucher indexes
// (DBSzerkBalance.cpp), the users, cash counts and strict accountability
// (DBSzerkRecords.cpp). UpgradeExtras (DBSzerk.cpp) runs them in order. Internal to db/.

#include <QString>

namespace db {

class Database;
class Transaction;

namespace upgrade {

// The version of PROC_GETNYITO this program installs, plain or fast.
constexpr int kBalanceVersion = 3;

// The single number a catalog select returns; -1 when it could not be read.
qint64 selectCount(Database& db, Transaction* tr, const QString& sql);

void installBalance(Database& db, Transaction* tr);
void installFastBalanceProcedure(Database& db, Transaction* tr);
void installTitlesProcedure(Database& db, Transaction* tr);
void addDescendingIndexes(Database& db, Transaction* tr);
void updateBalanceTrigger(Database& db, Transaction* tr);
void addDateIndexes(Database& db, Transaction* tr);
void addGenerators(Database& db, Transaction* tr);
void compactBalance(Database& db, Transaction* tr);

void migratePasswords(Database& db, Transaction* tr);
void reportDuplicateLogins(Database& db, Transaction* tr);
void addCashCountAndLimits(Database& db, Transaction* tr);
void installStrictAccounting(Database& db, Transaction* tr);

}  // namespace upgrade

}  // namespace db
