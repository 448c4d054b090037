// Several workstations on one database need the Firebird server: these tests reach it
// on loopback (scripts/firebird-server.sh starts it and names it in the environment).

#include "TestDb.h"

#include "db/Attachment.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/Transaction.h"

#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

using namespace db;

namespace {

// Each test gets a fresh database on the server named by the two environment variables, reached as
// host:path. The file is deleted afterwards through the same directory.
class ServerTest : public ::testing::Test {
protected:
    Attachment::Options options;
    QString file;

    void SetUp() override
    {
        const QString host = qEnvironmentVariable("TAMORIN_TEST_SERVER");
        const QString dir = qEnvironmentVariable("TAMORIN_TEST_SERVER_DIR");
        // Without both variables the test is skipped before file is set, so TearDown removes
        // nothing.
        if (host.isEmpty() || dir.isEmpty()) GTEST_SKIP() << "no Firebird server configured";
        // A new UUID in the name keeps repeated or parallel runs from sharing one database.
        file = dir + QStringLiteral("/t-%1.gdb").arg(QUuid::createUuid().toString(QUuid::Id128));
        options.database = host + u':' + file;
        // The password comes from ISC_PASSWORD, as an empty configured password lets it.
        createDatabase(options, true);
    }
    void TearDown() override
    {
        if (!file.isEmpty()) QFile::remove(file);
    }
};

}  // namespace

TEST_F(ServerTest, TwoWorkstationsSeeEachOthersCommitsAndConflictOnOneRow)
{
    EXPECT_TRUE(Attachment::isRemote(options.database));
    Attachment ws1(options), ws2(options);
    Transaction t1(ws1, Transaction::Profile::ReadCommitted, false),
        t2(ws2, Transaction::Profile::ReadCommitted, false);
    Query u1(ws1, t1, {"update BIZONYLAT_TOMB set SORSZAM = SORSZAM + 1 where ID = 1 returning SORSZAM"});
    Query u2(ws2, t2, {"update BIZONYLAT_TOMB set SORSZAM = SORSZAM + 1 where ID = 1 returning SORSZAM"});
    // The first update holds the row until t1 ends; it returns 1, so the new database starts the
    // counter at 0.
    u1.execute();
    EXPECT_EQ(u1.asInt("SORSZAM"), 1);
    try {
        u2.execute();
        FAIL() << "the second workstation was not stopped";
    } catch (const Error& e) {
        EXPECT_TRUE(e.isLockConflict()) << e.message().toStdString();
    }
    t2.rollback();
    t1.commit();
    // After t1 commits and t2 rolls back, the same query runs again in t2 and, reading committed
    // data, sees t1's 1 and returns 2.
    u2.execute();
    EXPECT_EQ(u2.asInt("SORSZAM"), 2);
    t2.commit();

    Query name(ws1, t1, {"select NEV from PENZTAROS where JUZER = :J"});
    name.setParam("J", QStringLiteral("demo"));
    name.open();
    EXPECT_EQ(name.asString("NEV"), QStringLiteral("Demo Pénztáros"));
}

TEST_F(ServerTest, CreatingOverAnExistingServerDatabaseIsRefused)
{
    // With false, createDatabase refuses the file SetUp already created with true, and the
    // database stays usable with its one CEG row.
    EXPECT_THROW(createDatabase(options, false), Error);
    Attachment still(options);
    Transaction t(still);
    Query q(still, t, {"select count(*) from CEG"});
    q.open();
    EXPECT_EQ(q.asInt("COUNT"), 1);
}
