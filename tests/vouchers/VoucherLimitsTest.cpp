// The cash-payment limit on the voucher being saved: its total taken from the lines as
// they will be (the one being typed included), the partner's month around it, and the
// mark written in the voucher's own unit of work, so that a failed save leaves no mark.

#include "TestDb.h"

#include "common/Seams.h"
#include "db/Attachment.h"
#include "db/DataSet.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "vouchers/VoucherLimits.h"
#include "vouchers/VoucherModel.h"
#include "vouchers/VoucherStore.h"

#include <gtest/gtest.h>

using namespace db;
using testsupport::dbText;
using testsupport::TempDatabase;

namespace {

class Limits : public ::testing::Test {
protected:
    TempDatabase f{TempDatabase::Content::Demo};
    Attachment att{f.options()};
    Transaction trnHeader{att}, trnItems{att}, trnPad{att};
    DataSet header{att, trnHeader}, items{att, trnItems}, pad{att, trnPad};

    void SetUp() override
    {
        // Példa Bt. (1) paid in 1 400 000 on 2026-03-10; an expense of 900 000 to it and an
        // income in April do not count for a March income.
        testsupport::exec(
            f.path(),
            {"update BIZONYLAT_TOMB set UTOTAG = '2026', ELOTAG = 'B', SORSZAM = 0 where ID = 1;",
             "insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, BIZONYLAT_IRANYA, DATUM, ELO, LEZART, BRUTTO, CEG_ID, "
             "ID_PARTNER) values (9001, 1, 1, '2026-03-10', 1, 0, 1400000, 1, 1);",
             "insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, BIZONYLAT_IRANYA, DATUM, ELO, LEZART, BRUTTO, CEG_ID, "
             "ID_PARTNER) values (9002, 2, -1, '2026-03-11', 1, 0, 900000, 1, 1);",
             "insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, BIZONYLAT_IRANYA, DATUM, ELO, LEZART, BRUTTO, CEG_ID, "
             "ID_PARTNER) values (9003, 1, 1, '2026-04-01', 1, 0, 900000, 1, 1);"});
        vouchers::configureHeader(header);
        vouchers::configureItems(items);
        vouchers::configurePads(pad);
        vouchers::selectPads(pad, qint64(1), 1);
        ASSERT_TRUE(pad.locate("ID", qint64(1)));
        vouchers::selectPadVouchers(header, qint64(1));
    }

    void startVoucher(const QDate& d, std::optional<qint64> partner)
    {
        header.append();
        vouchers::startVoucher(header, pad, 1, std::nullopt);
        header.setValue("DATUM", QDateTime(d, QTime(0, 0)));
        header.setValue("UDATUM", common::now());
        header.setValue("UJUZER", qint64(1));
        header.setValue("CEG_ID", qint64(1));
        if (partner) header.setValue("ID_PARTNER", *partner);
        header.post();
        if (items.isActive()) items.close();
        items.setParam("BID", header.value("ID"));
        items.open();
    }

    // A line typed and left in editing, as it stands when "Rendben" is pressed.
    void typeLine(const QString& amount)
    {
        items.append();
        vouchers::startLine(items, header, pad);
        items.setValue("JOGCIM_NEV", QStringLiteral("Árbevétel"));
        items.setValue("BRUTTO", *common::Money::parse(amount));
    }
};

}  // namespace

// Exactly at the limit is not over; a cent more is; the other direction, the next month
// and a voucher without a partner never add up with the March income.
TEST_F(Limits, QuestionFromTheLinesAsTheyWillBe)
{
    struct Case {
        QDate day;
        std::optional<qint64> partner;
        std::vector<QString> lines;  // the last one still being typed
        std::optional<QString> total;
    };
    const Case cases[] = {
        {{2026, 3, 31}, 1, {"60000", "40000"}, std::nullopt},          // 1 500 000,00
        {{2026, 3, 31}, 1, {"60000", "40000,01"}, "1 500 000,01 Ft"},  // the line typed counts
        {{2026, 3, 1}, 1, {"100000,01"}, "1 500 000,01 Ft"},           // first day of the month
        {{2026, 4, 1}, 1, {"100000,01"}, std::nullopt},                // April: 1 000 000,01
        {{2026, 3, 31}, std::nullopt, {"2000000"}, std::nullopt},      // no partner
        {{2026, 3, 31}, 2, {"1500000"}, std::nullopt},                 // another partner, at the limit
    };
    for (const Case& c : cases) {
        startVoucher(c.day, c.partner);
        for (size_t i = 0; i < c.lines.size(); ++i) {
            typeLine(c.lines[i]);
            if (i + 1 < c.lines.size()) items.post();
        }
        const auto q = vouchers::paymentLimitQuestion(att, 1, header, vouchers::totalWithLines(items));
        ASSERT_EQ(q.has_value(), c.total.has_value())
            << c.day.toString().toStdString() << " " << c.lines.back().toStdString();
        if (q) {
            EXPECT_TRUE(q->line2.endsWith(*c.total)) << q->line2.toStdString();
            EXPECT_EQ(q->line1, QStringLiteral("Készpénzkorlát: „Példa Bt.”"));
        }
        items.cancel();
        items.cancelUpdates();
        header.cancelUpdates();
        vouchers::selectPadVouchers(header, qint64(1));
    }
}

// The mark goes with the voucher: a save the database refuses writes neither; the next
// attempt writes both.
TEST_F(Limits, MarkIsDurableWithTheVoucherOnly)
{
    testsupport::exec(f.path(),
                      {"SET TERM ^ ;", "create trigger T_PROBA for BIZONYLAT_TETEL before insert as",
                       "begin if (new.BRUTTO = 13) then exception E_TAMORIN 'tizenhárom'; end^", "SET TERM ; ^"});
    startVoucher(QDate(2026, 3, 20), 1);
    typeLine("13");
    items.post();
    const Value id = header.value("ID");
    const vouchers::UnitStep mark = [id](db::Work& work) { vouchers::markOverPaymentLimit(work, id); };
    EXPECT_THROW(vouchers::saveVoucher(header, &items, mark), db::Error);
    EXPECT_EQ(dbText(f, "select count(*) from BIZONYLAT where KP_KORLAT_FELETT = 1"), "0");
    EXPECT_EQ(dbText(f, "select count(*) from BIZONYLAT where ID = " + displayText(id)), "0");

    items.edit();
    items.setValue("BRUTTO", *common::Money::parse("200000"));
    items.post();
    ASSERT_TRUE(vouchers::saveVoucher(header, &items, mark));
    EXPECT_EQ(dbText(f, "select BRUTTO || '|' || KP_KORLAT_FELETT from BIZONYLAT where ID = " + displayText(id)),
              "200000.00|1");
    // A save without the step leaves the others unmarked.
    EXPECT_EQ(dbText(f, "select count(*) from BIZONYLAT where KP_KORLAT_FELETT = 1"), "1");
}
