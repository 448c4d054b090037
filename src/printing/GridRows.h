#pragma once

#include "printing/DataSetRows.h"

namespace dbaware {
class DbGrid;
}

namespace printing {

// The rows and columns a grid shows, as a report's detail source and the spreadsheet
// export's rows: the grid's data set, with its titles, its order and its display
// functions. The grid's data set must stay open while the rows are used.
DataSetRows gridRows(const dbaware::DbGrid& grid);

}  // namespace printing
