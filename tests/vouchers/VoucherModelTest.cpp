// The voucher rules with no window: the date and line rules by tables of cases, and the
// database-facing parts (storing a voucher with its lines, a title typed on the fly,
// where a voucher belongs, what its paper says) against the demo database (company 1
// "Minta Kft.", desk 1 "Központi pénztár", income pad 1 in forint).

#include "TestDb.h"

#include "common/Seams.h"
#include "db/DataSet.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "db/Work.h"
#include "vouchers/TitleStore.h"
#include "vouchers/VoucherModel.h"
#include "vouchers/VoucherStore.h"

#include <gtest/gtest.h>

using namespace db;
using testsupport::dbText;
using testsupport::TempDatabase;

namespace {

std::optional<QDate> day(int y, int m, int d) { return QDate(y, m, d); }

}  // namespace

// Each rule in its order, and the boundaries: an equal date passes the later-date rule,
// the year is the suffix read as a number (blanks around it allowed), the closing day
// itself is closed.
TEST(HeaderDateRules, FirstBrokenRuleIsNamed)
{
    const QString later = QStringLiteral("Van már későbbi dátum a bizonylatok között! Utolsó dátum: ");
    const QString year2008 = QStringLiteral("Ebbe a tömbe csak 2008 évi bizonylatokat rögzíthet!");
    struct Case {
        const char* what;
        vouchers::HeaderDates dates;
        QString expected;  // empty: may be saved; otherwise the start of the message
    };
    const std::optional<QDate> none;
    const Case cases[] = {
        {"new, same day as the latest", {true, day(2008, 3, 15), day(2008, 3, 15), "2008", none}, {}},
        {"new, after the latest", {true, day(2008, 3, 15), day(2008, 3, 16), "2008", none}, {}},
        {"new, before the latest", {true, day(2008, 3, 15), day(2008, 3, 14), "2008", none}, later},
        {"new without a date in a pad with vouchers", {true, day(2008, 3, 15), none, "2008", none}, later},
        {"changed, moved before the latest", {false, day(2008, 3, 15), day(2008, 3, 1), "2008", none}, {}},
        {"new in an empty pad, no date yet", {true, none, none, "2008", none}, year2008},
        {"a day of the year before", {true, none, day(2007, 12, 31), "2008", none}, year2008},
        {"suffix stored with blanks", {true, none, day(2008, 1, 1), " 2008 ", none}, {}},
        {"suffix that is no year", {true, none, day(2008, 1, 1), "X", none}, QStringLiteral("Ebbe a tömbe csak X évi")},
        {"empty suffix", {true, none, day(2008, 1, 1), "", none}, QStringLiteral("Ebbe a tömbe csak  évi")},
        {"on the closing day", {false, none, day(2008, 6, 30), "2008", day(2008, 6, 30)}, QStringLiteral("A könyvek ")},
        {"before the closing day",
         {true, none, day(2008, 1, 2), "2008", day(2008, 6, 30)},
         QStringLiteral("A könyvek ")},
        {"the day after the closing day", {true, none, day(2008, 7, 1), "2008", day(2008, 6, 30)}, {}},
        {"the year rule before the closed period", {true, none, day(2007, 1, 1), "2008", day(2008, 6, 30)}, year2008},
    };
    for (const Case& c : cases) {
        const std::optional<QString> refusal = vouchers::headerDateRefusal(c.dates);
        if (c.expected.isEmpty())
            EXPECT_FALSE(refusal) << c.what << ": " << refusal.value_or(QString()).toStdString();
        else {
            ASSERT_TRUE(refusal) << c.what;
            EXPECT_TRUE(refusal->startsWith(c.expected)) << c.what << ": " << refusal->toStdString();
        }
    }
    // The later-date message names the latest date in the short date format.
    EXPECT_EQ(*vouchers::headerDateRefusal({true, day(2008, 3, 15), day(2008, 3, 14), "2008", std::nullopt}),
              later + QStringLiteral("2008. 03. 15."));
}

