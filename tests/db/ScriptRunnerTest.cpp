/*
 * Checks how a script's lines become statements and how running them commits. split cuts on the
 * current terminator, which SET TERM changes, and ignores terminators inside comments and quoted
 * literals. It tags each statement with a kind. run executes a script on one attachment and
 * transaction and stops at the first statement that fails.
 */
#include "TestDb.h"

#include "db/Error.h"
#include "db/Query.h"
#include "db/ScriptRunner.h"
#include "db/Transaction.h"

#include <gtest/gtest.h>

using namespace db;
using Kind = ScriptRunner::Kind;

TEST(ScriptRunnerSplit, SwitchesTerminatorsAndKeepsLiteralsWhole)
{
    const QStringList script{
        "-- a comment; with a semicolon",
        "alter table X add Y SMALLINT DEFAULT 0",
        ";",
        "commit; Update prg_set set negativ = 1; commit;",
        "SET TERM ^ ;",
        "",
        "CREATE OR ALTER PROCEDURE P (a integer)",
        "as",
        "begin",
        "  a = 1; /* ; */ a = ';';",
        "end",
        "^",
        "",
        "SET TERM ; ^",
        "insert into T values ('a;b', 'it''s');",
        "set generator GEN_X to 5;",
    };
    auto s = ScriptRunner::split(script);
    // Nine statements: the leading comment gives none, and the lone semicolon ends the alter. The
    // single line holds commit, update and commit, and each SET TERM counts as a statement of its
    // own.
    ASSERT_EQ(s.size(), 9u);
    EXPECT_EQ(s[0].kind, Kind::Ddl);
    EXPECT_EQ(s[0].text, "alter table X add Y SMALLINT DEFAULT 0");
    EXPECT_EQ(s[1].kind, Kind::Commit);
    EXPECT_EQ(s[2].kind, Kind::Dml);
    EXPECT_EQ(s[3].kind, Kind::Commit);
    EXPECT_EQ(s[4].kind, Kind::SetTerm);
    EXPECT_EQ(s[5].kind, Kind::Ddl);
    EXPECT_TRUE(s[5].text.startsWith("CREATE OR ALTER PROCEDURE P"));
    EXPECT_TRUE(s[5].text.endsWith("end"));
    EXPECT_TRUE(s[5].text.contains("a = ';';"));
    EXPECT_EQ(s[6].kind, Kind::SetTerm);
    // The terminator is cut off, while the doubled quote inside the literal stays as written.
    EXPECT_EQ(s[7].text, "insert into T values ('a;b', 'it''s')");
    EXPECT_EQ(s[8].kind, Kind::Ddl);
}

// Definitions are committed one by one; the first failure stops the script and what
// ran before it stays.
TEST(ScriptRunnerRun, FirstFailureStopsAndEarlierDefinitionsStay)
{
    testsupport::TempDatabase f;
    Attachment att(f.options());
    Transaction tr(att, Transaction::Profile::ClientDefault, false);
    const QStringList script{"create table T1 (A integer);", "insert into T1 values (1);", "commit;",
                             "create table T2 (B nincs_ilyen_tipus);", "create table T3 (C integer);"};
    // T2's unknown type fails after T1's table and row were committed, so T3 is never created.
    EXPECT_THROW(ScriptRunner(att, tr).run(script), Error);
    tr.rollback();
    Transaction check(att);
    Query q(att, check,
            {"select (select count(*) from T1), (select count(*) from rdb$relations where "
             "rdb$relation_name in ('T2', 'T3')) from rdb$database"});
    q.open();
    EXPECT_EQ(toInt(q.valueAt(0)), 1);
    EXPECT_EQ(toInt(q.valueAt(1)), 0);
}
