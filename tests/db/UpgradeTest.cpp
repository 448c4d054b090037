// The start-up upgrade on real databases made from the create script, then aged.

#include "TestDb.h"

#include "db/DBExec.h"
#include "db/DBSzerk.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/PasswordHash.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/ScriptRunner.h"
#include "db/Transaction.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace db;
using testsupport::RecordingSink;
using testsupport::TempDatabase;

namespace {

Value scalar(const TempDatabase& f, const QString& sql)
{
    Attachment a(f.options());
    Transaction t(a);
    Query q(a, t, {sql});
    q.open();
    return q.eof() ? Value{} : q.valueAt(0);
}

qint64 count(const TempDatabase& f, const QString& sql) { return toInt(scalar(f, sql)).value_or(-1); }

// Runs the upgrade as a start of the program does, the connection then closed (which
// commits TrnIbDatabase). `notices` counts the calls of the program's "it works" note.
void startProgram(const TempDatabase& f, int* notices = nullptr)
{
    Database d(f.options());
    const BeforeFirstChange notice([notices] {
        if (notices) ++*notices;
    });
    RunUpgrade(d);
    d.attachment().close();
}

QString versionOf(const TempDatabase& f, const QString& proc)
{
    return displayText(
        scalar(f, QStringLiteral("select list(VERSION) from PROCEDURES where \"PROCEDURE\" = '%1'").arg(proc)));
}

const QString kWarning = QStringLiteral("A végrehajtás során hiba történt. A hiba oka: ");

}  // namespace

TEST(Upgrade, UpToDateDatabaseIsLeftAsItIsAndNothingIsShown)
{
    TempDatabase f(TempDatabase::Content::Demo);
    const QString catalogBefore = displayText(
        scalar(f, "select list(trim(rdb$relation_name) || '.' || trim(rdb$field_name)) from rdb$relation_fields"));
    RecordingSink sink;
    int notices = 0;
    startProgram(f, &notices);
    startProgram(f, &notices);
    EXPECT_TRUE(sink.entries.empty()) << sink.texts().join('\n').toStdString();
    EXPECT_EQ(notices, 0);  // nothing to change, nothing to say
    EXPECT_EQ(versionOf(f, "PROC_GETNYITO"), "3");
    EXPECT_EQ(versionOf(f, "PROC_ZARAS"), "6");
    EXPECT_EQ(count(f, "select NEGATIV from PRG_SET"), 0);
    EXPECT_EQ(displayText(scalar(f,
                                 "select list(trim(rdb$relation_name) || '.' || trim(rdb$field_name)) "
                                 "from rdb$relation_fields")),
              catalogBefore);
}

// An older database gets NEGATIV once, with the warning switched off for it.
TEST(Upgrade, MissingNegativIsAddedOnceAndSwitchesTheWarningOff)
{
    TempDatabase f(TempDatabase::Content::Demo);
    // Older than the change log too: its trigger names every column of the table.
    testsupport::exec(f.path(), {"drop trigger VN_PRG_SET;", "alter table PRG_SET drop NEGATIV;"});
    RecordingSink sink;
    startProgram(f);
    EXPECT_EQ(count(f, catalogQuery("PRG_SET", "NEGATIV")), 1);
    EXPECT_EQ(count(f, "select NEGATIV from PRG_SET"), 1);
    // The next start must not run the follow-up again.
    testsupport::exec(f.path(), {"update PRG_SET set NEGATIV = 0;"});
    startProgram(f);
    EXPECT_EQ(count(f, "select NEGATIV from PRG_SET"), 0);
    EXPECT_TRUE(sink.entries.empty()) << sink.texts().join('\n').toStdString();
}

