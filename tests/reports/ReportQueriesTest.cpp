// The ledger export, the cash report's figures and the closing on real databases,
// without any window: the command line runs exactly this code.

#include "ReportData.h"

#include "common/HuFormat.h"
#include "common/Win1250.h"
#include "db/DataSet.h"
#include "db/Error.h"
#include "db/Query.h"
#include "reports/CashReportData.h"
#include "reports/FixedWidth.h"
#include "reports/LedgerExport.h"
#include "reports/ReportError.h"
#include "reports/VatListData.h"
#include "reports/ZarasData.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using common::Money;
using reportdata::Item;
using reportdata::Voucher;
using testsupport::TempDatabase;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

qint64 scalar(const TempDatabase& db, const QString& sql)
{
    db::Attachment a(db.options());
    db::Transaction t(a);
    db::Query q(a, t, {sql});
    q.open();
    return db::toInt(q.valueAt(0)).value_or(-999);
}

reports::Selection desk1()
{
    reports::Selection s;
    s.penztar = reports::LookupChoice{1, "Központi pénztár"};
    return s;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Ledger export

class LedgerExportTest : public ::testing::Test {
protected:
    TempDatabase db{TempDatabase::Content::Demo};
    QTemporaryDir dir;
    void SetUp() override
    {
        QStringList s = reportdata::moreDesksSql();
        // An expense voucher of 5 March 2008 with two live lines and a deleted one.
        s << reportdata::voucherSql({10, 2, 1, QDate(2008, 3, 5), 135450});
        s << reportdata::itemSql({100, 10, 123450, "Irodaszer", "5121", "SZ-2008/17", "K01", 1});
        s << reportdata::itemSql({101, 10, 12000, "Üzemanyag", "5131", QString(), QString(), 1});
        s << reportdata::itemSql({102, 10, 99900, "Törölt sor", "9999", QString(), QString(), 1, 0});
        // A deleted voucher exports nothing, whatever its lines.
        s << reportdata::voucherSql({11, 2, 2, QDate(2008, 3, 5), 5000, 1, 1, 0});
        s << reportdata::itemSql({110, 11, 5000});
        // A euro income voucher of the day after, and an earlier one that comes first.
        s << reportdata::voucherSql({12, 5, 1, QDate(2008, 3, 6), 1000});
        s << reportdata::itemSql({120, 12, 1000, "Árbevétel", "9111", QString(), QString(), 1});
        s << reportdata::voucherSql({13, 1, 1, QDate(2008, 3, 1), 2000});
        s << reportdata::itemSql({130, 13, 2000, "Árbevétel", "9111", QString(), QString(), 4});
        // Another company's voucher never shows.
        s << reportdata::voucherSql({14, 1, 2, QDate(2008, 3, 1), 2000, 1, 1, 1, 0, 2});
        s << reportdata::itemSql({140, 14, 2000});
        testsupport::exec(db.path(), s);
    }
};

TEST_F(LedgerExportTest, WritesHeaderAndOneRecordPerLiveLineInOrder)
{
    db::Attachment att(db.options());
    const QString file = dir.filePath("feladas.ndf");
    EXPECT_EQ(reports::exportLedger(att, 1, reports::Selection{}, "01", file), 4);
    const QByteArray bytes = readAll(file);
    ASSERT_EQ(bytes.size(), 37 + 2 + 4 * (512 + 2));
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 6);  // the last CR LF leaves an empty piece
    EXPECT_TRUE(lines.last().isEmpty());
    EXPECT_EQ(lines[0], QByteArray("VERSION") + QByteArray(25, ' ') + "42001\r");
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(lines[i].size(), 513);
        EXPECT_TRUE(lines[i].endsWith('\r'));
    }
    // Ordered by date, serial number, item id.
    EXPECT_EQ(lines[1].mid(22, 8), "20080301");
    EXPECT_EQ(lines[1].mid(65, 2), "C ");
    EXPECT_EQ(lines[1].mid(256, 15), QByteArray("0").leftJustified(15, ' '));  // VAT code of rate 4
    EXPECT_EQ(lines[2].mid(47, 18), "000000000001234500");
    EXPECT_EQ(lines[2].mid(65, 2), "D ");
    EXPECT_EQ(lines[2].mid(72, 5), "01   ");
    EXPECT_EQ(lines[2].mid(77, 15), "SZ-2008/17     ");
    EXPECT_EQ(lines[2].mid(186, 5), "     ");  // forint pad
    // Accented letters are single Windows-1250 bytes: Ü is 0xDC.
    EXPECT_EQ(lines[3].mid(92, 25), common::toWin1250("Üzemanyag").bytes + QByteArray(16, ' '));
    EXPECT_EQ(static_cast<unsigned char>(lines[3][92]), 0xDC);
    EXPECT_EQ(lines[4].mid(22, 8), "20080306");
    EXPECT_EQ(lines[4].mid(186, 5), "EUR  ");
    // Each record is exactly what the record routine gives for its line.
    reports::LedgerItem first;
    first.fokonyv = "5121";
    first.jogcimNev = "Irodaszer";
    first.szamlaszam = "SZ-2008/17";
    first.ktghely = "K01";
    first.brutto = Money::fromCents(123450);
    first.afakod = "27";
    first.datum = QDate(2008, 3, 5);
    first.irany = -1;
    first.devizaKod = "HUF";
    EXPECT_EQ(lines[2], reports::ledgerRecordLine(first, "01").toLatin1() + '\r');

    // What the export says it wrote, per currency: the records' amount fields added up,
    // and a plain sum of the books' lines.
    std::vector<reports::LedgerTotal> totals;
    ASSERT_EQ(reports::exportLedger(att, 1, reports::Selection{}, "01", file, {}, &totals), 4);
    QMap<QString, qint64> inFile;  // currency field → thousandths
    QMap<QString, qint64> recordsInFile;
    for (int i = 1; i <= 4; ++i) {
        const QString currency = QString::fromLatin1(lines[i].mid(186, 5)).trimmed();
        inFile[currency] += lines[i].mid(47, 18).toLongLong();
        ++recordsInFile[currency];
    }
    ASSERT_EQ(totals.size(), size_t(2));
    for (const reports::LedgerTotal& t : totals) {
        EXPECT_EQ(t.osszeg.cents() * 10, inFile.value(t.deviza)) << t.deviza.toStdString();
        EXPECT_EQ(t.rekord, recordsInFile.value(t.deviza)) << t.deviza.toStdString();
        EXPECT_EQ(t.osszeg.cents(),
                  scalar(db,
                         "select cast(sum(abs(t.BRUTTO)) * 100 as bigint) from BIZONYLAT_TETEL t "
                         "join BIZONYLAT b on b.ID = t.BIZONYLAT_ID "
                         "join BIZONYLAT_TOMB p on p.ID = b.ID_BIZONYLAT_TOMB join DEVIZA d on d.ID = p.ID_DEVIZA "
                         "where b.CEG_ID = 1 and b.ELO = 1 and t.ELO = 1 and coalesce(b.RONTOTT, 0) = 0 and "
                         "d.KOD = '" +
                             (t.deviza.isEmpty() ? QString("HUF") : t.deviza) + "'"))
            << t.deviza.toStdString();
    }
    EXPECT_EQ(reports::LedgerExport::finishedText(file, 4, totals),
              "A főkönyvi feladás elkészült: " + QDir::toNativeSeparators(file) +
                  "\n4 rekord, összesen 1 374,50 Ft, 10,00 EUR");
}

