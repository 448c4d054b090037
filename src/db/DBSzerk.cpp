#include "db/DBSzerk.h"

#include "common/Messages.h"
#include "db/ChangeLog.h"
#include "db/DBExec.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/PasswordHash.h"
#include "db/Query.h"
#include "db/Schema.h"

#include <QMap>

#include <initializer_list>
#include <utility>
#include <vector>

namespace db {

QString catalogQuery(const QString& table, const QString& column)
{
    QString q = QStringLiteral(
        "select count(rdb$field_name) from rdb$relation_fields where rdb$relation_name = "
        "'_TABLANEV' and rdb$field_name = '_MEZONEV'");
    q.replace(QStringLiteral("_TABLANEV"), table);
    q.replace(QStringLiteral("_MEZONEV"), column);
    return q;
}

void AddColumnIfMissing(Database& db, const QString& table, const QString& columnDefinition,
                        const QStringList& followUp)
{
    int blank = columnDefinition.indexOf(u' ');
    QString column = blank < 0 ? columnDefinition : columnDefinition.left(blank);
    qint64 count = toInt(DBSelectValue(db, catalogQuery(table, column))).value_or(0);
    if (count != 0) return;
    QStringList script;
    script << QStringLiteral("alter table ") + table + QStringLiteral(" add ") + columnDefinition
           << QStringLiteral(";");
    script << followUp;
    DBExecScript(db, script);
}

bool UpdateProcedure(Database& db, const QString& procedure, int version, const QStringList& script)
{
    Value v = DBSelectValue(
        db, QStringLiteral("SELECT MAX(VERSION) FROM PROCEDURES WHERE (\"PROCEDURE\" = '%1')").arg(procedure));
    qint64 stored = std::holds_alternative<bool>(v) ? 0 : toInt(v).value_or(0);
    if (stored != 0 && stored >= version) return false;
    if (!DBExecScript(db, script)) return false;
    if (stored != 0)
        return DBExecSql(db, QStringLiteral("update PROCEDURES SET VERSION = %1 WHERE (\"PROCEDURE\" = '%2')")
                                 .arg(version)
                                 .arg(procedure));
    return DBExecSql(db, QStringLiteral("insert into PROCEDURES (\"PROCEDURE\", VERSION) VALUES ('%1', %2)")
                             .arg(procedure)
                             .arg(version));
}

void UpgradeColumns(Database& db)
{
    struct Col {
        const char* table;
        const char* definition;
        QStringList followUp;  // run once, when the column is actually added
    };
    const Col columns[] = {
        // An older database that receives NEGATIV keeps its old behaviour: no warning.
        {"PRG_SET",
         "NEGATIV SMALLINT DEFAULT 0",
         {QStringLiteral("commit;"), QStringLiteral("Update prg_set set negativ = 1;"), QStringLiteral("commit;")}},
        {"BIZONYLAT_TETEL", "SZAMLASZAM VARCHAR(50) COLLATE PXW_HUNDC", {}},
        {"BIZONYLAT_TETEL", "KTGHELY VARCHAR(50) COLLATE PXW_HUNDC", {}},
        {"AFA", "AFAKOD VARCHAR(50) COLLATE PXW_HUNDC", {}},
        {"PENZTAROS", "FELADOKOD VARCHAR(2) COLLATE PXW_HUNDC", {}},
        // A void voucher keeps its number but counts zero: the balance procedures, the
        // closing and the balance triggers below read the column, so it comes first.
        {"BIZONYLAT", "RONTOTT SMALLINT DEFAULT 0", {}},
        // The closing counts the reversals it closes: the link of a reversal to its
        // original, the rest of the strict-accountability columns come later.
        {"BIZONYLAT", "SZTORNOZOTT_ID INTEGER", {}},
        // The day a closing closed the books up to. Older closings did not keep it: the
        // best known is the latest date among the company's closed vouchers, recorded on
        // its latest closing's rows, or on a row of its own when no closing row is left
        // (vouchers closed by SQL). DATUM stays empty there: no closing ran at that moment.
        {"ZARAS",
         "LEZARVA_NAP TIMESTAMP",
         {QStringLiteral("commit;"),
          QStringLiteral("update ZARAS z set z.LEZARVA_NAP = (select cast(max(b.DATUM) as date) from BIZONYLAT b "
                         "where b.CEG_ID = z.CEG_ID and b.LEZART = 1) "
                         "where z.DATUM = (select max(z2.DATUM) from ZARAS z2 where z2.CEG_ID = z.CEG_ID);"),
          QStringLiteral("insert into ZARAS (ID, CEG_ID, LEZARVA_NAP, UDATUM) "
                         "select gen_id(GEN_ZARAS, 1), c.CEG_ID, c.NAP, current_timestamp from "
                         "(select b.CEG_ID, cast(max(b.DATUM) as date) as NAP from BIZONYLAT b "
                         "where b.LEZART = 1 and b.CEG_ID is not null group by b.CEG_ID) c "
                         "where not exists (select 1 from ZARAS z where z.CEG_ID = c.CEG_ID "
                         "and z.LEZARVA_NAP is not null);"),
          QStringLiteral("commit;")}},
        // The company's registration number, typed at its setup and kept with it.
        {"CEG", "CEGJEGYZEKSZAM VARCHAR(20) COLLATE PXW_HUNDC", {}},
        // What a save that takes a desk below zero does: 1 refuses it, 0 warns. A company
        // that existed before keeps the warning it always had; a new one refuses.
        {"CEG",
         "NEGATIV_TILTAS SMALLINT DEFAULT 1",
         {QStringLiteral("commit;"), QStringLiteral("update CEG set NEGATIV_TILTAS = 0;"), QStringLiteral("commit;")}},
    };
    for (const Col& c : columns)
        AddColumnIfMissing(db, QString::fromLatin1(c.table), QString::fromLatin1(c.definition), c.followUp);
}

namespace {
// The version of PROC_GETNYITO this program installs, plain or fast.
constexpr int kBalanceVersion = 3;
}  // namespace

void UpgradeProcedures(Database& db)
{
    try {
        // Version 3 counts a void voucher as zero. The plain body is installed here; the
        // fast one over the movement table follows in installFastBalanceProcedure.
        UpdateProcedure(db, QStringLiteral("PROC_GETNYITO"), kBalanceVersion,
                        schemaScript(QStringLiteral("proc_getnyito")));
        // Version 3 closes the whole closing day and keeps it in ZARAS.LEZARVA_NAP;
        // version 4 closes each pad with one update instead of one per voucher; version 5
        // leaves void vouchers out of the closed total; version 6 counts the void vouchers
        // and the reversals it closed per pad.
        UpdateProcedure(db, QStringLiteral("PROC_ZARAS"), 6, schemaScript(QStringLiteral("proc_zaras")));
    } catch (...) {
        ShowInfo(QStringLiteral("Hiba az eljárások frissítése közben!"));
    }
}

namespace {

qint64 selectCount(Database& db, Transaction* tr, const QString& sql)
{
    return toInt(DBSelectValue(db, sql, tr)).value_or(-1);
}

// The fast balance: movement rows kept by triggers, a compaction and a backfill
// procedure. Installed whole or not at all; a half-installed set (a start that failed
// half-way) is removed and installed again, since its rows cannot be trusted.
void installBalance(Database& db, Transaction* tr)
{
    static const QString objects = QStringLiteral(
        "select (select count(*) from rdb$relations where rdb$relation_name = 'PENZTAR_MOZGAS')"
        " + (select count(*) from rdb$triggers where rdb$trigger_name in "
        "('BIZONYLAT_MOZGAS', 'BIZONYLAT_TOMB_MOZGAS'))"
        " + (select count(*) from rdb$procedures where rdb$procedure_name in "
        "('PROC_MOZGAS_TOMORIT', 'PROC_MOZGAS_FELTOLT'))"
        " + (select count(*) from rdb$generators where rdb$generator_name = 'GEN_PENZTAR_MOZGAS')"
        " + (select count(*) from rdb$relations where rdb$relation_name = 'BIZONYLAT_TOMB_PENZTAR')"
        " + (select count(*) from rdb$relation_fields where rdb$relation_name = 'PENZTAR_MOZGAS'"
        "    and rdb$field_name = 'BEVETEL')"
        " from rdb$database");
    // An earlier set (without the pads' desks of their own, or without income and expense
    // kept apart) counts as half-installed: it is replaced whole, and the backfill then
    // rebuilds every row from the vouchers.
    const qint64 complete = 8;
    qint64 found = selectCount(db, tr, objects);
    if (found == complete || found < 0) return;
    if (found > 0) {
        // Drop what is there, dependants first; each drop only if the object exists.
        const QStringList drops{
            QStringLiteral("drop trigger BIZONYLAT_MOZGAS"),
            QStringLiteral("drop trigger BIZONYLAT_TOMB_MOZGAS"),
            QStringLiteral("drop procedure PROC_MOZGAS_TOMORIT"),
            QStringLiteral("drop procedure PROC_MOZGAS_FELTOLT"),
        };
        const QStringList checks{
            QStringLiteral("select count(*) from rdb$triggers where rdb$trigger_name = 'BIZONYLAT_MOZGAS'"),
            QStringLiteral("select count(*) from rdb$triggers where rdb$trigger_name = 'BIZONYLAT_TOMB_MOZGAS'"),
            QStringLiteral("select count(*) from rdb$procedures where rdb$procedure_name = 'PROC_MOZGAS_TOMORIT'"),
            QStringLiteral("select count(*) from rdb$procedures where rdb$procedure_name = 'PROC_MOZGAS_FELTOLT'"),
        };
        for (int i = 0; i < drops.size(); ++i)
            if (selectCount(db, tr, checks[i]) > 0 && !DBExecScript(db, {drops[i] + u';'}, tr)) return;
        // The fast procedure body reads the table: put the plain body back first.
        if (selectCount(db, tr,
                        QStringLiteral("select count(*) from rdb$procedures where rdb$procedure_name = "
                                       "'PROC_GETNYITO' and rdb$procedure_source containing "
                                       "'PENZTAR_MOZGAS'")) > 0 &&
            !DBExecScript(db, schemaScript(QStringLiteral("proc_getnyito")), tr))
            return;
        if (selectCount(db, tr,
                        QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = "
                                       "'PENZTAR_MOZGAS'")) > 0 &&
            !DBExecScript(db, {QStringLiteral("drop table PENZTAR_MOZGAS;")}, tr))
            return;
        if (selectCount(db, tr,
                        QStringLiteral("select count(*) from rdb$generators where rdb$generator_name = "
                                       "'GEN_PENZTAR_MOZGAS'")) > 0 &&
            !DBExecScript(db, {QStringLiteral("drop sequence GEN_PENZTAR_MOZGAS;")}, tr))
            return;
        if (selectCount(db, tr,
                        QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = "
                                       "'BIZONYLAT_TOMB_PENZTAR'")) > 0 &&
            !DBExecScript(db, {QStringLiteral("drop table BIZONYLAT_TOMB_PENZTAR;")}, tr))
            return;
    }
    if (!DBExecScript(db, schemaScript(QStringLiteral("balance")), tr)) return;
    if (!DBExecScript(db, schemaScript(QStringLiteral("balance_trigger")), tr)) return;
    // The vouchers already in the database: counted in one snapshot against the rows the
    // triggers may already have written for vouchers saved meanwhile.
    Transaction snapshot(db.attachment(), Transaction::Profile::Snapshot, false);
    if (DBExecSql(db, QStringLiteral("execute procedure PROC_MOZGAS_FELTOLT"), &snapshot)) {
        try {
            snapshot.commit();
        } catch (const Error& e) {
            ShowWarning(dbExecErrorText(e));
        }
    }
}

