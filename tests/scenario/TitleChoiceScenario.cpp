// The title of an item line chosen by keys, titles recorded on the fly with their ledger
// account, and the ledger export that books every line on an account.

#include "Cashier.h"

#include "TestDb.h"
#include "common/Money.h"
#include "reports/FokonyviFeladas.h"
#include "shell/Main.h"
#include "vouchers/BeKiParent.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>

using namespace scenario;

namespace {

QString num(int serial) { return QString("B/%1/%2").arg(serial, 9, 10, QChar(u'0')).arg(year()); }

// The records of a ledger file after its header line.
QStringList ledgerRecords(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList records;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (!l.trimmed().isEmpty()) records << QString::fromLatin1(l);
    if (!records.isEmpty()) records.removeFirst();
    return records;
}

}  // namespace

class TitleChoiceScenario : public QObject {
    Q_OBJECT
private slots:
    void titlesLedgerAccountsAndTheExport()
    {
        Program p;
        // A title from before accounts were required: picking it gives the line none.
        testsupport::exec(p.database().path(), {"insert into JOGCIM (ID, NEV, FOKONYVISZAM, ID_CEG, ELO, ID_AFA) "
                                                "values (90, 'Régi jogcím', null, 1, 1, 1);"});
        Cashier c{p};
        c.open(true);
        QVERIFY2(c.focusOn(c.w->CmbPartner), qPrintable(focusName()));
        p.key(Qt::Key_Return);  // no partner
        p.type(year() + ".03.02");
        p.key(Qt::Key_Return);
        QVERIFY2(c.focusOn(c.w->CmbJogcim), qPrintable(focusName()));

        // "Iro", Down, Enter takes the title the list offers, with its account and key,
        // and goes on to the invoice number at once; the typed beginning never becomes a
        // title of its own, and nothing is added to the title's text.
        p.type("Iro");
        Program::settle(20);
        QVERIFY(QApplication::activePopupWidget());
        p.keys({Qt::Key_Down, Qt::Key_Return});
        QCOMPARE(c.w->CmbJogcim->currentText(), QString("Irodaszer"));
        QVERIFY2(c.focusOn(c.w->EdtSzamlaszam), qPrintable(focusName()));
        QCOMPARE(c.w->EdtFokonyviSzam->text(), QString("5121"));
        p.type("SZ-1");
        p.keys({Qt::Key_Return, Qt::Key_Return});
        QVERIFY2(c.focusOn(c.w->EdtBrutto), qPrintable(focusName()));
        p.type("1000");
        p.keys({Qt::Key_Return, Qt::Key_Return, Qt::Key_Return, Qt::Key_Return});
        QVERIFY2(c.focusOn(c.w->BtnUjTetel), qPrintable(focusName()));
        SCENARIO_CHECK(p);
        QCOMPARE(p.text("select JOGCIM_ID || '/' || JOGCIM_NEV || '/' || JOGCIIM_FOKONYV from BIZONYLAT_TETEL "
                        "where SZAMLASZAM = 'SZ-1'"),
                 QString("2/Irodaszer/5121"));
        QCOMPARE(p.number("select count(*) from JOGCIM where NEV = 'Iro'"), 0);

        // A new title: the question names it and wants its account; an empty one is
        // refused in words, Esc goes back to the title with nothing written.
        p.key(Qt::Key_Return);  // "Új tétel"
        p.type(QString::fromUtf8("Bankköltség"));
        p.keys({Qt::Key_Return, Qt::Key_Return, Qt::Key_Return});
        QVERIFY2(c.focusOn(c.w->EdtBrutto), qPrintable(focusName()));
        QVERIFY(c.w->EdtFokonyviSzam->text().isEmpty());
        p.type("500");
        p.keys({Qt::Key_Return, Qt::Key_Return, Qt::Key_Return});
        QVERIFY2(c.focusOn(c.w->BtnOkTetel), qPrintable(focusName()));
        QString question;
        p.onNextWindow("NewTitleDialog", [&](QWidget* dialog) {
            question = dialog->findChild<QLabel*>("LblKerdes")->text();
            p.boxes().expect({Qt::Key_Return});
            p.key(Qt::Key_Return);  // no account given
            p.key(Qt::Key_Escape);
        });
        p.key(Qt::Key_Return);
        QVERIFY(!p.windowPending());
        QVERIFY2(question.contains(QString::fromUtf8("„Bankköltség”")), qPrintable(question));
        QCOMPARE(p.boxes().texts("message").last(), QString::fromUtf8("Kérem adja meg a jogcím főkönyvi számát!"));
        QVERIFY2(c.focusOn(c.w->CmbJogcim), qPrintable(focusName()));
        SCENARIO_CHECK(p);
        QCOMPARE(p.number("select count(*) from JOGCIM where NEV = 'Bankköltség'"), 0);
        QCOMPARE(p.number("select count(*) from BIZONYLAT_TETEL where JOGCIM_NEV = 'Bankköltség'"), 0);

        // Answered with an account: the title and the line are written together, the
        // line with the new title's key and account.
        QVERIFY(p.tabTo(c.w->BtnOkTetel));
        p.onNextWindow("NewTitleDialog", [&](QWidget*) {
            p.type("5399");
            p.key(Qt::Key_Return);
        });
        p.key(Qt::Key_Return);
        QVERIFY(!p.windowPending());
        QVERIFY2(c.focusOn(c.w->BtnUjTetel), qPrintable(focusName()));
        SCENARIO_CHECK(p);
        QCOMPARE(p.text("select j.FOKONYVISZAM || '/' || t.JOGCIIM_FOKONYV from BIZONYLAT_TETEL t "
                        "join JOGCIM j on j.ID = t.JOGCIM_ID where t.JOGCIM_NEV = 'Bankköltség' and j.ELO = 1"),
                 QString("5399/5399"));

        // A known title without an account: the line is refused before it is saved, the
        // cursor waits in the account field, and with an account the line goes in.
        p.key(Qt::Key_Return);  // "Új tétel"
        p.type(QString::fromUtf8("Régi"));
        Program::settle(20);
        p.keys({Qt::Key_Return, Qt::Key_Return, Qt::Key_Return});
        p.type("700");
        p.keys({Qt::Key_Return, Qt::Key_Return, Qt::Key_Return});
        QVERIFY2(c.focusOn(c.w->BtnOkTetel), qPrintable(focusName()));
        p.boxes().expect({Qt::Key_Return});
        p.key(Qt::Key_Return);
        QVERIFY(!p.boxes().pending());
        QVERIFY(p.boxes().texts("message").last().startsWith(QString::fromUtf8("A tételnek nincs főkönyvi száma")));
        QVERIFY2(c.focusOn(c.w->EdtFokonyviSzam), qPrintable(focusName()));
        SCENARIO_CHECK(p);
        QCOMPARE(p.number("select count(*) from BIZONYLAT_TETEL where JOGCIM_NEV = 'Régi jogcím'"), 0);
        p.type("5999");
        QVERIFY(p.tabTo(c.w->BtnOkTetel));
        p.key(Qt::Key_Return);
        QVERIFY2(c.focusOn(c.w->BtnUjTetel), qPrintable(focusName()));
        SCENARIO_CHECK(p);
        QCOMPARE(p.number("select count(*) from BIZONYLAT_TETEL where ELO = 1 and coalesce(JOGCIIM_FOKONYV, '') = ''"),
                 0);
        p.key(Qt::Key_F4, Qt::ControlModifier);

        // A line stored without an account by an earlier version of the program: the ledger
        // export refuses, naming the voucher, and writes no file; once the account is
        // there, every record carries one.
        testsupport::exec(p.database().path(), {"insert into BIZONYLAT_TETEL (ID, BIZONYLAT_ID, JOGCIM_NEV, "
                                                "JOGCIIM_FOKONYV, BRUTTO, NETTO, AFA, AFA_ID, ELO, SZAMLASZAM) "
                                                "select 900, BIZONYLAT_ID, 'Régi sor', null, 10, 0, 10, 1, 1, "
                                                "'SZ-R' from BIZONYLAT_TETEL where SZAMLASZAM = 'SZ-1';",
                                                "update BIZONYLAT set BRUTTO = BRUTTO + 10 where BIZSZAM = 1 and "
                                                "ID_BIZONYLAT_TOMB = 1;"});
        const QString ndf = p.folder() + "/feladas.ndf";
        auto exportLedger = [&](std::vector<int> answer) {
            p.key(Qt::Key_L, Qt::AltModifier);
            p.keys({Qt::Key_Up, Qt::Key_Return});
            QMdiSubWindow* sub = p.mainWindow().mdiArea()->activeSubWindow();
            auto* ledger = sub ? qobject_cast<TFrmFokonyviFeladas*>(sub->widget()) : nullptr;
            QVERIFY(ledger);
            QVERIFY(p.tabTo(ledger->BtnFelad));
            p.boxes().expect(std::move(answer));
            p.key(Qt::Key_Return);
            QTRY_VERIFY(!p.boxes().pending());
            p.key(Qt::Key_F4, Qt::ControlModifier);
        };
        exportLedger({Qt::Key_Return});
        const QString refusal = p.boxes().texts("error").last();
        QVERIFY2(refusal.startsWith(QString::fromUtf8("A főkönyvi feladás nem készült el")) && refusal.contains(num(1)),
                 qPrintable(refusal));
        QVERIFY(!QFileInfo::exists(ndf));
        QVERIFY(QDir(p.folder()).entryList({"feladas*"}, QDir::Files).isEmpty());

        testsupport::exec(p.database().path(), {"update BIZONYLAT_TETEL set JOGCIIM_FOKONYV = '5121' where ID = 900;"});
        p.answerFileDialog(ndf);
        exportLedger({Qt::Key_Return});
        const QStringList records = ledgerRecords(ndf);
        QVERIFY(records.size() >= 4);
        QCOMPARE(p.boxes().texts("info").last(),
                 QString::fromUtf8("A főkönyvi feladás elkészült: %1\n%2 rekord, összesen %3 Ft")
                     .arg(QDir::toNativeSeparators(ndf))
                     .arg(records.size())
                     .arg(common::Money::parse(
                              p.text("select sum(abs(t.BRUTTO)) from BIZONYLAT_TETEL t join BIZONYLAT b on b.ID = "
                                     "t.BIZONYLAT_ID where t.ELO = 1 and b.ELO = 1 and "
                                     "coalesce(b.RONTOTT, 0) = 0"))
                              ->toString()));
        QVERIFY(std::any_of(records.begin(), records.end(), [](const QString& r) { return r.contains("SZ-R"); }));
        for (const QString& r : records) QVERIFY2(!r.left(15).trimmed().isEmpty(), qPrintable(r));
        SCENARIO_CHECK(p);
    }
};

QTEST_MAIN(TitleChoiceScenario)
#include "TitleChoiceScenario.moc"