// A reversal's negative line is written as its amount with the other mark: the total
// the export tells adds the amounts as the file holds them.
TEST_F(LedgerExportTest, TotalAddsTheAmountsAsWritten)
{
    testsupport::exec(db.path(),
                      {reportdata::voucherSql({15, 2, 3, QDate(2008, 3, 7), -12000}),
                       reportdata::itemSql({150, 15, -12000, "Üzemanyag", "5131", QString(), QString(), 1})});
    db::Attachment att(db.options());
    const QString file = dir.filePath("sztorno.ndf");
    reports::Selection s;
    s.tomb = reports::LookupChoice{2, "Kiadási tömb"};
    std::vector<reports::LedgerTotal> totals;
    ASSERT_EQ(reports::exportLedger(att, 1, s, "01", file, {}, &totals), 3);
    ASSERT_EQ(totals.size(), size_t(1));
    EXPECT_EQ(totals[0].deviza, QString());
    EXPECT_EQ(totals[0].osszeg, Money::fromCents(123450 + 12000 + 12000));
    const QList<QByteArray> lines = readAll(file).split('\n');
    EXPECT_EQ(lines[3].mid(47, 18), "000000000000120000");
    EXPECT_EQ(lines[3].mid(65, 2), "C ");  // an expense turned round
    EXPECT_EQ(reports::LedgerExport::finishedText(file, 3, totals),
              "A főkönyvi feladás elkészült: " + QDir::toNativeSeparators(file) + "\n3 rekord, összesen 1 474,50 Ft");
    EXPECT_EQ(reports::LedgerExport::finishedText(file, 0, {}),
              "A főkönyvi feladás elkészült: " + QDir::toNativeSeparators(file) + "\n0 rekord, összesen 0,00 Ft");
}

TEST_F(LedgerExportTest, SelectionAndSenderCode)
{
    db::Attachment att(db.options());
    const QString file = dir.filePath("egy.ndf");
    reports::Selection s;
    s.tomb = reports::LookupChoice{5, "Euró bevételi"};
    EXPECT_EQ(reports::exportLedger(att, 1, s, QString(), file), 1);
    const QByteArray bytes = readAll(file);
    ASSERT_EQ(bytes.size(), 39 + 514);
    EXPECT_EQ(bytes.mid(39 + 72, 5), "     ");  // no sender code: blanks
    EXPECT_EQ(bytes.mid(39 + 65, 2), "C ");
}

TEST_F(LedgerExportTest, EmptySelectionWritesNothingAndKeepsAnExistingFile)
{
    db::Attachment att(db.options());
    const QString file = dir.filePath("regi.ndf");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("regi tartalom");
    }
    reports::Selection s;
    s.datumTol = QDate(2020, 1, 1);
    EXPECT_EQ(reports::exportLedger(att, 1, s, "01", file), 0);
    EXPECT_EQ(readAll(file), "regi tartalom");
}

TEST_F(LedgerExportTest, UnwritableTargetFailsInHungarianWithoutAFile)
{
    db::Attachment att(db.options());
    const QString file = dir.filePath("nincs/ilyen/mappa.ndf");
    try {
        reports::exportLedger(att, 1, reports::Selection{}, "01", file);
        FAIL() << "no error";
    } catch (const reports::ReportError& e) {
        EXPECT_TRUE(e.message().startsWith("A fájl nem hozható létre")) << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(file));
}

// The export as a line-at-a-time program writes it: the currency asked per line with the
// auxiliary query, each record built as text and encoded on its own.
QByteArray perLineExport(const TempDatabase& db, const reports::Selection& sel, const QString& felado)
{
    db::Attachment att(db.options());
    db::Transaction t(att), ts(att);
    db::Query q(att, t);
    q.setSql(reports::LedgerExport::baseSql());
    q.setParam("CID", qint64(1));
    reports::WhereOsszerak(q, sel);
    QStringList sql = q.sql();
    sql << "order by b.datum, b.BIZSZAM, bt.id";
    q.setSql(sql);
    db::Query seged(att, ts,
                    {"select d.kod from deviza d where d.id =", "(select bt.id_deviza from bizonylat_tomb bt",
                     "where bt.id = :BTID)"});
    QByteArray out = reports::encodeLedgerLine(reports::ledgerHeaderLine());
    for (q.open(); !q.eof(); q.next()) {
        reports::LedgerItem it;
        it.fokonyv = q.asString("JOGCIIM_FOKONYV").value_or(QString());
        it.jogcimNev = q.asString("JOGCIM_NEV").value_or(QString());
        it.szamlaszam = q.asString("SZAMLASZAM").value_or(QString());
        it.ktghely = q.asString("KTGHELY").value_or(QString());
        it.brutto = q.asMoney("BRUTTO").value_or(Money());
        it.afakod = q.asString("AFAKOD").value_or(QString());
        it.datum = db::toDate(q.value("DATUM")).value_or(QDate());
        it.irany = static_cast<int>(q.asInt("BIZONYLAT_IRANYA").value_or(0));
        seged.setParam("BTID", q.value("ID_BIZONYLAT_TOMB"));
        seged.open();
        it.devizaKod = seged.eof() ? QString() : seged.asString("KOD").value_or(QString());
        seged.close();
        out += reports::encodeLedgerLine(reports::ledgerRecordLine(it, felado));
    }
    return out;
}

