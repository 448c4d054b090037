#pragma once

#include "common/Money.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringEncoder>

namespace reports {

// Exactly `width` characters: a longer text is cut to its first `width` characters, a
// shorter one is padded with `fill` on the right (leftAligned) or on the left.
QString FixedWidth(const QString& text, int width, bool leftAligned, QChar fill);

// One item line as the general-ledger export writes it.
struct LedgerItem {
    QString fokonyv;     // the item's ledger account (JOGCIIM_FOKONYV)
    QString jogcimNev;   // the item's title
    QString szamlaszam;  // invoice number
    QString ktghely;     // cost centre
    common::Money brutto;
    QString afakod;     // VAT code of the item's rate
    QDate datum;        // the voucher's date
    int irany = 1;      // the voucher's direction: 1 income, otherwise expense
    QString devizaKod;  // currency code of the voucher's pad, empty when none
};

constexpr int kLedgerHeaderWidth = 37;
constexpr int kLedgerRecordWidth = 512;

// "VERSION" blank-filled to 32, then "42001".
QString ledgerHeaderLine();

// The 512-character record of one item line. The format has no sign: a negative amount
// is written as its absolute value with the debit/credit mark turned round, which books
// the same movement. Control characters in a text (a line break in an invoice number)
// would break the fixed positions and are written as blanks.
QString ledgerRecordLine(const LedgerItem& item, const QString& feladoKod);

}  // namespace reports

namespace reports {

// A text line in Windows-1250 with its CR LF, as the export file holds it. Throws
// ReportError naming the first character the code page cannot hold.
QByteArray encodeLedgerLine(const QString& line);

// Writes records straight as Windows-1250 bytes: byte for byte what encodeLedgerLine(
// ledgerRecordLine(item, feladoKod)) gives, but from a template with only the item's
// fields filled in, so that a million lines cost little beside reading them. Anything
// unusual (a year not of four digits, an amount too large for its field, a character
// outside ASCII that has not been met before) goes through the reference routine or the
// code page's encoder, so the two never disagree.
class LedgerRecordWriter {
public:
    explicit LedgerRecordWriter(const QString& feladoKod);
    // Appends the record of `item` and its CR LF (514 bytes) to `out`.
    void append(QByteArray& out, const LedgerItem& item);

private:
    bool putText(char* p, const QString& text, int width, int slot);
    void putCurrency(char* p, const QString& devizaKod);

    QString feladoKod_;
    QByteArray template_;
    QStringEncoder encoder_;
    QHash<QString, QByteArray> encoded_[6];  // non-ASCII fields already encoded, per field
    QString lastCurrency_;
    QByteArray lastCurrencyBytes_;
};

}  // namespace reports
