#include "vouchers/VoucherVoid.h"

#include "common/Seams.h"
#include "db/DataSet.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Work.h"
#include "vouchers/VoucherStore.h"

namespace vouchers {

const QString kVoidText = QStringLiteral("A bizonylat rontott, nem javítható!");

namespace {
constexpr int kReasonLength = 200;  // BIZONYLAT.RONTAS_OKA
}  // namespace

bool strictAccounting(db::Attachment& attachment, db::Transaction& tr, qint64 cegId)
{
    db::Query q(attachment, tr, {"select SZIGORU_SZAMADAS from CEG where ID = :ID"});
    q.setParam("ID", cegId);
    q.open();
    return !q.eof() && q.asInt("SZIGORU_SZAMADAS").value_or(0) == 1;
}

QString voidQuestion(const QString& number)
{
    return QStringLiteral("Rontottnak jelöli a(z) %1 bizonylatot?").arg(number.trimmed());
}

std::optional<QString> voidReasonRefusal(const QString& reason)
{
    const QString r = reason.trimmed();
    if (r.isEmpty()) return QStringLiteral("A rontás okát meg kell adni!");
    if (r.size() > kReasonLength)
        return QStringLiteral("A rontás oka legfeljebb %1 karakter lehet (most %2).").arg(kReasonLength).arg(r.size());
    return std::nullopt;
}

bool isVoid(const db::DataSet& header)
{
    return header.isActive() && header.fieldIndex("RONTOTT") >= 0 && header.asInt("RONTOTT").value_or(0) == 1;
}

VoidMark voidVoucher(db::Attachment& att, const db::Value& voucherId, const QString& reason, qint64 userId)
{
    if (auto refusal = voidReasonRefusal(reason)) throw db::Error(*refusal);
    VoidMark mark;
    db::Work work(att);
    {
        db::Query v(work, {"select b.BIZONYLATSZAM, b.LEZART, b.ELO, b.RONTOTT, c.SZIGORU_SZAMADAS",
                           "from BIZONYLAT b left join CEG c on c.ID = b.CEG_ID", "where b.ID = :ID"});
        v.setParam("ID", voucherId);
        v.open();
        if (v.eof() || v.asInt("ELO").value_or(1) == 0) throw db::Error(kGoneText);
        if (v.asInt("RONTOTT").value_or(0) == 1)
            throw db::Error(QStringLiteral("A bizonylat már rontottként van megjelölve."));
        if (v.asInt("LEZART").value_or(0) == 1)
            throw db::Error(QStringLiteral("A bizonylat már le van zárva, nem jelölhető rontottnak!"));
        if (v.asInt("SZIGORU_SZAMADAS").value_or(0) != 1)
            throw db::Error(QStringLiteral("A cég nem szigorú számadású: a bizonylat nem jelölhető rontottnak."));
        mark.number = v.asString("BIZONYLATSZAM").value_or(QString()).trimmed();
    }
    mark.moment = common::now();
    // UJUZER and UDATUM too: the change log names whoever changed the row last.
    db::Query mark1(work, {"update BIZONYLAT set RONTOTT = 1, RONTAS_OKA = :OK, RONTAS_UJUZER = :U,",
                           "  RONTAS_DATUM = :MOST, UJUZER = :U, UDATUM = :MOST",
                           "where ID = :ID and ELO = 1 and LEZART = 0 and coalesce(RONTOTT, 0) = 0"});
    mark1.setParam("OK", reason.trimmed());
    mark1.setParam("U", userId);
    mark1.setParam("MOST", mark.moment);
    mark1.setParam("ID", voucherId);
    mark1.execute();
    if (mark1.rowsAffected() != 1) throw db::Error(kClosedText);
    mark1.close();
    work.commit();
    return mark;
}

}  // namespace vouchers
