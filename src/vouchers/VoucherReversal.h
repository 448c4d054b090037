#pragma once

#include "db/Value.h"

namespace db {
class DataSet;
}

#include <QDate>
#include <QString>
#include <QStringList>

#include <variant>

namespace db {
class Attachment;
class Work;
}  // namespace db

namespace vouchers {

// A company that keeps strict accountability never deletes a voucher. F8 marks an open
// voucher that has never been printed void ("Rontott", VoucherVoid.h); a voucher that
// has been printed, or closed, is corrected by a reversal ("Sztornó"): a new voucher of
// the same cash desk and direction, dated the day of the correction, with the original's
// lines at negated amounts. The original stays as it was, linked both ways with its
// reversal; the cashier then records the correct voucher as usual. A voucher is reversed
// once; a reversal is neither voided nor reversed (nor edited: its lines are the
// original's).

// Is the voucher in this row reversed, or a reversal? Either way it is never edited.
bool isReversalLinked(const db::DataSet& header);

// What the strict rules look at, as the database holds it now.
struct StrictFacts {
    bool live = false;    // exists and not deleted
    bool closed = false;  // LEZART
    bool isVoid = false;  // RONTOTT
    int prints = 0;       // NYOMTATAS_SZAMA (empty: none counted)
    QString number;
    QString voidReason;
    db::Value reversedBy;  // SZTORNO_ID: the reversal of this voucher
    QString reversedByNumber;
    db::Value reverses;  // SZTORNOZOTT_ID: the original this voucher reverses
    QString reversesNumber;
};
StrictFacts strictFacts(db::Work& work, const db::Value& voucherId);

// What F8 does with the voucher: mark it void, reverse it, or refuse with a message.
struct VoidIt {};
struct ReverseIt {};
using StrictAction = std::variant<VoidIt, ReverseIt, QString>;
StrictAction strictDeleteAction(const StrictFacts& facts);

// "Sztornó a <szám> sz. bizonylathoz": printed under the reversal's title.
QString reversalText(const QString& originalNumber);
// The question before a reversal, and the two lines that explain it.
QString reversalQuestion(const QString& number);
QStringList reversalExplanation();
// One line for the voucher window: void with its reason, the reversal links and the
// number of prints; empty when there is nothing to tell.
QString strictStatusText(const StrictFacts& facts);

struct Reversal {
    db::Value id;
    QString number;
    db::Value padId;
};

// Reverses the voucher `originalId` on `today` by `userId`: refused in Hungarian, with
// nothing written, when the company does not keep strict accountability, the voucher is
// gone, void, a reversal itself, reversed already (also by another workstation a moment
// ago), or open and never printed (that one is voided instead), or when no live pad of
// the desk in the voucher's direction and currency takes a voucher dated today (the
// voucher's own pad first). The new voucher is numbered by its pad like any other, gets
// the original's partner and lines with amounts, net and VAT negated, and the two links,
// all in one unit of work.
Reversal reverseVoucher(db::Attachment& attachment, const db::Value& originalId, qint64 userId, const QDate& today);

// Counts one more print of the voucher (NYOMTATAS_SZAMA, by `userId`) and returns that
// print's ordinal: 1 is the original, every later one a copy. Refuses a voucher no
// longer live (kGoneText).
int countPrint(db::Attachment& attachment, const db::Value& voucherId, qint64 userId);
// What a print of the given ordinal carries in its header where the company keeps strict
// accountability: nothing on the original, "MÁSOLAT – <n>. példány" on a copy.
QString copyMarkText(int ordinal);

}  // namespace vouchers
