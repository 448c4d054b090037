// Every window of the program inside the main window at the screen sizes the users have:
// the window lies inside the MDI area, its buttons can be seen and reached, its grid
// columns show their titles and texts whole; and Enter walks every master-data window's
// fields in tab order without sticking.

#include "AppFixture.h"

#include "dbaware/DbGrid.h"
#include "shell/Main.h"
#include "shell/WindowRegistry.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using testsupport::LoggedIn;

namespace {

// The actions that open a child window (the others run a command or a modal dialog).
QStringList windowActions(TFrmMain& main)
{
    static const QStringList commands{"ActKilepes", "Adatbzismentse1", "Adatbzisvisszatlts1",
                                      "Nvjegy1",    "Frissit",         "Egyenlegjavitas1"};
    QStringList out;
    for (QAction* a : main.findChildren<QAction*>()) {
        if (a->objectName().isEmpty() || commands.contains(a->objectName()) || !a->isEnabled()) continue;
        out << a->objectName();
    }
    out.sort();
    return out;
}

QString describe(const QWidget* w)
{
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), w->windowTitle());
}

// The frame inside the MDI area's visible part, every visible push button inside its
// window and on top at its centre, every grid column as wide as its title and texts.
void checkFits(TFrmMain& main, QMdiSubWindow* sub, const QString& context)
{
    QWidget* viewport = main.mdiArea()->viewport();
    QVERIFY2(viewport->rect().contains(sub->geometry()),
             qPrintable(QStringLiteral("%1: frame %2,%3 %4x%5 outside the area %6x%7")
                            .arg(context)
                            .arg(sub->x())
                            .arg(sub->y())
                            .arg(sub->width())
                            .arg(sub->height())
                            .arg(viewport->width())
                            .arg(viewport->height())));
    QWidget* w = sub->widget();
    // The window's contents are not larger than its frame (a layout whose minimum does not
    // fit is cut off at the frame's edge, taking the buttons with it).
    QVERIFY2(sub->rect().contains(w->geometry()),
             qPrintable(QStringLiteral("%1: contents %2x%3 larger than the frame %4x%5")
                            .arg(context)
                            .arg(w->width())
                            .arg(w->height())
                            .arg(sub->width())
                            .arg(sub->height())));
    for (QPushButton* b : w->findChildren<QPushButton*>()) {
        if (!b->isVisible()) continue;
        const QRect r(b->mapTo(w, QPoint(0, 0)), b->size());
        QVERIFY2(w->rect().contains(r),
                 qPrintable(QStringLiteral("%1: button \"%2\" cut off").arg(context, b->text())));
        const QRect inArea(b->mapTo(viewport, QPoint(0, 0)), b->size());
        QVERIFY2(viewport->rect().contains(inArea) && sub->geometry().contains(inArea),
                 qPrintable(QStringLiteral("%1: button \"%2\" outside the visible area").arg(context, b->text())));
        QWidget* top = w->childAt(r.center());
        QVERIFY2(top && (top == b || b->isAncestorOf(top)),
                 qPrintable(
                     QStringLiteral("%1: button \"%2\" covered by %3")
                         .arg(context, b->text(),
                              top ? QString::fromLatin1(top->metaObject()->className()) : QStringLiteral("nothing"))));
    }
    for (dbaware::DbGrid* g : w->findChildren<dbaware::DbGrid*>()) {
        if (!g->isVisible()) continue;
        const QFontMetrics hf(g->horizontalHeader()->font());
        const QFontMetrics cf(g->font());
        for (int c = 0; c < g->model()->columnCount(); ++c) {
            const QString title = g->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            QVERIFY2(g->columnWidth(c) >= hf.horizontalAdvance(title) + 8,
                     qPrintable(QStringLiteral("%1: column \"%2\" narrower than its title").arg(context, title)));
            for (int r = 0; r < g->model()->rowCount(); ++r) {
                const QString text = g->model()->index(r, c).data().toString();
                QVERIFY2(g->columnWidth(c) >= cf.horizontalAdvance(text) + 8 ||
                             g->columnWidth(c) >= 40 * cf.averageCharWidth(),
                         qPrintable(QStringLiteral("%1: \"%2\" cut in column \"%3\"").arg(context, text, title)));
            }
        }
    }
}

QMdiSubWindow* openByAction(TFrmMain& main, const QString& action)
{
    main.action(action)->trigger();
    QTest::qWait(20);
    return main.mdiArea()->activeSubWindow();
}

bool isInput(QWidget* w)
{
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w) ||
           qobject_cast<QCheckBox*>(w) || qobject_cast<QPlainTextEdit*>(w);
}

// The inputs a user reaches by Tab from `first`, in the window's focus chain.
QList<QWidget*> tabOrder(QWidget* window, QWidget* first)
{
    QList<QWidget*> out;
    QWidget* w = first;
    do {
        if (isInput(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() &&
            window->isAncestorOf(w))
            out << w;
        w = w->nextInFocusChain();
    } while (w && w != first);
    return out;
}

}  // namespace