void installFastBalanceProcedure(Database& db, Transaction* tr)
{
    // Only over our own version: a newer program's procedure is left as it is. The
    // version row may still be uncommitted in TrnIbDatabase, so it is read there.
    Value v = DBSelectValue(
        db, QStringLiteral("SELECT MAX(VERSION) FROM PROCEDURES WHERE (\"PROCEDURE\" = 'PROC_GETNYITO')"));
    if (toInt(v).value_or(0) != kBalanceVersion) return;
    // The same day's vouchers are read through the pads' desks of their own: the body that
    // joined the pads' busy rows is replaced too.
    qint64 fast = selectCount(db, tr,
                              QStringLiteral("select count(*) from rdb$procedures where rdb$procedure_name = "
                                             "'PROC_GETNYITO' and rdb$procedure_source containing "
                                             "'BIZONYLAT_TOMB_PENZTAR'"));
    if (fast != 0) return;
    if (selectCount(db, tr,
                    QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = "
                                   "'PENZTAR_MOZGAS'")) != 1)
        return;
    DBExecScript(db, schemaScript(QStringLiteral("proc_getnyito_fast")), tr);
}

// The titles of a voucher for the lists: an earlier body walked the whole item index
// for every voucher listed. Replaced only while it is not our current body.
void installTitlesProcedure(Database& db, Transaction* tr)
{
    if (selectCount(db, tr,
                    QStringLiteral("select count(*) from rdb$procedures where rdb$procedure_name = "
                                   "'PROC_GETJOGCIMEK' and rdb$procedure_source containing 'T.ID + 0'")) != 0)
        return;
    DBExecScript(db, schemaScript(QStringLiteral("proc_getjogcimek")), tr);
}

