// The stored procedures on the demo database: one cash desk (1) with an income pad (1,
// prefix B) and an expense pad (2, prefix K), the forint with today's notes and coins.

#include "TestDb.h"

#include "db/Error.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/ScriptRunner.h"
#include "db/Transaction.h"

#include <gtest/gtest.h>

#include <random>

using namespace db;
using testsupport::TempDatabase;

namespace {

// Fixture for the stored-procedure tests. gtest builds a new fixture, and so a new TempDatabase
// with demo content and a new attachment, for every test. Helpers write vouchers straight into the
// tables and read procedure results back with one query each.
class Procedures : public ::testing::Test {
protected:
    TempDatabase f{TempDatabase::Content::Demo};
    Attachment att{f.options()};
    // Ids handed out by voucher(): it pre-increments, so the first voucher in a test gets 101, the
    // next 102, and so on.
    int nextId = 100;

    // Runs the statements through ScriptRunner in one transaction and commits them together. If
    // run() throws, the commit is never reached.
    void sql(const QStringList& statements)
    {
        Transaction t(att, Transaction::Profile::ClientDefault, false);
        ScriptRunner(att, t).run(statements);
        t.commit();
    }

    // A voucher straight into the table, as plain SQL or an older program writes it.
    int voucher(int pad, const QString& date, const QString& amount, int serial = 0, int elo = 1, int lezart = 0,
                int ceg = 1)
    {
        // Ids come from the counter, not from a generator, so they are predictable within a test.
        int id = ++nextId;
        Transaction t(att, Transaction::Profile::ReadCommitted, false);
        // Two subselects on the pad fill in the rest of the row. The direction is copied from
        // BIZONYLAT_TOMB. The number is ELOTAG, the serial left-padded with zeros to 9 digits, and
        // UTOTAG, joined by slashes. For example, pad 1 (prefix B) with serial 4 gives
        // B/000000004/ followed by the trimmed UTOTAG.
        Query q(att, t,
                {"insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, DATUM, ELO, LEZART, CEG_ID, BRUTTO,",
                 " BIZONYLAT_IRANYA, BIZSZAM, BIZONYLATSZAM)", "values (:ID, :PAD, :D, :ELO, :LEZART, :CEG, :B,",
                 " (select BIZONYLAT_IRANYA from BIZONYLAT_TOMB where ID = :PAD), :SZ,",
                 " (select trim(ELOTAG) || '/' || lpad(cast(:SZ as varchar(10)), 9, '0') || '/' || trim(UTOTAG) from",
                 "  BIZONYLAT_TOMB where ID = :PAD))"});
        q.setParam("ID", id);
        q.setParam("PAD", pad);
        q.setParam("D", date);
        q.setParam("ELO", elo);
        q.setParam("LEZART", lezart);
        q.setParam("CEG", ceg);
        // The amount goes in as text such as "120.50", and the date as text such as "2020-03-10
        // 12:00". The database does the conversion.
        q.setParam("B", amount);
        q.setParam("SZ", serial);
        q.execute();
        t.commit();
        return id;
    }

    // Reads one value. It opens the query with the given parameters and returns column 0 of the
    // first row. If there is no row at all, it returns a null Value.
    Value scalar(const QString& text, std::initializer_list<std::pair<const char*, Value>> params = {})
    {
        Transaction t(att);
        Query q(att, t, {text});
        for (auto& [k, v] : params) q.setParam(k, v);
        q.open();
        return q.eof() ? Value{} : q.valueAt(0);
    }

    // Opening balance of a desk at a moment. It uses proc_getnyito's NYITO column and defaults to
    // desk 1.
    Money balance(const Value& date, int desk = 1)
    {
        return *toMoney(scalar("select NYITO from proc_getnyito(:DATUM, :PT)", {{"DATUM", date}, {"PT", desk}}));
    }
};

}  // namespace

