#include "vouchers/BookCheck.h"

#include "common/HuFormat.h"
#include "common/Money.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QStringList>

namespace vouchers {

bool BookCheckResult::clean() const { return violations().isEmpty(); }

QStringList BookCheckResult::violations() const
{
    QStringList l;
    for (const BookProblem& p : problems)
        if (p.kind == BookProblem::Kind::Violation) l << p.text;
    return l;
}

QStringList BookCheckResult::notices() const
{
    QStringList l;
    for (const BookProblem& p : problems)
        if (p.kind == BookProblem::Kind::Notice) l << p.text;
    return l;
}

namespace {

QString voucherName(db::Query& q)
{
    const QString number = q.asString("BIZONYLATSZAM").value_or(QString()).trimmed();
    const QString id = QString::number(q.asInt("ID").value_or(0));
    return number.isEmpty() ? QStringLiteral("számozatlan bizonylat (azonosító: %1)").arg(id)
                            : QStringLiteral("%1 (azonosító: %2)").arg(number, id);
}

common::Money money(db::Query& q, const char* field)
{
    return q.asMoney(QString::fromLatin1(field)).value_or(common::Money());
}

bool hasColumn(db::Attachment& att, db::Transaction& tr, const QString& table, const QString& column)
{
    db::Query q(att, tr,
                {"select count(*) from RDB$RELATION_FIELDS", "where RDB$RELATION_NAME = :T and RDB$FIELD_NAME = :C"});
    q.setParam("T", table);
    q.setParam("C", column);
    q.open();
    return db::toInt(q.valueAt(0)).value_or(0) > 0;
}

}  // namespace

QString BalanceDifference::text() const
{
    QStringList sides;
    if (storedIncome != income)
        sides << QStringLiteral("bevétele az egyenlegtáblában %1, a bizonylatok szerint %2")
                     .arg(storedIncome.toString(), income.toString());
    if (storedExpense != expense)
        sides << QStringLiteral("kiadása az egyenlegtáblában %1, a bizonylatok szerint %2")
                     .arg(storedExpense.toString(), expense.toString());
    return QStringLiteral("A(z) %1 azonosítójú pénztár (cég: %2) %3 napi %4.")
        .arg(deskId)
        .arg(companyId)
        .arg(common::shortDate(day), sides.join(QStringLiteral(", ")));
}

std::vector<BalanceDifference> balanceDifferences(db::Attachment& att, db::Transaction& tr)
{
    // Income and expense each on its own: a lost income and a lost expense of the same
    // day would cancel out in the net. The vouchers' desks are read from the pads
    // themselves here, so a wrong copy of a pad's desk shows up as well.
    db::Query q(
        att, tr,
        {"select x.ID_PENZTAR, x.CEG_ID, x.NAP, sum(x.BEV) as BEV, sum(x.KIA) as KIA,",
         "  sum(x.TBEV) as TBEV, sum(x.TKIA) as TKIA from (", "  select t.PENZTAR_ID, b.CEG_ID, cast(b.DATUM as date),",
         "    iif(b.BIZONYLAT_IRANYA > 0, coalesce(b.BIZONYLAT_IRANYA * b.BRUTTO, 0), 0),",
         "    iif(b.BIZONYLAT_IRANYA < 0, -coalesce(b.BIZONYLAT_IRANYA * b.BRUTTO, 0), 0), 0, 0",
         "    from BIZONYLAT b join BIZONYLAT_TOMB t on t.ID = b.ID_BIZONYLAT_TOMB",
         "   where b.ELO = 1 and coalesce(b.RONTOTT, 0) = 0 and b.DATUM is not null",
         "     and b.CEG_ID is not null and t.PENZTAR_ID is not null", "  union all",
         "  select m.ID_PENZTAR, m.CEG_ID, m.NAP, 0, 0, m.BEVETEL, m.KIADAS from PENZTAR_MOZGAS m",
         ") x (ID_PENZTAR, CEG_ID, NAP, BEV, KIA, TBEV, TKIA)", "group by x.ID_PENZTAR, x.CEG_ID, x.NAP",
         "having sum(x.BEV) <> sum(x.TBEV) or sum(x.KIA) <> sum(x.TKIA)", "order by x.ID_PENZTAR, x.CEG_ID, x.NAP"});
    std::vector<BalanceDifference> out;
    for (q.open(); !q.eof(); q.next())
        out.push_back({q.asInt("ID_PENZTAR").value_or(0), q.asInt("CEG_ID").value_or(0),
                       db::toDate(q.value("NAP")).value_or(QDate()), money(q, "BEV"), money(q, "KIA"), money(q, "TBEV"),
                       money(q, "TKIA")});
    return out;
}

BookCheckResult checkBooks(db::Attachment& att)
{
    BookCheckResult result;
    auto violation = [&](const QString& t) { result.problems.push_back({BookProblem::Kind::Violation, t}); };
    auto notice = [&](const QString& t) { result.problems.push_back({BookProblem::Kind::Notice, t}); };

    // One snapshot for every rule: a voucher saved meanwhile on another workstation must
    // not show as a header without its lines.
    db::Transaction tr(att, db::Transaction::Profile::ReadOnlySnapshot, false);

    {
        // Totals against the live lines; a numbered voucher without any live line and
        // with a zero total is an interrupted save, listed for the cashier.
        db::Query q(att, tr,
                    {"select b.ID, b.BIZONYLATSZAM, b.BIZSZAM, b.BRUTTO, s.SUMMA, s.DB", "from BIZONYLAT b",
                     "left join (select t.BIZONYLAT_ID, sum(t.BRUTTO) as SUMMA, count(*) as DB",
                     "           from BIZONYLAT_TETEL t where t.ELO = 1 group by t.BIZONYLAT_ID) s",
                     "  on s.BIZONYLAT_ID = b.ID",
                     "where b.ELO = 1 and (s.DB is null or coalesce(b.BRUTTO, 0) <> s.SUMMA)", "order by b.ID"});
        for (q.open(); !q.eof(); q.next()) {
            const common::Money total = money(q, "BRUTTO");
            const common::Money sum = money(q, "SUMMA");
            if (q.isNull("DB") && total.isZero()) {
                if (!q.isNull("BIZSZAM"))
                    notice(QStringLiteral("A(z) %1 bizonylatnak nincs tétele és 0 az összege: egészítse ki vagy "
                                          "törölje.")
                               .arg(voucherName(q)));
                continue;
            }
            violation(QStringLiteral("A(z) %1 bizonylat bruttó összege %2, de élő tételeinek összege %3.")
                          .arg(voucherName(q), total.toString(), sum.toString()));
        }
    }
    {
        db::Query q(att, tr,
                    {"select b.ID, b.BIZONYLATSZAM, count(*) as DB", "from BIZONYLAT_TETEL t",
                     "join BIZONYLAT b on b.ID = t.BIZONYLAT_ID", "where t.ELO = 1 and b.ELO = 0",
                     "group by b.ID, b.BIZONYLATSZAM", "order by b.ID"});
        for (q.open(); !q.eof(); q.next())
            violation(QStringLiteral("A törölt %1 bizonylatnak %2 élő tétele van.")
                          .arg(voucherName(q))
                          .arg(q.asInt("DB").value_or(0)));
    }
    {
        db::Query q(
            att, tr,
            {"select t.ID, t.NEV, t.SORSZAM, t.KEZDOSZORSZAM, count(b.ID) as DB, count(b.BIZSZAM) as SZAMOZOTT,",
             "  count(distinct b.BIZSZAM) as KULONBOZO, min(b.BIZSZAM) as ELSO, max(b.BIZSZAM) as UTOLSO",
             "from BIZONYLAT_TOMB t", "left join BIZONYLAT b on b.ID_BIZONYLAT_TOMB = t.ID and b.ELO = 1",
             "group by t.ID, t.NEV, t.SORSZAM, t.KEZDOSZORSZAM", "order by t.ID"});
        for (q.open(); !q.eof(); q.next()) {
            const QString pad = QStringLiteral("A(z) „%1” tömb (azonosító: %2)")
                                    .arg(q.asString("NEV").value_or(QString()).trimmed())
                                    .arg(q.asInt("ID").value_or(0));
            const qint64 start = q.asInt("KEZDOSZORSZAM").value_or(1);
            const qint64 count = q.asInt("DB").value_or(0);
            const qint64 counter = q.asInt("SORSZAM").value_or(start - 1);
            if (count == 0) {
                if (counter != start - 1)
                    violation(QStringLiteral("%1 számlálója %2, de nincs élő bizonylata (várt: %3).")
                                  .arg(pad)
                                  .arg(counter)
                                  .arg(start - 1));
                continue;
            }
            const qint64 numbered = q.asInt("SZAMOZOTT").value_or(0);
            const qint64 distinct = q.asInt("KULONBOZO").value_or(0);
            const qint64 first = q.asInt("ELSO").value_or(0);
            const qint64 last = q.asInt("UTOLSO").value_or(0);
            if (numbered != count)
                violation(QStringLiteral("%1: %2 élő bizonylatnak nincs sorszáma.").arg(pad).arg(count - numbered));
            if (distinct != numbered)
                violation(QStringLiteral("%1: %2 sorszám többször szerepel.").arg(pad).arg(numbered - distinct));
            if (numbered > 0 && (first != start || last - first + 1 != distinct))
                violation(QStringLiteral("%1 sorszámai hiányosak: %2 bizonylat a(z) %3–%4 sorszámokon (kezdő sorszám: "
                                         "%5).")
                              .arg(pad)
                              .arg(distinct)
                              .arg(first)
                              .arg(last)
                              .arg(start));
            if (numbered > 0 && counter != last)
                violation(QStringLiteral("%1 számlálója %2, de az utolsó kiadott sorszám %3.")
                              .arg(pad)
                              .arg(counter)
                              .arg(last));
        }
    }
    {
        // Lines without a split (no VAT rate was chosen) keep both parts empty.
        db::Query q(
            att, tr,
            {"select b.ID, b.BIZONYLATSZAM, t.ID as TETEL, t.BRUTTO, t.NETTO, t.AFA", "from BIZONYLAT_TETEL t",
             "join BIZONYLAT b on b.ID = t.BIZONYLAT_ID",
             "where t.ELO = 1 and b.ELO = 1 and (t.NETTO is not null or t.AFA is not null)",
             "  and coalesce(t.NETTO, 0) + coalesce(t.AFA, 0) <> coalesce(t.BRUTTO, 0)", "order by b.ID, t.ID"});
        for (q.open(); !q.eof(); q.next())
            violation(
                QStringLiteral("A(z) %1 bizonylat %2 azonosítójú tételén az áfa (%3) és a nettó (%4) összege "
                               "nem egyezik a bruttóval (%5).")
                    .arg(voucherName(q))
                    .arg(q.asInt("TETEL").value_or(0))
                    .arg(money(q, "NETTO").toString(), money(q, "AFA").toString(), money(q, "BRUTTO").toString()));
    }
    if (hasColumn(att, tr, QStringLiteral("ZARAS"), QStringLiteral("LEZARVA_NAP"))) {
        // The closing date is a day: everything dated that day, at any time, is inside it.
        db::Query q(
            att, tr,
            {"select b.ID, b.BIZONYLATSZAM, b.DATUM, z.NAP", "from BIZONYLAT b",
             "join (select CEG_ID, max(LEZARVA_NAP) as NAP from ZARAS group by CEG_ID) z", "  on z.CEG_ID = b.CEG_ID",
             "where b.ELO = 1 and coalesce(b.LEZART, 0) = 0 and b.DATUM < z.NAP + 1", "order by b.ID"});
        for (q.open(); !q.eof(); q.next())
            violation(QStringLiteral("A(z) %1 bizonylat kelte %2, de a könyvek %3-ig le vannak zárva, és a bizonylat "
                                     "nyitott.")
                          .arg(voucherName(q), common::shortDate(q.asDateTime("DATUM").value_or(QDateTime()).date()),
                               common::shortDate(q.asDateTime("NAP").value_or(QDateTime()).date())));
    }
    if (hasColumn(att, tr, QStringLiteral("PENZTAR_MOZGAS"), QStringLiteral("BEVETEL")))
        for (const BalanceDifference& d : balanceDifferences(att, tr)) violation(d.text());
    {
        // A live voucher on a pad that does not exist counts for no desk at all.
        db::Query q(
            att, tr,
            {"select b.ID, b.BIZONYLATSZAM, b.ID_BIZONYLAT_TOMB from BIZONYLAT b",
             "where b.ELO = 1 and b.ID_BIZONYLAT_TOMB is not null",
             "  and not exists (select 1 from BIZONYLAT_TOMB t where t.ID = b.ID_BIZONYLAT_TOMB)", "order by b.ID"});
        for (q.open(); !q.eof(); q.next())
            violation(QStringLiteral("A(z) %1 bizonylat tömbje (azonosító: %2) nem létezik.")
                          .arg(voucherName(q))
                          .arg(q.asInt("ID_BIZONYLAT_TOMB").value_or(0)));
    }
    tr.rollback();
    return result;
}

}  // namespace vouchers