struct VoucherIndex {
    const char* name;
    const char* definition;  // what follows "create [descending] index <name> on BIZONYLAT"
    bool descending = false;
};

// Creates those of `indexes` on BIZONYLAT that the database lacks. Every start asks the
// catalog once and goes on when all of them are there.
void addVoucherIndexes(Database& db, Transaction* tr, std::initializer_list<VoucherIndex> indexes)
{
    QStringList names;
    for (const VoucherIndex& i : indexes) names << QStringLiteral("'%1'").arg(QString::fromLatin1(i.name));
    if (selectCount(db, tr,
                    QStringLiteral("select count(*) from rdb$indices where rdb$index_name in (%1)")
                        .arg(names.join(QStringLiteral(", ")))) == static_cast<qint64>(indexes.size()))
        return;
    for (const VoucherIndex& i : indexes) {
        const QString name = QString::fromLatin1(i.name);
        if (selectCount(db, tr,
                        QStringLiteral("select count(*) from rdb$indices where rdb$index_name = '%1'").arg(name)) != 0)
            continue;
        DBExecScript(db,
                     {QStringLiteral("create %1index %2 on BIZONYLAT %3;")
                          .arg(i.descending ? QStringLiteral("descending ") : QString(), name,
                               QString::fromLatin1(i.definition))},
                     tr);
    }
}

