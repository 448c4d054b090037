// The change log of the books on real databases: what the triggers write for each
// logged table, who they name, and how the seal finds a row altered afterwards, both
// through the library and through `tamorin-admin verify-log`.

#include "TestDb.h"

#include "db/ChangeLog.h"
#include "db/DBSzerk.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using namespace db;
using testsupport::RecordingSink;
using testsupport::TempDatabase;

namespace {

struct LogEntry {
    QString table, key, op, changes, dbUser;
    std::optional<qint64> user;
};

// The log rows written after `afterId`, read through a connection of their own.
std::vector<LogEntry> logSince(const TempDatabase& f, qint64 afterId)
{
    Attachment a(f.options());
    Transaction t(a);
    Query q(a, t,
            {QStringLiteral("select TABLA, KULCS, MUVELET, VALTOZAS, DB_FELHASZNALO, UJUZER from VALTOZASNAPLO "
                            "where ID > :ID order by ID")});
    q.setParam(QStringLiteral("ID"), afterId);
    std::vector<LogEntry> out;
    for (q.open(); !q.eof(); q.next())
        out.push_back({displayText(q.valueAt(0)).trimmed(), displayText(q.valueAt(1)).trimmed(),
                       displayText(q.valueAt(2)).trimmed(), displayText(q.valueAt(3)),
                       displayText(q.valueAt(4)).trimmed(), toInt(q.valueAt(5))});
    q.close();
    return out;
}

qint64 lastLogId(const TempDatabase& f)
{
    Attachment a(f.options());
    Transaction t(a);
    Query q(a, t, {QStringLiteral("select coalesce(max(ID), 0) from VALTOZASNAPLO")});
    q.open();
    return toInt(q.valueAt(0)).value_or(0);
}

void startProgram(const TempDatabase& f)
{
    Database d(f.options());
    RunUpgrade(d);
    d.attachment().close();
}

LogCheck verify(const TempDatabase& f)
{
    Attachment a(f.options());
    return verifyChangeLog(a);
}

struct AdminRun {
    int code = -1;
    QString out;
};

AdminRun verifyLog(const QString& path)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TAMORIN_ADMIN), {QStringLiteral("verify-log"), path});
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError())};
}

}  // namespace

