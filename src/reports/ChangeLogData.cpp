/*
 * Reads a company's change log and turns each logged change into readable lines. readChangeLog
 * builds the query from the filter and reads it in one read-only transaction. For each entry,
 * parseChanges splits the logged text into column changes, and each one gives a ChangeLine with
 * titles from tableTitle, columnTitle and operationTitle. Names works in that same transaction and
 * turns keys into current names and voucher numbers, caching each table and each id so a long log
 * reads every lookup once. A typed voucher number narrows the query loosely, and
 * voucherNumberMatches then checks each entry exactly.
 */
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
    // An unquoted NULL is an absent value. At the end of the text mid returns a shorter string, so
    // the test simply fails.
    if (text.mid(pos, 4) == QLatin1String("NULL")) {
        value.reset();
        pos += 4;
        return true;
    }
    // Anything other than a quote here is malformed, and the caller stops parsing.
    if (pos >= text.size() || text[pos] != u'\'') return false;
    QString v;
    for (++pos; pos < text.size(); ++pos) {
        if (text[pos] != u'\'') {
            v += text[pos];
            continue;
        }
        // A doubled quote is one quote in the value: 'it''s' reads as it's.
        if (pos + 1 < text.size() && text[pos + 1] == u'\'') {
            v += u'\'';
            ++pos;
            continue;
        }
        // The closing quote: pos is left just after it.
        ++pos;
        value = v;
        return true;
    }
    // An unterminated quote fails.
    return false;
}

// How a column's value reads.
enum class Kind { Text, Money, Flag, Direction, NegativeRule, Reference, Voucher };

// The reading of one column, with the looked-up table for references.
struct ColumnKind {
    Kind kind = Kind::Text;
    QString table;  // Reference: the table whose NEV names the key
};

ColumnKind kindOf(const QString& column)
{
    static const QHash<QString, ColumnKind> kinds = {
        {QStringLiteral("NETTO"), {Kind::Money, {}}},
        {QStringLiteral("AFA"), {Kind::Money, {}}},
        {QStringLiteral("BRUTTO"), {Kind::Money, {}}},
        {QStringLiteral("NYITO"), {Kind::Money, {}}},
        {QStringLiteral("MAX_ZARO_KESZLET"), {Kind::Money, {}}},
        {QStringLiteral("KP_FIZETESI_KORLAT"), {Kind::Money, {}}},
        {QStringLiteral("ELO"), {Kind::Flag, {}}},
        {QStringLiteral("LEZART"), {Kind::Flag, {}}},
        {QStringLiteral("RONTOTT"), {Kind::Flag, {}}},
        {QStringLiteral("NYOMTATVA"), {Kind::Flag, {}}},
        {QStringLiteral("USELAST"), {Kind::Flag, {}}},
        {QStringLiteral("SZIGORU_SZAMADAS"), {Kind::Flag, {}}},
        {QStringLiteral("NEGATIV"), {Kind::Flag, {}}},
        {QStringLiteral("BIZ_PREVIEW"), {Kind::Flag, {}}},
        {QStringLiteral("KP_KORLAT_FELETT"), {Kind::Flag, {}}},
        {QStringLiteral("BIZONYLAT_IRANYA"), {Kind::Direction, {}}},
        {QStringLiteral("NEGATIV_TILTAS"), {Kind::NegativeRule, {}}},
        {QStringLiteral("ID_PARTNER"), {Kind::Reference, QStringLiteral("PARTNER")}},
        {QStringLiteral("ID_BEFIZETO"), {Kind::Reference, QStringLiteral("PARTNER")}},
        {QStringLiteral("PENZTAROS_ID"), {Kind::Reference, QStringLiteral("PENZTAROS")}},
        {QStringLiteral("UJUZER"), {Kind::Reference, QStringLiteral("PENZTAROS")}},
        {QStringLiteral("RONTAS_UJUZER"), {Kind::Reference, QStringLiteral("PENZTAROS")}},
        {QStringLiteral("JOGCIM_ID"), {Kind::Reference, QStringLiteral("JOGCIM")}},
        {QStringLiteral("AFA_ID"), {Kind::Reference, QStringLiteral("AFA")}},
        {QStringLiteral("ID_AFA"), {Kind::Reference, QStringLiteral("AFA")}},
        {QStringLiteral("ID_BIZONYLAT_TOMB"), {Kind::Reference, QStringLiteral("BIZONYLAT_TOMB")}},
        {QStringLiteral("DEF_BIZTOMB"), {Kind::Reference, QStringLiteral("BIZONYLAT_TOMB")}},
        {QStringLiteral("PENZTAR_ID"), {Kind::Reference, QStringLiteral("PENZTAR")}},
        {QStringLiteral("ID_PENZTAR"), {Kind::Reference, QStringLiteral("PENZTAR")}},
        {QStringLiteral("DEF_PENZTAR"), {Kind::Reference, QStringLiteral("PENZTAR")}},
        {QStringLiteral("VAROS_ID"), {Kind::Reference, QStringLiteral("VAROS")}},
        {QStringLiteral("ID_DEVIZA"), {Kind::Reference, QStringLiteral("DEVIZA")}},
        {QStringLiteral("BANK_ID"), {Kind::Reference, QStringLiteral("BANK")}},
        {QStringLiteral("CEG_ID"), {Kind::Reference, QStringLiteral("CEG")}},
        {QStringLiteral("BIZONYLAT_ID"), {Kind::Voucher, {}}},
        {QStringLiteral("SZTORNO_ID"), {Kind::Voucher, {}}},
        {QStringLiteral("SZTORNOZOTT_ID"), {Kind::Voucher, {}}},
    };
    // A column not in the table gets the default: Text with no table.
    return kinds.value(column);
}