// Several desks, pads and currencies (a lower-case forint code, a pad with no currency
// row), deleted lines and vouchers, accents and long texts: the whole file is the same
// as the line-at-a-time export's, for several selections.
TEST_F(LedgerExportTest, SameBytesAsTheLineAtATimeExport)
{
    QStringList s = {"INSERT INTO DEVIZA (ID, NEV, KOD, ELO) VALUES (3, 'forint kisbetűvel', 'huf', 1);",
                     "INSERT INTO BIZONYLAT_TOMB (ID, CEG_ID, PENZTAR_ID, ID_DEVIZA, ELOTAG, UTOTAG, SORSZAM, ELO, "
                     "BIZONYLAT_IRANYA, NEV) VALUES (7, 1, 2, 3, 'KB', '2008', 0, 1, 1, 'Kisbetűs bevételi');",
                     "INSERT INTO BIZONYLAT_TOMB (ID, CEG_ID, PENZTAR_ID, ID_DEVIZA, ELOTAG, UTOTAG, SORSZAM, ELO, "
                     "BIZONYLAT_IRANYA, NEV) VALUES (8, 1, 2, 99, 'NB', '2008', 0, 1, -1, 'Deviza nélküli');"};
    const QStringList titles = {"Árbevétel", "Irodaszer", "Posta költség", "Üzemanyag", "Őrzés-védelem díja (hosszú)"};
    const int pads[] = {1, 2, 3, 4, 5, 7, 8};
    int item = 1000;
    for (int v = 0; v < 60; ++v) {
        const int tomb = pads[v % 7];
        s << reportdata::voucherSql({200 + v, tomb, v + 1, QDate(2008, 1 + v % 12, 1 + (v * 7) % 28), 1000 + v * 37, 1,
                                     1, v % 11 == 5 ? 0 : 1});
        for (int l = 0; l < 1 + v % 4; ++l)
            s << reportdata::itemSql(
                {item++, 200 + v, (v % 9 == 3 ? -1 : 1) * (100 + v * 13 + l), titles[(v + l) % titles.size()],
                 QString::number(5000 + l * 11), l == 2 ? QString("SZ-%1/nagyon-hosszú-számlaszám").arg(v) : QString(),
                 l == 1 ? QString("KTG-%1").arg(v % 3) : QString(), 1 + l % 4, v % 13 == 7 && l == 0 ? 0 : 1});
    }
    testsupport::exec(db.path(), s);

    std::vector<std::pair<const char*, reports::Selection>> selections;
    selections.emplace_back("everything", reports::Selection{});
    selections.emplace_back("desk 2", reports::Selection{});
    selections.back().second.penztar = reports::LookupChoice{2, "Fiók pénztár"};
    selections.emplace_back("summer", reports::Selection{});
    selections.back().second.datumTol = QDate(2008, 6, 1);
    selections.back().second.datumIg = QDate(2008, 8, 31);
    db::Attachment att(db.options());
    for (const auto& [name, sel] : selections) {
        SCOPED_TRACE(name);
        const QString file = dir.filePath(QString("%1.ndf").arg(name));
        std::vector<std::pair<qint64, qint64>> reports_;
        const qint64 n = reports::exportLedger(att, 1, sel, "Ő1", file, [&](qint64 done, qint64 total) {
            reports_.emplace_back(done, total);
            return true;
        });
        const QByteArray expected = perLineExport(db, sel, "Ő1");
        EXPECT_GT(n, 10);
        EXPECT_EQ(readAll(file), expected);
        ASSERT_FALSE(reports_.empty());
        EXPECT_EQ(reports_.back(), std::make_pair(n, n));  // the count agrees with the lines written
    }
}

// A cancelled export leaves no file behind, and an earlier file of that name as it was.
TEST_F(LedgerExportTest, CancelledExportLeavesNoFile)
{
    // Enough lines for the progress to be asked before the end.
    testsupport::exec(
        db.path(),
        {"SET TERM ^ ;",
         "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 10000) DO BEGIN "
         "INSERT INTO BIZONYLAT_TETEL (ID, JOGCIM_ID, AFA_ID, BIZONYLAT_ID, BRUTTO, NETTO, AFA, JOGCIM_NEV, "
         "JOGCIIM_FOKONYV, ELO) VALUES (100000 + :I, 2, 1, 12, 10, 0, 0, 'Árbevétel', '9111', 1); I = I + 1; END END ^",
         "SET TERM ; ^"});
    db::Attachment att(db.options());
    const QString fresh = dir.filePath("uj.ndf");
    qint64 asked = 0, total = 0;
    EXPECT_EQ(reports::exportLedger(att, 1, reports::Selection{}, "01", fresh,
                                    [&](qint64 done, qint64 all) {
                                        asked = done;
                                        total = all;
                                        return false;
                                    }),
              -1);
    EXPECT_GT(asked, 0);
    EXPECT_LT(asked, total);
    EXPECT_EQ(total, 10004);
    EXPECT_FALSE(QFile::exists(fresh));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

    const QString old = dir.filePath("regi.ndf");
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("regi tartalom");
    }
    EXPECT_EQ(reports::exportLedger(att, 1, reports::Selection{}, "01", old, [](qint64, qint64) { return false; }), -1);
    EXPECT_EQ(readAll(old), "regi tartalom");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"regi.ndf"});
}

// ---------------------------------------------------------------------------------
// Cash report figures

class CashReportTest : public ::testing::Test {
protected:
    TempDatabase db{TempDatabase::Content::Demo};
    void SetUp() override
    {
        QStringList s = reportdata::moreDesksSql();
        // Before the period: +5 000 and −2 000 on desk 1; the opening balance is 100 000.
        s << reportdata::voucherSql({1, 1, 1, QDate(2008, 2, 1), 500000});
        s << reportdata::voucherSql({2, 2, 1, QDate(2008, 2, 10), 200000});
        // In March: an expense and an income on the same day (the expense has the lower
        // number), and an income on the last day.
        s << reportdata::voucherSql({3, 2, 2, QDate(2008, 3, 5), 30000});
        s << reportdata::voucherSql({4, 1, 2, QDate(2008, 3, 5), 100000});
        s << reportdata::voucherSql({5, 1, 3, QDate(2008, 3, 31), 5000});
        // After the period, and on the other desk: never listed with desk 1.
        s << reportdata::voucherSql({6, 1, 4, QDate(2008, 4, 1), 700000});
        s << reportdata::voucherSql({7, 3, 1, QDate(2008, 3, 5), 77700});
        testsupport::exec(db.path(), s);
    }