// The line rules in their order, with the field the cursor goes back to.
TEST(LineRules, FirstBrokenRuleAndItsField)
{
    const auto m = [](const char* s) { return common::Money::parse(QString::fromLatin1(s)); };
    const QString arrow = QStringLiteral("\u2192");
    struct Case {
        const char* what;
        vouchers::LineInput line;
        QString text;  // start of the message; empty: may be saved
        QString field;
    };
    const Case cases[] = {
        {"a plain line", {"Irodaszer", "", "5121", "", m("1270")}, {}, {}},
        {"no title", {"", "", "", "", m("1270")}, "Nem adott meg jogcímet!", "JOGCIM_NEV"},
        {"no title and no amount: the title first", {"", "", "", "", std::nullopt}, "Nem adott meg", "JOGCIM_NEV"},
        {"title the code page cannot hold", {"A" + arrow, "", "", "", m("1")}, "", "JOGCIM_NEV"},
        {"invoice number", {"Irodaszer", arrow, "", "", m("1")}, "", "SZAMLASZAM"},
        {"ledger account", {"Irodaszer", "", arrow, "", m("1")}, "", "JOGCIIM_FOKONYV"},
        {"cost centre", {"Irodaszer", "", "", arrow, m("1")}, "", "KTGHELY"},
        {"no amount", {"Irodaszer", "", "", "", std::nullopt}, "Az összeg nem lehet nulla!", "BRUTTO"},
        {"zero", {"Irodaszer", "", "", "", m("0")}, "Az összeg nem lehet nulla!", "BRUTTO"},
        {"the lower bound", {"Irodaszer", "", "5121", "", m("-4")}, {}, {}},
        {"below the lower bound", {"Irodaszer", "", "", "", m("-4.01")}, "Az összeg csak -4", "BRUTTO"},
        {"the upper bound", {"Irodaszer", "", "5121", "", m("9999999999")}, {}, {}},
        {"above the upper bound", {"Irodaszer", "", "", "", m("9999999999.01")}, "Az összeg csak -4", "BRUTTO"},
        // A line without an account would reach the ledger export with an empty one.
        {"no ledger account", {"Irodaszer", "", "", "", m("1")}, "A tételnek nincs főkönyvi száma", "JOGCIIM_FOKONYV"},
        {"a blank ledger account", {"Irodaszer", "", "  ", "", m("1")}, "A tételnek nincs", "JOGCIIM_FOKONYV"},
    };
    for (const Case& c : cases) {
        const auto refusal = vouchers::lineRefusal(c.line);
        if (c.field.isEmpty()) {
            EXPECT_FALSE(refusal) << c.what;
            continue;
        }
        ASSERT_TRUE(refusal) << c.what;
        EXPECT_EQ(refusal->field, c.field) << c.what;
        EXPECT_TRUE(refusal->text.startsWith(c.text)) << c.what << ": " << refusal->text.toStdString();
    }
}

namespace {

// A pad ready for vouchers of 2026 with three vouchers' worth of history.
class Model : public ::testing::Test {
protected:
    TempDatabase f{TempDatabase::Content::Demo};
    Attachment att{f.options()};
    Transaction trnHeader{att}, trnItems{att}, trnPad{att};
    DataSet header{att, trnHeader}, items{att, trnItems}, pad{att, trnPad};

    void SetUp() override
    {
        testsupport::exec(f.path(),
                          {"update BIZONYLAT_TOMB set UTOTAG = '2026', ELOTAG = 'B', SORSZAM = 0 where ID = 1;"});
        vouchers::configureHeader(header);
        vouchers::configureItems(items);
        vouchers::configurePads(pad);
        vouchers::selectPads(pad, qint64(1), 1);
        ASSERT_TRUE(pad.locate("ID", qint64(1)));
        vouchers::selectPadVouchers(header, qint64(1));
    }

