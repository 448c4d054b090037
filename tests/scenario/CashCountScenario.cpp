// A cash count as a checker and a cashier make it, by keyboard, on the demo desk
// (opening balance 100 000, nothing recorded yet): the count is blind until it is
// closed, 1 250 is missing, the minutes are saved as PDF from the preview and read
// back, the shortage is booked on an expense voucher at once, and a second workstation
// sees the count stored, unchangeable, and the desk's balance equal to the cash counted.

#include "Cashier.h"
#include "Program.h"
#include "XlsxReader.h"

#include "cashcount/LimitListak.h"
#include "cashcount/Penztarellenorzes.h"
#include "common/Seams.h"
#include "db/Attachment.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "printing/Preview.h"
#include "printing/XlsxExport.h"
#include "shell/Main.h"
#include "vouchers/BeKiParent.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace scenario;

namespace {

// The preview opened by `key`: the PDF saved through its button and the file dialog,
// then closed by Escape; the PDF's lines, empty when the preview did not finish.
QStringList printToPdf(Program& p, int key, Qt::KeyboardModifiers modifiers, const QString& pdfPath,
                       const QString& xlsxPath = {})
{
    if (!saveThroughPreview(p, key, modifiers, pdfPath, xlsxPath)) return {};
    return pdfLines(pdfPath);
}

bool hasLine(const QStringList& lines, const QString& needle)
{
    for (const QString& l : lines)
        if (l.contains(needle)) return true;
    return false;
}

}  // namespace

