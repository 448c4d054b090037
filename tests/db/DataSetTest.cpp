// The data set with cached updates on a real database, as the maintenance windows use it.

#include "TestDb.h"

#include "db/Attachment.h"
#include "db/DataSet.h"
#include "db/Error.h"
#include "db/Transaction.h"
#include "db/Work.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace db;
using testsupport::TempDatabase;

namespace {

// A VAT-rate list wired like its window: soft delete, generator key, cached updates.
struct AfaList {
    Attachment& att;
    Transaction tr{att};
    DataSet ds{att, tr};

    explicit AfaList(Attachment& a) : att(a)
    {
        ds.setSql({"select * from AFA", "where ELO = 1", "order by ID"});
        ds.setGenerator("GEN_AFA", "ID");
        ds.updateSql().insertSql = {"insert into AFA (ID, NEV, AFASZ, ELO, UDATUM, UJUZER, AFAKOD)",
                                    "values (:ID, :NEV, :AFASZ, :ELO, :UDATUM, :UJUZER, :AFAKOD)"};
        ds.updateSql().modifySql = {"update AFA set NEV = :NEV, AFASZ = :AFASZ, ELO = :ELO,",
                                    "UDATUM = :UDATUM, UJUZER = :UJUZER, AFAKOD = :AFAKOD", "where ID = :OLD_ID"};
        ds.updateSql().deleteSql = {"update AFA", "set", "  ELO = 0", "where", "  ID = :OLD_ID"};
    }
    // The save step of a maintenance window: the cached changes in one unit of work,
    // forgotten as pending only once it has committed.
    void save()
    {
        Work work(att);
        ds.applyUpdates(work);
        work.commit();
        ds.commitUpdates();
    }
};

// What another workstation sees: committed rows only.
std::vector<std::pair<qint64, QString>> liveRates(const TempDatabase& f)
{
    Attachment a(f.options());
    Transaction t(a);
    Query q(a, t, {"select ID, NEV from AFA where ELO = 1 order by ID"});
    std::vector<std::pair<qint64, QString>> r;
    for (q.open(); !q.eof(); q.next()) r.emplace_back(*q.asInt("ID"), *q.asString("NEV"));
    return r;
}

}  // namespace

class DataSetTest : public ::testing::Test {
protected:
    TempDatabase dbFile{TempDatabase::Content::Demo};
    Attachment att{dbFile.options()};
};

TEST_F(DataSetTest, CachedInsertEditAndSoftDeleteAreWrittenThroughTheUpdateStatements)
{
    AfaList list(att);
    list.ds.open();
    const int before = list.ds.recordCount();

    list.ds.append();
    const qint64 id = *list.ds.asInt("ID");
    list.ds.setValue("NEV", QStringLiteral("Különleges 12%"));
    list.ds.setValue("AFASZ", qint64(12));
    list.ds.setValue("ELO", qint64(1));
    list.ds.post();
    EXPECT_EQ(list.ds.state(), DataSet::State::Browse);
    EXPECT_TRUE(list.ds.updatesPending());
    EXPECT_EQ(liveRates(dbFile).size(), static_cast<size_t>(before));  // cached, not written
    list.save();
    EXPECT_FALSE(list.ds.updatesPending());
    auto rows = liveRates(dbFile);
    ASSERT_EQ(rows.size(), static_cast<size_t>(before + 1));
    EXPECT_EQ(rows.back(), std::make_pair(id, QStringLiteral("Különleges 12%")));

    ASSERT_TRUE(list.ds.locate("ID", id));
    list.ds.edit();
    list.ds.setValue("NEV", QStringLiteral("Módosított"));
    list.ds.post();
    list.save();
    EXPECT_EQ(liveRates(dbFile).back().second, QStringLiteral("Módosított"));

    list.ds.remove();
    list.save();
    EXPECT_EQ(list.ds.recordCount(), before);
    EXPECT_EQ(liveRates(dbFile).size(), static_cast<size_t>(before));
    // Soft delete: the row is still there, with ELO 0.
    Transaction t(att);
    Query q(att, t, {"select ELO from AFA where ID = :ID"});
    q.setParam("ID", id);
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.asInt("ELO"), 0);
}

// The key exists the moment the row is started; a cancelled row uses its number up.
TEST_F(DataSetTest, GeneratedKeyIsTakenWhenTheRowStartsEvenIfCancelled)
{
    AfaList list(att);
    list.ds.open();
    list.ds.append();
    const qint64 first = *list.ds.asInt("ID");
    EXPECT_GT(first, 0);
    list.ds.cancel();
    EXPECT_EQ(list.ds.state(), DataSet::State::Browse);
    list.ds.append();
    EXPECT_EQ(*list.ds.asInt("ID"), first + 1);
    list.ds.cancel();
}

