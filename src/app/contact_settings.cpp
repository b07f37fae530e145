#include "app/contact_settings.h"

#include "conversion/ini_file.h"

namespace {

constexpr const char* kSection = "BugReport";

}  // namespace

crash::ContactStore SettingsContactStore(std::filesystem::path user_file,
                                         std::filesystem::path delivered_file) {
  const auto file_in_use = [user_file, delivered_file] {
    return std::filesystem::exists(user_file) ? user_file : delivered_file;
  };
  crash::ContactStore store;
  store.load = [file_in_use]() -> std::optional<crash::Contact> {
    const conversion::IniFile settings = conversion::IniFile::Load(file_in_use());
    const auto email = settings.Get(kSection, "Email");
    if (!email || email->empty()) return std::nullopt;
    return crash::Contact{settings.Get(kSection, "Name").value_or(""), *email};
  };
  store.save = [file_in_use, user_file](const std::optional<crash::Contact>& contact) {
    conversion::IniFile settings = conversion::IniFile::Load(file_in_use());
    settings.Set(kSection, "Name", contact ? contact->name : "");
    settings.Set(kSection, "Email", contact ? contact->email : "");
    std::filesystem::create_directories(user_file.parent_path());
    settings.Save(user_file);
  };
  return store;
}
