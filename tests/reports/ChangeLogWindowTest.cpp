// The change-log window driven by keys on a real database: another workstation changes
// a voucher's partner, the bookkeeper filters the log and reads old -> new, prints it
// and seals it.

#include "AppFixture.h"
#include "ReportData.h"

#include "common/Money.h"
#include "db/ChangeLog.h"
#include "db/DBSzerk.h"
#include "db/DataSet.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "printing/Preview.h"
#include "reports/ChangeLogData.h"
#include "reports/DatePicker.h"
#include "reports/Valtozasnaplo.h"
#include "reports/ValtozasnaploNyomtat.h"
#include "reports/ZarasData.h"
#include "shell/Main.h"
#include "shell/WindowRegistry.h"
#include "vouchers/VoucherReversal.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTableView>
#include <QtTest>

using testsupport::LoggedIn;
using testsupport::TempDatabase;

namespace {

// Presses Tab until `target` has the focus, as a user moves through a window.
bool tabTo(QWidget* target)
{
    for (int i = 0; i < 30 && QApplication::focusWidget() != target; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return QApplication::focusWidget() == target;
}

QStringList gridRow(const QTableView* grid, int row)
{
    QStringList r;
    for (int c = 0; c < grid->model()->columnCount(); ++c) r << grid->model()->index(row, c).data().toString();
    return r;
}

// Where a key pressed now goes: the open menu, else the focused widget.
QWidget* keyTarget()
{
    if (QWidget* popup = QApplication::activePopupWidget()) return popup;
    return QApplication::focusWidget();
}

QString money(const QString& plain) { return common::Money::parse(plain).value_or(common::Money()).toString(); }

// One line of the log as "subject|number|column|old|new|user".
QString lineText(const reports::ChangeLine& l)
{
    return QStringList{l.subject, l.voucherNumber, l.column, l.oldValue, l.newValue, l.user}.join(u'|');
}

// The rows of the grid whose "Mező" column reads `column`.
QList<QStringList> rowsOf(const QTableView* grid, const QString& column)
{
    QList<QStringList> r;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        if (grid->model()->index(row, 6).data().toString() == column) r << gridRow(grid, row);
    return r;
}

}  // namespace

class ChangeLogWindowTest : public QObject {
    Q_OBJECT
private slots:
    // A value with quotes, a newline and NULLs comes back exactly as it was written; a
    // broken text ends the list instead of inventing columns.
    void changesAreReadBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("parsed");
        QTest::newRow("plain") << "NEV: 'A' -> 'B'\n" << QStringList{"NEV|A|B"};
        QTest::newRow("nulls") << "ID: NULL -> '1'\nMGJ: 'x' -> NULL\n" << QStringList{"ID|<null>|1", "MGJ|x|<null>"};
        QTest::newRow("quotes and newline") << "MGJ: 'a ''b''\nc' -> ''\n" << QStringList{"MGJ|a 'b'\nc|"};
        QTest::newRow("arrow inside") << "NEV: 'x -> y' -> 'z: w'\n" << QStringList{"NEV|x -> y|z: w"};
        QTest::newRow("broken") << "NEV: 'A' -> 'B'\nKULCS: 'unterminated" << QStringList{"NEV|A|B"};
    }
    void changesAreReadBack()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, parsed);
        QStringList got;
        for (const reports::ColumnChange& c : reports::parseChanges(text))
            got << c.column + u'|' + c.oldValue.value_or("<null>") + u'|' + c.newValue.value_or("<null>");
        QCOMPARE(got, parsed);
    }

    // Each column of every logged table, as an upgraded database has it, has a Hungarian
    // title of its own: a column added later without one would show its raw name.
    void everyLoggedColumnHasAHungarianTitle()
    {
        TempDatabase base(TempDatabase::Content::Demo);
        db::Database d(base.options());
        db::RunUpgrade(d);
        db::Transaction tr(d.attachment());
        db::Query q(d.attachment(), tr,
                    {"select trim(rdb$relation_name), trim(rdb$field_name) from rdb$relation_fields",
                     "where rdb$relation_name in ('BIZONYLAT', 'BIZONYLAT_TETEL', 'BIZONYLAT_TOMB', 'PENZTAR',",
                     "  'NYITO', 'CEG', 'PRG_SET')"});
        QStringList untitled;
        int columns = 0;
        for (q.open(); !q.eof(); q.next(), ++columns) {
            const QString table = db::displayText(q.valueAt(0)), column = db::displayText(q.valueAt(1));
            const QString title = reports::columnTitle(table, column);
            QString spelt = column.toLower().replace(u'_', u' ');
            spelt[0] = spelt[0].toUpper();
            if (title == column || title == spelt) untitled << table + u'.' + column;
        }
        q.close();
        QVERIFY(columns > 60);
        QVERIFY2(untitled.isEmpty(), qPrintable(untitled.join(", ")));
        // One no list knows is still spelt out, not shown raw.
        QCOMPARE(reports::columnTitle("BIZONYLAT", "UJ_OSZLOP_NEVE"), QString("Uj oszlop neve"));
    }

    void voucherNumberFilterTakesWholeNumbers_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("matches");
        QTest::newRow("serial") << "B/000000012/2008"
                                << "12" << true;
        QTest::newRow("padded serial") << "B/000000012/2008"
                                       << "000000012" << true;
        QTest::newRow("not 112") << "B/000000112/2008"
                                 << "12" << false;
        QTest::newRow("not 120") << "B/000000120/2008"
                                 << "12" << false;
        QTest::newRow("not the year") << "B/000000012/2008"
                                      << "2008" << false;
        QTest::newRow("whole number") << "B/000000012/2008"
                                      << " b/000000012/2008 " << true;
        QTest::newRow("part of a number") << "B/000000012/2008"
                                          << "B/000000012" << false;
        QTest::newRow("no number") << ""
                                   << "12" << false;
    }
    void voucherNumberFilterTakesWholeNumbers()
    {
        QFETCH(QString, number);
        QFETCH(QString, typed);
        QFETCH(bool, matches);
        QCOMPARE(reports::voucherNumberMatches(number, typed), matches);
    }

    // The log read back as a bookkeeper reads it, on a real database: the user logged in
    // to the program (also for a write that stamps nothing), voucher numbers instead of
    // keys, names of pads, desks, partners, VAT rates and titles, money as money, flags
    // as words, every column under its Hungarian name; the number filter takes whole
    // numbers only.
    void changesReadAsABookkeeperReadsThem()
    {
        TempDatabase base(TempDatabase::Content::Demo);
        // Another workstation (no program user) records three vouchers and a line.
        testsupport::exec(
            base.path(),
            {reportdata::voucherSql({1, 1, 12, QDate(2008, 3, 1), 10000}),
             reportdata::voucherSql({2, 1, 112, QDate(2008, 3, 1), 20000}),
             reportdata::voucherSql({3, 1, 120, QDate(2008, 3, 1), 30000}), reportdata::itemSql({11, 1, 10000}),
             "update CEG set NEGATIV_TILTAS = 1, KP_FIZETESI_KORLAT = 1500000 where ID = 1;"});
        // The program, user 1 logged in, changes them; none of these stamps the row.
        db::Attachment::Options o = base.options();
        o.programUser = 1;
        {
            db::Attachment program(o);
            db::Transaction tr(program, db::Transaction::Profile::ReadCommitted, false);
            for (const char* sql : {
                     "update BIZONYLAT set ID_PARTNER = 2, BRUTTO = 1234567.5, LEZART = 1 where ID = 1",
                     "update BIZONYLAT set SZTORNO_ID = 3 where ID = 1",
                     "update BIZONYLAT_TETEL set AFA_ID = 4, JOGCIM_ID = 3 where ID = 11",
                     "update BIZONYLAT_TOMB set SORSZAM = 120, ID_AFA = 2 where ID = 1",
                     "update PENZTAR set MAX_ZARO_KESZLET = 250000 where ID = 1",
                     "update CEG set NEGATIV_TILTAS = 0, KP_FIZETESI_KORLAT = 1000000 where ID = 1",
                     "update PRG_SET set DEF_PENZTAR = 1, NEGATIV = 1",
                     "update BIZONYLAT set KP_KORLAT_FELETT = 1 where ID = 2",
                 })
                program.executeImmediate(tr, QString::fromLatin1(sql));
            tr.commit();
        }
        db::Attachment reader(base.options());
        reports::ChangeLogFilter all;
        all.cegId = 1;
        QStringList lines;
        for (const reports::ChangeLine& l : reports::readChangeLog(reader, all)) lines << lineText(l);

        const QString me = "Demo Pénztáros", engine = "SYSDBA (adatbázis-felhasználó)";
        const QString kp = "Központi pénztár";
        const QString brutto = testsupport::dbText(base, "select BRUTTO from BIZONYLAT where ID = 1");
        const QString limit = testsupport::dbText(base, "select MAX_ZARO_KESZLET from PENZTAR where ID = 1");
        const QStringList expected{
            "|B/000000012/2008|Partner|Példa Bt.|Minta Szolgáltató Zrt.|" + me,
            "|B/000000012/2008|Bruttó|100,00|" + money(brutto) + u'|' + me,
            "|B/000000012/2008|Lezárva|Nem|Igen|" + me,
            "|B/000000012/2008|Sztornó bizonylata||B/000000120/2008|" + me,
            "Tétel: Irodaszer|B/000000012/2008|Áfakulcs|27%|0%|" + me,
            "Tétel: Irodaszer|B/000000012/2008|Jogcím|Irodaszer|Posta költség|" + me,
            "Bevételi tömb||Utolsó kiadott sorszám|0|120|" + me,
            "Bevételi tömb||Áfakulcs|27%|18%|" + me,
            kp + "||Legnagyobb záró pénzkészlet||" + money(limit) + u'|' + me,
            "Minta Kft.||Negatív pénztáregyenleg mentéskor|Tilt|Figyelmeztet|" + me,
            "Minta Kft.||Készpénzfizetési korlát|1 500 000,00|1 000 000,00|" + me,
            "||Alapértelmezett pénztár||" + kp + u'|' + me,
            "||Negatív pénztár figyelmen kívül hagyása|Nem|Igen|" + me,
            "|B/000000112/2008|Készpénzfizetési korlát felett|Nem|Igen|" + me,
            // The other workstation's insert: its own values, under the engine's user.
            "|B/000000012/2008|Bizonylattömb||Bevételi tömb|" + engine,
            "|B/000000012/2008|Bevétel/kiadás||Bevétel|" + engine,
        };
        for (const QString& e : expected) QVERIFY2(lines.contains(e), qPrintable(e + "\n\n" + lines.join('\n')));
        QCOMPARE(money(brutto), QString("1 234 567,50"));
        // No key of a row, no raw column name and no ID shown as a name.
        for (const QString& l : lines) {
            QVERIFY2(!l.contains("|Azonosító|"), qPrintable(l));
            QVERIFY2(!l.contains(QRegularExpression("\\b[A-Z]+_[A-Z_]+\\b")), qPrintable(l));
        }

        // "12" finds the voucher numbered 12 (its insert and its changes, and its line),
        // not 112 or 120; the whole number typed finds the same.
        for (const QString& typed : {QString("12"), QString("000000012"), QString("B/000000012/2008")}) {
            reports::ChangeLogFilter f = all;
            f.voucherNumber = typed;
            const std::vector<reports::ChangeLine> found = reports::readChangeLog(reader, f);
            QVERIFY2(!found.empty(), qPrintable(typed));
            for (const reports::ChangeLine& l : found)
                QVERIFY2(l.voucherNumber == "B/000000012/2008", qPrintable(typed + ": " + lineText(l)));
            QSet<qint64> rows;
            for (const reports::ChangeLine& l : found) rows.insert(l.logId);
            QCOMPARE(QString::number(rows.size()),
                     testsupport::dbText(base,
                                         "select count(*) from VALTOZASNAPLO where BIZONYLATSZAM = "
                                         "'B/000000012/2008'"));
        }

        // On paper the same texts: laid out, the page carries the user, the number, the
        // names and the amount as the database holds it.
        const std::vector<reports::ChangeLine> all12 = [&] {
            reports::ChangeLogFilter f = all;
            f.voucherNumber = "12";
            return reports::readChangeLog(reader, f);
        }();
        TFrmValtozasnaploNyomtat print(all12, "Minta Kft.", "Bizonylatszám: 12");
        const printing::Document doc = print.layout();
        QVERIFY(doc.pageCount() >= 1);
        QStringList texts;
        for (const printing::Page& page : doc.pages)
            for (const printing::TextItem& t : page.texts) texts << t.text;
        for (const QString& t :
             {QString("Változásnapló"), QString("Cég név: Minta Kft."), QString("Szűkítés: Bizonylatszám: 12"),
              QString("Felhasználó"), me, QString("B/000000012/2008"), QString("Minta Szolgáltató Zrt."), money(brutto),
              QString("Tétel: Irodaszer"), QString("Posta költség"), QString("Lezárva")})
            QVERIFY2(texts.contains(t), qPrintable(t));
        QVERIFY(!texts.contains("B/000000112/2008"));
        QVERIFY(!texts.contains("SYSDBA"));
    }

    // The cashier's reversal and the closing (on its own connection, as the closing
    // window runs it) are logged under the cashier, not the engine's user. The log opens
    // inside the main window of a 1024×768 screen by keys, "12" typed finds that voucher
    // alone, and its rows name the cashier and the voucher by its number, on the screen
    // and on paper.
    void closingAndReversalAreTheCashiers()
    {
        LoggedIn env;
        // The demo pads number this year's vouchers: the reversal lands in one of them.
        const int y = QDate::currentDate().year();
        const QString twelve = QString("B/000000012/%1").arg(y);
        testsupport::exec(
            env.db.path(),
            {reportdata::voucherSql({901, 1, 2, QDate(y, 3, 1), 10000}),
             reportdata::voucherSql({902, 1, 12, QDate(y, 3, 1), 1234550}),
             reportdata::voucherSql({903, 1, 112, QDate(y, 3, 1), 30000}),
             reportdata::voucherSql({904, 1, 120, QDate(y, 3, 1), 40000}), reportdata::itemSql({911, 901, 10000}),
             reportdata::itemSql({912, 902, 1234550}), reportdata::itemSql({913, 903, 30000}),
             reportdata::itemSql({914, 904, 40000}), "update CEG set SZIGORU_SZAMADAS = 1 where ID = 1;"});
        vouchers::countPrint(DM->IBDatabase(), qint64(902), 1);
        const vouchers::Reversal reversal = vouchers::reverseVoucher(DM->IBDatabase(), qint64(902), 1, QDate(y, 3, 5));
        {
            db::Attachment closing(DM->IBDatabase().options());
            reports::runZaras(closing, 1, 1, QDate(y, 3, 31));
        }
        // A second connection: the closing's change of voucher 12 names user 1.
        QCOMPARE(testsupport::dbInt(env, "select count(*) from VALTOZASNAPLO where BIZONYLATSZAM = '" + twelve +
                                             "' and UJUZER = 1 and VALTOZAS containing 'LEZART'"),
                 qint64(1));

        std::vector<printing::Document> printed;
        printing::setPreviewRunner([&printed](printing::TFrmPreview& p) { printed.push_back(p.document()); });
        TFrmMain main;
        registerWindows(main);
        main.resize(1024, 768);
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        // "Listák", the item before the last.
        QTest::keyClick(keyTarget(), Qt::Key_L, Qt::AltModifier);
        QTest::keyClick(keyTarget(), Qt::Key_Up);
        QTest::keyClick(keyTarget(), Qt::Key_Up);
        QTest::keyClick(keyTarget(), Qt::Key_Return);
        QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
        QVERIFY(sub);
        auto* w = qobject_cast<TFrmValtozasnaplo*>(sub->widget());
        QVERIFY(w);
        QVERIFY2(main.mdiArea()->viewport()->rect().contains(sub->geometry()),
                 qPrintable(QString("%1x%2 in %3x%4")
                                .arg(sub->width())
                                .arg(sub->height())
                                .arg(main.mdiArea()->viewport()->width())
                                .arg(main.mdiArea()->viewport()->height())));
        QVERIFY(sub->rect().contains(w->geometry()));

        QVERIFY(tabTo(w->EdtBizonylatszam));
        QTest::keyClicks(keyTarget(), "12");
        QVERIFY(tabTo(w->BtnKeres));
        QTest::keyClick(keyTarget(), Qt::Key_Space);
        const QTableView* grid = w->GrdNaplo;
        QVERIFY(grid->model()->rowCount() > 0);
        for (int row = 0; row < grid->model()->rowCount(); ++row) QCOMPARE(gridRow(grid, row)[4], twelve);
        const QList<QStringList> closed = rowsOf(grid, "Lezárva");
        QCOMPARE(closed.size(), 2);  // inserted open by the other workstation, then closed
        QCOMPARE(closed.last()[1], QString("Demo Pénztáros"));
        QCOMPARE(closed.last().mid(5), (QStringList{"Módosítás", "Lezárva", "Nem", "Igen"}));
        const QList<QStringList> reversed = rowsOf(grid, "Sztornó bizonylata");
        QCOMPARE(reversed.size(), 1);
        QCOMPARE(reversed[0][1], QString("Demo Pénztáros"));
        QCOMPARE(reversed[0][8], reversal.number);
        QList<QStringList> amount;  // the voucher's own, not its line's
        for (const QStringList& r : rowsOf(grid, "Bruttó"))
            if (r[2] == "Bizonylat") amount << r;
        QCOMPARE(amount.size(), 1);
        QCOMPARE(amount[0][8], money(testsupport::dbText(env, "select BRUTTO from BIZONYLAT where ID = 902")));
        QCOMPARE(amount[0][8], QString("12 345,50"));

        QVERIFY(tabTo(w->BtnNyomtat));
        QTest::keyClick(keyTarget(), Qt::Key_Space);
        QCOMPARE(printed.size(), size_t(1));
        QStringList texts;
        for (const printing::Page& page : printed[0].pages)
            for (const printing::TextItem& t : page.texts) texts << t.text;
        for (const QString& t : {QString("Demo Pénztáros"), twelve, reversal.number, QString("12 345,50"),
                                 QString("Sztornó bizonylata"), QString("Szűkítés: Bizonylatszám: 12")})
            QVERIFY2(texts.contains(t), qPrintable(t + "\n" + texts.join('|')));
        printing::setPreviewRunner({});
    }

    void partnerChangeIsListedOldToNewPrintedAndSealed()
    {
        LoggedIn env;
        QStringList setUp{reportdata::voucherSql({1, 1, 1, QDate(2008, 3, 1), 10000}),
                          reportdata::voucherSql({2, 1, 2, QDate(2008, 3, 2), 20000})};
        testsupport::exec(env.db.path(), setUp);
        // Another workstation: user 1 gives voucher 1 another partner; an administrator
        // changes an opening balance by SQL, unstamped.
        testsupport::exec(
            env.db.path(),
            {"update BIZONYLAT set ID_PARTNER = 2, UJUZER = 1, UDATUM = current_timestamp where ID = 1;",
             "update BIZONYLAT set BRUTTO = 300 where ID = 2;", "update NYITO set NYITO = 5 where ID_PENZTAR = 1;"});

        std::vector<printing::Document> printed;
        printing::setPreviewRunner([&printed](printing::TFrmPreview& p) { printed.push_back(p.document()); });
        TFrmValtozasnaplo w;
        testsupport::showWindow(w);
        QCOMPARE(QApplication::focusWidget(), w.EdtDatumTol->edit());

        // A date that is not one is named and nothing is listed.
        QTest::keyClicks(QApplication::focusWidget(), "2026.13.45");
        QVERIFY(tabTo(w.BtnKeres));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(env.sink.texts("message"), QStringList{"Hibás dátum: 2026.13.45"});
        QCOMPARE(QApplication::focusWidget(), w.EdtDatumTol->edit());
        QCOMPARE(w.GrdNaplo->model()->rowCount(), 0);

        const QString today = QDate::currentDate().toString("yyyy.MM.dd");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), today);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), today);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.CmbFelhasznalo);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);  // the demo cashier
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);  // "Bizonylat"
        QCOMPARE(w.CmbTabla->currentText(), QString("Bizonylat"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), "000000001");
        QVERIFY(tabTo(w.BtnKeres));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);

        const QList<QStringList> partner = rowsOf(w.GrdNaplo, "Partner");
        QCOMPARE(partner.size(), 1);
        QCOMPARE(partner[0].mid(1, 8), (QStringList{"Demo Pénztáros", "Bizonylat", "", "B/000000001/2008", "Módosítás",
                                                    "Partner", "Példa Bt.", "Minta Szolgáltató Zrt."}));
        // Only that voucher, that user and that table: the unstamped changes are not his.
        for (int row = 0; row < w.GrdNaplo->model()->rowCount(); ++row) {
            const QStringList r = gridRow(w.GrdNaplo, row);
            QCOMPARE(r[4], QString("B/000000001/2008"));
            QCOMPARE(r[1], QString("Demo Pénztáros"));
        }
        QVERIFY(rowsOf(w.GrdNaplo, "Nyitó összeg").isEmpty());

        QVERIFY(tabTo(w.BtnNyomtat));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(printed.size(), size_t(1));
        const printing::Page& page = printed[0].pages.at(0);
        QVERIFY(page.find("Változásnapló"));
        QVERIFY(page.find("Minta Szolgáltató Zrt."));
        QVERIFY(page.find("Bizonylatszám: 000000001", true));
        // Back in the list once the preview is closed.
        testsupport::showWindow(w);

        // Without a user or voucher filter the administrator's unstamped change is
        // listed under the engine's user, marked as such.
        QVERIFY(tabTo(w.CmbFelhasznalo));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        QVERIFY(tabTo(w.BtnKeres));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        const QList<QStringList> nyito = rowsOf(w.GrdNaplo, "Nyitó összeg");
        QVERIFY(!nyito.isEmpty());  // the demo's own opening balance may be today's too
        QCOMPARE(nyito.last()[1], QString("SYSDBA (adatbázis-felhasználó)"));
        QCOMPARE(nyito.last()[3], QString::number(QDate::currentDate().year()) + ", Központi pénztár");
        QCOMPARE(nyito.last().mid(5), (QStringList{"Módosítás", "Nyitó összeg", "100 000,00", "5,00"}));
        const QList<QStringList> brutto = rowsOf(w.GrdNaplo, "Bruttó");
        QVERIFY(!brutto.isEmpty());
        QCOMPARE(brutto.last()[1], QString("SYSDBA (adatbázis-felhasználó)"));

        // Sealing on demand: afterwards nothing is left unsealed and the chain holds.
        QVERIFY(tabTo(w.BtnPecset));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(env.sink.texts("info").size(), 1);
        QVERIFY(env.sink.texts("info").first().contains("pecsét elkészült"));
        db::Attachment other(env.db.options());
        const db::LogCheck check = db::verifyChangeLog(other);
        QVERIFY2(check.intact, qPrintable(check.problem));
        QCOMPARE(check.unsealedRows, 0);
        printing::setPreviewRunner({});
    }
};

QTEST_MAIN(ChangeLogWindowTest)
#include "ChangeLogWindowTest.moc"
