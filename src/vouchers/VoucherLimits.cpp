#include "vouchers/VoucherLimits.h"

#include "db/Attachment.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "db/Work.h"

namespace limits {

namespace {

QDateTime midnight(const QDate& d) { return QDateTime(d, QTime(0, 0)); }

QString ft(common::Money m) { return m.toString() + QStringLiteral(" Ft"); }

}  // namespace

common::Money openingBalance(db::Attachment& att, db::Transaction& tr, qint64 deskId, const QDate& day)
{
    db::Query q(att, tr, {"select NYITO from PROC_GETNYITO(:DATUM, :P)"});
    q.setParam("DATUM", midnight(day));
    q.setParam("P", deskId);
    q.open();
    const common::Money m = q.eof() ? common::Money() : q.asMoney("NYITO").value_or(common::Money());
    q.close();
    return m;
}

std::optional<common::Money> deskLimit(db::Attachment& att, qint64 deskId)
{
    db::Transaction tr(att);
    db::Query q(att, tr, {"select MAX_ZARO_KESZLET from PENZTAR where ID = :ID"});
    q.setParam("ID", deskId);
    q.open();
    std::optional<common::Money> m = q.eof() ? std::nullopt : q.asMoney("MAX_ZARO_KESZLET");
    q.close();
    if (m && m->cents() <= 0) return std::nullopt;
    return m;
}

std::optional<qint64> deskOfPad(db::Attachment& att, qint64 padId)
{
    db::Transaction tr(att);
    // Read where the balance triggers read it: the pad's own row is busy with its counter.
    db::Query q(att, tr, {"select PENZTAR_ID from BIZONYLAT_TOMB_PENZTAR where ID_BIZONYLAT_TOMB = :ID"});
    q.setParam("ID", padId);
    q.open();
    std::optional<qint64> d = q.eof() ? std::nullopt : q.asInt("PENZTAR_ID");
    q.close();
    return d;
}

common::Money closingBalance(db::Attachment& att, qint64 deskId, const QDate& day)
{
    db::Transaction tr(att);
    return openingBalance(att, tr, deskId, day.addDays(1));
}

std::optional<QString> holdingLimitWarning(db::Attachment& att, qint64 deskId, const QDate& day)
{
    const std::optional<common::Money> limit = deskLimit(att, deskId);
    if (!limit) return std::nullopt;
    const common::Money closing = closingBalance(att, deskId, day);
    if (closing <= *limit) return std::nullopt;
    return QStringLiteral("A pénztár napi záró készlete (%1) meghaladja a pénzkezelési szabályzatban rögzített %2-ot!")
        .arg(ft(closing), ft(*limit));
}

std::optional<QString> holdingLimitWarningForPad(db::Attachment& att, qint64 padId, const QDate& day)
{
    const std::optional<qint64> desk = deskOfPad(att, padId);
    return desk ? holdingLimitWarning(att, *desk, day) : std::nullopt;
}

common::Money companyPaymentLimit(db::Attachment& att, qint64 cegId)
{
    db::Transaction tr(att);
    db::Query q(att, tr, {"select KP_FIZETESI_KORLAT from CEG where ID = :ID"});
    q.setParam("ID", cegId);
    q.open();
    std::optional<common::Money> m = q.eof() ? std::nullopt : q.asMoney("KP_FIZETESI_KORLAT");
    q.close();
    if (!m) return kDefaultPaymentLimit;
    return m->isNegative() ? common::Money() : *m;
}

bool isPrivatePerson(db::Attachment& att, qint64 partnerId)
{
    db::Transaction tr(att);
    db::Query q(att, tr, {"select MAGANSZEMELY from PARTNER where ID = :ID"});
    q.setParam("ID", partnerId);
    q.open();
    const bool p = !q.eof() && q.asInt("MAGANSZEMELY").value_or(0) == 1;
    q.close();
    return p;
}

QDate monthStart(const QDate& day) { return QDate(day.year(), day.month(), 1); }

QString monthText(const QDate& day)
{
    static const char* const names[] = {"január", "február",   "március",    "április", "május",    "június",
                                        "július", "augusztus", "szeptember", "október", "november", "december"};
    return QStringLiteral("%1. %2").arg(day.year()).arg(QString::fromUtf8(names[day.month() - 1]));
}

common::Money partnerMonthTotal(db::Attachment& att, qint64 cegId, qint64 partnerId, int direction, const QDate& day,
                                std::optional<qint64> excludeVoucherId)
{
    db::Transaction tr(att);
    db::Query q(att, tr,
                {"select sum(b.BRUTTO) from BIZONYLAT b",
                 "where b.CEG_ID = :CEG and b.ID_PARTNER = :P and b.BIZONYLAT_IRANYA = :DIR and b.ELO = 1",
                 "  and coalesce(b.RONTOTT, 0) = 0",  // a void voucher paid nothing
                 "  and b.DATUM >= :TOL and b.DATUM < :IG and b.ID <> :X"});
    q.setParam("CEG", cegId);
    q.setParam("P", partnerId);
    q.setParam("DIR", qint64(direction));
    q.setParam("TOL", midnight(monthStart(day)));
    q.setParam("IG", midnight(monthStart(day).addMonths(1)));
    q.setParam("X", excludeVoucherId.value_or(-1));
    q.open();
    const common::Money m = db::toMoney(q.valueAt(0)).value_or(common::Money());
    q.close();
    return m;
}

std::optional<Question> paymentLimitQuestion(db::Attachment& att, qint64 cegId, qint64 partnerId, int direction,
                                             const QDate& day, common::Money voucherTotal,
                                             std::optional<qint64> voucherId)
{
    const common::Money limit = companyPaymentLimit(att, cegId);
    if (limit.isZero() || isPrivatePerson(att, partnerId)) return std::nullopt;
    const common::Money total = partnerMonthTotal(att, cegId, partnerId, direction, day, voucherId) + voucherTotal;
    if (!overLimit(total, limit)) return std::nullopt;
    QString name;
    {
        db::Transaction tr(att);
        db::Query q(att, tr, {"select NEV from PARTNER where ID = :ID"});
        q.setParam("ID", partnerId);
        q.open();
        if (!q.eof()) name = q.asString("NEV").value_or(QString()).trimmed();
        q.close();
    }
    Question qn;
    qn.total = total;
    qn.limit = limit;
    // The question box shows three lines of fixed width and cuts what is longer, on
    // both sides: short lines, and a long partner name shortened at its end.
    if (name.size() > 34) name = name.left(33).trimmed() + QChar(0x2026);
    qn.line1 = QStringLiteral("Készpénzkorlát: „%1”").arg(name);
    qn.line2 =
        QStringLiteral("%1, %2: %3")
            .arg(monthText(day), direction == 1 ? QStringLiteral("bevétel") : QStringLiteral("kiadás"), ft(total));
    qn.line3 = QStringLiteral("Korlát: %1. Mégis menti?").arg(ft(limit));
    return qn;
}

}  // namespace limits

