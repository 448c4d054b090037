#include "reports/ChangeLogData.h"

#include "common/HuFormat.h"
#include "db/Attachment.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QHash>
#include <QRegularExpression>

namespace reports {

namespace {

// A value at `pos`: NULL, or a quoted text with '' for a quote. Moves pos past it.
bool readValue(const QString& text, qsizetype& pos, std::optional<QString>& value)
{
    if (text.mid(pos, 4) == QLatin1String("NULL")) {
        value.reset();
        pos += 4;
        return true;
    }
    if (pos >= text.size() || text[pos] != u'\'') return false;
    QString v;
    for (++pos; pos < text.size(); ++pos) {
        if (text[pos] != u'\'') {
            v += text[pos];
            continue;
        }
        if (pos + 1 < text.size() && text[pos + 1] == u'\'') {
            v += u'\'';
            ++pos;
            continue;
        }
        ++pos;
        value = v;
        return true;
    }
    return false;
}

// Keys of other rows are shown with the name they have now: "Példa Bt. (1)".
class Names {
public:
    Names(db::Attachment& a, db::Transaction& tr) : a_(a), tr_(tr) {}

    QString text(const QString& column, const std::optional<QString>& value)
    {
        const QString table = referencedTable(column);
        if (!value || table.isEmpty()) return valueText(value);
        auto it = names_.find(table);
        if (it == names_.end()) it = names_.insert(table, load(table));
        const QString name = it->value(value->toLongLong());
        return name.isEmpty() ? *value : QStringLiteral("%1 (%2)").arg(name, *value);
    }

private:
    static QString referencedTable(const QString& column)
    {
        static const QHash<QString, QString> tables = {
            {QStringLiteral("ID_PARTNER"), QStringLiteral("PARTNER")},
            {QStringLiteral("PENZTAROS_ID"), QStringLiteral("PENZTAROS")},
            {QStringLiteral("UJUZER"), QStringLiteral("PENZTAROS")},
            {QStringLiteral("RONTAS_UJUZER"), QStringLiteral("PENZTAROS")},
            {QStringLiteral("JOGCIM_ID"), QStringLiteral("JOGCIM")},
            {QStringLiteral("ID_BIZONYLAT_TOMB"), QStringLiteral("BIZONYLAT_TOMB")},
            {QStringLiteral("PENZTAR_ID"), QStringLiteral("PENZTAR")},
            {QStringLiteral("ID_PENZTAR"), QStringLiteral("PENZTAR")},
            {QStringLiteral("VAROS_ID"), QStringLiteral("VAROS")},
        };
        return tables.value(column);
    }
    QHash<qint64, QString> load(const QString& table)
    {
        QHash<qint64, QString> out;
        db::Query q(a_, tr_, {QStringLiteral("select ID, NEV from %1").arg(table)});
        for (q.open(); !q.eof(); q.next())
            out.insert(q.asInt(QStringLiteral("ID")).value_or(0),
                       q.asString(QStringLiteral("NEV")).value_or(QString()).trimmed());
        q.close();
        return out;
    }

    db::Attachment& a_;
    db::Transaction& tr_;
    QHash<QString, QHash<qint64, QString>> names_;
};

}  // namespace

std::vector<ColumnChange> parseChanges(const QString& text)
{
    std::vector<ColumnChange> out;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype colon = text.indexOf(QLatin1String(": "), pos);
        if (colon < 0) break;
        ColumnChange c;
        c.column = text.mid(pos, colon - pos);
        pos = colon + 2;
        if (!readValue(text, pos, c.oldValue)) break;
        if (text.mid(pos, 4) != QLatin1String(" -> ")) break;
        pos += 4;
        if (!readValue(text, pos, c.newValue)) break;
        out.push_back(std::move(c));
        if (pos < text.size() && text[pos] == u'\n') ++pos;
    }
    return out;
}