TEST(Upgrade, OtherMissingColumnsAreAddedWithTheHungarianCollation)
{
    TempDatabase f;
    testsupport::exec(f.path(), {"drop trigger VN_BIZONYLAT_TETEL;", "alter table BIZONYLAT_TETEL drop SZAMLASZAM;",
                                 "alter table BIZONYLAT_TETEL drop KTGHELY;", "alter table AFA drop AFAKOD;",
                                 "alter table PENZTAROS drop FELADOKOD;"});
    RecordingSink sink;
    startProgram(f);
    EXPECT_TRUE(sink.entries.empty());
    for (auto [t, c] : {std::pair{"BIZONYLAT_TETEL", "SZAMLASZAM"},
                        {"BIZONYLAT_TETEL", "KTGHELY"},
                        {"AFA", "AFAKOD"},
                        {"PENZTAROS", "FELADOKOD"}}) {
        EXPECT_EQ(count(f, catalogQuery(t, c)), 1) << c;
        EXPECT_EQ(displayText(scalar(f, QStringLiteral("select trim(c.rdb$collation_name) from rdb$relation_fields rf "
                                                       "join rdb$fields fl on fl.rdb$field_name = rf.rdb$field_source "
                                                       "join rdb$collations c on c.rdb$collation_id = "
                                                       "coalesce(rf.rdb$collation_id, fl.rdb$collation_id) and "
                                                       "c.rdb$character_set_id = fl.rdb$character_set_id "
                                                       "where rf.rdb$relation_name = '%1' and rf.rdb$field_name = '%2'")
                                            .arg(t, c))),
                  "PXW_HUNDC")
            << c;
    }
}

