#include "printing/XlsxExport.h"

#include "common/Messages.h"
#include "common/Progress.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

#include <memory>

namespace printing {

namespace {

SaveFileDialog& dialogFn()
{
    static SaveFileDialog f;
    return f;
}
FileOpener& openerFn()
{
    static FileOpener f;
    return f;
}

}  // namespace

void setSaveFileDialog(SaveFileDialog dialog) { dialogFn() = std::move(dialog); }
void setFileOpener(FileOpener opener) { openerFn() = std::move(opener); }

QString saveFileName(QWidget* parent, const QString& caption, const QString& suggestedName, const QString& filter)
{
    return dialogFn() ? dialogFn()(parent, caption, suggestedName, filter)
                      : QFileDialog::getSaveFileName(parent, caption, suggestedName, filter);
}

bool openFile(const QString& path)
{
    return openerFn() ? openerFn()(path) : QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool SaveAsExcelFile(RowSource& rows, const QString& fileName, const QString& sheetName)
{
    // The window the user works in gets the keyboard back once the progress window is
    // gone (a preview whose Esc must still close it).
    QPointer<QWidget> working = QApplication::activeWindow();
    std::unique_ptr<common::Progress> progress = common::startProgress(qMax(1, rows.rowCount()));
    QString error;
    const bool ok = writeXlsx(
        rows, fileName, sheetName, [&] { progress->step(); }, &error);
    progress.reset();
    if (working && working->isVisible()) working->activateWindow();
    if (!ok)
        ShowWarning(
            QStringLiteral("A táblázat mentése nem sikerült:\n%1\n%2").arg(QDir::toNativeSeparators(fileName), error));
    return ok;
}

QString exportToSpreadsheet(RowSource& rows, QWidget* parent)
{
    const QString caption = QStringLiteral("Mentés táblázatba");
    const QString filter = QStringLiteral("Excel állományok (*.xlsx)");
    const QString suggested = QStringLiteral("Adatok.xlsx");
    QString path = saveFileName(parent, caption, suggested, filter);
    if (path.isEmpty()) return {};
    // The dialog's default extension: a name typed without one gets .xlsx.
    if (QFileInfo(path).suffix().compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".xlsx");
    if (!SaveAsExcelFile(rows, path, QStringLiteral("Adatok"))) return {};
    if (!openFile(path))
        ShowInfo(QStringLiteral("A táblázat elkészült, de nincs program, amely megnyitná.\nA mentett állomány: %1")
                     .arg(QDir::toNativeSeparators(path)));
    return path;
}

}  // namespace printing
