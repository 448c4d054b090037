#include "reports/CashReportData.h"

#include "db/DataSet.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace reports {

const QString kCashReportOrder = QStringLiteral("order by b.datum, b.bizonylat_iranya desc, b.bizonylatszam");
const QString kVatListOrder = QStringLiteral("order by b.datum, b.bizonylatszam");

QDate zeroDate() { return QDate(1899, 12, 30); }

QString prepareLekerdez(db::Query& query, qint64 cegId, const Selection& selection, const QString& orderLine)
{
    query.close();
    query.setSql({"select b.id, (select jogcimek from proc_getjogcimek(b.id)) as jogcimek,",
                  "(select bevetel from proc_bev_kiad(b.brutto,(select bt.bizonylat_iranya from "
                  "bizonylat_tomb bt where bt.id = "
                  "b.id_bizonylat_tomb))) as bevetel,",
                  "(select kiadas from proc_bev_kiad(b.brutto,(select bt.bizonylat_iranya from "
                  "bizonylat_tomb bt where bt.id = "
                  "b.id_bizonylat_tomb))) as kiadas,",
                  "b.datum, b.bizonylatszam, (select nev from partner p where p.id = b.id_partner) "
                  "as partner",
                  "from bizonylat b", "where b.ceg_id = :CID and b.elo = 1"});
    query.clearParams();
    query.setParam("CID", cegId);
    const QString text = WhereOsszerak(query, selection);
    QStringList sql = query.sql();
    sql << orderLine;
    query.setSql(sql);
    return text;
}

QString prepareLekSeged(db::Query& query, qint64 cegId, const Selection& selection)
{
    query.close();
    query.setSql({"select ",
                  "sum((select bevetel from proc_bev_kiad(b.brutto,(select bt.bizonylat_iranya "
                  "from bizonylat_tomb bt "
                  "where bt.id = b.id_bizonylat_tomb)))) as bevetel,",
                  "sum((select kiadas from proc_bev_kiad(b.brutto,(select bt.bizonylat_iranya from "
                  "bizonylat_tomb bt "
                  "where bt.id = b.id_bizonylat_tomb)))) as kiadas",
                  "from bizonylat b where b.ceg_id = :CID and b.elo = 1"});
    query.clearParams();
    query.setParam("CID", cegId);
    return WhereOsszerak(query, selection);
}

void prepareNyito(db::Query& query, const db::Value& penztarId, const std::optional<QDate>& datumTol)
{
    query.close();
    query.setSql(QStringList{"select * from proc_getnyito(:DATUM, :PT)"});
    query.setParam("PT", penztarId);
    query.setParam("DATUM", datumTol.value_or(zeroDate()));
}

common::Money runBalance(std::vector<CashReportRow>& rows, common::Money nyito)
{
    common::Money balance = nyito;
    for (CashReportRow& r : rows) {
        balance += r.bevetel - r.kiadas;
        r.egyenleg = balance;
    }
    return balance;
}

CashReportData collectCashReport(const db::DataSet& lekerdez, const db::DataSet* lekSeged, common::Money nyito,
                                 const db::Value& devizaId, const QString& conditionText)
{
    CashReportData d;
    d.conditionText = conditionText;
    d.nyito = nyito;
    d.devizaId = devizaId;
    const int iDatum = lekerdez.fieldIndex("DATUM"), iSzam = lekerdez.fieldIndex("BIZONYLATSZAM"),
              iPartner = lekerdez.fieldIndex("PARTNER"), iJogcim = lekerdez.fieldIndex("JOGCIMEK"),
              iBe = lekerdez.fieldIndex("BEVETEL"), iKi = lekerdez.fieldIndex("KIADAS");
    d.rows.reserve(static_cast<size_t>(lekerdez.recordCount()));
    for (int i = 0; i < lekerdez.recordCount(); ++i) {
        CashReportRow r;
        r.datum = db::toDateTime(lekerdez.valueAt(i, iDatum)).value_or(QDateTime());
        r.bizonylatszam = db::toText(lekerdez.valueAt(i, iSzam)).value_or(QString());
        r.partner = db::toText(lekerdez.valueAt(i, iPartner)).value_or(QString());
        r.jogcimek = db::toText(lekerdez.valueAt(i, iJogcim)).value_or(QString());
        r.bevetel = db::toMoney(lekerdez.valueAt(i, iBe)).value_or(common::Money());
        r.kiadas = db::toMoney(lekerdez.valueAt(i, iKi)).value_or(common::Money());
        d.rows.push_back(std::move(r));
    }
    if (lekSeged && lekSeged->isActive() && !lekSeged->isEmpty()) {
        d.sumBevetel = lekSeged->asMoney("BEVETEL");
        d.sumKiadas = lekSeged->asMoney("KIADAS");
    }
    d.zaro = runBalance(d.rows, nyito);
    return d;
}

std::vector<Cimlet> fetchCimletek(db::Attachment& attachment, common::Money osszeg, const db::Value& devizaId)
{
    db::Transaction trn(attachment);
    db::Query q(attachment, trn, {"select * from PROC_CIMLETEZ(:osszeg , :deviza)"});
    q.setParam("osszeg", osszeg);
    q.setParam("deviza", devizaId);
    std::vector<Cimlet> rows;
    for (q.open(); !q.eof(); q.next()) {
        Cimlet c;
        c.cimlet = q.asDouble("CIMLET").value_or(0);
        c.db = q.asInt("DB").value_or(0);
        c.ertek = q.asMoney("ERTEK").value_or(common::Money());
        c.maradek = q.asMoney("MARADEK").value_or(common::Money());
        rows.push_back(c);
    }
    q.close();
    return rows;
}

}  // namespace reports
