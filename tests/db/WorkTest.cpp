// Units of work on real databases: what a Work does is durable only through commit(),
// whatever its queries and data sets open and close inside it; everything else is rolled
// back. Another connection is the judge of what is durable.

#include "TestDb.h"

#include "db/Attachment.h"
#include "db/DataSet.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "db/Work.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace db;
using testsupport::TempDatabase;

namespace {

class WorkTest : public ::testing::Test {
protected:
    TempDatabase f{TempDatabase::Content::Empty};
    Attachment att{f.options()};

    // What another workstation sees now.
    QString seen(const QString& sql)
    {
        Attachment other(f.options());
        Transaction t(other);
        Query q(other, t, {sql});
        q.open();
        return q.eof() ? QString() : displayText(q.valueAt(0));
    }
    QString countries() { return seen("select count(*) from ORSZAG where ID >= 900"); }

    static void insertCountry(Work& work, qint64 id)
    {
        Query ins(work, {"insert into ORSZAG (ID, CODE, NEV, ELO) values (:ID, 'XX', :NEV, 1)"});
        ins.setParam("ID", id);
        ins.setParam("NEV", QStringLiteral("Próba %1").arg(id));
        ins.execute();
    }
};

}  // namespace

// Reads opened and closed after a write — a query, a query's second open, a data set —
// used to end a window transaction; inside a Work none of them makes the write visible.
TEST_F(WorkTest, QueriesClosingInsideDoNotCommitOnlyCommitDoes)
{
    Work work(att);
    EXPECT_TRUE(work.isActive());
    insertCountry(work, 900);
    {
        Query q(work, {"select count(*) from ORSZAG where ID >= 900"});
        q.open();
        EXPECT_EQ(q.asInt("COUNT"), 1);  // the unit sees its own write
        q.close();
        q.open();
        q.close();
    }
    {
        DataSet ds(att, work.transaction());
        ds.setSql({"select * from ORSZAG where ID >= 900"});
        ds.open();
        EXPECT_EQ(ds.recordCount(), 1);
        ds.close();
    }
    EXPECT_TRUE(work.isActive());
    EXPECT_EQ(countries(), "0");

    insertCountry(work, 901);
    work.commit();
    EXPECT_FALSE(work.isActive());
    EXPECT_EQ(countries(), "2");
    // A finished unit cannot be committed again: the caller would believe in a write
    // that was never made in it.
    EXPECT_THROW(work.commit(), Error);
}

