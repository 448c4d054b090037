#include "dbaware/WindowPlacement.h"

#include <QSettings>
#include <QWidget>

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
    if (!g.isEmpty()) window->restoreGeometry(g);
}

void savePlacement(const QWidget* window, const QString& name, int userId)
{
    QSettings s(QStringLiteral("Tamorin"), QStringLiteral("Tamorin"));
    s.setValue(key(name, userId), window->saveGeometry());
}

}  // namespace dbaware