// Each logged table, written as plain SQL from another connection, leaves one row per
// statement with its key and the changed columns old -> new; a trigger that missed a
// table, an operation or the key would show up here.
TEST(ChangeLog, EveryLoggedTableLogsInsertUpdateAndDelete)
{
    TempDatabase f(TempDatabase::Content::Demo);
    struct Case {
        const char* table;
        QStringList statements;  // insert, update, delete
        const char* key;
        const char* updated;  // a line the update must log
    };
    const Case cases[] = {
        {"BIZONYLAT",
         {"insert into BIZONYLAT (ID, CEG_ID, ID_BIZONYLAT_TOMB, BIZONYLATSZAM, BRUTTO, ELO, UJUZER, UDATUM) "
          "values (900, 1, 1, 'B/000000900/2026', 100, 1, 1, current_timestamp);",
          "update BIZONYLAT set ID_PARTNER = 2, BRUTTO = 150.5, UDATUM = current_timestamp where ID = 900;",
          "delete from BIZONYLAT where ID = 900;"},
         "900",
         "BRUTTO: '100.00' -> '150.50'"},
        {"BIZONYLAT_TETEL",
         {"insert into BIZONYLAT_TETEL (ID, BIZONYLAT_ID, BRUTTO, JOGCIM_NEV, ELO) values (901, 1, 10, 'Posta', 1);",
          "update BIZONYLAT_TETEL set JOGCIM_NEV = 'Kávé ''eszpresszó''' where ID = 901;",
          "delete from BIZONYLAT_TETEL where ID = 901;"},
         "901",
         "JOGCIM_NEV: 'Posta' -> 'Kávé ''eszpresszó'''"},
        {"BIZONYLAT_TOMB",
         {"insert into BIZONYLAT_TOMB (ID, CEG_ID, PENZTAR_ID, ELOTAG, SORSZAM, ELO) values (902, 1, 1, 'X', 0, 1);",
          "update BIZONYLAT_TOMB set SORSZAM = 5 where ID = 902;", "delete from BIZONYLAT_TOMB where ID = 902;"},
         "902",
         "SORSZAM: '0' -> '5'"},
        {"PENZTAR",
         {"insert into PENZTAR (ID, CEG_ID, NEV, MGJ, ELO) values (903, 1, 'Kassza', 'első', 1);",
          "update PENZTAR set MGJ = 'második' where ID = 903;", "delete from PENZTAR where ID = 903;"},
         "903",
         "MGJ: 'első' -> 'második'"},
        {"NYITO",
         {"insert into NYITO (EV, ID_PENZTAR, NYITO) values ('2030', 1, 1000);",
          "update NYITO set NYITO = 2000 where EV = '2030' and ID_PENZTAR = 1;",
          "delete from NYITO where EV = '2030' and ID_PENZTAR = 1;"},
         "2030/1",
         "NYITO: '1000.00' -> '2000.00'"},
        {"CEG",
         {"insert into CEG (ID, NEV, ELO) values (904, 'Próba Bt.', 1);",
          "update CEG set SZIGORU_SZAMADAS = 0 where ID = 904;", "delete from CEG where ID = 904;"},
         "904",
         "SZIGORU_SZAMADAS: '1' -> '0'"},
        {"PRG_SET",
         {"insert into PRG_SET (ID, DEF_PLD) values (905, 1);", "update PRG_SET set DEF_PLD = 3 where ID = 905;",
          "delete from PRG_SET where ID = 905;"},
         "905",
         "DEF_PLD: '1' -> '3'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const qint64 before = lastLogId(f);
        for (const QString& s : c.statements) testsupport::exec(f.path(), {s});
        const std::vector<LogEntry> log = logSince(f, before);
        ASSERT_EQ(log.size(), 3u);
        const char* ops[] = {"U", "M", "T"};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(log[i].table, QString::fromLatin1(c.table));
            EXPECT_EQ(log[i].key, QString::fromLatin1(c.key));
            EXPECT_EQ(log[i].op, QString::fromLatin1(ops[i]));
            EXPECT_EQ(log[i].dbUser, QStringLiteral("SYSDBA"));
        }
        EXPECT_TRUE(log[1].changes.contains(QString::fromUtf8(c.updated))) << log[1].changes.toStdString();
        // The deletion keeps what the row held.
        EXPECT_TRUE(log[2].changes.contains(QStringLiteral(" -> NULL"))) << log[2].changes.toStdString();
    }
}

// The user is the row's stamp only when the write stamped it: the closing and a soft
// delete leave the previous writer's stamp, which must not be blamed for them.
TEST(ChangeLog, UserIsTheStampOfThisWriteOrNone)
{
    TempDatabase f(TempDatabase::Content::Demo);
    testsupport::exec(f.path(), {"insert into BIZONYLAT (ID, CEG_ID, BRUTTO, ELO, LEZART, UJUZER, UDATUM) "
                                 "values (910, 1, 5, 1, 0, 7, current_timestamp);"});
    const qint64 before = lastLogId(f);
    testsupport::exec(f.path(), {"update BIZONYLAT set LEZART = 1 where ID = 910;",
                                 "update BIZONYLAT set BRUTTO = 6, UJUZER = 8, UDATUM = current_timestamp "
                                 "where ID = 910;",
                                 "update BIZONYLAT set BRUTTO = 6 where ID = 910;"});
    const std::vector<LogEntry> log = logSince(f, before);
    ASSERT_EQ(log.size(), 2u) << "an update that changes nothing is no change";
    EXPECT_FALSE(log[0].user.has_value());
    EXPECT_EQ(log[0].changes, QStringLiteral("LEZART: '0' -> '1'\n"));
    EXPECT_EQ(log[1].user, 8);
}

