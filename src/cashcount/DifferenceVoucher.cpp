#include "cashcount/DifferenceVoucher.h"

#include "cashcount/CashCount.h"

#include "common/Seams.h"
#include "db/Attachment.h"
#include "db/DataSet.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "vouchers/VoucherRules.h"
#include "vouchers/VoucherStore.h"

namespace cashcount {

std::vector<PadChoice> padsFor(db::Attachment& att, qint64 cegId, std::optional<qint64> deskId, int direction)
{
    db::Transaction tr(att);
    db::Query q(
        att, tr,
        {"select bt.ID, bt.NEV, p.NEV as PNEV from BIZONYLAT_TOMB bt join PENZTAR p on p.ID = bt.PENZTAR_ID",
         "where bt.CEG_ID = :CEG and coalesce(bt.ELO, 1) = 1 and coalesce(p.ELO, 1) = 1",
         "  and bt.BIZONYLAT_IRANYA = :DIR", deskId ? "  and bt.PENZTAR_ID = :P" : "", "order by p.NEV, bt.NEV"});
    q.setParam("CEG", cegId);
    q.setParam("DIR", qint64(direction));
    if (deskId) q.setParam("P", *deskId);
    std::vector<PadChoice> out;
    for (q.open(); !q.eof(); q.next()) {
        QString name = q.asString("NEV").value_or(QString()).trimmed();
        if (!deskId) name += QStringLiteral(" (") + q.asString("PNEV").value_or(QString()).trimmed() + u')';
        out.push_back({q.asInt("ID").value_or(0), name});
    }
    q.close();
    return out;
}

std::vector<TitleChoice> titlesOf(db::Attachment& att, qint64 cegId)
{
    db::Transaction tr(att);
    db::Query q(att, tr, {"select ID, NEV from JOGCIM where ID_CEG = :CEG and coalesce(ELO, 1) = 1 order by NEV"});
    q.setParam("CEG", cegId);
    std::vector<TitleChoice> out;
    for (q.open(); !q.eof(); q.next())
        out.push_back({q.asInt("ID").value_or(0), q.asString("NEV").value_or(QString()).trimmed()});
    q.close();
    return out;
}

Recorded recordDifferenceVoucher(db::Attachment& att, qint64 cegId, qint64 userId, qint64 padId, qint64 titleId,
                                 common::Money difference, const QDate& day, std::optional<qint64> countId)
{
    const int direction = difference.isNegative() ? -1 : 1;
    const common::Money amount = difference.abs();

    // What the voucher window takes from the pad and the title.
    std::optional<qint64> padRate, titleRate;
    QString titleName, titleAccount;
    {
        db::Transaction tr(att);
        db::Query p(att, tr, {"select BIZONYLAT_IRANYA, ID_AFA from BIZONYLAT_TOMB where ID = :ID"});
        p.setParam("ID", padId);
        p.open();
        if (p.eof() || p.asInt("BIZONYLAT_IRANYA").value_or(0) != direction)
            throw db::Error(direction == 1 ? QStringLiteral("Többletet bevételi tömbbe lehet rögzíteni!")
                                           : QStringLiteral("Hiányt kiadási tömbbe lehet rögzíteni!"));
        padRate = p.asInt("ID_AFA");
        p.close();
        db::Query t(att, tr, {"select NEV, FOKONYVISZAM, ID_AFA from JOGCIM where ID = :ID"});
        t.setParam("ID", titleId);
        t.open();
        if (t.eof()) throw db::Error(QStringLiteral("Nincs ilyen jogcím!"));
        titleName = t.asString("NEV").value_or(QString());
        titleAccount = t.asString("FOKONYVISZAM").value_or(QString());
        titleRate = t.asInt("ID_AFA");
        t.close();
    }
    // The title's own rate wins; the pad's rate serves a title without one.
    const std::optional<qint64> rateId = titleRate ? titleRate : padRate;
    std::optional<qint64> percent;
    if (rateId) {
        db::Transaction tr(att);
        db::Query q(att, tr, {"select AFASZ from AFA where ID = :ID"});
        q.setParam("ID", *rateId);
        q.open();
        if (!q.eof()) percent = q.asInt("AFASZ");
        q.close();
    }

    // The header and its line are filled here and stored by the voucher's one save, in
    // one unit of work: a failure anywhere leaves neither, nor a step of the counter.
    db::Transaction browse(att);
    db::DataSet header(att, browse), items(att, browse);
    vouchers::configureHeader(header);
    vouchers::configureItems(items);
    // Only adding: the pad's earlier vouchers are not needed.
    header.setParam("TOMB", qint64(-1));
    header.open();

    header.append();
    header.setValue("ID_BIZONYLAT_TOMB", padId);
    header.setValue("LEZART", qint64(0));
    header.setValue("FELVEVEDAT", common::now());
    header.setValue("PENZTAROS_ID", userId);
    header.setValue("ELO", qint64(1));
    header.setValue("BIZONYLAT_IRANYA", qint64(direction));
    header.setValue("BRUTTO", common::Money());
    header.setValue("DATUM", QDateTime(day, QTime(0, 0)));
    header.setValue("UDATUM", common::now());
    header.setValue("UJUZER", userId);
    header.setValue("CEG_ID", cegId);
    header.post();
    const db::Value id = header.value("ID");

    items.setParam("BID", id);
    items.open();
    items.append();
    items.setValue("BIZONYLAT_ID", id);
    items.setValue("ELO", qint64(1));
    items.setValue("JOGCIM_ID", titleId);
    items.setValue("JOGCIM_NEV", titleName);
    items.setValue("JOGCIIM_FOKONYV", titleAccount);
    items.setValue("BRUTTO", amount);
    if (rateId) items.setValue("AFA_ID", *rateId);
    if (percent) {
        const vouchers::VatSplit split = vouchers::splitBrutto(amount, static_cast<int>(*percent));
        items.setValue("NETTO", split.vat);  // NETTO holds the VAT part
        items.setValue("AFA", split.net);    // AFA holds the net part
    }
    items.setValue("UDATUM", common::now());
    items.setValue("UJUZER", userId);
    items.post();
    vouchers::saveVoucher(header, &items, [&](db::Work& work) {
        if (countId) linkVoucher(work, *countId, db::toInt(id).value_or(0));
    });

    Recorded r;
    r.id = db::toInt(id).value_or(0);
    r.number = header.text("BIZONYLATSZAM");
    return r;
}

}  // namespace cashcount
