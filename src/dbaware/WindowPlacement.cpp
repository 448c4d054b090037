#include "dbaware/WindowPlacement.h"

#include <QMdiSubWindow>
#include <QSettings>
#include <QWidget>

#include <algorithm>

namespace dbaware {

namespace {
QString key(const QString& name, int userId)
{
    return QStringLiteral("Placement/%1/%2/geometry").arg(userId).arg(name);
}
}  // namespace

void restorePlacement(QWidget* window, const QString& name, int userId)
{
    QSettings s(QStringLiteral("Tamorin"), QStringLiteral("Tamorin"));
    const QByteArray g = s.value(key(name, userId)).toByteArray();
    if (g.isEmpty() || !window->restoreGeometry(g)) return;
    // A child window comes back inside its frame: the main window may be smaller now
    // than when the place was remembered, and a window half outside cannot be reached.
    if (QWidget* frame = window->parentWidget()) {
        const QSize room = frame->size();
        QRect r = window->geometry();
        r.setSize(r.size().boundedTo(room).expandedTo(window->minimumSize()));
        r.moveLeft(std::clamp(r.left(), 0, std::max(0, room.width() - r.width())));
        r.moveTop(std::clamp(r.top(), 0, std::max(0, room.height() - r.height())));
        window->setGeometry(r);
    }
}

void savePlacement(const QWidget* window, const QString& name, int userId)
{
    QSettings s(QStringLiteral("Tamorin"), QStringLiteral("Tamorin"));
    s.setValue(key(name, userId), window->saveGeometry());
}

void closeWindow(QWidget* window)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        sub->close();
    else
        window->close();
}

}  // namespace dbaware