// The program names its logged-in user on its connection: every write over it is his,
// whether it stamped the row or not (a closing, a pad's numbering, a deletion), also
// after the connection is opened again and on a connection copied from its options.
// Rows logged before keep what they had, and the chain verifies across both.
TEST(ChangeLog, TheProgramUserOfTheConnectionIsNamedForEveryWrite)
{
    TempDatabase f(TempDatabase::Content::Demo);
    testsupport::exec(f.path(), {"insert into BIZONYLAT (ID, CEG_ID, BRUTTO, ELO, LEZART, UJUZER, UDATUM) "
                                 "values (930, 1, 5, 1, 0, 7, current_timestamp);"});
    startProgram(f);  // seals what was logged so far
    auto usersUpTo = [&f](qint64 id) {
        Attachment a(f.options());
        Transaction t(a);
        Query q(a, t,
                {QStringLiteral("select list(ID || '=' || coalesce(UJUZER, 0), ',') from "
                                "(select ID, UJUZER from VALTOZASNAPLO where ID <= :ID order by ID)")});
        q.setParam(QStringLiteral("ID"), id);
        q.open();
        return displayText(q.valueAt(0));
    };
    const qint64 before = lastLogId(f);
    const QString oldUsers = usersUpTo(before);

    Attachment::Options o = f.options();
    o.programUser = 1;
    Attachment program(o);
    auto run = [&program](const char* sql) {
        Transaction t(program, Transaction::Profile::ReadCommitted, false);
        program.executeImmediate(t, QString::fromUtf8(sql));
        t.commit();
    };
    run("update BIZONYLAT set LEZART = 1 where ID = 930");  // as the closing: no stamp
    run("update BIZONYLAT set BRUTTO = 6, UJUZER = 8, UDATUM = current_timestamp where ID = 930");
    run("update NYITO set NYITO = 7 where ID_PENZTAR = 1");  // a table without a stamp
    program.close();
    run("update BIZONYLAT_TOMB set SORSZAM = SORSZAM + 1 where ID = 1");  // opened again
    {
        Attachment copy(program.options());
        Transaction t(copy, Transaction::Profile::ReadCommitted, false);
        copy.executeImmediate(t, QStringLiteral("delete from BIZONYLAT where ID = 930"));
        t.commit();
    }
    program.setProgramUser(std::nullopt);
    run("update CEG set NEV = 'Névtelen Kft.' where ID = 1");
    program.setProgramUser(8);
    run("update CEG set NEV = 'Minta Kft.' where ID = 1");

    const std::vector<LogEntry> log = logSince(f, before);
    ASSERT_EQ(log.size(), 7u);
    const std::pair<const char*, std::optional<qint64>> expected[] = {
        {"BIZONYLAT", 1}, {"BIZONYLAT", 1},      {"NYITO", 1}, {"BIZONYLAT_TOMB", 1},
        {"BIZONYLAT", 1}, {"CEG", std::nullopt}, {"CEG", 8},
    };
    for (size_t i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log[i].table, QString::fromLatin1(expected[i].first));
        EXPECT_EQ(log[i].user, expected[i].second);
        EXPECT_EQ(log[i].dbUser, QStringLiteral("SYSDBA"));
    }
    EXPECT_EQ(log[4].op, QStringLiteral("T"));

    EXPECT_EQ(usersUpTo(before), oldUsers);
    startProgram(f);
    const LogCheck c = verify(f);
    EXPECT_TRUE(c.intact) << c.problem.toStdString();
    EXPECT_EQ(c.seals, 2);
    EXPECT_EQ(c.unsealedRows, 0);
}

// The log is written, then only sealed: a plain statement cannot rewrite or remove it.
TEST(ChangeLog, RowsAndSealsRefuseChangesBySql)
{
    TempDatabase f(TempDatabase::Content::Demo);
    startProgram(f);
    for (const char* s : {"update VALTOZASNAPLO set KULCS = 'x' where ID = 1;", "delete from VALTOZASNAPLO;",
                          "update VALTOZASNAPLO_PECSET set DARAB = 0;", "delete from VALTOZASNAPLO_PECSET;"}) {
        SCOPED_TRACE(s);
        EXPECT_THROW(testsupport::exec(f.path(), {QString::fromLatin1(s)}), Error);
    }
    EXPECT_TRUE(verify(f).intact);
}