// The names of the rows other rows point at, read once per table, and the numbers of
// the vouchers met, read once each: the names they have now.
class Names {
public:
    // Holds references, so a Names must not outlive the attachment and transaction it was given.
    Names(db::Attachment& a, db::Transaction& tr) : a_(a), tr_(tr) {}

    // The NEV of row `id` of `table`; empty when there is none.
    QString name(const QString& table, qint64 id)
    {
        // The whole table is loaded on its first request; an id with no row then reads as empty.
        auto it = names_.find(table);
        if (it == names_.end()) it = names_.insert(table, load(table));
        return it->value(id);
    }
    QString voucherNumber(qint64 id)
    {
        auto it = vouchers_.find(id);
        // Empty answers are cached too, so a deleted voucher is not queried again.
        if (it == vouchers_.end())
            it = vouchers_.insert(id, single(QStringLiteral("select BIZONYLATSZAM from BIZONYLAT where ID = :ID"), id));
        return *it;
    }
    QString itemTitle(qint64 id)
    {
        auto it = items_.find(id);
        if (it == items_.end())
            it = items_.insert(id, single(QStringLiteral("select JOGCIM_NEV from BIZONYLAT_TETEL where ID = :ID"), id));
        return *it;
    }

    // How a logged value reads for its column. A null value gives an empty text, and a value the
    // kind cannot read is returned as logged.
    QString text(const QString& column, const std::optional<QString>& value)
    {
        if (!value) return QString();
        const ColumnKind k = kindOf(column);
        const QString v = value->trimmed();
        bool isNumber = false;
        // Numbers are recognised on the trimmed value, so " 12" counts as 12.
        const qint64 n = v.toLongLong(&isNumber);
        switch (k.kind) {
            case Kind::Money:
                // A value that does not parse as money is returned unchanged.
                if (const auto m = common::Money::parse(v)) return m->toString();
                return *value;
            case Kind::Flag:
                if (!isNumber) return *value;
                // Any nonzero number reads Igen: "1" and "-1" give Igen, "0" gives Nem.
                return n != 0 ? QStringLiteral("Igen") : QStringLiteral("Nem");
            case Kind::Direction:
                if (isNumber && n == 1) return QStringLiteral("Bevétel");
                if (isNumber && n == -1) return QStringLiteral("Kiadás");
                return *value;
            case Kind::NegativeRule:
                if (isNumber && n == 0) return QStringLiteral("Figyelmeztet");
                if (isNumber && n == 1) return QStringLiteral("Tilt");
                return *value;
            // A key with a current name shows that name. Key 0 gives empty text, and an unknown
            // key 42 gives "ismeretlen (42)".
            case Kind::Reference: {
                if (!isNumber) return *value;
                const QString found = name(k.table, n);
                if (!found.isEmpty()) return found;
                return n == 0 ? QString() : QStringLiteral("ismeretlen (%1)").arg(n);
            }
            case Kind::Voucher: {
                if (!isNumber) return *value;
                const QString found = voucherNumber(n);
                if (!found.isEmpty()) return found;
                // A voucher no longer present reads as "törölt bizonylat".
                return n == 0 ? QString() : QStringLiteral("törölt bizonylat");
            }
            case Kind::Text:
                break;
        }
        // Plain text goes through valueText, so logged dates and amounts are still formatted.
        return valueText(value);
    }

private:
    QHash<qint64, QString> load(const QString& table)
    {
        QHash<qint64, QString> out;
        // A cashier without a name falls back to JUZER, so every cashier row names someone.
        const bool user = table == QLatin1String("PENZTAROS");
        db::Query q(a_, tr_,
                    {user ? QStringLiteral("select ID, coalesce(nullif(trim(NEV), ''), JUZER) as NEV from PENZTAROS")
                          : QStringLiteral("select ID, NEV from %1").arg(table)});
        for (q.open(); !q.eof(); q.next())
            out.insert(q.asInt(QStringLiteral("ID")).value_or(0),
                       q.asString(QStringLiteral("NEV")).value_or(QString()).trimmed());
        q.close();
        return out;
    }
    QString single(const QString& sql, qint64 id)
    {
        db::Query q(a_, tr_, {sql});
        q.setParam(QStringLiteral("ID"), id);
        q.open();
        // The first column of the first row, trimmed; no row gives an empty text.
        const QString out = q.eof() ? QString() : db::displayText(q.valueAt(0)).trimmed();
        q.close();
        return out;
    }