QString tableTitle(const QString& table)
{
    static const QHash<QString, QString> titles = {
        {QStringLiteral("BIZONYLAT"), QStringLiteral("Bizonylat")},
        {QStringLiteral("BIZONYLAT_TETEL"), QStringLiteral("Bizonylat tétel")},
        {QStringLiteral("BIZONYLAT_TOMB"), QStringLiteral("Bizonylat tömb")},
        {QStringLiteral("PENZTAR"), QStringLiteral("Pénztár")},
        {QStringLiteral("NYITO"), QStringLiteral("Nyitó egyenleg")},
        {QStringLiteral("CEG"), QStringLiteral("Cégadatok")},
        {QStringLiteral("PRG_SET"), QStringLiteral("Rendszerbeállítások")},
    };
    return titles.value(table, table);
}

QString columnTitle(const QString& table, const QString& column)
{
    // The item line's NETTO holds the VAT part and AFA the net part, as everywhere.
    if (table == QLatin1String("BIZONYLAT_TETEL")) {
        if (column == QLatin1String("NETTO")) return QStringLiteral("Áfa");
        if (column == QLatin1String("AFA")) return QStringLiteral("Nettó");
    }
    if (table == QLatin1String("NYITO") && column == QLatin1String("NYITO")) return QStringLiteral("Nyitó összeg");
    if (table == QLatin1String("PRG_SET") && column == QLatin1String("NEGATIV"))
        return QStringLiteral("Negatív pénztár figyelmen kívül");
    static const QHash<QString, QString> titles = {
        {QStringLiteral("ID"), QStringLiteral("Azonosító")},
        {QStringLiteral("PENZTAROS_ID"), QStringLiteral("Pénztáros")},
        {QStringLiteral("ID_BIZONYLAT_TOMB"), QStringLiteral("Bizonylat tömb")},
        {QStringLiteral("ID_BEFIZETO"), QStringLiteral("Befizető")},
        {QStringLiteral("ID_PARTNER"), QStringLiteral("Partner")},
        {QStringLiteral("DATUM"), QStringLiteral("Dátum")},
        {QStringLiteral("NYOMTATVA"), QStringLiteral("Nyomtatva")},
        {QStringLiteral("UDATUM"), QStringLiteral("Utolsó módosítás")},
        {QStringLiteral("UJUZER"), QStringLiteral("Módosító felhasználó")},
        {QStringLiteral("BIZONYLATSZAM"), QStringLiteral("Bizonylatszám")},
        {QStringLiteral("NETTO"), QStringLiteral("Nettó")},
        {QStringLiteral("AFA"), QStringLiteral("Áfa")},
        {QStringLiteral("BIZSZAM"), QStringLiteral("Sorszám")},
        {QStringLiteral("ELO"), QStringLiteral("Élő")},
        {QStringLiteral("LEZART"), QStringLiteral("Lezárt")},
        {QStringLiteral("FELVEVEDAT"), QStringLiteral("Felvétel dátuma")},
        {QStringLiteral("CEG_ID"), QStringLiteral("Cég")},
        {QStringLiteral("BRUTTO"), QStringLiteral("Bruttó")},
        {QStringLiteral("BIZONYLAT_IRANYA"), QStringLiteral("Irány")},
        {QStringLiteral("RONTOTT"), QStringLiteral("Rontott")},
        {QStringLiteral("RONTAS_OKA"), QStringLiteral("Rontás oka")},
        {QStringLiteral("RONTAS_UJUZER"), QStringLiteral("Rontotta")},
        {QStringLiteral("RONTAS_DATUM"), QStringLiteral("Rontás időpontja")},
        {QStringLiteral("SZTORNO_ID"), QStringLiteral("Sztornó bizonylat")},
        {QStringLiteral("SZTORNOZOTT_ID"), QStringLiteral("Sztornózott bizonylat")},
        {QStringLiteral("NYOMTATAS_SZAMA"), QStringLiteral("Nyomtatások száma")},
        {QStringLiteral("JOGCIM_ID"), QStringLiteral("Jogcím")},
        {QStringLiteral("AFA_ID"), QStringLiteral("Áfakulcs")},
        {QStringLiteral("BIZONYLAT_ID"), QStringLiteral("Bizonylat")},
        {QStringLiteral("JOGCIM_NEV"), QStringLiteral("Jogcím neve")},
        {QStringLiteral("JOGCIIM_FOKONYV"), QStringLiteral("Főkönyvi szám")},
        {QStringLiteral("FOKONYVISZAM"), QStringLiteral("Főkönyvi szám")},
        {QStringLiteral("SZAMLASZAM"), QStringLiteral("Számlaszám")},
        {QStringLiteral("KTGHELY"), QStringLiteral("Költséghely")},
        {QStringLiteral("PENZTAR_ID"), QStringLiteral("Pénztár")},
        {QStringLiteral("ID_PENZTAR"), QStringLiteral("Pénztár")},
        {QStringLiteral("ID_BIZONYLAT_FAJTA"), QStringLiteral("Bizonylat fajta")},
        {QStringLiteral("ID_BIZ_FAJTA"), QStringLiteral("Bizonylat fajta")},
        {QStringLiteral("ID_DEVIZA"), QStringLiteral("Deviza")},
        {QStringLiteral("ELOTAG"), QStringLiteral("Előtag")},
        {QStringLiteral("UTOTAG"), QStringLiteral("Utótag")},
        {QStringLiteral("SORSZAM"), QStringLiteral("Sorszám")},
        {QStringLiteral("KEZDOSZORSZAM"), QStringLiteral("Kezdő sorszám")},
        {QStringLiteral("UTOLSOKIADAS"), QStringLiteral("Utolsó kiadás")},
        {QStringLiteral("MGJ"), QStringLiteral("Megjegyzés")},
        {QStringLiteral("NEV"), QStringLiteral("Név")},
        {QStringLiteral("ID_AFA"), QStringLiteral("Áfakulcs")},
        {QStringLiteral("BANK_ID"), QStringLiteral("Bankszámla")},
        {QStringLiteral("EV"), QStringLiteral("Év")},
        {QStringLiteral("VAROS_ID"), QStringLiteral("Város")},
        {QStringLiteral("UTCA"), QStringLiteral("Cím")},
        {QStringLiteral("ADOSZAM"), QStringLiteral("Adószám")},
        {QStringLiteral("USELAST"), QStringLiteral("Utolsó tömb használata")},
        {QStringLiteral("SZIGORU_SZAMADAS"), QStringLiteral("Szigorú számadás")},
        {QStringLiteral("DEF_PENZTAR"), QStringLiteral("Alapértelmezett pénztár")},
        {QStringLiteral("DEF_BIZTOMB"), QStringLiteral("Alapértelmezett tömb")},
        {QStringLiteral("DEF_PRINTER"), QStringLiteral("Nyomtató")},
        {QStringLiteral("BIZ_PREVIEW"), QStringLiteral("Azonnali nyomtatás")},
        {QStringLiteral("DEF_PLD"), QStringLiteral("Példányszám")},
    };
    return titles.value(column, column);
}

