// The user data folder, where the programs keep what they write for the operator by default:
// findings reports (reports/), backups (backups/) and, when the program's folder is not writable,
// the bug report file.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "files/file_error.h"

namespace files {

// $XDG_DATA_HOME/norva2kesto when XDG_DATA_HOME is an absolute path, else
// $HOME/.local/share/norva2kesto; nothing when neither is set. Creates nothing.
std::optional<std::filesystem::path> UserDataFolder();

// The user data folder, or its subfolder `name` ("reports", "backups"), made ready for private
// files: missing folders are created 0700 (the parents above the data folder as well); the data
// folder and the subfolder must then be folders of the user's own that no one else may write to.
// Throws FileError otherwise, and when there is no user data folder.
std::filesystem::path PrivateDataFolder(std::string_view name = {});

}  // namespace files