    db::Attachment& a_;
    db::Transaction& tr_;
    QHash<QString, QHash<qint64, QString>> names_;
    QHash<qint64, QString> vouchers_, items_;
};

// The value a change gave a column (new, else old: a deletion keeps the old).
QString loggedValue(const std::vector<ColumnChange>& changes, const QString& column)
{
    // The first change of that column counts: its new value, or its old one for a deletion.
    for (const ColumnChange& c : changes)
        if (c.column == column) return c.newValue.value_or(c.oldValue.value_or(QString())).trimmed();
    return QString();
}

// Which row a change is about, by the name it has now, else the name it was logged
// with; a voucher is named by its number in a column of its own.
QString subjectOf(Names& names, const QString& table, const QString& key, const std::vector<ColumnChange>& changes)
{
    bool isNumber = false;
    const qint64 id = key.toLongLong(&isNumber);
    // An item is named by its current title, else its logged JOGCIM_NEV, else just "Tétel".
    if (table == QLatin1String("BIZONYLAT_TETEL")) {
        QString title = isNumber ? names.itemTitle(id) : QString();
        if (title.isEmpty()) title = loggedValue(changes, QStringLiteral("JOGCIM_NEV"));
        return title.isEmpty() ? QStringLiteral("Tétel") : QStringLiteral("Tétel: ") + title;
    }
    if (table == QLatin1String("BIZONYLAT_TOMB") || table == QLatin1String("PENZTAR") ||
        table == QLatin1String("CEG")) {
        const QString name = isNumber ? names.name(table, id) : QString();
        // A renamed or deleted pad, desk or company falls back to the NEV in the log.
        return name.isEmpty() ? loggedValue(changes, QStringLiteral("NEV")) : name;
    }
    if (table == QLatin1String("NYITO")) {
        // The key is the year, then '/' and the desk id. A desk without a name leaves the year
        // alone, and a desk part that is not a number looks up id 0.
        const QString year = key.section(u'/', 0, 0);
        const qint64 desk = key.section(u'/', 1, 1).toLongLong();
        const QString name = names.name(QStringLiteral("PENZTAR"), desk);
        return name.isEmpty() ? year : QStringLiteral("%1, %2").arg(year, name);
    }
    // Other tables have no subject; the voucher number column names their rows.
    return QString();
}

