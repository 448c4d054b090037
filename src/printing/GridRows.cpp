/*
 * Turns a grid into report rows: DataSetRows over the grid's data set, carrying each grid column's
 * field, title, width and display function.
 */
#include "printing/GridRows.h"

#include "dbaware/DbGrid.h"

namespace printing {

DataSetRows gridRows(const dbaware::DbGrid& grid)
{
    std::vector<DataColumn> columns;
    for (const dbaware::GridColumn& c : grid.gridModel()->columns())
        columns.push_back(DataColumn{c.field, c.title, c.widthChars, c.display});
    return DataSetRows(*grid.dataSet(), std::move(columns));
}

}  // namespace printing