// A before-post check that refuses leaves the row in editing with what was typed.
TEST_F(DataSetTest, RefusedPostLeavesTheRowInEditing)
{
    AfaList list(att);
    int calls = 0;
    list.ds.beforePost = [&](DataSet& d) {
        ++calls;
        if (d.text("NEV").trimmed().isEmpty()) throw Abort();
    };
    list.ds.open();
    list.ds.append();
    list.ds.setValue("NEV", QStringLiteral("   "));
    EXPECT_FALSE(list.ds.tryPost());
    EXPECT_EQ(list.ds.state(), DataSet::State::Insert);
    EXPECT_EQ(list.ds.text("NEV"), QStringLiteral("   "));
    EXPECT_THROW(list.ds.post(), Abort);
    list.ds.setValue("NEV", QStringLiteral("Jó"));
    list.ds.setValue("ELO", qint64(1));
    EXPECT_TRUE(list.ds.tryPost());
    EXPECT_EQ(calls, 3);
}

// A failed write keeps the cached change, so the user can correct and save again.
TEST_F(DataSetTest, FailedApplyKeepsTheChangesPending)
{
    AfaList list(att);
    list.ds.open();
    list.ds.append();
    list.ds.setValue("NEV", QStringLiteral("x"));
    list.ds.setValue("AFAKOD", QString(60, u'k'));  // longer than the column
    list.ds.post();
    EXPECT_THROW(list.save(), Error);
    EXPECT_TRUE(list.ds.updatesPending());
    list.ds.edit();
    list.ds.setValue("AFAKOD", QStringLiteral("K"));
    list.ds.post();
    list.save();
    EXPECT_FALSE(list.ds.updatesPending());
}

TEST_F(DataSetTest, NavigationLocateAndSignals)
{
    AfaList list(att);
    int stateChanges = 0, rowMoves = 0;
    QObject::connect(&list.ds, &DataSet::stateChanged, [&](DataSet::State) { ++stateChanges; });
    QObject::connect(&list.ds, &DataSet::currentChanged, [&](int) { ++rowMoves; });
    list.ds.open();
    ASSERT_GE(list.ds.recordCount(), 4);
    EXPECT_TRUE(list.ds.locate("NEV", QStringLiteral("5%")));
    EXPECT_EQ(list.ds.asInt("AFASZ"), 5);
    EXPECT_TRUE(list.ds.locate("nev", QStringLiteral("0%"), true));
    EXPECT_FALSE(list.ds.locate("NEV", QStringLiteral("nincs")));
    list.ds.last();
    list.ds.next();
    EXPECT_TRUE(list.ds.eof());
    list.ds.first();
    list.ds.prior();
    EXPECT_TRUE(list.ds.bof());
    EXPECT_THROW(list.ds.setValue("NEV", QStringLiteral("x")), Error);  // not editing
    list.ds.close();
    EXPECT_GE(stateChanges, 2);
    EXPECT_GE(rowMoves, 3);
}

