#include "reports/ZarasData.h"

#include "common/HuFormat.h"
#include "db/DataSet.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "db/Work.h"
#include "vouchers/VoucherStore.h"
#include "vouchers/VoucherVoid.h"

#include <algorithm>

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

qint64 ZarasSummary::lezartDb() const
{
    qint64 n = 0;
    for (const ZarasTomb& t : tombok) n += t.lezartDb;
    return n;
}

QString amountWithCurrency(const common::Money& amount, const QString& deviza)
{
    const QString kod = deviza.trimmed();
    if (kod.isEmpty() || kod.compare(u"HUF", Qt::CaseInsensitive) == 0)
        return amount.toString() + QStringLiteral(" Ft");
    return amount.toString() + u' ' + kod;
}

QString closedPeriodText(const ZarasSummary& s)
{
    const QString ig = common::shortDate(s.datum);
    if (s.elozoLezarva && *s.elozoLezarva >= s.datum)
        return QStringLiteral("Lezárt időszak: %1-ig (a könyvek már %2-ig le voltak zárva)")
            .arg(ig, common::shortDate(*s.elozoLezarva));
    std::optional<QDate> tol;
    if (s.elozoLezarva)
        tol = s.elozoLezarva->addDays(1);
    else if (s.elsoBizonylat)
        tol = s.elsoBizonylat;
    if (!tol || *tol > s.datum) return QStringLiteral("Lezárt időszak: %1-ig").arg(ig);
    return QStringLiteral("Lezárt időszak: %1 – %2").arg(common::shortDate(*tol), ig);
}

QStringList zarasSummaryLines(const ZarasSummary& s)
{
    QStringList lines{closedPeriodText(s)};
    lines << QStringLiteral("Lezárt bizonylatok: %1 db").arg(s.lezartDb());
    for (const ZarasTomb& t : s.tombok)
        lines << QStringLiteral("  %1: %2 db, bevétel %3, kiadás %4")
                     .arg(t.nev)
                     .arg(t.lezartDb)
                     .arg(amountWithCurrency(t.bevetel, t.deviza), amountWithCurrency(t.kiadas, t.deviza));
    for (const ZarasDevizaOsszeg& o : s.osszesen)
        lines << QStringLiteral("Összesen: %1 db, bevétel %2, kiadás %3")
                     .arg(o.lezartDb)
                     .arg(amountWithCurrency(o.bevetel, o.deviza), amountWithCurrency(o.kiadas, o.deviza));
    for (const ZarasPenztar& p : s.penztarak)
        lines << QStringLiteral("Záró egyenleg %1-i nappal, %2: %3")
                     .arg(common::shortDate(s.datum), p.nev, amountWithCurrency(p.egyenleg, p.deviza));
    return lines;
}

