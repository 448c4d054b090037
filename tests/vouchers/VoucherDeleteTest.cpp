// Deleting a voucher from the voucher window: the later vouchers of its pad move down
// one number, the pad's counter follows, and the changed numbers are listed. On real
// databases, with the question answered through the message sink.

#include "AppFixture.h"

#include "common/HuFormat.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "dbaware/EnterAsTab.h"
#include "printing/Preview.h"
#include "vouchers/Beveteli.h"
#include "vouchers/VoucherStore.h"

#include <QPushButton>
#include <QtTest>

using testsupport::dbInt;
using testsupport::dbText;
using testsupport::dbValue;
using testsupport::LoggedIn;
using testsupport::showWindow;

namespace {
const QStringList kQuestion{
    "Bizonylattörlés esetén minden ezután kiállított|bizonylat sorszáma megváltozik!|"
    "Biztosan törli a bizonylatot?"};

// Vouchers 1…count of a 2008 pad, voucher n with ID 500 + n, dated n March, and the pad's
// counter at `count`. The company keeps no strict accountability: F8 deletes and renumbers.
void padWithVouchers(const LoggedIn& env, int pad, const QString& prefix, int count)
{
    QStringList sql{QStringLiteral("update CEG set SZIGORU_SZAMADAS = 0 where ID = 1;"),
                    QString("update BIZONYLAT_TOMB set UTOTAG = '2008', ELOTAG = '%1', SORSZAM = %2 where ID = %3;")
                        .arg(prefix)
                        .arg(count)
                        .arg(pad)};
    for (int n = 1; n <= count; ++n)
        sql << QString(
                   "insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, BIZONYLAT_IRANYA, DATUM, ELO, LEZART, BRUTTO, "
                   "BIZSZAM, BIZONYLATSZAM, CEG_ID, PENZTAROS_ID) values (%1, %2, 1, '2008-03-%3', 1, 0, 100, %4, "
                   "'%5/%6/2008', 1, 1);")
                   .arg(pad * 100 + 400 + n)
                   .arg(pad)
                   .arg(n, 2, 10, QChar('0'))
                   .arg(n)
                   .arg(prefix)
                   .arg(n, 9, 10, QChar('0'));
    testsupport::exec(env.db.path(), sql);
}

// The voucher window showing one voucher, as the voucher search opens it.
struct Shown {
    TFrmBeveteli w;
    explicit Shown(int voucherId)
    {
        w.show();
        w.BizonylatId = voucherId;
        w.SetBizonylat();
    }
};

// Records the number-change lists shown instead of previewing them.
struct ListRecorder {
    std::vector<std::pair<vouchers::Deletion, QString>> shown;
    ListRecorder()
    {
        TFrmBeKiParent::previewNumberChanges = [this](const vouchers::Deletion& d, const QString& occasion) {
            shown.emplace_back(d, occasion);
        };
    }
    ~ListRecorder() { TFrmBeKiParent::previewNumberChanges = nullptr; }
};

QString numbers(const LoggedIn& env, int pad)
{
    return dbText(env, QString("select list(BIZONYLATSZAM, ' ') from (select BIZONYLATSZAM from BIZONYLAT "
                               "where ID_BIZONYLAT_TOMB = %1 and ELO = 1 order by BIZSZAM)")
                           .arg(pad));
}
}  // namespace

class VoucherDeleteTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { dbaware::EnterAsTab::install(); }

    void deletingNumberThreeRenumbersTheRest()
    {
        LoggedIn env;
        ListRecorder lists;
        padWithVouchers(env, 1, "B", 5);
        Shown s(503);
        QVERIFY(s.w.BtnDelete->isEnabled());
        env.sink.answers = {true};
        QTest::keyClick(s.w.wwDBGrid1, Qt::Key_F8);
        QCOMPARE(env.sink.texts("question"), kQuestion);
        QVERIFY(env.sink.texts("error").isEmpty());
        QCOMPARE(lists.shown.size(), size_t(1));
        const auto& [d, occasion] = lists.shown.front();
        QCOMPARE(occasion, "Készült a B/000000003/2008 sz. (kelt: " + common::shortDate(QDate(2008, 3, 3)) +
                               " ) bizonylat törlése miatt.");
        QCOMPARE(d.changes.size(), size_t(2));
        QCOMPARE(d.changes[0].oldNumber, QString("B/000000004/2008"));
        QCOMPARE(d.changes[0].newNumber, QString("B/000000003/2008"));
        QCOMPARE(d.changes[1].oldNumber, QString("B/000000005/2008"));
        QCOMPARE(d.changes[1].newNumber, QString("B/000000004/2008"));
        QCOMPARE(numbers(env, 1), QString("B/000000001/2008 B/000000002/2008 B/000000003/2008 B/000000004/2008"));
        QCOMPARE(dbInt(env, "select SORSZAM from BIZONYLAT_TOMB where ID = 1"), 4);
        // The list shows the pad's live vouchers again, the deleted one gone.
        QCOMPARE(s.w.QryBizonylat.recordCount(), 4);
        QVERIFY(!s.w.QryBizonylat.locate("ID", qint64(503)));

        // The next voucher continues the closed-up sequence.
        s.w.BtnUj->click();
        s.w.DtpDatum->setDate(QDate(2008, 3, 20));
        s.w.BtnOk->click();
        QCOMPARE(s.w.EdtBizonylatszam->text(), QString("B/000000005/2008"));
    }

    void deletingTheLastGivesAnEmptyList()
    {
        LoggedIn env;
        ListRecorder lists;
        padWithVouchers(env, 1, "B", 5);
        Shown s(505);
        env.sink.answers = {true};
        s.w.BtnDelete->click();
        QCOMPARE(lists.shown.size(), size_t(1));
        QVERIFY(lists.shown.front().first.changes.empty());
        QCOMPARE(dbInt(env, "select SORSZAM from BIZONYLAT_TOMB where ID = 1"), 4);
        QCOMPARE(dbInt(env, "select ELO from BIZONYLAT where ID = 505"), 0);
    }

    void refusalsChangeNothing()
    {
        LoggedIn env;
        ListRecorder lists;
        padWithVouchers(env, 1, "B", 5);
        const QString before = numbers(env, 1);
        {
            // "Nem".
            Shown s(503);
            env.sink.answers = {false};
            s.w.BtnDelete->click();
            QCOMPARE(env.sink.texts("question"), kQuestion);
        }
        {
            // A closed voucher: refused before any question (closed after the window
            // loaded it, too).
            Shown s(502);
            testsupport::exec(env.db.path(), {"update BIZONYLAT set LEZART = 1 where ID = 502;"});
            env.sink.clear();
            s.w.BtnDelete->click();
            QCOMPARE(env.sink.texts("message"), QStringList{vouchers::kClosedDeleteText});
            QVERIFY(env.sink.texts("question").isEmpty());
        }
        {
            // The procedure refuses: a closed voucher follows (1 is open, 2 closed).
            Shown s(501);
            env.sink.clear();
            env.sink.answers = {true};
            s.w.BtnDelete->click();
            QCOMPARE(env.sink.texts("error"),
                     QStringList{"A bizonylat után lezárt bizonylat következik, a sorszámok nem változtathatók!"});
        }
        QVERIFY(lists.shown.empty());
        QCOMPARE(numbers(env, 1), before);
        QCOMPARE(dbInt(env, "select SORSZAM from BIZONYLAT_TOMB where ID = 1"), 5);
        QCOMPARE(dbInt(env, "select count(*) from BIZONYLAT where ELO = 0"), 0);
    }

    // Two windows showing the same voucher: only the first deletion renumbers and lowers
    // the counter; the second is told and changes nothing.
    void twoWindowsDeleteOnce()
    {
        LoggedIn env;
        ListRecorder lists;
        padWithVouchers(env, 1, "B", 5);
        Shown a(503);
        Shown b(503);
        env.sink.answers = {true, true};
        a.w.BtnDelete->click();
        b.w.BtnDelete->click();
        QCOMPARE(lists.shown.size(), size_t(1));
        QCOMPARE(env.sink.texts("message"), QStringList{vouchers::kGoneText});
        QCOMPARE(numbers(env, 1), QString("B/000000001/2008 B/000000002/2008 B/000000003/2008 B/000000004/2008"));
        QCOMPARE(dbInt(env, "select SORSZAM from BIZONYLAT_TOMB where ID = 1"), 4);
    }

    // The search may open a voucher of another desk's pad in a window whose pad row is
    // another one: the deleted voucher's own pad is lowered.
    void theVouchersOwnPadIsLowered()
    {
        LoggedIn env;
        ListRecorder lists;
        testsupport::exec(env.db.path(),
                          {"insert into PENZTAR (ID, CEG_ID, ID_DEVIZA, NEV, ELO) values (3, 1, 1, 'Fiók pénztár', 1);",
                           "insert into BIZONYLAT_TOMB (ID, CEG_ID, PENZTAR_ID, ID_DEVIZA, ELOTAG, UTOTAG, SORSZAM, "
                           "KEZDOSZORSZAM, ELO, BIZONYLAT_IRANYA, NEV) values (3, 1, 3, 1, 'F', '2008', 0, 1, 1, 1, "
                           "'Fiók tömb');"});
        padWithVouchers(env, 1, "B", 3);
        padWithVouchers(env, 3, "F", 3);
        TFrmBeveteli w;
        w.show();
        w.BtnBizTombValaszt->click();  // working in pad 1
        w.BtnMegsem->click();
        w.BizonylatId = 702;
        w.SetBizonylat();
        env.sink.answers = {true};
        w.BtnDelete->click();
        QCOMPARE(dbInt(env, "select SORSZAM from BIZONYLAT_TOMB where ID = 3"), 2);
        QCOMPARE(dbInt(env, "select SORSZAM from BIZONYLAT_TOMB where ID = 1"), 3);
        QCOMPARE(numbers(env, 3), QString("F/000000001/2008 F/000000002/2008"));
    }

    // A failure inside the procedure (here another workstation holding a later voucher
    // longer than the wait) leaves the counter and every number as they were.
    void aFailureInTheProcedureChangesNothing()
    {
        LoggedIn env;
        ListRecorder lists;
        padWithVouchers(env, 1, "B", 5);
        const QString before = numbers(env, 1);
        db::Attachment other(env.db.options());
        db::Transaction hold(other, db::Transaction::Profile::ReadCommitted, false);
        db::Query lock(other, hold, {"update BIZONYLAT set UDATUM = current_timestamp where ID = 505"});
        lock.execute();
        Shown s(503);
        env.sink.answers = {true};
        s.w.BtnDelete->click();
        QCOMPARE(env.sink.texts("error").size(), 1);
        QVERIFY(lists.shown.empty());
        hold.rollback();
        QCOMPARE(numbers(env, 1), before);
        QCOMPARE(dbInt(env, "select SORSZAM from BIZONYLAT_TOMB where ID = 1"), 5);
        QCOMPARE(dbInt(env, "select ELO from BIZONYLAT where ID = 503"), 1);
    }

    // Another workstation numbering in the pad while the deletion runs: the deletion
    // waits for it and then renumbers its voucher too, so the numbers stay 1…N with the
    // counter at N, never a number issued twice.
    void deletionWaitsForAVoucherBeingNumbered()
    {
        LoggedIn env;
        padWithVouchers(env, 1, "B", 5);
        db::Attachment other(env.db.options());
        db::Transaction numbering(other, db::Transaction::Profile::ReadCommitted, false);
        {
            db::Query take(other, numbering, {"update BIZONYLAT_TOMB set SORSZAM = SORSZAM + 1 where ID = 1"});
            take.execute();
            db::Query insert(other, numbering,
                             {"insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, BIZONYLAT_IRANYA, DATUM, ELO, LEZART, "
                              "BRUTTO, BIZSZAM, BIZONYLATSZAM, CEG_ID) values (506, 1, 1, '2008-03-20', 1, 0, 100, 6, "
                              "'B/000000006/2008', 1)"});
            insert.execute();
        }
        QVERIFY_THROWS_EXCEPTION(db::Error, vouchers::deleteVoucher(env.dm->IBDatabase(), qint64(503)));
        QCOMPARE(dbInt(env, "select ELO from BIZONYLAT where ID = 503"), 1);
        numbering.commit();
        const vouchers::Deletion d = vouchers::deleteVoucher(env.dm->IBDatabase(), qint64(503));
        QCOMPARE(d.changes.size(), size_t(3));
        QCOMPARE(numbers(env, 1), QString("B/000000001/2008 B/000000002/2008 B/000000003/2008 B/000000004/2008 "
                                          "B/000000005/2008"));
        QCOMPARE(dbInt(env, "select SORSZAM from BIZONYLAT_TOMB where ID = 1"), 5);
    }

    // A window that loaded the pad before another workstation's deletion prints the
    // voucher's number as stored now, not the one it loaded.
    void printingTakesTheNumberAsStoredNow()
    {
        LoggedIn env;
        ListRecorder lists;
        padWithVouchers(env, 1, "B", 5);
        std::vector<printing::Document> shown;
        printing::setPreviewRunner([&shown](printing::TFrmPreview& p) { shown.push_back(p.document()); });
        Shown stale(505);
        {
            Shown other(503);
            env.sink.answers = {true};
            other.w.BtnDelete->click();
        }
        stale.w.BtnNyomtat->click();
        printing::setPreviewRunner({});
        QCOMPARE(shown.size(), size_t(1));
        QVERIFY(shown.front().pages.front().find("B/000000004/2008"));
        QVERIFY(!shown.front().pages.front().find("B/000000005/2008"));
        QCOMPARE(stale.w.EdtBizonylatszam->text(), QString("B/000000004/2008"));
    }
};

QTEST_MAIN(VoucherDeleteTest)
#include "VoucherDeleteTest.moc"
