#pragma once

#include "db/Value.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace db {
class Attachment;
class DataSet;
class Transaction;
class Work;
}  // namespace db

namespace vouchers {

// Voiding a voucher ("Rontott") in a company that keeps strict accountability: the
// voucher keeps its number and stays in its pad, readable, with the reason, the user and
// the moment; no later voucher is renumbered and the pad's counter stays. From then on
// it counts zero in every balance, report, closing total and export, and it is never
// edited again (nor un-voided).

extern const QString kVoidText;  // "A bizonylat rontott, nem javítható!"

// Does the company keep strict accountability (CEG.SZIGORU_SZAMADAS)? Off when the
// company or its switch is missing. Read in `tr`.
bool strictAccounting(db::Attachment& attachment, db::Transaction& tr, qint64 cegId);

// "Rontottnak jelöli a(z) <szám> bizonylatot?"
QString voidQuestion(const QString& number);

// The reason is required and fits its column: the refusal's text, or empty when it may
// be stored. Blanks around it are not counted.
std::optional<QString> voidReasonRefusal(const QString& reason);

// Is the voucher in this row marked void?
bool isVoid(const db::DataSet& header);

struct VoidMark {
    QString number;
    QDateTime moment;
};

// Marks the voucher void with `reason` (trimmed) by `userId`, in one unit of work read
// and written together: refused in Hungarian, with nothing written, when the voucher is
// gone, closed, already void, its company does not keep strict accountability, or the
// reason is refused. A lock held by another workstation is reported, not waited out.
VoidMark voidVoucher(db::Attachment& attachment, const db::Value& voucherId, const QString& reason, qint64 userId);

}  // namespace vouchers
