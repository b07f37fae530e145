// The "Databases" dialog: what "Test connection" says of a missing file, a real database and one
// another program holds; a press that finds no database this machine can open choosing them in the
// dialog, which writes them into the user's settings file, never the password, and starts the run.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "app/Unit1.h"
#include "app/databases_dialog.h"
#include "conversion/conversion_fixture.h"
#include "demo/schemas.h"
#include "operator.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using Role = DatabasesDialog::Role;
using testsupport::ScratchDatabase;
using window_test::Operator;
using window_test::SeenBox;
using window_test::WaitUntil;

const std::u16string kThreeSuppliers =
    u"insert into FABRICANTES_FORNECEDORES (ID_FABRICANTE_FORNECEDOR, PESSOA_FISICA_JURIDICA, "
    u"RAZAO_SOCIAL_NOME, NOME_FANTASIA, CNPJ_CPF) select first 3 RDB$RELATION_ID, 'J', "
    u"'Fornecedor', 'Loja', '11222333000181' from RDB$RELATIONS";

// Presses "Test connection" and waits for what it found.
QString Tested(DatabasesDialog& dialog, Role role) {
  QTest::mouseClick(dialog.TestButton(role), Qt::LeftButton);
  WaitUntil([&] { return dialog.TestButton(role)->isEnabled(); });
  return dialog.TestResult(role)->text();
}

// Whether any file below `folder` holds `text`.
bool AnyFileHolds(const QString& folder, const QByteArray& text) {
  QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text)) return true;
  }
  return false;
}