class CashCountScenario : public QObject {
    Q_OBJECT
private slots:
    void blindCountWithShortage()
    {
        Program p;
        SCENARIO_CHECK(p);

        // "Pénztár" menu: Bevételi, Kiadási, Pénztár zárás, Pénztárellenőrzés.
        p.key(Qt::Key_P, Qt::AltModifier);
        p.keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
        Program::settle(50);
        QMdiSubWindow* sub = p.mainWindow().mdiArea()->activeSubWindow();
        auto* w = sub ? qobject_cast<TFrmPenztarellenorzes*>(sub->widget()) : nullptr;
        QVERIFY(w);
        QCOMPARE(w->CmbPenztar->currentText(), QString("Központi pénztár"));
        QCOMPARE(w->EdtDarab.size(), size_t(12));  // 20 000 down to 5

        QVERIFY(p.tabTo(w->EdtEllenorzo));
        p.type("Ellenőr Éva");
        p.key(Qt::Key_Return);
        p.type("Tanú Tamás");
        p.key(Qt::Key_Return);
        // Enter goes down the denominations, largest first; an empty row counts none.
        // 4×20 000 + 10 000 + 5 000 + 2 000 + 3×500 + 5×50 = 98 750.
        for (const char* pieces : {"4", "1", "1", "1", "", "3", "", "", "5", "", "", ""}) {
            if (*pieces) p.type(pieces);
            p.key(Qt::Key_Return);
        }
        QCOMPARE(w->LblErtek[0]->text(), QString("80 000,00"));
        QCOMPARE(w->LblSzamolt->text(), QString("98 750,00"));
        // Blind: nothing of the books is shown before the count is closed.
        QCOMPARE(w->LblKonyv->text(), QString());
        QCOMPARE(w->LblElteres->text(), QString());
        QCOMPARE(QApplication::focusWidget(), w->BtnLezar);
        p.key(Qt::Key_Return);  // "Számolás lezárása"

        QCOMPARE(w->LblKonyv->text(), QString("100 000,00"));
        QCOMPARE(w->LblElteres->text(), QString("Hiány: 1 250,00"));
        // The pieces stay as counted once the balance is known.
        QVERIFY(w->EdtDarab[0]->isReadOnly());
        QCOMPARE(QApplication::focusWidget(), w->EdtNyilatkozat);
        // Closing now would lose the count: asked, Enter is "Nem", the window stays.
        p.boxes().expect({Qt::Key_Return});
        p.key(Qt::Key_F4, Qt::ControlModifier);
        QCOMPARE(p.boxes().texts("question").size(), 1);
        QVERIFY(p.boxes().texts("question")[0].startsWith("A lezárt számolás nincs elmentve.\nKilép mentés nélkül?"));
        QCOMPARE(p.mainWindow().mdiArea()->activeSubWindow(), sub);
        p.boxes().clear();
        QVERIFY(p.tabTo(w->EdtNyilatkozat));
        p.type("A hiányt nem tudom megmagyarázni.");
        QVERIFY(p.tabTo(w->BtnMentes));
        // Saved; asked whether to book the shortage at once: Enter is "Igen".
        p.boxes().expect({Qt::Key_Return});
        p.key(Qt::Key_Return);
        QCOMPARE(p.boxes().texts("question").size(), 1);
        QVERIFY(p.boxes().texts("question")[0].contains("Hiány: 1 250,00"));
        QVERIFY(w->countId() > 0);
        SCENARIO_CHECK(p);

        // ---- The minutes, through the preview, read back from the PDF.
        const QString pdf = p.folder() + "/jegyzokonyv.pdf";
        const QStringList lines = printToPdf(p, Qt::Key_N, Qt::AltModifier, pdf);
        QVERIFY2(!lines.isEmpty(), "a PDF nem olvasható");
        QVERIFY(hasLine(lines, "Pénztárellenőrzési jegyzőkönyv"));
        QVERIFY(hasLine(lines, "Címletjegyzék"));
        QVERIFY(hasLine(lines, "20 000,00 bankjegy 4 80 000,00"));
        QVERIFY(hasLine(lines, "500,00 bankjegy 3 1 500,00"));
        QVERIFY(hasLine(lines, "50,00 érme 5 250,00"));
        QVERIFY(hasLine(lines, "Könyv szerinti egyenleg: 100 000,00"));
        QVERIFY(hasLine(lines, "Számolt pénzkészlet: 98 750,00"));
        QVERIFY(lines.contains("Hiány: 1 250,00"));
        QVERIFY(hasLine(lines, "A hiányt nem tudom megmagyarázni."));
        QVERIFY(hasLine(lines, "Ellenőr Éva"));
        QVERIFY(hasLine(lines, "Tanú Tamás"));
        QVERIFY(hasLine(lines, "pénztáros ellenőrző tanú"));

        // ---- The expense voucher: the desk's expense pad, the title "Posta költség".
        QVERIFY(w->GrpBizonylat->isEnabled());
        QVERIFY(p.tabTo(w->CmbTomb));
        QCOMPARE(w->CmbTomb->currentText(), QString("Kiadási tömb"));
        p.key(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->CmbJogcim);
        // The demo company has no "Pénztárhiány" title: none is put forward, the cashier
        // chooses one by typing its beginning.
        QCOMPARE(w->CmbJogcim->currentIndex(), -1);
        p.type("Pos");
        QCOMPARE(w->CmbJogcim->currentText(), QString("Posta költség"));
        p.key(Qt::Key_Return);
        p.boxes().expect({Qt::Key_Return});
        p.key(Qt::Key_Return);  // "Bizonylat rögzítése"
        const QString number = QString("K/000000001/%1").arg(QDate::currentDate().year());
        QCOMPARE(p.boxes().texts("info").last(), "A különbözet bizonylata elkészült: " + number);
        SCENARIO_CHECK(p);
        // The minutes printed again name the voucher that booked the difference.
        const QStringList again = printToPdf(p, Qt::Key_N, Qt::AltModifier, p.folder() + "/jegyzokonyv2.pdf");
        QVERIFY2(hasLine(again, "A különbözet bizonylata: " + number), qPrintable(again.join('\n')));

        // ---- What another workstation sees.
        QCOMPARE(p.text("select BIZONYLATSZAM || '|' || BRUTTO || '|' || BIZONYLAT_IRANYA from BIZONYLAT"),
                 number + "|1250.00|-1");
        QCOMPARE(p.text("select JOGCIM_NEV || '|' || BRUTTO from BIZONYLAT_TETEL"), QString("Posta költség|1250.00"));
        QCOMPARE(p.text("select ELLENORZO || '|' || TANU || '|' || KONYV_SZERINTI || '|' || SZAMOLT || '|' || ELTERES "
                        "from PENZTAR_ELLENORZES"),
                 QString("Ellenőr Éva|Tanú Tamás|100000.00|98750.00|-1250.00"));
        QCOMPARE(p.number("select count(*) from PENZTAR_ELLENORZES_CIMLET where DARAB > 0"), 6);
        QCOMPARE(p.number("select count(*) from PENZTAR_ELLENORZES e join BIZONYLAT b on b.ID = e.ID_BIZONYLAT"), 1);
        // The desk now holds what was counted.
        QCOMPARE(p.text("select NYITO from PROC_GETNYITO(current_timestamp, 1)"), QString("98750.00"));

        // The stored count cannot be changed, not even by SQL.
        {
            db::Attachment other(p.database().options());
            db::Transaction tr(other, db::Transaction::Profile::ReadCommitted, false);
            for (const char* sql :
                 {"update PENZTAR_ELLENORZES set SZAMOLT = 100000", "update PENZTAR_ELLENORZES_CIMLET set DARAB = 0",
                  "delete from PENZTAR_ELLENORZES_CIMLET", "update PENZTAR_ELLENORZES set ID_BIZONYLAT = null"}) {
                db::Query q(other, tr, {sql});
                bool refused = false;
                try {
                    q.execute();
                } catch (const db::Error& e) {
                    refused = e.message().contains("nem változtatható");
                }
                QVERIFY2(refused, sql);
            }
            tr.rollback();
        }
    }