// The latest date of a pad, and of its closed vouchers, is asked at every new voucher and
// every header save. Ascending indexes make the engine walk the pad's whole history for
// a maximum; descending ones read it at the top. The pad's numbers backwards: the voucher
// window reads a pad's latest vouchers. Created here, so new databases (which run this
// upgrade too) and older ones alike get them.
void addDescendingIndexes(Database& db, Transaction* tr)
{
    addVoucherIndexes(db, tr,
                      {{"IX_BIZONYLAT_TOMB_DATUM_DESC", "(ID_BIZONYLAT_TOMB, DATUM)", true},
                       {"IX_BIZONYLAT_TOMB_LEZART_DATUM", "(ID_BIZONYLAT_TOMB, LEZART, DATUM)", true},
                       {"IX_BIZONYLAT_TOMB_BIZSZAM_DESC", "(ID_BIZONYLAT_TOMB, BIZSZAM)", true}});
}

// The voucher trigger of the balance learnt to leave at once when an update changes
// nothing it counts (a closing of half a million vouchers fired it for each), and the
// triggers and the backfill learnt that a void voucher counts zero. Replaced while the
// installed body is an earlier one; a database without the balance gets the whole set
// from installBalance.
void updateBalanceTrigger(Database& db, Transaction* tr)
{
    if (selectCount(db, tr,
                    QStringLiteral("select count(*) from rdb$triggers where rdb$trigger_name = "
                                   "'BIZONYLAT_MOZGAS'")) != 1)
        return;
    if (selectCount(db, tr,
                    QStringLiteral("select count(*) from rdb$triggers where (rdb$trigger_name = "
                                   "'BIZONYLAT_MOZGAS' and rdb$trigger_source containing "
                                   "'OLD.BRUTTO IS NOT DISTINCT FROM NEW.BRUTTO' and rdb$trigger_source containing "
                                   "'RONTOTT' and rdb$trigger_source containing 'BIZONYLAT_TOMB_PENZTAR') or "
                                   "(rdb$trigger_name = 'BIZONYLAT_TOMB_MOZGAS' and "
                                   "rdb$trigger_source containing 'RONTOTT' and rdb$trigger_source containing "
                                   "'BIZONYLAT_TOMB_PENZTAR')")) == 2)
        return;
    DBExecScript(db, schemaScript(QStringLiteral("balance_trigger")), tr);
}

