#pragma once

#include "common/Money.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace db {
class Attachment;
}

// The voucher that books a count's difference: an income voucher for a surplus, an
// expense voucher for a shortage, written through the voucher store exactly as the
// voucher window writes one (the pad's next serial, the closing-day check, the item
// line with its VAT split and the header's total).
namespace cashcount {

struct PadChoice {
    qint64 id = 0;
    QString name;
};
// The live pads in one direction (1 income, −1 expense) of a desk, or of every desk of
// the company when no desk is given.
std::vector<PadChoice> padsFor(db::Attachment& att, qint64 cegId, std::optional<qint64> deskId, int direction);

struct TitleChoice {
    qint64 id = 0;
    QString name;
};
// The company's live titles by name.
std::vector<TitleChoice> titlesOf(db::Attachment& att, qint64 cegId);

// Records a voucher of one line of |difference| on the pad with the title, dated `day`;
// the pad must run in the difference's direction. With `countId`, the count is linked to
// the voucher (linkVoucher). Header, line, number and link are one unit of work: on any
// failure none of them is written. Returns the voucher's ID and number. Errors of the
// store (a closed day, a lock held too long) come as db::Error, a count that already has
// a voucher as CountError.
struct Recorded {
    qint64 id = 0;
    QString number;
};
Recorded recordDifferenceVoucher(db::Attachment& att, qint64 cegId, qint64 userId, qint64 padId, qint64 titleId,
                                 common::Money difference, const QDate& day,
                                 std::optional<qint64> countId = std::nullopt);

}  // namespace cashcount
