// The books' invariants, as `tamorin-admin check` and the scenario suite read them: a
// clean demo database passes, and each kind of damage written behind the program's back
// by SQL is found and named.

#include "TestDb.h"

#include "db/Attachment.h"
#include "db/Error.h"
#include "vouchers/BookCheck.h"

#include <QFile>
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

namespace {

// An income and an expense of the same amount on one day (pads 1 and 2 of desk 1), and
// an income on the day before: the day whose net is zero is where a lost income and a
// lost expense would cancel out.
void fillBothSides(const TempDatabase& db)
{
    fillBooks(db);
    testsupport::exec(db.path(),
                      {"insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, BIZONYLAT_IRANYA, DATUM, ELO, LEZART, BRUTTO, "
                       "BIZSZAM, BIZONYLATSZAM, CEG_ID, PENZTAROS_ID) values (111, 2, -1, '2026-03-03', 1, 0, 300, 1, "
                       "'K/000000001/2026', 1, 1);",
                       "insert into BIZONYLAT_TETEL (ID, BIZONYLAT_ID, BRUTTO, NETTO, AFA, ELO, JOGCIM_NEV) values "
                       "(211, 111, 300, 0, 300, 1, 'Posta költség');",
                       "update BIZONYLAT_TOMB set SORSZAM = 1 where ID = 2;"});
}

QString balanceOn(const TempDatabase& db, const char* day)
{
    return testsupport::dbText(db, QStringLiteral("select NYITO from PROC_GETNYITO('%1', 1)").arg(day));
}

struct MovementDamage {
    const char* name;
    QStringList sql;
    QStringList expected;  // parts of the violations' text
};

}  // namespace

// The running balance rows are compared with the vouchers per desk, company and day, the
// income and the expense each on its own: a lost income and a lost expense on one day
// net to zero and were passed by a comparison of the net alone.
TEST(BookCheck, EveryLostOrMisplacedMovementIsNamedBySide)
{
    const MovementDamage damages[] = {
        {"an income and an expense of one day lost together",
         {"delete from PENZTAR_MOZGAS where NAP = '2026-03-03';"},
         {"2026. 03. 03. napi bevétele az egyenlegtáblában 0,00, a bizonylatok szerint 300,00",
          "kiadása az egyenlegtáblában 0,00, a bizonylatok szerint 300,00"}},
        {"one income's movement lost",
         {"delete from PENZTAR_MOZGAS where NAP = '2026-03-02';"},
         {"2026. 03. 02. napi bevétele az egyenlegtáblában 0,00, a bizonylatok szerint 1 270,00"}},
        {"a pad's copied desk wrong when a voucher is saved",
         {"update BIZONYLAT_TOMB_PENZTAR set PENZTAR_ID = 77 where ID_BIZONYLAT_TOMB = 1;",
          "update BIZONYLAT set BRUTTO = 1300 where ID = 102;",
          "update BIZONYLAT_TETEL set BRUTTO = 1300, AFA = 1300 "
          "where ID = 202;"},
         {"A(z) 77 azonosítójú pénztár", "A(z) 1 azonosítójú pénztár (cég: 1) 2026. 03. 03. napi bevétele"}},
    };
    for (const MovementDamage& d : damages) {
        SCOPED_TRACE(d.name);
        TempDatabase db(TempDatabase::Content::Demo);
        fillBothSides(db);
        ASSERT_TRUE(check(db).clean()) << check(db).violations().join('\n').toStdString();
        testsupport::exec(db.path(), d.sql);
        const QString found = check(db).violations().join('\n');
        for (const QString& part : d.expected) EXPECT_TRUE(found.contains(part)) << found.toStdString();
    }
}

