#pragma once

#include "common/Money.h"
#include "db/DataSet.h"
#include "db/Error.h"

#include <QDate>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace vouchers {

// Writing vouchers: what the voucher window does with the database, kept apart from its
// widgets so that every workstation, and the tests that play several of them, run the
// very same code.

extern const QString kClosedText;  // "A bizonylat le van zárva nem javítható!"
extern const QString kGoneText;    // "A bizonylat már törölve van."
// "Sztornózott vagy sztornó bizonylat nem javítható!"
extern const QString kReversedText;
// A printed voucher of a company with strict accountability: it is on paper, so it is
// corrected only by a reversal, as a closed one.
extern const QString kPrintedText;

// The SQL and keys of the voucher headers (the latest 200 live vouchers of the pad :TOMB
// in number order, the latest last) and of the item lines of a voucher (:BID).
void configureHeader(db::DataSet& header);
void configureItems(db::DataSet& items);

// The one way a voucher and its lines are stored. Writes what `header` and `lines`
// (may be null) have posted and not yet written, in one unit of work, and commits:
// - a header changed since it was loaded is written only while the database says the
//   voucher is open and live; a new or changed header dated on or before the company's
//   closing day is refused;
// - a new header (no serial yet) takes its pad's next serial and number in the same
//   unit, so counter and voucher become durable together (a lock held by another
//   workstation is waited out for about two seconds);
// - written lines make the header's total the sum of its stored live lines, returned
//   and put into the header's row.
// On any failure nothing is written and the changes stay pending for another attempt.
// `alsoInUnit`, when given, runs in the same unit just before it commits (a mark the
// user's answer asked for): durable with the voucher or not at all.
using UnitStep = std::function<void(db::Work&)>;
std::optional<common::Money> saveVoucher(db::DataSet& header, db::DataSet* lines, const UnitStep& alsoInUnit = {});

// Writes the header's posted change. A new voucher (no serial yet) takes its pad's next
// serial with one UPDATE … RETURNING in the same transaction that inserts it, so the
// counter and the voucher become durable together and two workstations never get one
// serial: a lock held by another workstation is waited out for about two seconds, then
// the save is refused in Hungarian with nothing written. A changed voucher is written
// only while the database says it is open and live. A new or changed voucher dated on
// or before the company's closing day is refused (closedPeriodText), read in the saving
// transaction itself. On any failure the transaction is rolled back and the change
// stays pending for the next attempt. The header alone through saveVoucher
// (above), the one save path of a voucher.
void saveHeader(db::DataSet& header);

// Writes the items' posted changes and recomputes the voucher's total from its stored
// live lines, in one transaction, after checking that the voucher is still open.
// Returns the new total. The lines of saveVoucher, for a caller that holds no header.
common::Money saveItems(db::DataSet& items, const db::Value& voucherId);

// The voucher as the database says now. A void voucher that is also closed is Closed;
// Reversed: an open voucher that a reversal corrects, or an open reversal; Printed: an
// open voucher printed at least once in a company with strict accountability.
enum class VoucherState { Open, Closed, Gone, Void, Reversed, Printed };
VoucherState voucherState(db::Attachment& attachment, const db::Value& voucherId);

// Is the voucher closed (or gone) as the database says now?
bool isClosedInDatabase(db::Attachment& attachment, const db::Value& voucherId);

// The day the company's books are closed up to: the latest day a closing closed
// (max(ZARAS.LEZARVA_NAP)), read in `tr`; empty while the company has none. No voucher
// may be recorded or changed to a date on or before it.
std::optional<QDate> companyClosedThrough(db::Attachment& attachment, db::Transaction& tr, qint64 cegId);
// "A könyvek <date>-ig le vannak zárva, erre a napra vagy korábbra nem rögzíthet bizonylatot!"
QString closedPeriodText(const QDate& closedThrough);

// The numbers of the pad's live vouchers that got a number but have no live line and a
// zero total: a save interrupted between the header and its first line leaves one. The
// number stays issued; the cashier completes or deletes the voucher.
QStringList emptyNumberedVouchers(db::Attachment& attachment, const db::Value& padId);
// "A tömbben tétel nélküli, 0 összegű bizonylat van: …. Egészítse ki vagy törölje!"
QString emptyVouchersText(const QStringList& numbers);

// The balance of the pad's cash desk at the end of the given day: the day's own vouchers
// count, so an expense that takes the desk below zero shows on its own day.
common::Money balanceThroughDay(db::Attachment& attachment, const QDate& day, const db::Value& padId);

// One voucher renumbered by a deletion.
struct NumberChange {
    qint64 id = 0;
    QDateTime datum;
    QString oldNumber, newNumber;
};

// What a deletion did: the deleted voucher's number and date, and the later vouchers of
// its pad with their old and new numbers in date order.
struct Deletion {
    QString number;
    std::optional<QDate> datum;
    std::vector<NumberChange> changes;
};

extern const QString kClosedDeleteText;  // "A bizonylat már le van zárva nem törölhető!"

// Deletes a voucher: the renumbering procedure takes it out of the live set and moves
// the later vouchers of its pad down one number, and that pad's counter (the voucher's
// own pad, read from the database) is lowered, all in one transaction, so either both
// happen or neither. A closed voucher is refused in the same transaction. A lock held
// by another workstation is waited out for about two seconds, then refused in
// Hungarian; every refusal leaves the database as it was.
Deletion deleteVoucher(db::Attachment& attachment, const db::Value& voucherId);

// The text a procedure raised with our exception, without the engine's decoration;
// the message as it came for any other error.
QString userText(const db::Error& e);

}  // namespace vouchers
