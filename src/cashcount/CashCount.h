#pragma once

#include "common/Money.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <stdexcept>
#include <vector>

namespace db {
class Attachment;
class Work;
}  // namespace db

// The cash count ("Pénztárellenőrzés"): the notes and coins in a desk counted piece by
// piece against the balance the books give at that moment. A saved count is a signed
// record: the database refuses to change it afterwards (only the difference voucher,
// recorded after it, is linked to it once).
namespace cashcount {

// A refusal in Hungarian, shown as it is.
struct CountError : std::runtime_error {
    explicit CountError(const QString& text) : std::runtime_error(text.toStdString()), message(text) {}
    QString message;
};

struct Denomination {
    common::Money value;
    int fajta = 0;  // 1 coin, 2 note (CIMLETEK.FAJTA)
    qint64 pieces = 0;
    common::Money total() const { return value * pieces; }
};

// The live denominations of a currency, largest first.
std::vector<Denomination> denominations(db::Attachment& att, qint64 devizaId);

// The currency a count is made in: the desk's; for all desks of the company (no desk),
// their one common currency. Desks in different currencies cannot be counted together.
qint64 countCurrency(db::Attachment& att, qint64 cegId, std::optional<qint64> deskId);

// The balance the books give at `moment` through the fast balance: the desk's, or the
// sum of all live desks of the company.
common::Money bookBalance(db::Attachment& att, qint64 cegId, std::optional<qint64> deskId, const QDateTime& moment);

struct Count {
    qint64 id = 0;
    qint64 cegId = 0;
    std::optional<qint64> deskId;  // empty: all desks of the company
    qint64 devizaId = 0;
    QDateTime moment;
    qint64 cashierId = 0;
    QString checker, witness;
    common::Money book, counted;
    QString statement;
    std::vector<Denomination> rows;
    std::optional<qint64> voucherId;  // the difference voucher, once recorded

    common::Money difference() const { return counted - book; }  // negative: shortage
};

common::Money countedTotal(const std::vector<Denomination>& rows);

// "Hiány: 1 250,00", "Többlet: 300,00" or "Eltérés nincs".
QString differenceText(common::Money difference);

// Stores a count with its denomination rows in one transaction; sets and returns its id.
// Refuses a count without checker.
qint64 saveCount(db::Attachment& att, Count& count);
// A stored count; CountError when there is none.
Count loadCount(db::Attachment& att, qint64 id);
// Links the difference voucher to a count that has none yet, inside `work` (the voucher's
// own save); CountError when it has one.
void linkVoucher(db::Work& work, qint64 countId, qint64 voucherId);

// Names for the minutes.
QString deskName(db::Attachment& att, std::optional<qint64> deskId);  // "Minden pénztár" when empty
QString companyName(db::Attachment& att, qint64 cegId);
QString userName(db::Attachment& att, qint64 userId);
QString currencyCode(db::Attachment& att, qint64 devizaId);

extern const QString kAllDesks;  // "Minden pénztár"

}  // namespace cashcount