// The lists, reports and the balance select by voucher date; without an index on it a
// selection that names no pad (the search, the export) reads the whole voucher table.
// The voucher search lists by date and serial: with an index in that order the engine
// hands over the first rows at once instead of sorting the whole selection first.
// Created once; a new database gets them here too, since it runs this upgrade.
void addDateIndexes(Database& db, Transaction* tr)
{
    addVoucherIndexes(db, tr, {{"IX_BIZONYLAT_DATUM", "(DATUM)"}, {"IX_BIZONYLAT_DATUM_BIZSZAM", "(DATUM, BIZSZAM)"}});
}

// Generators that later versions added: created past the table's highest key, so a key
// already given by hand is never issued again.
void addGenerators(Database& db, Transaction* tr)
{
    struct Gen {
        const char* name;
        const char* table;
    };
    static const Gen gens[] = {{"GEN_UGYINTEZO", "UGYINTEZO"}};
    for (const Gen& g : gens) {
        const QString name = QString::fromLatin1(g.name);
        qint64 n = selectCount(db, tr,
                               QStringLiteral("select count(*) from rdb$generators where "
                                              "rdb$generator_name = '%1'")
                                   .arg(name));
        if (n != 0) continue;
        if (!DBExecScript(db, {QStringLiteral("create sequence %1;").arg(name)}, tr)) continue;
        qint64 top =
            toInt(DBSelectValue(
                      db, QStringLiteral("select coalesce(max(ID), 0) from %1").arg(QString::fromLatin1(g.table)), tr))
                .value_or(0);
        if (top > 0) DBExecScript(db, {QStringLiteral("alter sequence %1 restart with %2;").arg(name).arg(top)}, tr);
    }
}

// Folds the movement rows written since the last start into one row per desk, company
// and day, so the balance stays fast however long the history grows. Another
// workstation compacting at the same moment makes ours fail on a lock conflict: its
// work is as good as ours, so that is not worth a message.
void compactBalance(Database& db, Transaction* tr)
{
    if (selectCount(db, tr,
                    QStringLiteral("select count(*) from rdb$procedures where rdb$procedure_name = "
                                   "'PROC_MOZGAS_TOMORIT'")) != 1)
        return;
    Transaction work(db.attachment(), Transaction::Profile::ReadCommitted, false);
    try {
        Query q(db.attachment(), work, {QStringLiteral("execute procedure PROC_MOZGAS_TOMORIT")});
        q.execute();
        q.close();
        work.commit();
    } catch (const Error& e) {
        if (!e.isLockConflict()) ShowWarning(dbExecErrorText(e));
    }
}

// Passwords were kept as typed. Each is replaced at once by its salted hash, and PASS is
// set to NULL rather than emptied: an older program, which still compares PASS, would
// let anyone in with an empty password, while NULL equals nothing. A plain password that
// an older program wrote after an earlier upgrade is taken over the same way.
void migratePasswords(Database& db, Transaction* tr)
{
    if (selectCount(db, tr, catalogQuery(QStringLiteral("PENZTAROS"), QStringLiteral("PASS_HASH"))) == 0 &&
        !DBExecScript(db, {QStringLiteral("alter table PENZTAROS add PASS_HASH VARCHAR(128);")}, tr))
        return;
    Transaction work(db.attachment(), Transaction::Profile::ReadCommitted, false);
    try {
        std::vector<std::pair<Value, QString>> plain;
        {
            Query q(db.attachment(), work, {QStringLiteral("select ID, PASS from PENZTAROS where PASS is not null")});
            for (q.open(); !q.eof(); q.next())
                plain.emplace_back(q.value(QStringLiteral("ID")),
                                   q.asString(QStringLiteral("PASS")).value_or(QString()));
            q.close();
        }
        if (plain.empty()) return;
        Query u(db.attachment(), work,
                {QStringLiteral("update PENZTAROS set PASS_HASH = :H, PASS = null where ID = :ID")});
        for (const auto& [id, password] : plain) {
            u.setParam(QStringLiteral("H"), hashPassword(password));
            u.setParam(QStringLiteral("ID"), id);
            u.execute();
            u.close();
        }
        work.commit();
    } catch (const Error& e) {
        // Another workstation taking the passwords over at the same moment does the same.
        if (!e.isLockConflict()) ShowWarning(dbExecErrorText(e));
    }
}

