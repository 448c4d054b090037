#pragma once

#include "common/Money.h"
#include "vouchers/VoucherLimits.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace db {
class Attachment;
}

// The cash limits over whole periods: the days a desk closed over its cash-holding limit
// and the partners a month's cash vouchers took over the payment limit. The rules for
// one voucher (the limits themselves, the warning and the question) are the voucher
// rules' own (vouchers/VoucherLimits.h).
namespace limits {

struct OverDay {
    QDate day;
    common::Money closing, limit;
    common::Money excess() const { return closing - limit; }
};
// Every calendar day of [from, to] whose closing balance exceeded the desk's limit
// (a day without vouchers keeps the day before's balance, and counts as well).
std::vector<OverDay> daysOverLimit(db::Attachment& att, qint64 deskId, const QDate& from, const QDate& to);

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
