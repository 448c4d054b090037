#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace reports {

// The save dialog of the exports. Filters are written "Description|*.ext"; the answer is
// the file name as the user gave it, empty when he cancelled. Tests install their own.
using SaveFileDialog = std::function<QString(QWidget* parent, const QString& filter)>;
QString askSaveFileName(QWidget* parent, const QString& filter);
void setSaveFileDialog(SaveFileDialog dialog);  // empty restores the real dialog

// The name with ".ext" added when it has no extension of its own.
QString withDefaultSuffix(const QString& fileName, const QString& suffix);

}  // namespace reports