namespace vouchers {

common::Money totalWithLines(const db::DataSet& lines)
{
    const int brutto = lines.fieldIndex("BRUTTO");
    common::Money total;
    for (int r = 0; r < lines.recordCount(); ++r) {
        const db::Value v = r == lines.recNo() && lines.isEditing() ? lines.value(brutto) : lines.valueAt(r, brutto);
        total += db::toMoney(v).value_or(common::Money());
    }
    return total;
}

std::optional<limits::Question> paymentLimitQuestion(db::Attachment& att, qint64 cegId, const db::DataSet& header,
                                                     std::optional<common::Money> voucherTotal)
{
    const std::optional<qint64> partner = header.asInt("ID_PARTNER");
    const std::optional<QDateTime> datum = header.asDateTime("DATUM");
    if (!partner || !datum) return std::nullopt;
    const int direction = static_cast<int>(header.asInt("BIZONYLAT_IRANYA").value_or(1));
    return limits::paymentLimitQuestion(att, cegId, *partner, direction, datum->date(),
                                        voucherTotal.value_or(header.asMoney("BRUTTO").value_or(common::Money())),
                                        header.asInt("ID"));
}

void markOverPaymentLimit(db::Work& work, const db::Value& voucherId)
{
    db::Query q(work, {"update BIZONYLAT set KP_KORLAT_FELETT = 1 where ID = :ID"});
    q.setParam("ID", voucherId);
    q.execute();
}

std::optional<QString> holdingLimitWarning(db::Attachment& att, const db::DataSet& header)
{
    const std::optional<qint64> pad = header.asInt("ID_BIZONYLAT_TOMB");
    const std::optional<QDateTime> datum = header.asDateTime("DATUM");
    if (!pad || !datum || header.asMoney("BRUTTO").value_or(common::Money()).isZero()) return std::nullopt;
    return limits::holdingLimitWarningForPad(att, *pad, datum->date());
}

}  // namespace vouchers
