#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace db {
class Attachment;
}

namespace reports {

// One changed column of a logged row, as the change log wrote it: values as text,
// nullopt for NULL.
struct ColumnChange {
    QString column;
    std::optional<QString> oldValue, newValue;
};

// Reads the change text of a log row ("NAME: old -> new" a line, values NULL or quoted
// with '' for a quote). Text that does not follow the form ends the list there.
std::vector<ColumnChange> parseChanges(const QString& text);

// The Hungarian names the list shows: of a table, of a column of a table (the column's
// own name when it has none), of an operation ('U', 'M', 'T').
QString tableTitle(const QString& table);
QString columnTitle(const QString& table, const QString& column);
QString operationTitle(const QString& op);
// A value as the list shows it: timestamps in the short date (with the time when it is
// not midnight), amounts with the decimal comma, NULL as an empty text.
QString valueText(const std::optional<QString>& value);

struct ChangeLogFilter {
    int cegId = 0;                  // the company's rows, and those of no company
    std::optional<QDate> from, to;  // days, both included
    std::optional<qint64> userId;   // the program user who stamped the write
    QString table;                  // a logged table's name; empty: all
    QString voucherNumber;          // part of the voucher number then or now
};

// One line of the list: one changed column of one logged change.
struct ChangeLine {
    qint64 logId = 0;
    QDateTime moment;
    QString user;   // the program user's name, else the connection's user
    QString table;  // Hungarian
    QString key;
    QString voucherNumber;  // the voucher's number now, else at the change
    QString operation;      // Hungarian
    QString column;         // Hungarian
    QString oldValue, newValue;
};

// The changes that match, in the order they were written. Throws db::Error.
std::vector<ChangeLine> readChangeLog(db::Attachment& attachment, const ChangeLogFilter& filter);

}  // namespace reports
