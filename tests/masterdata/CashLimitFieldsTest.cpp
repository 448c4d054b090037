// The limits' fields of the cash desk, partner and company windows, by keys: what a new
// row starts with (no holding limit, a business partner, the statutory 1 500 000), what
// is written, and the amounts refused with nothing written (a negative limit; a company
// limit left empty, which would read as 1 500 000 while looking like "none").

#include "AppFixture.h"

#include "common/Money.h"
#include "masterdata/Ceg.h"
#include "masterdata/Partner.h"
#include "masterdata/Penztarak.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using testsupport::dbText;
using testsupport::LoggedIn;

namespace {

bool tabTo(QWidget* target)
{
    for (int i = 0; i < 40 && QApplication::focusWidget() != target; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return QApplication::focusWidget() == target;
}

void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(k), m);
}

// Types over the focused field.
void typeOver(const QString& text)
{
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Backspace);
    if (!text.isEmpty()) QTest::keyClicks(QApplication::focusWidget(), text);
}

void save(TFrmAlap& w)
{
    QVERIFY(tabTo(w.BtnOk));
    key(Qt::Key_Space);
}

}  // namespace

class CashLimitFieldsTest : public QObject {
    Q_OBJECT
private slots:
    void deskHoldingLimit()
    {
        LoggedIn env;
        TFrmPenztarak w;
        testsupport::showWindow(w);
        struct Case {
            const char* typed;
            const char* stored;  // "-" for NULL
            bool refused;
            const char* atOnce = nullptr;  // refused when the field is left, with this message
        };
        // A negative limit is refused as it is typed and the stored value stays; empty
        // means none.
        const Case cases[] = {{"150000", "150000.00", false},
                              {"-5", "150000.00", true, "Az összeg nem lehet negatív: „-5”."},
                              {"", "-", false},
                              {"90000,50", "90000.50", false}};
        for (const Case& c : cases) {
            const int shown = env.sink.entries.size();
            if (w.QryPenztar.state() == db::DataSet::State::Browse) key(Qt::Key_F4);
            QVERIFY(tabTo(w.EdtMaxZaro));
            typeOver(QString::fromLatin1(c.typed));
            if (c.atOnce) {
                key(Qt::Key_Tab);  // not left
                QCOMPARE(QApplication::focusWidget(), w.EdtMaxZaro);
                QCOMPARE(env.sink.texts().value(shown), QString::fromUtf8(c.atOnce));
            } else {
                save(w);
            }
            QCOMPARE(int(env.sink.entries.size()) > shown, c.refused);
            QCOMPARE(w.QryPenztar.isEditing(), c.refused);
            QCOMPARE(
                dbText(env, "select coalesce(cast(MAX_ZARO_KESZLET as varchar(20)), '-') from PENZTAR where ID = 1"),
                QString::fromLatin1(c.stored));
        }
        if (w.QryPenztar.isEditing()) {
            QVERIFY(tabTo(w.BtnMegsem));
            key(Qt::Key_Space);
        }
        // A new desk starts without a limit.
        key(Qt::Key_F5);
        QCOMPARE(w.QryPenztar.state(), db::DataSet::State::Insert);
        QVERIFY(w.EdtMaxZaro->text().isEmpty());
    }

    void privatePersonFlag()
    {
        LoggedIn env;
        TFrmPartner w;
        testsupport::showWindow(w);
        // Ticked, and a partner left as it starts: a business (0, never NULL, which the
        // lists of another program would read differently).
        for (bool tick : {true, false}) {
            key(Qt::Key_F5);
            QCOMPARE(w.QryPartner.state(), db::DataSet::State::Insert);
            QVERIFY(!w.ChkMaganszemely->isChecked());
            const QString name = tick ? QStringLiteral("Kis Pista") : QStringLiteral("Teszt Kft");
            QTest::keyClicks(QApplication::focusWidget(), name);
            if (tick) {
                QVERIFY(tabTo(w.ChkMaganszemely));
                key(Qt::Key_Space);
            }
            save(w);
            QCOMPARE(w.QryPartner.state(), db::DataSet::State::Browse);
            QCOMPARE(dbText(env, QString("select coalesce(cast(MAGANSZEMELY as varchar(5)), '-') from PARTNER "
                                         "where NEV = '%1'")
                                     .arg(name)),
                     tick ? QString("1") : QString("0"));
        }
    }

    void companyPaymentLimit()
    {
        LoggedIn env;
        TFrmCeg w;
        testsupport::showWindow(w);
        QCOMPARE(common::Money::parse(w.EdtKpKorlat->text()), std::optional(common::Money::fromUnits(1500000)));
        struct Case {
            const char* typed;
            const char* stored;
            bool refused;
            const char* atOnce = nullptr;  // refused when the field is left, with this message
        };
        const Case cases[] = {{"0", "0.00", false},  // off
                              {"", "0.00", true},
                              {"-1", "0.00", true, "Az összeg nem lehet negatív: „-1”."},
                              {"2000000", "2000000.00", false}};
        for (const Case& c : cases) {
            const int shown = env.sink.entries.size();
            if (w.QryCeg.state() == db::DataSet::State::Browse) key(Qt::Key_F4);
            QVERIFY(tabTo(w.EdtKpKorlat));
            typeOver(QString::fromLatin1(c.typed));
            if (c.atOnce) {
                key(Qt::Key_Tab);  // not left
                QCOMPARE(env.sink.texts().value(shown), QString::fromUtf8(c.atOnce));
            } else {
                save(w);
            }
            QCOMPARE(int(env.sink.entries.size()) > shown, c.refused);
            QCOMPARE(w.QryCeg.isEditing(), c.refused);
            if (c.refused) QCOMPARE(QApplication::focusWidget(), w.EdtKpKorlat);
            QCOMPARE(dbText(env, "select KP_FIZETESI_KORLAT from CEG where ID = 1"), QString::fromLatin1(c.stored));
        }
        // A new company starts with the statutory limit.
        key(Qt::Key_F5);
        QCOMPARE(w.QryCeg.state(), db::DataSet::State::Insert);
        QCOMPARE(common::Money::parse(w.EdtKpKorlat->text()), std::optional(common::Money::fromUnits(1500000)));
        QVERIFY(tabTo(w.BtnMegsem));
        key(Qt::Key_Space);
    }
};

QTEST_MAIN(CashLimitFieldsTest)
#include "CashLimitFieldsTest.moc"