QString operationTitle(const QString& op)
{
    if (op == u"U") return QStringLiteral("Új");
    if (op == u"M") return QStringLiteral("Módosítás");
    if (op == u"T") return QStringLiteral("Törlés");
    return op;
}

QString valueText(const std::optional<QString>& value)
{
    if (!value) return QString();
    static const QRegularExpression moment(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2}) (\\d{2}):(\\d{2}):(\\d{2})\\.\\d{4}$"));
    static const QRegularExpression amount(QStringLiteral("^-?\\d+\\.\\d{2}$"));
    const QRegularExpressionMatch m = moment.match(*value);
    if (m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        const QString time = m.captured(4) + u':' + m.captured(5) + u':' + m.captured(6);
        return time == QLatin1String("00:00:00") ? common::shortDate(d) : common::shortDate(d) + u' ' + time;
    }
    if (amount.match(*value).hasMatch()) return QString(*value).replace(u'.', u',');
    return *value;
}

std::vector<ChangeLine> readChangeLog(db::Attachment& attachment, const ChangeLogFilter& f)
{
    QStringList sql{
        QStringLiteral("select n.ID, n.IDOPONT, coalesce(p.NEV, n.DB_FELHASZNALO) as FELHASZNALO, n.TABLA, n.KULCS,"),
        QStringLiteral("  coalesce(b.BIZONYLATSZAM, n.BIZONYLATSZAM) as BIZONYLATSZAM, n.MUVELET, n.VALTOZAS"),
        QStringLiteral("from VALTOZASNAPLO n"),
        QStringLiteral("left join PENZTAROS p on p.ID = n.UJUZER"),
        QStringLiteral("left join BIZONYLAT b on b.ID = n.BIZONYLAT_ID"),
        QStringLiteral("where (n.CEG_ID = :CEG or n.CEG_ID is null)"),
    };
    if (f.from) sql << QStringLiteral("and n.IDOPONT >= :TOL");
    if (f.to) sql << QStringLiteral("and n.IDOPONT < :IG");
    if (f.userId) sql << QStringLiteral("and n.UJUZER = :FELH");
    if (!f.table.isEmpty()) sql << QStringLiteral("and n.TABLA = :TABLA");
    if (!f.voucherNumber.trimmed().isEmpty())
        sql << QStringLiteral("and (n.BIZONYLATSZAM containing :SZAM or b.BIZONYLATSZAM containing :SZAM)");
    sql << QStringLiteral("order by n.ID");
    db::Transaction tr(attachment, db::Transaction::Profile::ReadCommitted, false);
    db::Query q(attachment, tr, sql);
    q.setParam(QStringLiteral("CEG"), qint64(f.cegId));
    if (f.from) q.setParam(QStringLiteral("TOL"), QDateTime(*f.from, QTime(0, 0)));
    if (f.to) q.setParam(QStringLiteral("IG"), QDateTime(f.to->addDays(1), QTime(0, 0)));
    if (f.userId) q.setParam(QStringLiteral("FELH"), *f.userId);
    if (!f.table.isEmpty()) q.setParam(QStringLiteral("TABLA"), f.table);
    if (!f.voucherNumber.trimmed().isEmpty()) q.setParam(QStringLiteral("SZAM"), f.voucherNumber.trimmed());
    std::vector<ChangeLine> out;
    Names names(attachment, tr);
    for (q.open(); !q.eof(); q.next()) {
        ChangeLine base;
        base.logId = q.asInt(QStringLiteral("ID")).value_or(0);
        base.moment = q.asDateTime(QStringLiteral("IDOPONT")).value_or(QDateTime());
        base.user = q.asString(QStringLiteral("FELHASZNALO")).value_or(QString()).trimmed();
        const QString table = q.asString(QStringLiteral("TABLA")).value_or(QString()).trimmed();
        base.table = tableTitle(table);
        base.key = q.asString(QStringLiteral("KULCS")).value_or(QString()).trimmed();
        base.voucherNumber = q.asString(QStringLiteral("BIZONYLATSZAM")).value_or(QString()).trimmed();
        base.operation = operationTitle(q.asString(QStringLiteral("MUVELET")).value_or(QString()).trimmed());
        for (const ColumnChange& c : parseChanges(q.asString(QStringLiteral("VALTOZAS")).value_or(QString()))) {
            ChangeLine line = base;
            line.column = columnTitle(table, c.column);
            line.oldValue = names.text(c.column, c.oldValue);
            line.newValue = names.text(c.column, c.newValue);
            out.push_back(std::move(line));
        }
    }
    q.close();
    tr.commit();
    return out;
}

}  // namespace reports
