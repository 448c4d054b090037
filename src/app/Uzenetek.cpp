#include "app/Uzenetek.h"

#include "app/_kerdes.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

#include <QPointer>
#include <QPushButton>

QWidget* askingWindow()
{
    if (QWidget* w = QApplication::activeWindow()) return w;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<QMainWindow*>(w)) return w;
    return nullptr;
}

namespace {
// Around every box: a completion list or drop-down still open when the box appears
// would keep the keyboard after it closes (Enter and Tab stop moving, letters land in
// the list's field), so open popups are closed first; afterwards the keys go back to
// the window the user was working in, on the field the refusing code chose.
class BoxScope {
public:
    BoxScope() : window_(askingWindow())
    {
        for (int i = 0; i < 8; ++i) {
            QWidget* popup = QApplication::activePopupWidget();
            if (!popup) break;
            if (!popup->close()) popup->hide();
        }
    }
    ~BoxScope()
    {
        if (window_ && window_->isVisible()) window_->activateWindow();
    }
    QWidget* parent() const { return window_; }

private:
    QPointer<QWidget> window_;
};

void box(QMessageBox::Icon icon, const QString& title, const QString& text)
{
    BoxScope scope;
    // The engine's own words behind a failure ("Részletek: …", usually English) go into
    // the box's details section: the user reads the Hungarian sentence first, and can
    // still copy the details for whoever helps.
    static const QString kDetails = QStringLiteral("\nRészletek: ");
    const qsizetype at = text.indexOf(kDetails);
    QMessageBox m(icon, title, at < 0 ? text : text.left(at), QMessageBox::NoButton, scope.parent());
    QPushButton* ok = m.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    if (at >= 0) m.setDetailedText(text.mid(at + kDetails.size()));
    m.setDefaultButton(ok);
    m.exec();
}
}  // namespace

void DialogMessageSink::showWarning(const QString& text)
{
    box(QMessageBox::Warning, QStringLiteral("Figyelmeztetés"), text);
}

void DialogMessageSink::showInfo(const QString& text)
{
    box(QMessageBox::Information, QStringLiteral("Információ"), text);
}

void DialogMessageSink::showMessage(const QString& text)
{
    box(QMessageBox::NoIcon, QApplication::applicationName(), text);
}

void DialogMessageSink::showError(const QString& text)
{
    box(QMessageBox::Critical, QApplication::applicationName(), text);
}

bool DialogMessageSink::askYesNo(const QString& l1, const QString& l2, const QString& l3, bool defaultYes)
{
    BoxScope scope;
    TFrm_Kerdes dlg(scope.parent());
    dlg.setLines(l1, l2, l3);
    dlg.DefaultYes = defaultYes;
    dlg.exec();
    return dlg.Answer;
}