// Each start seals what is new; the chain then verifies, and rows written after the
// last seal are counted as unsealed, not as damage.
TEST(ChangeLog, StartSealsNewRowsAndTheChainVerifies)
{
    TempDatabase f(TempDatabase::Content::Demo);
    RecordingSink sink;
    startProgram(f);
    LogCheck c = verify(f);
    EXPECT_TRUE(c.intact) << c.problem.toStdString();
    EXPECT_EQ(c.seals, 1);
    EXPECT_EQ(c.unsealedRows, 0);
    const qint64 first = c.sealedRows;
    EXPECT_GT(first, 0);

    testsupport::exec(f.path(), {"update CEG set NEV = 'Új név Kft.' where ID = 1;"});
    c = verify(f);
    EXPECT_TRUE(c.intact);
    EXPECT_EQ(c.unsealedRows, 1);

    startProgram(f);
    startProgram(f);  // nothing new: no empty seal
    c = verify(f);
    EXPECT_TRUE(c.intact) << c.problem.toStdString();
    EXPECT_EQ(c.seals, 2);
    EXPECT_EQ(c.sealedRows, first + 1);
    EXPECT_EQ(c.head.size(), 64);
    EXPECT_TRUE(sink.entries.empty()) << sink.texts().join('\n').toStdString();

    const AdminRun run = verifyLog(f.path());
    EXPECT_EQ(run.code, 0) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("A változásnapló ép: 2 pecsét"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(c.head));
}

// A start seals a bounded number of rows: the chain stays whole across the parts, and the
// rows left over are sealed next, in order.
TEST(ChangeLog, SealingInPartsKeepsTheChain)
{
    TempDatabase f(TempDatabase::Content::Demo);
    const qint64 rows = lastLogId(f);
    ASSERT_GT(rows, 3);
    Attachment a(f.options());
    SealOutcome s = sealChangeLog(a, 2);
    EXPECT_EQ(s.seal, 1);
    EXPECT_EQ(s.rows, 2);
    LogCheck c = verifyChangeLog(a);
    EXPECT_TRUE(c.intact) << c.problem.toStdString();
    EXPECT_EQ(c.sealedRows, 2);
    EXPECT_EQ(c.unsealedRows, rows - 2);
    s = sealChangeLog(a);
    EXPECT_EQ(s.seal, 2);
    EXPECT_EQ(s.rows, rows - 2);
    EXPECT_EQ(sealChangeLog(a).seal, 0);  // nothing new: no empty seal
    c = verifyChangeLog(a);
    EXPECT_TRUE(c.intact) << c.problem.toStdString();
    EXPECT_EQ(c.sealedRows, rows);
    EXPECT_EQ(c.unsealedRows, 0);
}