// Login names did not have to differ once; now two live users may not share one (case
// and surrounding blanks aside), and the login refuses a name that several still share.
// Such pairs are left for the administrator to rename: which of them keeps the name is
// not the program's decision.
void reportDuplicateLogins(Database& db, Transaction* tr)
{
    try {
        Query q(db.attachment(), *tr,
                {QStringLiteral("select ID, JUZER from PENZTAROS where coalesce(ELO, 1) <> 0 "
                                "and JUZER is not null order by ID")});
        QMap<QString, QStringList> ids;
        QMap<QString, QString> shown;
        for (q.open(); !q.eof(); q.next()) {
            const QString name = q.asString(QStringLiteral("JUZER")).value_or(QString());
            const QString key = loginKey(name);
            if (key.isEmpty()) continue;
            ids[key] << QString::number(*q.asInt(QStringLiteral("ID")));
            if (!shown.contains(key)) shown[key] = name.trimmed();
        }
        q.close();
        for (auto it = ids.cbegin(); it != ids.cend(); ++it) {
            if (it.value().size() < 2) continue;
            ShowWarning(QStringLiteral("Több felhasználónak azonos a belépési neve: „%1” (azonosítók: %2). Ezzel a "
                                       "névvel senki sem léphet be, amíg a Felhasználók ablakban át nem nevezik "
                                       "valamelyiküket.")
                            .arg(shown.value(it.key()), it.value().join(QStringLiteral(", "))));
        }
    } catch (const Error& e) {
        ShowWarning(dbExecErrorText(e));
    }
}