// A voucher whose pad cannot be found is refused by the database itself, in Hungarian:
// counted for no desk it would have put the balance out without a word.
TEST(BookCheck, VoucherOnAPadThatCannotBeFoundIsRefused)
{
    TempDatabase db(TempDatabase::Content::Demo);
    fillBooks(db);
    const QString before = balanceOn(db, "2026-04-01");
    for (const char* sql :
         {"insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, BIZONYLAT_IRANYA, DATUM, ELO, LEZART, BRUTTO, CEG_ID) values "
          "(120, 99, 1, '2026-03-05', 1, 0, 500, 1);",
          "update BIZONYLAT set ID_BIZONYLAT_TOMB = 99 where ID = 102;"}) {
        SCOPED_TRACE(sql);
        try {
            testsupport::exec(db.path(), {QString::fromUtf8(sql)});
            ADD_FAILURE() << "saved";
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.message().contains("A bizonylat tömbje (azonosító: 99) nem található"))
                << e.message().toStdString();
        }
    }
    EXPECT_EQ(balanceOn(db, "2026-04-01"), before);
    EXPECT_TRUE(check(db).clean());
    // A pad moved to another desk takes its vouchers' movements with it.
    testsupport::exec(db.path(),
                      {"insert into PENZTAR (ID, NEV, CEG_ID, ID_DEVIZA, ELO) values (5, 'Második', 1, 1, 1);",
                       "update BIZONYLAT_TOMB set PENZTAR_ID = 5 where ID = 1;"});
    EXPECT_TRUE(check(db).clean()) << check(db).violations().join('\n').toStdString();
    EXPECT_EQ(testsupport::dbText(db, "select NYITO from PROC_GETNYITO('2026-04-01', 5)"), "1570.00");
}

// `check --repair` backs the database up, rebuilds the balance rows from the vouchers in
// one unit, says what it changed, and leaves the books clean; on clean books it says so.
TEST(BookCheck, RepairRebuildsTheBalanceAfterABackupAndSaysWhatChanged)
{
    TempDatabase db(TempDatabase::Content::Demo);
    fillBothSides(db);
    const QString truth = balanceOn(db, "2026-04-01");
    testsupport::exec(db.path(), {"delete from PENZTAR_MOZGAS where NAP = '2026-03-03';",
                                  "delete from BIZONYLAT_TOMB_PENZTAR where ID_BIZONYLAT_TOMB = 2;"});
    auto run = [&](const QString& backup) {
        QProcess p;
        p.start(QStringLiteral(TAMORIN_ADMIN),
                {QStringLiteral("check"), db.path(), QStringLiteral("--repair"), QStringLiteral("--backup"), backup});
        p.waitForFinished(120000);
        return std::make_pair(p.exitCode(),
                              QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError()));
    };
    const QString backup = db.folder() + "/elotte.gbk";
    auto [rc, text] = run(backup);
    EXPECT_EQ(rc, 0) << text.toStdString();
    EXPECT_TRUE(QFile::exists(backup));
    EXPECT_TRUE(text.contains("Mentés a javítás előtt: " + backup)) << text.toStdString();
    EXPECT_TRUE(text.contains("Javítva: A(z) 1 azonosítójú pénztár (cég: 1) 2026. 03. 03. napi bevétele"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Javítva: 1 bizonylattömb pénztára")) << text.toStdString();
    EXPECT_TRUE(text.contains("1 nap forgalma javult")) << text.toStdString();
    EXPECT_TRUE(text.contains("A könyvek rendben vannak")) << text.toStdString();
    EXPECT_EQ(balanceOn(db, "2026-04-01"), truth);
    EXPECT_EQ(testsupport::dbText(db, "select count(*) from PENZTAR_MOZGAS where OSSZEVONT = 0"), "0");

    auto [again, againText] = run(db.folder() + "/masodszor.gbk");
    EXPECT_EQ(again, 0) << againText.toStdString();
    EXPECT_TRUE(againText.contains("Az egyenlegtábla egyezett a bizonylatokkal")) << againText.toStdString();
    EXPECT_EQ(balanceOn(db, "2026-04-01"), truth);
}