TEST_F(Procedures, GetnyitoCountsLiveVouchersStrictlyBeforeTheDate)
{
    // Two opening years are set. The cases show that only the earliest one, 1000, is used; the
    // 999999 of 2020 never appears in any result.
    sql({"delete from NYITO;", "insert into NYITO (EV, ID_PENZTAR, NYITO) values ('2019', 1, 1000);",
         "insert into NYITO (EV, ID_PENZTAR, NYITO) values ('2020', 1, 999999);"});
    // Worked through the cases: 1000 plus the 500 on income pad 1 gives 1500. Minus the 120.50 on
    // expense pad 2 gives 1379.50. The 70 with ELO 0 never changes either figure.
    voucher(1, "2020-03-10 00:00", "500");
    voucher(2, "2020-03-10 12:00", "120.50");
    voucher(1, "2020-03-11 08:00", "70", 0, /*elo*/ 0);  // deleted: never counted
    // A null date, which should give the earliest year's opening alone.
    const Value null;
    struct Case {
        Value date;
        const char* expected;
    };
    const Case cases[] = {
        {null, "1000"},                                        // the earliest year's opening only
        {QDateTime(QDate(2020, 3, 10), QTime(0, 0)), "1000"},  // a voucher on the moment itself is not before it
        {QDateTime(QDate(2020, 3, 10), QTime(0, 0, 1)), "1500"},
        {QDateTime(QDate(2020, 3, 10), QTime(12, 0)), "1500"},
        {QDateTime(QDate(2020, 3, 10), QTime(12, 0, 1)), "1379.50"},  // the expense lowers it
        {QDateTime(QDate(2021, 1, 1), QTime(0, 0)), "1379.50"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(balance(c.date), *Money::parse(c.expected)) << displayText(c.date).toStdString();

    // A deleted pad's vouchers still count.
    sql({"update BIZONYLAT_TOMB set ELO = 0 where ID = 2;"});
    EXPECT_EQ(balance(QDateTime(QDate(2021, 1, 1), QTime(0, 0))), *Money::parse("1379.50"));
    // A desk with nothing at all.
    EXPECT_EQ(balance(QDateTime(QDate(2021, 1, 1), QTime(0, 0)), 4242), Money());
    // A desk with no NYITO row and no vouchers yields zero, both at a date and with a null date.
    EXPECT_EQ(balance(null, 4242), Money());
}

// The fast balance must give exactly what the plain procedure gives, whatever plain SQL
// does to vouchers and pads, before and after the start-up compaction.
TEST_F(Procedures, FastBalanceEqualsThePlainProcedureUnderRandomChanges)
{
    // Builds a reference copy of the procedure from its own schema script under the name
    // PROC_GETNYITO_REF. QString::replace is case-sensitive, so this relies on the script spelling
    // the header in upper case.
    QStringList ref = schemaScript("proc_getnyito");
    for (QString& l : ref) l.replace("PROCEDURE PROC_GETNYITO", "PROCEDURE PROC_GETNYITO_REF");
    sql(ref);
    // Adds desk 2 with pad 3 (prefix M, direction -1), and desk 3, which belongs to company 2. The
    // random changes can then spread over several desks and companies.
    sql({"insert into PENZTAR (ID, CEG_ID, NEV, ELO) values (2, 1, 'Második', 1);",
         "insert into BIZONYLAT_TOMB (ID, CEG_ID, PENZTAR_ID, NEV, ELOTAG, UTOTAG, BIZONYLAT_IRANYA, ELO)"
         " values (3, 1, 2, 'Másik', 'M', '2020', -1, 1);",
         "insert into PENZTAR (ID, CEG_ID, NEV, ELO) values (3, 2, 'Más cégé', 1);"});
    // A fixed seed makes every run perform the same changes, so any mismatch can be reproduced.
    std::mt19937 rnd(12345);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rnd); };
    // Dates fall within 41 days from 2020-01-01, on the hour or half hour. pick(0, 59) / 30 * 30
    // maps 0..29 to 0 and 30..59 to 30; for example, 45 becomes 30.
    auto randomDate = [&] {
        return QDateTime(QDate(2020, 1, 1).addDays(pick(0, 40)), QTime(pick(0, 23), pick(0, 59) / 30 * 30));
    };
    std::vector<int> ids;
    // Compares the fast balance with the reference for every desk, 25 dates each. Every fifth date
    // is moved to midnight so that day boundaries are always tested. An ASSERT_EQ failure leaves
    // only this lambda, but it still marks the test as failed.
    auto compare = [&](const char* when) {
        for (int desk : {1, 2, 3}) {
            for (int k = 0; k < 25; ++k) {
                QDateTime d = randomDate();
                if (k % 5 == 0) d.setTime(QTime(0, 0));
                auto fast = balance(d, desk);
                auto ref = *toMoney(scalar("select NYITO from PROC_GETNYITO_REF(:D, :P)", {{"D", d}, {"P", desk}}));
                ASSERT_EQ(fast, ref) << when << " desk " << desk << " at " << d.toString(Qt::ISODate).toStdString();
            }
        }
    };
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 60; ++i) {
            // With no vouchers yet, op 0 forces an insert. Otherwise ops 0 and 1 both insert, so 2
            // out of 7 steps add a voucher.
            int op = ids.empty() ? 0 : pick(0, 6);
            QString d = randomDate().toString("yyyy-MM-dd HH:mm");
            // Amounts run from 0.01 to 5000.00. For example, 123456 / 100.0 gives "1234.56".
            QString amount = QString::number(pick(1, 500000) / 100.0, 'f', 2);
            switch (op) {
                case 0:
                case 1:
                    // Each voucher goes to a random pad 1..3. One voucher in six belongs to
                    // company 2.
                    ids.push_back(voucher(pick(1, 3), d, amount, 0, 1, 0, pick(0, 5) == 0 ? 2 : 1));
                    break;
                case 2:
                    sql({QString("update BIZONYLAT set BRUTTO = %1 where ID = %2;")
                             .arg(amount)
                             .arg(ids[pick(0, ids.size() - 1)])});
                    break;
                case 3:
                    sql({QString("update BIZONYLAT set DATUM = '%1' where ID = %2;")
                             .arg(d)
                             .arg(ids[pick(0, ids.size() - 1)])});
                    break;
                case 4:
                    sql({QString("update BIZONYLAT set ELO = %1 where ID = %2;")
                             .arg(pick(0, 1))
                             .arg(ids[pick(0, ids.size() - 1)])});
                    break;
                case 5:
                    sql({QString("update BIZONYLAT set ID_BIZONYLAT_TOMB = %1 where ID = %2;")
                             .arg(pick(1, 3))
                             .arg(ids[pick(0, ids.size() - 1)])});
                    break;
                // A deleted id is removed from the list, so later updates never target a missing
                // row. Ids are unique, so find always hits.
                case 6: {
                    int id = ids[pick(0, ids.size() - 1)];
                    sql({QString("delete from BIZONYLAT where ID = %1;").arg(id)});
                    ids.erase(std::find(ids.begin(), ids.end(), id));
                    break;
                }
            }
        }
        compare("after changes");
        // The structure is changed between rounds. Round 1 moves pad 3 to desk 1, and round 2
        // moves desk 2 to company 2. Both balance functions must follow these changes.
        if (round == 1) sql({"update BIZONYLAT_TOMB set PENZTAR_ID = 1 where ID = 3;"});  // pad moved to desk 1
        if (round == 2) sql({"update PENZTAR set CEG_ID = 2 where ID = 2;"});
        // Compaction runs after every round, and the comparison is then repeated against the
        // reference.
        sql({"execute procedure PROC_MOZGAS_TOMORIT;"});
        compare("after compaction");
    }
    // Compaction leaves one row per desk, company and day.
    EXPECT_EQ(toInt(scalar("select count(*) from (select ID_PENZTAR, CEG_ID, NAP from PENZTAR_MOZGAS "
                           "group by 1, 2, 3 having count(*) > 1)")),
              0);
}

