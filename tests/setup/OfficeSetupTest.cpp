// The setup of a new office: the identifiers it checks, and the one unit of work that
// writes it, read back through a second connection.
#include "TestDb.h"

#include "db/Attachment.h"
#include "db/Error.h"
#include "db/PasswordHash.h"
#include "setup/Identifiers.h"
#include "setup/OfficeSetup.h"
#include "setup/StarterData.h"
#include "vouchers/BookCheck.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

struct IdCase {
    const char* text;
    bool valid;
    const char* inMessage;  // a part of the refusal
};

TEST(Identifiers, TaxNumbers)
{
    const IdCase cases[] = {
        {"", true, ""},
        {"12345676-2-41", true, ""},
        {"12345676241", true, ""},    // typed without hyphens
        {"10773381-2-44", true, ""},  // a large taxpayer's county code
        {"12345678-2-41", false, "ellenőrző számjegye"},
        {"12345676-6-41", false, "áfakódja"},
        {"12345676-2-21", false, "területi kódja"},
        {"12345676-2-01", false, "területi kódja"},
        {"1234567-2-41", false, "formája"},
        {"12345676 2 41", false, "formája"},
        {"ABCDEFGH-2-41", false, "formája"},
    };
    for (const IdCase& c : cases) {
        const QString problem = setup::taxNumberProblem(QString::fromUtf8(c.text));
        EXPECT_EQ(problem.isEmpty(), c.valid) << c.text << ": " << problem.toStdString();
        EXPECT_TRUE(problem.contains(QString::fromUtf8(c.inMessage))) << c.text << ": " << problem.toStdString();
        if (!c.valid) {
            EXPECT_TRUE(problem.contains(QString::fromUtf8(c.text).trimmed())) << "the message shows the text";
        }
    }
    EXPECT_EQ(setup::normalizedTaxNumber("12345676241"), QString("12345676-2-41"));
}

TEST(Identifiers, BankAccounts)
{
    const IdCase cases[] = {
        {"", true, ""},
        {"11773016-01234565", true, ""},
        {"1177301601234565", true, ""},
        {"11773016-01234565-00000000", true, ""},  // the 16-digit second part is checked as one
        {"11773016-01234567-00000000", false, "második részének"},
        {"11773016-01234566", false, "második részének"},
        {"11773017-01234565", false, "első nyolc"},
        {"11773016-0123456", false, "formája"},
        {"11773016-01234565-0000", false, "formája"},
    };
    for (const IdCase& c : cases) {
        const QString problem = setup::bankAccountProblem(QString::fromUtf8(c.text));
        EXPECT_EQ(problem.isEmpty(), c.valid) << c.text << ": " << problem.toStdString();
        EXPECT_TRUE(problem.contains(QString::fromUtf8(c.inMessage))) << c.text << ": " << problem.toStdString();
    }
    EXPECT_EQ(setup::normalizedBankAccount("1177301601234565"), QString("11773016-01234565"));
}

setup::OfficeSetup bakery()
{
    setup::OfficeSetup s;
    s.user = {"anna", "Kovács Anna", "kenyér", "kenyér"};
    s.company.name = "Kovász Pékség Kft.";
    s.company.postcode = "6720";
    s.company.city = "Szeged";
    s.company.street = "Kárász utca 1.";
    s.company.taxNumber = "12345676-2-06";
    s.company.registrationNumber = "06-09-123456";
    s.company.bankAccount = "1177301601234565";
    s.desk.openingDate = QDate(2026, 12, 1);
    s.desk.openingBalance = common::Money::fromUnits(50000);
    s.desk.cashLimit = common::Money::fromUnits(2000000);
    s.pads.year = 2026;
    return s;
}

qint64 number(const TempDatabase& db, const QString& sql) { return dbText(db, sql).toLongLong(); }

