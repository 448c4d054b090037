#include "reports/ZarasData.h"

#include "common/HuFormat.h"
#include "db/DataSet.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "vouchers/VoucherVoid.h"

namespace reports {

void prepareUtolso(db::Query& query, qint64 cegId)
{
    query.close();
    query.setSql({"select max(datum) as datum, max(lezarva_nap) as lezarva_nap from ZARAS", "where ceg_id = :CID"});
    query.setParam("CID", cegId);
}

std::optional<QDateTime> lastClosing(db::Attachment& attachment, qint64 cegId)
{
    db::Transaction trn(attachment);
    db::Query q(attachment, trn);
    prepareUtolso(q, cegId);
    q.open();
    std::optional<QDateTime> moment = q.eof() ? std::nullopt : q.asDateTime("DATUM");
    q.close();
    return moment;
}

QString generalDateTime(const QDateTime& moment)
{
    const QString date = common::shortDate(moment.date());
    if (moment.time() == QTime(0, 0)) return date;
    return date + u' ' + moment.time().toString(QStringLiteral("H:mm:ss"));
}

QString lastClosingText(const std::optional<QDateTime>& moment)
{
    if (!moment || !moment->isValid()) return QStringLiteral("Utolsó zárás: nincs");
    return QStringLiteral("Utolsó zárás: ") + generalDateTime(*moment);
}

QString closedThroughText(const std::optional<QDate>& day)
{
    if (!day || !day->isValid()) return QString();
    return QStringLiteral("Lezárva: %1-ig").arg(common::shortDate(*day));
}

std::optional<QString> strictClosingRefusal(db::Attachment& att, db::Transaction& tr, qint64 cegId, const QDate& datum)
{
    if (!vouchers::strictAccounting(att, tr, cegId)) return std::nullopt;
    // A number issued in the period must end up accounted for: a voucher left without
    // lines and total (a save interrupted, or given up; what opening its pad names) is
    // either completed or marked void first.
    db::Query q(att, tr,
                {"select first 6 b.BIZONYLATSZAM from BIZONYLAT b",
                 "where b.CEG_ID = :CEG and b.ELO = 1 and b.LEZART = 0 and coalesce(b.RONTOTT, 0) = 0",
                 "  and b.BIZSZAM is not null and coalesce(b.BRUTTO, 0) = 0 and b.DATUM < :NAP_UTAN",
                 "  and not exists (select 1 from BIZONYLAT_TETEL t where t.BIZONYLAT_ID = b.ID and t.ELO = 1)",
                 "order by b.DATUM, b.ID"});
    q.setParam("CEG", cegId);
    q.setParam("NAP_UTAN", QDateTime(datum.addDays(1), QTime(0, 0)));
    QStringList numbers;
    for (q.open(); !q.eof(); q.next()) numbers << q.asString("BIZONYLATSZAM").value_or(QString()).trimmed();
    q.close();
    if (numbers.isEmpty()) return std::nullopt;
    if (numbers.size() > 5) {
        numbers.removeLast();
        numbers << QStringLiteral("…");
    }
    return QStringLiteral(
               "A zárás nem futtatható: a lezárandó időszakban tétel nélküli bizonylat van: %1. "
               "Egészítse ki, vagy jelölje rontottnak!")
        .arg(numbers.join(QStringLiteral(", ")));
}

void runZaras(db::DataSet& qryZaras, qint64 cegId, qint64 userId, const QDate& datum)
{
    qryZaras.close();
    qryZaras.setSql({"select * from proc_zaras(:CEG, :USER, :DATUM)"});
    qryZaras.setParam("CEG", cegId);
    qryZaras.setParam("USER", userId);
    qryZaras.setParam("DATUM", QDateTime(datum, QTime(0, 0)));
    db::Transaction& trn = qryZaras.transaction();
    try {
        if (auto refusal = strictClosingRefusal(qryZaras.attachment(), trn, cegId, datum)) throw db::Error(*refusal);
        qryZaras.open();  // reads every row before anything is committed
        trn.commit();
    } catch (...) {
        qryZaras.close();
        try {
            trn.rollback();
        } catch (const db::Error&) {
        }
        throw;
    }
}

std::vector<ZarasRow> zarasRows(const db::DataSet& q)
{
    std::vector<ZarasRow> rows;
    if (!q.isActive()) return rows;
    const int iTomb = q.fieldIndex("ID_BIZONYLATTOMB"), iSzam = q.fieldIndex("TETELSZAM"),
              iErtek = q.fieldIndex("ERTEK"), iNev = q.fieldIndex("BIZONYLATNEV"), iKod = q.fieldIndex("DKOD"),
              iIrany = q.fieldIndex("BIZIRANY"), iRontott = q.fieldIndex("RONTOTT_DB"),
              iSztorno = q.fieldIndex("SZTORNO_DB");
    for (int i = 0; i < q.recordCount(); ++i) {
        ZarasRow r;
        r.tombId = db::toInt(q.valueAt(i, iTomb)).value_or(0);
        r.tetelszam = db::toInt(q.valueAt(i, iSzam)).value_or(0);
        r.ertek = db::toMoney(q.valueAt(i, iErtek)).value_or(common::Money());
        r.bizonylatnev = db::toText(q.valueAt(i, iNev)).value_or(QString());
        r.dkod = db::toText(q.valueAt(i, iKod)).value_or(QString());
        r.bizirany = db::toInt(q.valueAt(i, iIrany)).value_or(0);
        if (iRontott >= 0) r.rontott = db::toInt(q.valueAt(i, iRontott)).value_or(0);
        if (iSztorno >= 0) r.sztorno = db::toInt(q.valueAt(i, iSztorno)).value_or(0);
        rows.push_back(std::move(r));
    }
    return rows;
}

QString companyName(db::Attachment& attachment, qint64 cegId)
{
    db::Transaction trn(attachment);
    db::Query q(attachment, trn, {"select NEV from CEG where ID = :ID"});
    q.setParam("ID", cegId);
    q.open();
    const QString name = q.eof() ? QString() : q.asString("NEV").value_or(QString());
    q.close();
    return name;
}

QString fajtaText(qint64 bizirany)
{
    if (bizirany == 1) return QStringLiteral("Bevételi bizonylat");
    if (bizirany == -1) return QStringLiteral("Kiadási bizonylat");
    return QString();
}

}  // namespace reports
