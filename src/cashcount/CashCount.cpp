#include "cashcount/CashCount.h"

#include "db/Attachment.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "db/Work.h"

namespace cashcount {

const QString kAllDesks = QStringLiteral("Minden pénztár");

namespace {

// The live desks a count covers, in name order.
std::vector<qint64> desksOf(db::Attachment& att, db::Transaction& tr, qint64 cegId, std::optional<qint64> deskId)
{
    std::vector<qint64> ids;
    if (deskId) return {*deskId};
    db::Query q(att, tr, {"select ID from PENZTAR where CEG_ID = :CEG and coalesce(ELO, 1) = 1 order by NEV"});
    q.setParam("CEG", cegId);
    for (q.open(); !q.eof(); q.next()) ids.push_back(*q.asInt("ID"));
    q.close();
    return ids;
}

QString firstText(db::Attachment& att, const QString& sql, qint64 id)
{
    db::Transaction tr(att);
    db::Query q(att, tr, {sql});
    q.setParam("ID", id);
    q.open();
    QString s = q.eof() ? QString() : q.asString("NEV").value_or(QString()).trimmed();
    q.close();
    return s;
}

}  // namespace

std::vector<Denomination> denominations(db::Attachment& att, qint64 devizaId)
{
    db::Transaction tr(att);
    db::Query q(att, tr,
                {"select CIMLET, FAJTA from CIMLETEK where ID_DEVIZA = :D and coalesce(ELO, 1) = 1 "
                 "order by CIMLET desc"});
    q.setParam("D", devizaId);
    std::vector<Denomination> out;
    for (q.open(); !q.eof(); q.next()) {
        Denomination d;
        // CIMLETEK keeps the face value as a double; 0.01 … 20000 are exact in fillér.
        d.value = common::Money::fromDouble(q.asDouble("CIMLET").value_or(0));
        d.fajta = static_cast<int>(q.asInt("FAJTA").value_or(0));
        // The same face value entered twice would be counted twice.
        if (!out.empty() && out.back().value == d.value) continue;
        out.push_back(d);
    }
    q.close();
    return out;
}

qint64 countCurrency(db::Attachment& att, qint64 cegId, std::optional<qint64> deskId)
{
    db::Transaction tr(att);
    db::Query q(att, tr,
                {"select distinct ID_DEVIZA from PENZTAR where CEG_ID = :CEG and coalesce(ELO, 1) = 1",
                 deskId ? "and ID = :ID" : ""});
    q.setParam("CEG", cegId);
    if (deskId) q.setParam("ID", *deskId);
    std::vector<std::optional<qint64>> found;
    for (q.open(); !q.eof(); q.next()) found.push_back(q.asInt("ID_DEVIZA"));
    q.close();
    if (found.empty()) throw CountError(QStringLiteral("Nincs ilyen pénztár!"));
    if (found.size() > 1)
        throw CountError(
            QStringLiteral("A cég pénztárai különböző pénznemben vannak, együtt nem számolhatók meg. "
                           "Válasszon egy pénztárat!"));
    if (!found.front()) throw CountError(QStringLiteral("A pénztárnak nincs pénzneme!"));
    return *found.front();
}

common::Money bookBalance(db::Attachment& att, qint64 cegId, std::optional<qint64> deskId, const QDateTime& moment)
{
    db::Transaction tr(att, db::Transaction::Profile::ReadOnlySnapshot);
    common::Money sum;
    for (qint64 desk : desksOf(att, tr, cegId, deskId)) {
        db::Query q(att, tr, {"select NYITO from PROC_GETNYITO(:DATUM, :P)"});
        q.setParam("DATUM", moment);
        q.setParam("P", desk);
        q.open();
        if (!q.eof()) sum += q.asMoney("NYITO").value_or(common::Money());
        q.close();
    }
    return sum;
}

common::Money countedTotal(const std::vector<Denomination>& rows)
{
    common::Money sum;
    for (const Denomination& d : rows) sum += d.total();
    return sum;
}

QString differenceText(common::Money difference)
{
    if (difference.isZero()) return QStringLiteral("Eltérés nincs");
    return (difference.isNegative() ? QStringLiteral("Hiány: ") : QStringLiteral("Többlet: ")) +
           difference.abs().toString();
}

qint64 saveCount(db::Attachment& att, Count& c)
{
    if (c.checker.trimmed().isEmpty()) throw CountError(QStringLiteral("Nem adta meg az ellenőrző nevét!"));
    db::Work work(att);
    qint64 id = 0;
    {
        db::Query g(work, {"select gen_id(GEN_PENZTAR_ELLENORZES, 1) from RDB$DATABASE"});
        g.open();
        id = *db::toInt(g.valueAt(0));
        g.close();
    }
    db::Query ins(work, {"insert into PENZTAR_ELLENORZES (ID, CEG_ID, ID_PENZTAR, ID_DEVIZA, IDOPONT, PENZTAROS_ID,",
                         "  ELLENORZO, TANU, KONYV_SZERINTI, SZAMOLT, ELTERES, NYILATKOZAT, UDATUM, UJUZER)",
                         "values (:ID, :CEG, :P, :D, :T, :U, :E, :W, :K, :S, :DIFF, :NY, current_timestamp, :U)"});
    ins.setParam("ID", id);
    ins.setParam("CEG", c.cegId);
    ins.setParam("P", c.deskId ? db::Value(*c.deskId) : db::Value{});
    ins.setParam("D", c.devizaId);
    ins.setParam("T", c.moment);
    ins.setParam("U", c.cashierId);
    ins.setParam("E", c.checker.trimmed());
    ins.setParam("W", c.witness.trimmed().isEmpty() ? db::Value{} : db::Value(c.witness.trimmed()));
    ins.setParam("K", c.book);
    ins.setParam("S", c.counted);
    ins.setParam("DIFF", c.difference());
    ins.setParam("NY", c.statement.trimmed().isEmpty() ? db::Value{} : db::Value(c.statement.trimmed()));
    ins.execute();
    ins.close();
    db::Query row(work, {"insert into PENZTAR_ELLENORZES_CIMLET (ID, ID_ELLENORZES, CIMLET, FAJTA, DARAB, ERTEK)",
                         "values (gen_id(GEN_PENZTAR_ELLENORZES_CIMLET, 1), :E, :C, :F, :N, :V)"});
    for (const Denomination& d : c.rows) {
        row.setParam("E", id);
        row.setParam("C", d.value);
        row.setParam("F", qint64(d.fajta));
        row.setParam("N", d.pieces);
        row.setParam("V", d.total());
        row.execute();
        row.close();
    }
    work.commit();
    c.id = id;
    return id;
}

Count loadCount(db::Attachment& att, qint64 id)
{
    db::Transaction tr(att, db::Transaction::Profile::ReadOnlySnapshot);
    Count c;
    {
        db::Query q(att, tr, {"select * from PENZTAR_ELLENORZES where ID = :ID"});
        q.setParam("ID", id);
        q.open();
        if (q.eof()) throw CountError(QStringLiteral("Nincs ilyen pénztárellenőrzés: %1").arg(id));
        c.id = id;
        c.cegId = q.asInt("CEG_ID").value_or(0);
        c.deskId = q.asInt("ID_PENZTAR");
        c.devizaId = q.asInt("ID_DEVIZA").value_or(0);
        c.moment = q.asDateTime("IDOPONT").value_or(QDateTime());
        c.cashierId = q.asInt("PENZTAROS_ID").value_or(0);
        c.checker = q.asString("ELLENORZO").value_or(QString());
        c.witness = q.asString("TANU").value_or(QString());
        c.book = q.asMoney("KONYV_SZERINTI").value_or(common::Money());
        c.counted = q.asMoney("SZAMOLT").value_or(common::Money());
        c.statement = q.asString("NYILATKOZAT").value_or(QString());
        c.voucherId = q.asInt("ID_BIZONYLAT");
        q.close();
    }
    db::Query r(att, tr,
                {"select CIMLET, FAJTA, DARAB from PENZTAR_ELLENORZES_CIMLET where ID_ELLENORZES = :ID "
                 "order by CIMLET desc"});
    r.setParam("ID", id);
    for (r.open(); !r.eof(); r.next())
        c.rows.push_back({r.asMoney("CIMLET").value_or(common::Money()), static_cast<int>(r.asInt("FAJTA").value_or(0)),
                          r.asInt("DARAB").value_or(0)});
    r.close();
    return c;
}

void linkVoucher(db::Work& work, qint64 countId, qint64 voucherId)
{
    db::Query q(work, {"update PENZTAR_ELLENORZES set ID_BIZONYLAT = :B where ID = :ID and ID_BIZONYLAT is null"});
    q.setParam("B", voucherId);
    q.setParam("ID", countId);
    q.execute();
    const qint64 changed = q.rowsAffected();
    q.close();
    if (changed != 1) throw CountError(QStringLiteral("A pénztárellenőrzéshez már tartozik bizonylat!"));
}

QString deskName(db::Attachment& att, std::optional<qint64> deskId)
{
    if (!deskId) return kAllDesks;
    return firstText(att, QStringLiteral("select NEV from PENZTAR where ID = :ID"), *deskId);
}

QString companyName(db::Attachment& att, qint64 cegId)
{
    return firstText(att, QStringLiteral("select NEV from CEG where ID = :ID"), cegId);
}

QString userName(db::Attachment& att, qint64 userId)
{
    return firstText(att, QStringLiteral("select NEV from PENZTAROS where ID = :ID"), userId);
}

QString currencyCode(db::Attachment& att, qint64 devizaId)
{
    return firstText(att, QStringLiteral("select KOD as NEV from DEVIZA where ID = :ID"), devizaId);
}

}  // namespace cashcount
