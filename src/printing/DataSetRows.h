#pragma once

#include "dbaware/DbGrid.h"
#include "printing/Report.h"

namespace db {
class DataSet;
}

namespace printing {

// The rows of a data set as a report's detail source. moveTo() moves the data set's
// current row (so hooks read it through the data set as usual); done() puts it back on
// the row it was on before the layout. The data set is not owned and must stay open.
//
// Display texts: Money "#,##0.00" ("12 500,00"), timestamps as the short date (with the
// time when it is not midnight), numbers as they are, NULL as an empty text. With grid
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
    std::vector<Column> columns() const override;
    void done() override;

    db::DataSet& dataSet() const { return ds_; }

private:
    db::DataSet& ds_;
    std::vector<dbaware::GridColumn> columns_;
    int saved_ = -2;
};

// The display text of a value as the reports print it (see above).
QString displayText(const db::Value& value);

}  // namespace printing