class WindowFitTest : public QObject {
    Q_OBJECT
private slots:
    void everyWindowFits_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1024x768") << QSize(1024, 768);
        QTest::newRow("1280x800") << QSize(1280, 800);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }

    // Catches windows taller or wider than the area (buttons under the status bar),
    // buttons laid over one another, and grid columns cut short.
    void everyWindowFits()
    {
        QFETCH(QSize, size);
        LoggedIn env;
        TFrmMain main;
        registerWindows(main);
        main.resize(size);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        const QStringList actions = windowActions(main);
        QVERIFY(actions.size() >= 18);
        for (const QString& action : actions) {
            QMdiSubWindow* sub = openByAction(main, action);
            QVERIFY2(sub, qPrintable(action));
            // TAMORIN_WINDOW_SHOTS=folder keeps a picture of each window for a look by eye.
            const QString shots = qEnvironmentVariable("TAMORIN_WINDOW_SHOTS");
            if (!shots.isEmpty())
                main.grab().save(QDir(shots).filePath(QStringLiteral("%1-%2.png").arg(size.width()).arg(action)));
            checkFits(main, sub, action + QStringLiteral(": ") + describe(sub->widget()));
            // A voucher window grows when the pad is chosen: its second page must fit too.
            if (action == u"ActBeveteli" || action == u"ActKiadasi") {
                QWidget* focus =
                    QApplication::focusWidget() ? QApplication::focusWidget() : sub->widget()->focusWidget();
                QVERIFY(focus);
                QTest::keyClick(focus, Qt::Key_Return);
                QTest::qWait(20);
                checkFits(main, sub, action + QStringLiteral(" (tétel lap): ") + describe(sub->widget()));
            }
            sub->close();
            QTest::qWait(10);
        }
    }

    // A window opened while another is maximised comes with its own title bar and close
    // box, inside the area.
    void windowOpenedOverAMaximisedOneKeepsItsFrame()
    {
        LoggedIn env;
        TFrmMain main;
        registerWindows(main);
        main.resize(1280, 800);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QMdiSubWindow* search = openByAction(main, "ActBizonylatKeres");
        search->showMaximized();
        QTest::qWait(20);
        QMdiSubWindow* voucher = openByAction(main, "ActKiadasi");
        QVERIFY(voucher != search);
        QVERIFY(!voucher->isMaximized());
        QVERIFY(voucher->windowFlags() & Qt::WindowTitleHint);
        checkFits(main, voucher, QStringLiteral("Kiadási over a maximised search"));
    }

    // Enter alone walks every field of every master-data window in tab order: no field
    // keeps the focus (a spin box used to swallow Enter), none is skipped.
    void enterWalksEveryMasterDataWindow_data()
    {
        QTest::addColumn<QString>("action");
        for (const char* a : {"ActAfa", "ActBankszamla", "ActVaros", "ActOrszag", "ActJogcim", "ActDeviza", "ActCeg",
                              "ActPenztar", "ActBizonylatTomb", "ActPartner", "ActFelhasznalok", "Rendszerbelltsok1"})
            QTest::newRow(a) << QString::fromLatin1(a);
    }
    void enterWalksEveryMasterDataWindow()
    {
        QFETCH(QString, action);
        LoggedIn env;
        TFrmMain main;
        registerWindows(main);
        main.resize(1280, 800);
        main.show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QMdiSubWindow* sub = openByAction(main, action);
        QVERIFY(sub);
        QWidget* window = sub->widget();
        // Into editing as a user gets there: F5 for a new row (F4 for the settings row).
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window,
                        action == u"Rendszerbelltsok1" ? Qt::Key_F4 : Qt::Key_F5);
        QTest::qWait(20);
        QWidget* first = QApplication::focusWidget();
        if (!first || !isInput(first) || !window->isAncestorOf(first)) {
            // A window that leaves the focus on a button: the user clicks the first field.
            const QList<QWidget*> all = tabOrder(window, window->nextInFocusChain());
            QVERIFY(!all.isEmpty());
            QTest::mouseClick(all.first(), Qt::LeftButton, {}, QPoint(5, 5));
            first = QApplication::focusWidget();
        }
        QVERIFY2(first && isInput(first), qPrintable(action));
        const QList<QWidget*> expected = tabOrder(window, first);
        QList<QWidget*> visited{first};
        for (int press = 0; press < 4 * expected.size() && visited.size() < expected.size(); ++press) {
            QWidget* before = QApplication::focusWidget();
            QTest::keyClick(before, Qt::Key_Return);
            QTest::qWait(5);
            // A list that opens when the focus moves into a combo takes the next Enter,
            // which chooses from it and closes it.
            if (QWidget* popup = QApplication::activePopupWidget()) {
                QWidget* inPopup = QApplication::focusWidget();
                QTest::keyClick(inPopup && popup->isAncestorOf(inPopup) ? inPopup : popup, Qt::Key_Return);
                QTest::qWait(5);
            }
            QWidget* now = QApplication::focusWidget();
            QVERIFY2(now != before, qPrintable(QStringLiteral("%1: Enter stuck in %2 (%3)")
                                                   .arg(action, QString::fromLatin1(before->metaObject()->className()),
                                                        before->objectName())));
            if (!isInput(now)) {
                qInfo() << action << "Enter left the fields at" << now << "after" << before;
                break;
            }
            visited << now;
        }
        QCOMPARE(visited.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(visited[i] == expected[i],
                     qPrintable(QStringLiteral("%1: field %2 out of tab order").arg(action).arg(i)));
    }
};

QTEST_MAIN(WindowFitTest)
#include "WindowFitTest.moc"