    // `page`: the list read a page at a time (0: whole at open), as the window reads it.
    reports::CashReportData run(const reports::Selection& sel, int page = 0)
    {
        db::Attachment att(db.options());
        db::Transaction t1(att), t2(att), t3(att);
        db::DataSet lek(att, t1), seg(att, t2), nyito(att, t3);
        reports::prepareNyito(nyito.query(), qint64(1), sel.datumTol);
        nyito.open();
        const QString text = reports::prepareLekerdez(lek.query(), 1, sel, reports::kCashReportOrder);
        lek.setFetchPage(page);
        lek.open();
        EXPECT_EQ(reports::prepareLekSeged(seg.query(), 1, sel), text);
        seg.open();
        const Money opening = nyito.asMoney("NYITO").value_or(Money());
        std::optional<Money> deskClosing;
        if (reports::narrowsBeyondDeskAndDates(sel))
            deskClosing = reports::deskClosingBalance(att, t2, 1, sel, opening);
        return reports::collectCashReport(lek, &seg, opening, qint64(1), text, deskClosing);
    }

    // The desk's balance at the end of a day by a path of its own: the desk's first
    // opening balance and a plain sum over its pads' live, not void vouchers.
    Money plainBalance(const QDate& through)
    {
        return Money::fromCents(
            testsupport::dbText(
                db, QStringLiteral(
                        "select cast(coalesce((select first 1 NYITO from NYITO where ID_PENZTAR = 1 order by EV), 0) "
                        "* 100 + coalesce((select sum(iif(t.BIZONYLAT_IRANYA = 1, b.BRUTTO, -b.BRUTTO)) "
                        "from BIZONYLAT b join BIZONYLAT_TOMB t on t.ID = b.ID_BIZONYLAT_TOMB "
                        "where t.PENZTAR_ID = 1 and b.ELO = 1 and coalesce(b.RONTOTT, 0) = 0 "
                        "and b.DATUM < '%1'), 0) * 100 as bigint) from RDB$DATABASE")
                        .arg(through.addDays(1).toString(Qt::ISODate)))
                .toLongLong());
    }
};

TEST_F(CashReportTest, SameDayIncomeFirstAndTheLastDayListed)
{
    reports::Selection s = desk1();
    s.datumTol = QDate(2008, 3, 1);
    s.datumIg = QDate(2008, 3, 31);
    const reports::CashReportData d = run(s);
    EXPECT_FALSE(d.filtered);
    EXPECT_EQ(d.nyito, Money::fromUnits(103000));
    // Each day's vouchers, then the day's subtotal with the balance the day ends with.
    ASSERT_EQ(d.rows.size(), 5u);
    EXPECT_EQ(d.rows[0].bizonylatszam, "B/000000002/2008");
    EXPECT_EQ(d.rows[0].egyenleg, Money::fromUnits(104000));
    EXPECT_EQ(d.rows[1].bizonylatszam, "K/000000002/2008");
    EXPECT_EQ(d.rows[1].kiadas, Money::fromUnits(300));
    EXPECT_EQ(d.rows[1].egyenleg, Money::fromUnits(103700));
    EXPECT_TRUE(d.rows[2].dayTotal);
    EXPECT_EQ(d.rows[2].datum.date(), QDate(2008, 3, 5));
    EXPECT_EQ(d.rows[2].bevetel, Money::fromUnits(1000));
    EXPECT_EQ(d.rows[2].kiadas, Money::fromUnits(300));
    EXPECT_EQ(d.rows[2].egyenleg, plainBalance(QDate(2008, 3, 5)));
    EXPECT_EQ(d.rows[3].datum.date(), QDate(2008, 3, 31));
    EXPECT_EQ(d.rows[3].egyenleg, Money::fromUnits(103750));
    EXPECT_TRUE(d.rows[4].dayTotal);
    EXPECT_EQ(d.rows[4].bevetel, Money::fromUnits(50));
    EXPECT_EQ(d.rows[4].egyenleg, plainBalance(QDate(2008, 3, 31)));
    EXPECT_EQ(d.voucherCount(), 3);
    EXPECT_EQ(d.sumBevetel, Money::fromUnits(1050));
    EXPECT_EQ(d.sumKiadas, Money::fromUnits(300));
    EXPECT_EQ(d.zaro, plainBalance(QDate(2008, 3, 31)));
    EXPECT_EQ(d.conditionText,
              "Pénztár: Központi pénztár, Bizonylat dátum >= 2008. 03. 01., Bizonylat dátum <= "
              "2008. 03. 31.");
}

// A voucher stored with a time of day (by SQL, an older program) sorts in its day as the
// others do: income before expense, then by number, whatever the hour.
TEST_F(CashReportTest, TimeOfDayDoesNotReorderTheDay)
{
    // The expense early in the morning, the income in the afternoon.
    testsupport::exec(db.path(), {"update BIZONYLAT set DATUM = '2008-03-05 07:00' where ID = 3;",
                                  "update BIZONYLAT set DATUM = '2008-03-05 17:00' where ID = 4;"});
    reports::Selection s = desk1();
    s.datumTol = QDate(2008, 3, 5);
    s.datumIg = QDate(2008, 3, 5);
    const reports::CashReportData d = run(s);
    ASSERT_EQ(d.rows.size(), 3u);
    EXPECT_EQ(d.rows[0].bizonylatszam, "B/000000002/2008");
    EXPECT_EQ(d.rows[1].bizonylatszam, "K/000000002/2008");
    EXPECT_TRUE(d.rows[2].dayTotal);
}

// A list read by pages and not read to its end is refused: a report of its first page
// would close on a wrong balance.
TEST_F(CashReportTest, ListNotReadToItsEndIsRefused)
{
    EXPECT_THROW(run(desk1(), 1), db::Error);
    EXPECT_EQ(run(desk1(), 0).rows.size(), run(desk1()).rows.size());
}

