// Saving a voucher's item lines is one unit of work: the "still open?" check, the lines
// and the recomputed total run in one transaction, and nothing of it is durable before
// that transaction commits. Watched from a second connection at the moment between the
// check and the writes. On the demo database (company 1, income pad 1).

#include "TestDb.h"

#include "common/Seams.h"
#include "db/DataSet.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "db/Work.h"
#include "vouchers/VoucherStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <set>
#include <thread>
#include <utility>

using namespace db;
using testsupport::TempDatabase;

namespace {

class ItemsUnit : public ::testing::Test {
protected:
    TempDatabase f{TempDatabase::Content::Demo};
    Attachment att{f.options()};
    Transaction trn{att};
    DataSet items{att, trn};
    Attachment watcher{f.options()};

    void SetUp() override
    {
        vouchers::configureItems(items);
        testsupport::exec(
            f.path(), {"update BIZONYLAT_TOMB set UTOTAG = '2026', SORSZAM = 1 where ID = 1;",
                       "insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, BIZONYLAT_IRANYA, DATUM, ELO, LEZART, BRUTTO, "
                       "BIZSZAM, BIZONYLATSZAM, CEG_ID, PENZTAROS_ID) values (901, 1, 1, '2026-09-10', 1, 0, 0, 1, "
                       "'B/000000001/2026', 1, 1);"});
        items.setParam("BID", qint64(901));
        items.open();
    }

    // A line typed but not yet posted: saveItems posts it, which runs beforePost after
    // the store's check and before its writes.
    void typeLine(const char* amount)
    {
        items.append();
        items.setValue("BIZONYLAT_ID", qint64(901));
        items.setValue("ELO", qint64(1));
        items.setValue("BRUTTO", *common::Money::parse(QString::fromLatin1(amount)));
        items.setValue("JOGCIM_NEV", QStringLiteral("Árbevétel"));
        items.setValue("UDATUM", common::now());
        items.setValue("UJUZER", qint64(1));
    }

    QString seen(const QString& sql)
    {
        Transaction t(watcher);
        Query q(watcher, t, {sql});
        q.open();
        return q.eof() ? QString() : displayText(q.valueAt(0));
    }

    // The transactions the saving connection has started and not ended, as another
    // connection sees them (MON$STATE tells only whether a statement is running).
    std::set<qint64> runningOfSaver(qint64 connection)
    {
        Transaction t(watcher);
        Query q(watcher, t, {"select MON$TRANSACTION_ID from MON$TRANSACTIONS", "where MON$ATTACHMENT_ID = :A"});
        q.setParam("A", connection);
        std::set<qint64> ids;
        for (q.open(); !q.eof(); q.next()) ids.insert(*q.asInt("MON$TRANSACTION_ID"));
        return ids;
    }

    qint64 connectionId()
    {
        Transaction t(att);
        Query q(att, t, {"select CURRENT_CONNECTION from RDB$DATABASE"});
        q.open();
        return *toInt(q.valueAt(0));
    }
};

}  // namespace

// The check's transaction used to commit when its query closed, and the lines went into
// a second one started by the first write. Now the transaction that wrote the lines and
// the total is already running once the check has passed, before any write.
TEST_F(ItemsUnit, CheckLinesAndTotalAreOneTransaction)
{
    const qint64 saver = connectionId();
    std::set<qint64> runningBetween;
    QString visibleBetween;
    items.beforePost = [&](DataSet&) {
        runningBetween = runningOfSaver(saver);
        visibleBetween = seen("select count(*) from BIZONYLAT_TETEL where BIZONYLAT_ID = 901");
    };
    typeLine("1500");
    EXPECT_EQ(vouchers::saveItems(items, qint64(901)).toString(), common::Money::parse("1500")->toString());

    const QString lineWriter = seen("select RDB$RECORD_VERSION from BIZONYLAT_TETEL where BIZONYLAT_ID = 901");
    const QString totalWriter = seen("select RDB$RECORD_VERSION from BIZONYLAT where ID = 901");
    ASSERT_FALSE(lineWriter.isEmpty());
    EXPECT_EQ(lineWriter, totalWriter);
    std::string running;
    for (qint64 id : runningBetween) running += std::to_string(id) + " ";
    EXPECT_TRUE(runningBetween.count(lineWriter.toLongLong())) << lineWriter.toStdString() << " not in " << running;
    EXPECT_EQ(visibleBetween, "0");
    EXPECT_EQ(seen("select BRUTTO from BIZONYLAT where ID = 901"), seen("select sum(BRUTTO) from BIZONYLAT_TETEL"));
    EXPECT_FALSE(items.updatesPending());
}

