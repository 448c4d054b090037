// The declared master-data tables against a real database made by the create script:
// every declared column exists, and the generated statements write what they should —
// insert, modify and delete round trips judged by another connection.

#include "TestDb.h"

#include "db/Attachment.h"
#include "db/DataSet.h"
#include "db/Query.h"
#include "db/Tables.h"
#include "db/Transaction.h"
#include "db/Work.h"

#include <firebird/Interface.h>
#include <gtest/gtest.h>

#include <set>

using namespace db;
using testsupport::TempDatabase;

namespace {

class TableDescTest : public ::testing::TestWithParam<const TableDesc*> {
protected:
    static inline TempDatabase* f = nullptr;
    static void SetUpTestSuite() { f = new TempDatabase(TempDatabase::Content::Empty); }
    static void TearDownTestSuite()
    {
        delete f;
        f = nullptr;
    }

    Attachment att{f->options()};

    // The row as another workstation sees it now: column -> text, empty map when absent.
    std::map<QString, QString> seen(const TableDesc& t, const std::map<QString, Value>& key)
    {
        Attachment other(f->options());
        Transaction tr(other);
        QStringList where;
        for (const QString& k : t.key) where << k + " is not distinct from :" + k;
        Query q(other, tr, {"select * from " + t.table, "where " + where.join(" and ")});
        for (const auto& [k, v] : key) q.setParam(k, v);
        q.open();
        std::map<QString, QString> row;
        if (q.eof()) return row;
        for (int i = 0; i < q.fieldCount(); ++i) row[q.field(i).name] = displayText(q.valueAt(i));
        return row;
    }

    // A value of the column's type that fits it; `variant` gives a different one.
    static Value sample(const FieldInfo& fi, int variant)
    {
        if (fi.isText()) {
            // Accented letters cross the Windows-1250 boundary both ways.
            const QString s = QString("ő%1%2").arg(variant).arg(fi.name);
            return s.left(static_cast<int>(fi.length));
        }
        if (fi.isInteger()) return qint64(variant + 2);
        if (fi.isDecimal()) return common::Money::fromCents(12345 + variant);
        if (fi.isFloat()) return double(5 + variant);
        if (fi.sqlType == SQL_TIMESTAMP) return QDateTime(QDate(2031, 3, 14 + variant), QTime(10, 20, 30));
        if (fi.sqlType == SQL_BLOB) return QString("Megjegyzés %1\nmásodik sor").arg(variant);
        ADD_FAILURE() << "no sample for " << fi.name.toStdString();
        return {};
    }

    // Runs the data set's cached changes in a unit of work and commits, as a window saves.
    void save(DataSet& ds)
    {
        Work work(att);
        ds.applyUpdates(work);
        work.commit();
        ds.commitUpdates();
    }
};

}  // namespace

// A description that names a column the schema lacks would fail only when a user saves;
// one that lacks a column of the schema would silently never write it.
TEST_F(TableDescTest, EveryDeclaredColumnAndGeneratorExists)
{
    Transaction tr(att);
    for (const TableDesc* t : tables::all()) {
        SCOPED_TRACE(t->table.toStdString());
        Query q(att, tr, {"select trim(rdb$field_name) from rdb$relation_fields where rdb$relation_name = :T"});
        q.setParam("T", t->table);
        std::set<QString> inSchema;
        for (q.open(); !q.eof(); q.next()) inSchema.insert(displayText(q.valueAt(0)));
        q.close();
        ASSERT_FALSE(inSchema.empty());
        QStringList named = t->columns + t->key + t->stamps + t->insertOnly;
        if (!t->softDelete.isEmpty()) named << t->softDelete;
        if (!t->companyColumn.isEmpty()) named << t->companyColumn;
        for (const QString& c : named) EXPECT_TRUE(inSchema.count(c)) << c.toStdString();
        // A column added to the schema but not to its description would never be written
        // by the window that keeps the table.
        for (const QString& c : inSchema) EXPECT_TRUE(t->columns.contains(c)) << "not declared: " << c.toStdString();
        for (const QString& k : t->key) EXPECT_TRUE(t->columns.contains(k)) << k.toStdString();
        if (!t->generator.isEmpty()) {
            Query g(att, tr, {"select count(*) from rdb$generators where rdb$generator_name = :G"});
            g.setParam("G", t->generator);
            g.open();
            EXPECT_EQ(toInt(g.valueAt(0)), 1) << t->generator.toStdString();
        }
    }
}