// A list narrowed beyond the desk and the dates is part of the desk's vouchers: the
// report lists them and their sums, and its opening and closing balances are the
// desk's own, whatever narrows the list (never the opening plus the listed vouchers).
TEST_F(CashReportTest, NarrowedListKeepsTheDesksTrueBalances)
{
    testsupport::exec(db.path(), {"insert into PARTNER (ID, NEV, CEG_ID, ELO) values (21, 'Ékes Bt.', 1, 1);",
                                  "update BIZONYLAT set ID_PARTNER = 21 where ID = 3;"});
    struct C {
        const char* name;
        std::function<void(reports::Selection&)> narrow;
        std::vector<const char*> numbers;
        qint64 income, expense;  // of the listed vouchers
    };
    const std::vector<C> table = {
        {"pad",
         [](reports::Selection& s) {
             s.tomb = reports::LookupChoice{1, "Bevételi tömb"};
         },
         {"B/000000002/2008", "B/000000003/2008"},
         1050,
         0},
        {"amount", [](reports::Selection& s) { s.osszegTol = Money::fromUnits(500); }, {"B/000000002/2008"}, 1000, 0},
        {"number", [](reports::Selection& s) { s.bizSzamIg = 2; }, {"B/000000002/2008", "K/000000002/2008"}, 1000, 300},
        {"cashier nobody",
         [](reports::Selection& s) {
             s.juzer = reports::LookupChoice{99, "Senki"};
         },
         {},
         0,
         0},
        {"partner", [](reports::Selection& s) { s.partner = "ekes"; }, {"K/000000002/2008"}, 0, 300},
    };
    for (const C& c : table) {
        SCOPED_TRACE(c.name);
        reports::Selection s = desk1();
        s.datumTol = QDate(2008, 3, 1);
        s.datumIg = QDate(2008, 3, 31);
        c.narrow(s);
        ASSERT_TRUE(reports::narrowsBeyondDeskAndDates(s));
        const reports::CashReportData d = run(s);
        EXPECT_TRUE(d.filtered);
        EXPECT_EQ(d.nyito, plainBalance(QDate(2008, 2, 29)));
        EXPECT_EQ(d.zaro, plainBalance(QDate(2008, 3, 31)));
        // No day subtotals: a day's total of part of its vouchers is no day's figure.
        ASSERT_EQ(d.rows.size(), c.numbers.size());
        for (size_t i = 0; i < c.numbers.size(); ++i) {
            EXPECT_FALSE(d.rows[i].dayTotal);
            EXPECT_EQ(d.rows[i].bizonylatszam, QString::fromLatin1(c.numbers[i]));
        }
        EXPECT_EQ(d.sumBevetel.value_or(Money()), Money::fromUnits(c.income));
        EXPECT_EQ(d.sumKiadas.value_or(Money()), Money::fromUnits(c.expense));
    }
    // The desk and the dates alone narrow nothing.
    reports::Selection plain = desk1();
    plain.datumTol = QDate(2008, 3, 1);
    EXPECT_FALSE(reports::narrowsBeyondDeskAndDates(plain));
}

TEST_F(CashReportTest, EmptySelectionKeepsTheBalanceAndBreaksItDown)
{
    reports::Selection s = desk1();
    s.datumTol = QDate(2008, 3, 1);
    s.datumIg = QDate(2008, 3, 4);
    s.bizSzamTol = 999;
    const reports::CashReportData d = run(s);
    EXPECT_TRUE(d.rows.empty());
    EXPECT_FALSE(d.sumBevetel.has_value());
    EXPECT_FALSE(d.sumKiadas.has_value());
    EXPECT_EQ(d.zaro, Money::fromUnits(103000));
    db::Attachment att(db.options());
    const auto c = reports::fetchCimletek(att, d.zaro, qint64(1));
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].cimlet, 20000.0);
    EXPECT_EQ(c[0].db, 5);
    EXPECT_EQ(c[1].cimlet, 2000.0);
    EXPECT_EQ(c[2].cimlet, 1000.0);
    Money sum;
    for (const auto& r : c) sum += r.ertek;
    EXPECT_EQ(sum, d.zaro);
}

// With no first date the balance is asked for the zero date: only the opening balance.
TEST_F(CashReportTest, NoFirstDateAsksForTheZeroDate)
{
    EXPECT_EQ(reports::zeroDate(), QDate(1899, 12, 30));
    db::Attachment att(db.options());
    db::Transaction t(att);
    db::Query q(att, t);
    reports::prepareNyito(q, qint64(1), std::nullopt);
    EXPECT_EQ(db::toDate(q.param("DATUM")), QDate(1899, 12, 30));
    const reports::CashReportData d = run(desk1());
    EXPECT_EQ(d.nyito, Money::fromUnits(100000));
    EXPECT_EQ(d.voucherCount(), 6);
    EXPECT_EQ(d.conditionText, "Pénztár: Központi pénztár");
}

// ---------------------------------------------------------------------------------
// The cash report's queries against the procedure-calling SQL they replace

namespace {

// The list and the sums exactly as the procedure calls give them, with the desk
// condition as a sub-select.
QStringList specifiedLekerdez(const reports::Selection& sel)
{
    QStringList sql = {"select b.id, (select jogcimek from proc_getjogcimek(b.id)) as jogcimek,",
                       "(select bevetel from proc_bev_kiad(b.brutto,(select bt.bizonylat_iranya from bizonylat_tomb bt "
                       "where bt.id = b.id_bizonylat_tomb))) as bevetel,",
                       "(select kiadas from proc_bev_kiad(b.brutto,(select bt.bizonylat_iranya from bizonylat_tomb bt "
                       "where bt.id = b.id_bizonylat_tomb))) as kiadas,",
                       "b.datum, b.bizonylatszam, (select nev from partner p where p.id = b.id_partner) as partner",
                       "from bizonylat b",
                       "where b.ceg_id = :CID and b.elo = 1"};
    sql << reports::buildWhere(sel).lines << reports::kCashReportOrder;
    return sql;
}

QStringList specifiedLekSeged(const reports::Selection& sel)
{
    QStringList sql = {"select ",
                       "sum((select bevetel from proc_bev_kiad(b.brutto,(select bt.bizonylat_iranya from "
                       "bizonylat_tomb bt where bt.id = b.id_bizonylat_tomb)))) as bevetel,",
                       "sum((select kiadas from proc_bev_kiad(b.brutto,(select bt.bizonylat_iranya from "
                       "bizonylat_tomb bt where bt.id = b.id_bizonylat_tomb)))) as kiadas",
                       "from bizonylat b where b.ceg_id = :CID and b.elo = 1"};
    sql << reports::buildWhere(sel).lines;
    return sql;
}

// Every row as text, every column in order, through our Query.
// `skip`: a column of ours that the procedure-calling SQL has no counterpart for.
QStringList rowsOf(db::Query& q, const QString& skip = {})
{
    QStringList rows;
    for (q.open(); !q.eof(); q.next()) {
        QStringList row;
        for (int i = 0; i < q.fieldCount(); ++i)
            if (q.field(i).name != skip)
                row << q.field(i).name + u'=' +
                           (db::isNull(q.valueAt(i)) ? QString("<null>") : db::displayText(q.valueAt(i)));
        rows << row.join(u'|');
    }
    // The columns' types too: the grid and the report format them by type.
    QStringList types;
    for (int i = 0; i < q.fieldCount(); ++i)
        if (q.field(i).name != skip)
            types << QString("%1:%2:%3:%4")
                         .arg(q.field(i).name)
                         .arg(q.field(i).sqlType)
                         .arg(q.field(i).scale)
                         .arg(q.field(i).length);
    rows << types.join(u'|');
    q.close();
    return rows;
}

}  // namespace

