// The connection, queries and transactions on real embedded databases.

#include "TestDb.h"

#include "db/Attachment.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace db;
using testsupport::TempDatabase;

TEST(ParseParams, FindsNamesOutsideLiteralsAndComments)
{
    struct Case {
        QString sql, text;
        QStringList names;
    };
    const Case cases[] = {
        {"select * from proc_getnyito(:DATUM, :PT)", "select * from proc_getnyito(?, ?)", {"DATUM", "PT"}},
        {"where nev = ':X' and id = :id", "where nev = ':X' and id = ?", {"ID"}},
        {"select \"a:b\" from t where x = :Old_Id", "select \"a:b\" from t where x = ?", {"OLD_ID"}},
        {"-- :comment\nselect :a, :a /* :b */", "-- :comment\nselect ?, ? /* :b */", {"A", "A"}},
        {"select cast(d as time) from t where t = '12:30'", "select cast(d as time) from t where t = '12:30'", {}},
        {"where nev = 'it''s :x' and y=:y", "where nev = 'it''s :x' and y=?", {"Y"}},
    };
    for (const Case& c : cases) {
        ParsedSql p = parseParams(c.sql);
        EXPECT_EQ(p.text, c.text);
        EXPECT_EQ(p.names, c.names);
    }
}

class QueryTest : public ::testing::Test {
protected:
    TempDatabase dbFile{TempDatabase::Content::Demo};
    Attachment att{dbFile.options()};
};

// Hungarian text must come back exactly, and sort in Hungarian dictionary order.
TEST_F(QueryTest, HungarianTextRoundTripsAndSortsByPxwHundc)
{
    Transaction tr(att, Transaction::Profile::ReadCommitted, false);
    Query ins(att, tr, {"insert into ORSZAG (ID, CODE, NEV, ELO) values (:ID, :CODE, :NEV, 1)"});
    const QStringList names{
        "Zsámbék", "Csór", "Cegléd", "Ábrahámhegy", "Zalaegerszeg", "Őriszentpéter", "Árvíztűrő tükörfúrógép"};
    int id = 1000;
    for (const QString& n : names) {
        ins.setParam("ID", qint64(++id));
        ins.setParam("CODE", QStringLiteral("XX"));
        ins.setParam("nev", n);
        ins.execute();
    }
    tr.commit();

    Query sel(att, tr, {"select NEV from ORSZAG where ID > 1000 order by NEV"});
    sel.open();
    QStringList got;
    for (; !sel.eof(); sel.next()) got << *sel.asString("NEV");
    sel.close();
    const QStringList expected{"Ábrahámhegy",   "Árvíztűrő tükörfúrógép", "Cegléd", "Csór",
                               "Őriszentpéter", "Zalaegerszeg",           "Zsámbék"};
    EXPECT_EQ(got, expected);
}

// A character Windows-1250 cannot hold is refused before anything reaches the
// database: never a '?' in its place, and nothing of the statement is written.
TEST_F(QueryTest, TextWindows1250CannotHoldIsRefusedAndNothingIsWritten)
{
    Transaction tr(att, Transaction::Profile::ReadCommitted, false);
    Query ins(att, tr, {"insert into ORSZAG (ID, NEV, ELO) values (2001, :NEV, 1)"});
    ins.setParam("NEV", QStringLiteral("Nyíl → ország"));
    try {
        ins.execute();
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("→"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("nem tud tárolni")));
    }
    // Also in the SQL text itself.
    Query lit(att, tr, {"insert into ORSZAG (ID, NEV, ELO) values (2002, 'õ', 1)"});
    EXPECT_THROW(lit.execute(), Error);
    tr.commit();
    Query cnt(att, tr, {"select count(*) from ORSZAG where ID in (2001, 2002)"});
    cnt.open();
    EXPECT_EQ(cnt.asInt("COUNT"), 0);
}

TEST_F(QueryTest, MoneyIsExactAndNullsAreOptional)
{
    Transaction tr(att, Transaction::Profile::ReadCommitted, false);
    Query ins(att, tr, {"insert into NYITO (EV, ID_PENZTAR, NYITO) values (:EV, :P, :N)"});
    const Money big = Money::fromCents(999999999999999901);  // beyond a double's precision
    ins.setParam("EV", QStringLiteral("2030"));
    ins.setParam("P", qint64(77));
    ins.setParam("N", big);
    ins.execute();
    ins.setParam("EV", QStringLiteral("2031"));
    ins.setParam("N", Value{});
    ins.execute();
    Query sel(att, tr, {"select EV, NYITO from NYITO where ID_PENZTAR = :P order by EV"});
    sel.setParam("P", 77);
    sel.open();
    EXPECT_EQ(sel.asMoney("NYITO"), big);
    sel.next();
    EXPECT_FALSE(sel.asMoney("NYITO").has_value());
    EXPECT_TRUE(sel.isNull("NYITO"));
    EXPECT_FALSE(sel.next());
    EXPECT_TRUE(sel.eof());
}