TEST(DatabasesTest, TestConnectionSaysWhatItFound) {
  const ScratchDatabase source(1, testsupport::Utf16(demo::NorvaSchema()));
  source.Execute({kThreeSuppliers});
  const ScratchDatabase target(3, testsupport::Utf16(demo::KestoSchema()));
  QTemporaryDir folder;
  conversion::ConnectionSettings settings;
  settings.user = "SYSDBA";
  TForm1 form([&] { return settings; });
  PasswordStore store;
  DatabasesDialog dialog(settings, {}, {}, form.DatabaseTester(), store, &form);
  dialog.show();

  struct Case {
    const char* name;
    Role role;
    std::string path;
    QString starts;
    QString holds;
  };
  const Case cases[] = {
      {"a missing file", Role::kSource, folder.filePath("missing/norva.fdb").toStdString(),
       "It does not open: the file does not exist, or a folder of its path does not. Choose the "
       "file again.",
       ""},
      {"the source", Role::kSource, source.Path(), "Opened: SQL dialect 1. PRODUTOS 0 rows, ",
       "FABRICANTES_FORNECEDORES 3 rows"},
      {"the target", Role::kTarget, target.Path(), "Opened: SQL dialect 3. ACADPROD 0 rows, ",
       "ACADFORN 0 rows, CIDADE "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialog.Path(c.role)->setEditText(QString::fromStdString(c.path));
    const QString found = Tested(dialog, c.role);
    EXPECT_TRUE(found.startsWith(c.starts)) << found.toStdString();
    EXPECT_TRUE(found.contains(c.holds)) << found.toStdString();
  }

  // The test closed its connection: another process opens the file at once.
  testsupport::ChildProcess isql("/usr/bin/isql-fb", {"-q", "-user", "SYSDBA", target.Path()}, {},
                                 /*with_input=*/true);
  isql.WriteInput("select 'held' from RDB$DATABASE;\n");
  ASSERT_TRUE(isql.WaitForOut("held")) << isql.Err();
  // And while that process holds it, the test says so.
  const QString held = Tested(dialog, Role::kTarget);
  EXPECT_EQ(held,
            "It does not open: another program has the database file open. Close that program "
            "and test again.");
  isql.CloseInput();
  EXPECT_EQ(isql.Wait().exit_status, 0);
}

// A fresh account: no settings of the user's. The press opens the dialog in place of a box; OK
// writes the databases and the user into a new settings file (0600 in a 0700 folder), never the
// password, and the run goes to "pronto"; the caption follows. Ctrl+D opens the dialog again with
// the databases offered.
TEST(DatabasesTest, APressWithoutDatabasesChoosesThemInTheDialog) {
  // No secret store on this machine: the dialog says why the password is not remembered.
  qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  const fs::path user_file = conversion::UserSettingsFile();
  fs::remove_all(user_file.parent_path());
  const ScratchDatabase source(1, testsupport::Utf16(demo::NorvaSchema()));
  source.Execute({kThreeSuppliers});
  const ScratchDatabase target(3, testsupport::Utf16(demo::KestoSchema()));
  const QByteArray password = "Segredo-42";

  TForm1 form([] { return conversion::LoadSettings(conversion::SettingsFileInUse()); });
  int runs = 0;
  QObject::connect(&form, &TForm1::RunEnded, [&] { ++runs; });
  form.show();
  QString reason;
  QString store_note;
  std::vector<SeenBox> seen;
  {
    Operator operator_([&](QWidget* window, const SeenBox&) -> QString {
      auto* dialog = qobject_cast<DatabasesDialog*>(window);
      if (dialog == nullptr) return QStringLiteral("OK");
      // No such button: asked again until the store has answered.
      if (dialog->Remember()->isEnabled()) return QStringLiteral("(the store has not answered)");
      reason = dialog->Problem()->text();
      store_note = dialog->StoreNote()->text();
      dialog->Path(Role::kSource)->setEditText(QString::fromStdString(source.Path()));
      dialog->Path(Role::kTarget)->setEditText(QString::fromStdString(target.Path()));
      dialog->User()->setText(QStringLiteral("SYSDBA"));
      dialog->Password()->setText(QString::fromLatin1(password));
      return QStringLiteral("OK");
    });
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    WaitUntil([&] { return runs == 1; });
    seen = operator_.Seen();
  }

  EXPECT_TRUE(reason.startsWith("The source database is not set")) << reason.toStdString();
  EXPECT_TRUE(store_note.startsWith("No secret store answered (")) << store_note.toStdString();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].title, "Databases");
  EXPECT_EQ(seen[1].text, "pronto");
  EXPECT_EQ(form.windowTitle(),
            QString::fromStdString(target.Path() + "  +   " + source.Path() + "    "));

  const conversion::ConnectionSettings saved = conversion::LoadSettings(user_file);
  EXPECT_EQ(saved.source_database, source.Path());
  EXPECT_EQ(saved.target_database, target.Path());
  EXPECT_EQ(saved.user, "SYSDBA");
  EXPECT_EQ(saved.password, "");
  EXPECT_EQ(fs::status(user_file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(user_file.parent_path()).permissions() & fs::perms::all,
            fs::perms::owner_all);
  // Nowhere: not in the settings, not in the reports, not in the bug report file.
  EXPECT_FALSE(AnyFileHolds(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")), password));
  EXPECT_FALSE(AnyFileHolds(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")), password));

  // Again from the keyboard, between runs: the databases chosen are offered first.
  QStringList offered;
  Operator again([&](QWidget* window, const SeenBox&) {
    auto* dialog = qobject_cast<DatabasesDialog*>(window);
    if (dialog == nullptr) return QStringLiteral("OK");
    offered = {dialog->Path(Role::kSource)->itemText(0), dialog->Path(Role::kTarget)->itemText(0)};
    return QStringLiteral("Cancel");
  });
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  QTest::keyClick(&form, Qt::Key_D, Qt::ControlModifier);
  WaitUntil([&] { return again.Seen().size() == 1; });
  EXPECT_EQ(offered, (QStringList{QString::fromStdString(source.Path()),
                                  QString::fromStdString(target.Path())}));
  fs::remove_all(user_file.parent_path());
}

// The delivered Windows paths: the dialog opens saying why, and Cancel starts nothing.
TEST(DatabasesTest, WindowsPathsOpenTheDialogSayingWhy) {
  conversion::ConnectionSettings delivered;
  delivered.source_database = "C:\\DADOS_CLIE\\zelmoria\\zelmoria.fdb";
  delivered.target_database = "C:\\DADOS_CLIE\\zelmoria\\KESTO.KST";
  TForm1 form([&] { return delivered; });
  form.show();
  QString reason;
  Operator operator_([&](QWidget* window, const SeenBox&) {
    if (auto* dialog = qobject_cast<DatabasesDialog*>(window)) reason = dialog->Problem()->text();
    return QStringLiteral("Cancel");
  });
  form.BitBtn1Click();
  EXPECT_FALSE(form.Running());
  ASSERT_EQ(operator_.Seen().size(), 1u);
  EXPECT_EQ(operator_.Seen()[0].title, "Databases");
  EXPECT_TRUE(reason.contains("is a Windows path, which this machine cannot open"))
      << reason.toStdString();
}

// From the keyboard alone: every field and button of the dialog takes the focus by Tab, each
// field has a name a screen reader says, and OK refuses a database that is not named, saying why.
TEST(DatabasesTest, TheDialogWorksFromTheKeyboard) {
  conversion::ConnectionSettings settings;
  TForm1 form([&] { return settings; });
  PasswordStore store;
  DatabasesDialog dialog(settings, {}, {}, form.DatabaseTester(), store, &form);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  EXPECT_EQ(dialog.focusWidget(), dialog.Path(Role::kSource));
  QList<QWidget*> reached;
  for (int tab = 0; tab < 20; ++tab) {
    reached.append(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  for (QWidget* part : std::initializer_list<QWidget*>{
           dialog.Path(Role::kSource), dialog.TestButton(Role::kSource), dialog.Path(Role::kTarget),
           dialog.TestButton(Role::kTarget), dialog.User(), dialog.Password(), dialog.Remember()}) {
    // Without a secret store to answer, "Remember" is disabled, and Tab passes it by.
    EXPECT_TRUE(reached.contains(part) || !part->isEnabled()) << part->objectName().toStdString();
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(part)->text(QAccessible::Name).isEmpty())
        << part->objectName().toStdString();
  }
  EXPECT_EQ(dialog.Password()->echoMode(), QLineEdit::Password);
  dialog.accept();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(dialog.Problem()->text().startsWith("The source database is not set"));
}

}  // namespace
