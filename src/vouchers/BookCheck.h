#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "common/Money.h"

#include <QDate>

namespace db {
class Attachment;
class Transaction;
}  // namespace db

namespace vouchers {

// What must always hold in the books, however the vouchers were written (by this program
// on any workstation, by an older one, or by plain SQL), checked in one snapshot:
// - every live voucher's total equals the sum of its live lines;
// - no live line belongs to a deleted voucher;
// - the serials of each pad's live vouchers run from the pad's first serial without a gap
//   or a repeat, and the pad's counter stands at the last one issued;
// - every line's VAT part plus net part equals its gross amount;
// - nothing dated on or before a company's closing date is still open;
// - the running balance rows (PENZTAR_MOZGAS) add up, per desk, company and day, to the
//   live vouchers that are not void (a void voucher keeps its number and lines and
//   counts zero), the income and the expense each on its own;
// - every live voucher's pad exists.
// Besides the violations it lists the numbered vouchers that have no live line and a zero
// total (a save interrupted between the header and its first line): not wrong in itself,
// since the number must stay issued, but the cashier has to complete or delete them.
struct BookProblem {
    enum class Kind { Violation, Notice };
    Kind kind = Kind::Violation;
    QString text;  // Hungarian, one line, naming the voucher, line or pad
};

struct BookCheckResult {
    std::vector<BookProblem> problems;
    bool clean() const;  // no violation (notices allowed)
    QStringList violations() const;
    QStringList notices() const;
};

// One desk, company and day on which the running balance rows and the vouchers differ.
struct BalanceDifference {
    qint64 deskId = 0;
    qint64 companyId = 0;
    QDate day;
    common::Money income, expense;              // by the vouchers
    common::Money storedIncome, storedExpense;  // by PENZTAR_MOZGAS
    QString text() const;                       // Hungarian, one line
};

// The days on which PENZTAR_MOZGAS and the vouchers differ, read in `tr` (a snapshot,
// so that both sides are read from the same moment).
std::vector<BalanceDifference> balanceDifferences(db::Attachment& attachment, db::Transaction& tr);

// Reads the whole database in one read-only snapshot; changes nothing.
BookCheckResult checkBooks(db::Attachment& attachment);

}  // namespace vouchers
