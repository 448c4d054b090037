#pragma once

#include "dbaware/DbGrid.h"
#include "printing/Report.h"

namespace db {
class DataSet;
}

namespace printing {

// The rows of a data set as a report's detail source. moveTo() moves the data set's
// current row (so hooks read it through the data set as usual) with the data set's
// signals held back, so the window's grid and controls do not follow every row of a
// long report; done() releases them and puts the data set back on the row it was on
// before the layout. fieldTextAt() reads a row without moving at all. The data set is
// not owned and must stay open.
//
// Display texts: Money "#,##0.00" ("12 500,00"), timestamps as the short date (with the
// time when it is not midnight), numbers as they are, NULL as an empty text. The
// spreadsheet export takes amounts, whole numbers and dates as values (cellAt()). With grid
// columns the export and the field texts follow the grid: its titles, its order and its
// display functions (what the user sees is what is exported).
class DataSetRows final : public RowSource {
public:
    explicit DataSetRows(db::DataSet& dataSet, std::vector<dbaware::GridColumn> columns = {});
    // The rows and columns a grid shows.
    explicit DataSetRows(const dbaware::DbGrid& grid);

    int rowCount() const override;
    void moveTo(int row) override;
    QString fieldText(const QString& field) const override;
    QString fieldTextAt(int row, const QString& field) override;
    // Money as an amount, whole numbers as integers, timestamps and dates as dates; a
    // field the grid shows through a display function, and any other, as its text.
    Cell cellAt(int row, const QString& field) override;
    std::vector<Column> columns() const override;
    void done() override;

    db::DataSet& dataSet() const { return ds_; }

private:
    db::DataSet& ds_;
    std::vector<dbaware::GridColumn> columns_;
    QString textOf(const QString& field, const db::Value& value) const;
    int saved_ = -2;
    bool wasBlocked_ = false;
};

// The display text of a value as the reports print it (see above).
QString displayText(const db::Value& value);

}  // namespace printing