// An administrator who switches the guard off and edits the log by SQL is found: the
// first row altered, removed or moved is named, and verify-log exits with 1.
TEST(ChangeLog, VerifyNamesTheFirstRowChangedAfterSealing)
{
    struct Case {
        const char* what;
        QStringList statements;
        qint64 row;
        const char* text;
    };
    const Case cases[] = {
        {"content", {"update VALTOZASNAPLO set VALTOZAS = 'NEV: NULL -> ''Más''' where ID = 3;"}, 3, "tartalma"},
        {"moment", {"update VALTOZASNAPLO set IDOPONT = IDOPONT + 1 where ID = 2;"}, 2, "tartalma"},
        {"removed", {"delete from VALTOZASNAPLO where ID = 4;"}, 4, "hiányzik"},
        {"reordered",
         {"update VALTOZASNAPLO set ID = -2 where ID = 2;", "update VALTOZASNAPLO set ID = 2 where ID = 3;",
          "update VALTOZASNAPLO set ID = 3 where ID = -2;"},
         2,
         "tartalma"},
        {"moved to a later seal", {"update VALTOZASNAPLO set LANC = 2 where ID = 5;"}, 5, "helye"},
        {"unsealed again", {"update VALTOZASNAPLO set LANC = null where ID = 5;"}, 5, "helye"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDatabase f(TempDatabase::Content::Demo);
        startProgram(f);
        testsupport::exec(f.path(), {"update CEG set NEV = 'Második Kft.' where ID = 1;"});
        startProgram(f);
        ASSERT_TRUE(verify(f).intact);
        QStringList sql{"alter trigger VALTOZASNAPLO_VEDELEM inactive;"};
        sql << c.statements;
        testsupport::exec(f.path(), sql);
        const LogCheck r = verify(f);
        EXPECT_FALSE(r.intact);
        EXPECT_EQ(r.rowId, c.row) << r.problem.toStdString();
        EXPECT_TRUE(r.problem.contains(QString::fromUtf8(c.text))) << r.problem.toStdString();
        const AdminRun run = verifyLog(f.path());
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(run.out.contains(QStringLiteral("A(z) %1 azonosítójú naplósor").arg(c.row)))
            << run.out.toStdString();
    }
}

// A seal rewritten or removed by SQL breaks the chain even when the rows are intact.
TEST(ChangeLog, VerifyFindsAnAlteredOrMissingSeal)
{
    const std::pair<const char*, const char*> cases[] = {
        {"update VALTOZASNAPLO_PECSET set PECSET = lpad('', 64, '0') where ID = 1;", "1. pecsét"},
        {"delete from VALTOZASNAPLO_PECSET where ID = 1;", "1. pecsét hiányzik"},
    };
    for (const auto& [statement, text] : cases) {
        SCOPED_TRACE(statement);
        TempDatabase f(TempDatabase::Content::Demo);
        startProgram(f);
        testsupport::exec(f.path(), {"update CEG set NEV = 'Második Kft.' where ID = 1;"});
        startProgram(f);
        testsupport::exec(f.path(), {"alter trigger VALTOZASNAPLO_PECSET_VEDELEM inactive;", statement});
        const LogCheck r = verify(f);
        EXPECT_FALSE(r.intact);
        EXPECT_TRUE(r.problem.contains(QString::fromUtf8(text))) << r.problem.toStdString();
    }
}

// An older database: its companies keep deleting with renumbering, a company created
// afterwards starts with strict accountability, and the log starts working at once.
TEST(ChangeLog, UpgradeKeepsOlderCompaniesOffAndNewOnesOn)
{
    TempDatabase f(TempDatabase::Content::Demo);
    QStringList age;
    for (const QString& t : changeLogTables()) age << QStringLiteral("drop trigger VN_%1;").arg(t);
    age << "drop table VALTOZASNAPLO_PECSET;"
        << "drop table VALTOZASNAPLO;"
        << "drop sequence GEN_VALTOZASNAPLO;"
        << "alter table CEG drop SZIGORU_SZAMADAS;"
        // RONTOTT stays: the balance procedures and triggers read it; the upgrade tests
        // of the void column cover a database from before it.
        << "alter table BIZONYLAT drop NYOMTATAS_SZAMA;";
    testsupport::exec(f.path(), age);
    RecordingSink sink;
    startProgram(f);
    startProgram(f);
    EXPECT_TRUE(sink.entries.empty()) << sink.texts().join('\n').toStdString();
    testsupport::exec(f.path(), {"insert into CEG (ID, NEV, ELO) values (920, 'Új Kft.', 1);"});
    Attachment a(f.options());
    Transaction t(a);
    Query q(a, t,
            {"select list(ID || '=' || SZIGORU_SZAMADAS) from (select ID, SZIGORU_SZAMADAS from CEG order by ID)"});
    q.open();
    EXPECT_EQ(displayText(q.valueAt(0)), QStringLiteral("1=0,920=1"));
    q.close();
    Query r(a, t,
            {"select count(*) from rdb$relation_fields where rdb$relation_name = 'BIZONYLAT' and "
             "rdb$field_name in ('RONTOTT', 'NYOMTATAS_SZAMA')"});
    r.open();
    EXPECT_EQ(toInt(r.valueAt(0)), 2);
    r.close();
    t.commit();
    a.close();
    const std::vector<LogEntry> log = logSince(f, 0);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().table, QStringLiteral("CEG"));
    EXPECT_TRUE(verify(f).intact);
}
