// The cashier at the voucher window, keys only.

#include "Cashier.h"

#include "shell/Main.h"
#include "vouchers/BeKiParent.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>

namespace scenario {

QString focusName()
{
    QWidget* w = Program::keyTarget();
    if (!w) return QStringLiteral("<none>");
    QString n = QString::fromLatin1(w->metaObject()->className());
    if (auto* b = qobject_cast<QPushButton*>(w)) n += QStringLiteral(" '") + b->text() + u'\'';
    if (auto* e = qobject_cast<QLineEdit*>(w)) n += QStringLiteral(" «") + e->text() + u'»';
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* c = qobject_cast<QComboBox*>(p)) {
            n += QStringLiteral(" in ") + QString::fromLatin1(c->metaObject()->className());
            break;
        }
    return n;
}

TFrmBeKiParent* voucherWindow(Program& p)
{
    if (QMdiSubWindow* sub = p.mainWindow().mdiArea()->activeSubWindow())
        return qobject_cast<TFrmBeKiParent*>(sub->widget());
    return nullptr;
}

QString year() { return QString::number(QDate::currentDate().year()); }

bool Cashier::focusOn(QWidget* field) const
{
    QWidget* f = QApplication::focusWidget();
    return f && (f == field || field->isAncestorOf(f));
}

void Cashier::open(bool income)
{
    p.key(Qt::Key_P, Qt::AltModifier);
    if (!income) p.key(Qt::Key_Down);
    p.key(Qt::Key_Return);
    Program::settle(30);
    w = voucherWindow(p);
    QVERIFY(w);
    QVERIFY(focusOn(w->BtnBizTombValaszt));
    p.key(Qt::Key_Return);  // "Tovább" on the remembered desk and pad
    QVERIFY(focusOn(w->CmbPartner));
}

void Cashier::record(const QString& partner, const QString& date, const std::vector<Line>& lines)
{
    QVERIFY2(focusOn(w->CmbPartner), qPrintable(focusName()));
    if (!partner.isEmpty()) {
        p.type(partner);
        Program::settle(20);
        QVERIFY(QApplication::activePopupWidget());
        p.key(Qt::Key_Return);  // takes the entry the list stands on
    }
    p.key(Qt::Key_Return);
    QVERIFY2(focusOn(w->DtpDatum), qPrintable(focusName()));
    if (!date.isEmpty()) p.type(date);
    p.key(Qt::Key_Return);
    QVERIFY2(focusOn(w->CmbJogcim), qPrintable(focusName()));
    bool first = true;
    for (const Line& l : lines) {
        if (!first) {
            QVERIFY2(focusOn(w->BtnUjTetel), qPrintable(focusName()));
            p.key(Qt::Key_Return);
            QVERIFY2(focusOn(w->CmbJogcim), qPrintable(focusName()));
        }
        first = false;
        typeLine(l);
        if (QTest::currentTestFailed()) return;
    }
}

void Cashier::typeLine(const Line& l)
{
    p.type(l.title);
    Program::settle(20);
    if (QApplication::activePopupWidget()) p.key(Qt::Key_Return);  // the completion offered
    p.key(Qt::Key_Return);
    QVERIFY2(focusOn(w->EdtSzamlaszam), qPrintable(focusName()));
    p.type(l.invoice);
    p.keys({Qt::Key_Return, Qt::Key_Return});  // the ledger account comes from the title
    QVERIFY2(focusOn(w->EdtBrutto), qPrintable(focusName()));
    p.type(l.amount);
    p.keys({Qt::Key_Return, Qt::Key_Return, Qt::Key_Return});  // rate, cost centre
    QVERIFY2(focusOn(w->BtnOkTetel), qPrintable(focusName()));
    p.key(Qt::Key_Return);
    QVERIFY2(focusOn(w->BtnUjTetel), qPrintable(focusName()));
}

void Cashier::itemsBelongToHeader()
{
    const QString id = db::displayText(w->QryBizonylat.value("ID"));
    for (int r = 0; r < w->QryBizonylatTetel.recordCount(); ++r)
        QCOMPARE(db::displayText(w->QryBizonylatTetel.valueAt(r, w->QryBizonylatTetel.fieldIndex("BIZONYLAT_ID"))), id);
    QCOMPARE(qint64(w->QryBizonylatTetel.recordCount()),
             p.number(QString("select count(*) from BIZONYLAT_TETEL where ELO = 1 and BIZONYLAT_ID = %1").arg(id)));
}

}  // namespace scenario
