// The cash-payment and cash-holding limits over real vouchers of the demo database
// (company 1, desk 1 with an opening balance of 100 000, income pad 1, expense pad 2).

#include "TestDb.h"

#include "cashcount/CashLimits.h"
#include "db/Attachment.h"

#include <gtest/gtest.h>

using common::Money;
using testsupport::TempDatabase;

namespace {

struct V {
    qint64 partner;
    int direction;
    const char* datum;  // as stored: a day, or a day with a time
    const char* amount;
    int elo = 1;
};

QString insertVoucher(int id, const V& v)
{
    return QStringLiteral(
               "insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, BIZONYLAT_IRANYA, DATUM, ELO, LEZART, BRUTTO, "
               "BIZSZAM, BIZONYLATSZAM, CEG_ID, PENZTAROS_ID, ID_PARTNER) values "
               "(%1, %2, %3, '%4', %5, 0, %6, %1, 'X/%1', 1, 1, %7);")
        .arg(id)
        .arg(v.direction == 1 ? 1 : 2)
        .arg(v.direction)
        .arg(QLatin1String(v.datum))
        .arg(v.elo)
        .arg(QLatin1String(v.amount))
        .arg(v.partner);
}

void addPartners(const QString& path)
{
    testsupport::exec(path,
                      {"insert into PARTNER (ID, NEV, CEG_ID, ELO, MAGANSZEMELY) values (10, 'Kft. Egy', 1, 1, 0);",
                       "insert into PARTNER (ID, NEV, CEG_ID, ELO, MAGANSZEMELY) values (11, 'Kis Pista', 1, 1, 1);",
                       "insert into PARTNER (ID, NEV, CEG_ID, ELO) values (12, 'Bt. Kettő', 1, 1);"});
}

struct PaymentCase {
    const char* name;
    std::vector<V> stored;
    qint64 partner;
    int direction;
    QDate day;
    const char* voucherTotal;
    bool asks;
    const char* limit = nullptr;           // the company's limit, when not the default
    std::optional<qint64> voucherId = {};  // the voucher being saved, already stored
};

}  // namespace

// Each case catches a way of counting the month wrong: a neighbouring month's voucher,
// the other direction, a deleted voucher, the voucher being saved counted twice, a
// voucher with a time of day on the month's last day, or ">=" instead of ">".
TEST(PaymentLimit, QuestionFollowsTheMonthTheDirectionAndTheLimit)
{
    const PaymentCase cases[] = {
        {"exactly at the limit is not over", {{10, 1, "2026-03-31", "1000000"}}, 10, 1, {2026, 3, 31}, "500000", false},
        {"one fillér over asks", {{10, 1, "2026-03-31", "1000000"}}, 10, 1, {2026, 3, 31}, "500000.01", true},
        {"last day of the month does not count for the first of the next",
         {{10, 1, "2026-03-31", "1000000"}},
         10,
         1,
         {2026, 4, 1},
         "1000000",
         false},
        {"first of the next month does not count for the last day",
         {{10, 1, "2026-04-01", "1000000"}},
         10,
         1,
         {2026, 3, 31},
         "800000",
         false},
        {"a time of day on the last day still belongs to the month",
         {{10, -1, "2026-03-31 23:59:00", "1000000"}},
         10,
         -1,
         {2026, 3, 1},
         "600000",
         true},
        {"the other direction is a total of its own",
         {{10, -1, "2026-03-15", "1000000"}},
         10,
         1,
         {2026, 3, 20},
         "800000",
         false},
        {"expenses over the limit ask", {{10, -1, "2026-03-15", "1000000"}}, 10, -1, {2026, 3, 20}, "600000", true},
        {"another partner's vouchers do not count",
         {{12, 1, "2026-03-15", "1400000"}},
         10,
         1,
         {2026, 3, 20},
         "200000",
         false},
        {"a deleted voucher does not count",
         {{10, 1, "2026-03-15", "1400000", 0}},
         10,
         1,
         {2026, 3, 20},
         "200000",
         false},
        {"a private person is never asked", {{11, 1, "2026-03-15", "1400000"}}, 11, 1, {2026, 3, 20}, "2000000", false},
        {"a limit of 0 is off", {{10, 1, "2026-03-15", "1400000"}}, 10, 1, {2026, 3, 20}, "2000000", false, "0"},
        {"a company's own limit", {{10, 1, "2026-03-15", "400000"}}, 10, 1, {2026, 3, 20}, "200000", true, "500000"},
        {"the voucher being saved counts with its new total only",
         {{10, 1, "2026-03-15", "1000000"}},
         10,
         1,
         {2026, 3, 15},
         "1200000",
         false,
         nullptr,
         1000},
        {"… and over the limit with it",
         {{10, 1, "2026-03-15", "1000000"}, {10, 1, "2026-03-02", "400000"}},
         10,
         1,
         {2026, 3, 15},
         "1200000",
         true,
         nullptr,
         1000},
    };
    for (const PaymentCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDatabase f(TempDatabase::Content::Demo);
        addPartners(f.path());
        QStringList sql;
        int id = 1000;
        for (const V& v : c.stored) sql << insertVoucher(id++, v);
        if (c.limit) sql << QStringLiteral("update CEG set KP_FIZETESI_KORLAT = %1 where ID = 1;").arg(c.limit);
        testsupport::exec(f.path(), sql);
        db::Attachment att(f.options());
        const auto q = limits::paymentLimitQuestion(att, 1, c.partner, c.direction, c.day,
                                                    *Money::parse(QString::fromLatin1(c.voucherTotal)), c.voucherId);
        EXPECT_EQ(q.has_value(), c.asks);
    }
}