// Insert, modify and delete of every declared table through its generated statements,
// each committed in a unit of work and read back by another connection.
TEST_P(TableDescTest, RoundTripThroughTheGeneratedStatements)
{
    const TableDesc& t = *GetParam();
    Transaction browse(att);
    DataSet ds(att, browse);
    t.applyTo(ds);
    for (const QString& p : ds.query().paramNames()) ds.setParam(p, qint64(1));
    ds.open();

    // Insert: the generator fills the key; every other written column gets a sample.
    ds.append();
    std::map<QString, Value> key;
    for (const QString& c : t.columns) {
        const FieldInfo* fi = ds.fieldInfo(c);
        ASSERT_NE(fi, nullptr) << c.toStdString();
        if (!t.generator.isEmpty() && c == t.key.value(0)) continue;
        ds.setValue(c, c == t.softDelete ? Value(qint64(1)) : sample(*fi, 0));
    }
    ds.post();
    for (const QString& k : t.key) key[k] = ds.value(k);
    if (!t.generator.isEmpty()) {
        ASSERT_FALSE(isNull(key[t.key.value(0)]));
    }
    save(ds);

    auto expectStored = [&](const char* step, const std::map<QString, QString>& insertedRow) {
        SCOPED_TRACE(step);
        const auto row = seen(t, key);
        ASSERT_FALSE(row.empty());
        for (const QString& c : t.columns) {
            if (t.modifiedAs.contains(c)) continue;  // computed by the database; its own case
            QString expected = displayText(ds.value(c));
            if (t.writtenAs.contains(c)) expected.clear();  // written as an expression (NULL)
            if (!insertedRow.empty() && t.insertOnly.contains(c)) expected = insertedRow.at(c);
            EXPECT_EQ(row.at(c), expected) << c.toStdString();
        }
    };
    expectStored("insert", {});
    const auto inserted = seen(t, key);

    // Modify: every written column that is not the key changes.
    ds.edit();
    for (const QString& c : t.columns)
        if (!t.key.contains(c) && c != t.softDelete) ds.setValue(c, sample(*ds.fieldInfo(c), 1));
    ds.post();
    save(ds);
    expectStored("modify", inserted);

    // Delete: a live/deleted flag is cleared and the row stays; without one it is gone.
    if (!t.canDelete) {
        EXPECT_TRUE(t.deleteSql().isEmpty());
        return;
    }
    ds.remove();
    save(ds);
    const auto row = seen(t, key);
    if (t.softDelete.isEmpty()) {
        EXPECT_TRUE(row.empty());
    } else {
        ASSERT_FALSE(row.empty());
        EXPECT_EQ(row.at(t.softDelete), "0");
    }
}

static std::vector<const TableDesc*> insertable()
{
    std::vector<const TableDesc*> out;
    for (const TableDesc* t : tables::all())
        if (t->canInsert) out.push_back(t);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Declared, TableDescTest, ::testing::ValuesIn(insertable()),
                         [](const ::testing::TestParamInfo<const TableDesc*>& info) {
                             return info.param->table.toStdString();
                         });