// Cash counts and the two cash limits. A count and its denomination rows are a signed
// record: the trigger refuses every change after saving except linking the difference
// voucher once, which is recorded only after the count itself. A company without a
// payment limit of its own gets the statutory 1 500 000; 0 switches the check off.
void addCashCountAndLimits(Database& db, Transaction* tr)
{
    struct Col {
        const char* table;
        const char* column;
        const char* type;
        const char* fill;  // run once, when the column is added
    };
    static const Col cols[] = {
        {"PENZTAR", "MAX_ZARO_KESZLET", "NUMERIC(18,2)", nullptr},
        {"CEG", "KP_FIZETESI_KORLAT", "NUMERIC(18,2) DEFAULT 1500000",
         "update CEG set KP_FIZETESI_KORLAT = 1500000 where KP_FIZETESI_KORLAT is null;"},
        {"PARTNER", "MAGANSZEMELY", "SMALLINT DEFAULT 0",
         "update PARTNER set MAGANSZEMELY = 0 where MAGANSZEMELY is null;"},
        {"BIZONYLAT", "KP_KORLAT_FELETT", "SMALLINT DEFAULT 0", nullptr},
    };
    for (const Col& c : cols) {
        const QString table = QString::fromLatin1(c.table), column = QString::fromLatin1(c.column);
        if (selectCount(db, tr, catalogQuery(table, column)) != 0) continue;
        if (!DBExecScript(
                db, {QStringLiteral("alter table %1 add %2 %3;").arg(table, column, QString::fromLatin1(c.type))}, tr))
            continue;
        if (c.fill) DBExecScript(db, {QString::fromLatin1(c.fill)}, tr);
    }

    auto exists = [&](const char* catalog, const char* column, const char* name) {
        return selectCount(db, tr,
                           QStringLiteral("select count(*) from %1 where %2 = '%3'")
                               .arg(QLatin1String(catalog), QLatin1String(column), QLatin1String(name))) > 0;
    };
    if (!exists("rdb$relations", "rdb$relation_name", "PENZTAR_ELLENORZES") &&
        !DBExecScript(db,
                      {QStringLiteral("CREATE TABLE PENZTAR_ELLENORZES ("
                                      "ID INTEGER NOT NULL, CEG_ID INTEGER, ID_PENZTAR INTEGER, ID_DEVIZA INTEGER, "
                                      "IDOPONT TIMESTAMP, PENZTAROS_ID INTEGER, "
                                      "ELLENORZO VARCHAR(60) COLLATE PXW_HUNDC, TANU VARCHAR(60) COLLATE PXW_HUNDC, "
                                      "KONYV_SZERINTI NUMERIC(18,2), SZAMOLT NUMERIC(18,2), ELTERES NUMERIC(18,2), "
                                      "NYILATKOZAT BLOB SUB_TYPE TEXT, ID_BIZONYLAT INTEGER, "
                                      "UDATUM TIMESTAMP, UJUZER INTEGER, "
                                      "CONSTRAINT PK_PENZTAR_ELLENORZES PRIMARY KEY (ID));")},
                      tr))
        return;
    if (!exists("rdb$relations", "rdb$relation_name", "PENZTAR_ELLENORZES_CIMLET") &&
        !DBExecScript(db,
                      {QStringLiteral("CREATE TABLE PENZTAR_ELLENORZES_CIMLET ("
                                      "ID INTEGER NOT NULL, ID_ELLENORZES INTEGER NOT NULL, "
                                      "CIMLET NUMERIC(18,2), FAJTA SMALLINT, DARAB INTEGER, ERTEK NUMERIC(18,2), "
                                      "CONSTRAINT PK_PENZTAR_ELLENORZES_CIMLET PRIMARY KEY (ID), "
                                      "CONSTRAINT FK_ELLENORZES_CIMLET FOREIGN KEY (ID_ELLENORZES) "
                                      "REFERENCES PENZTAR_ELLENORZES (ID));")},
                      tr))
        return;
    for (const char* gen : {"GEN_PENZTAR_ELLENORZES", "GEN_PENZTAR_ELLENORZES_CIMLET"})
        if (!exists("rdb$generators", "rdb$generator_name", gen))
            DBExecScript(db, {QStringLiteral("create sequence %1;").arg(QLatin1String(gen))}, tr);
    if (!exists("rdb$indices", "rdb$index_name", "IX_PENZTAR_ELLENORZES_IDOPONT"))
        DBExecScript(db,
                     {QStringLiteral("create index IX_PENZTAR_ELLENORZES_IDOPONT on PENZTAR_ELLENORZES "
                                     "(CEG_ID, IDOPONT);")},
                     tr);
    if (!exists("rdb$triggers", "rdb$trigger_name", "PENZTAR_ELLENORZES_VEDETT"))
        DBExecScript(
            db,
            {QStringLiteral("SET TERM ^ ;"),
             QStringLiteral(
                 "CREATE TRIGGER PENZTAR_ELLENORZES_VEDETT FOR PENZTAR_ELLENORZES BEFORE UPDATE OR DELETE AS\n"
                 "BEGIN\n"
                 "  IF (DELETING) THEN EXCEPTION E_TAMORIN 'A pénztárellenőrzés mentés után nem változtatható!';\n"
                 "  IF (OLD.ID_BIZONYLAT IS NOT NULL OR NEW.ID_BIZONYLAT IS NULL\n"
                 "      OR NEW.ID IS DISTINCT FROM OLD.ID OR NEW.CEG_ID IS DISTINCT FROM OLD.CEG_ID\n"
                 "      OR NEW.ID_PENZTAR IS DISTINCT FROM OLD.ID_PENZTAR\n"
                 "      OR NEW.ID_DEVIZA IS DISTINCT FROM OLD.ID_DEVIZA\n"
                 "      OR NEW.IDOPONT IS DISTINCT FROM OLD.IDOPONT\n"
                 "      OR NEW.PENZTAROS_ID IS DISTINCT FROM OLD.PENZTAROS_ID\n"
                 "      OR NEW.ELLENORZO IS DISTINCT FROM OLD.ELLENORZO OR NEW.TANU IS DISTINCT FROM OLD.TANU\n"
                 "      OR NEW.KONYV_SZERINTI IS DISTINCT FROM OLD.KONYV_SZERINTI\n"
                 "      OR NEW.SZAMOLT IS DISTINCT FROM OLD.SZAMOLT OR NEW.ELTERES IS DISTINCT FROM OLD.ELTERES\n"
                 "      OR NEW.NYILATKOZAT IS DISTINCT FROM OLD.NYILATKOZAT) THEN\n"
                 "    EXCEPTION E_TAMORIN 'A pénztárellenőrzés mentés után nem változtatható!';\n"
                 "END^"),
             QStringLiteral("SET TERM ; ^")},
            tr);
    if (!exists("rdb$triggers", "rdb$trigger_name", "ELLENORZES_CIMLET_VEDETT"))
        DBExecScript(db,
                     {QStringLiteral("SET TERM ^ ;"),
                      QStringLiteral("CREATE TRIGGER ELLENORZES_CIMLET_VEDETT FOR PENZTAR_ELLENORZES_CIMLET "
                                     "BEFORE UPDATE OR DELETE AS\n"
                                     "BEGIN\n"
                                     "  EXCEPTION E_TAMORIN 'A pénztárellenőrzés mentés után nem változtatható!';\n"
                                     "END^"),
                      QStringLiteral("SET TERM ; ^")},
                     tr);
}

