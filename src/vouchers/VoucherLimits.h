#pragma once

#include "common/Money.h"
#include "db/DataSet.h"

#include <QDate>
#include <QString>

#include <optional>

namespace db {
class Attachment;
class Transaction;
class Work;
}  // namespace db

// The two limits a Hungarian cash desk lives with, as far as saving one voucher needs
// them:
// - the cash-holding limit of the company's cash policy, per desk
//   (PENZTAR.MAX_ZARO_KESZLET; empty or 0: none): the cash at the end of a day may not
//   exceed it;
// - the cash-payment limit between businesses (CEG.KP_FIZETESI_KORLAT, 1 500 000 when
//   never set, 0: off): a partner's cash vouchers in one direction in one calendar month
//   may reach it but not exceed it. Private persons (PARTNER.MAGANSZEMELY = 1) are exempt.
// They sit with the voucher rules because the voucher's save path asks them; the lists
// over whole periods build on them one layer up.
namespace limits {

// ---- Cash-holding limit ----

// The desk's limit; empty when it has none.
std::optional<common::Money> deskLimit(db::Attachment& att, qint64 deskId);
// The desk a pad belongs to.
std::optional<qint64> deskOfPad(db::Attachment& att, qint64 padId);
// The desk's balance at the start of `day`, read in `tr`.
common::Money openingBalance(db::Attachment& att, db::Transaction& tr, qint64 deskId, const QDate& day);
// The desk's balance at the end of `day` (the day's own vouchers included).
common::Money closingBalance(db::Attachment& att, qint64 deskId, const QDate& day);

// After a voucher of the desk dated `day` is saved: the warning when the day's closing
// balance exceeds the desk's limit, else nothing.
// "A pénztár napi záró készlete (… Ft) meghaladja a pénzkezelési szabályzatban rögzített … Ft-ot!"
std::optional<QString> holdingLimitWarning(db::Attachment& att, qint64 deskId, const QDate& day);
// The same for a voucher of the pad (the voucher window knows its pad).
std::optional<QString> holdingLimitWarningForPad(db::Attachment& att, qint64 padId, const QDate& day);

// ---- Cash-payment limit ----

constexpr common::Money kDefaultPaymentLimit = common::Money::fromUnits(1500000);

// The company's limit; 0 when switched off.
common::Money companyPaymentLimit(db::Attachment& att, qint64 cegId);
bool isPrivatePerson(db::Attachment& att, qint64 partnerId);

// The first day of the month of `day`: a month's vouchers are those dated in
// [first, next month's first), whatever their time of day.
QDate monthStart(const QDate& day);
// "2026. március"
QString monthText(const QDate& day);

// The live vouchers of the company with the partner in one direction (1 income,
// −1 expense) dated in the month of `day`; `excludeVoucherId` leaves out one (the
// voucher being saved, counted by the caller with its new total).
common::Money partnerMonthTotal(db::Attachment& att, qint64 cegId, qint64 partnerId, int direction, const QDate& day,
                                std::optional<qint64> excludeVoucherId = std::nullopt);

// Is the month's total over the limit? Exactly at the limit is not; a limit of 0 never.
inline bool overLimit(common::Money total, common::Money limit) { return !limit.isZero() && total > limit; }

// The question asked before a voucher with a partner is saved (AskYesNo, default "Nem").
struct Question {
    QString line1, line2, line3;
    common::Money total, limit;
};
// `voucherTotal` is the voucher's total as it would be saved; `voucherId` its ID when
// already stored. Nothing when the partner is a private person, the limit is off or the
// month's total, this voucher included, does not exceed it.
std::optional<Question> paymentLimitQuestion(db::Attachment& att, qint64 cegId, qint64 partnerId, int direction,
                                             const QDate& day, common::Money voucherTotal,
                                             std::optional<qint64> voucherId = std::nullopt);

}  // namespace limits

namespace vouchers {

// The voucher's total once `lines` is saved: every line of the list, the one being
// typed with its typed amount.
common::Money totalWithLines(const db::DataSet& lines);

// The question before the voucher in `header` is saved: with its stored total when only
// the header is saved, or with `voucherTotal` (the lines as they will be). Nothing for a
// voucher without a partner or a date.
std::optional<limits::Question> paymentLimitQuestion(db::Attachment& att, qint64 cegId, const db::DataSet& header,
                                                     std::optional<common::Money> voucherTotal = std::nullopt);

// Marks the voucher as saved over the payment limit with the user's consent; run inside
// the voucher's own unit of work, so the mark and the voucher become durable together.
void markOverPaymentLimit(db::Work& work, const db::Value& voucherId);

// The cash-holding warning after the voucher in `header` was saved; nothing for a
// voucher without an amount (it moves no cash).
std::optional<QString> holdingLimitWarning(db::Attachment& att, const db::DataSet& header);

}  // namespace vouchers
