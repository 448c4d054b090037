// A select in named parts: how lines become parts and parts become text, and the same
// parts run by a Query on a real database.

#include "TestDb.h"

#include "db/Attachment.h"
#include "db/Query.h"
#include "db/Select.h"
#include "db/Transaction.h"

#include <gtest/gtest.h>

using namespace db;
using testsupport::TempDatabase;

TEST(Select, LinesSplitIntoBaseAndOrder)
{
    struct Case {
        QStringList lines;
        QStringList base;
        QString orderBy;
        QStringList text;  // lines() afterwards
    };
    const Case cases[] = {
        {{"select * from AFA", "where elo = 1", "order by nev"},
         {"select * from AFA", "where elo = 1"},
         "nev",
         {"select * from AFA", "where elo = 1", "order by nev"}},
        {{"select * from VAROS", "where elo = 1"}, {"select * from VAROS", "where elo = 1"}, "", {}},
        // An order inside a subquery's line is part of the base; only the last line counts.
        {{"select * from B", "where ID in (select first 1 ID from B order by BIZSZAM desc)", "order by BIZSZAM"},
         {"select * from B", "where ID in (select first 1 ID from B order by BIZSZAM desc)"},
         "BIZSZAM",
         {}},
        {{"select * from T order by nev"}, {"select * from T order by nev"}, "", {}},
        {{"select 1 from rdb$database", "  ORDER BY 1 DESC "},
         {"select 1 from rdb$database"},
         "1 DESC",
         {"select 1 from rdb$database", "order by 1 DESC"}},
        {{"select * from T", "order by"}, {"select * from T", "order by"}, "", {}},
        {{"select * from T", "order byx"}, {"select * from T", "order byx"}, "", {}},
        {{"select * from T", "group by 1, 2", "order by 1 desc, 2"},
         {"select * from T", "group by 1, 2"},
         "1 desc, 2",
         {}},
        {{}, {}, "", {}},
    };
    for (const Case& c : cases) {
        const Select s = Select::fromLines(c.lines);
        EXPECT_EQ(s.base(), c.base) << c.lines.join(u'|').toStdString();
        EXPECT_EQ(s.orderBy(), c.orderBy) << c.lines.join(u'|').toStdString();
        EXPECT_EQ(s.lines(), c.text.isEmpty() ? c.lines : c.text) << c.lines.join(u'|').toStdString();
    }
}

TEST(Select, ConditionsKeepTheirPlaceAndGoBeforeTheOrder)
{
    struct Step {
        enum { Set, Remove, Order } kind;
        QString name, text;
    };
    struct Case {
        std::vector<Step> steps;
        QStringList expected;
    };
    const QStringList base{"select * from VAROS", "where elo = 1"};
    const Case cases[] = {
        {{}, base},
        {{{Step::Set, "irsz", "and IRSZ = :IRSZ"}, {Step::Set, "nev", "and NEV starting with :VAROS"}},
         base + QStringList{"and IRSZ = :IRSZ", "and NEV starting with :VAROS"}},
        // Set again: the new text where the condition already stood.
        {{{Step::Set, "nev", "and NEV = :VAROS"},
          {Step::Set, "irsz", "and IRSZ = :IRSZ"},
          {Step::Set, "nev", "and NEV starting with :VAROS"}},
         base + QStringList{"and NEV starting with :VAROS", "and IRSZ = :IRSZ"}},
        {{{Step::Set, "irsz", "and IRSZ = :IRSZ"}, {Step::Set, "nev", "and NEV = :VAROS"}, {Step::Remove, "irsz", ""}},
         base + QStringList{"and NEV = :VAROS"}},
        {{{Step::Remove, "irsz", ""}}, base},
        // The order comes last whenever it is set; an empty one removes the line.
        {{{Step::Order, "", "2 desc"}, {Step::Set, "irsz", "and IRSZ = :IRSZ"}},
         base + QStringList{"and IRSZ = :IRSZ", "order by 2 desc"}},
        {{{Step::Order, "", " 3 "}}, base + QStringList{"order by 3"}},
        {{{Step::Order, "", "2"}, {Step::Order, "", ""}}, base},
    };
    for (const Case& c : cases) {
        Select s(base);
        for (const Step& st : c.steps) {
            if (st.kind == Step::Set) s.setCondition(st.name, st.text);
            if (st.kind == Step::Remove) s.removeCondition(st.name);
            if (st.kind == Step::Order) s.setOrderBy(st.text);
        }
        EXPECT_EQ(s.lines(), c.expected) << c.expected.join(u'|').toStdString();
        EXPECT_EQ(s.text(), c.expected.join(u'\n'));
    }
}

