// Data for whole runs compared across engines and interruptions: a source with every phase at work
// and a target with its cities, and everything a run writes, read back in a fixed order.
#pragma once

#include <string>
#include <vector>

#include "support/scratch_database.h"

namespace testsupport {

// `products` products (as ProductRows makes them), customers with and without addresses and
// suppliers of both person types, in two cities.
std::vector<std::u16string> WholeRunSource(int products);
// The target's cities for those of the source, and rows of an earlier conversion for the run to
// clear.
std::vector<std::u16string> WholeRunTarget();

// Every row of every table a run writes, each table in the order of its key.
RowList TargetRows(const ScratchDatabase& target);

// `count` more suppliers for the source, from ID 100 on.
std::vector<std::u16string> MoreSuppliers(int count);
// For the target: a trigger on ACADFORN that refuses the supplier with the code `code`, which no
// check can foresee (117 is the 20th of WholeRunSource with MoreSuppliers), and a table that no
// run touches, with a row.
std::vector<std::u16string> RefuseSupplier(int code);
std::vector<std::u16string> UnrelatedTable();
// TargetRows, then CIDADE and the unrelated table: everything a run or a restore could change.
RowList EveryTargetRow(const ScratchDatabase& target);

}  // namespace testsupport
