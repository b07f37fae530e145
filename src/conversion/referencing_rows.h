// Rows of other tables that refer to the rows a run's clearing statements delete: the server
// would delete them too (ON DELETE CASCADE), change them (SET NULL, SET DEFAULT) or refuse the
// clearing (RESTRICT, NO ACTION), and the first two say nothing.
#pragma once

#include <vector>

#include "conversion/data_module.h"
#include "conversion/phase.h"
#include "conversion/schema_check.h"

namespace conversion {

// Such rows, found before the first change: the message names the referencing table, its
// constraint, what the deletion would do and how many rows it would touch.
class ReferencingRows : public SchemaError {
 public:
  using SchemaError::SchemaError;
};

// Counts, on the connected target of `module`, the rows of each foreign key from another table
// into a phase's table that refer to a row its clearing statement deletes (a table referring to
// itself is the run's own business). Throws ReferencingRows for the first foreign key with such
// rows, unless `allow_changes` and the key cascades, sets NULL or sets its default; a key that
// refuses the deletion always throws, since the clearing would fail.
void CheckReferencingRows(DataModule& module, const std::vector<const Phase*>& phases,
                          bool allow_changes);

}  // namespace conversion
