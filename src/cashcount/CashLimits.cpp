#include "cashcount/CashLimits.h"

#include "db/Attachment.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <map>

namespace limits {

namespace {

QDateTime midnight(const QDate& d) { return QDateTime(d, QTime(0, 0)); }

}  // namespace

std::vector<OverDay> daysOverLimit(db::Attachment& att, qint64 deskId, const QDate& from, const QDate& to)
{
    std::vector<OverDay> out;
    const std::optional<common::Money> limit = deskLimit(att, deskId);
    if (!limit || !from.isValid() || !to.isValid() || to < from) return out;
    // One snapshot: the balance brought forward and the days' movements agree.
    db::Transaction tr(att, db::Transaction::Profile::ReadOnlySnapshot);
    common::Money balance = openingBalance(att, tr, deskId, from);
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

std::vector<PartnerOver> partnersOverLimit(db::Attachment& att, qint64 cegId, const QDate& day)
{
    std::vector<PartnerOver> out;
    const common::Money limit = companyPaymentLimit(att, cegId);
    if (limit.isZero()) return out;
    db::Transaction tr(att, db::Transaction::Profile::ReadOnlySnapshot);
    db::Query q(att, tr,
                {"select b.ID_PARTNER, p.NEV, b.BIZONYLAT_IRANYA, b.ID, b.BIZONYLATSZAM, b.DATUM, b.BRUTTO",
                 "from BIZONYLAT b join PARTNER p on p.ID = b.ID_PARTNER",
                 "where b.CEG_ID = :CEG and b.ELO = 1 and coalesce(p.MAGANSZEMELY, 0) <> 1",
                 "  and coalesce(b.RONTOTT, 0) = 0",  // a void voucher paid nothing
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
