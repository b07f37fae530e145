// The send assistant's "remember me" kept in the program's settings file, section [BugReport]:
// the window program's adapter between the crash handling and the conversion's settings.
#pragma once

#include <filesystem>

#include "conversion/settings.h"
#include "crash/contact.h"

// A store that reads the user's settings file when it exists, else the delivered one, and writes
// the user's file. A user's file made by remembering starts as a copy of the delivered one, since
// its existence hides the delivered connection settings.
crash::ContactStore SettingsContactStore(
    std::filesystem::path user_file = conversion::UserSettingsFile(),
    std::filesystem::path delivered_file = conversion::DeliveredSettingsFile());