TEST(Upgrade, ProcedureVersionsDecideWhatIsInstalled)
{
    struct Case {
        const char* name;
        const char* setup;
        QString getnyitoVersions, zarasVersions;
        bool getnyitoInstalled, zarasInstalled;
    };
    const Case cases[] = {
        {"version 1 is replaced and its row set to 3 (a void voucher counts zero)",
         "update PROCEDURES set VERSION = 1 where \"PROCEDURE\" = 'PROC_GETNYITO';", "3", "6", true, false},
        {"version 2 (void vouchers counted) is replaced and its row set to 3",
         "update PROCEDURES set VERSION = 2 where \"PROCEDURE\" = 'PROC_GETNYITO';", "3", "6", true, false},
        {"a missing row is inserted", "delete from PROCEDURES where \"PROCEDURE\" = 'PROC_ZARAS';", "3", "6", false,
         true},
        {"the closing of version 2 is replaced and its row set to 6",
         "update PROCEDURES set VERSION = 2 where \"PROCEDURE\" = 'PROC_ZARAS';", "3", "6", false, true},
        {"the closing of version 3 (one voucher at a time) is replaced and its row set to 6",
         "update PROCEDURES set VERSION = 3 where \"PROCEDURE\" = 'PROC_ZARAS';", "3", "6", false, true},
        {"the closing of version 4 (void vouchers in its total) is replaced and its row set to 6",
         "update PROCEDURES set VERSION = 4 where \"PROCEDURE\" = 'PROC_ZARAS';", "3", "6", false, true},
        {"the closing of version 5 (no void and reversal counts) is replaced and its row set to 6",
         "update PROCEDURES set VERSION = 5 where \"PROCEDURE\" = 'PROC_ZARAS';", "3", "6", false, true},
        {"a newer version is left alone", "update PROCEDURES set VERSION = 7 where \"PROCEDURE\" = 'PROC_ZARAS';", "3",
         "7", false, false},
        {"version 0 counts as none: installed again with a further row",
         "update PROCEDURES set VERSION = 0 where \"PROCEDURE\" = 'PROC_ZARAS';", "3", "0,6", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDatabase f;
        // Marker bodies show whether a procedure was installed again.
        testsupport::exec(
            f.path(),
            {c.setup, "SET TERM ^ ;",
             "CREATE OR ALTER PROCEDURE PROC_ZARAS (ceg INTEGER, userid INTEGER, datum TIMESTAMP) "
             "RETURNS (id_bizonylattomb INTEGER) AS BEGIN id_bizonylattomb = -77; SUSPEND; END^",
             "CREATE OR ALTER PROCEDURE PROC_GETNYITO (datum TIMESTAMP, penztar_id INTEGER) "
             "RETURNS (nyito NUMERIC(14,2)) AS BEGIN /* PENZTAR_MOZGAS BIZONYLAT_TOMB_PENZTAR */ nyito = -77; "
             "SUSPEND; END^",
             "SET TERM ; ^"});
        RecordingSink sink;
        startProgram(f);
        EXPECT_TRUE(sink.entries.empty()) << sink.texts().join('\n').toStdString();
        EXPECT_EQ(versionOf(f, "PROC_GETNYITO"), c.getnyitoVersions);
        EXPECT_EQ(versionOf(f, "PROC_ZARAS"), c.zarasVersions);
        auto marked = [&](const char* proc) {
            return count(f, QStringLiteral("select count(*) from rdb$procedures where rdb$procedure_name = "
                                           "'%1' and rdb$procedure_source containing '-77'")
                                .arg(proc)) == 1;
        };
        EXPECT_EQ(marked("PROC_GETNYITO"), !c.getnyitoInstalled);
        EXPECT_EQ(marked("PROC_ZARAS"), !c.zarasInstalled);
    }
}

// A script the server refuses: one warning with the server's text, no version row, and
// the next start tries again.
TEST(Upgrade, FailingProcedureScriptWarnsOnceAndWritesNoVersion)
{
    TempDatabase f;
    RecordingSink sink;
    Database d(f.options());
    const QStringList broken{"SET TERM ^ ;",
                             "",
                             "CREATE OR ALTER PROCEDURE PROC_ROSSZ (",
                             "  a INTEGER)",
                             "AS",
                             "BEGIN",
                             "  nincs_ilyen_utasitas;",
                             "end",
                             "^",
                             "",
                             "SET TERM ; ^"};
    EXPECT_FALSE(UpdateProcedure(d, "PROC_ROSSZ", 2, broken));
    d.attachment().close();
    ASSERT_EQ(sink.entries.size(), 1u);
    EXPECT_EQ(sink.entries[0].kind, "warning");
    EXPECT_TRUE(sink.entries[0].text.startsWith(kWarning));
    EXPECT_GT(sink.entries[0].text.size(), kWarning.size() + 5);
    // The engine's English words only under "Részletek" (the box's details section).
    EXPECT_TRUE(
        sink.entries[0].text.startsWith(kWarning + "az adatbázis-kezelő elutasította a műveletet.\nRészletek: "))
        << sink.entries[0].text.toStdString();
    EXPECT_EQ(versionOf(f, "PROC_ROSSZ"), "");
}

// An unreachable database is one failure, thrown before any step runs: not a warning
// per catalog check and per script.
TEST(Upgrade, UnreachableDatabaseFailsOnceWithoutWarnings)
{
    RecordingSink sink;
    Attachment::Options o;
    o.database = "/nincs/ilyen/konyvtar/tamorin.gdb";
    Database d(o);
    EXPECT_THROW(RunUpgrade(d), Error);
    EXPECT_TRUE(sink.entries.empty()) << sink.texts().join('\n').toStdString();
}

// Another program's database (a mistyped path, a wrong data.ini) is refused before any
// definition: no table, index, generator or procedure of ours appears in it.
TEST(Upgrade, ForeignDatabaseIsRefusedAndLeftUnchanged)
{
    QTemporaryDir dir;
    Attachment::Options o;
    o.database = dir.filePath("masik.fdb");
    {
        Attachment created(o);
        created.createDatabase();
        Transaction t(created, Transaction::Profile::ClientDefault, false);
        created.executeImmediate(t, "create table VEVO (ID integer not null primary key, NEV varchar(40))");
        t.commit();
        created.close();
    }
    const QString objects =
        "select (select count(*) from rdb$relations where coalesce(rdb$system_flag, 0) = 0) || '/' || "
        "(select count(*) from rdb$indices where coalesce(rdb$system_flag, 0) = 0) || '/' || "
        "(select count(*) from rdb$generators where coalesce(rdb$system_flag, 0) = 0) || '/' || "
        "(select count(*) from rdb$procedures where coalesce(rdb$system_flag, 0) = 0) || '/' || "
        "(select count(*) from rdb$triggers where coalesce(rdb$system_flag, 0) = 0) from rdb$database";
    auto catalog = [&] {
        Attachment a(o);
        Transaction t(a);
        Query q(a, t, {objects});
        q.open();
        return displayText(q.valueAt(0));
    };
    const QString before = catalog();
    RecordingSink sink;
    Database d(o);
    try {
        RunUpgrade(d);
        ADD_FAILURE() << "the upgrade went on";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QString("A(z) %1 nem a program adatbázisa.").arg(o.database));
    }
    d.attachment().close();
    EXPECT_TRUE(sink.entries.empty()) << sink.texts().join('\n').toStdString();
    EXPECT_EQ(catalog(), before);
}

