#pragma once

#include "common/Money.h"
#include "db/DataSet.h"

#include <QDate>

#include <optional>

namespace vouchers {

// Writing vouchers: what the voucher window does with the database, kept apart from its
// widgets so that every workstation, and the tests that play several of them, run the
// very same code.

extern const QString kClosedText;  // "A bizonylat le van zárva nem javítható!"

// The SQL and keys of the voucher headers (the live vouchers of the pad :TOMB) and of
// the item lines of a voucher (:BID).
void configureHeader(db::DataSet& header);
void configureItems(db::DataSet& items);

// Writes the header's posted change. A new voucher (no serial yet) takes its pad's next
// serial with one UPDATE … RETURNING in the same transaction that inserts it, so the
// counter and the voucher become durable together and two workstations never get one
// serial: a lock held by another workstation is waited out for about two seconds, then
// the save is refused in Hungarian with nothing written. A changed voucher is written
// only while the database says it is open and live. On any failure the transaction is
// rolled back and the change stays pending for the next attempt.
void saveHeader(db::DataSet& header);

// Writes the items' posted changes and recomputes the voucher's total from its stored
// live lines, in one transaction, after checking that the voucher is still open.
// Returns the new total.
common::Money saveItems(db::DataSet& items, const db::Value& voucherId);

// Is the voucher closed (or gone) as the database says now?
bool isClosedInDatabase(db::Attachment& attachment, const db::Value& voucherId);

// The date of the pad's latest closed voucher, if any.
std::optional<QDate> latestClosedDate(db::Attachment& attachment, const db::Value& padId);

// The balance of the pad's cash desk at the end of the given day: the day's own vouchers
// count, so an expense that takes the desk below zero shows on its own day.
common::Money balanceThroughDay(db::Attachment& attachment, const QDate& day, const db::Value& padId);

}  // namespace vouchers