// Random books over three desks (one with a pad that has no direction), five pads,
// vouchers whose own direction disagrees with their pad's, deleted vouchers and lines,
// null amounts, repeated, blank, null and trailing-blank titles, vouchers whose titles
// overrun the procedure's 1000 characters, another company: for a table of selections
// our list and sums give the very rows the procedure-calling SQL gives on the same
// database.
TEST(CashReportQueries, SameRowsAsTheProcedureCallsOnRandomBooks)
{
    const QStringList titles = {"Árbevétel", "Irodaszer",           "Posta",    "Posta ", " ", "", "Üzemanyag",
                                "Őrzés",     "Bérleti díj, kaució", "irodaszer"};
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        TempDatabase db{TempDatabase::Content::Demo};
        std::mt19937 rnd(seed);
        auto pick = [&rnd](int n) { return static_cast<int>(rnd() % static_cast<unsigned>(n)); };
        QStringList s = reportdata::moreDesksSql();
        s << "INSERT INTO PENZTAR (ID, CEG_ID, ID_DEVIZA, NEV, ELO) VALUES (3, 1, 1, 'Harmadik', 1);"
          << "INSERT INTO BIZONYLAT_TOMB (ID, CEG_ID, PENZTAR_ID, ID_DEVIZA, ELOTAG, UTOTAG, SORSZAM, ELO, "
             "BIZONYLAT_IRANYA, NEV) VALUES (9, 1, 3, 1, 'X', '2008', 0, 1, NULL, 'Irány nélküli');"
          << "INSERT INTO BIZONYLAT_TOMB (ID, CEG_ID, PENZTAR_ID, ID_DEVIZA, ELOTAG, UTOTAG, SORSZAM, ELO, "
             "BIZONYLAT_IRANYA, NEV) VALUES (10, 1, 3, 1, 'T', '2008', 0, 0, -1, 'Törölt tömb');";
        const int pads[] = {1, 2, 3, 4, 5, 9, 10};
        int itemId = 1;
        for (int v = 1; v <= 250; ++v) {
            const int tomb = pads[pick(7)];
            const QDate date = QDate(2008, 1, 1).addDays(pick(366));
            const QString brutto = pick(20) == 0 ? QString("NULL") : reportdata::sqlMoney(pick(5000000) + 1);
            s << QStringLiteral(
                     "INSERT INTO BIZONYLAT (ID, PENZTAROS_ID, ID_BIZONYLAT_TOMB, ID_PARTNER, DATUM, "
                     "BIZONYLATSZAM, BIZSZAM, ELO, LEZART, CEG_ID, BRUTTO, BIZONYLAT_IRANYA, NETTO, AFA) "
                     "VALUES (%1, %2, %3, %4, '%5', 'V/%6/2008', %7, %8, 0, %9, %10, %11, 0, 0);")
                     .arg(v)
                     .arg(1 + pick(2))
                     .arg(tomb)
                     .arg(pick(4))  // partner 0 does not exist
                     .arg(date.toString(Qt::ISODate))
                     .arg(v, 9, 10, QChar(u'0'))
                     .arg(1 + pick(60))
                     .arg(pick(8) == 0 ? 0 : 1)
                     .arg(pick(15) == 0 ? 2 : 1)
                     .arg(brutto)
                     .arg(pick(2) == 0 ? 1 : -1);
            const bool longTitles = pick(25) == 0;
            const int lines = longTitles ? 20 : pick(6);
            for (int l = 0; l < lines; ++l) {
                QString title = longTitles ? QString("Hosszú jogcím %1 ").arg(l).leftJustified(58, u'x')
                                           : titles[pick(titles.size())];
                reportdata::Item it{itemId++, v, pick(100000), title};
                if (!longTitles && pick(10) == 0) it.jogcim = QString();  // NULL
                it.elo = pick(7) == 0 ? 0 : 1;
                s << reportdata::itemSql(it);
            }
        }
        testsupport::exec(db.path(), s);

        std::vector<std::pair<const char*, reports::Selection>> table;
        auto add = [&table](const char* name, qint64 desk, auto&& change) {
            reports::Selection sel;
            sel.penztar = reports::LookupChoice{desk, "pénztár"};
            change(sel);
            table.emplace_back(name, sel);
        };
        add("desk 1", 1, [](reports::Selection&) {});
        add("desk 2", 2, [](reports::Selection&) {});
        add("desk 3, no direction and a deleted pad", 3, [](reports::Selection&) {});
        add("desk without pads", 7, [](reports::Selection&) {});
        add("desk 1, spring", 1, [](reports::Selection& x) {
            x.datumTol = QDate(2008, 3, 1);
            x.datumIg = QDate(2008, 5, 31);
        });
        add("desk 2, from July", 2, [](reports::Selection& x) { x.datumTol = QDate(2008, 7, 1); });
        add("desk 1, pad 2", 1, [](reports::Selection& x) { x.tomb = reports::LookupChoice{2, "kiadási"}; });
        add("desk 1, cashier 2, numbers", 1, [](reports::Selection& x) {
            x.juzer = reports::LookupChoice{2, "pénztáros"};
            x.bizSzamTol = 10;
            x.bizSzamIg = 40;
        });
        add("desk 2, amounts", 2, [](reports::Selection& x) {
            x.osszegTol = Money::fromUnits(5000);
            x.osszegIg = Money::fromUnits(30000);
        });

        db::Attachment att(db.options());
        db::Transaction tr(att, db::Transaction::Profile::Snapshot, false);
        int listed = 0;
        for (const auto& [name, sel] : table) {
            SCOPED_TRACE(name);
            db::Query ours(att, tr), specified(att, tr, specifiedLekerdez(sel));
            reports::prepareLekerdez(ours, 1, sel, reports::kCashReportOrder);
            specified.setParam("CID", qint64(1));
            for (const auto& [param, value] : reports::buildWhere(sel).params) specified.setParam(param, value);
            const QStringList expected = rowsOf(specified);
            EXPECT_EQ(rowsOf(ours), expected);
            listed += expected.size();

            db::Query ourSums(att, tr), specifiedSums(att, tr, specifiedLekSeged(sel));
            reports::prepareLekSeged(ourSums, 1, sel);
            specifiedSums.setParam("CID", qint64(1));
            for (const auto& [param, value] : reports::buildWhere(sel).params) specifiedSums.setParam(param, value);
            EXPECT_EQ(rowsOf(ourSums, "DARAB"), rowsOf(specifiedSums));
        }
        EXPECT_GT(listed, 200);  // the selections are not all empty
        // The cases that matter occurred: an overlong title list, a voucher without titles.
        db::Query probe(att, tr,
                        {"select count(*) from bizonylat b where char_length((select jogcimek from "
                         "proc_getjogcimek(b.id))) > 940"});
        probe.open();
        EXPECT_GT(db::toInt(probe.valueAt(0)).value_or(0), 0);
        probe.close();
        tr.commit();
    }
}

