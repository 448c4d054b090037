#pragma once

#include "db/Value.h"
#include "printing/Report.h"

#include <functional>

namespace db {
class DataSet;
}

namespace printing {

// A column as a list shows it: the field, its title, the width a grid gives it in
// characters, and the function that turns a value into the text shown (empty: the
// display text below). The same four as a grid's column (printing/GridRows.h takes a
// grid's), so one list of columns serves the window's grid and its printout alike.
struct DataColumn {
    QString field;
    QString title;
    int widthChars = 10;
    std::function<QString(const db::Value&)> display = {};
};

// The rows of a data set as a report's detail source. moveTo() moves the data set's
// current row (so hooks read it through the data set as usual) with the data set's
// signals held back, so the window's grid and controls do not follow every row of a
// long report; done() releases them and puts the data set back on the row it was on
// before the layout. fieldTextAt() reads a row without moving at all. The data set is
// not owned and must stay open.
//
// Display texts: Money "#,##0.00" ("12 500,00"), timestamps as the short date (with the
// time when it is not midnight), numbers as they are, NULL as an empty text. The
// spreadsheet export takes amounts, whole numbers and dates as values (cellAt()). With
// columns the export and the field texts follow them: their titles, their order and their
// display functions (given a grid's, what the user sees is what is exported).
class DataSetRows final : public RowSource {
public:
    explicit DataSetRows(db::DataSet& dataSet, std::vector<DataColumn> columns = {});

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
    std::vector<DataColumn> columns_;
    QString textOf(const QString& field, const db::Value& value) const;
    int saved_ = -2;
    bool wasBlocked_ = false;
};

// The display text of a value as the reports print it (see above).
QString displayText(const db::Value& value);

}  // namespace printing
