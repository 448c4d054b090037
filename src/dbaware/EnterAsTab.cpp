#include "dbaware/EnterAsTab.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolButton>

namespace dbaware {

void EnterAsTab::install()
{
    static EnterAsTab* filter = nullptr;
    if (filter) return;
    filter = new EnterAsTab(qApp);
    qApp->installEventFilter(filter);
}

namespace {

// The window a field belongs to for Enter: the child window inside the main window (the
// focus must not wander off into the main window's bars), else the top-level window.
QWidget* ownWindow(QWidget* w)
{
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<QMdiSubWindow*>(p)) return p;
        if (p->isWindow()) return p;
    }
    return w->window();
}

// The next widget in the focus chain of w's window that takes focus by Tab, round to the
// window's first one after its last.
QWidget* nextFocusable(QWidget* w)
{
    QWidget* window = ownWindow(w);
    for (QWidget* n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain()) {
        if (n == window || !window->isAncestorOf(n)) continue;
        if ((n->focusPolicy() & Qt::TabFocus) && n->isVisible() && n->isEnabled() && !n->focusProxy()) return n;
    }
    return nullptr;
}

}  // namespace

bool EnterAsTab::escape(QWidget* focus)
{
    if (QApplication::activePopupWidget()) return false;
    QMdiSubWindow* sub = nullptr;
    for (QWidget* p = focus; p && !sub; p = p->parentWidget()) {
        // A cell being typed into (its editor has the focus, inside the grid) takes its Esc
        // back itself.
        if (p != focus && qobject_cast<QAbstractItemView*>(p)) return false;
        if (p->isWindow() && !qobject_cast<QMdiSubWindow*>(p)) return false;  // a dialog: its own cancel
        sub = qobject_cast<QMdiSubWindow*>(p);
    }
    if (!sub) return false;
    if (auto* window = dynamic_cast<EscapeKey*>(sub->widget()); window && window->cancelEdit()) return true;
    sub->close();
    return true;
}

bool EnterAsTab::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        return focus && watched == focus && escape(focus);
    }
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    QWidget* focus = QApplication::focusWidget();
    // Only the event meant for the focused widget: the filter sees it once per receiver.
    if (!focus || watched != focus) return false;
    if (QApplication::activePopupWidget()) return false;
    if (focus->property(kKeepsEnter).toBool()) return false;
    // Qt's standard dialogs (file, printer, colour…) keep their own Enter: it accepts them.
    if (auto* dialog = qobject_cast<QDialog*>(focus->window());
        dialog && QByteArray(dialog->metaObject()->className()).startsWith("Q"))
        return false;

    // Push and tool buttons are pressed; check boxes and radio buttons are fields.
    if (qobject_cast<QPushButton*>(focus) || qobject_cast<QToolButton*>(focus)) {
        auto* button = static_cast<QAbstractButton*>(focus);
        if (button->isEnabled()) button->click();
        return true;
    }
    // A field refusing what was typed into it keeps the focus (after its message).
    if (auto* check = dynamic_cast<LeaveCheck*>(focus); check && !check->mayLeave()) return true;
    QWidget* target = focus;
    // A grid's cell editor belongs to the grid: the grid moves to its next cell.
    for (QWidget* p = focus; p; p = p->parentWidget()) {
        if (auto* view = qobject_cast<QAbstractItemView*>(p)) {
            if (view->tabKeyNavigation()) {
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                QApplication::sendEvent(focus, &tab);
                return true;
            }
            target = view;
            break;
        }
    }
    // Moving the focus ourselves, not by a Tab key, keeps multi-line fields from taking
    // the Tab as text.
    if (QWidget* next = nextFocusable(target)) next->setFocus(Qt::TabFocusReason);
    return true;
}

}  // namespace dbaware