// The serial of a voucher number: its longest run of digits (the zero-padded serial
// between the pad's prefix and suffix), as a number without leading zeros.
QString serialOf(const QString& number)
{
    // "PT-000123/B" has the runs "000123" and "B"-less digits, so the serial is "123". On a tie
    // the first run is kept, and "0000" gives "0", because the loop keeps the last digit.
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    QString best;
    for (auto it = digits.globalMatch(number); it.hasNext();) {
        const QString run = it.next().captured();
        if (run.size() > best.size()) best = run;
    }
    if (best.isEmpty()) return best;
    qsizetype i = 0;
    while (i + 1 < best.size() && best[i] == u'0') ++i;
    return best.mid(i);
}

}  // namespace

// Each change is "COLUMN: old -> new", with changes separated by newlines. Parsing stops at the
// first malformed part and keeps what it read up to there.
std::vector<ColumnChange> parseChanges(const QString& text)
{
    std::vector<ColumnChange> out;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype colon = text.indexOf(QLatin1String(": "), pos);
        // No further colon means no further change.
        if (colon < 0) break;
        ColumnChange c;
        c.column = text.mid(pos, colon - pos);
        pos = colon + 2;
        if (!readValue(text, pos, c.oldValue)) break;
        if (text.mid(pos, 4) != QLatin1String(" -> ")) break;
        pos += 4;
        if (!readValue(text, pos, c.newValue)) break;
        out.push_back(std::move(c));
        // The newline between changes is optional.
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
    // An unknown table shows its raw name.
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
        return QStringLiteral("Negatív pénztár figyelmen kívül hagyása");
    if (table == QLatin1String("CEG") && column == QLatin1String("NEV")) return QStringLiteral("Cégnév");
    if (table == QLatin1String("PENZTAR") && column == QLatin1String("NEV")) return QStringLiteral("Pénztár neve");
    if (table == QLatin1String("BIZONYLAT_TOMB") && column == QLatin1String("NEV"))
        return QStringLiteral("Bizonylattömb neve");
    if (table == QLatin1String("BIZONYLAT_TOMB") && column == QLatin1String("SORSZAM"))
        return QStringLiteral("Utolsó kiadott sorszám");
    // The same direction column is the pad's kind on a pad and income or expense elsewhere.
    if (column == QLatin1String("BIZONYLAT_IRANYA"))
        return table == QLatin1String("BIZONYLAT_TOMB") ? QStringLiteral("Fajtája") : QStringLiteral("Bevétel/kiadás");
    static const QHash<QString, QString> titles = {
        {QStringLiteral("ID"), QStringLiteral("Azonosító")},
        {QStringLiteral("PENZTAROS_ID"), QStringLiteral("Pénztáros")},
        {QStringLiteral("ID_BIZONYLAT_TOMB"), QStringLiteral("Bizonylattömb")},
        {QStringLiteral("ID_BEFIZETO"), QStringLiteral("Befizető")},
        {QStringLiteral("ID_PARTNER"), QStringLiteral("Partner")},
        {QStringLiteral("DATUM"), QStringLiteral("Dátum")},
        {QStringLiteral("NYOMTATVA"), QStringLiteral("Kinyomtatva")},
        {QStringLiteral("NYOMTATAS_SZAMA"), QStringLiteral("Nyomtatások száma")},
        {QStringLiteral("UDATUM"), QStringLiteral("Utolsó módosítás ideje")},
        {QStringLiteral("UJUZER"), QStringLiteral("Utolsó módosító")},
        {QStringLiteral("BIZONYLATSZAM"), QStringLiteral("Bizonylatszám")},
        {QStringLiteral("NETTO"), QStringLiteral("Nettó")},
        {QStringLiteral("AFA"), QStringLiteral("Áfa")},
        {QStringLiteral("BRUTTO"), QStringLiteral("Bruttó")},
        {QStringLiteral("BIZSZAM"), QStringLiteral("Sorszám")},
        {QStringLiteral("ELO"), QStringLiteral("Érvényes (nem törölt)")},
        {QStringLiteral("LEZART"), QStringLiteral("Lezárva")},
        {QStringLiteral("FELVEVEDAT"), QStringLiteral("Rögzítés ideje")},
        {QStringLiteral("CEG_ID"), QStringLiteral("Cég")},
        {QStringLiteral("RONTOTT"), QStringLiteral("Rontott bizonylat")},
        {QStringLiteral("RONTAS_OKA"), QStringLiteral("Rontás oka")},
        {QStringLiteral("RONTAS_UJUZER"), QStringLiteral("Rontotta")},
        {QStringLiteral("RONTAS_DATUM"), QStringLiteral("Rontás ideje")},
        {QStringLiteral("SZTORNO_ID"), QStringLiteral("Sztornó bizonylata")},
        {QStringLiteral("SZTORNOZOTT_ID"), QStringLiteral("Sztornózott bizonylat")},
        {QStringLiteral("KP_KORLAT_FELETT"), QStringLiteral("Készpénzfizetési korlát felett")},
        {QStringLiteral("JOGCIM_ID"), QStringLiteral("Jogcím")},
        {QStringLiteral("JOGCIM_NEV"), QStringLiteral("Jogcím neve")},
        {QStringLiteral("JOGCIIM_FOKONYV"), QStringLiteral("Jogcím főkönyvi száma")},
        {QStringLiteral("AFA_ID"), QStringLiteral("Áfakulcs")},
        {QStringLiteral("ID_AFA"), QStringLiteral("Áfakulcs")},
        {QStringLiteral("BIZONYLAT_ID"), QStringLiteral("Bizonylat")},
        {QStringLiteral("FOKONYVISZAM"), QStringLiteral("Főkönyvi szám")},
        {QStringLiteral("SZAMLASZAM"), QStringLiteral("Számlaszám")},
        {QStringLiteral("KTGHELY"), QStringLiteral("Költséghely")},
        {QStringLiteral("PENZTAR_ID"), QStringLiteral("Pénztár")},
        {QStringLiteral("ID_PENZTAR"), QStringLiteral("Pénztár")},
        {QStringLiteral("ID_BIZONYLAT_FAJTA"), QStringLiteral("Bizonylatfajta")},
        {QStringLiteral("ID_BIZ_FAJTA"), QStringLiteral("Bizonylatfajta (régi)")},
        {QStringLiteral("ID_DEVIZA"), QStringLiteral("Devizanem")},
        {QStringLiteral("ELOTAG"), QStringLiteral("Előtag")},
        {QStringLiteral("UTOTAG"), QStringLiteral("Utótag")},
        {QStringLiteral("SORSZAM"), QStringLiteral("Sorszám")},
        {QStringLiteral("KEZDOSZORSZAM"), QStringLiteral("Kezdő sorszám")},
        {QStringLiteral("UTOLSOKIADAS"), QStringLiteral("Utolsó kiadás ideje")},
        {QStringLiteral("MGJ"), QStringLiteral("Megjegyzés")},
        {QStringLiteral("NEV"), QStringLiteral("Név")},
        {QStringLiteral("BANK_ID"), QStringLiteral("Bankszámla")},
        {QStringLiteral("MAX_ZARO_KESZLET"), QStringLiteral("Legnagyobb záró pénzkészlet")},
        {QStringLiteral("EV"), QStringLiteral("Év")},
        {QStringLiteral("VAROS_ID"), QStringLiteral("Város")},
        {QStringLiteral("UTCA"), QStringLiteral("Utca, házszám")},
        {QStringLiteral("ADOSZAM"), QStringLiteral("Adószám")},
        {QStringLiteral("CEGJEGYZEKSZAM"), QStringLiteral("Cégjegyzékszám")},
        {QStringLiteral("USELAST"), QStringLiteral("Utolsó tömb használata")},
        {QStringLiteral("SZIGORU_SZAMADAS"), QStringLiteral("Szigorú számadás")},
        {QStringLiteral("NEGATIV_TILTAS"), QStringLiteral("Negatív pénztáregyenleg mentéskor")},
        {QStringLiteral("KP_FIZETESI_KORLAT"), QStringLiteral("Készpénzfizetési korlát")},
        {QStringLiteral("DEF_PENZTAR"), QStringLiteral("Alapértelmezett pénztár")},
        {QStringLiteral("DEF_BIZTOMB"), QStringLiteral("Alapértelmezett bizonylattömb")},
        {QStringLiteral("DEF_PRINTER"), QStringLiteral("Bizonylatok alapértelmezett nyomtatója")},
        {QStringLiteral("BIZ_PREVIEW"), QStringLiteral("Bizonylatok azonnali nyomtatása")},
        {QStringLiteral("DEF_PLD"), QStringLiteral("Nyomtatási példányszám")},
    };
    const auto it = titles.constFind(column);
    if (it != titles.cend()) return *it;
    // A column no list knows yet: its words, not its raw name.
    QString spelt = column.toLower().replace(u'_', u' ').simplified();
    if (!spelt.isEmpty()) spelt[0] = spelt[0].toUpper();
    return spelt;
}

