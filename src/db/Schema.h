#pragma once

#include "db/Attachment.h"

#include <QStringList>

namespace db {

// The SQL scripts compiled into the program: "create", "balance", "proc_getnyito",
// "proc_getnyito_fast", "proc_zaras", "demo". Throws db::Error for an unknown name.
QStringList schemaScript(const QString& name);

// The tables a database must hold to be one of this program's: every version of the
// program has had them; the start-up upgrade adds what newer versions need.
const QStringList& programTables();

// Creates a new, empty database at options.database with every table, generator,
// index and procedure, brought to the current version by the same upgrade the program
// runs at start; with `demo` also the demonstration data. Refuses to overwrite an
// existing file. Any failure throws db::Error with the reason; a file it created is
// removed again.
void createDatabase(const Attachment::Options& options, bool demo);

}  // namespace db
