// A bookkeeper's month, played by keys only on the real main window: the cashier's
// January and February first, then the search, the cash report with its printed pages
// read back from the PDF, the closing of January, the attempts to change it, the ledger
// export and the spreadsheet export.

#include "Cashier.h"
#include "XlsxReader.h"

#include "common/Money.h"
#include "printing/Preview.h"
#include "printing/XlsxExport.h"
#include "reports/BizonylatKeres.h"
#include "reports/DatePicker.h"
#include "reports/FokonyviFeladas.h"
#include "reports/PenztarJelentes.h"
#include "reports/Zaras.h"
#include "shell/Main.h"
#include "vouchers/BeKiParent.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace scenario;

namespace {

QString num(int serial, bool income = true)
{
    return QString("%1/%2/%3").arg(income ? "B" : "K").arg(serial, 9, 10, QChar(u'0')).arg(year());
}

// "2026. 01. 31." as the program shows a date of this year.
QString shown(int month, int day)
{
    return QString("%1. %2. %3.").arg(year()).arg(month, 2, 10, QChar(u'0')).arg(day, 2, 10, QChar(u'0'));
}

QStringList listed(db::DataSet& q)
{
    QStringList r;
    for (int i = 0; i < q.recordCount(); ++i) r << db::displayText(q.valueAt(i, q.fieldIndex("BIZONYLATSZAM")));
    return r;
}

template <class W>
W* activeChild(Program& p)
{
    QMdiSubWindow* sub = p.mainWindow().mdiArea()->activeSubWindow();
    return sub ? qobject_cast<W*>(sub->widget()) : nullptr;
}

// The texts of a table's rows, left to right.
std::vector<QStringList> tableRows(const QTableWidget* t)
{
    std::vector<QStringList> rows;
    for (int r = 0; r < t->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < t->columnCount(); ++c) cells << (t->item(r, c) ? t->item(r, c)->text() : QString());
        rows.push_back(cells);
    }
    return rows;
}

// An amount as the program shows it ("70 300,00") or as SQL gives it ("70300.00").
common::Money money(const QString& text)
{
    return common::Money::parse(text.trimmed()).value_or(common::Money::fromCents(-1));
}

QString lineWith(const QStringList& lines, const QString& needle)
{
    for (const QString& l : lines)
        if (l.contains(needle)) return l;
    return {};
}

// A detail row of the cash report as read from the PDF: the number's line and the
// amounts' line printed just below it.
QString rowOf(const QStringList& lines, const QString& number)
{
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].contains(number)) return lines[i] + u' ' + lines[i + 1];
    return {};
}

// One printed cash report: what the preview saved as PDF, and the spreadsheet when asked.
struct Printed {
    QStringList pdf;
    QString xlsx;
};

// Presses the key that opens the preview; in it saves the PDF (and the spreadsheet when
// `xlsxPath` is given) through the real file dialogs, by keys, then closes it by Escape.
void printThroughPreview(Program& p, int key, Printed& out, const QString& pdfPath, const QString& xlsxPath = {})
{
    QStringList opened;
    QVERIFY2(saveThroughPreview(p, key, Qt::NoModifier, pdfPath, xlsxPath, &opened), "az előnézet nem zárult be");
    // The saved files were handed to the desktop to open, as a bookkeeper expects.
    if (!opened.contains(pdfPath)) QTest::qFail("a PDF nem nyílt meg", __FILE__, __LINE__);
    out.pdf = pdfLines(pdfPath);
    out.xlsx = xlsxPath;
}

// Sums the amounts of the spreadsheet column headed `label`, checking each is a number.
double columnSum(const testsupport::XlsxContent& x, const QString& label, int* cells)
{
    int col = -1;
    for (const auto& [c, cell] : x.rows.at(1))
        if (cell.text == label) col = c;
    double sum = 0;
    *cells = 0;
    if (col < 0) return -1;
    for (int r = 2; r <= x.rowCount(); ++r)
        if (const testsupport::XlsxCell* cell = x.cell(r, col); cell && !cell->text.isEmpty()) {
            if (!cell->number) return -1;
            sum += cell->text.toDouble();
            ++*cells;
        }
    return sum;
}

}  // namespace

