#pragma once

#include <QString>

class QWidget;

namespace dbaware {

// Remembers a window's position, size and state between runs, per user, in the
// program's settings (QSettings "Tamorin/Tamorin", group "Placement/<user>/<window>").
void restorePlacement(QWidget* window, const QString& name, int userId);
void savePlacement(const QWidget* window, const QString& name, int userId);

}  // namespace dbaware