// Our own steps: on a database from before the fast balance, full of vouchers and
// contacts with hand-given keys, they run once; the generator starts past the keys.
TEST(Upgrade, OwnStepsRunOnceOnAnOlderDatabase)
{
    TempDatabase f(TempDatabase::Content::Demo);
    testsupport::exec(f.path(), {"drop trigger BIZONYLAT_MOZGAS;", "drop trigger BIZONYLAT_TOMB_MOZGAS;",
                                 "drop procedure PROC_MOZGAS_TOMORIT;", "drop procedure PROC_MOZGAS_FELTOLT;"});
    // Put the plain procedure body back, as an older program left it.
    {
        Attachment a(f.options());
        Transaction t(a, Transaction::Profile::ClientDefault, false);
        ScriptRunner(a, t).run(schemaScript("proc_getnyito"));
        ScriptRunner(a, t).run(
            {"drop table PENZTAR_MOZGAS;", "drop sequence GEN_PENZTAR_MOZGAS;", "drop sequence GEN_UGYINTEZO;"});
        // The titles procedure as an earlier version wrote it (walking the item index).
        QStringList titles = schemaScript("proc_getjogcimek");
        titles.replaceInStrings("T.ID + 0", "T.ID").replaceInStrings("E.ID + 0", "E.ID");
        ScriptRunner(a, t).run(titles);
        ScriptRunner(a, t).run({"drop index IX_BIZONYLAT_TOMB_DATUM_DESC;",
                                "drop index IX_BIZONYLAT_TOMB_LEZART_DATUM;",
                                "drop index IX_BIZONYLAT_TOMB_BIZSZAM_DESC;"});
        t.commit();
    }
    const QString fastTitles =
        "select count(*) from rdb$procedures where rdb$procedure_name = 'PROC_GETJOGCIMEK' "
        "and rdb$procedure_source containing 'T.ID + 0'";
    EXPECT_EQ(count(f, fastTitles), 0);
    testsupport::exec(
        f.path(),
        {"insert into UGYINTEZO (ID, ID_PARTNER, NEV, ELO) values (41, 1, 'Kiss Anna', 1);",
         "insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, DATUM, ELO, LEZART, CEG_ID, BRUTTO, BIZONYLAT_IRANYA) "
         "values (1, 1, '2020-01-10 10:00', 1, 0, 1, 1500.50, 1);",
         "insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, DATUM, ELO, LEZART, CEG_ID, BRUTTO, BIZONYLAT_IRANYA) "
         "values (2, 2, '2020-01-11 09:00', 1, 0, 1, 300, -1);"});
    const QString balance = "select NYITO from PROC_GETNYITO('2020-02-01', 1)";
    const Money expected = *toMoney(scalar(f, balance));

    RecordingSink sink;
    int notices = 0;
    startProgram(f, &notices);
    EXPECT_TRUE(sink.entries.empty()) << sink.texts().join('\n').toStdString();
    EXPECT_EQ(notices, 1);  // said once, before the first of its changes
    EXPECT_EQ(count(f,
                    "select count(*) from rdb$procedures where rdb$procedure_name = 'PROC_GETNYITO' "
                    "and rdb$procedure_source containing 'PENZTAR_MOZGAS'"),
              1);
    EXPECT_EQ(*toMoney(scalar(f, balance)), expected);
    EXPECT_EQ(count(f, "select gen_id(GEN_UGYINTEZO, 0) from rdb$database"), 41);
    EXPECT_EQ(count(f, fastTitles), 1);
    EXPECT_EQ(count(f,
                    "select count(*) from rdb$indices where rdb$index_name in "
                    "('IX_BIZONYLAT_TOMB_DATUM_DESC', 'IX_BIZONYLAT_TOMB_LEZART_DATUM', "
                    "'IX_BIZONYLAT_TOMB_BIZSZAM_DESC') and rdb$index_type = 1"),
              3);
    const qint64 rows = count(f, "select count(*) from PENZTAR_MOZGAS");
    EXPECT_GT(rows, 0);

    startProgram(f);
    EXPECT_TRUE(sink.entries.empty());
    EXPECT_EQ(count(f, "select count(*) from PENZTAR_MOZGAS"), rows);
    EXPECT_EQ(count(f, "select gen_id(GEN_UGYINTEZO, 0) from rdb$database"), 41);
    EXPECT_EQ(*toMoney(scalar(f, balance)), expected);
}

