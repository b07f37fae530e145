// Whether a file the program writes for the operator (a findings report, a backup, the bug report
// file) may replace what is at its destination. One slip of tab completion must never cost the
// shop's database, and a file prepared by someone else must never receive names and addresses.
#pragma once

#include <filesystem>
#include <vector>

#include "files/file_error.h"

namespace files {

// Throws FileError, with a plain message naming `destination`, when it must not be written:
//  - it is a symbolic link (never followed), a folder, a device or a pipe;
//  - it is a file of another user;
//  - it starts with a Firebird or InterBase database header page (any database, not only the
//    run's: a shadow, a copy, another shop's);
//  - it is the same file (device and inode) as one of `protected_files`, the run's databases
//    under whatever name they were given; names that are no local file ("host:path", an alias)
//    are passed over;
//  - its folder does not exist.
// A destination that does not exist is fine. Reads at most the first bytes of the file.
void CheckDestination(const std::filesystem::path& destination,
                      const std::vector<std::filesystem::path>& protected_files = {});

}  // namespace files