TEST_F(QueryTest, TimestampsAndTextBlobsRoundTrip)
{
    Transaction tr(att, Transaction::Profile::ReadCommitted, false);
    const QDateTime when(QDate(2008, 3, 5), QTime(13, 45, 12, 340));
    const QString remark = QStringLiteral("Első sor\nMásodik sor: ő ű ") + QString(70000, u'x');
    Query ins(att, tr, {"insert into PENZTAR (ID, NEV, MGJ, UDATUM, ELO) values (900, 'P', :MGJ, :D, 1)"});
    ins.setParam("MGJ", remark);
    ins.setParam("D", when);
    ins.execute();
    Query sel(att, tr, {"select MGJ, UDATUM from PENZTAR where ID = 900"});
    sel.open();
    EXPECT_EQ(sel.asString("MGJ"), remark);
    EXPECT_EQ(sel.asDateTime("UDATUM"), when);
}

TEST_F(QueryTest, ServerErrorsCarryTheTextAndCode)
{
    Transaction tr(att);
    Query q(att, tr, {"select * from NINCS_ILYEN_TABLA"});
    try {
        q.open();
        FAIL();
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains("NINCS_ILYEN_TABLA")) << e.message().toStdString();
        EXPECT_NE(e.gdsCode(), 0);
        EXPECT_FALSE(e.isLockConflict());
    }
}

// A key taken twice (a counter set back behind the table) is said in Hungarian, the
// engine's text with the constraint's name kept as the detail.
TEST_F(QueryTest, DuplicateKeyIsSaidInHungarianWithTheEnginesDetail)
{
    Transaction tr(att, Transaction::Profile::ReadCommitted, false);
    Query ins(att, tr, {"insert into PENZTAR (ID, NEV, ELO) values (901, 'P', 1)"});
    ins.execute();
    try {
        ins.execute();
        FAIL();
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().startsWith("A mentés nem sikerült: ilyen azonosítójú sor már van az adatbázisban."))
            << e.message().toStdString();
        EXPECT_TRUE(e.detail().contains("PENZTAR")) << e.detail().toStdString();
    }
}

class TransactionTest : public QueryTest {};

// Two windows updating the same row: with nowait the second fails at once, and the
// error says so by its code, so the caller can retry or tell the user.
TEST_F(TransactionTest, SecondWriterOfOneRowFailsAtOnceWithALockConflict)
{
    Attachment other(dbFile.options());
    Transaction t1(att, Transaction::Profile::ReadCommitted, false),
        t2(other, Transaction::Profile::ReadCommitted, false);
    Query u1(att, t1, {"update PRG_SET set DEF_PLD = 3"});
    Query u2(other, t2, {"update PRG_SET set DEF_PLD = 4"});
    u1.execute();
    try {
        u2.execute();
        FAIL() << "the second update went through";
    } catch (const Error& e) {
        EXPECT_TRUE(e.isLockConflict()) << e.message().toStdString();
    }
    t2.rollback();
    t1.commit();
}

// A browsing transaction ends when its last query closes (it only read); a writable
// transaction abandoned while active is rolled back: only an explicit commit keeps a write.
TEST_F(TransactionTest, BrowsingEndsWhenTheLastQueryClosesAndAnAbandonedWriteRollsBack)
{
    {
        Transaction browse(att);
        Query a(att, browse, {"select ID from CEG"});
        Query b(att, browse, {"select DEF_PLD from PRG_SET"});
        a.open();
        b.open();
        b.close();
        EXPECT_TRUE(browse.isActive());
        a.close();
        EXPECT_FALSE(browse.isActive());
    }
    {
        Transaction kept(att, Transaction::Profile::ReadCommitted, false);
        Query b(att, kept, {"update PRG_SET set DEF_PLD = 7"});
        b.execute();
        b.close();
        EXPECT_TRUE(kept.isActive());  // a close does not end a writable transaction
        kept.commit();
    }
    {
        Transaction abandoned(att, Transaction::Profile::ReadCommitted, false);
        Query b(att, abandoned, {"update PRG_SET set DEF_PLD = 9"});
        b.execute();
    }  // destroyed while active: rolled back
    Transaction tr(att);
    Query q(att, tr, {"select DEF_PLD from PRG_SET"});
    q.open();
    EXPECT_EQ(q.asInt("DEF_PLD"), 7);
}

// Closing the connection keeps what is still open: the default action is commit.
TEST_F(TransactionTest, ClosingTheConnectionCommitsOpenTransactions)
{
    {
        Attachment a2(dbFile.options());
        Transaction t(a2, Transaction::Profile::ClientDefault, false);
        Query q(a2, t, {"update PRG_SET set DEF_PLD = 5"});
        q.execute();
        q.close();
        a2.close();
        EXPECT_FALSE(t.isActive());
    }
    Transaction tr(att);
    Query q(att, tr, {"select DEF_PLD from PRG_SET"});
    q.open();
    EXPECT_EQ(q.asInt("DEF_PLD"), 5);
}