// Every way out of a unit without commit() keeps nothing, and the connection stays usable.
TEST_F(WorkTest, EveryExitWithoutCommitRollsBack)
{
    struct Case {
        const char* name;
        std::function<void(Work&)> leave;
    };
    const Case cases[] = {
        {"left at the end of its scope", [](Work&) {}},
        {"left by an exception", [](Work&) { throw std::runtime_error("hiba"); }},
        {"left by a database error", [](Work& w) { Query(w, {"insert into NINCS_ILYEN (ID) values (1)"}).execute(); }},
        {"rolled back by hand", [](Work& w) { w.rollback(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Work work(att);
            insertCountry(work, 900);
            {
                Query q(work, {"select count(*) from ORSZAG"});
                q.open();
            }
            c.leave(work);
        } catch (const std::exception&) {
        }
        EXPECT_EQ(countries(), "0");
    }
    Work after(att);
    insertCountry(after, 900);
    after.commit();
    EXPECT_EQ(countries(), "1");
}

// A data set's cached changes written inside a unit stay pending until the caller has
// committed and says so: a rolled-back unit leaves them to be written again.
TEST_F(WorkTest, DataSetChangesWrittenInAUnitStayPendingUntilCommitted)
{
    Transaction browse(att);
    DataSet ds(att, browse);
    ds.setSql({"select * from ORSZAG where ID >= 900"});
    ds.updateSql().insertSql = {"insert into ORSZAG (ID, CODE, NEV, ELO) values (:ID, :CODE, :NEV, :ELO)"};
    ds.open();
    ds.append();
    ds.setValue("ID", qint64(900));
    ds.setValue("CODE", QStringLiteral("HU"));
    ds.setValue("NEV", QStringLiteral("Árvíztűrő"));
    ds.setValue("ELO", qint64(1));
    ds.post();

    {
        Work work(att);
        ds.applyUpdates(work);
        EXPECT_EQ(countries(), "0");
    }
    EXPECT_EQ(countries(), "0");
    EXPECT_TRUE(ds.updatesPending());

    Work work(att);
    ds.applyUpdates(work);
    work.commit();
    ds.commitUpdates();
    EXPECT_FALSE(ds.updatesPending());
    EXPECT_EQ(seen("select NEV from ORSZAG where ID = 900"), QStringLiteral("Árvíztűrő"));

    // The unit must be on the data set's own connection.
    Attachment other(f.options());
    Work elsewhere(other);
    ds.edit();
    ds.setValue("NEV", QStringLiteral("Más"));
    ds.post();
    EXPECT_THROW(ds.applyUpdates(elsewhere), Error);
}

// The write profile does not wait: a row another unit holds is refused at once as a lock
// conflict, which the callers retry; the other unit's commit() then lets it through.
TEST_F(WorkTest, ReadCommittedUnitRefusesALockedRowAtOnce)
{
    {
        Work seed(att);
        insertCountry(seed, 900);
        seed.commit();
    }
    Work holder(att);
    Query(holder, {"update ORSZAG set NEV = 'A' where ID = 900"}).execute();

    Attachment other(f.options());
    try {
        Work work(other);
        Query(work, {"update ORSZAG set NEV = 'B' where ID = 900"}).execute();
        ADD_FAILURE() << "no lock conflict";
    } catch (const Error& e) {
        EXPECT_TRUE(e.isLockConflict()) << e.message().toStdString();
    }
    holder.commit();
    Work work(other);
    Query(work, {"update ORSZAG set NEV = 'B' where ID = 900"}).execute();
    work.commit();
    EXPECT_EQ(seen("select NEV from ORSZAG where ID = 900"), "B");
}

// The rule that keeps writes explicit. A browsing transaction (the default) is read-only:
// the engine refuses a write in it, so nothing can become durable because a list's query
// closed; and auto-commit on the last close cannot be asked for with a profile that may
// write. A write path that slipped back to committing on a close fails here, not in the
// books.
TEST_F(WorkTest, NoWriteCanCommitOnAQueryClose)
{
    {
        Transaction browse(att);
        EXPECT_TRUE(browse.commitsOnLastClose());
        EXPECT_TRUE(browse.isReadOnly());
        Query read(att, browse, {"select count(*) from ORSZAG"});
        read.open();
        read.close();
        EXPECT_FALSE(browse.isActive());  // the close ended it: it only read
        Query write(att, browse, {"insert into ORSZAG (ID, CODE, NEV, ELO) values (950, 'XX', 'Próba', 1)"});
        EXPECT_THROW(write.execute(), Error);
        // A data set on it may be edited, but its cached changes are written only in a unit.
        DataSet ds(att, browse);
        ds.setSql({"select * from ORSZAG where ID >= 900"});
        ds.updateSql().insertSql = {"insert into ORSZAG (ID, CODE, NEV, ELO) values (:ID, :CODE, :NEV, 1)"};
        ds.open();
        ds.append();
        ds.setValue("ID", qint64(951));
        ds.setValue("CODE", QStringLiteral("XY"));
        ds.setValue("NEV", QStringLiteral("Próba"));
        ds.post();
        ds.close();
        EXPECT_EQ(countries(), "0");
    }
    EXPECT_EQ(countries(), "0");

    using P = Transaction::Profile;
    for (P writable : {P::ReadCommitted, P::ReadCommittedWait, P::Snapshot, P::ClientDefault}) {
        EXPECT_THROW(Transaction(att, writable), std::logic_error);
        EXPECT_THROW(Transaction(att, writable, true), std::logic_error);
        EXPECT_NO_THROW(Transaction(att, writable, false));
    }
    for (P readOnly : {P::ReadOnly, P::ReadOnlySnapshot}) {
        Transaction t(att, readOnly);
        Query write(att, t, {"insert into ORSZAG (ID, CODE, NEV, ELO) values (952, 'XX', 'Próba', 1)"});
        EXPECT_THROW(write.execute(), Error);
    }
}