// The balance set of the previous version kept only the net of each day and read each
// voucher's desk from its pad's busy row, where it could miss a movement under load. Its
// database is given the new set once: the rows are rebuilt from the vouchers, a lost
// movement comes back, the balance is the vouchers' own, and a second start changes nothing.
TEST(Upgrade, EarlierBalanceSetIsRebuiltWithIncomeAndExpenseApart)
{
    TempDatabase f(TempDatabase::Content::Demo);
    testsupport::exec(
        f.path(),
        {"insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, DATUM, ELO, LEZART, CEG_ID, BRUTTO, BIZONYLAT_IRANYA) "
         "values (1, 1, '2020-01-10 10:00', 1, 0, 1, 1500.50, 1);",
         "insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, DATUM, ELO, LEZART, CEG_ID, BRUTTO, BIZONYLAT_IRANYA) "
         "values (2, 2, '2020-01-11 09:00', 1, 0, 1, 300, -1);",
         "insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, DATUM, ELO, LEZART, CEG_ID, BRUTTO, BIZONYLAT_IRANYA) "
         "values (3, 1, '2020-01-11 11:00', 1, 0, 1, 300, 1);"});
    const QString balance = "select NYITO from PROC_GETNYITO('2020-02-01', 1)";
    const Money truth = *toMoney(scalar(f, balance));
    {
        Attachment a(f.options());
        Transaction t(a, Transaction::Profile::ClientDefault, false);
        ScriptRunner(a, t).run({"drop trigger BIZONYLAT_MOZGAS;", "drop trigger BIZONYLAT_TOMB_MOZGAS;",
                                "drop procedure PROC_MOZGAS_FELTOLT;", "drop procedure PROC_MOZGAS_TOMORIT;"});
        // The fast body of that version joined the pads themselves.
        QStringList fast = schemaScript("proc_getnyito_fast");
        fast.replaceInStrings("BIZONYLAT_TOMB_PENZTAR", "BIZONYLAT_TOMB")
            .replaceInStrings("bt.ID_BIZONYLAT_TOMB", "bt.ID");
        ScriptRunner(a, t).run(fast);
        t.commit();
    }
    testsupport::exec(f.path(), {"drop table BIZONYLAT_TOMB_PENZTAR;"});
    testsupport::exec(f.path(), {"alter table PENZTAR_MOZGAS drop BEVETEL, drop KIADAS;"});
    // The movement of voucher 3 lost as the earlier trigger lost some under load.
    testsupport::exec(f.path(), {"delete from PENZTAR_MOZGAS where NAP = '2020-01-11' and OSSZEG = 300;"});
    ASSERT_NE(*toMoney(scalar(f, balance)), truth);

    RecordingSink sink;
    int notices = 0;
    startProgram(f, &notices);
    EXPECT_TRUE(sink.entries.empty()) << sink.texts().join('\n').toStdString();
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(*toMoney(scalar(f, balance)), truth);
    EXPECT_EQ(count(f, "select count(*) from BIZONYLAT_TOMB_PENZTAR"), 2);
    EXPECT_EQ(count(f,
                    "select count(*) from rdb$procedures where rdb$procedure_name = 'PROC_GETNYITO' "
                    "and rdb$procedure_source containing 'BIZONYLAT_TOMB_PENZTAR'"),
              1);
    EXPECT_EQ(displayText(scalar(f,
                                 "select sum(BEVETEL) || '/' || sum(KIADAS) from PENZTAR_MOZGAS "
                                 "where NAP = '2020-01-11'")),
              "300.00/300.00");
    const qint64 rows = count(f, "select count(*) from PENZTAR_MOZGAS");
    notices = 0;
    startProgram(f, &notices);
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(count(f, "select count(*) from PENZTAR_MOZGAS"), rows);
    EXPECT_EQ(*toMoney(scalar(f, balance)), truth);
}

