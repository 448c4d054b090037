#pragma once

#include "db/TableDesc.h"

#include <vector>

// The master-data tables as the program writes them: one description each, read by the
// windows that keep them (and by anything else that must agree with them).
namespace db::tables {

const TableDesc& orszag();
const TableDesc& varos();
const TableDesc& deviza();
const TableDesc& cimletek();
const TableDesc& bank();
const TableDesc& afa();
const TableDesc& jogcim();
const TableDesc& partner();
const TableDesc& ugyintezo();
const TableDesc& ceg();
const TableDesc& penztaros();
const TableDesc& penztar();
const TableDesc& nyito();
const TableDesc& bizonylatTomb();
const TableDesc& prgSet();

// Every description above, for checks that walk them all.
std::vector<const TableDesc*> all();

}  // namespace db::tables