TEST(PaymentLimit, QuestionNamesThePartnerTheMonthTotalAndTheLimit)
{
    TempDatabase f(TempDatabase::Content::Demo);
    addPartners(f.path());
    testsupport::exec(f.path(), {insertVoucher(1000, {10, 1, "2026-03-02", "900000"}),
                                 insertVoucher(1001, {10, 1, "2026-03-09", "400000"})});
    db::Attachment att(f.options());
    EXPECT_EQ(limits::companyPaymentLimit(att, 1), Money::fromUnits(1500000));
    const auto q = limits::paymentLimitQuestion(att, 1, 10, 1, {2026, 3, 20}, Money::fromUnits(250000));
    ASSERT_TRUE(q);
    EXPECT_EQ(q->total, Money::fromUnits(1550000));
    // Three short lines: the question box cuts longer ones.
    EXPECT_EQ(q->line1, QStringLiteral("Készpénzkorlát: „Kft. Egy”"));
    EXPECT_EQ(q->line2, QStringLiteral("2026. március, bevétel: 1 550 000,00 Ft"));
    EXPECT_EQ(q->line3, QStringLiteral("Korlát: 1 500 000,00 Ft. Mégis menti?"));
}

// The list shows per partner and direction only the totals over the limit, private
// persons never, and every voucher of such a total, the month's edges included.
TEST(PaymentLimit, ListOfPartnersOverTheLimitInAMonth)
{
    TempDatabase f(TempDatabase::Content::Demo);
    addPartners(f.path());
    testsupport::exec(f.path(), {
                                    insertVoucher(1000, {10, 1, "2026-03-01", "800000"}),
                                    insertVoucher(1001, {10, 1, "2026-03-31 18:00:00", "700000.01"}),
                                    insertVoucher(1002, {10, 1, "2026-04-01", "900000"}),
                                    insertVoucher(1003, {10, -1, "2026-03-10", "1500000"}),  // exactly at it
                                    insertVoucher(1004, {12, -1, "2026-03-10", "1600000"}),
                                    insertVoucher(1005, {11, 1, "2026-03-10", "3000000"}),  // private person
                                    insertVoucher(1006, {12, 1, "2026-02-28", "3000000"}),
                                });
    db::Attachment att(f.options());
    const auto list = limits::partnersOverLimit(att, 1, QDate(2026, 3, 17));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, QStringLiteral("Bt. Kettő"));
    EXPECT_EQ(list[0].direction, -1);
    EXPECT_EQ(list[0].total, Money::fromUnits(1600000));
    EXPECT_EQ(list[1].name, QStringLiteral("Kft. Egy"));
    EXPECT_EQ(list[1].direction, 1);
    EXPECT_EQ(list[1].total, *Money::parse("1500000.01"));
    ASSERT_EQ(list[1].vouchers.size(), 2u);
    EXPECT_EQ(list[1].vouchers[0].number, QStringLiteral("X/1000"));
    EXPECT_EQ(list[1].vouchers[1].day, QDate(2026, 3, 31));
}

