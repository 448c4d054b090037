#pragma once

#include "common/Money.h"
#include "db/Value.h"
#include "reports/ReportError.h"
#include "reports/WhereOsszerak.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Attachment;
}
namespace printing {
struct Document;
}

// What every batch job of tamorin-admin shares: its output, its arguments read and
// checked (a wrong one is a ReportError with a Hungarian text naming it), the lookups of
// a company, a user and a selection by their names, and the PDF's writing.
namespace reports::admin {

// A line to standard output; "Hiba: " and a line to standard error; a progress line to
// standard error, flushed.
void out(const QString& s);
void err(const QString& s);
void note(const QString& s);
// The jobs' usage text on standard error; returns 2, the exit code of a wrong call.
int usage();

// The command line split into positional arguments and "--name value" options.
struct Args {
    QStringList positional;
    QMap<QString, QString> options;
};

// "--name value" options after the positional arguments; an unknown option or one
// without its value is a ReportError.
Args parse(const QStringList& list);
// The option's value, or a ReportError naming the missing option.
QString required(const Args& a, const QString& name);
// The option's text as a whole number of at least `min`, as an ISO date, as an amount.
qint64 integer(const QString& name, const QString& text, qint64 min = 1);
QDate isoDate(const QString& name, const QString& text);
common::Money amount(const QString& name, const QString& text);

// A range whose start lies after its end selects nothing: that is a mistyped bound, not an
// empty month, and must not end in an empty report with success.
template <class T>
void checkRange(const std::optional<T>& from, const std::optional<T>& to, const QString& fromName,
                const QString& toName, const QString& fromText, const QString& toText)
{
    if (from && to && *to < *from)
        throw ReportError(QStringLiteral("A(z) --%1 értéke (%2) nagyobb, mint a --%3 értéke (%4).")
                              .arg(fromName, fromText, toName, toText));
}

// One row of a lookup by key, or an error naming what was not found.
db::Value lookupOne(db::Attachment& att, const QString& sql, const QMap<QString, db::Value>& params,
                    const QString& column, const QString& missing);
// A ReportError unless the company exists and is live.
void checkCompany(db::Attachment& att, qint64 ceg);
// The selection the window's controls would give for these bounds.
Selection selectionFrom(db::Attachment& att, qint64 ceg, const Args& a);

struct User {
    qint64 id;
    QString feladoKod;
};

// The live user with this login name, or a ReportError.
User userByLogin(db::Attachment& att, const QString& login);
// Fails before anything is done when the PDF cannot be written there.
void probeWritable(const QString& path);
// Writes the laid-out document as PDF, or a ReportError naming the file.
void savePdf(const printing::Document& doc, const QString& path);

}  // namespace reports::admin
