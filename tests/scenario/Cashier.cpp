// The cashier at the voucher window, keys only.

#include "Cashier.h"

#include "printing/Preview.h"
#include "printing/XlsxExport.h"
#include "shell/Main.h"
#include "vouchers/BeKiParent.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace scenario {

QString focusName()
{
    QWidget* w = Program::keyTarget();
    if (!w) return QStringLiteral("<none>");
    QString n = QString::fromLatin1(w->metaObject()->className());
    if (auto* b = qobject_cast<QPushButton*>(w)) n += QStringLiteral(" '") + b->text() + u'\'';
    if (auto* e = qobject_cast<QLineEdit*>(w)) n += QStringLiteral(" «") + e->text() + u'»';
    // Only the first combo box found going up is named, so a line edit inside an editable combo
    // reads as "QLineEdit «…» in QComboBox".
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

// True when the focus is on the field itself or on any widget inside it, so a combo whose embedded
// line edit holds the focus counts; false when nothing has focus.
bool Cashier::focusOn(QWidget* field) const
{
    QWidget* f = QApplication::focusWidget();
    return f && (f == field || field->isAncestorOf(f));
}

// Alt+P opens the "Pénztár" menu, whose first entry is the income voucher; one Down picks the
// expense voucher. A failed QVERIFY returns from this function only, so the caller must check
// QTest::currentTestFailed().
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

// Requires the focus on the partner combo. An empty partner or date keeps what the window shows.
// With no lines it stops with the focus on the title combo, so a caller can type the line by hand.
void Cashier::record(const QString& partner, const QString& date, const std::vector<Line>& lines)
{
    QVERIFY2(focusOn(w->CmbPartner), qPrintable(focusName()));
    if (!partner.isEmpty()) {
        p.type(partner);
        Program::settle(20);
        // The typed beginning must open the completion list; Return then takes its current entry,
        // and the second Return moves on to the date.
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
        // A failed check inside typeLine only leaves typeLine, so stop before typing further lines
        // into whatever field has the focus.
        if (QTest::currentTestFailed()) return;
    }
}

void Cashier::typeLine(const Line& l)
{
    p.type(l.title);
    Program::settle(20);
    p.key(Qt::Key_Return);  // takes the title the list offers (or the one typed) and goes on
    QVERIFY2(focusOn(w->EdtSzamlaszam), qPrintable(focusName()));
    p.type(l.invoice);
    p.keys({Qt::Key_Return, Qt::Key_Return});  // the ledger account comes from the title
    QVERIFY2(focusOn(w->EdtBrutto), qPrintable(focusName()));
    p.type(l.amount);
    p.keys({Qt::Key_Return, Qt::Key_Return, Qt::Key_Return});  // rate, cost centre
    QVERIFY2(focusOn(w->BtnOkTetel), qPrintable(focusName()));
    // The handler is registered before the Return that may open the dialog, so the account is
    // typed over as soon as it appears.
    if (!l.newTitleAccount.isEmpty())
        p.onNextWindow("NewTitleDialog", [this, l](QWidget*) {
            p.typeOver(l.newTitleAccount);
            p.key(Qt::Key_Return);
        });
    p.key(Qt::Key_Return);
    QVERIFY(!p.windowPending());
    QVERIFY2(focusOn(w->BtnUjTetel), qPrintable(focusName()));
}

// Every loaded item must carry the header's ID, and the loaded count must equal the live (ELO = 1)
// rows stored for it.
void Cashier::itemsBelongToHeader()
{
    const QString id = db::displayText(w->QryBizonylat.value("ID"));
    for (int r = 0; r < w->QryBizonylatTetel.recordCount(); ++r)
        QCOMPARE(db::displayText(w->QryBizonylatTetel.valueAt(r, w->QryBizonylatTetel.fieldIndex("BIZONYLAT_ID"))), id);
    QCOMPARE(qint64(w->QryBizonylatTetel.recordCount()),
             p.number(QString("select count(*) from BIZONYLAT_TETEL where ELO = 1 and BIZONYLAT_ID = %1").arg(id)));
}

// Empty when pdftotext does not finish within 30 s or exits non-zero. No-break and narrow no-break
// spaces become plain spaces, so thousands read "100 000,00". Simplifying collapses the layout's
// column gaps into single spaces.
QStringList pdfLines(const QString& file)
{
    QProcess p;
    p.start("pdftotext", {"-layout", file, "-"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    text.replace(QChar(0x00A0), u' ').replace(QChar(0x202F), u' ');
    QStringList lines;
    for (const QString& l : text.split(u'\n')) lines << l.simplified();
    return lines;
}

// The file opener only records paths, so no viewer is launched. The preview handler is set before
// the key that opens it. Returns false when the preview's steps have not finished within 20 s.
bool saveThroughPreview(Program& p, int key, Qt::KeyboardModifiers modifiers, const QString& pdfPath,
                        const QString& xlsxPath, QStringList* opened)
{
    auto done = std::make_shared<bool>(false);
    printing::setFileOpener([opened](const QString& path) {
        if (opened) *opened << path;
        return true;
    });
    p.onNextWindow("printing::TFrmPreview", [&p, pdfPath, xlsxPath, done](QWidget* w) {
        auto* preview = qobject_cast<printing::TFrmPreview*>(w);
        // The window shows while it lays the pages out: the keys wait for the pages, as a
        // person waits for the first page on screen.
        auto tries = std::make_shared<int>(0);
        auto act = std::make_shared<std::function<void()>>();
        *act = [&p, preview, pdfPath, xlsxPath, done, tries, act] {
            // Polls every 20 ms for at most 500 tries (about 10 s); after that it goes on even
            // with no page laid out.
            if (preview->PagesAvailable() == 0 && ++*tries < 500) {
                QTimer::singleShot(20, *act);
                return;
            }
            // The dialog answer is set before the button that opens the dialog is pressed.
            p.answerFileDialog(pdfPath);
            if (p.tabTo(preview->BtnPdf)) p.key(Qt::Key_Space);
            if (!xlsxPath.isEmpty()) {
                p.answerFileDialog(xlsxPath);
                if (p.tabTo(preview->BtnExcel)) p.key(Qt::Key_Space);
            }
            p.key(Qt::Key_Escape);
            if (preview->isVisible()) preview->close();  // a story gone wrong must not hang here
            *done = true;
        };
        QTimer::singleShot(20, *act);
    });
    p.key(key, modifiers);
    const bool finished = QTest::qWaitFor([&] { return *done; }, 20000);
    printing::setFileOpener({});
    Program::settle(30);
    return finished;
}

}  // namespace scenario
