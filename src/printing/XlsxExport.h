#pragma once

#include "printing/XlsxWriter.h"

#include <functional>

class QWidget;

// The spreadsheet export as the user runs it: a file dialog, the progress window, the
// desktop's application for the saved file. The writing itself is printing/XlsxWriter.h.
namespace printing {

// The export as the preview's button runs it: the "Feldolgozás" progress window
// advances per record. True when the file was saved; a failure is reported to the user
// in Hungarian here.
bool SaveAsExcelFile(RowSource& rows, const QString& fileName, const QString& sheetName);

// The whole action: asks for a file name (proposing .xlsx), saves, and opens the saved
// file with the desktop's default application; where nothing can open it, tells the
// user where it was saved. Returns the saved file's path, empty when cancelled or failed.
QString exportToSpreadsheet(RowSource& rows, QWidget* parent = nullptr);

// Seams that tests replace (empty restores the real dialog / desktop opener).
// The save dialog: returns the chosen path, empty when cancelled.
using SaveFileDialog = std::function<QString(QWidget* parent, const QString& caption, const QString& suggestedName,
                                             const QString& filter)>;
void setSaveFileDialog(SaveFileDialog dialog);
// Opens a file with the default application; false when no application can open it.
using FileOpener = std::function<bool(const QString& path)>;
void setFileOpener(FileOpener opener);
// The seams as the windows call them.
QString saveFileName(QWidget* parent, const QString& caption, const QString& suggestedName, const QString& filter);
bool openFile(const QString& path);

}  // namespace printing
