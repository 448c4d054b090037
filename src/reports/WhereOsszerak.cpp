#include "reports/WhereOsszerak.h"

#include "common/HuFormat.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace reports {

QString formatNumber(qint64 number) { return common::Money::fromUnits(number).toString(); }

WhereClause buildWhere(const Selection& s)
{
    WhereClause w;
    QStringList pieces;
    auto add = [&](const QString& line, const QString& param, db::Value value, const QString& piece) {
        w.lines << line;
        w.params.emplace_back(param, std::move(value));
        pieces << piece;
    };

    if (s.penztar)
        add(QStringLiteral("and b.id_bizonylat_tomb in (select ID from bizonylat_tomb btt where "
                           "btt.penztar_id = :PID)"),
            QStringLiteral("PID"), s.penztar->id, QStringLiteral("Pénztár: ") + s.penztar->name);
    if (s.tomb)
        add(QStringLiteral("and b.id_bizonylat_tomb = :BTID"), QStringLiteral("BTID"), s.tomb->id,
            QStringLiteral("Bizonylat tömb: ") + s.tomb->name);

    // A range with both bounds is one bracketed pair; the bracket opens in the lower
    // bound's line and closes in the upper bound's, so "and" binds the pair as a whole.
    if (s.datumTol)
        add(s.datumIg ? QStringLiteral("and (b.datum >= :DTOL") : QStringLiteral("and b.datum >= :DTOL"),
            QStringLiteral("DTOL"), *s.datumTol,
            QStringLiteral("Bizonylat dátum >= ") + common::shortDate(*s.datumTol));
    // The last date takes its whole day: a voucher stored with a time of day (by SQL or
    // an older program) on that day is in the range, so the bound is the next midnight.
    if (s.datumIg)
        add(s.datumTol ? QStringLiteral("and b.datum < :DIG)") : QStringLiteral("and b.datum < :DIG"),
            QStringLiteral("DIG"), s.datumIg->addDays(1),
            QStringLiteral("Bizonylat dátum <= ") + common::shortDate(*s.datumIg));

    if (s.juzer)
        add(QStringLiteral("and b.penztaros_id = :JID"), QStringLiteral("JID"), s.juzer->id,
            QStringLiteral("Pénztáros: ") + s.juzer->name);

    const bool numFrom = s.bizSzamTol > 0, numTo = s.bizSzamIg > 0;
    if (numFrom)
        add(numTo ? QStringLiteral("and (b.bizszam >= :BSZTOL") : QStringLiteral("and b.bizszam >= :BSZTOL"),
            QStringLiteral("BSZTOL"), s.bizSzamTol, QStringLiteral("Bizonylat szám >= ") + formatNumber(s.bizSzamTol));
    if (numTo)
        add(numFrom ? QStringLiteral("and b.bizszam <= :BSZIG)") : QStringLiteral("and b.bizszam <= :BSZIG"),
            QStringLiteral("BSZIG"), s.bizSzamIg, QStringLiteral("Bizonylat szám <= ") + formatNumber(s.bizSzamIg));

    const common::Money zero;
    const bool amtFrom = s.osszegTol > zero, amtTo = s.osszegIg > zero;
    // The amounts are bound exactly (hundredths), as the NUMERIC column they meet. A void
    // voucher moved no money: it is matched at zero, as the lists show it.
    const QString kAmount = QStringLiteral("(case when coalesce(b.rontott, 0) = 1 then 0 else b.brutto end)");
    if (amtFrom)
        add(QStringLiteral("and %1%2 >= :BRUTTOL").arg(amtTo ? QStringLiteral("(") : QString(), kAmount),
            QStringLiteral("BRUTTOL"), s.osszegTol, QStringLiteral("Összeg >= ") + s.osszegTol.toString());
    if (amtTo)
        add(QStringLiteral("and %1 <= :BRUTIG%2").arg(kAmount, amtFrom ? QStringLiteral(")") : QString()),
            QStringLiteral("BRUTIG"), s.osszegIg, QStringLiteral("Összeg <= ") + s.osszegIg.toString());

    // The partner's name: a case-blind beginning here; the filter builder narrows it to
    // the partners whose name begins so without accents too (the engine's collation
    // compares accents).
    if (const QString partner = s.partner.trimmed(); !partner.isEmpty())
        add(QStringLiteral("and b.id_partner in (select pp.ID from PARTNER pp where upper(pp.NEV) starting with "
                           "upper(:PNEV))"),
            QStringLiteral("PNEV"), partner, QStringLiteral("Partner: %1…").arg(partner));

    w.conditionText = pieces.join(QStringLiteral(", "));
    return w;
}

// The partners whose name begins with the typed text, case and accents aside.
QStringList partnersBeginning(db::Query& query, const QString& beginning)
{
    db::Query all(query.attachment(), query.transaction(), {QStringLiteral("select ID, NEV from PARTNER")});
    const QString key = common::searchKey(beginning);
    QStringList ids;
    for (all.open(); !all.eof(); all.next())
        if (common::searchKey(db::toText(all.valueAt(1)).value_or(QString())).startsWith(key))
            ids << QString::number(db::toInt(all.valueAt(0)).value_or(0));
    all.close();
    return ids;
}

QStringList padsOfDesk(db::Query& query, qint64 penztarId)
{
    db::Query pads(query.attachment(), query.transaction(),
                   {QStringLiteral("select ID_BIZONYLAT_TOMB from BIZONYLAT_TOMB_PENZTAR where PENZTAR_ID = :PID "
                                   "order by ID_BIZONYLAT_TOMB")});
    pads.setParam(QStringLiteral("PID"), penztarId);
    QStringList ids;
    for (pads.open(); !pads.eof(); pads.next()) ids << QString::number(db::toInt(pads.valueAt(0)).value_or(0));
    pads.close();
    return ids;
}

QString WhereOsszerak(db::Query& query, const Selection& selection)
{
    WhereClause w = buildWhere(selection);
    // The desk's pads are written out: against a sub-select the engine reads the whole
    // voucher table, against a list of pads it goes through the pad (and date) index.
    // Every pad of the desk counts, a deleted one too, as with the sub-select; a desk
    // without pads matches nothing. The pads are read from their desks' copy, which the
    // numbering never touches: a read of the pads' own rows while other workstations take
    // numbers in them can miss a row, and with it every voucher of that pad.
    if (selection.penztar) {
        const QStringList ids = padsOfDesk(query, selection.penztar->id);
        if (ids.isEmpty())
            w.lines[0] = QStringLiteral("and 1 = 0");
        else if (ids.size() <= 1000)
            w.lines[0] = QStringLiteral("and b.id_bizonylat_tomb in (%1)").arg(ids.join(QStringLiteral(", ")));
    }
    if (const QString partner = selection.partner.trimmed(); !partner.isEmpty()) {
        const QStringList ids = partnersBeginning(query, partner);
        if (ids.size() <= 1000) {
            w.lines.back() = ids.isEmpty()
                                 ? QStringLiteral("and 1 = 0")
                                 : QStringLiteral("and b.id_partner in (%1)").arg(ids.join(QStringLiteral(", ")));
            std::erase_if(w.params, [](const auto& p) { return p.first == u"PNEV"; });
        }
    }
    QStringList sql = query.sql();
    sql << w.lines;
    query.setSql(sql);
    for (const auto& [name, value] : w.params) query.setParam(name, value);
    return w.conditionText;
}

}  // namespace reports