// A database from before the closing day was kept: the column comes with the best date
// its closed vouchers tell, once. Company 1 has closings on record (the latest run's rows
// get the day), company 2 has vouchers closed by SQL and no closing row (a row of its
// own), company 3 has closed nothing (nothing is recorded for it).
TEST(Upgrade, ClosingDayIsAddedAndFilledFromTheClosedVouchers)
{
    TempDatabase f(TempDatabase::Content::Demo);
    {
        // The closing as the older program installed it, which did not know the column.
        Attachment a(f.options());
        Transaction t(a, Transaction::Profile::ClientDefault, false);
        QStringList older = schemaScript("proc_zaras");
        older.replaceInStrings("PENZTAR_ID, LEZARVA_NAP)", "PENZTAR_ID)")
            .replaceInStrings(":penztarid, :nap)", ":penztarid)");
        ScriptRunner(a, t).run(older);
        ScriptRunner(a, t).run({"update PROCEDURES set VERSION = 2 where \"PROCEDURE\" = 'PROC_ZARAS';"});
        t.commit();
    }
    testsupport::exec(
        f.path(),
        {"alter table ZARAS drop LEZARVA_NAP;", "insert into CEG (ID, NEV, ELO) values (2, 'Második Kft.', 1);",
         "insert into CEG (ID, NEV, ELO) values (3, 'Harmadik Bt.', 1);",
         "insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, DATUM, ELO, LEZART, CEG_ID, BRUTTO, BIZONYLAT_IRANYA) "
         "values (1, 1, '2026-08-31 18:49:28', 1, 1, 1, 100, 1);",
         "insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, DATUM, ELO, LEZART, CEG_ID, BRUTTO, BIZONYLAT_IRANYA) "
         "values (2, 1, '2026-09-15', 1, 0, 1, 100, 1);",
         "insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, DATUM, ELO, LEZART, CEG_ID, BRUTTO, BIZONYLAT_IRANYA) "
         "values (3, 1, '2026-03-02 08:00', 1, 1, 2, 100, 1);",
         "insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, DATUM, ELO, LEZART, CEG_ID, BRUTTO, BIZONYLAT_IRANYA) "
         "values (4, 1, '2026-09-20', 1, 0, 3, 100, 1);",
         "insert into ZARAS (ID, CEG_ID, DATUM, BIZONYLAT_TOMB_ID) values (1, 1, '2026-07-01 10:00', 1);",
         "insert into ZARAS (ID, CEG_ID, DATUM, BIZONYLAT_TOMB_ID) values (2, 1, '2026-09-01 10:00', 1);",
         "insert into ZARAS (ID, CEG_ID, DATUM, BIZONYLAT_TOMB_ID) values (3, 1, '2026-09-01 10:00', 2);",
         "alter sequence GEN_ZARAS restart with 3;"});
    RecordingSink sink;
    startProgram(f);
    EXPECT_TRUE(sink.entries.empty()) << sink.texts().join('\n').toStdString();
    EXPECT_EQ(count(f, catalogQuery("ZARAS", "LEZARVA_NAP")), 1);
    auto closedThrough = [&](int ceg) {
        return displayText(scalar(f, QStringLiteral("select cast(max(LEZARVA_NAP) as varchar(30)) from ZARAS "
                                                    "where CEG_ID = %1")
                                         .arg(ceg)));
    };
    EXPECT_EQ(closedThrough(1), "2026-08-31 00:00:00.0000");
    EXPECT_EQ(closedThrough(2), "2026-03-02 00:00:00.0000");
    EXPECT_EQ(closedThrough(3), "");
    EXPECT_EQ(displayText(scalar(f,
                                 "select list(ID) from (select ID from ZARAS where LEZARVA_NAP is not null "
                                 "and CEG_ID = 1 order by ID)")),
              "2,3");
    // The company without closing rows gets one; no closing ran then, so no moment.
    EXPECT_EQ(count(f, "select count(*) from ZARAS where CEG_ID = 2 and DATUM is null and ID > 3"), 1);
    EXPECT_EQ(count(f, "select count(*) from ZARAS"), 4);

    EXPECT_EQ(versionOf(f, "PROC_ZARAS"), "6");

    // Once in the life of a database: a later start leaves the rows as they are.
    testsupport::exec(f.path(), {"update ZARAS set LEZARVA_NAP = null where CEG_ID = 2;"});
    startProgram(f);
    EXPECT_EQ(closedThrough(2), "");
    EXPECT_EQ(count(f, "select count(*) from ZARAS"), 4);
    EXPECT_TRUE(sink.entries.empty());
}

// Live users sharing a login name (case and blanks aside) are named in the upgrade's
// messages for the administrator; a deleted user does not count. Nothing is renamed.
TEST(Upgrade, SharedLoginNamesAreReported)
{
    TempDatabase f(TempDatabase::Content::Demo);
    testsupport::exec(f.path(), {"insert into PENZTAROS (ID, NEV, JUZER, ELO) values (2, 'Másik', ' DEMO', 1);",
                                 "insert into PENZTAROS (ID, NEV, JUZER, ELO) values (3, 'Törölt', 'anna', 0);",
                                 "insert into PENZTAROS (ID, NEV, JUZER, ELO) values (4, 'Anna', 'anna', 1);"});
    RecordingSink sink;
    startProgram(f);
    ASSERT_EQ(sink.entries.size(), 1u) << sink.texts().join('\n').toStdString();
    EXPECT_EQ(sink.entries[0].kind, "warning");
    EXPECT_EQ(sink.entries[0].text,
              "Több felhasználónak azonos a belépési neve: „demo” (azonosítók: 1, 2). Ezzel a névvel senki sem "
              "léphet be, amíg a Felhasználók ablakban át nem nevezik valamelyiküket.");
    EXPECT_EQ(displayText(scalar(f, "select JUZER from PENZTAROS where ID = 2")), " DEMO");
}

