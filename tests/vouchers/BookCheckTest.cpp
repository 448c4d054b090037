// The books' invariants, as `tamorin-admin check` and the scenario suite read them: a
// clean demo database passes, and each kind of damage written behind the program's back
// by SQL is found and named.

#include "TestDb.h"

#include "db/Attachment.h"
#include "vouchers/BookCheck.h"

#include <QProcess>

#include <gtest/gtest.h>

using testsupport::TempDatabase;

namespace {

// A small set of books in the demo database: two income vouchers of pad 1 with their
// lines, written as the program writes them.
void fillBooks(const TempDatabase& db)
{
    testsupport::exec(db.path(),
                      {"insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, BIZONYLAT_IRANYA, DATUM, ELO, LEZART, BRUTTO, "
                       "BIZSZAM, BIZONYLATSZAM, CEG_ID, PENZTAROS_ID) values (101, 1, 1, '2026-03-02', 1, 0, 1270, 1, "
                       "'B/000000001/2026', 1, 1);",
                       "insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, BIZONYLAT_IRANYA, DATUM, ELO, LEZART, BRUTTO, "
                       "BIZSZAM, BIZONYLATSZAM, CEG_ID, PENZTAROS_ID) values (102, 1, 1, '2026-03-03', 1, 0, 300, 2, "
                       "'B/000000002/2026', 1, 1);",
                       "insert into BIZONYLAT_TETEL (ID, BIZONYLAT_ID, BRUTTO, NETTO, AFA, ELO, JOGCIM_NEV) values "
                       "(201, 101, 1270, 270, 1000, 1, 'Árbevétel');",
                       "insert into BIZONYLAT_TETEL (ID, BIZONYLAT_ID, BRUTTO, NETTO, AFA, ELO, JOGCIM_NEV) values "
                       "(202, 102, 300, 0, 300, 1, 'Posta költség');",
                       "update BIZONYLAT_TOMB set SORSZAM = 2 where ID = 1;"});
}

vouchers::BookCheckResult check(const TempDatabase& db)
{
    db::Attachment att(db.options());
    return vouchers::checkBooks(att);
}

struct Damage {
    const char* name;
    const char* sql;
    const char* expected;  // a part of the violation's text
};

const Damage kDamages[] = {
    {"header total changed", "update BIZONYLAT set BRUTTO = 2000 where ID = 101;", "bruttó összege 2 000,00"},
    {"line of another voucher", "update BIZONYLAT_TETEL set BIZONYLAT_ID = 102 where ID = 201;", "B/000000001/2026"},
    {"live line of a deleted voucher", "update BIZONYLAT set ELO = 0, BIZSZAM = null where ID = 102;", "törölt"},
    {"gap in the serials", "update BIZONYLAT set BIZSZAM = 3 where ID = 102;", "hiányosak"},
    {"serial twice", "update BIZONYLAT set BIZSZAM = 1 where ID = 102;", "többször"},
    {"counter behind", "update BIZONYLAT_TOMB set SORSZAM = 1 where ID = 1;", "számlálója 1"},
    {"split not adding up", "update BIZONYLAT_TETEL set NETTO = 271 where ID = 201;", "nem egyezik"},
};

}  // namespace

TEST(BookCheck, CleanBooksPassAndEachDamageIsNamed)
{
    {
        TempDatabase db(TempDatabase::Content::Demo);
        EXPECT_TRUE(check(db).clean()) << check(db).violations().join('\n').toStdString();
        fillBooks(db);
        const auto r = check(db);
        EXPECT_TRUE(r.clean()) << r.violations().join('\n').toStdString();
        EXPECT_TRUE(r.notices().isEmpty());
    }
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.name);
        TempDatabase db(TempDatabase::Content::Demo);
        fillBooks(db);
        testsupport::exec(db.path(), {QString::fromUtf8(d.sql)});
        const auto r = check(db);
        ASSERT_FALSE(r.clean());
        EXPECT_TRUE(r.violations().join('\n').contains(QString::fromUtf8(d.expected)))
            << r.violations().join('\n').toStdString();
    }
}

// A save cut off between the header and its first line leaves a numbered voucher with
// no line and a zero total: kept (its number was issued) and listed, not a violation.
TEST(BookCheck, NumberedVoucherWithoutLinesIsListed)
{
    TempDatabase db(TempDatabase::Content::Demo);
    fillBooks(db);
    testsupport::exec(db.path(),
                      {"insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, BIZONYLAT_IRANYA, DATUM, ELO, LEZART, BRUTTO, "
                       "BIZSZAM, BIZONYLATSZAM, CEG_ID, PENZTAROS_ID) values (103, 1, 1, '2026-03-04', 1, 0, 0, 3, "
                       "'B/000000003/2026', 1, 1);",
                       "update BIZONYLAT_TOMB set SORSZAM = 3 where ID = 1;"});
    const auto r = check(db);
    EXPECT_TRUE(r.clean()) << r.violations().join('\n').toStdString();
    ASSERT_EQ(r.notices().size(), 1);
    EXPECT_TRUE(r.notices().front().contains("B/000000003/2026"));
}

// The command line: exit code 0 on clean books, 1 with the damage named in Hungarian.
TEST(BookCheck, AdminCommandReportsAndSetsExitCode)
{
    TempDatabase db(TempDatabase::Content::Demo);
    fillBooks(db);
    auto run = [&] {
        QProcess p;
        p.start(QStringLiteral(TAMORIN_ADMIN), {QStringLiteral("check"), db.path()});
        p.waitForFinished(60000);
        return std::make_pair(p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()));
    };
    auto [clean, cleanText] = run();
    EXPECT_EQ(clean, 0) << cleanText.toStdString();
    EXPECT_TRUE(cleanText.contains("A könyvek rendben vannak")) << cleanText.toStdString();
    testsupport::exec(db.path(), {"update BIZONYLAT set BRUTTO = 999 where ID = 102;"});
    auto [bad, badText] = run();
    EXPECT_EQ(bad, 1);
    EXPECT_TRUE(badText.contains("HIBA: A(z) B/000000002/2026")) << badText.toStdString();
}