    // A new voucher started as the window starts one, dated `d`, by user 1.
    void startVoucher(const QDate& d)
    {
        header.append();
        vouchers::startVoucher(header, pad, 1, std::nullopt);
        header.setValue("DATUM", QDateTime(d, QTime(0, 0)));
        header.setValue("UDATUM", common::now());
        header.setValue("UJUZER", qint64(1));
        header.setValue("CEG_ID", qint64(1));
        header.post();
    }

    void typeLine(const char* amount)
    {
        if (!items.isActive()) {
            items.setParam("BID", header.value("ID"));
            items.open();
        }
        items.append();
        vouchers::startLine(items, header, pad);
        items.setValue("JOGCIM_NEV", QStringLiteral("Irodaszer"));
        items.setValue("BRUTTO", *common::Money::parse(QString::fromLatin1(amount)));
        items.post();
    }
};

}  // namespace

// One call stores a new voucher with its lines: the number, the lines and the total
// become durable together, and the pad's counter with them.
TEST_F(Model, SaveStoresTheVoucherWithItsLinesAtOnce)
{
    startVoucher(QDate(2026, 3, 2));
    typeLine("1000");
    typeLine("270");
    const auto total = vouchers::saveVoucher(header, &items);
    ASSERT_TRUE(total);
    EXPECT_EQ(total->toString(), common::Money::parse("1270")->toString());
    EXPECT_EQ(header.text("BIZONYLATSZAM"), "B/000000001/2026");
    EXPECT_FALSE(header.updatesPending());
    EXPECT_FALSE(items.updatesPending());
    const QString id = displayText(header.value("ID"));
    EXPECT_EQ(dbText(f, "select BIZONYLATSZAM from BIZONYLAT where ID = " + id), "B/000000001/2026");
    EXPECT_EQ(dbText(f, "select count(*) from BIZONYLAT_TETEL where ELO = 1 and BIZONYLAT_ID = " + id), "2");
    EXPECT_EQ(dbText(f, "select SORSZAM from BIZONYLAT_TOMB where ID = 1"), "1");
    EXPECT_EQ(common::Money::parse(dbText(f, "select BRUTTO from BIZONYLAT where ID = " + id))->toString(),
              total->toString());

    // The next voucher continues the pad's numbers; the header alone has no total to give.
    startVoucher(QDate(2026, 3, 3));
    EXPECT_FALSE(vouchers::saveVoucher(header, nullptr));
    EXPECT_EQ(header.text("BIZONYLATSZAM"), "B/000000002/2026");
}

// A line the database refuses takes the new header, its number and the counter back
// with it: nothing is written, both stay pending, and the next attempt gets the same
// number, so the numbers keep no gap.
TEST_F(Model, RefusedLineLeavesNothingAndTheNumberFree)
{
    testsupport::exec(f.path(),
                      {"SET TERM ^ ;", "create trigger T_PROBA for BIZONYLAT_TETEL before insert as",
                       "begin if (new.BRUTTO = 13) then exception E_TAMORIN 'tizenhárom'; end^", "SET TERM ; ^"});
    startVoucher(QDate(2026, 3, 2));
    typeLine("13");
    EXPECT_THROW(vouchers::saveVoucher(header, &items), db::Error);
    EXPECT_TRUE(header.updatesPending());
    EXPECT_TRUE(items.updatesPending());
    EXPECT_TRUE(isNull(header.value("BIZSZAM")));
    EXPECT_EQ(dbText(f, "select count(*) from BIZONYLAT"), "0");
    EXPECT_EQ(dbText(f, "select SORSZAM from BIZONYLAT_TOMB where ID = 1"), "0");

    items.edit();
    items.setValue("BRUTTO", *common::Money::parse("14"));
    items.post();
    ASSERT_TRUE(vouchers::saveVoucher(header, &items));
    EXPECT_EQ(header.text("BIZONYLATSZAM"), "B/000000001/2026");
    EXPECT_EQ(dbText(f, "select count(*) from BIZONYLAT_TETEL"), "1");
}