QString operationTitle(const QString& op)
{
    if (op == u"U") return QStringLiteral("Új");
    if (op == u"M") return QStringLiteral("Módosítás");
    if (op == u"T") return QStringLiteral("Törlés");
    // An unknown operation code is shown as logged.
    return op;
}

QString valueText(const std::optional<QString>& value)
{
    if (!value) return QString();
    // Only the full timestamp with four fractional digits is matched. Midnight shows the short
    // date alone; any other time adds hh:mm:ss and drops the fraction.
    static const QRegularExpression moment(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2}) (\\d{2}):(\\d{2}):(\\d{2})\\.\\d{4}$"));
    // Only numbers with exactly two decimals, such as "-1500.00", are formatted as money; ids and
    // counts stay as they are.
    static const QRegularExpression amount(QStringLiteral("^-?\\d+\\.\\d{2}$"));
    const QRegularExpressionMatch m = moment.match(*value);
    if (m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        const QString time = m.captured(4) + u':' + m.captured(5) + u':' + m.captured(6);
        return time == QLatin1String("00:00:00") ? common::shortDate(d) : common::shortDate(d) + u' ' + time;
    }
    if (amount.match(*value).hasMatch())
        if (const auto money = common::Money::parse(*value)) return money->toString();
    return *value;
}

