#include "db/DBSzerk.h"

#include "common/Messages.h"
#include "db/DBExec.h"
#include "db/DBSzerkSteps.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/SchemaScripts.h"

namespace db {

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

void UpgradeProcedures(Database& db)
{
    try {
        // Version 3 counts a void voucher as zero. The plain body is installed here; the
        // fast one over the movement table follows in installFastBalanceProcedure.
        UpdateProcedure(db, QStringLiteral("PROC_GETNYITO"), upgrade::kBalanceVersion,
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

void UpgradeExtras(Database& db)
{
    using namespace upgrade;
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
