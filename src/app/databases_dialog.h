// The "Databases" dialog: which source and target databases a run uses and how it logs in. Each
// database is a file path (with a file picker) or host:path of a Firebird server, with a "Test
// connection" that says inline what it found; the password is masked and remembered only when the
// operator asks, in the desktop's secret store. OK accepts only database names this machine can
// open; the window then writes them into the user's settings file and starts the run.
#pragma once

#include <QDialog>
#include <QString>
#include <exception>
#include <functional>

#include "app/password_store.h"
#include "app/recent_databases.h"
#include "conversion/connection_probe.h"
#include "conversion/settings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class DatabasesDialog final : public QDialog {
  Q_OBJECT

 public:
  using Role = conversion::DatabaseRole;
  // Called on the window thread when a test ends: what it found, or why the database did not open.
  using TestDone = std::function<void(conversion::ProbeResult, std::exception_ptr)>;
  // Tests one database with `settings` away from the window thread and then calls `done` on it.
  using Tester =
      std::function<void(Role, const conversion::ConnectionSettings& settings, TestDone done)>;

  // `current`: the settings as they are (their databases, user and password fill the fields).
  // `reason`: why the dialog opened by itself ("" when the operator opened it). `store` answers
  // whether a password is remembered.
  DatabasesDialog(const conversion::ConnectionSettings& current, const RecentDatabases& recent,
                  const QString& reason, Tester tester, PasswordStore& store, QWidget* parent);

  // `current` with the databases, user and password of the fields.
  conversion::ConnectionSettings Chosen() const;
  // The operator asked to remember the password.
  bool RememberPassword() const;

  // The report of a test, as the dialog shows it.
  static QString TestText(const conversion::ProbeResult& result);
  static QString TestFailureText(std::exception_ptr error);

  // The parts a test looks at.
  QComboBox* Path(Role role) const { return Part(role).path; }
  QPushButton* TestButton(Role role) const { return Part(role).test; }
  QLabel* TestResult(Role role) const { return Part(role).result; }
  QLineEdit* User() const { return user_; }
  QLineEdit* Password() const { return password_; }
  QCheckBox* Remember() const { return remember_; }
  QLabel* StoreNote() const { return store_note_; }
  QLabel* Problem() const { return problem_; }

 public slots:
  // OK: only with names of databases this machine can open; otherwise the dialog says why.
  void accept() override;

 private:
  struct DatabaseParts {
    QComboBox* path = nullptr;
    QPushButton* browse = nullptr;
    QPushButton* test = nullptr;
    QLabel* result = nullptr;
  };
  const DatabaseParts& Part(Role role) const { return role == Role::kSource ? source_ : target_; }
  DatabaseParts AddDatabase(Role role, const QString& path, const QStringList& recent,
                            class QGridLayout* grid, int row);
  void Browse(Role role);
  void Test(Role role);
  void FitText();

  conversion::ConnectionSettings current_;
  Tester tester_;
  DatabaseParts source_;
  DatabaseParts target_;
  QLineEdit* user_ = nullptr;
  QLineEdit* password_ = nullptr;
  QCheckBox* remember_ = nullptr;
  QLabel* store_note_ = nullptr;
  QLabel* problem_ = nullptr;
};
