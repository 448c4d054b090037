#include "app/Uzenetek.h"

#include "app/_kerdes.h"

#include <QApplication>
#include <QMessageBox>

namespace {
void box(QMessageBox::Icon icon, const QString& title, const QString& text)
{
    QMessageBox m(icon, title, text, QMessageBox::NoButton, QApplication::activeWindow());
    m.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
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

bool DialogMessageSink::askYesNo(const QString& l1, const QString& l2, const QString& l3,
                                 bool defaultYes)
{
    TFrm_Kerdes dlg(QApplication::activeWindow());
    dlg.setLines(l1, l2, l3);
    dlg.DefaultYes = defaultYes;
    dlg.exec();
    return dlg.Answer;
}
