#pragma once

#include "printing/Report.h"

#include <functional>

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

}  // namespace printing
