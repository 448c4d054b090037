/*
 * Loads the named SQL script from the Qt resource ":/schema/<name>.sql" as a list of lines, and
 * holds a fixed list of table names.
 */
#include "db/SchemaScripts.h"

#include "db/Error.h"

#include <QFile>

namespace db {

QStringList schemaScript(const QString& name)
{
    QFile f(QStringLiteral(":/schema/%1.sql").arg(name));
    if (!f.open(QIODevice::ReadOnly)) throw Error(QStringLiteral("Hiányzó adatbázis parancsfájl: %1").arg(name));
    QString text = QString::fromUtf8(f.readAll());
    // One trailing newline is dropped so that split yields no empty last line: "a\nb\n" gives
    // ["a", "b"].
    if (text.endsWith(u'\n')) text.chop(1);
    return text.split(u'\n');
}

const QStringList& programTables()
{
    // Built once, on the first call.
    static const QStringList tables = {
        QStringLiteral("CEG"),
        QStringLiteral("PENZTAROS"),
        QStringLiteral("PRG_SET"),
        QStringLiteral("PENZTAR"),
        QStringLiteral("BIZONYLAT_TOMB"),
        QStringLiteral("BIZONYLAT"),
        QStringLiteral("BIZONYLAT_TETEL"),
        QStringLiteral("JOGCIM"),
        QStringLiteral("AFA"),
        QStringLiteral("PARTNER"),
    };
    return tables;
}
}  // namespace db
