#pragma once

#include "common/Money.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace db {
class Attachment;
}

// The two limits a Hungarian cash desk lives with:
// - the cash-holding limit of the company's cash policy, per desk
//   (PENZTAR.MAX_ZARO_KESZLET; empty or 0: none): the cash at the end of a day may not
//   exceed it;
// - the cash-payment limit between businesses (CEG.KP_FIZETESI_KORLAT, 1 500 000 when
//   never set, 0: off): a partner's cash vouchers in one direction in one calendar month
//   may reach it but not exceed it. Private persons (PARTNER.MAGANSZEMELY = 1) are exempt.
namespace limits {

// ---- Cash-holding limit ----

// The desk's limit; empty when it has none.
std::optional<common::Money> deskLimit(db::Attachment& att, qint64 deskId);
// The desk a pad belongs to.
std::optional<qint64> deskOfPad(db::Attachment& att, qint64 padId);
// The desk's balance at the end of `day` (the day's own vouchers included).
common::Money closingBalance(db::Attachment& att, qint64 deskId, const QDate& day);

struct OverDay {
    QDate day;
    common::Money closing, limit;
    common::Money excess() const { return closing - limit; }
};
// Every calendar day of [from, to] whose closing balance exceeded the desk's limit
// (a day without vouchers keeps the day before's balance, and counts as well).
std::vector<OverDay> daysOverLimit(db::Attachment& att, qint64 deskId, const QDate& from, const QDate& to);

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

// The first day of the month of `day` and of the next month: a month's vouchers are
// those dated in [first, next first), whatever their time of day.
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

struct VoucherRef {
    qint64 id = 0;
    QString number;
    QDate day;
    common::Money amount;
};
struct PartnerOver {
    qint64 partnerId = 0;
    QString name;
    int direction = 0;
    common::Money total;
    std::vector<VoucherRef> vouchers;  // by date and number
};
// The partners (private persons aside) whose total in one direction in the month of
// `day` exceeded the company's limit, by name then direction (income first).
std::vector<PartnerOver> partnersOverLimit(db::Attachment& att, qint64 cegId, const QDate& day);

// "Bevétel" / "Kiadás"
QString directionText(int direction);

}  // namespace limits
