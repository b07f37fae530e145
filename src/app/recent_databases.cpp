#include "app/recent_databases.h"

#include <stdexcept>

#include "conversion/ini_file.h"
#include "conversion/settings.h"

namespace {

constexpr const char* kSection = "Recent";

QStringList Read(const conversion::IniFile& ini, const QString& prefix) {
  QStringList paths;
  for (int number = 1; number <= kRecentDatabases; ++number) {
    const auto path = ini.Get(kSection, (prefix + QString::number(number)).toStdString());
    if (path && !path->empty()) paths.append(QString::fromStdString(*path));
  }
  return paths;
}

void Write(conversion::IniFile& ini, const QString& prefix, QStringList paths,
           const QString& newest) {
  paths.removeAll(newest);
  paths.prepend(newest);
  for (int number = 1; number <= kRecentDatabases; ++number) {
    const QString path = number <= paths.size() ? paths[number - 1] : QString();
    ini.Set(kSection, (prefix + QString::number(number)).toStdString(), path.toStdString());
  }
}

}  // namespace

RecentDatabases ReadRecentDatabases(const std::filesystem::path& file) {
  try {
    const conversion::IniFile ini = conversion::IniFile::Load(file);
    return {Read(ini, QStringLiteral("Source")), Read(ini, QStringLiteral("Target"))};
  } catch (const std::runtime_error&) {
    return {};  // the run reports a file it cannot read
  }
}

void RememberDatabases(const std::filesystem::path& file, const QString& source,
                       const QString& target) {
  try {
    conversion::IniFile ini = conversion::IniFile::Load(file);
    Write(ini, QStringLiteral("Source"), Read(ini, QStringLiteral("Source")), source);
    Write(ini, QStringLiteral("Target"), Read(ini, QStringLiteral("Target")), target);
    ini.Save(file);
  } catch (const std::runtime_error& error) {
    throw conversion::SettingsError(error.what());
  }
}
