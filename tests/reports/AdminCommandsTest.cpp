// tamorin-admin's batch jobs, run as the bookkeeper runs them: a separate process on a
// database file, exit codes, Hungarian errors on standard error, no partial output.

#include "ReportData.h"

#include "common/Money.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "reports/LedgerExport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using reportdata::Item;
using reportdata::Voucher;
using testsupport::TempDatabase;

namespace {

struct AdminRun {
    int code = -1;
    QString out, err;
};

AdminRun admin(const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");  // the tool must manage without a display on its own
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TAMORIN_ADMIN), args);
    p.waitForFinished(120000);
    return AdminRun{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                    QString::fromLocal8Bit(p.readAllStandardOutput()),
                    QString::fromLocal8Bit(p.readAllStandardError())};
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

qint64 scalar(const TempDatabase& db, const QString& sql)
{
    db::Attachment a(db.options());
    db::Transaction t(a);
    db::Query q(a, t, {sql});
    q.open();
    const qint64 v = db::toInt(q.valueAt(0)).value_or(-999);
    q.close();
    return v;
}

// The text of a PDF, line by line, as pdftotext lays it out.
QStringList pdfLines(const QString& pdf)
{
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(60000);
    QStringList lines;
    for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (!l.trimmed().isEmpty()) lines << l.simplified();
    return lines;
}

QString lineWith(const QStringList& lines, const QString& needle)
{
    for (const QString& l : lines)
        if (l.contains(needle)) return l;
    return {};
}

QString money(qint64 cents) { return common::Money::fromCents(cents).toString(); }

// Desk 1's balance before a day, in cents, by plain SQL: its first opening balance and
// every live, not void voucher of its pads before that day.
QString deskBalanceSql(const QString& before)
{
    return QStringLiteral(
               "select cast(coalesce((select first 1 NYITO from NYITO where ID_PENZTAR = 1 order by EV), 0) * 100 + "
               "coalesce((select sum(iif(t.BIZONYLAT_IRANYA = 1, b.BRUTTO, -b.BRUTTO)) from BIZONYLAT b join "
               "BIZONYLAT_TOMB t on t.ID = b.ID_BIZONYLAT_TOMB where t.PENZTAR_ID = 1 and b.ELO = 1 and "
               "coalesce(b.RONTOTT, 0) = 0 and b.DATUM < '%1'), 0) * 100 as bigint) from RDB$DATABASE")
        .arg(before);
}

class AdminCommandsTest : public ::testing::Test {
protected:
    TempDatabase db{TempDatabase::Content::Demo};
    QTemporaryDir dir;
    void SetUp() override
    {
        QStringList s;
        s << reportdata::voucherSql({1, 1, 1, QDate(2008, 3, 5), 123450});
        s << reportdata::itemSql({1, 1, 123450, "Árbevétel", "9111", "SZ-1", "K1"});
        s << reportdata::voucherSql({2, 2, 1, QDate(2008, 3, 6), 30000});
        s << reportdata::itemSql({2, 2, 30000, "Irodaszer", "5121"});
        s << reportdata::voucherSql({3, 2, 2, QDate(2008, 4, 6), 5000});
        s << reportdata::itemSql({3, 3, 5000, "Posta költség", "5291"});
        testsupport::exec(db.path(), s);
    }
    QString path(const QString& name) const { return dir.filePath(name); }
};

}  // namespace

