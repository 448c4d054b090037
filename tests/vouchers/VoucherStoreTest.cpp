// Writing vouchers through the store, as the voucher window does, against a closing: the
// closing day refuses a new voucher and a changed date in the saving transaction itself,
// with nothing written. On the demo database (company 1, income pad 1).

#include "TestDb.h"

#include "common/Seams.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "vouchers/VoucherStore.h"

#include <gtest/gtest.h>

using namespace db;
using testsupport::TempDatabase;

namespace {

class ClosedPeriod : public ::testing::Test {
protected:
    TempDatabase f{TempDatabase::Content::Demo};
    Attachment att{f.options()};
    Transaction trn{att};
    DataSet header{att, trn};

    void SetUp() override
    {
        vouchers::configureHeader(header);
        header.afterPost = [](DataSet& ds) { vouchers::saveHeader(ds); };
        testsupport::exec(
            f.path(), {"update BIZONYLAT_TOMB set UTOTAG = '2026' where ID = 1;",
                       "insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, BIZONYLAT_IRANYA, DATUM, ELO, LEZART, BRUTTO, "
                       "BIZSZAM, BIZONYLATSZAM, CEG_ID, PENZTAROS_ID) values (901, 1, 1, '2026-09-10', 1, 0, 100, 1, "
                       "'B/000000001/2026', 1, 1);",
                       "insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, BIZONYLAT_IRANYA, DATUM, ELO, LEZART, BRUTTO, "
                       "BIZSZAM, BIZONYLATSZAM, CEG_ID, PENZTAROS_ID) values (902, 1, 1, '2026-10-05', 1, 0, 100, 2, "
                       "'B/000000002/2026', 1, 1);",
                       "update BIZONYLAT_TOMB set SORSZAM = 2 where ID = 1;"});
        header.setParam("TOMB", qint64(1));
        header.open();
    }

    // A closing as the closing window runs it: every row fetched, then committed.
    void closeBooks(const QDate& day)
    {
        Transaction t(att, db::Transaction::Profile::ReadCommitted, false);
        Query q(att, t, {"select * from proc_zaras(:CEG, :USER, :DATUM)"});
        q.setParam("CEG", qint64(1));
        q.setParam("USER", qint64(1));
        q.setParam("DATUM", QDateTime(day, QTime(0, 0)));
        for (q.open(); !q.eof(); q.next()) {
        }
        q.close();
        t.commit();
    }

    // Read through a connection of its own, as another workstation sees the database.
    QString dbText(const QString& sql) { return testsupport::dbText(f, sql); }

    void startNew(const QDate& day)
    {
        header.append();
        header.setValue("ID_BIZONYLAT_TOMB", qint64(1));
        header.setValue("LEZART", qint64(0));
        header.setValue("ELO", qint64(1));
        header.setValue("BIZONYLAT_IRANYA", qint64(1));
        header.setValue("BRUTTO", common::Money());
        header.setValue("PENZTAROS_ID", qint64(1));
        header.setValue("DATUM", QDateTime(day, QTime(0, 0)));
        header.setValue("UDATUM", common::now());
        header.setValue("UJUZER", qint64(1));
        header.setValue("CEG_ID", qint64(1));
    }

    // Posts the header; the store's refusal text, empty when it was saved.
    QString post()
    {
        try {
            header.post();
            return {};
        } catch (const Error& e) {
            return e.message();
        }
    }
};

const QString kRefusal =
    QStringLiteral("A könyvek 2026. 09. 30.-ig le vannak zárva, erre a napra vagy korábbra nem rögzíthet bizonylatot!");

}  // namespace

TEST(CompanyClosedThrough, EmptyWithoutClosingThenTheLatestClosingDay)
{
    TempDatabase f(TempDatabase::Content::Demo);
    Attachment att(f.options());
    Transaction tr(att);
    EXPECT_FALSE(vouchers::companyClosedThrough(att, tr, 1));
    testsupport::exec(f.path(), {"insert into ZARAS (ID, CEG_ID, LEZARVA_NAP) values (1, 1, '2026-06-30');",
                                 "insert into ZARAS (ID, CEG_ID, LEZARVA_NAP) values (2, 1, '2026-09-30');",
                                 "insert into ZARAS (ID, CEG_ID, LEZARVA_NAP) values (3, 2, '2026-12-31');",
                                 "insert into ZARAS (ID, CEG_ID) values (4, 1);"});
    EXPECT_EQ(vouchers::companyClosedThrough(att, tr, 1), QDate(2026, 9, 30));
    EXPECT_EQ(vouchers::companyClosedThrough(att, tr, 2), QDate(2026, 12, 31));
    EXPECT_FALSE(vouchers::companyClosedThrough(att, tr, 3));
}

// Closing to 30 September used to guard only up to the pad's latest closed voucher (10
// September here): a voucher of 20 September could still be recorded into the closed
// month. The refusal comes from the saving itself, not from a check done before it.
TEST_F(ClosedPeriod, NewVoucherDatedIntoTheClosedMonthIsRefusedWithNothingWritten)
{
    closeBooks(QDate(2026, 9, 30));
    ASSERT_EQ(dbText("select LEZART from BIZONYLAT where ID = 901"), "1");
    ASSERT_EQ(dbText("select LEZART from BIZONYLAT where ID = 902"), "0");

    for (const QDate day : {QDate(2026, 9, 20), QDate(2026, 9, 30)}) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        startNew(day);
        EXPECT_EQ(post(), kRefusal);
        // Nothing written: no voucher, no serial taken; the row waits for another date.
        EXPECT_EQ(dbText("select count(*) from BIZONYLAT"), "2");
        EXPECT_EQ(dbText("select SORSZAM from BIZONYLAT_TOMB where ID = 1"), "2");
        EXPECT_TRUE(header.updatesPending());
        header.cancelUpdates();
    }

    // The day after the closing day is open.
    startNew(QDate(2026, 10, 1));
    EXPECT_EQ(post(), QString());
    EXPECT_FALSE(header.updatesPending());
    EXPECT_EQ(dbText("select count(*) from BIZONYLAT where DATUM = '2026-10-01' and BIZSZAM = 3"), "1");
}

TEST_F(ClosedPeriod, OpenVoucherCannotBeMovedIntoTheClosedPeriod)
{
    closeBooks(QDate(2026, 9, 30));
    ASSERT_TRUE(header.locate("ID", qint64(902)));
    header.edit();
    header.setValue("DATUM", QDateTime(QDate(2026, 9, 25), QTime(0, 0)));
    EXPECT_EQ(post(), kRefusal);
    EXPECT_EQ(dbText("select cast(DATUM as date) from BIZONYLAT where ID = 902"), "2026-10-05");
    EXPECT_TRUE(header.updatesPending());

    // Dated after the closing day, the same change goes through.
    header.edit();
    header.setValue("DATUM", QDateTime(QDate(2026, 10, 2), QTime(0, 0)));
    EXPECT_EQ(post(), QString());
    EXPECT_EQ(dbText("select cast(DATUM as date) from BIZONYLAT where ID = 902"), "2026-10-02");
}
