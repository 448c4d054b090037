/*
 * Sends save-file questions through a replaceable function kept in a function-local static, or to
 * the Qt dialog when none is installed. It also adds a default extension to names that have none.
 */
#include "reports/FileDialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace reports {

namespace {
SaveFileDialog& installed()
{
    static SaveFileDialog d;
    return d;
}

QString realDialog(QWidget* parent, const QString& filter)
{
    // "Description|*.ext" becomes Qt's "Description (*.ext)".
    QString qtFilter = filter;
    const int bar = filter.indexOf(u'|');
    if (bar >= 0) qtFilter = filter.left(bar) + QStringLiteral(" (") + filter.mid(bar + 1) + u')';
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Mentés másként"), QString(), qtFilter);
}
}  // namespace

QString askSaveFileName(QWidget* parent, const QString& filter)
{
    if (installed()) return installed()(parent, filter);
    return realDialog(parent, filter);
}

void setSaveFileDialog(SaveFileDialog dialog) { installed() = std::move(dialog); }

QString withDefaultSuffix(const QString& fileName, const QString& suffix)
{
    // With suffix "csv", "report" and "report." both become "report.csv", while "a.txt" and an
    // empty name stay as they are.
    if (fileName.isEmpty() || !QFileInfo(fileName).suffix().isEmpty()) return fileName;
    return fileName.endsWith(u'.') ? fileName + suffix : fileName + u'.' + suffix;
}

}  // namespace reports
