#pragma once

#include "printing/Report.h"

#include <functional>

class QWidget;

namespace printing {

// Writes the rows as an .xlsx workbook with one sheet `sheetName`: row 1 the columns'
// display labels in bold, then one row per record: amounts as numbers shown "#,##0.00",
// whole numbers as numbers, dates as dates shown "yyyy. mm. dd." (with the time when it
// is not midnight), everything else as its display text (RowSource::cellAt()), so the
// spreadsheet can sum and sort them. `step` is called once
// per record written. Returns false, with libxlsxwriter's reason in *error, when the file
// cannot be written; a failed write never leaves a half file under the name.
bool writeXlsx(RowSource& rows, const QString& fileName, const QString& sheetName,
               const std::function<void()>& step = {}, QString* error = nullptr);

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