TEST_F(Procedures, ZarasClosesEveryPadUpToTheDateAndLogsEachFetchedPad)
{
    // Serials 1, 1 and 2. The voucher of May 3 falls after the closing day.
    int a = voucher(1, "2020-05-01 10:00", "100", 1);
    int b = voucher(2, "2020-05-02 10:00", "40", 1);
    int later = voucher(1, "2020-05-03 10:00", "7", 2);
    sql({"update BIZONYLAT_TOMB set ELO = 0 where ID = 2;"});  // a deleted pad takes part

    // Runs proc_zaras for company 1 and user 1 and commits, so that the closing stays in effect
    // for the second call. Rows are keyed by pad, so a second row for the same pad would overwrite
    // the first.
    auto close = [&](const QDateTime& date) {
        Transaction t(att, Transaction::Profile::ReadCommitted, false);
        Query q(att, t, {"select * from proc_zaras(:CEG, :USER, :DATUM)"});
        q.setParam("CEG", 1);
        q.setParam("USER", 1);
        q.setParam("DATUM", date);
        std::map<qint64, std::pair<qint64, Money>> rows;
        for (q.open(); !q.eof(); q.next()) {
            rows[*q.asInt("ID_BIZONYLATTOMB")] = {*q.asInt("TETELSZAM"), *q.asMoney("ERTEK")};
            EXPECT_EQ(q.asString("DKOD"), "HUF");
        }
        q.close();
        t.commit();
        return rows;
    };
    // The closing date is a day: the voucher of 10:00 on that day is closed with it.
    const QDateTime closing(QDate(2020, 5, 2), QTime(0, 0));
    // Pads 1 and 2 each close one voucher, 100 and 40. The later voucher stays open, and ZARAS
    // gets one row per pad.
    auto first = close(closing);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[1], std::make_pair(qint64(1), *Money::parse("100")));
    EXPECT_EQ(first[2], std::make_pair(qint64(1), *Money::parse("40")));
    EXPECT_EQ(toInt(scalar("select LEZART from BIZONYLAT where ID = :I", {{"I", a}})), 1);
    EXPECT_EQ(toInt(scalar("select LEZART from BIZONYLAT where ID = :I", {{"I", b}})), 1);
    EXPECT_EQ(toInt(scalar("select LEZART from BIZONYLAT where ID = :I", {{"I", later}})), 0);
    EXPECT_EQ(toInt(scalar("select count(*) from ZARAS")), 2);

    // Closing again to the same day finds nothing: each pad reports 0 vouchers and zero value.
    // Even so, a row per pad is logged, which brings ZARAS to 4.
    auto second = close(closing);
    EXPECT_EQ(second[1], std::make_pair(qint64(0), Money()));
    EXPECT_EQ(second[2], std::make_pair(qint64(0), Money()));
    EXPECT_EQ(toInt(scalar("select count(*) from ZARAS")), 4);
    EXPECT_EQ(toInt(scalar("select count(*) from ZARAS where PENZTAROS_ID = 1 and UJUZER = 1 and CEG_ID = 1 "
                           "and PENZTAR_ID = 1 and DEVIZA_ID = 1")),
              4);
    // Every row keeps the day the books were closed up to.
    EXPECT_EQ(toInt(scalar("select count(*) from ZARAS where LEZARVA_NAP = '2020-05-02 00:00'")), 4);
}

