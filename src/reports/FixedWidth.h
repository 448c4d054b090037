#pragma once

#include "common/Money.h"

#include <QDate>
#include <QString>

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
