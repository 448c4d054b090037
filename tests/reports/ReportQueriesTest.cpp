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
#include "reports/ZarasData.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    QStringList s = {
        "INSERT INTO DEVIZA (ID, NEV, KOD, ELO) VALUES (3, 'forint kisbetűvel', 'huf', 1);",
        "INSERT INTO BIZONYLAT_TOMB (ID, CEG_ID, PENZTAR_ID, ID_DEVIZA, ELOTAG, UTOTAG, SORSZAM, ELO, "
        "BIZONYLAT_IRANYA, NEV) VALUES (7, 1, 2, 3, 'KB', '2008', 0, 1, 1, 'Kisbetűs bevételi');",
        "INSERT INTO BIZONYLAT_TOMB (ID, CEG_ID, PENZTAR_ID, ID_DEVIZA, ELOTAG, UTOTAG, SORSZAM, ELO, "
        "BIZONYLAT_IRANYA, NEV) VALUES (8, 1, 2, 99, 'NB', '2008', 0, 1, -1, 'Deviza nélküli');"};
    const QStringList titles = {"Árbevétel", "Irodaszer", "Posta költség", "Üzemanyag", "Őrzés-védelem díja (hosszú)"};
    const int pads[] = {1, 2, 3, 4, 5, 7, 8};
    int item = 1000;
    for (int v = 0; v < 60; ++v) {
        const int tomb = pads[v % 7];
        s << reportdata::voucherSql({200 + v, tomb, v + 1, QDate(2008, 1 + v % 12, 1 + (v * 7) % 28),
                                     1000 + v * 37, 1, 1, v % 11 == 5 ? 0 : 1});
        for (int l = 0; l < 1 + v % 4; ++l)
            s << reportdata::itemSql({item++, 200 + v, (v % 9 == 3 ? -1 : 1) * (100 + v * 13 + l),
                                      titles[(v + l) % titles.size()], QString::number(5000 + l * 11),
                                      l == 2 ? QString("SZ-%1/nagyon-hosszú-számlaszám").arg(v) : QString(),
                                      l == 1 ? QString("KTG-%1").arg(v % 3) : QString(), 1 + l % 4,
                                      v % 13 == 7 && l == 0 ? 0 : 1});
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
        {"SET TERM ^ ;", "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 10000) DO BEGIN "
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
    EXPECT_EQ(reports::exportLedger(att, 1, reports::Selection{}, "01", old, [](qint64, qint64) { return false; }),
              -1);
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

    reports::CashReportData run(const reports::Selection& sel)
    {
        db::Attachment att(db.options());
        db::Transaction t1(att), t2(att), t3(att);
        db::DataSet lek(att, t1), seg(att, t2), nyito(att, t3);
        reports::prepareNyito(nyito.query(), qint64(1), sel.datumTol);
        nyito.open();
        const QString text = reports::prepareLekerdez(lek.query(), 1, sel, reports::kCashReportOrder);
        lek.open();
        EXPECT_EQ(reports::prepareLekSeged(seg.query(), 1, sel), text);
        seg.open();
        return reports::collectCashReport(lek, &seg, nyito.asMoney("NYITO").value_or(Money()), qint64(1), text);
    }
};

TEST_F(CashReportTest, SameDayIncomeFirstAndTheLastDayListed)
{
    reports::Selection s = desk1();
    s.datumTol = QDate(2008, 3, 1);
    s.datumIg = QDate(2008, 3, 31);
    const reports::CashReportData d = run(s);
    EXPECT_EQ(d.nyito, Money::fromUnits(103000));
    ASSERT_EQ(d.rows.size(), 3u);
    EXPECT_EQ(d.rows[0].bizonylatszam, "B/000000002/2008");
    EXPECT_EQ(d.rows[0].egyenleg, Money::fromUnits(104000));
    EXPECT_EQ(d.rows[1].bizonylatszam, "K/000000002/2008");
    EXPECT_EQ(d.rows[1].kiadas, Money::fromUnits(300));
    EXPECT_EQ(d.rows[1].egyenleg, Money::fromUnits(103700));
    EXPECT_EQ(d.rows[2].datum.date(), QDate(2008, 3, 31));
    EXPECT_EQ(d.rows[2].egyenleg, Money::fromUnits(103750));
    EXPECT_EQ(d.sumBevetel, Money::fromUnits(1050));
    EXPECT_EQ(d.sumKiadas, Money::fromUnits(300));
    EXPECT_EQ(d.zaro, Money::fromUnits(103750));
    EXPECT_EQ(d.conditionText,
              "Pénztár: Központi pénztár, Bizonylat dátum >= 2008. 03. 01., Bizonylat dátum <= "
              "2008. 03. 31.");
}

// The balance brought forward is the whole desk's, whatever else narrows the list.
TEST_F(CashReportTest, RunningBalanceStartsFromTheWholeDeskWithNarrowingConditions)
{
    struct C {
        const char* name;
        std::function<void(reports::Selection&)> narrow;
        std::vector<qint64> balances;
    };
    const std::vector<C> table = {
        {"pad",
         [](reports::Selection& s) {
             s.tomb = reports::LookupChoice{1, "Bevételi tömb"};
         },
         {104000, 104050}},
        {"amount", [](reports::Selection& s) { s.osszegTol = Money::fromUnits(500); }, {104000}},
        {"number", [](reports::Selection& s) { s.bizSzamIg = 2; }, {104000, 103700}},
        {"cashier nobody",
         [](reports::Selection& s) {
             s.juzer = reports::LookupChoice{99, "Senki"};
         },
         {}},
    };
    for (const C& c : table) {
        SCOPED_TRACE(c.name);
        reports::Selection s = desk1();
        s.datumTol = QDate(2008, 3, 1);
        s.datumIg = QDate(2008, 3, 31);
        c.narrow(s);
        const reports::CashReportData d = run(s);
        EXPECT_EQ(d.nyito, Money::fromUnits(103000));
        ASSERT_EQ(d.rows.size(), c.balances.size());
        for (size_t i = 0; i < c.balances.size(); ++i) EXPECT_EQ(d.rows[i].egyenleg, Money::fromUnits(c.balances[i]));
        EXPECT_EQ(d.zaro, c.balances.empty() ? d.nyito : Money::fromUnits(c.balances.back()));
    }
}

TEST_F(CashReportTest, EmptySelectionKeepsTheBalanceAndBreaksItDown)
{
    reports::Selection s = desk1();
    s.datumTol = QDate(2008, 3, 1);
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
    EXPECT_EQ(d.rows.size(), 6u);
    EXPECT_EQ(d.conditionText, "Pénztár: Központi pénztár");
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

    db::Transaction trn(att, db::Transaction::Profile::ReadCommitted, false);
    db::DataSet q(att, trn);
    reports::runZaras(q, 1, 1, QDate(2008, 3, 5));
    EXPECT_FALSE(trn.isActive());  // committed
    auto rows = reports::zarasRows(q);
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

    reports::runZaras(q, 1, 1, QDate(2008, 3, 5));
    rows = reports::zarasRows(q);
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
    db::Transaction trn(att, db::Transaction::Profile::ReadCommitted, false);
    db::DataSet q(att, trn);
    EXPECT_THROW(reports::runZaras(q, 1, 1, QDate(2008, 3, 5)), db::Error);
    EXPECT_FALSE(trn.isActive());
    EXPECT_FALSE(q.isActive());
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