// A closing committed by another workstation between the check and the writes does not
// get a line into the closed voucher: the total refuses the closed voucher and takes the
// lines of the same unit back with it. The lines stay pending, and are refused again.
TEST_F(ItemsUnit, ClosingBetweenCheckAndWritesLeavesNothing)
{
    items.beforePost = [&](DataSet&) {
        Transaction t(watcher, Transaction::Profile::ReadCommitted, false);
        Query q(watcher, t, {"select * from proc_zaras(1, 1, '2026-09-30')"});
        for (q.open(); !q.eof(); q.next()) {
        }
        q.close();
        t.commit();
    };
    typeLine("2500");
    try {
        vouchers::saveItems(items, qint64(901));
        ADD_FAILURE() << "saved into a closed voucher";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), vouchers::kClosedText);
    }
    EXPECT_EQ(seen("select LEZART from BIZONYLAT where ID = 901"), "1");
    EXPECT_EQ(seen("select count(*) from BIZONYLAT_TETEL"), "0");
    EXPECT_EQ(seen("select count(*) from BIZONYLAT where ID = 901 and BRUTTO = 0"), "1");
    EXPECT_TRUE(items.updatesPending());

    items.beforePost = nullptr;
    try {
        vouchers::saveItems(items, qint64(901));
        ADD_FAILURE() << "saved into a closed voucher";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), vouchers::kClosedText);
    }
    EXPECT_EQ(seen("select count(*) from BIZONYLAT_TETEL"), "0");
}

namespace {

// The voucher window's header of pad 1 on a connection of its own, saving as the window
// does.
struct PadOneHeader {
    explicit PadOneHeader(const TempDatabase& f) : att(f.options())
    {
        vouchers::configureHeader(header);
        header.afterPost = [](DataSet& ds) { vouchers::saveHeader(ds); };
        header.setParam("TOMB", qint64(1));
        header.open();
    }
    Attachment att;
    Transaction trn{att};
    DataSet header{att, trn};
};

// A new income voucher of pad 1 typed into `header`, stamped by `user`.
void appendHeader(DataSet& header, qint64 user)
{
    header.append();
    for (const auto& [field, value] :
         std::initializer_list<std::pair<const char*, Value>>{{"ID_BIZONYLAT_TOMB", qint64(1)},
                                                              {"LEZART", qint64(0)},
                                                              {"ELO", qint64(1)},
                                                              {"BIZONYLAT_IRANYA", qint64(1)},
                                                              {"BRUTTO", common::Money()},
                                                              {"PENZTAROS_ID", qint64(1)},
                                                              {"DATUM", QDateTime(QDate(2026, 10, 1), QTime(0, 0))},
                                                              {"UDATUM", common::now()},
                                                              {"UJUZER", user},
                                                              {"CEG_ID", qint64(1)}})
        header.setValue(QString::fromLatin1(field), value);
}

QString seenIn(const TempDatabase& f, const QString& sql)
{
    Attachment other(f.options());
    Transaction t(other);
    Query q(other, t, {sql});
    q.open();
    return q.eof() ? QString() : displayText(q.valueAt(0));
}

}  // namespace

// A new voucher takes its pad's next serial and is inserted in one unit: an insert that
// fails after the serial was taken takes the serial back with it, so the next voucher of
// the pad gets that same number and the numbering has no gap.
TEST(HeaderUnit, FailedInsertAfterTheSerialWasTakenLeavesNoGap)
{
    TempDatabase f(TempDatabase::Content::Demo);
    testsupport::exec(f.path(), {"update BIZONYLAT_TOMB set UTOTAG = '2026', SORSZAM = 4 where ID = 1;",
                                 // Refuses the insert of a header stamped by user 999.
                                 "SET TERM ^ ;", "create trigger T_PROBA for BIZONYLAT before insert as",
                                 "begin if (new.UJUZER = 999) then new.ID = 1 / 0; end^", "SET TERM ; ^"});
    PadOneHeader w(f);
    DataSet& header = w.header;
    appendHeader(header, 999);
    EXPECT_THROW(header.post(), Error);

    auto seen = [&](const QString& sql) { return seenIn(f, sql); };
    EXPECT_EQ(seen("select SORSZAM from BIZONYLAT_TOMB where ID = 1"), "4");
    EXPECT_EQ(seen("select count(*) from BIZONYLAT"), "0");
    EXPECT_TRUE(header.updatesPending());
    EXPECT_TRUE(isNull(header.value("BIZSZAM")));

    // The same voucher, stamped by a real user, takes serial 5.
    header.edit();
    header.setValue("UJUZER", qint64(1));
    header.post();
    EXPECT_FALSE(header.updatesPending());
    EXPECT_EQ(seen("select SORSZAM from BIZONYLAT_TOMB where ID = 1"), "5");
    EXPECT_EQ(seen("select BIZSZAM from BIZONYLAT"), "5");
}