// A window that rebuilds its select and opens it again used to keep the first run's rows:
// open() on an open set did nothing, whichever way the select had been changed. Each
// way of changing it must make the next open() read the new select; an unchanged select
// keeps the rows and the current row; pending changes are never dropped by a re-read.
TEST_F(DataSetTest, ReopeningAfterTheSelectChangedReadsTheNewSelect)
{
    AfaList l(att);
    l.ds.setSql({"select * from AFA", "where ELO = 1 and AFASZ >= :MIN", "order by ID"});
    l.ds.setParam("MIN", qint64(0));
    l.ds.open();
    const int all = l.ds.recordCount();
    ASSERT_GT(all, 2);

    struct Case {
        const char* name;
        std::function<void(DataSet&)> change;
        int expected;
    };
    const Case cases[] = {
        {"parameter through the data set", [](DataSet& d) { d.setParam("MIN", qint64(1000)); }, 0},
        {"parameter through its query", [](DataSet& d) { d.query().setParam("MIN", qint64(0)); }, all},
        {"SQL through its query",
         [](DataSet& d) {
             QStringList sql = d.query().sql();
             sql[1] = "where ELO = 1 and AFASZ >= :MIN and ID = 1";
             d.query().setSql(sql);
         },
         1},
        {"parameters cleared and set again",
         [](DataSet& d) {
             d.query().clearParams();
             d.setParam("MIN", qint64(1000));
         },
         0},
        {"SQL through the data set",
         [](DataSet& d) {
             d.setSql({"select * from AFA", "where ELO = 1 and AFASZ >= :MIN", "order by ID"});
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int closes = 0, states = 0;
        l.ds.afterClose = [&](DataSet&) { ++closes; };
        auto conn = QObject::connect(&l.ds, &DataSet::stateChanged, [&](DataSet::State) { ++states; });
        c.change(l.ds);
        EXPECT_TRUE(l.ds.isStale());
        l.ds.open();
        EXPECT_FALSE(l.ds.isStale());
        EXPECT_EQ(l.ds.recordCount(), c.expected);
        // Re-read as a close and an open: the windows' state handlers see both.
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(states, 2);
        QObject::disconnect(conn);
    }
    l.ds.afterClose = nullptr;

    // Unchanged: open() keeps the rows, the current row and the editing.
    l.ds.setParam("MIN", qint64(0));
    l.ds.open();
    l.ds.last();
    const int row = l.ds.recNo();
    l.ds.edit();
    l.ds.setValue("NEV", QStringLiteral("Átírt"));
    l.ds.open();
    EXPECT_EQ(l.ds.recNo(), row);
    EXPECT_TRUE(l.ds.isEditing());
    EXPECT_EQ(l.ds.text("NEV"), QStringLiteral("Átírt"));

    // Changed under an edit or a pending change: refused, nothing dropped.
    l.ds.setParam("MIN", qint64(1000));
    EXPECT_THROW(l.ds.open(), Error);
    EXPECT_TRUE(l.ds.isEditing());
    l.ds.post();
    EXPECT_THROW(l.ds.open(), Error);
    EXPECT_TRUE(l.ds.updatesPending());
    EXPECT_EQ(l.ds.recordCount(), all);
    l.save();
    l.ds.open();
    EXPECT_EQ(l.ds.recordCount(), 0);
}

// A list read by pages: open() reads the first page only; moving past it, searching by
// value, last() and appending read on, and a grid's model grows row by row as it does.
// The rows come in the select's order whatever the page size, and a change to one of
// them is written as from a list read whole.
TEST_F(DataSetTest, ReadingByPagesReadsOnAsTheRowsAreAskedFor)
{
    QStringList sql;
    for (int i = 1; i <= 20; ++i)
        sql << QStringLiteral("insert into AFA (ID, NEV, AFASZ, ELO) values (%1, 'K%1', %1, 1);").arg(100 + i);
    testsupport::exec(dbFile.path(), sql);
    std::vector<std::pair<qint64, QString>> whole;
    {
        AfaList list(att);
        list.ds.open();
        for (list.ds.first(); !list.ds.eof(); list.ds.next())
            whole.emplace_back(*list.ds.asInt("ID"), list.ds.text("NEV"));
    }
    ASSERT_EQ(whole.size(), 24u);

    AfaList list(att);
    list.ds.setFetchPage(5);
    std::vector<std::pair<int, int>> fetched;
    QObject::connect(&list.ds, &DataSet::rowsAboutToBeFetched, [&](int a, int b) { fetched.emplace_back(a, b); });
    list.ds.open();
    EXPECT_EQ(list.ds.recordCount(), 5);
    EXPECT_TRUE(list.ds.canFetchMore());
    list.ds.moveTo(4);
    list.ds.next();  // past the page: the next page is read
    EXPECT_FALSE(list.ds.eof());
    EXPECT_EQ(list.ds.recNo(), 5);
    EXPECT_EQ(list.ds.recordCount(), 10);
    EXPECT_EQ(fetched, (std::vector<std::pair<int, int>>{{5, 9}}));
    EXPECT_TRUE(list.ds.locate("NEV", QStringLiteral("K112")));  // found on a later page
    EXPECT_EQ(list.ds.recordCount(), 20);
    list.ds.moveTo(22);
    EXPECT_EQ(list.ds.recNo(), 22);
    list.ds.last();
    EXPECT_FALSE(list.ds.canFetchMore());
    EXPECT_EQ(list.ds.recordCount(), 24);
    std::vector<std::pair<qint64, QString>> paged;
    for (list.ds.first(); !list.ds.eof(); list.ds.next()) paged.emplace_back(*list.ds.asInt("ID"), list.ds.text("NEV"));
    EXPECT_EQ(paged, whole);

    // Edited and appended in a list read by pages: written like any other.
    AfaList again(att);
    again.ds.setFetchPage(5);
    again.ds.open();
    again.ds.moveTo(7);
    again.ds.edit();
    again.ds.setValue("NEV", QStringLiteral("Átírt"));
    again.ds.post();
    again.ds.append();  // reads the rest first: the new row goes after the last one
    EXPECT_EQ(again.ds.recNo(), 24);
    again.ds.setValue("NEV", QStringLiteral("Új"));
    again.ds.setValue("AFASZ", qint64(3));
    again.ds.setValue("ELO", qint64(1));
    again.ds.post();
    again.save();
    const auto live = liveRates(dbFile);
    EXPECT_EQ(live.size(), 25u);
    EXPECT_NE(std::find(live.begin(), live.end(), std::pair<qint64, QString>{whole[7].first, "Átírt"}), live.end());
    // Closing with rows unread ends the cursor: the set opens again from the start.
    AfaList third(att);
    third.ds.setFetchPage(5);
    third.ds.open();
    third.ds.close();
    third.ds.open();
    EXPECT_EQ(third.ds.recordCount(), 5);
    EXPECT_EQ(*third.ds.asInt("ID"), whole[0].first);
}