// ---------------------------------------------------------------------------------
// Closing

class ClosingTest : public ::testing::Test {
protected:
    TempDatabase db{TempDatabase::Content::Demo};
    void SetUp() override
    {
        QStringList s = reportdata::moreDesksSql();
        // A deleted pad that still has an open voucher.
        s << "INSERT INTO BIZONYLAT_TOMB (ID, CEG_ID, PENZTAR_ID, ID_DEVIZA, NEV, ELO, "
             "BIZONYLAT_IRANYA) "
             "VALUES (7, 1, 1, 1, 'Régi tömb', 0, 1);";
        s << reportdata::voucherSql({1, 1, 1, QDate(2008, 3, 5), 100000});             // on the date: closed
        s << reportdata::voucherSql({2, 1, 2, QDate(2008, 3, 6), 50000});              // later: stays open
        s << reportdata::voucherSql({3, 2, 1, QDate(2008, 3, 1), 20000, 1, 1, 1, 1});  // already closed
        s << reportdata::voucherSql({4, 7, 1, QDate(2008, 2, 1), 3000});               // of the deleted pad
        s << reportdata::voucherSql({5, 2, 2, QDate(2008, 3, 2), 4000, 1, 1, 0});      // deleted voucher
        testsupport::exec(db.path(), s);
    }
};

TEST_F(ClosingTest, EveryPadGetsARowAndASecondClosingClosesNothing)
{
    db::Attachment att(db.options());
    EXPECT_EQ(reports::lastClosingText(reports::lastClosing(att, 1)), "Utolsó zárás: nincs");

    auto rows = reports::runZaras(att, 1, 1, QDate(2008, 3, 5));
    ASSERT_EQ(rows.size(), 6u);
    std::map<qint64, reports::ZarasRow> byPad;
    for (const auto& r : rows) byPad[r.tombId] = r;
    EXPECT_EQ(byPad[1].tetelszam, 1);
    EXPECT_EQ(byPad[1].ertek, Money::fromUnits(1000));
    EXPECT_EQ(byPad[1].dkod, "HUF");
    EXPECT_EQ(byPad[1].bizirany, 1);
    EXPECT_EQ(byPad[2].tetelszam, 0);  // already closed, deleted: not counted
    EXPECT_EQ(byPad[3].tetelszam, 0);  // nothing to close still gets a row
    EXPECT_EQ(byPad[5].dkod, "EUR");
    EXPECT_EQ(byPad[7].tetelszam, 1);  // the deleted pad takes part
    EXPECT_EQ(byPad[7].bizonylatnev, "Régi tömb");
    EXPECT_EQ(scalar(db, "select count(*) from ZARAS"), 6);
    EXPECT_EQ(scalar(db, "select LEZART from BIZONYLAT where ID = 1"), 1);
    EXPECT_EQ(scalar(db, "select LEZART from BIZONYLAT where ID = 2"), 0);
    EXPECT_EQ(scalar(db, "select LEZART from BIZONYLAT where ID = 4"), 1);
    const auto first = reports::lastClosing(att, 1);
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(reports::lastClosingText(first).startsWith("Utolsó zárás: " + common::shortDate(first->date())));

    rows = reports::runZaras(att, 1, 1, QDate(2008, 3, 5));
    ASSERT_EQ(rows.size(), 6u);
    for (const auto& r : rows) {
        EXPECT_EQ(r.tetelszam, 0);
        EXPECT_EQ(r.ertek, Money());
    }
    EXPECT_EQ(scalar(db, "select count(*) from ZARAS"), 12);
    EXPECT_GE(*reports::lastClosing(att, 1), *first);
}

// A closing that fails half-way must not leave some pads closed: everything is undone.
TEST_F(ClosingTest, AFailureHalfWayUndoesTheWholeClosing)
{
    testsupport::exec(db.path(), {"SET TERM ^ ;",
                                  "CREATE TRIGGER ZARAS_HIBA FOR ZARAS BEFORE INSERT AS BEGIN "
                                  "IF (NEW.BIZONYLAT_TOMB_ID = 7) THEN EXCEPTION E_TAMORIN 'Teszt hiba'; END^",
                                  "SET TERM ; ^"});
    db::Attachment att(db.options());
    EXPECT_THROW(reports::runZaras(att, 1, 1, QDate(2008, 3, 5)), db::Error);
    EXPECT_EQ(scalar(db, "select count(*) from ZARAS"), 0);
    EXPECT_EQ(scalar(db, "select sum(LEZART) from BIZONYLAT"), 1);  // only the one closed before
}

