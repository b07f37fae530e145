// The main window: the two grids that follow a run and then show what it left open, the one
// button that starts a run, and between them the status line that says what the run is doing.
#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "app/data_thread.h"
#include "app/databases_dialog.h"
#include "app/db_grid.h"
#include "app/grid_model.h"
#include "app/password_store.h"
#include "app/run_feed.h"
#include "app/status_line.h"
#include "app/window_interaction.h"
#include "conversion/conversion_run.h"
#include "conversion/data_module.h"
#include "conversion/findings_report.h"
#include "conversion/settings.h"
#include "conversion/verification.h"

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // Where the connection settings come from. Asked when the window is created, for its caption,
  // and again at every run, so that a run and the caption use the settings as they are then.
  using SettingsSource = std::function<conversion::ConnectionSettings()>;

  // Nothing connects here: the window opens whether or not the databases exist.
  explicit TForm1(SettingsSource settings_source, QWidget* parent = nullptr);
  // Stops a run that still works and waits for it and for the grids' changes still on their way;
  // then the data-access objects are destroyed on this thread, committing the target's pending
  // work (rollback when the commit fails).
  ~TForm1() override;

  // The click handler of BitBtn1: starts one conversion run on the data thread and returns.
  // Nothing happens while a run works.
  void BitBtn1Click();

  // The "Databases" dialog (also Ctrl+D, and the status line's link while no run works). `reason`
  // says why it opened by itself. OK writes the databases and the user into the user's settings
  // file, remembers the password in the secret store when asked (and forgets it when not), and
  // starts a run with them. Nothing happens while a run works.
  void ChooseDatabases(const QString& reason = {});
  // How the dialog tests a connection: on the data thread, after what the grids still have there,
  // so that it has closed its connection before a run posted later opens the database.
  DatabasesDialog::Tester DatabaseTester();
  // The path of the last run's findings report; "" when it wrote none.
  const QString& ReportPath() const { return report_path_; }

  // For a signal that asks the program to stop: a run stops at its next row boundary, no more
  // boxes are shown, and once no run works every event loop is left with `exit_code`.
  void StopAndQuit(int exit_code);

  bool Running() const { return run_ != nullptr; }
  // A stop was asked for (by closing or by a signal): the window goes once the run has ended.
  bool Closing() const { return closing_; }
  // Only while nothing works on the data thread.
  conversion::DataModule& Module() { return module_; }

  // The window's components (data sources, grids, button, status line), under the names the form
  // gives them.
  GridModel* DsNorva = nullptr;
  GridModel* DsKesto = nullptr;
  DbGrid* DBGrid1 = nullptr;
  DbGrid* DBGrid2 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  StatusLine* LblStatus = nullptr;

 signals:
  // A run has ended and the window has dealt with its end (the grids show the datasets, or the
  // error that ended it has been handled).
  void RunEnded();

 protected:
  // Closing while a run works asks the operator; on confirmation the run is stopped at its next row
  // boundary and the window closes once it has ended. When the run ends while the question is
  // open, the question closes itself and the window stays. While the findings box is open the run
  // has changed nothing: the box closes, the run ends with nothing changed, and the window goes
  // without asking.
  void closeEvent(QCloseEvent* event) override;
  // The grids keep their height and follow the width; the band between them takes the rest.
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // `verified`: what the verification after a finished run found, when it ran.
  void Finish(std::exception_ptr error, std::optional<conversion::VerifyResult> verified = {});
  // The status line's sentence on what the verification after a run found.
  static QString VerifiedText(const conversion::VerifyResult& verified);
  // What the operator is told of the error that ended a run.
  void ReportFailure(std::exception_ptr error);
  void ShowDatasets(bool quiet);
  bool ConfirmStop();
  // Closes the question whether to stop, if it is open, as if answered "Não".
  void CloseStopQuestion();
  void ShowStatus(const RunStatus& status);
  void ReportLater(std::exception_ptr error);
  // The settings as a run would use them now: the password typed in this session, or found in
  // the secret store, replaces the file's. The caption follows them.
  conversion::ConnectionSettings CurrentSettings();
  void StartRun(const conversion::ConnectionSettings& settings);
  void KeepPassword(const conversion::ConnectionSettings& chosen, bool remember);
  // The status line: the run's text, then pending changes and a notice on its first line, and the
  // links while no run works.
  void RefreshStatus();
  void ShowIdleStatus(const conversion::ConnectionSettings& settings);
  void FollowLink(const QString& id);
  void OpenReport();
  // Asks, then replaces the target by the backup the failed run made before its first change, on
  // the data thread; the lower grid then shows the target as restored.
  void RestoreBackup();
  // Within the screen's available area, whatever the scale.
  void FitToScreen();

  const SettingsSource settings_source_;
  // Declared before everything that uses its datasets, so it is destroyed after them.
  conversion::DataModule module_;
  WindowInteraction interaction_;
  RunFeed feed_;
  std::unique_ptr<conversion::ConversionRun> run_;  // set while a run works
  QString report_path_;  // of the run's findings report; set before the run starts
  bool closing_ = false;
  std::optional<int> exit_code_;  // set by StopAndQuit
  QPointer<QMessageBox> stop_question_;
  PasswordStore passwords_;
  QString session_password_;  // typed in the dialog, or read from the secret store
  QString status_text_;       // the run's status, or the idle line
  QList<StatusLine::Link> links_;
  QString settings_warnings_;  // of the settings the last run started with, as the converter prints
                               // them
  QString notice_;             // a sentence about what the operator last did from the status line
  int pending_changes_ = 0;    // of the lower grid since the last run
  QString restorable_backup_;  // of the last run, when it failed after its first change
  bool restoring_ = false;     // the restore works on the data thread
  // Last: destroyed first, after its tasks have ended, while everything they use still exists.
  DataThread data_;
};