// Passwords kept as typed by an older version are all replaced by their hashes at the
// first start; PASS becomes NULL (an emptied PASS would let an older program in with an
// empty password). A user without a password gets no hash: he still cannot log in.
TEST(Upgrade, PlainPasswordsAreReplacedByTheirHashes)
{
    TempDatabase f(TempDatabase::Content::Demo);
    testsupport::exec(f.path(), {"alter table PENZTAROS drop PASS_HASH;"});
    testsupport::exec(
        f.path(),
        {"update PENZTAROS set PASS = 'demo' where ID = 1;",
         "insert into PENZTAROS (ID, NEV, JUZER, PASS, ELO) values (2, 'Kiss Anna', 'anna', 'Tit ok', 1);",
         "insert into PENZTAROS (ID, NEV, JUZER, PASS, ELO) values (3, 'Üres', 'ures', '', 1);",
         "insert into PENZTAROS (ID, NEV, JUZER, PASS, ELO) values (4, 'Nincs', 'nincs', null, 1);",
         "insert into PENZTAROS (ID, NEV, JUZER, PASS, ELO) values (5, 'Ékezet', 'ekezet', 'árvíztűrő', 0);"});
    RecordingSink sink;
    startProgram(f);
    EXPECT_TRUE(sink.entries.empty()) << sink.texts().join('\n').toStdString();
    EXPECT_EQ(count(f, "select count(*) from PENZTAROS where PASS is not null"), 0);
    const std::pair<int, QString> plain[] = {{1, "demo"}, {2, "Tit ok"}, {3, ""}, {5, "árvíztűrő"}};
    QStringList hashes;
    for (const auto& [id, password] : plain) {
        const QString hash = displayText(scalar(f, QString("select PASS_HASH from PENZTAROS where ID = %1").arg(id)));
        EXPECT_TRUE(hash.startsWith("$argon2id$")) << hash.toStdString();
        EXPECT_TRUE(verifyPassword(hash, password)) << id;
        EXPECT_FALSE(verifyPassword(hash, password + "x")) << id;
        hashes << hash;
    }
    EXPECT_NE(hashes[0], hashes[1]);
    EXPECT_TRUE(isNull(scalar(f, "select PASS_HASH from PENZTAROS where ID = 4")));

    // Already taken over: a second start changes nothing. A plain password an older
    // program wrote meanwhile is taken over too.
    testsupport::exec(f.path(), {"update PENZTAROS set PASS = 'uj' where ID = 4;"});
    startProgram(f);
    EXPECT_TRUE(sink.entries.empty());
    EXPECT_EQ(displayText(scalar(f, "select PASS_HASH from PENZTAROS where ID = 1")), hashes[0]);
    EXPECT_TRUE(verifyPassword(displayText(scalar(f, "select PASS_HASH from PENZTAROS where ID = 4")), "uj"));
    EXPECT_EQ(count(f, "select count(*) from PENZTAROS where PASS is not null"), 0);
}

