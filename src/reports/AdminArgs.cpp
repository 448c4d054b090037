#include "reports/AdminArgs.h"

#include "common/HuFormat.h"
#include "db/Attachment.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "printing/Report.h"

#include <QFile>

#include <cstdio>

namespace reports::admin {

void out(const QString& s) { std::fprintf(stdout, "%s\n", s.toLocal8Bit().constData()); }
void err(const QString& s) { std::fprintf(stderr, "Hiba: %s\n", s.toLocal8Bit().constData()); }
void note(const QString& s)
{
    std::fprintf(stderr, "%s\n", s.toLocal8Bit().constData());
    std::fflush(stderr);
}

int usage()
{
    std::fprintf(stderr,
                 "Használat:\n"
                 "  tamorin-admin ledger-export ADATBÁZIS KIMENET --company ID --user FELHASZNÁLÓ "
                 "[feltételek]\n"
                 "  tamorin-admin cash-report ADATBÁZIS KIMENET.pdf --company ID --desk ID --from "
                 "ÉÉÉÉ-HH-NN "
                 "--to ÉÉÉÉ-HH-NN [feltételek] [--daily]\n"
                 "  tamorin-admin close ADATBÁZIS --company ID --user FELHASZNÁLÓ --date ÉÉÉÉ-HH-NN "
                 "[--log KIMENET.pdf]\n"
                 "  tamorin-admin cash-count-report ADATBÁZIS KIMENET.pdf --count ID\n"
                 "  tamorin-admin over-limit ADATBÁZIS --company ID --desk ID --from ÉÉÉÉ-HH-NN --to ÉÉÉÉ-HH-NN "
                 "[--out KIMENET.pdf]\n"
                 "  tamorin-admin cash-limit ADATBÁZIS --company ID --month ÉÉÉÉ-HH [--out KIMENET.pdf]\n"
                 "Feltételek: --desk ID --pad ID --from ÉÉÉÉ-HH-NN --to ÉÉÉÉ-HH-NN --cashier ID\n"
                 "            --number-from N --number-to N --amount-from ÖSSZEG --amount-to ÖSSZEG\n"
                 "            --partner NÉVKEZDET\n");
    return 2;
}

const QStringList kValueOptions = {"company", "user",        "desk",      "pad",         "from",      "to",
                                   "cashier", "number-from", "number-to", "amount-from", "amount-to", "date",
                                   "log",     "count",       "month",     "out",         "partner"};

Args parse(const QStringList& list)
{
    Args a;
    for (int i = 0; i < list.size(); ++i) {
        const QString& s = list[i];
        if (!s.startsWith(QStringLiteral("--"))) {
            a.positional << s;
            continue;
        }
        const QString name = s.mid(2);
        if (name == u"daily") {
            if (a.options.contains(name)) throw ReportError(QStringLiteral("A(z) %1 kétszer szerepel.").arg(s));
            a.options.insert(name, QString());
            continue;
        }
        if (!kValueOptions.contains(name)) throw ReportError(QStringLiteral("Ismeretlen kapcsoló: %1").arg(s));
        if (i + 1 >= list.size()) throw ReportError(QStringLiteral("Hiányzik a(z) %1 értéke.").arg(s));
        if (a.options.contains(name)) throw ReportError(QStringLiteral("A(z) %1 kétszer szerepel.").arg(s));
        a.options.insert(name, list[++i]);
    }
    return a;
}

QString required(const Args& a, const QString& name)
{
    if (!a.options.contains(name)) throw ReportError(QStringLiteral("Hiányzik a --%1 kapcsoló.").arg(name));
    return a.options.value(name);
}

// Keys and serial numbers are 32-bit integers in the database: a value beyond that must be
// refused here, naming the option, not by the engine naming its internal parameter.
constexpr qint64 kMaxInteger = 2147483647;

qint64 integer(const QString& name, const QString& text, qint64 min)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok || text.trimmed() != text)
        throw ReportError(QStringLiteral("A(z) --%1 értéke nem egész szám: %2").arg(name, text));
    if (v < min || v > kMaxInteger)
        throw ReportError(
            QStringLiteral("A(z) --%1 értéke %2 és %3 között lehet: %4").arg(name).arg(min).arg(kMaxInteger).arg(text));
    return v;
}

QDate isoDate(const QString& name, const QString& text)
{
    const QDate d = QDate::fromString(text, Qt::ISODate);
    if (!d.isValid() || text.size() != 10)
        throw ReportError(QStringLiteral("A(z) --%1 értéke nem dátum (ÉÉÉÉ-HH-NN): %2").arg(name, text));
    return d;
}

// Read as the window's amount fields read it: "12 345,67" or "12345", never "1e5".
common::Money amount(const QString& name, const QString& text)
{
    const common::TypedAmount m = common::parseAmount(text, common::kNonNegativeAmount);
    if (!m.amount) throw ReportError(QStringLiteral("A(z) --%1 értéke hibás. %2").arg(name, m.refusal));
    return *m.amount;
}