namespace {

// Reads what the closing just did, in its transaction: the vouchers whose current
// version this transaction wrote are exactly the ones it closed (the procedure marks
// them so and writes nothing else into BIZONYLAT). Each pad is read along its (pad,
// closed, date) index, as far as the closing day.
void readSummary(db::Attachment& att, db::Transaction& trn, qint64 cegId, const QDate& datum, ZarasSummary& s)
{
    const QDateTime napUtan(datum.addDays(1), QTime(0, 0));
    db::Query q(att, trn,
                {"select t.ID, t.NEV, t.ELO, t.PENZTAR_ID, d.KOD, b.BIZONYLAT_IRANYA as IRANY, count(b.ID) as DB,",
                 "       sum(case when coalesce(b.RONTOTT, 0) = 1 then 0 else b.BRUTTO end) as OSSZEG,",
                 "       min(b.DATUM) as ELSO", "from BIZONYLAT_TOMB t", "left join DEVIZA d on d.ID = t.ID_DEVIZA",
                 "left join BIZONYLAT b on b.ID_BIZONYLAT_TOMB = t.ID and b.CEG_ID = t.CEG_ID and b.LEZART = 1",
                 "  and b.DATUM < :NAP_UTAN and b.RDB$RECORD_VERSION = current_transaction", "where t.CEG_ID = :CEG",
                 "group by t.ID, t.NEV, t.ELO, t.PENZTAR_ID, d.KOD, b.BIZONYLAT_IRANYA"});
    q.setParam("CEG", cegId);
    q.setParam("NAP_UTAN", napUtan);
    struct Tomb {
        ZarasTomb t;
        bool elo = false;
        qint64 penztar = 0;
    };
    std::vector<Tomb> tombok;
    for (q.open(); !q.eof(); q.next()) {
        const qint64 id = q.asInt("ID").value_or(0);
        auto it = std::find_if(tombok.begin(), tombok.end(), [id](const Tomb& x) { return x.t.tombId == id; });
        if (it == tombok.end()) {
            Tomb x;
            x.t.tombId = id;
            x.t.nev = q.asString("NEV").value_or(QString()).trimmed();
            x.t.deviza = q.asString("KOD").value_or(QString()).trimmed();
            x.elo = q.asInt("ELO").value_or(0) == 1;
            x.penztar = q.asInt("PENZTAR_ID").value_or(0);
            tombok.push_back(x);
            it = std::prev(tombok.end());
        }
        const qint64 db = q.asInt("DB").value_or(0);
        if (db == 0) continue;
        it->t.lezartDb += db;
        const common::Money osszeg = q.asMoney("OSSZEG").value_or(common::Money());
        // A voucher's own direction decides, not its pad's.
        if (q.asInt("IRANY").value_or(0) == 1)
            it->t.bevetel += osszeg;
        else
            it->t.kiadas += osszeg;
        if (const std::optional<QDate> elso = db::toDate(q.value("ELSO")))
            if (!s.elsoBizonylat || *elso < *s.elsoBizonylat) s.elsoBizonylat = elso;
    }
    q.close();
    std::stable_sort(tombok.begin(), tombok.end(),
                     [](const Tomb& a, const Tomb& b) { return QString::localeAwareCompare(a.t.nev, b.t.nev) < 0; });
    QList<qint64> lezartPenztarak;
    for (const Tomb& x : tombok) {
        if (!x.elo && x.t.lezartDb == 0) continue;
        s.tombok.push_back(x.t);
        if (x.t.lezartDb > 0) lezartPenztarak << x.penztar;
        auto o = std::find_if(s.osszesen.begin(), s.osszesen.end(),
                              [&](const ZarasDevizaOsszeg& d) { return d.deviza == x.t.deviza; });
        if (o == s.osszesen.end()) {
            s.osszesen.push_back({x.t.deviza, 0, {}, {}});
            o = std::prev(s.osszesen.end());
        }
        o->lezartDb += x.t.lezartDb;
        o->bevetel += x.t.bevetel;
        o->kiadas += x.t.kiadas;
    }

    // The desk's balance as the program reckons it everywhere: what it held at the
    // start of the day after the closing day.
    db::Query p(
        att, trn,
        {"select p.ID, p.NEV, p.ELO, d.KOD,",
         "       (select n.NYITO from PROC_GETNYITO(:NAP_UTAN, p.ID) n) as EGYENLEG",
         "from PENZTAR p left join DEVIZA d on d.ID = p.ID_DEVIZA", "where p.CEG_ID = :CEG", "order by p.NEV, p.ID"});
    p.setParam("CEG", cegId);
    p.setParam("NAP_UTAN", napUtan);
    for (p.open(); !p.eof(); p.next()) {
        ZarasPenztar d;
        d.penztarId = p.asInt("ID").value_or(0);
        if (p.asInt("ELO").value_or(0) != 1 && !lezartPenztarak.contains(d.penztarId)) continue;
        d.nev = p.asString("NEV").value_or(QString()).trimmed();
        d.deviza = p.asString("KOD").value_or(QString()).trimmed();
        d.egyenleg = p.asMoney("EGYENLEG").value_or(common::Money());
        s.penztarak.push_back(d);
    }
    p.close();
}

}  // namespace

std::vector<ZarasRow> runZaras(db::Attachment& att, qint64 cegId, qint64 userId, const QDate& datum,
                               ZarasSummary* summary)
{
    db::Work work(att);
    db::Transaction& trn = work.transaction();
    if (auto refusal = strictClosingRefusal(att, trn, cegId, datum)) throw db::Error(*refusal);
    ZarasSummary s;
    if (summary) {
        s.datum = datum;
        s.elozoLezarva = vouchers::companyClosedThrough(att, trn, cegId);
    }
    std::vector<ZarasRow> rows;
    {
        db::Query q(work, {"select * from proc_zaras(:CEG, :USER, :DATUM)"});
        q.setParam("CEG", cegId);
        q.setParam("USER", userId);
        q.setParam("DATUM", QDateTime(datum, QTime(0, 0)));
        // Every row is read before anything is committed.
        for (q.open(); !q.eof(); q.next()) {
            ZarasRow r;
            r.tombId = q.asInt("ID_BIZONYLATTOMB").value_or(0);
            r.tetelszam = q.asInt("TETELSZAM").value_or(0);
            r.ertek = q.asMoney("ERTEK").value_or(common::Money());
            r.bizonylatnev = q.asString("BIZONYLATNEV").value_or(QString());
            r.dkod = q.asString("DKOD").value_or(QString());
            r.bizirany = q.asInt("BIZIRANY").value_or(0);
            if (q.fieldIndex("RONTOTT_DB") >= 0) r.rontott = q.asInt("RONTOTT_DB").value_or(0);
            if (q.fieldIndex("SZTORNO_DB") >= 0) r.sztorno = q.asInt("SZTORNO_DB").value_or(0);
            rows.push_back(std::move(r));
        }
        q.close();
    }
    if (summary) readSummary(att, trn, cegId, datum, s);
    work.commit();
    if (summary) *summary = std::move(s);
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
