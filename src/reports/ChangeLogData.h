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

// The Hungarian names the list shows: of a table, of a column of a table (never the
// raw name: a column no list knows yet is spelt out from its name, "KP_KORLAT_FELETT"
// as "Kp korlat felett"), of an operation ('U', 'M', 'T').
QString tableTitle(const QString& table);
QString columnTitle(const QString& table, const QString& column);
QString operationTitle(const QString& op);
// A value as the list shows it without knowing its column: timestamps in the short date
// (with the time when it is not midnight), amounts as money ("12 345,00"), NULL as an
// empty text.
QString valueText(const std::optional<QString>& value);

// Whether a voucher number answers what the user typed into the filter: a number alone
// ("12", "000000012") is the voucher's serial, compared as a whole number (not 112, not
// 120); anything else is the whole voucher number, without regard to case and blanks
// around it.
bool voucherNumberMatches(const QString& voucherNumber, const QString& typed);

struct ChangeLogFilter {
    int cegId = 0;                  // the company's rows, and those of no company
    std::optional<QDate> from, to;  // days, both included
    std::optional<qint64> userId;   // the program user who made the change
    QString table;                  // a logged table's name; empty: all
    QString voucherNumber;          // as voucherNumberMatches takes it, then or now
};

// One line of the list: one changed column of one logged change, every value readable:
// names instead of the keys of other rows, voucher numbers instead of voucher keys,
// money as money, flags as "Igen"/"Nem".
struct ChangeLine {
    qint64 logId = 0;
    QDateTime moment;
    QString user;           // the program user's name; else the engine's user, marked so
    QString table;          // Hungarian
    QString subject;        // which row: the pad's, desk's, company's name, the item's title
    QString key;            // the row's own key as logged (not shown)
    QString voucherNumber;  // the voucher's number now, else at the change
    QString operation;      // Hungarian
    QString column;         // Hungarian
    QString oldValue, newValue;
};

// The changes that match, in the order they were written. Throws db::Error.
std::vector<ChangeLine> readChangeLog(db::Attachment& attachment, const ChangeLogFilter& filter);

}  // namespace reports