    // The two lists of the limits, printed and exported from the preview. The demo desk
    // holds 100 000 over a limit of 90 000 from the month's first day; today a business
    // partner pays in 1 600 000,01 in two vouchers (over the 1 500 000 limit), a private
    // person 2 000 000 (exempt).
    void limitListsThroughThePreview()
    {
        Program p;
        const QDate today = common::now().date();
        const QString day = today.toString(Qt::ISODate);
        testsupport::exec(
            p.database().path(),
            {"update PENZTAR set MAX_ZARO_KESZLET = 90000 where ID = 1;",
             "insert into PARTNER (ID, NEV, CEG_ID, ELO, MAGANSZEMELY) values (10, 'Kft. Egy', 1, 1, 0);",
             "insert into PARTNER (ID, NEV, CEG_ID, ELO, MAGANSZEMELY) values (11, 'Kis Pista', 1, 1, 1);",
             QString("insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, BIZONYLAT_IRANYA, DATUM, ELO, LEZART, BRUTTO, "
                     "BIZSZAM, BIZONYLATSZAM, CEG_ID, PENZTAROS_ID, ID_PARTNER) values (901, 1, 1, '%1', 1, 0, "
                     "800000, 1, 'B/000000001/%2', 1, 1, 10);")
                 .arg(day)
                 .arg(today.year()),
             QString("insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, BIZONYLAT_IRANYA, DATUM, ELO, LEZART, BRUTTO, "
                     "BIZSZAM, BIZONYLATSZAM, CEG_ID, PENZTAROS_ID, ID_PARTNER) values (902, 1, 1, '%1', 1, 0, "
                     "800000.01, 2, 'B/000000002/%2', 1, 1, 10);")
                 .arg(day)
                 .arg(today.year()),
             QString("insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, BIZONYLAT_IRANYA, DATUM, ELO, LEZART, BRUTTO, "
                     "BIZSZAM, BIZONYLATSZAM, CEG_ID, PENZTAROS_ID, ID_PARTNER) values (903, 1, 1, '%1', 1, 0, "
                     "2000000, 3, 'B/000000003/%2', 1, 1, 11);")
                 .arg(day)
                 .arg(today.year()),
             "update BIZONYLAT_TOMB set SORSZAM = 3 where ID = 1;",
             "insert into BIZONYLAT_TETEL (ID, BIZONYLAT_ID, JOGCIM_ID, JOGCIM_NEV, BRUTTO, NETTO, AFA, ELO) "
             "select 900 + ID, ID, 1, 'Árbevétel', BRUTTO, 0, BRUTTO, 1 from BIZONYLAT;"});

        // "Listák": Pénztárjelentés, Áfa lista, Pénzkészlet-túllépések.
        p.key(Qt::Key_L, Qt::AltModifier);
        p.keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
        Program::settle(50);
        QMdiSubWindow* sub = p.mainWindow().mdiArea()->activeSubWindow();
        auto* over = sub ? qobject_cast<TFrmPenzkeszletTullepes*>(sub->widget()) : nullptr;
        QVERIFY(over);
        QVERIFY(p.tabTo(over->BtnNyomtat));
        const QString xlsx = p.folder() + "/tullepes.xlsx";
        QStringList lines = printToPdf(p, Qt::Key_Return, Qt::NoModifier, p.folder() + "/tullepes.pdf", xlsx);
        QVERIFY2(!lines.isEmpty(), "a PDF nem olvasható");
        QVERIFY(hasLine(lines, "Pénzkészlet-túllépések"));
        QVERIFY2(hasLine(lines, "3 700 000,01 90 000,00 3 610 000,01"), qPrintable(lines.join(u'\n')));
        QVERIFY(hasLine(lines, QString("Túllépéses napok: %1").arg(today.day())));
        testsupport::XlsxContent x = testsupport::readXlsx(xlsx);
        QVERIFY(x.ok);
        QCOMPARE(x.text(1, 3), QString("Túllépés"));
        QCOMPARE(x.rowCount(), today.day() + 1);
        QVERIFY(x.cell(2, 3) && x.cell(2, 3)->number);
        QCOMPARE(x.text(today.day() + 1, 3), QString("3610000.01"));
        p.key(Qt::Key_F4, Qt::ControlModifier);

        // "Listák" → "Készpénzkorlát-figyelés", the current month.
        p.key(Qt::Key_L, Qt::AltModifier);
        p.keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
        Program::settle(50);
        sub = p.mainWindow().mdiArea()->activeSubWindow();
        auto* limit = sub ? qobject_cast<TFrmKeszpenzKorlat*>(sub->widget()) : nullptr;
        QVERIFY(limit);
        QVERIFY(p.tabTo(limit->BtnNyomtat));
        const QString xlsx2 = p.folder() + "/korlat.xlsx";
        lines = printToPdf(p, Qt::Key_Return, Qt::NoModifier, p.folder() + "/korlat.pdf", xlsx2);
        QVERIFY(hasLine(lines, "Készpénzkorlát-figyelés"));
        QVERIFY(hasLine(lines, "Kft. Egy Bevétel 1 600 000,01"));
        QVERIFY(!hasLine(lines, "Kis Pista"));
        x = testsupport::readXlsx(xlsx2);
        QCOMPARE(x.rowCount(), 3);  // the header and the partner's two vouchers
        QCOMPARE(x.text(2, 0), QString("Kft. Egy"));
        QCOMPARE(x.text(3, 3), QString("B/000000002/%1").arg(today.year()));
        SCENARIO_CHECK(p);
    }
    // The desk's cash policy allows 150 000 at the end of a day; the demo desk opens the
    // year with 100 000. A day's income of 60 000 takes it over: the cashier is warned
    // once, after the line is saved, with the day's closing and the limit; the voucher is
    // saved all the same (a warning, not a refusal). Saving the header before its first
    // line moves no cash and must not warn.
    void holdingLimitWarnsOnce()
    {
        Program p;
        testsupport::exec(p.database().path(), {"update PENZTAR set MAX_ZARO_KESZLET = 150000 where ID = 1;"});
        const QString today = QDate::currentDate().toString("yyyy.MM.dd");
        Cashier c{p};
        c.open(true);
        c.record("", today, {{"Árbev", "SZ-1", "40000"}});
        QCOMPARE(p.boxes().texts("warning").size(), 0);  // 140 000: within the limit
        SCENARIO_CHECK(p);
        p.key(Qt::Key_F5);
        p.boxes().expect({Qt::Key_Return});
        c.record("", QString(), {{"Árbev", "SZ-2", "20000"}});
        const QStringList warnings = p.boxes().texts("warning");
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(warnings.first(), QString("A pénztár napi záró készlete (160 000,00 Ft) meghaladja a pénzkezelési "
                                           "szabályzatban rögzített 150 000,00 Ft-ot!"));
        QCOMPARE(p.text("select sum(BRUTTO) from BIZONYLAT where ELO = 1"), QString("60000.00"));
        SCENARIO_CHECK(p);
    }