bool voucherNumberMatches(const QString& voucherNumber, const QString& typed)
{
    const QString t = typed.trimmed();
    // An empty number matches every entry.
    if (t.isEmpty()) return true;
    static const QRegularExpression digitsOnly(QStringLiteral("^\\d+$"));
    // Typed digits compare serials: "123" matches "PT-000123/B" and "00123". An empty voucher
    // number never matches.
    if (digitsOnly.match(t).hasMatch())
        return !voucherNumber.trimmed().isEmpty() && serialOf(voucherNumber) == serialOf(t);
    // Any other text must equal the whole number, ignoring case and surrounding spaces.
    return voucherNumber.trimmed().compare(t, Qt::CaseInsensitive) == 0;
}

std::vector<ChangeLine> readChangeLog(db::Attachment& attachment, const ChangeLogFilter& f)
{
    // Both the number the entry was logged with and the voucher's current one are read. Entries
    // without a company are kept alongside the company's own.
    QStringList sql{
        QStringLiteral("select n.ID, n.IDOPONT, n.UJUZER, n.DB_FELHASZNALO, n.TABLA, n.KULCS, n.MUVELET, n.VALTOZAS,"),
        QStringLiteral("  n.BIZONYLATSZAM as SZAM_AKKOR, b.BIZONYLATSZAM as SZAM_MOST"),
        QStringLiteral("from VALTOZASNAPLO n"),
        QStringLiteral("left join BIZONYLAT b on b.ID = n.BIZONYLAT_ID"),
        QStringLiteral("where (n.CEG_ID = :CEG or n.CEG_ID is null)"),
    };
    const QString typed = f.voucherNumber.trimmed();
    // The engine narrows by the digits or the text typed; whole numbers are told apart
    // below, where the serial of a number is known.
    static const QRegularExpression digitsOnly(QStringLiteral("^\\d+$"));
    // Typed digits narrow by their serial without leading zeros, so "00123" searches for "123" and
    // finds it under any padding; the exact check is made per row below.
    const QString narrowing = digitsOnly.match(typed).hasMatch() ? serialOf(typed) : typed;
    if (f.from) sql << QStringLiteral("and n.IDOPONT >= :TOL");
    // The upper bound is the next day's midnight, exclusive, so the whole last day is included.
    if (f.to) sql << QStringLiteral("and n.IDOPONT < :IG");
    if (f.userId) sql << QStringLiteral("and n.UJUZER = :FELH");
    if (!f.table.isEmpty()) sql << QStringLiteral("and n.TABLA = :TABLA");
    if (!typed.isEmpty())
        sql << QStringLiteral("and (n.BIZONYLATSZAM containing :SZAM or b.BIZONYLATSZAM containing :SZAM)");
    sql << QStringLiteral("order by n.ID");
    db::Transaction tr(attachment, db::Transaction::Profile::ReadOnly, false);
    db::Query q(attachment, tr, sql);
    q.setParam(QStringLiteral("CEG"), qint64(f.cegId));
    if (f.from) q.setParam(QStringLiteral("TOL"), QDateTime(*f.from, QTime(0, 0)));
    if (f.to) q.setParam(QStringLiteral("IG"), QDateTime(f.to->addDays(1), QTime(0, 0)));
    if (f.userId) q.setParam(QStringLiteral("FELH"), *f.userId);
    if (!f.table.isEmpty()) q.setParam(QStringLiteral("TABLA"), f.table);
    if (!typed.isEmpty()) q.setParam(QStringLiteral("SZAM"), narrowing);
    std::vector<ChangeLine> out;
    // Names shares the transaction, so names are read as they stood when the log was read.
    Names names(attachment, tr);
    for (q.open(); !q.eof(); q.next()) {
        const QString then = q.asString(QStringLiteral("SZAM_AKKOR")).value_or(QString()).trimmed();
        const QString now = q.asString(QStringLiteral("SZAM_MOST")).value_or(QString()).trimmed();
        // Rows the loose search let through are dropped unless the old or the current number
        // matches exactly.
        if (!typed.isEmpty() && !voucherNumberMatches(then, typed) && !voucherNumberMatches(now, typed)) continue;
        ChangeLine base;
        base.logId = q.asInt(QStringLiteral("ID")).value_or(0);
        base.moment = q.asDateTime(QStringLiteral("IDOPONT")).value_or(QDateTime());
        // A logged program user is named from the cashiers, or shown with the unknown id.
        if (const auto user = q.asInt(QStringLiteral("UJUZER"))) {
            base.user = names.name(QStringLiteral("PENZTAROS"), *user);
            if (base.user.isEmpty()) base.user = QStringLiteral("ismeretlen felhasználó (%1)").arg(*user);
        } else {
            // Written outside the program (plain SQL, another tool), or by the program
            // before it named its user: only the engine's user is known.
            base.user = QStringLiteral("%1 (adatbázis-felhasználó)")
                            .arg(q.asString(QStringLiteral("DB_FELHASZNALO")).value_or(QString()).trimmed());
        }
        const QString table = q.asString(QStringLiteral("TABLA")).value_or(QString()).trimmed();
        base.table = tableTitle(table);
        base.key = q.asString(QStringLiteral("KULCS")).value_or(QString()).trimmed();
        // The current number is preferred, and the logged one is used for a voucher since deleted.
        base.voucherNumber = now.isEmpty() ? then : now;
        base.operation = operationTitle(q.asString(QStringLiteral("MUVELET")).value_or(QString()).trimmed());
        const std::vector<ColumnChange> changes =
            parseChanges(q.asString(QStringLiteral("VALTOZAS")).value_or(QString()));
        base.subject = subjectOf(names, table, base.key, changes);
        bool any = false;
        for (const ColumnChange& c : changes) {
            // The row's own key says nothing to a reader: the subject and the voucher
            // number name the row.
            if (c.column == QLatin1String("ID")) continue;
            ChangeLine line = base;
            line.column = columnTitle(table, c.column);
            line.oldValue = names.text(c.column, c.oldValue);
            line.newValue = names.text(c.column, c.newValue);
            out.push_back(std::move(line));
            any = true;
        }
        // An entry with no readable change still gives one line, with empty column and values.
        if (!any) out.push_back(std::move(base));
    }
    q.close();
    // The read-only transaction is committed only after every lookup by Names is done.
    tr.commit();
    return out;
}

}  // namespace reports
