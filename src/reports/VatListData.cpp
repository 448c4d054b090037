/*
 * Reads the VAT list with one grouped query. Each result row is one voucher's live lines at one
 * rate, ordered so that rows of the same direction and rate come together. The loop opens a new
 * VatGroup whenever the direction or the rate name changes. It adds each row to its group's total
 * and to the income or expense total.
 */
#include "reports/VatListData.h"

#include "db/Query.h"
#include "db/Transaction.h"

namespace reports {

VatList readVatList(db::Attachment& att, db::Transaction& trn, qint64 cegId, const Selection& selection)
{
    // The net part is summed from t.afa and named netto, the VAT part from t.netto as afa_resz,
    // following the stored split; a line without a rate gets afasz -1, so it sorts after every
    // real rate.
    db::Query q(att, trn,
                {QStringLiteral("select bt.bizonylat_iranya as irany, coalesce(a.afasz, -1) as afasz, t.afa_id,"),
                 QStringLiteral("min(a.nev) as rate_nev, b.id, b.bizonylatszam, b.datum, min(p.nev) as partner,"),
                 QStringLiteral("sum(coalesce(t.afa, 0)) as netto, sum(coalesce(t.netto, 0)) as afa_resz,"),
                 QStringLiteral("sum(coalesce(t.brutto, 0)) as brutto"), QStringLiteral("from bizonylat b"),
                 QStringLiteral("join bizonylat_tomb bt on (bt.id = b.id_bizonylat_tomb)"),
                 QStringLiteral("join bizonylat_tetel t on (t.bizonylat_id = b.id and t.elo = 1)"),
                 QStringLiteral("left join afa a on (a.id = t.afa_id)"),
                 QStringLiteral("left join partner p on (p.id = b.id_partner)"),
                 QStringLiteral("where b.ceg_id = :CID and b.elo = 1 and coalesce(b.rontott, 0) = 0")});
    q.setParam(QStringLiteral("CID"), cegId);
    VatList list;
    // WhereOsszerak appends its conditions at the end of the SQL, so it must run before the group
    // and order lines are added.
    list.conditionText = WhereOsszerak(q, selection);
    QStringList sql = q.sql();
    // Grouping by direction, rate, rate id, voucher id, number and date gives one row per voucher
    // and rate. Ordering by direction descending puts direction 1 (income) first, and ordering by
    // rate descending puts the highest rate first.
    sql << QStringLiteral("group by 1, 2, 3, 5, 6, 7")
        << QStringLiteral("order by 1 desc, 2 desc, 3, cast(b.datum as date), b.bizonylatszam");
    q.setSql(sql);
    for (q.open(); !q.eof(); q.next()) {
        // Only a stored 1 counts as income; any other value, null included, counts as expense.
        const int irany = q.asInt("IRANY").value_or(0) == 1 ? 1 : -1;
        const QString rate = q.asString("RATE_NEV").value_or(QString()).trimmed();
        const QString rateName = rate.isEmpty() ? QStringLiteral("Áfa nélkül") : rate;
        // Groups break on the rate's name, so consecutive rows of different rate ids that share
        // one name fall into the same group.
        if (list.groups.empty() || list.groups.back().irany != irany || list.groups.back().rate != rateName) {
            VatGroup g;
            g.irany = irany;
            g.rate = rateName;
            list.groups.push_back(std::move(g));
        }
        VatVoucher v;
        v.bizonylatszam = q.asString("BIZONYLATSZAM").value_or(QString());
        v.datum = db::toDateTime(q.value("DATUM")).value_or(QDateTime());
        v.partner = q.asString("PARTNER").value_or(QString());
        v.netto = q.asMoney("NETTO").value_or(common::Money());
        v.afa = q.asMoney("AFA_RESZ").value_or(common::Money());
        v.brutto = q.asMoney("BRUTTO").value_or(common::Money());
        const VatAmounts amounts{v.netto, v.afa, v.brutto};
        VatGroup& g = list.groups.back();
        g.total.add(amounts);
        (irany == 1 ? list.income : list.expense).add(amounts);
        g.vouchers.push_back(std::move(v));
    }
    q.close();
    return list;
}

}  // namespace reports