    // Three income vouchers from one business partner in a month: 600 000, 600 000, then
    // 400 000 takes the month to 1 600 000, over the company's 1 500 000. The third line
    // asks before it is saved, "Nem" by default: Enter keeps the line in editing with
    // nothing of it stored; asked again, "Igen" saves it and marks the voucher, and the
    // month's list names the partner. A private person's 2 000 000 is never asked about.
    void paymentLimitAsksBeforeTheSave()
    {
        Program p;
        testsupport::exec(p.database().path(), {"update PARTNER set MAGANSZEMELY = 1 where ID = 2;"});
        const QString today = QDate::currentDate().toString("yyyy.MM.dd");
        Cashier c{p};
        c.open(true);
        c.record("Pél", today, {{"Árbev", "SZ-1", "600000"}});
        p.key(Qt::Key_F5);
        c.record("Pél", QString(), {{"Árbev", "SZ-2", "600000"}});
        QVERIFY(p.boxes().texts("question").isEmpty());
        SCENARIO_CHECK(p);

        p.key(Qt::Key_F5);
        c.record("Pél", QString(), {});
        if (QTest::currentTestFailed()) return;
        // The line as Cashier::typeLine types it, up to "Rendben".
        p.type("Árbev");
        Program::settle(20);
        p.key(Qt::Key_Return);  // takes the title the list offers and goes on
        p.type("SZ-3");
        p.keys({Qt::Key_Return, Qt::Key_Return});
        p.type("400000");
        p.keys({Qt::Key_Return, Qt::Key_Return, Qt::Key_Return});
        QVERIFY2(c.focusOn(c.w->BtnOkTetel), qPrintable(focusName()));
        // The new voucher waits for its first line: its key is the window's, nothing of it
        // is in the database yet.
        const QString voucher = db::displayText(c.w->QryBizonylat.value("ID"));
        QCOMPARE(p.number("select count(*) from BIZONYLAT where ID = " + voucher), 0);
        p.boxes().expect({Qt::Key_Return});  // "Nem", the default
        p.key(Qt::Key_Return);
        QStringList questions = p.boxes().texts("question");
        QCOMPARE(questions.size(), 1);
        QVERIFY2(questions.first().contains("„Példa Bt.”"), qPrintable(questions.first()));
        QVERIFY2(questions.first().contains("1 600 000,00 Ft"), qPrintable(questions.first()));
        QVERIFY2(questions.first().contains("1 500 000,00 Ft"), qPrintable(questions.first()));
        QVERIFY(c.w->QryBizonylatTetel.isEditing());
        QCOMPARE(p.number("select count(*) from BIZONYLAT_TETEL where BIZONYLAT_ID = " + voucher), 0);
        QCOMPARE(p.text("select sum(BRUTTO) from BIZONYLAT where ELO = 1"), QString("1200000.00"));
        QCOMPARE(p.number("select count(*) from BIZONYLAT where KP_KORLAT_FELETT = 1"), 0);

        QVERIFY(p.tabTo(c.w->BtnOkTetel));
        p.boxes().expect({Qt::Key_Tab, Qt::Key_Return});  // "Igen"
        p.key(Qt::Key_Return);
        QCOMPARE(p.boxes().texts("question").size(), 2);
        QCOMPARE(p.text("select BRUTTO || '|' || KP_KORLAT_FELETT from BIZONYLAT where ID = " + voucher),
                 QString("400000.00|1"));
        QCOMPARE(p.number("select count(*) from BIZONYLAT where KP_KORLAT_FELETT = 1"), 1);
        SCENARIO_CHECK(p);

        // The month is over the limit now: a fourth voucher with the partner is asked
        // about when its header is saved (the first key of its first line does that),
        // and "Nem" takes no number and writes nothing.
        p.key(Qt::Key_F5);
        c.record("Pél", QString(), {});
        if (QTest::currentTestFailed()) return;
        const qint64 vouchers = p.number("select count(*) from BIZONYLAT");
        p.boxes().expect({Qt::Key_Return});  // "Nem"
        p.type("P");
        QCOMPARE(p.boxes().texts("question").size(), 3);
        QVERIFY(c.w->QryBizonylat.isEditing());
        QCOMPARE(p.number("select count(*) from BIZONYLAT"), vouchers);
        QCOMPARE(p.number("select SORSZAM from BIZONYLAT_TOMB where ID = 1"), 3);
        p.key(Qt::Key_M, Qt::AltModifier);  // "Mégsem"
        QVERIFY(!c.w->QryBizonylat.isEditing());
        SCENARIO_CHECK(p);

        // A private person is outside the limit, whatever the amount.
        p.key(Qt::Key_F5);
        c.record("Mint", QString(), {{"Árbev", "SZ-4", "2000000"}});
        QCOMPARE(p.boxes().texts("question").size(), 3);
        QCOMPARE(p.number("select count(*) from BIZONYLAT where ID_PARTNER = 2 and BRUTTO = 2000000"), 1);
        SCENARIO_CHECK(p);

        // "Listák" → "Készpénzkorlát-figyelés", the current month.
        p.key(Qt::Key_L, Qt::AltModifier);
        p.keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
        Program::settle(50);
        QMdiSubWindow* sub = p.mainWindow().mdiArea()->activeSubWindow();
        auto* limit = sub ? qobject_cast<TFrmKeszpenzKorlat*>(sub->widget()) : nullptr;
        QVERIFY(limit);
        QVERIFY(p.tabTo(limit->BtnNyomtat));
        const QStringList lines = printToPdf(p, Qt::Key_Return, Qt::NoModifier, p.folder() + "/korlat.pdf");
        QVERIFY2(hasLine(lines, "Példa Bt. Bevétel 1 600 000,00"), qPrintable(lines.join(u'\n')));
        QVERIFY(!hasLine(lines, "Minta Szolgáltató"));
        SCENARIO_CHECK(p);
    }
    // "Minden pénztár" counts every desk of the company at once: the book balance is
    // their sum, the count is stored without a desk, and the difference voucher may go
    // to a pad of any of them. Nothing is booked when the offer is declined.
    void allDesksCountedTogether()
    {
        Program p;
        testsupport::exec(p.database().path(),
                          {"insert into PENZTAR (ID, CEG_ID, ID_DEVIZA, NEV, ELO) values (2, 1, 1, 'Bolt', 1);",
                           "insert into NYITO (EV, ID_PENZTAR, NYITO) values ('2020', 2, 2500);"});
        p.key(Qt::Key_P, Qt::AltModifier);
        p.keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
        Program::settle(50);
        QMdiSubWindow* sub = p.mainWindow().mdiArea()->activeSubWindow();
        auto* w = sub ? qobject_cast<TFrmPenztarellenorzes*>(sub->widget()) : nullptr;
        QVERIFY(w);
        QVERIFY(p.tabTo(w->CmbPenztar));
        p.key(Qt::Key_End);
        QCOMPARE(w->CmbPenztar->currentText(), QString("Minden pénztár"));
        p.key(Qt::Key_Return);
        p.type("Ellenor");
        p.key(Qt::Key_Return);
        p.key(Qt::Key_Return);
        p.type("5");  // 5 × 20 000
        QVERIFY(p.tabTo(w->BtnLezar));
        p.key(Qt::Key_Return);
        QCOMPARE(w->LblKonyv->text(), QString("102 500,00"));
        QCOMPARE(w->LblElteres->text(), QString("Hiány: 2 500,00"));
        QVERIFY(p.tabTo(w->BtnMentes));
        p.boxes().expect({Qt::Key_Tab, Qt::Key_Return});  // "Nem"
        p.key(Qt::Key_Return);
        QCOMPARE(p.boxes().texts("question").size(), 1);
        QCOMPARE(w->CmbTomb->count(), 1);
        QCOMPARE(w->CmbTomb->currentText(), QString("Kiadási tömb (Központi pénztár)"));
        QCOMPARE(p.text("select coalesce(cast(ID_PENZTAR as varchar(10)), '-') || '|' || KONYV_SZERINTI || '|' || "
                        "SZAMOLT from PENZTAR_ELLENORZES"),
                 QString("-|102500.00|100000.00"));
        QCOMPARE(p.number("select count(*) from BIZONYLAT"), 0);
        SCENARIO_CHECK(p);
    }
};

QTEST_MAIN(CashCountScenario)
#include "CashCountScenario.moc"
