#pragma once

#include <QString>

class QWidget;

namespace dbaware {

// Remembers a window's position, size and state between runs, per user, in the
// program's settings (QSettings "Tamorin/Tamorin", group "Placement/<user>/<window>").
void restorePlacement(QWidget* window, const QString& name, int userId);
void savePlacement(const QWidget* window, const QString& name, int userId);

// Closes a child window the way its close box does: inside the main window the frame is
// closed (which asks the window first), otherwise the window itself.
void closeWindow(QWidget* window);

}  // namespace dbaware
