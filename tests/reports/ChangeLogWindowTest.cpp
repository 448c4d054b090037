// The change-log window driven by keys on a real database: another workstation changes
// a voucher's partner, the bookkeeper filters the log and reads old -> new, prints it
// and seals it.

#include "AppFixture.h"
#include "ReportData.h"

#include "db/ChangeLog.h"
#include "printing/Preview.h"
#include "reports/ChangeLogData.h"
#include "reports/DatePicker.h"
#include "reports/Valtozasnaplo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using testsupport::LoggedIn;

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
        QCOMPARE(partner[0].mid(1, 8), (QStringList{"Demo Pénztáros", "Bizonylat", "1", "B/000000001/2008", "Módosítás",
                                                    "Partner", "Példa Bt. (1)", "Minta Szolgáltató Zrt. (2)"}));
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
        QVERIFY(page.find("Minta Szolgáltató Zrt. (2)"));
        QVERIFY(page.find("Bizonylatszám: 000000001", true));
        // Back in the list once the preview is closed.
        testsupport::showWindow(w);

        // Without a user or voucher filter the administrator's unstamped change is
        // listed under the connection's user.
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
        QCOMPARE(nyito.last()[1], QString("SYSDBA"));
        QCOMPARE(nyito.last().mid(5), (QStringList{"Módosítás", "Nyitó összeg", "100000,00", "5,00"}));
        const QList<QStringList> brutto = rowsOf(w.GrdNaplo, "Bruttó");
        QVERIFY(!brutto.isEmpty());
        QCOMPARE(brutto.last()[1], QString("SYSDBA"));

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
