#pragma once

#include "db/Attachment.h"
#include "db/SchemaScripts.h"

#include <QStringList>

namespace db {

// Creates a new, empty database at options.database with every table, generator,
// index and procedure, brought to the current version by the same upgrade the program
// runs at start; with `demo` also the demonstration data. Refuses to overwrite an
// existing file. Any failure throws db::Error with the reason; a file it created is
// removed again.
void createDatabase(const Attachment::Options& options, bool demo);

}  // namespace db