TEST(OfficeSetup, WritesAnOfficeTheLoginAndTheBooksAccept)
{
    TempDatabase db;
    db::Attachment att(db.options());
    EXPECT_TRUE(setup::needsOfficeSetup(att));
    const setup::SetupResult r = setup::writeOfficeSetup(att, bakery());
    EXPECT_FALSE(setup::needsOfficeSetup(att));
    att.close();

    // The user logs in with the password typed twice; kept only as its hash.
    EXPECT_TRUE(db::verifyPassword(dbText(db, QString("select PASS_HASH from PENZTAROS where ID = %1").arg(r.userId)),
                                   "kenyér"));
    EXPECT_EQ(dbText(db, "select JUZER || '|' || NEV || '|' || coalesce(PASS, '-') from PENZTAROS"),
              QString("anna|Kovács Anna|-"));
    EXPECT_EQ(number(db, QString("select ID_CEG from PENZTAROS where ID = %1").arg(r.userId)), r.companyId);
    // The company with its city (added on the fly), normalized identifiers and its rules.
    EXPECT_EQ(dbText(db,
                     "select c.NEV || '|' || v.IRSZ || ' ' || v.NEV || '|' || c.UTCA || '|' || c.ADOSZAM || '|' || "
                     "c.CEGJEGYZEKSZAM || '|' || c.SZIGORU_SZAMADAS || c.NEGATIV_TILTAS || c.ELO "
                     "from CEG c join VAROS v on v.ID = c.VAROS_ID"),
              QString("Kovász Pékség Kft.|6720 Szeged|Kárász utca 1.|12345676-2-06|06-09-123456|111"));
    EXPECT_EQ(number(db, "select ORSZAG_ID from VAROS"), setup::kHomeCountryId);
    EXPECT_EQ(dbText(db, "select NEV || '|' || BANKSZAMLA from BANK"), QString("OTP Bank|11773016-01234565"));
    // The desk in forint with its notes and coins, the opening balance of its year, the limit.
    EXPECT_EQ(dbText(db,
                     "select p.NEV || '|' || d.KOD || '|' || p.FOKONYVISZAM || '|' || p.MAX_ZARO_KESZLET || '|' || "
                     "(select count(*) from BANK b where b.ID = p.BANK_ID) from PENZTAR p "
                     "join DEVIZA d on d.ID = p.ID_DEVIZA"),
              QString("Házipénztár|HUF|3811|2000000.00|1"));
    EXPECT_EQ(dbText(db,
                     "select list(cast(CIMLET as integer) || ':' || FAJTA, ' ') from "
                     "(select CIMLET, FAJTA from CIMLETEK order by CIMLET desc)"),
              QString("20000:2 10000:2 5000:2 2000:2 1000:2 500:2 200:1 100:1 50:1 20:1 10:1 5:1"));
    EXPECT_EQ(dbText(db, "select EV || '|' || NYITO from NYITO"), QString("2026|50000.00"));
    // Two pads of the desk, income and expense, numbering from 1 in the year given.
    EXPECT_EQ(dbText(db,
                     "select list(ELOTAG || '/' || UTOTAG || '/' || BIZONYLAT_IRANYA || '/' || SORSZAM || '/' || "
                     "KEZDOSZORSZAM || '/' || PENZTAR_ID, ' ') from (select * from BIZONYLAT_TOMB order by ID)"),
              QString("B/2026/1/0/1/%1 K/2026/-1/0/1/%1").arg(r.deskId));
    EXPECT_EQ(dbText(db, "select DEF_PENZTAR || '|' || DEF_BIZTOMB || '|' || DEF_PLD from PRG_SET"),
              QString("%1|%2|2").arg(r.deskId).arg(r.incomePadId));
    // The starter lists: every country (Hungary as the home country), every VAT rate,
    // every title with its ledger account and its VAT rate found by code.
    EXPECT_EQ(number(db, "select count(*) from ORSZAG"), qint64(setup::countries().size()));
    EXPECT_EQ(dbText(db, QString("select CODE || ' ' || NEV from ORSZAG where ID = %1").arg(setup::kHomeCountryId)),
              QString("HU Magyarország"));
    EXPECT_EQ(number(db, "select count(distinct CODE) from ORSZAG"), qint64(setup::countries().size()));
    EXPECT_EQ(number(db, "select count(*) from AFA"), qint64(setup::vatRates().size()));
    EXPECT_EQ(number(db, "select count(*) from JOGCIM where FOKONYVISZAM is not null and ID_CEG = " +
                             QString::number(r.companyId)),
              qint64(setup::titles().size()));
    EXPECT_EQ(dbText(db, "select a.AFAKOD from JOGCIM j join AFA a on a.ID = j.ID_AFA where j.NEV = 'Postaköltség'"),
              QString("TAM"));
    EXPECT_EQ(number(db, "select count(*) from JOGCIM where NEV = 'Pénzfelvétel bankból' and ID_AFA is null"), 1);
    // The generators stand past every row written: the next country the user adds is new.
    EXPECT_GE(number(db, "select gen_id(GEN_ORSZAG, 0) from rdb$database"), number(db, "select max(ID) from ORSZAG"));

    db::Attachment second(db.options());
    const vouchers::BookCheckResult books = vouchers::checkBooks(second);
    EXPECT_TRUE(books.violations().isEmpty()) << books.violations().join('\n').toStdString();
}

