#include "vouchers/BalanceRepair.h"

#include "db/Query.h"
#include "db/Work.h"

namespace vouchers {

QStringList BalanceRepair::report() const
{
    QStringList lines;
    for (const BalanceDifference& d : differences) lines << QStringLiteral("Javítva: ") + d.text();
    if (padsCorrected > 0)
        lines << QStringLiteral("Javítva: %1 bizonylattömb pénztára az egyenlegtáblában.").arg(padsCorrected);
    if (changedAnything())
        lines << QStringLiteral(
                     "Az egyenlegtábla újraépítve a bizonylatokból: %1 nap forgalma javult (%2 sor helyett "
                     "%3).")
                     .arg(differences.size())
                     .arg(rowsBefore)
                     .arg(rowsAfter);
    else
        lines << QStringLiteral(
                     "Az egyenlegtábla egyezett a bizonylatokkal, összegében nem változott (%1 sor helyett "
                     "%2).")
                     .arg(rowsBefore)
                     .arg(rowsAfter);
    return lines;
}

namespace {
qint64 count(db::Work& work, const char* sql)
{
    db::Query q(work, {sql});
    q.open();
    const qint64 n = db::toInt(q.valueAt(0)).value_or(0);
    q.close();
    return n;
}
}  // namespace

BalanceRepair rebuildBalance(db::Attachment& att)
{
    BalanceRepair r;
    db::Work work(att, db::Transaction::Profile::Snapshot);
    r.differences = balanceDifferences(att, work.transaction());
    r.padsCorrected = static_cast<int>(
        count(work,
              "select count(*) from BIZONYLAT_TOMB t where not exists (select 1 from BIZONYLAT_TOMB_PENZTAR p "
              "where p.ID_BIZONYLAT_TOMB = t.ID and p.PENZTAR_ID is not distinct from t.PENZTAR_ID "
              "and p.CEG_ID is not distinct from t.CEG_ID)"));
    r.rowsBefore = count(work, "select count(*) from PENZTAR_MOZGAS");
    {
        db::Query wipe(work, {"delete from PENZTAR_MOZGAS"});
        wipe.execute();
    }
    {
        // The backfill on an empty table writes every day's totals afresh, and copies the
        // pads' desks over first.
        db::Query fill(work, {"execute procedure PROC_MOZGAS_FELTOLT"});
        fill.execute();
    }
    r.rowsAfter = count(work, "select count(*) from PENZTAR_MOZGAS");
    work.commit();
    return r;
}

}  // namespace vouchers
