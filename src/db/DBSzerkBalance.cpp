#include "common/Messages.h"
#include "db/DBExec.h"
#include "db/DBSzerkSteps.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/SchemaScripts.h"

#include <initializer_list>

namespace db::upgrade {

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

namespace {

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

}  // namespace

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
}  // namespace db::upgrade