// Strict accountability: the company's switch, the voucher columns its void, reversal
// and copy rules keep, and the change log with its seal. A company that existed before
// keeps the switch off (delete and renumber, as it always worked); a company created
// afterwards, by the program or by SQL, gets the column's default, on. The voucher
// columns stay empty on older vouchers: not void, not reversed, print count unknown.
void installStrictAccounting(Database& db, Transaction* tr)
{
    AddColumnIfMissing(
        db, QStringLiteral("CEG"), QStringLiteral("SZIGORU_SZAMADAS SMALLINT DEFAULT 1"),
        {QStringLiteral("commit;"), QStringLiteral("update CEG set SZIGORU_SZAMADAS = 0;"), QStringLiteral("commit;")});
    const char* voucherColumns[] = {
        "RONTOTT SMALLINT DEFAULT 0",         // 1: void, keeps its number
        "RONTAS_OKA VARCHAR(200)",            // the reason given
        "RONTAS_UJUZER INTEGER",              // who voided it (PENZTAROS.ID)
        "RONTAS_DATUM TIMESTAMP",             // when
        "SZTORNO_ID INTEGER",                 // on an original: the voucher that reverses it
        "SZTORNOZOTT_ID INTEGER",             // on a reversal: the original it reverses
        "NYOMTATAS_SZAMA INTEGER DEFAULT 0",  // prints so far; NYOMTATVA stays for older programs
    };
    for (const char* c : voucherColumns)
        AddColumnIfMissing(db, QStringLiteral("BIZONYLAT"), QString::fromLatin1(c), {});
    if (!installChangeLog(db, tr)) return;
    // The rows written since the last start are sealed now; another workstation sealing
    // at the same moment seals the same rows. A start seals at most 20 000 rows (a few
    // seconds; a closing of years of vouchers logs more): the rest at the next start, or
    // at once by "Pecsételés" in the change-log window.
    try {
        sealChangeLog(db.attachment(), 20000);
    } catch (const Error& e) {
        if (!e.isLockConflict()) ShowWarning(dbExecErrorText(e));
    }
}

}  // namespace

void UpgradeExtras(Database& db)
{
    // The catalog must be read as it is now, after the definitions committed above;
    // TrnIbDatabase still sees it as it was when the upgrade began.
    Transaction tr(db.attachment(), Transaction::Profile::ReadCommitted, false);
    installBalance(db, &tr);
    installFastBalanceProcedure(db, &tr);
    installTitlesProcedure(db, &tr);
    addDescendingIndexes(db, &tr);
    updateBalanceTrigger(db, &tr);
    addDateIndexes(db, &tr);
    addGenerators(db, &tr);
    migratePasswords(db, &tr);
    reportDuplicateLogins(db, &tr);
    addCashCountAndLimits(db, &tr);
    installStrictAccounting(db, &tr);
    try {
        tr.commit();
    } catch (const Error& e) {
        ShowWarning(dbExecErrorText(e));
    }
    compactBalance(db, &tr);
}

void RequireProgramDatabase(Database& db)
{
    const QStringList& tables = programTables();
    Transaction tr(db.attachment(), Transaction::Profile::ReadCommitted, false);
    Query q(db.attachment(), tr,
            {QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME in ('%1')")
                 .arg(tables.join(QStringLiteral("', '")))});
    q.open();
    const qint64 found = toInt(q.valueAt(0)).value_or(0);
    q.close();
    tr.commit();
    if (found != tables.size())
        throw Error(QStringLiteral("A(z) %1 nem a program adatbázisa.").arg(db.attachment().options().database));
}

void RunUpgrade(Database& db)
{
    // Connected first, and only to one of ours: an unreachable database is one failure,
    // not a warning per step, and another program's database (a wrong data.ini, a mistyped
    // path) is left exactly as it was instead of receiving our tables and indexes.
    db.attachment().open();
    RequireProgramDatabase(db);
    UpgradeColumns(db);
    UpgradeProcedures(db);
    UpgradeExtras(db);
}

}  // namespace db