TEST(Select, OrderDescendingWhenAnyKeySaysSo)
{
    const std::pair<QString, bool> cases[] = {
        {"", false},
        {"nev", false},
        {"2 desc", true},
        {"NEV DESC", true},
        {"1 desc, 2 desc, 3, b.bizonylatszam", true},
        {"b.datum, b.BIZSZAM", false},
        {"p.NEV, b.BIZONYLAT_IRANYA desc, b.DATUM", true},
        {"x descending", true},
        {"description", false},
        {"descr, nev", false},
    };
    for (const auto& [order, descending] : cases) {
        Select s;
        s.setOrderBy(order);
        EXPECT_EQ(s.orderDescending(), descending) << order.toStdString();
    }
}

class SelectQueryTest : public ::testing::Test {
protected:
    TempDatabase dbFile{TempDatabase::Content::Empty};
    Attachment att{dbFile.options()};

    void SetUp() override
    {
        testsupport::exec(dbFile.path(),
                          {"insert into VAROS (ID, IRSZ, NEV, ELO) values (1, '6720', 'Szeged', 1);",
                           "insert into VAROS (ID, IRSZ, NEV, ELO) values (2, '6720', 'Tápé', 1);",
                           "insert into VAROS (ID, IRSZ, NEV, ELO) values (3, '7100', 'Szekszárd', 1);",
                           "insert into VAROS (ID, IRSZ, NEV, ELO) values (4, '6720', 'Szőreg', 0);",
                           "insert into VAROS (ID, IRSZ, NEV, ELO) values (5, '2000', 'Szentendre', 1);"});
    }

    static QStringList names(Query& q)
    {
        QStringList out;
        for (q.open(); !q.eof(); q.next()) out << q.asString("NEV").value_or(QString());
        q.close();
        return out;
    }
};

// The city window's search and the grid's sort on the server: each condition narrows by
// its own parameter, a removed one widens again, the order follows the last one set.
TEST_F(SelectQueryTest, NamedConditionsAndOrderRunOnTheServer)
{
    Transaction tr(att);
    Query q(att, tr, {"select * from VAROS", "where elo = 1", "order by ID"});
    EXPECT_EQ(names(q), (QStringList{"Szeged", "Tápé", "Szekszárd", "Szentendre"}));

    q.setCondition("irsz", "and IRSZ = :IRSZ", {{"IRSZ", qint64(6720)}});
    EXPECT_EQ(names(q), (QStringList{"Szeged", "Tápé"}));
    q.setCondition("nev", "and NEV starting with :VAROS", {{"VAROS", QStringLiteral("Sz")}});
    EXPECT_EQ(names(q), QStringList{"Szeged"});
    q.removeCondition("irsz");
    EXPECT_EQ(names(q), (QStringList{"Szeged", "Szekszárd", "Szentendre"}));
    // A new parameter value for the same condition.
    q.setCondition("nev", "and NEV starting with :VAROS", {{"VAROS", QStringLiteral("T")}});
    EXPECT_EQ(names(q), QStringList{"Tápé"});
    q.removeCondition("nev");

    const int nev = q.fieldIndex("NEV") + 1;
    q.setOrderBy(QStringLiteral("%1 desc").arg(nev));
    EXPECT_EQ(names(q), (QStringList{"Tápé", "Szentendre", "Szekszárd", "Szeged"}));
    EXPECT_EQ(q.sql().last(), QStringLiteral("order by %1 desc").arg(nev));
    tr.commit();
}

// A data set tells stale rows by the revision: every change of a part raises it, the
// same part set again does not, and setSql starts the select anew, conditions gone.
TEST_F(SelectQueryTest, ChangesRaiseTheRevisionAndSetSqlDropsConditions)
{
    Transaction tr(att);
    Query q(att, tr, {"select * from VAROS", "where elo = 1"});
    quint64 r = q.revision();
    q.setOrderBy("2");
    EXPECT_GT(q.revision(), r);
    r = q.revision();
    q.setOrderBy("2");
    EXPECT_EQ(q.revision(), r);
    q.removeCondition("none");
    EXPECT_EQ(q.revision(), r);
    q.setCondition("irsz", "and IRSZ = :IRSZ", {{"IRSZ", qint64(7100)}});
    EXPECT_GT(q.revision(), r);
    EXPECT_EQ(names(q), QStringList{"Szekszárd"});

    q.setSql({"select * from VAROS", "where elo = 1", "order by NEV"});
    EXPECT_EQ(q.select().conditions().size(), 0u);
    EXPECT_EQ(q.select().orderBy(), QStringLiteral("NEV"));
    EXPECT_EQ(names(q), (QStringList{"Szeged", "Szekszárd", "Szentendre", "Tápé"}));

    // A whole select given at once binds its conditions' parameters.
    Select s = q.select();
    s.setCondition("irsz", "and IRSZ = :IRSZ", {{"IRSZ", qint64(2000)}});
    q.setSelect(s);
    EXPECT_EQ(names(q), QStringList{"Szentendre"});
    tr.commit();
}