// The command line writes exactly what the window's export writes for the same bounds.
TEST_F(AdminCommandsTest, LedgerExportMatchesTheWindowsExport)
{
    const AdminRun r = admin({"ledger-export", db.path(), path("cli.ndf"), "--company", "1", "--user", "demo", "--from",
                              "2008-03-01", "--to", "2008-03-31", "--desk", "1"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Standard error carries the progress only: here the closing line, all written.
    EXPECT_EQ(r.err, "Főkönyvi feladás: 2 / 2 tétel\n");
    {
        db::Attachment att(db.options());
        reports::Selection s;
        s.penztar = reports::LookupChoice{1, "Központi pénztár"};
        s.datumTol = QDate(2008, 3, 1);
        s.datumIg = QDate(2008, 3, 31);
        ASSERT_EQ(reports::exportLedger(att, 1, s, "01", path("window.ndf")), 2);
    }
    EXPECT_EQ(readAll(path("cli.ndf")), readAll(path("window.ndf")));
    EXPECT_EQ(readAll(path("cli.ndf")).size(), 39 + 2 * 514);
}

TEST_F(AdminCommandsTest, LedgerExportFailuresLeaveNoFile)
{
    struct C {
        QStringList args;
        QString error;
    };
    const std::vector<C> table = {
        {{"--company", "1", "--user", "senki"}, "Nincs ilyen felhasználó: senki"},
        {{"--company", "7", "--user", "demo"}, "Nincs ilyen cég: 7"},
        {{"--company", "1", "--user", "demo", "--pad", "42"}, "Nincs ilyen pénztártömb: 42"},
        {{"--company", "1", "--user", "demo", "--from", "2008-02-30"}, "A(z) --from értéke nem dátum"},
        {{"--company", "1", "--user", "demo", "--amount-to", "sok"},
         "A(z) --amount-to értéke hibás. Érvénytelen összeg: „sok”. Például: 12 345,67"},
        // Read as the window reads a typed amount: never "1e5" as 1 or "12,345.67" as 12,34.
        {{"--company", "1", "--user", "demo", "--amount-from", "1e5"},
         "A(z) --amount-from értéke hibás. Érvénytelen összeg: „1e5”. Például: 12 345,67"},
        {{"--company", "1", "--user", "demo", "--amount-to", "12,345.67"},
         "A(z) --amount-to értéke hibás. Érvénytelen összeg: „12,345.67”. Például: 12 345,67"},
        {{"--company", "1", "--user", "demo", "--amount-from", "-5"},
         "A(z) --amount-from értéke hibás. Az összeg nem lehet negatív: „-5”."},
        {{"--company", "1", "--user", "demo", "--amount-to", "99999999999999999"},
         "A(z) --amount-to értéke hibás. Túl nagy összeg: „99999999999999999”. A legnagyobb megengedett összeg: "
         "9 999 999 999 999 999,99"},
        {{"--company", "1", "--user", "demo", "--from", "2010-01-01"}, "A leválogatás nem tartalmaz adatokat"},
        {{"--user", "demo"}, "Hiányzik a --company kapcsoló."},
        {{"--company", "1", "--user", "demo", "--colour", "red"}, "Ismeretlen kapcsoló: --colour"},
        // Bounds the database cannot hold are refused by the option's name, never by an
        // internal parameter's.
        {{"--company", "1", "--user", "demo", "--number-from", "2147483648"},
         "A(z) --number-from értéke 0 és 2147483647 között lehet: 2147483648"},
        {{"--company", "1", "--user", "demo", "--number-to", "-5"},
         "A(z) --number-to értéke 0 és 2147483647 között lehet: -5"},
        {{"--company", "99999999999", "--user", "demo"}, "A(z) --company értéke 1 és 2147483647 között lehet"},
        {{"--company", "1", "--user", "demo", "--desk", "1x"}, "A(z) --desk értéke nem egész szám: 1x"},
        {{"--company", "1", "--user", "demo", "--number-from", "9", "--number-to", "3"},
         "A(z) --number-from értéke (9) nagyobb, mint a --number-to értéke (3)."},
        {{"--company", "1", "--user", "demo", "--amount-from", "500", "--amount-to", "20"},
         "A(z) --amount-from értéke (500) nagyobb, mint a --amount-to értéke (20)."},
    };
    for (const C& c : table) {
        SCOPED_TRACE(c.error.toStdString());
        const AdminRun r = admin(QStringList{"ledger-export", db.path(), path("x.ndf")} << c.args);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(c.error)) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(path("x.ndf")));
    }
    const AdminRun r = admin({"ledger-export", db.path(), path("nincs/x.ndf"), "--company", "1", "--user", "demo"});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains("A fájl nem hozható létre")) << r.err.toStdString();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(AdminCommandsTest, CashReportWritesAPdf)
{
    AdminRun r = admin({"cash-report", db.path(), path("jelentes.pdf"), "--company", "1", "--desk", "1", "--from",
                        "2008-03-01", "--to", "2008-03-31", "--pad", "1"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("1 bizonylat")) << r.out.toStdString();
    // A pad's list is part of the desk: the closing balance printed is the desk's own,
    // the 300 paid out on the other pad included, never the opening plus the listed.
    const QString deskClosing = money(scalar(db, deskBalanceSql("2008-04-01")));
    EXPECT_EQ(deskClosing, "100 934,50");
    EXPECT_TRUE(r.out.contains("záró egyenleg " + deskClosing)) << r.out.toStdString();
    EXPECT_TRUE(readAll(path("jelentes.pdf")).startsWith("%PDF"));
    EXPECT_FALSE(QFile::exists(path("jelentes.pdf.part")));
    const QStringList lines = pdfLines(path("jelentes.pdf"));
    EXPECT_TRUE(lineWith(lines, "Időszaki Pénztárjelentés – szűrt lista").size()) << lines.join('\n').toStdString();
    EXPECT_TRUE(
        lineWith(lines, "A pénztár nyitó egyenlege:").endsWith(money(scalar(db, deskBalanceSql("2008-03-01")))));
    EXPECT_TRUE(lineWith(lines, "A pénztár záró egyenlege:").endsWith(deskClosing));
    EXPECT_TRUE(lineWith(lines, "Összesen:").endsWith("1 234,50 0,00")) << lineWith(lines, "Összesen:").toStdString();
    EXPECT_TRUE(lineWith(lines, "Egyenleg").isEmpty());  // no running balance column
    EXPECT_TRUE(lineWith(lines, "Áthozat").isEmpty());
    // The denomination page breaks the desk's closing balance down.
    EXPECT_TRUE(lineWith(lines, "Címletezés").size());
    EXPECT_TRUE(lines.filter("Összesen:").last().endsWith(deskClosing));
    EXPECT_TRUE(lineWith(lines, "1/2. oldal").size());

    // By partner, found by its name's beginning whatever the case and accents: the
    // expense paid to "Minta Szolgáltató Zrt." only.
    testsupport::exec(db.path(), {"update BIZONYLAT set ID_PARTNER = 2 where ID = 2;"});
    r = admin({"cash-report", db.path(), path("partner.pdf"), "--company", "1", "--desk", "1", "--from", "2008-03-01",
               "--to", "2008-03-31", "--partner", "MINTA szolg"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("1 bizonylat, záró egyenleg " + deskClosing)) << r.out.toStdString();
    EXPECT_TRUE(lineWith(pdfLines(path("partner.pdf")), "Összesen:").endsWith("0,00 300,00"));

    r = admin(
        {"cash-report", db.path(), path("b.pdf"), "--company", "1", "--from", "2008-03-01", "--to", "2008-03-31"});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains("Hiányzik a --desk kapcsoló.")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(path("b.pdf")));

    // A period that ends before it starts is a mistyped date, not an empty report.
    r = admin({"cash-report", db.path(), path("c.pdf"), "--company", "1", "--desk", "1", "--from", "2008-03-31", "--to",
               "2008-03-01"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("A(z) --from értéke (2008-03-31) nagyobb, mint a --to értéke (2008-03-01)."))
        << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(path("c.pdf")));
}

// The daily reports of a range: a page for each day with vouchers, each closing on the
// desk's balance at the end of that day, with its denominations and the signatures.
TEST_F(AdminCommandsTest, DailyCashReportsAPageADay)
{
    AdminRun r = admin({"cash-report", db.path(), path("napi.pdf"), "--company", "1", "--desk", "1", "--from",
                        "2008-03-01", "--to", "2008-03-31", "--daily"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("2 nap, 2 bizonylat")) << r.out.toStdString();
    const QStringList lines = pdfLines(path("napi.pdf"));
    EXPECT_EQ(lines.filter("Napi pénztárjelentés").size(), 2) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.filter("Pénztáros").size(), 2);
    EXPECT_EQ(lines.filter("Ellenőrizte").size(), 2);
    const QStringList opening = lines.filter("Nyitó egyenleg:"), closing = lines.filter("Záró egyenleg:");
    ASSERT_EQ(closing.size(), 2);
    ASSERT_EQ(opening.size(), 2);
    EXPECT_TRUE(lineWith(lines, "Dátum: 2008. 03. 05.").size());
    EXPECT_TRUE(opening[0].endsWith(money(scalar(db, deskBalanceSql("2008-03-05")))));
    EXPECT_TRUE(closing[0].endsWith(money(scalar(db, deskBalanceSql("2008-03-06"))))) << closing[0].toStdString();
    EXPECT_TRUE(opening[1].endsWith(money(scalar(db, deskBalanceSql("2008-03-06")))));
    EXPECT_TRUE(closing[1].endsWith(money(scalar(db, deskBalanceSql("2008-03-07"))))) << closing[1].toStdString();
    EXPECT_TRUE(lineWith(lines, "A nap összesen:").endsWith("1 234,50 0,00"));
    EXPECT_TRUE(lineWith(lines, "2/2. oldal").size());

    // A narrower list is no day's report: refused, no file.
    r = admin({"cash-report", db.path(), path("napi2.pdf"), "--company", "1", "--desk", "1", "--from", "2008-03-01",
               "--to", "2008-03-31", "--daily", "--pad", "1"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("A napi pénztárjelentés a pénztár minden bizonylatát tartalmazza"))
        << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(path("napi2.pdf")));
}

// The VAT list of a period by rate, its VAT figures those of the lines.
TEST_F(AdminCommandsTest, VatListWritesAPdf)
{
    testsupport::exec(db.path(), {"update BIZONYLAT_TETEL set NETTO = 262.45, AFA = 972.05 where ID = 1;"});
    AdminRun r =
        admin({"vat-list", db.path(), path("afa.pdf"), "--company", "1", "--from", "2008-03-01", "--to", "2008-03-31"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("befolyt áfa 262,45, kiadott áfa 0,00, fizetendő áfa 262,45")) << r.out.toStdString();
    const QStringList lines = pdfLines(path("afa.pdf"));
    EXPECT_TRUE(lineWith(lines, "Bevételek – áfakulcs: 27%").size()) << lines.join('\n').toStdString();
    EXPECT_TRUE(lineWith(lines, "Bevételek összesen:").endsWith("972,05 262,45 1 234,50"));
    EXPECT_TRUE(lineWith(lines, "Kiadások összesen:").endsWith("300,00"));
    EXPECT_TRUE(lineWith(lines, "Fizetendő áfa:").endsWith("262,45"));
}

TEST_F(AdminCommandsTest, CloseRunsTheClosingAndPrintsTheLog)
{
    // A log that cannot be written stops the job before anything is closed.
    AdminRun r = admin({"close", db.path(), "--company", "1", "--user", "demo", "--date", "2008-03-31", "--log",
                        path("nincs/naplo.pdf")});
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(scalar(db, "select count(*) from ZARAS"), 0);
    EXPECT_EQ(scalar(db, "select sum(LEZART) from BIZONYLAT"), 0);

    r = admin(
        {"close", db.path(), "--company", "1", "--user", "demo", "--date", "2008-03-31", "--log", path("naplo.pdf")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);  // one line per pad
    // The demo company keeps strict accountability: each pad's void and reversal counts.
    EXPECT_EQ(lines[0], "Bevételi tömb\tBevételi bizonylat\t1\t1 234,50\tHUF\t0\t0");
    EXPECT_EQ(lines[1], "Kiadási tömb\tKiadási bizonylat\t1\t300,00\tHUF\t0\t0");
    EXPECT_TRUE(readAll(path("naplo.pdf")).startsWith("%PDF"));
    EXPECT_EQ(scalar(db, "select count(*) from ZARAS"), 2);
    EXPECT_EQ(scalar(db, "select sum(LEZART) from BIZONYLAT"), 2);
}