// A day's closing balance against the desk's limit: a day exactly at the limit is not
// over, a day without vouchers keeps the day before's balance, the balance brought
// forward from before the range counts.
TEST(HoldingLimit, DaysOverTheLimitAndTheWarningAfterSaving)
{
    TempDatabase f(TempDatabase::Content::Demo);
    testsupport::exec(
        f.path(),
        {"update PENZTAR set MAX_ZARO_KESZLET = 150000 where ID = 1;",
         insertVoucher(1000, {0, 1, "2026-03-31", "60000"}), insertVoucher(1001, {0, -1, "2026-04-01", "10000"}),
         insertVoucher(1002, {0, 1, "2026-04-02", "0.01"}), insertVoucher(1003, {0, -1, "2026-04-04", "0.01"})});
    db::Attachment att(f.options());
    struct Case {
        QDate from, to;
        std::vector<std::pair<QDate, const char*>> over;  // day, excess
    };
    const Case cases[] = {
        {{2026, 3, 30}, {2026, 4, 5}, {{{2026, 3, 31}, "10000"}, {{2026, 4, 2}, "0.01"}, {{2026, 4, 3}, "0.01"}}},
        {{2026, 4, 3}, {2026, 4, 3}, {{{2026, 4, 3}, "0.01"}}},  // brought forward, no voucher that day
        {{2026, 4, 1}, {2026, 4, 1}, {}},                        // exactly at the limit
        {{2026, 4, 5}, {2026, 4, 1}, {}},                        // an empty range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString());
        const auto days = limits::daysOverLimit(att, 1, c.from, c.to);
        ASSERT_EQ(days.size(), c.over.size());
        for (size_t i = 0; i < days.size(); ++i) {
            EXPECT_EQ(days[i].day, c.over[i].first);
            EXPECT_EQ(days[i].excess(), *Money::parse(QString::fromLatin1(c.over[i].second)));
            EXPECT_EQ(days[i].limit, Money::fromUnits(150000));
        }
    }
    EXPECT_EQ(limits::holdingLimitWarning(att, 1, {2026, 3, 31}),
              QStringLiteral("A pénztár napi záró készlete (160 000,00 Ft) meghaladja a pénzkezelési szabályzatban "
                             "rögzített 150 000,00 Ft-ot!"));
    EXPECT_FALSE(limits::holdingLimitWarning(att, 1, {2026, 4, 1}));
    EXPECT_EQ(limits::holdingLimitWarningForPad(att, 2, {2026, 3, 31}),
              limits::holdingLimitWarning(att, 1, {2026, 3, 31}));
    EXPECT_EQ(limits::deskOfPad(att, 2), 1);

    // Without a limit nothing is over.
    testsupport::exec(f.path(), {"update PENZTAR set MAX_ZARO_KESZLET = null where ID = 1;"});
    EXPECT_TRUE(limits::daysOverLimit(att, 1, {2026, 3, 30}, {2026, 4, 5}).empty());
    EXPECT_FALSE(limits::holdingLimitWarning(att, 1, {2026, 3, 31}));
}
