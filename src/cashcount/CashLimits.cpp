#include "cashcount/CashLimits.h"

#include "db/Attachment.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <map>

namespace limits {

namespace {

QDateTime midnight(const QDate& d) { return QDateTime(d, QTime(0, 0)); }

common::Money balanceBefore(db::Attachment& att, db::Transaction& tr, qint64 deskId, const QDate& day)
{
    db::Query q(att, tr, {"select NYITO from PROC_GETNYITO(:DATUM, :P)"});
    q.setParam("DATUM", midnight(day));
    q.setParam("P", deskId);
    q.open();
    const common::Money m = q.eof() ? common::Money() : q.asMoney("NYITO").value_or(common::Money());
    q.close();
    return m;
}

QString ft(common::Money m) { return m.toString() + QStringLiteral(" Ft"); }

}  // namespace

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
    db::Query q(att, tr, {"select PENZTAR_ID from BIZONYLAT_TOMB where ID = :ID"});
    q.setParam("ID", padId);
    q.open();
    std::optional<qint64> d = q.eof() ? std::nullopt : q.asInt("PENZTAR_ID");
    q.close();
    return d;
}

common::Money closingBalance(db::Attachment& att, qint64 deskId, const QDate& day)
{
    db::Transaction tr(att);
    return balanceBefore(att, tr, deskId, day.addDays(1));
}

std::vector<OverDay> daysOverLimit(db::Attachment& att, qint64 deskId, const QDate& from, const QDate& to)
{
    std::vector<OverDay> out;
    const std::optional<common::Money> limit = deskLimit(att, deskId);
    if (!limit || !from.isValid() || !to.isValid() || to < from) return out;
    // One snapshot: the balance brought forward and the days' movements agree.
    db::Transaction tr(att, db::Transaction::Profile::Snapshot);
    common::Money balance = balanceBefore(att, tr, deskId, from);
    std::map<QDate, common::Money> moves;
    {
        db::Query q(att, tr,
                    {"select cast(b.DATUM as date) as NAP, sum(b.BIZONYLAT_IRANYA * b.BRUTTO) as OSSZEG",
                     "from BIZONYLAT_TOMB bt join BIZONYLAT b on b.ID_BIZONYLAT_TOMB = bt.ID",
                     "where bt.PENZTAR_ID = :P and b.ELO = 1 and coalesce(b.RONTOTT, 0) = 0",
                     "  and b.CEG_ID = (select CEG_ID from PENZTAR where ID = :P)",
                     "  and b.DATUM >= :TOL and b.DATUM < :IG", "group by 1"});
        q.setParam("P", deskId);
        q.setParam("TOL", midnight(from));
        q.setParam("IG", midnight(to.addDays(1)));
        for (q.open(); !q.eof(); q.next()) {
            const auto day = db::toDate(q.value("NAP"));
            if (day) moves[*day] = q.asMoney("OSSZEG").value_or(common::Money());
        }
        q.close();
    }
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        auto it = moves.find(d);
        if (it != moves.end()) balance += it->second;
        if (balance > *limit) out.push_back({d, balance, *limit});
    }
    return out;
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
    qn.line1 = QStringLiteral("%1 %2 hónapban a(z) „%3” partnerrel: %4, ezzel a bizonylattal együtt.")
                   .arg(direction == 1 ? QStringLiteral("Készpénzes bevétel") : QStringLiteral("Készpénzes kiadás"),
                        monthText(day), name, ft(total));
    qn.line2 = QStringLiteral("Ez meghaladja a %1 készpénzfizetési korlátot.").arg(ft(limit));
    qn.line3 = QStringLiteral("Mégis menti a bizonylatot?");
    return qn;
}

std::vector<PartnerOver> partnersOverLimit(db::Attachment& att, qint64 cegId, const QDate& day)
{
    std::vector<PartnerOver> out;
    const common::Money limit = companyPaymentLimit(att, cegId);
    if (limit.isZero()) return out;
    db::Transaction tr(att, db::Transaction::Profile::Snapshot);
    db::Query q(att, tr,
                {"select b.ID_PARTNER, p.NEV, b.BIZONYLAT_IRANYA, b.ID, b.BIZONYLATSZAM, b.DATUM, b.BRUTTO",
                 "from BIZONYLAT b join PARTNER p on p.ID = b.ID_PARTNER",
                 "where b.CEG_ID = :CEG and b.ELO = 1 and coalesce(p.MAGANSZEMELY, 0) <> 1",
                 "  and b.DATUM >= :TOL and b.DATUM < :IG",
                 "order by p.NEV, b.ID_PARTNER, b.BIZONYLAT_IRANYA desc, b.DATUM, b.BIZONYLATSZAM"});
    q.setParam("CEG", cegId);
    q.setParam("TOL", midnight(monthStart(day)));
    q.setParam("IG", midnight(monthStart(day).addMonths(1)));
    std::vector<PartnerOver> all;
    for (q.open(); !q.eof(); q.next()) {
        const qint64 partner = q.asInt("ID_PARTNER").value_or(0);
        const int dir = static_cast<int>(q.asInt("BIZONYLAT_IRANYA").value_or(0));
        if (all.empty() || all.back().partnerId != partner || all.back().direction != dir)
            all.push_back({partner, q.asString("NEV").value_or(QString()).trimmed(), dir, {}, {}});
        VoucherRef v{q.asInt("ID").value_or(0), q.asString("BIZONYLATSZAM").value_or(QString()),
                     q.asDateTime("DATUM").value_or(QDateTime()).date(), q.asMoney("BRUTTO").value_or(common::Money())};
        all.back().total += v.amount;
        all.back().vouchers.push_back(v);
    }
    q.close();
    for (PartnerOver& p : all)
        if (overLimit(p.total, limit)) out.push_back(std::move(p));
    return out;
}

QString directionText(int direction) { return direction == 1 ? QStringLiteral("Bevétel") : QStringLiteral("Kiadás"); }

}  // namespace limits