// One row of a lookup by key, or an error naming what was not found.
db::Value lookupOne(db::Attachment& att, const QString& sql, const QMap<QString, db::Value>& params,
                    const QString& column, const QString& missing)
{
    db::Transaction t(att);
    db::Query q(att, t, {sql});
    for (auto it = params.begin(); it != params.end(); ++it) q.setParam(it.key(), it.value());
    q.open();
    if (q.eof()) {
        q.close();
        throw ReportError(missing);
    }
    db::Value v = q.value(column);
    q.close();
    return v;
}

void checkCompany(db::Attachment& att, qint64 ceg)
{
    lookupOne(att, "select ID from CEG where ID = :ID and ELO = 1", {{"ID", ceg}}, "ID",
              QStringLiteral("Nincs ilyen cég: %1").arg(ceg));
}

// The selection the window's controls would give for these bounds: the desk, pad and
// cashier by their names, as the condition text shows them.
Selection selectionFrom(db::Attachment& att, qint64 ceg, const Args& a)
{
    Selection s;
    auto choice = [&](const QString& option, const QString& sql, bool company, const QString& missing) {
        const qint64 id = integer(option, a.options.value(option));
        QMap<QString, db::Value> params{{"ID", id}};
        if (company) params.insert("CID", ceg);
        const db::Value name = lookupOne(att, sql, params, "NEV", missing.arg(id));
        return LookupChoice{id, db::displayText(name)};
    };
    if (a.options.contains("desk"))
        s.penztar = choice("desk", "select NEV from PENZTAR where ID = :ID and CEG_ID = :CID and ELO = 1", true,
                           QStringLiteral("Nincs ilyen pénztár: %1"));
    if (a.options.contains("pad"))
        s.tomb = choice("pad", "select NEV from BIZONYLAT_TOMB where ID = :ID and CEG_ID = :CID and ELO = 1", true,
                        QStringLiteral("Nincs ilyen pénztártömb: %1"));
    if (a.options.contains("cashier"))
        s.juzer = choice("cashier", "select NEV from PENZTAROS where ID = :ID and ELO = 1", false,
                         QStringLiteral("Nincs ilyen pénztáros: %1"));
    if (a.options.contains("from")) s.datumTol = isoDate("from", a.options.value("from"));
    if (a.options.contains("to")) s.datumIg = isoDate("to", a.options.value("to"));
    if (a.options.contains("number-from")) s.bizSzamTol = integer("number-from", a.options.value("number-from"), 0);
    if (a.options.contains("number-to")) s.bizSzamIg = integer("number-to", a.options.value("number-to"), 0);
    if (a.options.contains("amount-from")) s.osszegTol = amount("amount-from", a.options.value("amount-from"));
    if (a.options.contains("amount-to")) s.osszegIg = amount("amount-to", a.options.value("amount-to"));
    if (a.options.contains("partner")) {
        s.partner = a.options.value("partner").trimmed();
        if (s.partner.isEmpty()) throw ReportError(QStringLiteral("A(z) --partner értéke üres."));
    }
    auto value = [&](const char* name) { return a.options.value(QLatin1String(name)); };
    // Numbers and amounts of zero or below count as not given (as in the window).
    auto given = [](auto v) { return v > decltype(v){} ? std::optional(v) : std::nullopt; };
    checkRange(s.datumTol, s.datumIg, "from", "to", value("from"), value("to"));
    checkRange(given(s.bizSzamTol), given(s.bizSzamIg), "number-from", "number-to", value("number-from"),
               value("number-to"));
    checkRange(given(s.osszegTol), given(s.osszegIg), "amount-from", "amount-to", value("amount-from"),
               value("amount-to"));
    return s;
}

User userByLogin(db::Attachment& att, const QString& login)
{
    db::Transaction t(att);
    db::Query q(att, t, {"select ID, FELADOKOD from PENZTAROS where JUZER = :L and ELO = 1"});
    q.setParam("L", login);
    q.open();
    if (q.eof()) {
        q.close();
        throw ReportError(QStringLiteral("Nincs ilyen felhasználó: %1").arg(login));
    }
    User u{q.asInt("ID").value_or(0), q.asString("FELADOKOD").value_or(QString())};
    q.close();
    return u;
}

// Fails before anything is done when the PDF cannot be written there.
void probeWritable(const QString& path)
{
    QFile probe(path + QStringLiteral(".part"));
    if (!probe.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("A fájl nem hozható létre: %1\n%2").arg(path, probe.errorString()));
    probe.close();
    probe.remove();
}

void savePdf(const printing::Document& doc, const QString& path)
{
    if (!printing::writePdf(doc, path)) throw ReportError(QStringLiteral("A fájl nem írható: %1").arg(path));
}

}  // namespace reports::admin