// A database of the previous version: no index on the voucher date, the balance trigger
// that looked up the pad on every update, the closing that updated one voucher at a
// time. One start brings all three; the balance is the same before and after, a closing
// then writes no movement rows, and a second start changes nothing more.
TEST(Upgrade, DateIndexTriggerAndSetBasedClosingComeOnce)
{
    TempDatabase f(TempDatabase::Content::Demo);
    {
        Attachment a(f.options());
        Transaction t(a, Transaction::Profile::ClientDefault, false);
        QStringList trigger = schemaScript("balance_trigger");
        const qsizetype from = trigger.indexOf("  IF (UPDATING) THEN");
        ASSERT_GT(from, 0);
        const qsizetype to = trigger.indexOf("  END", from);
        trigger.remove(from, to - from + 1);
        ScriptRunner(a, t).run(trigger);
        // A stand-in body for version 3 shows whether the closing was installed again.
        ScriptRunner(a, t).run({"drop index IX_BIZONYLAT_DATUM;", "drop index IX_BIZONYLAT_DATUM_BIZSZAM;",
                                "update PROCEDURES set VERSION = 3 where \"PROCEDURE\" = 'PROC_ZARAS';", "SET TERM ^ ;",
                                "CREATE OR ALTER PROCEDURE PROC_ZARAS (ceg INTEGER, userid INTEGER, datum TIMESTAMP) "
                                "RETURNS (id_bizonylattomb INTEGER, tetelszam INTEGER, ertek NUMERIC(14,2)) AS BEGIN "
                                "id_bizonylattomb = -77; SUSPEND; END^",
                                "SET TERM ; ^"});
        t.commit();
    }
    const QString markedTrigger =
        "select count(*) from rdb$triggers where rdb$trigger_name = 'BIZONYLAT_MOZGAS' "
        "and rdb$trigger_source containing 'NOT DISTINCT FROM NEW.BRUTTO'";
    const QString dateIndex =
        "select count(*) from rdb$indices i join rdb$index_segments s on s.rdb$index_name = "
        "i.rdb$index_name where i.rdb$relation_name = 'BIZONYLAT' and s.rdb$field_name = 'DATUM' "
        "and s.rdb$field_position = 0";
    ASSERT_EQ(count(f, markedTrigger), 0);
    ASSERT_EQ(count(f, dateIndex), 0);
    testsupport::exec(
        f.path(),
        {"insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, DATUM, ELO, LEZART, CEG_ID, BRUTTO, BIZONYLAT_IRANYA) "
         "values (1, 1, '2020-01-10', 1, 0, 1, 1500.50, 1);",
         "insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, DATUM, ELO, LEZART, CEG_ID, BRUTTO, BIZONYLAT_IRANYA) "
         "values (2, 2, '2020-01-11 09:00', 1, 0, 1, 300, -1);",
         "insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, DATUM, ELO, LEZART, CEG_ID, BRUTTO, BIZONYLAT_IRANYA) "
         "values (3, 2, '2020-03-01', 1, 0, 1, 40, -1);"});
    const QString balance = "select NYITO from PROC_GETNYITO('2020-06-01', 1)";
    const Money before = *toMoney(scalar(f, balance));

    RecordingSink sink;
    startProgram(f);
    EXPECT_TRUE(sink.entries.empty()) << sink.texts().join('\n').toStdString();
    EXPECT_EQ(count(f, markedTrigger), 1);
    EXPECT_EQ(count(f, dateIndex), 2);  // the date index and the search's date-and-serial index
    EXPECT_EQ(versionOf(f, "PROC_ZARAS"), "6");
    EXPECT_EQ(*toMoney(scalar(f, balance)), before);

    // The closing up to 31 January closes two vouchers of two pads and writes no movement.
    const qint64 movements = count(f, "select count(*) from PENZTAR_MOZGAS");
    {
        Attachment a(f.options());
        Transaction t(a, Transaction::Profile::ReadCommitted, false);
        Query q(a, t, {"select ID_BIZONYLATTOMB, TETELSZAM, ERTEK from PROC_ZARAS(1, 1, '2020-01-31')"});
        QStringList rows;
        for (q.open(); !q.eof(); q.next())
            rows << QString("%1:%2:%3")
                        .arg(displayText(q.valueAt(0)), displayText(q.valueAt(1)),
                             toMoney(q.valueAt(2)).value_or(Money()).toPlainString());
        q.close();
        t.commit();
        rows.sort();
        EXPECT_EQ(rows, (QStringList{"1:1:1500.50", "2:1:300.00"}));
    }
    EXPECT_EQ(count(f, "select count(*) from BIZONYLAT where LEZART = 1"), 2);
    EXPECT_EQ(count(f, "select count(*) from PENZTAR_MOZGAS"), movements);
    EXPECT_EQ(*toMoney(scalar(f, balance)), before);

    const QString catalog = "select count(*) from rdb$indices";
    const qint64 indexes = count(f, catalog);
    startProgram(f);
    EXPECT_TRUE(sink.entries.empty());
    EXPECT_EQ(count(f, catalog), indexes);
    EXPECT_EQ(versionOf(f, "PROC_ZARAS"), "6");
}