TEST(ClosingText, FormatsAndKinds)
{
    EXPECT_EQ(reports::lastClosingText(std::nullopt), "Utolsó zárás: nincs");
    EXPECT_EQ(reports::lastClosingText(QDateTime(QDate(2008, 3, 15), QTime(14, 5, 9))),
              "Utolsó zárás: 2008. 03. 15. 14:05:09");
    EXPECT_EQ(reports::lastClosingText(QDateTime(QDate(2008, 3, 15), QTime(0, 0))), "Utolsó zárás: 2008. 03. 15.");
    EXPECT_EQ(reports::fajtaText(1), "Bevételi bizonylat");
    EXPECT_EQ(reports::fajtaText(-1), "Kiadási bizonylat");
    EXPECT_EQ(reports::fajtaText(0), "");
}

// ---------------------------------------------------------------------------------
// The VAT list

namespace {
// A line with its split as the voucher window stores it: the VAT part in NETTO, the
// net part in AFA.
QString splitLine(int id, int voucher, qint64 grossCents, qint64 vatCents, int afa)
{
    return QStringLiteral(
               "INSERT INTO BIZONYLAT_TETEL (ID, JOGCIM_ID, AFA_ID, BIZONYLAT_ID, BRUTTO, NETTO, AFA, "
               "JOGCIM_NEV, ELO) VALUES (%1, 2, %2, %3, %4, %5, %6, 'Áru', 1);")
        .arg(id)
        .arg(afa)
        .arg(voucher)
        .arg(reportdata::sqlMoney(grossCents), reportdata::sqlMoney(vatCents),
             reportdata::sqlMoney(grossCents - vatCents));
}
}  // namespace

// By direction and rate, void vouchers out, a reversal netting its original out, and
// every total equal to the books' own sums by plain SQL and to the cash report's.
TEST(VatList, ByDirectionAndRateTotallingAsTheBooks)
{
    TempDatabase db{TempDatabase::Content::Demo};
    QStringList s;
    // Income: 12 700 at 27% and 1 050 at 5% on one voucher; 2 540 at 27%.
    s << reportdata::voucherSql({1, 1, 1, QDate(2008, 3, 3), 1375000});
    s << splitLine(1, 1, 1270000, 270000, 1) << splitLine(2, 1, 105000, 5000, 3);
    s << reportdata::voucherSql({2, 1, 2, QDate(2008, 3, 4), 254000});
    s << splitLine(3, 2, 254000, 54000, 1);
    // Expense: 6 350 at 27%, reversed the next day (negated line), then 1 270 at 27%.
    s << reportdata::voucherSql({3, 2, 1, QDate(2008, 3, 5), 635000});
    s << splitLine(4, 3, 635000, 135000, 1);
    s << reportdata::voucherSql({4, 2, 2, QDate(2008, 3, 6), -635000});
    s << splitLine(5, 4, -635000, -135000, 1);
    s << reportdata::voucherSql({5, 2, 3, QDate(2008, 3, 7), 127000});
    s << splitLine(6, 5, 127000, 27000, 1);
    // A void voucher keeps its lines but moved no money.
    s << reportdata::voucherSql({6, 1, 3, QDate(2008, 3, 8), 999900});
    s << splitLine(7, 6, 999900, 212600, 1);
    s << "update BIZONYLAT set RONTOTT = 1 where ID = 6;";
    testsupport::exec(db.path(), s);

    reports::Selection sel = desk1();
    sel.datumTol = QDate(2008, 3, 1);
    sel.datumIg = QDate(2008, 3, 31);
    db::Attachment att(db.options());
    db::Transaction t(att);
    const reports::VatList v = reports::readVatList(att, t, 1, sel);

    ASSERT_EQ(v.groups.size(), 3u);
    EXPECT_EQ(v.groups[0].irany, 1);
    EXPECT_EQ(v.groups[0].rate, "27%");
    ASSERT_EQ(v.groups[0].vouchers.size(), 2u);
    EXPECT_EQ(v.groups[0].total.afa, Money::fromUnits(3240));
    EXPECT_EQ(v.groups[0].total.netto, Money::fromUnits(12000));
    EXPECT_EQ(v.groups[1].rate, "5%");
    EXPECT_EQ(v.groups[1].total.afa, Money::fromUnits(50));
    EXPECT_EQ(v.groups[2].irany, -1);
    EXPECT_EQ(v.groups[2].vouchers.size(), 3u);  // the original, its reversal, the new one
    EXPECT_EQ(v.groups[2].total.afa, Money::fromUnits(270));
    EXPECT_EQ(v.payable(), Money::fromUnits(3290 - 270));

    // The books by plain sums: VAT (NETTO) and gross by direction, void vouchers aside.
    auto plain = [&](const char* column, int irany) {
        return Money::fromCents(
            testsupport::dbText(db, QStringLiteral("select cast(coalesce(sum(t.%1), 0) * 100 as bigint) from "
                                                   "BIZONYLAT_TETEL t join BIZONYLAT b on b.ID = t.BIZONYLAT_ID join "
                                                   "BIZONYLAT_TOMB bt on bt.ID = b.ID_BIZONYLAT_TOMB where t.ELO = 1 "
                                                   "and b.ELO = 1 and coalesce(b.RONTOTT, 0) = 0 and "
                                                   "bt.BIZONYLAT_IRANYA = %2")
                                        .arg(QLatin1String(column))
                                        .arg(irany))
                .toLongLong());
    };
    EXPECT_EQ(v.income.afa, plain("NETTO", 1));
    EXPECT_EQ(v.expense.afa, plain("NETTO", -1));
    EXPECT_EQ(v.income.brutto, plain("BRUTTO", 1));
    EXPECT_EQ(v.expense.brutto, plain("BRUTTO", -1));
    // The same income and expense as the cash report of the period.
    db::DataSet seg(att, t);
    reports::prepareLekSeged(seg.query(), 1, sel);
    seg.open();
    EXPECT_EQ(v.income.brutto, seg.asMoney("BEVETEL"));
    EXPECT_EQ(v.expense.brutto, seg.asMoney("KIADAS"));
    EXPECT_EQ(v.income.netto + v.income.afa, v.income.brutto);
}