// Five live vouchers on pad 1 with serials 1..5, dated June 1..5. Each has one item whose id is
// the voucher id plus 1000, so vouchers 101..105 get items 1101..1105.
class DecNr : public Procedures {
protected:
    std::vector<int> ids;
    void SetUp() override
    {
        for (int n = 1; n <= 5; ++n) {
            ids.push_back(voucher(1, QString("2020-06-%1 10:00").arg(n, 2, 10, QChar('0')), "10", n));
            sql({QString("insert into BIZONYLAT_TETEL (ID, BIZONYLAT_ID, BRUTTO, ELO) values (%1, %2, 10, 1);")
                     .arg(ids.back() + 1000)
                     .arg(ids.back())});
        }
    }
    // A text dump of every voucher and every item row. Comparing two dumps shows whether a refused
    // call changed anything.
    QString snapshot()
    {
        return displayText(scalar("select list(ID || ':' || ELO || ':' || LEZART || ':' || BIZSZAM || ':' || "
                                  "BIZONYLATSZAM, ' ') from (select * from BIZONYLAT order by ID)")) +
               displayText(scalar("select list(ID || ':' || ELO, ' ') from BIZONYLAT_TETEL"));
    }
    // Calls PROC_DEC_NR for one voucher and collects the old and new numbers it reports, ordered
    // by date and old number. It commits, so the renumbering persists.
    std::vector<std::array<QString, 2>> deleteVoucher(int id)
    {
        Transaction t(att, Transaction::Profile::ReadCommitted, false);
        Query q(att, t, {"select * from PROC_DEC_NR(:BID)", "order by datum, oldnr"});
        q.setParam("BID", id);
        std::vector<std::array<QString, 2>> rows;
        for (q.open(); !q.eof(); q.next()) rows.push_back({*q.asString("OLDNR"), *q.asString("NEWNR")});
        q.close();
        t.commit();
        return rows;
    }
};