// Nothing of a setup that fails on its way stays: the database is as it was.
TEST(OfficeSetup, AFailureMidwayLeavesNothingBehind)
{
    TempDatabase db;
    setup::OfficeSetup s = bakery();
    s.desk.currencyCode = "EUR";  // not in an empty database: refused after the user and company rows
    db::Attachment att(db.options());
    try {
        setup::writeOfficeSetup(att, s);
        FAIL() << "accepted";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains("EUR")) << e.message().toStdString();
    }
    EXPECT_TRUE(setup::needsOfficeSetup(att));
    att.close();
    for (const char* table : {"PENZTAROS", "CEG", "VAROS", "ORSZAG", "AFA", "DEVIZA", "CIMLETEK", "PENZTAR", "NYITO",
                              "BIZONYLAT_TOMB", "JOGCIM", "BANK", "PRG_SET"})
        EXPECT_EQ(number(db, QString("select count(*) from %1").arg(table)), 0) << table;
}

// Every page's refusal comes before anything is written, named by page and field.
TEST(OfficeSetup, ProblemsAreNamedByPageAndField)
{
    struct Case {
        const char* what;
        std::function<void(setup::OfficeSetup&)> change;
        setup::SetupProblem::Page page;
        const char* field;
    };
    using P = setup::SetupProblem::Page;
    const Case cases[] = {
        {"no login", [](auto& s) { s.user.login = "  "; }, P::User, "login"},
        {"passwords differ", [](auto& s) { s.user.passwordAgain = "kenyer"; }, P::User, "password"},
        {"no password", [](auto& s) { s.user.password = s.user.passwordAgain = ""; }, P::User, "password"},
        {"name not in Windows-1250", [](auto& s) { s.user.name = "Kovács Anna ☺"; }, P::User, "name"},
        {"no company name", [](auto& s) { s.company.name = ""; }, P::Company, "companyName"},
        {"bad tax number", [](auto& s) { s.company.taxNumber = "12345678-2-06"; }, P::Company, "taxNumber"},
        {"bad bank account", [](auto& s) { s.company.bankAccount = "11773016-01234566"; }, P::Company, "bankAccount"},
        {"postcode without city", [](auto& s) { s.company.city = ""; }, P::Company, "city"},
        {"no desk name", [](auto& s) { s.desk.name = ""; }, P::Desk, "deskName"},
        {"no ledger account", [](auto& s) { s.desk.ledgerAccount = ""; }, P::Desk, "ledgerAccount"},
        {"negative opening", [](auto& s) { s.desk.openingBalance = common::Money::fromUnits(-1); }, P::Desk,
         "openingBalance"},
        {"same prefixes", [](auto& s) { s.pads.expensePrefix = "b"; }, P::Pads, "expensePrefix"},
        {"pads before the opening", [](auto& s) { s.pads.year = 2025; }, P::Pads, "year"},
    };
    for (const Case& c : cases) {
        setup::OfficeSetup s = bakery();
        c.change(s);
        std::optional<setup::SetupProblem> p;
        for (auto found : {setup::userProblem(s.user), setup::companyProblem(s.company), setup::deskProblem(s.desk),
                           setup::padsProblem(s.pads, s.desk)})
            if (!p && found) p = found;
        ASSERT_TRUE(p.has_value()) << c.what;
        EXPECT_EQ(p->page, c.page) << c.what;
        EXPECT_EQ(p->field, QString(c.field)) << c.what << ": " << p->text.toStdString();
        EXPECT_FALSE(p->text.isEmpty()) << c.what;
    }
}

// A second office in a database that has one: its own company, user, desk, pads and
// titles; the shared lists (countries, VAT rates, the forint, the settings) are kept as
// they are, and a login name already given is refused.
TEST(OfficeSetup, ASecondOfficeSharesTheListsAndKeepsTheFirst)
{
    TempDatabase db(TempDatabase::Content::Demo);
    const qint64 countries = number(db, "select count(*) from ORSZAG");
    const QString settings = dbText(db, "select DEF_PLD || '|' || NEGATIV from PRG_SET");
    db::Attachment att(db.options());
    EXPECT_FALSE(setup::needsOfficeSetup(att));
    setup::OfficeSetup s = bakery();
    s.user.login = " DEMO ";
    EXPECT_THROW(setup::writeOfficeSetup(att, s), db::Error);
    s.user.login = "anna";
    const setup::SetupResult r = setup::writeOfficeSetup(att, s);
    att.close();
    EXPECT_EQ(number(db, "select count(*) from CEG"), 2);
    EXPECT_EQ(number(db, "select count(*) from ORSZAG"), countries);
    EXPECT_EQ(number(db, "select count(*) from DEVIZA where KOD = 'HUF'"), 1);
    EXPECT_EQ(number(db, QString("select ID_DEVIZA from PENZTAR where ID = %1").arg(r.deskId)),
              number(db, "select ID from DEVIZA where KOD = 'HUF'"));
    EXPECT_EQ(dbText(db, "select DEF_PLD || '|' || NEGATIV from PRG_SET"), settings);
    EXPECT_EQ(number(db, "select count(*) from PRG_SET"), 1);
    db::Attachment second(db.options());
    EXPECT_TRUE(vouchers::checkBooks(second).violations().isEmpty());
}

}  // namespace