// A new voucher is dated like the latest live voucher of its pad; a deleted one does not
// count, and an empty pad gives no date.
TEST_F(Model, LatestDateOfThePadCountsLiveVouchersOnly)
{
    auto latest = [&] {
        Work work(att);
        return vouchers::latestVoucherDate(work, qint64(1));
    };
    EXPECT_FALSE(latest());
    startVoucher(QDate(2026, 3, 2));
    vouchers::saveVoucher(header, nullptr);
    startVoucher(QDate(2026, 4, 9));
    vouchers::saveVoucher(header, nullptr);
    EXPECT_EQ(latest(), QDate(2026, 4, 9));
    testsupport::exec(f.path(), {"update BIZONYLAT set ELO = 0 where BIZSZAM = 2;"});
    EXPECT_EQ(latest(), QDate(2026, 3, 2));

    // A new voucher is dated today; the pad's latest date only when that is later (the
    // morning after, "Tovább" must not offer yesterday).
    struct Case {
        QDate today;
        QDate offered;
    };
    for (const Case c : {Case{QDate(2026, 3, 3), QDate(2026, 3, 3)}, Case{QDate(2026, 3, 1), QDate(2026, 3, 2)},
                         Case{QDate(2026, 3, 2), QDate(2026, 3, 2)}}) {
        common::setClock([c] { return QDateTime(c.today, QTime(7, 30)); });
        header.append();
        vouchers::startVoucher(header, pad, 7, latest());
        EXPECT_EQ(header.asDateTime("DATUM"), QDateTime(c.offered, QTime(0, 0))) << c.today.toString().toStdString();
        EXPECT_EQ(header.asInt("PENZTAROS_ID"), 7);
        EXPECT_EQ(header.asInt("BIZONYLAT_IRANYA"), 1);
        EXPECT_EQ(header.asInt("LEZART"), 0);
        header.cancel();
    }
    common::setClock({});
}

// A saved voucher's state is asked of the database; a new one is open without asking.
TEST_F(Model, HeaderStateFollowsTheDatabase)
{
    startVoucher(QDate(2026, 3, 2));
    header.edit();
    EXPECT_EQ(vouchers::headerState(att, header), vouchers::VoucherState::Open);
    header.cancel();
    vouchers::saveVoucher(header, nullptr);
    const QString id = displayText(header.value("ID"));
    EXPECT_EQ(vouchers::headerState(att, header), vouchers::VoucherState::Open);
    testsupport::exec(f.path(), {"update BIZONYLAT set LEZART = 1 where ID = " + id + ";"});
    EXPECT_EQ(vouchers::headerState(att, header), vouchers::VoucherState::Closed);
    testsupport::exec(f.path(), {"update BIZONYLAT set LEZART = 0, ELO = 0 where ID = " + id + ";"});
    EXPECT_EQ(vouchers::headerState(att, header), vouchers::VoucherState::Gone);
}

// A voucher opened from the search is placed by its own pad and desk, found for that one
// voucher; an unknown voucher has no place.
TEST_F(Model, VoucherPlaceNamesItsPadAndDesk)
{
    startVoucher(QDate(2026, 3, 2));
    vouchers::saveVoucher(header, nullptr);
    Work work(att);
    const auto place = vouchers::voucherPlace(work, header.value("ID"));
    ASSERT_TRUE(place);
    EXPECT_EQ(toInt(place->padId), 1);
    EXPECT_EQ(toInt(place->deskId), 1);
    EXPECT_FALSE(vouchers::voucherPlace(work, qint64(987654)));
}