// Another workstation holding the pad's counter (its voucher being numbered) makes a new
// voucher wait: the moment the other commits, this one takes the number after the
// other's. A counter held past the wait refuses the save with the busy message, and
// nothing of it is written; the voucher stays typed for another try.
TEST(HeaderUnit, NumberingWaitsForTheCounterAnotherWorkstationHolds)
{
    for (const bool holderCommits : {true, false}) {
        SCOPED_TRACE(holderCommits ? "the other workstation commits" : "the other workstation keeps the counter");
        TempDatabase f(TempDatabase::Content::Demo);
        testsupport::exec(f.path(), {"update BIZONYLAT_TOMB set UTOTAG = '2026', SORSZAM = 4 where ID = 1;"});
        Attachment otherAtt(f.options());
        Work other(otherAtt);
        Query take(other, {"update BIZONYLAT_TOMB set SORSZAM = SORSZAM + 1 where ID = 1"});
        take.execute();
        take.close();
        std::thread commitsLater;
        if (holderCommits)
            commitsLater = std::thread([&other] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                other.commit();
            });

        PadOneHeader w(f);
        DataSet& header = w.header;
        appendHeader(header, 1);
        if (holderCommits) {
            header.post();
            commitsLater.join();
            EXPECT_EQ(seenIn(f, "select SORSZAM from BIZONYLAT_TOMB where ID = 1"), "6");
            EXPECT_EQ(seenIn(f, "select BIZSZAM from BIZONYLAT"), "6");
        } else {
            try {
                header.post();
                ADD_FAILURE() << "saved while the counter was held";
            } catch (const Error& e) {
                EXPECT_TRUE(
                    e.message().startsWith(QStringLiteral("Egy másik munkaállomás éppen ebbe a "
                                                          "bizonylattömbbe rögzít.")))
                    << e.message().toStdString();
            }
            other.rollback();
            EXPECT_EQ(seenIn(f, "select SORSZAM from BIZONYLAT_TOMB where ID = 1"), "4");
            EXPECT_EQ(seenIn(f, "select count(*) from BIZONYLAT"), "0");
            EXPECT_TRUE(header.updatesPending());
            EXPECT_TRUE(isNull(header.value("BIZSZAM")));
        }
    }
}

// A voucher saved with its lines is one unit: header, number, lines and total. A line the
// database refuses in the middle of the save (here a trigger throws from the line's
// insert, after the header was written and the counter stepped in the same unit) leaves
// no header, no step of the pad's counter and no change-log row; the voucher stays typed,
// without a number, and the next save of it takes the same number.
TEST(VoucherUnit, FailureInTheLineWriterLeavesNothing)
{
    TempDatabase f(TempDatabase::Content::Demo);
    testsupport::exec(
        f.path(), {"update BIZONYLAT_TOMB set UTOTAG = '2026', SORSZAM = 4 where ID = 1;", "SET TERM ^ ;",
                   "create trigger T_PROBA for BIZONYLAT_TETEL before insert as",
                   "begin if (new.JOGCIM_NEV = 'HIBA') then exception E_TAMORIN 'Teszt hiba'; end^", "SET TERM ; ^"});
    auto seen = [&](const QString& sql) { return seenIn(f, sql); };
    const QString logRows = seen("select count(*) from VALTOZASNAPLO");

    Attachment att(f.options());
    Transaction browse(att);
    DataSet header(att, browse), lines(att, browse);
    vouchers::configureHeader(header);
    vouchers::configureItems(lines);
    header.setParam("TOMB", qint64(1));
    header.open();
    appendHeader(header, 1);
    header.post();
    lines.setParam("BID", header.value("ID"));
    lines.open();
    lines.append();
    lines.setValue("BIZONYLAT_ID", header.value("ID"));
    lines.setValue("ELO", qint64(1));
    lines.setValue("JOGCIM_NEV", QStringLiteral("HIBA"));
    lines.setValue("JOGCIIM_FOKONYV", QStringLiteral("911"));
    lines.setValue("BRUTTO", common::Money::fromUnits(1500));
    lines.post();

    EXPECT_THROW(vouchers::saveVoucher(header, &lines), Error);
    EXPECT_EQ(seen("select count(*) from BIZONYLAT"), "0");
    EXPECT_EQ(seen("select count(*) from BIZONYLAT_TETEL"), "0");
    EXPECT_EQ(seen("select SORSZAM from BIZONYLAT_TOMB where ID = 1"), "4");
    EXPECT_EQ(seen("select count(*) from VALTOZASNAPLO"), logRows);
    EXPECT_TRUE(header.updatesPending());
    EXPECT_TRUE(lines.updatesPending());
    EXPECT_TRUE(isNull(header.value("BIZSZAM")));

    // Mended, the same voucher saves in one go with the number the failure gave back.
    lines.edit();
    lines.setValue("JOGCIM_NEV", QStringLiteral("Árbevétel"));
    lines.post();
    EXPECT_EQ(vouchers::saveVoucher(header, &lines), common::Money::fromUnits(1500));
    EXPECT_EQ(seen("select BIZSZAM || '|' || BRUTTO from BIZONYLAT"), "5|1500.00");
    EXPECT_EQ(seen("select count(*) from BIZONYLAT_TETEL"), "1");
    EXPECT_EQ(seen("select SORSZAM from BIZONYLAT_TOMB where ID = 1"), "5");
}
