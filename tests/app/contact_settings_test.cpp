#include "app/contact_settings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "conversion/ini_file.h"

namespace {

using crash::Contact;
using crash::ContactStore;

TEST(SettingsContactStoreTest, RemembersBesideTheConnectionSettingsAndForgets) {
  QTemporaryDir folder;
  const std::filesystem::path root = folder.path().toStdString();
  const std::filesystem::path delivered = root / "norva2kesto.ini";
  const std::filesystem::path user = root / "config" / "norva2kesto" / "norva2kesto.ini";
  std::ofstream(delivered) << "[Connection]\nUser=SYSDBA\nPassword=quilbonza\n";
  const ContactStore store = SettingsContactStore(user, delivered);
  EXPECT_FALSE(store.load().has_value());

  store.save(Contact{"Maria", "maria@example.com"});

  const auto remembered = store.load();
  ASSERT_TRUE(remembered.has_value());
  EXPECT_EQ(remembered->name, "Maria");
  EXPECT_EQ(remembered->email, "maria@example.com");
  // The user's new file hides the delivered one, so it carries the connection settings on.
  EXPECT_EQ(conversion::IniFile::Load(user).Get("Connection", "Password"), "quilbonza");
  EXPECT_EQ(conversion::IniFile::Load(delivered).Get("BugReport", "Email"), std::nullopt);

  store.save(std::nullopt);

  EXPECT_FALSE(store.load().has_value());
  EXPECT_EQ(conversion::IniFile::Load(user).Get("Connection", "User"), "SYSDBA");
}

}  // namespace
