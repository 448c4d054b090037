#pragma once

#include <QStringList>

namespace db {

// The SQL scripts compiled into the program: "create", "balance", "proc_getnyito",
// "proc_getnyito_fast", "proc_zaras", "demo". Throws db::Error for an unknown name.
QStringList schemaScript(const QString& name);

// The tables a database must hold to be one of this program's: every version of the
// program has had them; the start-up upgrade adds what newer versions need.
const QStringList& programTables();

}  // namespace db