// Deleting serial 3 moves 4 to 3 and 5 to 4. Only the two later vouchers appear in the result.
TEST_F(DecNr, DeletingNumberThreeRenumbersTheLaterVouchers)
{
    const QString year = displayText(scalar("select trim(UTOTAG) from BIZONYLAT_TOMB where ID = 1"));
    auto rows = deleteVoucher(ids[2]);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "B/000000004/" + year);
    EXPECT_EQ(rows[0][1], "B/000000003/" + year);
    EXPECT_EQ(rows[1][0], "B/000000005/" + year);
    EXPECT_EQ(rows[1][1], "B/000000004/" + year);
    EXPECT_EQ(toInt(scalar("select ELO from BIZONYLAT where ID = :I", {{"I", ids[2]}})), 0);
    EXPECT_EQ(toInt(scalar("select ELO from BIZONYLAT_TETEL where BIZONYLAT_ID = :I", {{"I", ids[2]}})), 0);
    EXPECT_EQ(displayText(scalar("select list(BIZSZAM) from (select BIZSZAM from BIZONYLAT where ELO = 1 "
                                 "and ID_BIZONYLAT_TOMB = 1 order by BIZSZAM)")),
              "1,2,3,4");
    // The last voucher: nothing to renumber.
    EXPECT_TRUE(deleteVoucher(ids[4]).empty());
}

// Adding 1234567885 turns serials 1..5 into 1234567886..1234567890. Deleting the first renumbers
// the other four, and the new ten-digit numbers must appear in full.
TEST_F(DecNr, TenDigitSerialsAreNeitherPaddedNorCut)
{
    sql({"update BIZONYLAT set BIZSZAM = BIZSZAM + 1234567885 where ID_BIZONYLAT_TOMB = 1;"});
    auto rows = deleteVoucher(ids[0]);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(rows[0][1].startsWith("B/1234567886/")) << rows[0][1].toStdString();
}

// Each case first resets every voucher to ELO 1 and LEZART 0, then sets up its condition. Deleting
// the third voucher must then throw an Error with a message and leave the dump unchanged.
TEST_F(DecNr, RefusalsChangeNothing)
{
    struct Case {
        const char* name;
        QString setup;
        int victim;
    };
    const Case cases[] = {
        {"already deleted", QString("update BIZONYLAT set ELO = 0 where ID = %1;").arg(ids[2]), 2},
        {"closed", QString("update BIZONYLAT set LEZART = 1 where ID = %1;").arg(ids[2]), 2},
        {"followed by a closed voucher", QString("update BIZONYLAT set LEZART = 1 where ID = %1;").arg(ids[4]), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sql({"update BIZONYLAT set ELO = 1, LEZART = 0;", c.setup});
        const QString before = snapshot();
        try {
            deleteVoucher(ids[c.victim]);
            ADD_FAILURE() << "not refused";
        } catch (const Error& e) {
            EXPECT_FALSE(e.message().isEmpty());
        }
        EXPECT_EQ(snapshot(), before);
    }
}

// Every row's ERTEK must equal CIMLET times DB, and together the rows must add back up to the
// amount.
TEST_F(Procedures, CimletezBreaksTheAmountIntoNotesAndCoinsLargestFirst)
{
    Transaction t(att);
    Query q(att, t, {"select * from PROC_CIMLETEZ(:osszeg , :deviza)"});
    q.setParam("osszeg", *Money::parse("77775"));  // 3×20000 + 10000 + 5000 + 2000 + 500 + 200 + 50 + 20 + 5
    q.setParam("deviza", 1);
    std::vector<std::pair<double, qint64>> got;
    Money total;
    for (q.open(); !q.eof(); q.next()) {
        got.emplace_back(*q.asDouble("CIMLET"), *q.asInt("DB"));
        EXPECT_EQ(*q.asMoney("ERTEK"), Money::fromDouble(*q.asDouble("CIMLET") * *q.asInt("DB")));
        total += *q.asMoney("ERTEK");
    }
    const std::vector<std::pair<double, qint64>> expected{{20000, 3}, {10000, 1}, {5000, 1}, {2000, 1}, {500, 1},
                                                          {200, 1},   {50, 1},    {20, 1},   {5, 1}};
    EXPECT_EQ(got, expected);
    EXPECT_EQ(total, *Money::parse("77775"));

    // What no denomination covers is left in MARADEK.
    q.setParam("osszeg", *Money::parse("38888"));
    q.open();
    Money rest;
    for (; !q.eof(); q.next()) rest = *q.asMoney("MARADEK");
    EXPECT_EQ(rest, *Money::parse("3"));
}