TEST(AttachmentTest, UnreachableDatabaseGivesAnErrorWithTheClientsText)
{
    Attachment::Options o;
    o.database = QStringLiteral("/nincs/ilyen/mappa/x.gdb");
    Attachment att(o);
    try {
        att.open();
        FAIL();
    } catch (const Error& e) {
        EXPECT_FALSE(e.message().isEmpty());
        EXPECT_FALSE(att.isOpen());
    }
    EXPECT_TRUE(Attachment::isRemote("localhost:/var/db/x.gdb"));
    EXPECT_TRUE(Attachment::isRemote("127.0.0.1/3050:/x.gdb"));
    EXPECT_FALSE(Attachment::isRemote("/home/a:b/x.gdb"));
}

// Hungarian folder and file names are common ("könyvelés/cég.gdb"): the database is found
// and created under the name the file system shows, whatever the connection's text.
TEST(AttachmentTest, AccentedFolderAndFileNamesAreTheFileSystemsOwn)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("könyvelés őszi"));
    ASSERT_TRUE(QDir().mkpath(folder));
    Attachment::Options o;
    o.database = folder + QStringLiteral("/cég.gdb");
    {
        Attachment created(o);
        created.createDatabase();
    }
    EXPECT_TRUE(QFileInfo::exists(o.database));
    Attachment att(o);
    att.open();
    Transaction t(att);
    Query q(att, t, {"select count(*) from RDB$RELATIONS"});
    q.open();
    EXPECT_GT(db::toInt(q.valueAt(0)).value_or(0), 0);
}

// The failures users meet when opening a database come as one Hungarian sentence built
// from the engine's codes, the engine's own (English) text kept after it as the detail.
TEST(EngineFailures, OpeningGivesOneHungarianSentenceWithTheDetail)
{
    TempDatabase live(TempDatabase::Content::Empty);
    QTemporaryDir dir;
    const QString text = dir.filePath("szoveg.gdb");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(20000, 'x'));
    }
    QDir(dir.path()).mkdir("mappa.gdb");
    const QString readOnly = dir.filePath("irasvedett.gdb");
    ASSERT_TRUE(QFile::copy(live.path(), readOnly));
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadUser);
    const bool root = ::geteuid() == 0;

    struct Case {
        const char* what;
        QString path;
        QString sentence;
    };
    const Case cases[] = {
        {"missing file", dir.filePath("nincs/ilyen.gdb"), "Az adatbázis fájl nem található."},
        {"a directory", dir.filePath("mappa.gdb"), "A megadott név egy mappa, nem adatbázis fájl."},
        {"a text file", text, "A megadott fájl nem adatbázis (vagy sérült)."},
        {"a read-only file", readOnly, "Nincs jogosultság"},
    };
    for (const Case& c : cases) {
        if (root && QString(c.what) == "a read-only file") continue;  // root writes anyway
        Attachment::Options o;
        o.database = c.path;
        try {
            Attachment a(o);
            a.open();
            // A read-only file may open; writing is what fails then.
            Transaction t(a, Transaction::Profile::ClientDefault, false);
            a.executeImmediate(t, "create table PROBA (ID integer)");
            t.commit();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().startsWith(c.sentence)) << c.what << ": " << e.message().toStdString();
            EXPECT_FALSE(e.detail().isEmpty()) << c.what;
            EXPECT_TRUE(e.message().endsWith("Részletek: " + e.detail())) << c.what;
            EXPECT_EQ(e.message().count('\n'), e.detail().count('\n') + 1) << c.what;
        }
    }
}

// Errors outside the table keep the engine's text alone (a mistyped table name is the
// programmer's business, and its name must stay visible).
TEST(EngineFailures, OtherErrorsKeepTheEngineText)
{
    EXPECT_TRUE(Error::failureText({335544569L}, 0, "Dynamic SQL Error").isEmpty());
    EXPECT_EQ(Error::fromEngine("Dynamic SQL Error", {335544569L}).message(), QString("Dynamic SQL Error"));
    EXPECT_TRUE(Error::fromEngine("deadlock", {335544336L}).isLockConflict());
    EXPECT_TRUE(Error::failureText({335544856L}, 0, "connection shutdown").startsWith("Megszakadt a kapcsolat"));
    EXPECT_TRUE(Error::failureText({335544344L, 335544737L}, 28, "I/O error").startsWith("Betelt a lemez"));
    EXPECT_TRUE(
        Error::failureText({335544344L}, 0, "Database already opened with engine instance, incompatible with current")
            .startsWith("Az adatbázist egy másik program használja."));
}
