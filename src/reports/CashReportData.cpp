#include "reports/CashReportData.h"

#include "common/HuFormat.h"
#include "db/DataSet.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <algorithm>

namespace reports {

const QString kCashReportOrder =
    QStringLiteral("order by cast(b.datum as date), b.bizonylat_iranya desc, b.bizonylatszam");
const QString kVatListOrder = QStringLiteral("order by b.datum, b.bizonylatszam");

QDate zeroDate() { return QDate(1899, 12, 30); }

// The income and expense columns from the voucher's pad, as proc_bev_kiad splits them:
// the amount (null as 0) in the column of the pad's direction, 0 in the other, and 0 in
// both for a voucher whose pad is missing or has no direction. A void voucher is listed
// (its number stays accounted for) with 0 in both: no money moved.
const QString kBevetelExpr = QStringLiteral(
    "cast(case when coalesce(b.rontott, 0) = 1 then 0 when bt.bizonylat_iranya = 1 then coalesce(b.brutto, 0) "
    "else 0 end as numeric(18,2))");
const QString kKiadasExpr = QStringLiteral(
    "cast(case when coalesce(b.rontott, 0) = 1 then 0 when bt.bizonylat_iranya = -1 then coalesce(b.brutto, 0) "
    "else 0 end as numeric(18,2))");

const QStringList& voucherListColumns()
{
    // The titles as proc_getjogcimek names them: every title once, at its first live
    // line, in the order the lines were entered, joined by ", ". The derived table hands
    // LIST its rows in that order (sorted on "t.id + 0": ordering on the key itself would
    // make the engine walk the whole item index for every voucher). A text longer than
    // the procedure's 1000 characters, and a voucher without titles, are left to the
    // procedure, which cuts at a whole title and gives '' for none. A void voucher shows
    // "RONTOTT" in their place, so every list that shows titles marks it.
    static const QStringList columns = {
        QStringLiteral("select b.id,"),
        QStringLiteral("case when coalesce(b.rontott, 0) = 1 then cast('RONTOTT' as varchar(1000)) else"),
        QStringLiteral("coalesce((select cast(list(x.jogcim_nev, ', ') as varchar(1000)) from"),
        QStringLiteral(" (select t.jogcim_nev from bizonylat_tetel t"),
        QStringLiteral("   where t.bizonylat_id = b.id and t.elo = 1 and trim(t.jogcim_nev) <> ''"),
        QStringLiteral("   and not exists (select 1 from bizonylat_tetel e where e.bizonylat_id = b.id"),
        QStringLiteral("     and e.elo = 1 and e.id + 0 < t.id and e.jogcim_nev = t.jogcim_nev)"),
        QStringLiteral("   order by t.id + 0) x"),
        QStringLiteral(" having sum(char_length(x.jogcim_nev) + 2) <= 1002),"),
        QStringLiteral(" (select jogcimek from proc_getjogcimek(b.id))) end as jogcimek,"),
        kBevetelExpr + QStringLiteral(" as bevetel,"),
        kKiadasExpr + QStringLiteral(" as kiadas,"),
        QStringLiteral("b.datum, b.bizonylatszam, p.nev as partner"),
    };
    return columns;
}

const QStringList& voucherListFrom()
{
    static const QStringList from = {
        QStringLiteral("from bizonylat b"),
        QStringLiteral("left join bizonylat_tomb bt on (bt.id = b.id_bizonylat_tomb)"),
        QStringLiteral("left join partner p on (p.id = b.id_partner)"),
    };
    return from;
}

QString prepareLekerdez(db::Query& query, qint64 cegId, const Selection& selection, const QString& orderLine)
{
    query.close();
    query.setSql(voucherListColumns() + voucherListFrom() + QStringList{"where b.ceg_id = :CID and b.elo = 1"});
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
    query.setSql({"select ", "sum(" + kBevetelExpr + ") as bevetel,", "sum(" + kKiadasExpr + ") as kiadas,",
                  "count(*) as darab", "from bizonylat b left join bizonylat_tomb bt on (bt.id = b.id_bizonylat_tomb)",
                  "where b.ceg_id = :CID and b.elo = 1"});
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
        if (!r.dayTotal) balance += r.bevetel - r.kiadas;
        r.egyenleg = balance;
    }
    return balance;
}

int CashReportData::voucherCount() const
{
    return static_cast<int>(
        std::count_if(rows.begin(), rows.end(), [](const CashReportRow& r) { return !r.dayTotal; }));
}

bool narrowsBeyondDeskAndDates(const Selection& s)
{
    const common::Money zero;
    return s.tomb || s.juzer || s.bizSzamTol > 0 || s.bizSzamIg > 0 || s.osszegTol > zero || s.osszegIg > zero ||
           !s.partner.trimmed().isEmpty();
}

common::Money deskClosingBalance(db::Attachment& attachment, db::Transaction& transaction, qint64 cegId,
                                 const Selection& selection, common::Money nyito)
{
    Selection desk;
    desk.penztar = selection.penztar;
    desk.datumTol = selection.datumTol;
    desk.datumIg = selection.datumIg;
    db::Query sums(attachment, transaction, {});
    prepareLekSeged(sums, cegId, desk);
    sums.open();
    const common::Money closing =
        nyito + sums.asMoney("BEVETEL").value_or(common::Money()) - sums.asMoney("KIADAS").value_or(common::Money());
    sums.close();
    return closing;
}

namespace {
// After each day's last voucher, a line with the day's income, expense and closing
// balance (the balances are set by runBalance).
void addDayTotals(std::vector<CashReportRow>& rows)
{
    std::vector<CashReportRow> out;
    out.reserve(rows.size() + rows.size() / 4 + 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        out.push_back(rows[i]);
        const QDate day = rows[i].datum.date();
        if (i + 1 < rows.size() && rows[i + 1].datum.date() == day) continue;
        CashReportRow total;
        total.dayTotal = true;
        total.datum = rows[i].datum;
        for (size_t j = i + 1; j-- > 0 && rows[j].datum.date() == day;) {
            total.bevetel += rows[j].bevetel;
            total.kiadas += rows[j].kiadas;
        }
        out.push_back(total);
    }
    rows = std::move(out);
}
}  // namespace

CashReportData collectCashReport(const db::DataSet& lekerdez, const db::DataSet* lekSeged, common::Money nyito,
                                 const db::Value& devizaId, const QString& conditionText,
                                 std::optional<common::Money> deskClosing)
{
    // A report of part of the list would misstate every total after it: a list read by
    // pages must have been read to its end.
    if (lekerdez.canFetchMore())
        throw db::Error(QStringLiteral("A lista nincs teljesen beolvasva, a jelentés nem készíthető el."));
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
    d.filtered = deskClosing.has_value();
    if (d.filtered) {
        d.zaro = *deskClosing;
    } else {
        addDayTotals(d.rows);
        d.zaro = runBalance(d.rows, nyito);
    }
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