// A pad's counter belongs to voucher entry: saved as master data it follows the start
// number only while the pad has issued nothing, and the date of the last issue is never
// written back from the row as it was loaded.
TEST_F(TableDescTest, PadCounterFollowsTheStartNumberOnlyUntilTheFirstIssue)
{
    const TableDesc& t = tables::bizonylatTomb();
    testsupport::exec(f->path(), {"insert into BIZONYLAT_TOMB (ID, NEV, ELO, CEG_ID, KEZDOSZORSZAM, SORSZAM) "
                                  "values (7001, 'Új', 1, 1, 1, 0);",
                                  "insert into BIZONYLAT_TOMB (ID, NEV, ELO, CEG_ID, KEZDOSZORSZAM, SORSZAM, "
                                  "UTOLSOKIADAS) values (7002, 'Kiadott', 1, 1, 1, 41, '2031-03-01');"});
    Transaction browse(att);
    DataSet ds(att, browse);
    t.applyTo(ds);
    ds.setParam("CEG", qint64(1));
    ds.open();
    for (qint64 id : {7001, 7002}) {
        ASSERT_TRUE(ds.locate("ID", id));
        ds.edit();
        ds.setValue("KEZDOSZORSZAM", qint64(100));
        ds.setValue("SORSZAM", qint64(5));  // whatever the row holds, the database decides
        ds.setValue("UTOLSOKIADAS", Value{});
        ds.post();
        save(ds);
    }
    auto row = seen(t, {{"ID", qint64(7001)}});
    EXPECT_EQ(row.at("SORSZAM"), "99");
    EXPECT_EQ(row.at("UTOLSOKIADAS"), "");
    row = seen(t, {{"ID", qint64(7002)}});
    EXPECT_EQ(row.at("SORSZAM"), "41");
    EXPECT_NE(row.at("UTOLSOKIADAS"), "");
}

// The settings row has no key: one whose ID was never filled is still changed, and only it.
TEST_F(TableDescTest, SettingsRowWithoutAnIdIsChanged)
{
    const TableDesc& t = tables::prgSet();
    EXPECT_TRUE(t.insertSql().isEmpty());
    EXPECT_TRUE(t.deleteSql().isEmpty());
    testsupport::exec(f->path(), {"delete from PRG_SET;", "insert into PRG_SET (DEF_PLD, NEGATIV) values (2, 0);"});
    Transaction browse(att);
    DataSet ds(att, browse);
    t.applyTo(ds);
    ds.open();
    ASSERT_EQ(ds.recordCount(), 1);
    ds.edit();
    ds.setValue("DEF_PLD", qint64(3));
    ds.setValue("NEGATIV", qint64(1));
    ds.post();
    save(ds);
    const auto row = seen(t, {{"ID", Value{}}});
    ASSERT_FALSE(row.empty());
    EXPECT_EQ(row.at("DEF_PLD"), "3");
    EXPECT_EQ(row.at("NEGATIV"), "1");
}

// A save that fails inside its unit of work leaves nothing behind: not half of the
// cached changes, and not the changes themselves, which stay cached for the next try.
TEST_F(TableDescTest, FailedSaveWritesNothingAndKeepsTheChanges)
{
    const TableDesc& t = tables::orszag();
    Transaction browse(att);
    DataSet ds(att, browse);
    t.applyTo(ds);
    ds.open();
    ds.append();
    ds.setValue("NEV", QString("Első"));
    ds.setValue("ELO", qint64(1));
    ds.post();
    const Value first = ds.value("ID");
    ds.append();
    ds.setValue("NEV", QString("Második"));
    ds.setValue("ELO", qint64(1));
    ds.post();
    // Another workstation takes the second row's key first.
    testsupport::exec(
        f->path(),
        {QString("insert into ORSZAG (ID, NEV, ELO) values (%1, 'Foglalt', 1);").arg(*toInt(ds.value("ID")))});
    {
        Work work(att);
        EXPECT_ANY_THROW(ds.applyUpdates(work));
    }
    EXPECT_TRUE(seen(t, {{"ID", first}}).empty());
    EXPECT_TRUE(ds.updatesPending());
}
