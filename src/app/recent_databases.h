// The last databases chosen in the window, offered again by the "Databases" dialog. Kept in the
// user's settings file, in the section [Recent], as Source1..Source5 and Target1..Target5, newest
// first.
#pragma once

#include <QStringList>
#include <filesystem>

inline constexpr int kRecentDatabases = 5;

struct RecentDatabases {
  QStringList sources;
  QStringList targets;
};

// An absent or unreadable file has none.
RecentDatabases ReadRecentDatabases(const std::filesystem::path& file);
// Puts `source` and `target` first in `file`'s lists, each path once. Throws SettingsError naming
// the file when it cannot be written.
void RememberDatabases(const std::filesystem::path& file, const QString& source,
                       const QString& target);