class BookkeeperMonthScenario : public QObject {
    Q_OBJECT
private slots:
    void bookkeepersMonth()
    {
        Program p;
        SCENARIO_CHECK(p);
        const QString dir = p.folder();

        // ---- The cashier's two months: income pad B, expense pad K, opening 100 000.
        {
            Cashier c{p};
            c.open(true);
            c.record("", year() + ".01.10", {{"Árbev", "SZ-1", "50000"}});
            p.key(Qt::Key_F5);
            c.record("", year() + ".01.20", {{"Árbev", "SZ-2", "20000"}, {"Posta", "", "300"}});
            p.key(Qt::Key_F5);
            c.record("Minta", year() + ".02.03", {{"Árbev", "SZ-3", "30000"}});
            p.key(Qt::Key_F5);
            c.record("", year() + ".02.15", {{"Árbev", "SZ-4", "15000"}});
            if (QTest::currentTestFailed()) return;
            Cashier k{p};
            k.open(false);
            k.record("", year() + ".01.15", {{"Irodasz", "K-1", "8000"}});
            p.key(Qt::Key_F5);
            k.record("Péld", year() + ".02.10", {{"Üzem", "K-2", "12000"}});
            if (QTest::currentTestFailed()) return;
            p.key(Qt::Key_F4, Qt::ControlModifier);
            p.key(Qt::Key_F4, Qt::ControlModifier);
            QVERIFY(p.mainWindow().mdiArea()->subWindowList().isEmpty());
            SCENARIO_CHECK(p);
            QCOMPARE(p.number("select count(*) from BIZONYLAT where ELO = 1"), 6);
            // The typed beginnings were completed to the known titles: no title was added.
            QStringList titles =
                p.text("select list(distinct t.JOGCIM_NEV, '|') from BIZONYLAT_TETEL t where t.ELO = 1").split(u'|');
            titles.sort();
            QCOMPARE(titles, (QStringList{"Irodaszer", "Posta költség", "Árbevétel", "Üzemanyag"}));
            QCOMPARE(p.number("select count(*) from JOGCIM"), 5);
        }

        // ---- The search, refined three times in the same window ("Pénztár", last item).
        p.key(Qt::Key_P, Qt::AltModifier);
        p.key(Qt::Key_Up);
        p.key(Qt::Key_Return);
        auto* search = activeChild<TFrmBizonylatKeres>(p);
        QVERIFY(search);
        auto runSearch = [&] {
            QVERIFY2(p.tabTo(search->BtnKeres), qPrintable(focusName()));
            p.key(Qt::Key_Return);
        };
        runSearch();
        QCOMPARE(listed(search->QryLekerdez),
                 (QStringList{num(1), num(1, false), num(2), num(3), num(2, false), num(4)}));
        QVERIFY(p.tabTo(search->Sel->DtpDatumTol->edit()));
        p.typeOver(year() + ".02.01");
        runSearch();
        QCOMPARE(listed(search->QryLekerdez), (QStringList{num(3), num(2, false), num(4)}));
        QVERIFY(p.tabTo(search->Sel->EdtOsszegTol));
        p.typeOver("14000");
        runSearch();
        QCOMPARE(listed(search->QryLekerdez), (QStringList{num(3), num(4)}));
        QVERIFY(search->Feltetel.contains(shown(2, 1)));
        // The list totals itself; the books say the same by a plain sum.
        QCOMPARE(p.number("select sum(BRUTTO) from BIZONYLAT where ELO = 1 and ID_BIZONYLAT_TOMB = 1 and DATUM >= '" +
                          year() + "-02-01' and BRUTTO >= 14000"),
                 45000);
        QCOMPARE(search->LblOsszesen->text(), "2 bizonylat    Bevétel összesen: 45 000,00    Kiadás összesen: 0,00");
        // By partner: the beginning of the name, without its accent, finds the expense
        // paid to "Példa Bt."; F2 offers the partners beginning so and Enter takes one.
        QVERIFY(p.tabTo(search->Sel->EdtOsszegTol));
        p.key(Qt::Key_A, Qt::ControlModifier);
        p.key(Qt::Key_Delete);
        QVERIFY(p.tabTo(search->Sel->EdtPartner));
        p.type("pelda");
        runSearch();
        QCOMPARE(listed(search->QryLekerdez), (QStringList{num(2, false)}));
        QCOMPARE(search->LblOsszesen->text(), "1 bizonylat    Bevétel összesen: 0,00    Kiadás összesen: 12 000,00");
        QVERIFY(p.tabTo(search->Sel->EdtPartner));
        p.typeOver("min");
        QStringList offered;
        p.onNextWindow("QInputDialog", [&](QWidget* w) {
            auto* combo = w->findChild<QComboBox*>();
            for (int i = 0; combo && i < combo->count(); ++i) offered << combo->itemText(i);
            p.key(Qt::Key_Return);
        });
        p.key(Qt::Key_F2);
        QVERIFY(!p.windowPending());
        QCOMPARE(offered, QStringList{"Minta Szolgáltató Zrt."});
        QCOMPARE(search->Sel->EdtPartner->text(), "Minta Szolgáltató Zrt.");
        runSearch();
        QCOMPARE(listed(search->QryLekerdez), (QStringList{num(3)}));
        QVERIFY(search->Feltetel.contains("Partner: Minta Szolgáltató Zrt.…"));
        // Ctrl+End goes to the last row and keeps the number column where it was.
        p.key(Qt::Key_Tab);
        QCOMPARE(Program::keyTarget(), search->GrdLista);
        p.key(Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(search->GrdLista->currentIndex().column(), 0);
        // Esc closes the search, as every list window.
        p.key(Qt::Key_Escape);
        QVERIFY(!activeChild<TFrmBizonylatKeres>(p));
        SCENARIO_CHECK(p);

        // ---- The cash report, refined three times; each printed report read from its PDF.
        p.key(Qt::Key_L, Qt::AltModifier);
        p.key(Qt::Key_Return);
        auto* report = activeChild<TFrmPenztarJelentes>(p);
        QVERIFY(report);
        QVERIFY(p.tabTo(report->Sel->CmbPenztar));
        p.type("K");
        QCOMPARE(report->Sel->CmbPenztar->currentText(), QString("Központi pénztár"));
        struct Run {
            QString from, to;
            QString opening;
            std::vector<std::pair<QString, QString>> rows;  // number, running balance
            QString closing;
        };
        const std::vector<Run> runs = {
            {".01.01",
             ".01.31",
             "100 000,00",
             {{num(1), "150 000,00"}, {num(1, false), "142 000,00"}, {num(2), "162 300,00"}},
             "162 300,00"},
            {".02.01",
             ".02.28",
             "162 300,00",
             {{num(3), "192 300,00"}, {num(2, false), "180 300,00"}, {num(4), "195 300,00"}},
             "195 300,00"},
            {".01.15",
             ".02.05",
             "150 000,00",
             {{num(1, false), "142 000,00"}, {num(2), "162 300,00"}, {num(3), "192 300,00"}},
             "192 300,00"},
        };
        for (size_t i = 0; i < runs.size(); ++i) {
            const Run& run = runs[i];
            QVERIFY(p.tabTo(report->Sel->DtpDatumTol->edit()));
            p.typeOver(year() + run.from);
            QVERIFY(p.tabTo(report->Sel->DtpDatumIg->edit()));
            p.typeOver(year() + run.to);
            QVERIFY(p.tabTo(report->BtnKeres));
            p.key(Qt::Key_Return);
            QCOMPARE(listed(report->QryLekerdez).size(), qsizetype(run.rows.size()));
            QVERIFY(p.tabTo(report->BtnNyomtat));
            const QString pdf = QString("%1/jelentes-%2.pdf").arg(dir).arg(i);
            const QString xlsx = i == 1 ? dir + "/februar.xlsx" : QString();
            Printed printed;
            printThroughPreview(p, Qt::Key_Return, printed, pdf, xlsx);
            if (QTest::currentTestFailed()) return;
            const QStringList& lines = printed.pdf;
            QVERIFY2(!lines.isEmpty(), "a PDF nem olvasható");
            const QString all = lines.join(u' ');
            QVERIFY2(all.contains("Keresési feltétel: Pénztár: Központi pénztár, Bizonylat dátum >= " +
                                  shown(run.from.mid(1, 2).toInt(), run.from.mid(4, 2).toInt())),
                     qPrintable(all.left(600)));
            QVERIFY(all.contains("Bizonylat dátum <= " + shown(run.to.mid(1, 2).toInt(), run.to.mid(4, 2).toInt())));
            QVERIFY2(lineWith(lines, "Nyitó egyenleg:").endsWith(run.opening), qPrintable(lineWith(lines, "Nyitó")));
            for (const auto& [number, balance] : run.rows)
                QVERIFY2(rowOf(lines, number).endsWith(balance), qPrintable(number + ": " + lines.join(u'\n')));
            // No voucher of another run on this report.
            for (const Run& other : runs)
                for (const auto& row : other.rows)
                    if (std::none_of(run.rows.begin(), run.rows.end(), [&](auto& r) { return r.first == row.first; }))
                        QVERIFY2(lineWith(lines, row.first).isEmpty(), qPrintable(row.first));
            QVERIFY2(lineWith(lines, "Záró egyenleg:").endsWith(run.closing), qPrintable(lines.join(u'\n')));
            QVERIFY(lineWith(lines, "Pénztáros").contains("Ellenőrizte"));
            if (!xlsx.isEmpty()) {
                // The spreadsheet of February: amounts as numbers a spreadsheet totals.
                const testsupport::XlsxContent x = testsupport::readXlsx(xlsx);
                QVERIFY(x.ok);
                int cells = 0;
                QCOMPARE(columnSum(x, "Bevétel", &cells), 45000.0);
                QCOMPARE(cells, 3);  // every voucher of February, a zero where it paid out
                QCOMPARE(columnSum(x, "Kiadás", &cells), 12000.0);
                QCOMPARE(cells, 3);
            }
        }
        // The expense pad alone: a part of the desk's vouchers, so the report says it is a
        // filtered list and prints the desk's own balances, as the books give them.
        auto deskBalanceBefore = [&](const QString& day) {
            return common::Money::fromCents(
                       p.number("select cast((select first 1 NYITO from NYITO where ID_PENZTAR = 1 order by EV) * 100 "
                                "+ coalesce((select sum(iif(t.BIZONYLAT_IRANYA = 1, b.BRUTTO, -b.BRUTTO)) from "
                                "BIZONYLAT b join BIZONYLAT_TOMB t on t.ID = b.ID_BIZONYLAT_TOMB where t.PENZTAR_ID = "
                                "1 and b.ELO = 1 and coalesce(b.RONTOTT, 0) = 0 and b.DATUM < '" +
                                year() + day + "'), 0) * 100 as bigint) from RDB$DATABASE"))
                .toString();
        };
        {
            QVERIFY(p.tabTo(report->Sel->DtpDatumTol->edit()));
            p.typeOver(year() + ".01.15");
            QVERIFY(p.tabTo(report->Sel->DtpDatumIg->edit()));
            p.typeOver(year() + ".02.28");
            QVERIFY(p.tabTo(report->Sel->CmbBizonylatTomb));
            p.type("K");
            QCOMPARE(report->Sel->CmbBizonylatTomb->currentText(), QString("Kiadási tömb"));
            QVERIFY(p.tabTo(report->BtnKeres));
            p.key(Qt::Key_Return);
            QVERIFY(p.tabTo(report->BtnNyomtat));
            Printed printed;
            printThroughPreview(p, Qt::Key_Return, printed, dir + "/szurt.pdf");
            if (QTest::currentTestFailed()) return;
            const QStringList& lines = printed.pdf;
            QVERIFY2(!lineWith(lines, "Időszaki Pénztárjelentés – szűrt lista").isEmpty(),
                     qPrintable(lines.join('\n')));
            QVERIFY(lineWith(lines, "A pénztár nyitó egyenlege:").endsWith(deskBalanceBefore("-01-15")));
            QCOMPARE(deskBalanceBefore("-03-01"), QString("195 300,00"));
            QVERIFY2(lineWith(lines, "A pénztár záró egyenlege:").endsWith(deskBalanceBefore("-03-01")),
                     qPrintable(lineWith(lines, "záró")));
            QVERIFY(lineWith(lines, "Összesen:").endsWith("0,00 20 000,00"));
            QVERIFY(!rowOf(lines, num(1, false)).isEmpty());
            QVERIFY(rowOf(lines, num(3)).isEmpty());
            QVERIFY(lineWith(lines, "Áthozat").isEmpty());
            QVERIFY(lines.filter("Összesen:").last().endsWith("195 300,00"));  // the denominations

            // The daily report of 20 January, to sign: the pad emptied by Delete.
            QVERIFY(p.tabTo(report->Sel->CmbBizonylatTomb));
            p.key(Qt::Key_Delete);
            QVERIFY(p.tabTo(report->Sel->DtpDatumTol->edit()));
            p.typeOver(year() + ".01.20");
            QVERIFY(p.tabTo(report->Sel->DtpDatumIg->edit()));
            p.typeOver(year() + ".01.20");
            QVERIFY(p.tabTo(report->BtnNapi));
            Printed daily;
            printThroughPreview(p, Qt::Key_Return, daily, dir + "/napi.pdf");
            if (QTest::currentTestFailed()) return;
            const QStringList& d = daily.pdf;
            QVERIFY2(!lineWith(d, "Napi pénztárjelentés").isEmpty(), qPrintable(d.join('\n')));
            QVERIFY(!lineWith(d, "Dátum: " + shown(1, 20)).isEmpty());
            QVERIFY(lineWith(d, "Nyitó egyenleg:").endsWith(deskBalanceBefore("-01-20")));
            QVERIFY(lineWith(d, "Záró egyenleg:").endsWith(deskBalanceBefore("-01-21")));
            QVERIFY(lineWith(d, "A nap összesen:").endsWith("20 300,00 0,00"));
            QVERIFY(lineWith(d, "Pénztáros").contains("Ellenőrizte"));
        }
        p.key(Qt::Key_F4, Qt::ControlModifier);
        SCENARIO_CHECK(p);

        // ---- The closing of January ("Pénztár", third item); "Igen" by Tab and Enter.
        p.key(Qt::Key_P, Qt::AltModifier);
        p.keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
        auto* closing = activeChild<TFrmZaras>(p);
        QVERIFY(closing);
        // The window opens with the cursor in the date, ready for typing.
        QVERIFY2(Program::keyTarget() == closing->EdtZarasDatum->edit(), qPrintable(focusName()));
        p.typeOver(year() + ".01.31");
        QVERIFY(p.tabTo(closing->BtnZaras));

        // A closing that runs long shows its progress window; Escape there stops it and
        // closes nothing. A trigger makes each voucher's closing slow for the while.
        testsupport::exec(p.database().path(),
                          {"SET TERM ^ ;", "CREATE TRIGGER T_LASSU_ZARAS FOR BIZONYLAT BEFORE UPDATE AS",
                           "DECLARE I INTEGER = 0; BEGIN IF (NEW.LEZART = 1) THEN",
                           "WHILE (I < 100000000) DO I = I + 1; END^", "SET TERM ; ^"});
        p.boxes().expect({Qt::Key_Tab, Qt::Key_Return});
        p.boxes().expect({Qt::Key_Return});
        QString progressText;
        p.onNextWindow("QProgressDialog", [&](QWidget* w) {
            progressText = w->findChild<QLabel*>()->text();
            p.key(Qt::Key_Escape);
        });
        p.key(Qt::Key_Return);
        QVERIFY(!p.windowPending());
        QVERIFY2(progressText.startsWith("A bizonylatok lezárása folyamatban…"), qPrintable(progressText));
        QCOMPARE(p.boxes().texts("message").last(), "A zárás megszakítva: egy bizonylat sem lett lezárva.");
        QCOMPARE(p.number("select count(*) from BIZONYLAT where LEZART = 1"), 0);
        QCOMPARE(p.number("select count(*) from ZARAS"), 0);
        QVERIFY(closing->BtnZaras->isEnabled());
        SCENARIO_CHECK(p);
        testsupport::exec(p.database().path(), {"DROP TRIGGER T_LASSU_ZARAS;"});

        QVERIFY(p.tabTo(closing->BtnZaras));
        p.boxes().expect({Qt::Key_Tab, Qt::Key_Return});
        p.key(Qt::Key_Return);
        SCENARIO_CHECK(p);
        QCOMPARE(closing->LblLezarva->text(), "Lezárva: " + shown(1, 31) + "-ig");
        QCOMPARE(p.number("select count(*) from BIZONYLAT where LEZART = 1"), 3);
        QCOMPARE(p.number("select count(*) from BIZONYLAT where LEZART = 1 and DATUM > '" + year() + "-01-31'"), 0);

        // What the closing did, as its window shows it, against the books read by a plain
        // sum through a second connection. The log is one key away.
        QVERIFY(closing->GrpOsszesito->isVisible());
        QCOMPARE(Program::keyTarget(), closing->BtnNyomtat);
        QVERIFY2(closing->LblIdoszak->text().startsWith("Lezárt időszak: " + shown(1, 10) + " – " + shown(1, 31)),
                 qPrintable(closing->LblIdoszak->text()));
        QVERIFY2(closing->LblIdoszak->text().endsWith("Lezárt bizonylatok: 3 db"),
                 qPrintable(closing->LblIdoszak->text()));
        const QString closedOf =
            "from BIZONYLAT b join BIZONYLAT_TOMB t on t.ID = b.ID_BIZONYLAT_TOMB "
            "where b.LEZART = 1 and b.ELO = 1 and coalesce(b.RONTOTT, 0) = 0";
        const std::vector<QStringList> pads = tableRows(closing->GrdTombok);
        QCOMPARE(pads.size(), size_t(3));  // the income pad, the expense pad, the total
        for (const QStringList& row : pads) {
            const QString pad = row[0] == "Összesen" ? QString() : " and t.NEV = '" + row[0] + "'";
            QCOMPARE(row[1].toLongLong(), p.number("select count(*) " + closedOf + pad));
            QCOMPARE(money(row[2]), money(p.text("select coalesce(sum(b.BRUTTO), 0) " + closedOf + pad +
                                                 " and b.BIZONYLAT_IRANYA = 1")));
            QCOMPARE(money(row[3]), money(p.text("select coalesce(sum(b.BRUTTO), 0) " + closedOf + pad +
                                                 " and b.BIZONYLAT_IRANYA = -1")));
        }
        QCOMPARE(pads.back(), (QStringList{"Összesen", "3", "70 300,00", "8 000,00", "HUF"}));
        const std::vector<QStringList> desks = tableRows(closing->GrdPenztarak);
        QCOMPARE(desks.size(), size_t(1));
        QCOMPARE(desks[0][0], QString("Központi pénztár"));
        // The opening balance and every live voucher of the desk up to the closing day.
        QCOMPARE(money(desks[0][1]),
                 money(p.text("select (select first 1 n.NYITO from NYITO n where n.ID_PENZTAR = p.ID order by n.EV) + "
                              "(select coalesce(sum(b.BIZONYLAT_IRANYA * b.BRUTTO), 0) from BIZONYLAT b join "
                              "BIZONYLAT_TOMB t on t.ID = b.ID_BIZONYLAT_TOMB where t.PENZTAR_ID = p.ID and b.ELO = 1 "
                              "and coalesce(b.RONTOTT, 0) = 0 and b.DATUM < '" +
                              year() + "-02-01') from PENZTAR p where p.NEV = 'Központi pénztár'")));
        QCOMPARE(desks[0][1], QString("162 300,00"));  // as the cash report of January ended
        p.key(Qt::Key_F4, Qt::ControlModifier);

        // ---- Changing January afterwards: a closed voucher cannot be edited, an open
        // one cannot be moved into January. Both found through the search.
        const QString febDate = p.text("select DATUM from BIZONYLAT where ID_BIZONYLAT_TOMB = 1 and BIZSZAM = 3");
        p.key(Qt::Key_P, Qt::AltModifier);
        p.keys({Qt::Key_Up, Qt::Key_Return});
        search = activeChild<TFrmBizonylatKeres>(p);
        QVERIFY(search);
        auto openRow = [&](const QString& from, const QString& to, const QString& number) -> TFrmBeKiParent* {
            if (!p.tabTo(search->Sel->DtpDatumTol->edit())) return nullptr;
            p.typeOver(year() + from);
            if (!p.tabTo(search->Sel->DtpDatumIg->edit())) return nullptr;
            p.typeOver(year() + to);
            runSearch();
            const int row = int(listed(search->QryLekerdez).indexOf(number));
            // One Tab from "Szűkítés" reaches what it found.
            p.key(Qt::Key_Tab);
            if (row < 0 || Program::keyTarget() != search->GrdLista) return nullptr;
            p.key(Qt::Key_Home, Qt::ControlModifier);
            for (int i = 0; i < row; ++i) p.key(Qt::Key_Down);
            p.key(Qt::Key_Return);  // opens the row
            Program::settle(30);
            TFrmBeKiParent* w = voucherWindow(p);
            return w && w->EdtBizonylatszam->text() == number ? w : nullptr;
        };
        TFrmBeKiParent* w = openRow(".01.01", ".01.31", num(2));
        QVERIFY2(w, qPrintable(focusName()));
        p.boxes().expect({Qt::Key_Return});
        p.key(Qt::Key_F4);
        QCOMPARE(p.boxes().texts("message").last(), QString("A bizonylat le van zárva nem javítható!"));
        QVERIFY(!w->QryBizonylat.isEditing());
        p.key(Qt::Key_F4, Qt::ControlModifier);
        SCENARIO_CHECK(p);

        search = activeChild<TFrmBizonylatKeres>(p);
        QVERIFY(search);
        w = openRow(".02.01", ".02.28", num(3));
        QVERIFY2(w, qPrintable(focusName()));
        p.key(Qt::Key_F4);
        QVERIFY(w->QryBizonylat.isEditing());
        QVERIFY2(p.tabTo(w->DtpDatum), qPrintable(focusName()));
        p.type(year() + ".01.25");
        p.boxes().expect({Qt::Key_Return});
        p.key(Qt::Key_R, Qt::AltModifier);  // "Rendben"
        QVERIFY2(p.boxes().texts("message").last().startsWith("A könyvek " + shown(1, 31) + "-ig le vannak zárva"),
                 qPrintable(p.boxes().texts().join(u'|')));
        QVERIFY2((Cashier{p, w}.focusOn(w->DtpDatum)), qPrintable(focusName()));
        p.key(Qt::Key_M, Qt::AltModifier);  // "Mégsem"
        QVERIFY(!w->QryBizonylat.isEditing());
        QCOMPARE(p.text("select DATUM from BIZONYLAT where ID_BIZONYLAT_TOMB = 1 and BIZSZAM = 3"), febDate);
        p.key(Qt::Key_F4, Qt::ControlModifier);
        p.key(Qt::Key_F4, Qt::ControlModifier);
        SCENARIO_CHECK(p);

        // ---- The ledger export of January ("Listák", last item).
        p.key(Qt::Key_L, Qt::AltModifier);
        p.keys({Qt::Key_Up, Qt::Key_Return});
        auto* ledger = activeChild<TFrmFokonyviFeladas>(p);
        QVERIFY(ledger);
        QVERIFY(p.tabTo(ledger->Sel->DtpDatumTol->edit()));
        p.typeOver(year() + ".01.01");
        QVERIFY(p.tabTo(ledger->Sel->DtpDatumIg->edit()));
        p.typeOver(year() + ".01.31");
        QVERIFY(p.tabTo(ledger->BtnFelad));
        const QString ndf = dir + "/januar.ndf";
        p.answerFileDialog(ndf);
        p.boxes().expect({Qt::Key_Return});
        p.key(Qt::Key_Return);
        QTRY_VERIFY(!p.boxes().pending());
        QFile f(ndf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QStringList records;
        for (const QByteArray& l : f.readAll().split('\n'))
            if (!l.trimmed().isEmpty()) records << QString::fromLatin1(l);
        // A header line, then one record per item line of January: two lines of B/2, one
        // each of B/1 and K/1.
        QCOMPARE(records.size(), 5);
        // The message names the file, the records and their total; the total is what the
        // records' amount fields (thousandths, no sign) add up to, and what the books hold.
        const QString told = p.boxes().texts("info").last();
        const QRegularExpressionMatch m =
            QRegularExpression("^A főkönyvi feladás elkészült: (.+)\n(\\d+) rekord, összesen ([0-9 ]+,\\d\\d) Ft$")
                .match(told);
        QVERIFY2(m.hasMatch(), qPrintable(told));
        QCOMPARE(m.captured(1), QDir::toNativeSeparators(ndf));
        QCOMPARE(m.captured(2).toLongLong(), records.size() - 1);
        qint64 thousandths = 0;
        for (const QString& r : records.mid(1)) thousandths += r.mid(47, 18).toLongLong();
        QCOMPARE(money(m.captured(3)).cents() * 10, thousandths);
        QCOMPARE(money(m.captured(3)),
                 money(p.text("select sum(abs(t.BRUTTO)) from BIZONYLAT_TETEL t join BIZONYLAT b on b.ID = "
                              "t.BIZONYLAT_ID where t.ELO = 1 and b.ELO = 1 and coalesce(b.RONTOTT, 0) = 0 and "
                              "b.DATUM between '" +
                              year() + "-01-01' and '" + year() + "-01-31 23:59:59'")));
        QCOMPARE(m.captured(3), QString("78 300,00"));
        for (const char* invoice : {"SZ-1", "SZ-2", "K-1"})
            QVERIFY2(std::any_of(records.begin(), records.end(), [&](const QString& r) { return r.contains(invoice); }),
                     invoice);
        QVERIFY(std::none_of(records.begin(), records.end(), [](const QString& r) { return r.contains("SZ-3"); }));
        p.key(Qt::Key_F4, Qt::ControlModifier);
        SCENARIO_CHECK(p);
        QVERIFY(p.books().notices().isEmpty());

        // A save cut off after the header (a power cut) leaves K/2 numbered with nothing on
        // it: the expense window names it when its pad is opened, and so does the check.
        testsupport::exec(p.database().path(),
                          {"update BIZONYLAT_TETEL set ELO = 0 where SZAMLASZAM = 'K-2';",
                           "update BIZONYLAT set BRUTTO = 0 where ID_BIZONYLAT_TOMB = 2 and BIZSZAM = 2;"});
        p.key(Qt::Key_P, Qt::AltModifier);
        p.keys({Qt::Key_Down, Qt::Key_Return});
        w = voucherWindow(p);
        QVERIFY(w);
        p.boxes().expect({Qt::Key_Return});
        p.key(Qt::Key_Return);  // "Tovább"
        QCOMPARE(p.boxes().texts("warning").last(),
                 "A tömbben tétel nélküli, 0 összegű bizonylat van: " + num(2, false) + ". Egészítse ki vagy törölje!");
        QVERIFY2((Cashier{p, w}.focusOn(w->CmbPartner)), qPrintable(focusName()));
        QVERIFY(p.books().notices().join(u'|').contains(num(2, false)));
    }

    // A backup, a voucher recorded after it, the restore of the backup and the restart the
    // program asks for: the books are the backup's, the pad numbers on from there, and the
    // replaced database is kept beside it. All by keys and the real file dialogs.
    void restoreAndRestart()
    {
        Program p;
        Cashier c{p};
        c.open(true);
        c.record("", year() + ".03.02", {{"Árbev", "SZ-1", "10000"}});
        p.key(Qt::Key_F4, Qt::ControlModifier);
        SCENARIO_CHECK(p);

        // "Adatbázis" (Alt+D), first item: the backup.
        const QString backup = p.folder() + "/mentes.gbk";
        p.answerFileDialog(backup);
        p.boxes().expect({Qt::Key_Return});
        p.key(Qt::Key_D, Qt::AltModifier);
        p.key(Qt::Key_Return);
        QTRY_VERIFY(QFileInfo(backup).size() > 0);
        QVERIFY(!p.windowPending());
        QTRY_VERIFY(!p.boxes().pending());
        QVERIFY(p.boxes().texts("info").last().startsWith("A mentés elkészült: " + backup + " ("));
        SCENARIO_CHECK(p);

        c.open(true);
        c.record("", QString(), {{"Árbev", "SZ-2", "20000"}});
        QCOMPARE(c.w->EdtBizonylatszam->text(), num(2));
        p.key(Qt::Key_F4, Qt::ControlModifier);

        // The restore: asked (default "Nem", so Tab and Enter), the file chosen, then told
        // to start again; the program ends.
        p.boxes().expect({Qt::Key_Tab, Qt::Key_Return});
        p.answerFileDialog(backup);
        p.boxes().expect({Qt::Key_Return});
        p.key(Qt::Key_D, Qt::AltModifier);
        p.keys({Qt::Key_Down, Qt::Key_Return});
        QTRY_VERIFY(!p.boxes().pending());
        QCOMPARE(p.boxes().texts("message").last(),
                 QString("A visszatöltés kész. A program most bezárul: indítsa el újra, és jelentkezzen be!"));
        QCOMPARE(p.number("select count(*) from BIZONYLAT where ELO = 1"), 1);
        QCOMPARE(p.number("select SORSZAM from BIZONYLAT_TOMB where ID = 1"), 1);
        QStringList kept = QDir(QFileInfo(p.database().path()).absolutePath())
                               .entryList({QFileInfo(p.database().path()).completeBaseName() + "-*"}, QDir::Files);
        QCOMPARE(kept.size(), 1);

        // Started again: the next voucher takes the number after the backup's last.
        p.restart();
        SCENARIO_CHECK(p);
        Cashier again{p};
        again.open(true);
        again.record("", QString(), {{"Posta", "SZ-3", "300"}});
        QCOMPARE(again.w->EdtBizonylatszam->text(), num(2));
        SCENARIO_CHECK(p);
        QCOMPARE(p.text("select list(SZAMLASZAM, ',') from (select SZAMLASZAM from BIZONYLAT_TETEL "
                        "where ELO = 1 order by ID)"),
                 QString("SZ-1,SZ-3"));
    }

    // The running balance put right from the database menu: a movement lost behind the
    // program's back shows in the check; "Adatbázis" (Alt+D), its last item, asked (default
    // "Nem": Tab and Enter), the backup file chosen, then told what was corrected. The
    // books are clean afterwards, the balance is the vouchers' own, the backup is there.
    void balanceRepairFromTheDatabaseMenu()
    {
        Program p;
        Cashier c{p};
        c.open(true);
        c.record("", year() + ".03.02", {{"Árbev", "SZ-1", "10000"}});
        p.key(Qt::Key_F4, Qt::ControlModifier);
        SCENARIO_CHECK(p);
        const QString balance = QStringLiteral("select NYITO from PROC_GETNYITO('%1-04-01', 1)").arg(year());
        const QString truth = p.text(balance);
        testsupport::exec(p.database().path(), {"delete from PENZTAR_MOZGAS;"});
        QVERIFY(p.books().violations().join(u'|').contains("napi bevétele az egyenlegtáblában 0,00"));
        QVERIFY(p.text(balance) != truth);

        const QString backup = p.folder() + "/javitas-elott.gbk";
        p.boxes().expect({Qt::Key_Tab, Qt::Key_Return});
        p.answerFileDialog(backup);
        p.boxes().expect({Qt::Key_Return});
        p.key(Qt::Key_D, Qt::AltModifier);
        p.keys({Qt::Key_Up, Qt::Key_Return});
        QTRY_VERIFY(!p.boxes().pending());
        const QString told = p.boxes().texts("message").last();
        QVERIFY2(told.contains("Mentés a javítás előtt: " + backup), qPrintable(told));
        QVERIFY2(told.contains("Javítva: A(z) 1 azonosítójú pénztár (cég: 1)"), qPrintable(told));
        QVERIFY2(told.contains("1 nap forgalma javult"), qPrintable(told));
        QVERIFY(QFileInfo(backup).size() > 0);
        QCOMPARE(p.text(balance), truth);
        SCENARIO_CHECK(p);
    }
};

QTEST_MAIN(BookkeeperMonthScenario)
#include "BookkeeperMonthScenario.moc"
