#pragma once

// The row buffer of a DataSet, shared by its files; not for use outside the data set.

#include "db/DataSet.h"

namespace db {

struct DataSet::Row {
    std::vector<Value> values;
    // As loaded (the OLD_ parameters), kept only once the row has been changed: empty
    // means "as values". A list of a quarter of a million vouchers is not held twice.
    std::vector<Value> original;
    Change change = Change::None;
    qint64 seq = 0;  // order in which the changes were posted
    const std::vector<Value>& loaded() const { return original.empty() ? values : original; }
};

}  // namespace db