// The paper says what the database holds now, also when the window's copy is older: a
// number changed elsewhere is printed as stored and shown in the header's row.
TEST_F(Model, PrintDataIsReadAsStored)
{
    startVoucher(QDate(2026, 3, 2));
    header.edit();
    header.setValue("ID_PARTNER", qint64(1));
    header.post();
    vouchers::saveVoucher(header, nullptr);
    typeLine("12500");
    vouchers::saveVoucher(header, &items);
    const QString id = displayText(header.value("ID"));
    testsupport::exec(f.path(), {"update BIZONYLAT set BIZONYLATSZAM = 'B/000000009/2026' where ID = " + id + ";"});

    Work work(att);
    const vouchers::VoucherPrintData v = vouchers::voucherPrintData(work, header, 1, -1);
    EXPECT_EQ(v.irany, -1);
    EXPECT_EQ(v.companyName, "Minta Kft.");
    EXPECT_EQ(v.deskName, QStringLiteral("Központi pénztár"));
    EXPECT_EQ(v.currencyCode, "HUF");
    EXPECT_EQ(v.currencyName, "forint");
    EXPECT_EQ(v.number, "B/000000009/2026");
    EXPECT_EQ(header.text("BIZONYLATSZAM"), "B/000000009/2026");
    EXPECT_EQ(v.date, QDate(2026, 3, 2));
    EXPECT_EQ(v.total.toString(), common::Money::parse("12500")->toString());
    EXPECT_EQ(v.partnerName, QStringLiteral("Példa Bt."));
    EXPECT_EQ(v.partnerCity, "6720 Szeged");
    EXPECT_EQ(v.partnerStreet, QStringLiteral("Kárász utca 5."));

    testsupport::exec(f.path(), {"update BIZONYLAT set ELO = 0 where ID = " + id + ";"});
    Work again(att);
    try {
        vouchers::voucherPrintData(again, header, 1, 1);
        ADD_FAILURE() << "printed a deleted voucher";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), vouchers::kGoneText);
    }
}

// A title typed on a line is recorded as a live title of the company with its ledger
// account and the line's rate, stamped; a blank name, or no usable account, is refused
// with nothing written.
TEST_F(Model, TypedTitleIsRecorded)
{
    struct Case {
        QString name, ledger;
        db::Value rate;
        bool recorded;
    };
    const Case cases[] = {
        {QStringLiteral("Bérleti díj"), "5211", qint64(1), true},
        {QStringLiteral("bérleti díj"), "5212", db::Value{}, true},  // another letter case is another title
        {"", "5211", qint64(1), false},
        {"   ", "", db::Value{}, false},
        {QStringLiteral("Bérleti díj 2"), "", qint64(1), false},
        {QStringLiteral("Bérleti díj 3"), "   ", qint64(1), false},
        {QStringLiteral("Bérleti díj 4"), "12345678901", qint64(1), false},
        {QStringLiteral("Bérleti díj 5"), QStringLiteral("52\u2192"), qint64(1), false},
    };
    for (const Case& c : cases) {
        const QString before = dbText(f, "select count(*) from JOGCIM");
        const vouchers::NewTitle t{c.name, c.ledger, c.rate, 1, 7};
        EXPECT_EQ(!vouchers::titleRefusal(t), c.recorded) << c.name.toStdString();
        Work work(att);
        if (!c.recorded) {
            EXPECT_THROW(vouchers::addTitle(work, t), db::Error);
            EXPECT_EQ(dbText(f, "select count(*) from JOGCIM"), before);
            continue;
        }
        const qint64 id = vouchers::addTitle(work, t);
        work.commit();
        const QString where = " from JOGCIM where ID = " + QString::number(id);
        EXPECT_EQ(dbText(f, "select NEV" + where), c.name);
        EXPECT_EQ(dbText(f, "select ID_CEG || '/' || ELO || '/' || UJUZER" + where), "1/1/7");
        EXPECT_EQ(dbText(f, "select coalesce(FOKONYVISZAM, '-')" + where), c.ledger.isEmpty() ? "-" : c.ledger);
        EXPECT_EQ(dbText(f, "select coalesce(ID_AFA, 0)" + where), isNull(c.rate) ? "0" : displayText(c.rate));
        EXPECT_FALSE(dbText(f, "select UDATUM" + where).isEmpty());
    }
}
