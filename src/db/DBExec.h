#pragma once

#include "db/Value.h"

#include <QStringList>

#include <functional>

namespace db {

class Database;
class Error;
class Transaction;

// The statement runners of the start-up upgrade. Each works on the given transaction, or
// on the database's TrnIbDatabase when none is given. On any error they show
// "A végrehajtás során hiba történt. A hiba oka: " with the error's text through
// ShowWarning and report failure; they never pass an error on.

// Runs one statement that returns no rows; true on success.
bool DBExecSql(Database& db, const QString& sql, Transaction* transaction = nullptr);
// Runs a script (see ScriptRunner); true when all of it ran.
bool DBExecScript(Database& db, const QStringList& script, Transaction* transaction = nullptr);
// The first column of the first row of a select; the value false on failure (and NULL
// when the select returns no row).
Value DBSelectValue(Database& db, const QString& sql, Transaction* transaction = nullptr);

QString dbExecErrorText(const QString& reason);
// The same for a failure: an engine error without a Hungarian sentence of its own gets
// one, its own words under "Részletek" (the message box's details).
QString dbExecErrorText(const Error& e);

// While `notice` lives, the first DBExecSql or DBExecScript (the first change the
// start-up upgrade makes: a column, an index, a procedure, a backfill) calls it once,
// before it runs: the program then shows that it works. A database that is up to date
// is never changed, so the notice stays silent.
class BeforeFirstChange {
public:
    explicit BeforeFirstChange(std::function<void()> notice);
    ~BeforeFirstChange();
    BeforeFirstChange(const BeforeFirstChange&) = delete;
    BeforeFirstChange& operator=(const BeforeFirstChange&) = delete;
};

}  // namespace db
