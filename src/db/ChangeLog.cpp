/*
 * Generates and installs one audit trigger per listed table, which writes each real change into
 * VALTOZASNAPLO, and keeps a hash chain over those rows in VALTOZASNAPLO_PECSET. installChangeLog
 * creates the two tables when neither exists, then replaces only triggers whose embedded mark
 * differs from the freshly generated body. sealChangeLog digests the unsealed rows, stores a new
 * seal that links to the previous one and stamps the rows' LANC, all in one snapshot transaction.
 * verifyChangeLog recomputes the whole chain from the rows. Both read rows through kRowSelect and
 * readRow, so their column order decides every digest.
 */
#include "db/ChangeLog.h"

#include "common/Messages.h"
#include "db/Attachment.h"
#include "db/DBExec.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/SchemaScripts.h"
#include "db/Transaction.h"

#include <QCryptographicHash>
#include <QHash>

#include <map>
#include <vector>

namespace db {

// The tables that installChangeLog gives a VN_ trigger, in the order it installs them.
const QStringList& changeLogTables()
{
    static const QStringList tables = {
        QStringLiteral("BIZONYLAT"), QStringLiteral("BIZONYLAT_TETEL"), QStringLiteral("BIZONYLAT_TOMB"),
        QStringLiteral("PENZTAR"),   QStringLiteral("NYITO"),           QStringLiteral("CEG"),
        QStringLiteral("PRG_SET"),
    };
    return tables;
}

namespace {

struct Column {
    QString name;
    int type = 0;  // rdb$field_type
};

// Lists the table's stored columns in declared order with their type codes; columns with computed
// BLR are left out, so the trigger never compares them. A NULL name or type reads as an empty name
// or 0.
std::vector<Column> columnsOf(Attachment& a, Transaction& tr, const QString& table)
{
    Query q(a, tr,
            {QStringLiteral("select trim(rf.rdb$field_name), f.rdb$field_type from rdb$relation_fields rf "
                            "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                            "where rf.rdb$relation_name = :T and f.rdb$computed_blr is null "
                            "order by rf.rdb$field_position")});
    q.setParam(QStringLiteral("T"), table);
    std::vector<Column> cols;
    for (q.open(); !q.eof(); q.next())
        cols.push_back({toText(q.valueAt(0)).value_or(QString()), static_cast<int>(toInt(q.valueAt(1)).value_or(0))});
    q.close();
    return cols;
}

// A value as the log shows it: NULL, or the text quoted the way SQL quotes it. Text
// blobs (remarks) are logged up to 1000 characters, so the widest row's changes fit
// the trigger's text variable even with every quote doubled.
QString quoted(const QString& ref, int type)
{
    // Type 261 keeps only its first 1000 characters; every type other than 14, 37 and 261 is cast
    // to VARCHAR(40).
    QString text;
    if (type == 14 || type == 37)
        text = ref;  // CHAR, VARCHAR
    else if (type == 261)
        text = QStringLiteral("CAST(SUBSTRING(%1 FROM 1 FOR 1000) AS VARCHAR(1000))").arg(ref);
    else
        text = QStringLiteral("CAST(%1 AS VARCHAR(40))").arg(ref);
    // Quotes are doubled inside the literal: O'Brien is logged as 'O''Brien'. A NULL value makes
    // the whole concatenation NULL, so COALESCE yields the bare word NULL.
    return QStringLiteral("COALESCE('''' || REPLACE(%1, '''', '''''') || '''', 'NULL')").arg(text);
}

bool has(const std::vector<Column>& cols, const QString& name)
{
    for (const Column& c : cols)
        if (c.name == name) return true;
    return false;
}

QByteArray sha256(const QByteArray& data) { return QCryptographicHash::hash(data, QCryptographicHash::Sha256); }

// One log row as it is sealed: every field framed by its length, so no two different
// rows give the same bytes; the seal number is part of it, so a row moved to another
// seal no longer matches.
struct LogRow {
    // The log row's ID; the verification keys its row map on it.
    qint64 id = 0;
    // The number of the seal that holds the row, from LANC; empty while the row is unsealed.
    std::optional<qint64> lanc;
    // Length-framed bytes of the first eleven selected columns, ID through VALTOZAS; LANC is left
    // out because sealing writes it after the digest has been taken.
    QByteArray canonical;
    // Trimmed TABLA, KULCS and IDOPONT text, used only in verification messages.
    QString table, key, moment;
};

// readRow relies on this column order (frames 0 to 10, LANC at 11), and sealChangeLog inserts
// "first N" right after the leading six characters "select".
const QString kRowSelect = QStringLiteral(
    "select ID, TABLA, KULCS, MUVELET, UJUZER, DB_FELHASZNALO, cast(IDOPONT as varchar(30)), CEG_ID, "
    "BIZONYLAT_ID, BIZONYLATSZAM, VALTOZAS, LANC from VALTOZASNAPLO");

// Each non-NULL value adds its UTF-8 byte length, a colon, the bytes and a semicolon, so "abc"
// adds "3:abc;" while NULL adds "-;". NULL and empty text therefore differ ("-;" against "0:;").
LogRow readRow(Query& q)
{
    LogRow r;
    r.id = toInt(q.valueAt(0)).value_or(0);
    for (int i = 0; i < 11; ++i) {
        const Value& v = q.valueAt(i);
        if (isNull(v)) {
            r.canonical += "-;";
            continue;
        }
        const QByteArray b = displayText(v).toUtf8();
        r.canonical += QByteArray::number(b.size()) + ':' + b + ';';
    }
    r.lanc = toInt(q.valueAt(11));
    r.table = displayText(q.valueAt(1)).trimmed();
    r.key = displayText(q.valueAt(2)).trimmed();
    r.moment = displayText(q.valueAt(6)).trimmed();
    return r;
}

// The seal number and a bar come before the row bytes, so the same row hashed under seal 4 and
// under seal 5 gives different digests.
QByteArray rowDigest(const LogRow& r, int seal) { return sha256(QByteArray::number(seal) + '|' + r.canonical); }

}  // namespace

// Builds the trigger from the table's current columns, so a column added later is logged only
// after the trigger is generated again. V gets one line per changed column, such as NEV: 'a' ->
// 'b'.
QString changeLogTriggerSql(Attachment& a, Transaction& tr, const QString& table)
{
    const std::vector<Column> cols = columnsOf(a, tr, table);
    QStringList body;
    body << QStringLiteral("  V = '';");
    for (const Column& c : cols) {
        // On insert every OLD value is NULL and on delete every NEW value is NULL, so each
        // non-NULL column is listed as changed in both cases.
        body << QStringLiteral("  IF (OLD.%1 IS DISTINCT FROM NEW.%1) THEN").arg(c.name)
             << QStringLiteral("    V = V || '%1: ' || %2 || ' -> ' || %3 || ASCII_CHAR(10);")
                    .arg(c.name, quoted(QStringLiteral("OLD.") + c.name, c.type),
                         quoted(QStringLiteral("NEW.") + c.name, c.type));
    }
    // An update that changes nothing is no change.
    body << QStringLiteral("  IF (V = '') THEN EXIT;")
         << QStringLiteral("  IF (INSERTING) THEN M = 'U'; ELSE IF (UPDATING) THEN M = 'M'; ELSE M = 'T';");
    // The user is the one logged in to the program on the writing connection, whatever
    // the write stamped (a closing, a pad's numbering or a deletion stamps nothing).
    // A connection without one (plain SQL, another tool) falls back to the row's stamp,
    // and that only when this write stamped it: a soft delete or a closing leaves the
    // previous writer's stamp, and a deletion has none.
    body << QStringLiteral("  U = RDB$GET_CONTEXT('USER_SESSION', '%1');")
                .arg(QString::fromLatin1(Attachment::kProgramUserContext));
    // Only tables with both stamp columns get the fallback; on the rest, a connection with no
    // program user logs U as NULL.
    if (has(cols, QStringLiteral("UJUZER")) && has(cols, QStringLiteral("UDATUM")))
        body << QStringLiteral(
            "  IF (U IS NULL AND (INSERTING OR (UPDATING AND (OLD.UJUZER IS DISTINCT FROM NEW.UJUZER "
            "OR OLD.UDATUM IS DISTINCT FROM NEW.UDATUM)))) THEN U = NEW.UJUZER;");
    // NYITO has no single key column: its key is EV and ID_PENZTAR joined by a slash, and its
    // company comes from the cash desk row.
    if (table == QLatin1String("NYITO")) {
        body << QStringLiteral("  K = COALESCE(NEW.EV, OLD.EV) || '/' || COALESCE(NEW.ID_PENZTAR, OLD.ID_PENZTAR);")
             << QStringLiteral(
                    "  SELECT CEG_ID FROM PENZTAR WHERE ID = COALESCE(NEW.ID_PENZTAR, OLD.ID_PENZTAR) "
                    "INTO :C;");
    } else if (has(cols, QStringLiteral("ID"))) {
        body << QStringLiteral("  K = COALESCE(NEW.ID, OLD.ID);");
    }
    // B and BS are set only for documents and their items; every other table logs them as NULL.
    if (table == QLatin1String("BIZONYLAT")) {
        body << QStringLiteral("  C = COALESCE(NEW.CEG_ID, OLD.CEG_ID);")
             << QStringLiteral("  B = COALESCE(NEW.ID, OLD.ID);")
             << QStringLiteral("  BS = COALESCE(NEW.BIZONYLATSZAM, OLD.BIZONYLATSZAM);");
    } else if (table == QLatin1String("BIZONYLAT_TETEL")) {
        // An item takes its company and document number from its parent document; when no parent
        // row is found, C and BS keep their NULL.
        body << QStringLiteral("  B = COALESCE(NEW.BIZONYLAT_ID, OLD.BIZONYLAT_ID);")
             << QStringLiteral("  SELECT CEG_ID, BIZONYLATSZAM FROM BIZONYLAT WHERE ID = :B INTO :C, :BS;");
    } else if (table == QLatin1String("CEG")) {
        body << QStringLiteral("  C = COALESCE(NEW.ID, OLD.ID);");
    } else if (has(cols, QStringLiteral("CEG_ID"))) {
        body << QStringLiteral("  C = COALESCE(NEW.CEG_ID, OLD.CEG_ID);");
    }
    // The table name is written into the statement literally as TABLA, and the ID comes from the
    // GEN_VALTOZASNAPLO generator.
    body << QStringLiteral(
                "  INSERT INTO VALTOZASNAPLO (ID, TABLA, KULCS, MUVELET, UJUZER, DB_FELHASZNALO, IDOPONT, "
                "CEG_ID, BIZONYLAT_ID, BIZONYLATSZAM, VALTOZAS)")
         << QStringLiteral(
                "  VALUES (GEN_ID(GEN_VALTOZASNAPLO, 1), '%1', :K, :M, :U, CURRENT_USER, CURRENT_TIMESTAMP, "
                ":C, :B, :BS, :V);")
                .arg(table);
    const QString text = body.join(u'\n');
    // The body's own digest marks the installed trigger, so the upgrade sees at once
    // whether it is current.
    const QString mark = QString::fromLatin1(sha256(text.toUtf8()).toHex().left(16));
    QStringList sql;
    // The variable declarations lie outside the digested body, and the mark is carried as a
    // comment that the engine keeps in the trigger source.
    sql << QStringLiteral("CREATE OR ALTER TRIGGER VN_%1 FOR %1").arg(table)
        << QStringLiteral("ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 20") << QStringLiteral("AS")
        << QStringLiteral("  DECLARE VARIABLE V VARCHAR(32000);") << QStringLiteral("  DECLARE VARIABLE M CHAR(1);")
        << QStringLiteral("  DECLARE VARIABLE U INTEGER;") << QStringLiteral("  DECLARE VARIABLE C INTEGER;")
        << QStringLiteral("  DECLARE VARIABLE B INTEGER;") << QStringLiteral("  DECLARE VARIABLE BS VARCHAR(50);")
        << QStringLiteral("  DECLARE VARIABLE K VARCHAR(60);") << QStringLiteral("BEGIN")
        << QStringLiteral("  /* valtozasnaplo %1 */").arg(mark) << text << QStringLiteral("END");
    return sql.join(u'\n');
}

// Returns false on the first failure. A bool result from DBSelectValue counts as failure, and so
// does a false result from DBExecScript. A generation error is shown as a warning here. tr must
// not be null, because the generator dereferences it.
bool installChangeLog(Database& db, Transaction* tr)
{
    const Value tables = DBSelectValue(db,
                                       QStringLiteral("select count(*) from rdb$relations where rdb$relation_name "
                                                      "in ('VALTOZASNAPLO', 'VALTOZASNAPLO_PECSET')"),
                                       tr);
    if (std::holds_alternative<bool>(tables)) return false;
    // The schema script runs only when neither log table exists.
    if (toInt(tables).value_or(0) == 0 && !DBExecScript(db, schemaScript(QStringLiteral("valtozasnaplo")), tr))
        return false;
    for (const QString& table : changeLogTables()) {
        QString sql;
        try {
            sql = changeLogTriggerSql(db.attachment(), *tr, table);
        } catch (const Error& e) {
            ShowWarning(dbExecErrorText(e));
            return false;
        }
        const int at = sql.indexOf(QStringLiteral("/* valtozasnaplo "));
        const QString mark = sql.mid(at, sql.indexOf(QStringLiteral("*/"), at) - at);
        const Value current =
            DBSelectValue(db,
                          QStringLiteral("select count(*) from rdb$triggers where rdb$trigger_name = 'VN_%1' and "
                                         "rdb$trigger_source containing '%2'")
                              .arg(table, mark),
                          tr);
        if (std::holds_alternative<bool>(current)) return false;
        if (toInt(current).value_or(0) != 0) continue;
        // SET TERM wraps the trigger because its body contains semicolons.
        if (!DBExecScript(
                db, {QStringLiteral("SET TERM ^ ;"), sql, QStringLiteral("^"), QStringLiteral("SET TERM ; ^")}, tr))
            return false;
    }
    return true;
}

// Seals up to maxRows unsealed rows (all of them when maxRows is 0 or less) as seal number last +
// 1. Returns a default SealOutcome when nothing is unsealed, and otherwise the seal number and the
// row count.
SealOutcome sealChangeLog(Attachment& a, qint64 maxRows)
{
    Transaction tr(a, Transaction::Profile::Snapshot, false);
    int last = 0;
    // This is the starting link for the first seal; verifyChangeLog begins from the same 32-byte
    // value.
    QByteArray previous(32, '\0');
    {
        Query q(a, tr, {QStringLiteral("select first 1 ID, PECSET from VALTOZASNAPLO_PECSET order by ID desc")});
        q.open();
        if (!q.eof()) {
            last = static_cast<int>(toInt(q.valueAt(0)).value_or(0));
            previous = QByteArray::fromHex(displayText(q.valueAt(1)).trimmed().toLatin1());
        }
        q.close();
    }
    // Seal numbers must run 1, 2, 3 without gaps, because verifyChangeLog reports a missing seal
    // at the first gap.
    const int seal = last + 1;
    QByteArray chain = previous;
    QStringList lines;
    qint64 rows = 0, top = 0;
    {
        // The first rows in ID order: every unsealed row up to the last one read is
        // among them, so the marking below by "ID <= top" takes exactly these.
        Query q(a, tr,
                {(maxRows > 0 ? kRowSelect.left(6) + QStringLiteral(" first %1").arg(maxRows) + kRowSelect.mid(6)
                              : kRowSelect) +
                 QStringLiteral(" where LANC is null order by ID")});
        for (q.open(); !q.eof(); q.next()) {
            const LogRow r = readRow(q);
            const QByteArray d = rowDigest(r, seal);
            // The chain is the previous seal's hash followed by each row digest in ID order. With
            // previous hash P and digests d1 and d2, PECSET is SHA-256(P‖d1‖d2).
            chain += d;
            // Each SOROK line holds the row ID, a space and the first 16 hex digits of the row's
            // digest; verifyChangeLog parses exactly this format.
            lines << QStringLiteral("%1 %2").arg(r.id).arg(QString::fromLatin1(d.toHex().left(16)));
            ++rows;
            top = std::max(top, r.id);
        }
        q.close();
    }
    // When nothing is unsealed, no seal row is written, so the numbering keeps no empty seals.
    if (rows == 0) {
        tr.commit();
        return {};
    }
    const QByteArray pecset = sha256(chain);
    {
        Query q(
            a, tr,
            {QStringLiteral("insert into VALTOZASNAPLO_PECSET (ID, IDOPONT, DB_FELHASZNALO, DARAB, SOROK, ELOZO, "
                            "PECSET) values (:ID, current_timestamp, current_user, :DARAB, :SOROK, :ELOZO, :PECSET)")});
        q.setParam(QStringLiteral("ID"), qint64(seal));
        q.setParam(QStringLiteral("DARAB"), rows);
        q.setParam(QStringLiteral("SOROK"), lines.join(u'\n'));
        // ELOZO keeps the previous hash, so verification can check that each seal links to the one
        // before it.
        q.setParam(QStringLiteral("ELOZO"), QString::fromLatin1(previous.toHex()));
        q.setParam(QStringLiteral("PECSET"), QString::fromLatin1(pecset.toHex()));
        q.execute();
        q.close();
    }
    {
        // The snapshot sees exactly the rows read above: rows committed since stay for
        // the next seal.
        Query q(a, tr, {QStringLiteral("update VALTOZASNAPLO set LANC = :K where LANC is null and ID <= :TOP")});
        q.setParam(QStringLiteral("K"), qint64(seal));
        q.setParam(QStringLiteral("TOP"), top);
        q.execute();
        const qint64 marked = q.rowsAffected();
        q.close();
        // If the update marked a different number of rows than were read, Error is thrown before
        // the commit below.
        if (marked != rows) throw Error(QStringLiteral("A változásnapló pecsételése közben a sorok megváltoztak."));
    }
    tr.commit();
    return {seal, rows};
}

// Checks the seals in order: numbering from 1, each ELOZO equal to the previous PECSET, and each
// listed row present, matching its short digest, in rising ID order, with LANC equal to that seal
// and listed in no other seal. It then recomputes PECSET. It stops at the first problem and
// finally counts unsealed rows.
LogCheck verifyChangeLog(Attachment& a)
{
    Transaction tr(a, Transaction::Profile::Snapshot, false);
    {
        Query q(a, tr,
                {QStringLiteral("select count(*) from rdb$relations where rdb$relation_name in ('VALTOZASNAPLO', "
                                "'VALTOZASNAPLO_PECSET')")});
        q.open();
        const qint64 found = toInt(q.valueAt(0)).value_or(0);
        q.close();
        if (found != 2)
            throw Error(
                QStringLiteral("Az adatbázisban nincs változásnapló: a program következő indítása hozza létre."));
    }
    // The whole log is loaded into memory, keyed by ID, so memory use grows with the log.
    std::map<qint64, LogRow> rows;
    {
        Query q(a, tr, {kRowSelect + QStringLiteral(" order by ID")});
        for (q.open(); !q.eof(); q.next()) {
            LogRow r = readRow(q);
            rows.emplace(r.id, std::move(r));
        }
        q.close();
    }
    LogCheck out;
    // Only one problem is kept; the loop condition and the breaks stop at the first call.
    auto fail = [&out](std::optional<qint64> id, const QString& text) {
        out.intact = false;
        out.rowId = id;
        out.problem = text;
    };
    auto describe = [&rows](qint64 id) {
        const LogRow& r = rows.at(id);
        return QStringLiteral("A(z) %1 azonosítójú naplósor (%2, kulcs %3, %4)").arg(id).arg(r.table, r.key, r.moment);
    };
    QHash<qint64, int> sealOf;
    QByteArray previous(32, '\0');
    Query q(a, tr, {QStringLiteral("select ID, SOROK, ELOZO, PECSET from VALTOZASNAPLO_PECSET order by ID")});
    int expected = 1;
    for (q.open(); !q.eof() && out.intact; q.next(), ++expected) {
        const int seal = static_cast<int>(toInt(q.valueAt(0)).value_or(0));
        if (seal != expected) {
            fail(std::nullopt, QStringLiteral("A(z) %1. pecsét hiányzik a láncból.").arg(expected));
            break;
        }
        // On the first seal, ELOZO must equal the same starting value that sealChangeLog used.
        if (QByteArray::fromHex(displayText(q.valueAt(2)).trimmed().toLatin1()) != previous) {
            fail(std::nullopt, QStringLiteral("A(z) %1. pecsét nem az előző pecsétre épül.").arg(seal));
            break;
        }
        QByteArray chain = previous;
        qint64 lastId = -1;
        const QStringList lines = displayText(q.valueAt(1)).split(u'\n', Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            // A line that cannot be parsed gives ID 0 from toLongLong and is then reported as a
            // missing row.
            const qint64 id = line.section(u' ', 0, 0).toLongLong();
            const QString shortDigest = line.section(u' ', 1, 1);
            auto it = rows.find(id);
            if (it == rows.end()) {
                fail(id, QStringLiteral("A(z) %1 azonosítójú naplósor hiányzik (a(z) %2. pecsét óta törölték vagy "
                                        "átszámozták).")
                             .arg(id)
                             .arg(seal));
                break;
            }
            const QByteArray d = rowDigest(it->second, seal);
            if (QString::fromLatin1(d.toHex().left(16)) != shortDigest) {
                fail(id, describe(id) + QStringLiteral(" tartalma megváltozott a pecsételés óta."));
                break;
            }
            // A row out of ID order, stamped with a different seal, or already listed under an
            // earlier seal counts as moved.
            if (id <= lastId || it->second.lanc != seal || sealOf.contains(id)) {
                fail(id, describe(id) + QStringLiteral(" helye megváltozott a pecsételés óta."));
                break;
            }
            lastId = id;
            sealOf.insert(id, seal);
            chain += d;
        }
        if (!out.intact) break;
        const QByteArray pecset = sha256(chain);
        if (pecset != QByteArray::fromHex(displayText(q.valueAt(3)).trimmed().toLatin1())) {
            fail(std::nullopt, QStringLiteral("A(z) %1. pecsét sérült.").arg(seal));
            break;
        }
        previous = pecset;
        // seals and sealedRows count only seals that passed every check.
        out.seals = seal;
        out.sealedRows += lines.size();
    }
    q.close();
    // Rows that claim a seal no intact seal lists are looked for only when the whole chain passed.
    if (out.intact) {
        // A row that claims a seal no seal lists was added, or moved, afterwards.
        for (const auto& [id, r] : rows) {
            if (!r.lanc) {
                ++out.unsealedRows;
                continue;
            }
            if (!sealOf.contains(id)) {
                fail(id, describe(id) + QStringLiteral(" pecsételtnek látszik, de egyik pecsét sem tartalmazza."));
                break;
            }
        }
    }
    // head is the hex hash of the last intact seal, and stays unset when there are no seals.
    if (out.seals > 0) out.head = QString::fromLatin1(previous.toHex());
    tr.commit();
    return out;
}

}  // namespace db
