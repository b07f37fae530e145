#include "app/Unit1.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QUrl>
#include <algorithm>
#include <chrono>

#include "app/count_text.h"
#include "app/message_box.h"
#include "app/recent_databases.h"
#include "app/target_restore.h"
#include "app/titles.h"
#include "app/translated.h"
#include "conversion/failure_class.h"
#include "conversion/schema_check.h"
#include "conversion/target_backup.h"
#include "conversion/target_hold.h"
#include "crash/last_chance.h"
#include "crash/ui/title_fit.h"
#include "i18n/translate.h"

namespace {

// The form's layout at 96 dpi; Qt scales it with the screen's device pixel ratio.
constexpr int kClientWidth = 912;
constexpr int kClientHeight = 441;
constexpr int kGridHeight = 185;
constexpr QRect kButtonGeometry(328, 216, 75, 25);
// The status line: beside the button, to the right edge less a margin; three lines high, centred
// on the button and within the band between the grids.
constexpr int kMargin = 8;
constexpr int kStatusLeft = 328 + 75 + kMargin;
constexpr int kStatusTop = 209;
constexpr int kStatusHeight = 39;
// The least client size: the lower grid starts below the button and the status line, which keeps
// a little room beside the button.
constexpr QSize kMinimumSize(kStatusLeft + 150, kStatusTop + kStatusHeight + kGridHeight);
// What a window frame and title bar take around the client area, at most, in device-independent
// pixels: kept free of the screen's available area when the window is fitted to it.
constexpr QSize kFrameAllowance(16, 40);
const QColor kBtnFace(0xF0, 0xF0, 0xF0);
const QColor kGrayText(0xA0, 0xA0, 0xA0);

// Rows each grid keeps while a run works, and how often the run hands them over.
constexpr std::size_t kLiveRows = 1000;
constexpr std::chrono::milliseconds kFeedInterval(50);

// The nearest Qt has to "MS Sans Serif", 8 points: the font of the window and its controls.
QFont FormFont() {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPointSize(8);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

QPalette FormPalette(QPalette palette) {
  palette.setColor(QPalette::Window, kBtnFace);
  palette.setColor(QPalette::Button, kBtnFace);
  for (const QPalette::ColorRole role :
       {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
    // Black where the control works; grey where it is disabled, so that a disabled button looks it.
    palette.setColor(QPalette::Active, role, Qt::black);
    palette.setColor(QPalette::Inactive, role, Qt::black);
    palette.setColor(QPalette::Disabled, role, kGrayText);
  }
  return palette;
}

const QString kDatabasesLink = QStringLiteral("databases");
const QString kReportLink = QStringLiteral("report");
const QString kCopyLink = QStringLiteral("copy");
const QString kRestoreLink = QStringLiteral("restore");

// Failures that a choice of other databases mends: a database that cannot be reached or opened
// (missing, no database, held by another program, not ours to open, the login refused).
bool DatabasesWereTheProblem(std::exception_ptr error) {
  return conversion::ClassifyFailure(error) == conversion::FailureClass::kUnreachable;
}

std::string MessageOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& caught) {
    return caught.what();
  } catch (...) {
    return {};
  }
}

QString PendingText(int changes) {
  return Formatted(i18n::TrN("%s change pending: written when the window closes",
                             "%s changes pending: written when the window closes",
                             static_cast<unsigned long long>(changes)),
                   CountText(changes));
}

}  // namespace

TForm1::TForm1(SettingsSource settings_source, QWidget* parent)
    : QWidget(parent),
      settings_source_(std::move(settings_source)),
      interaction_(this),
      feed_(
          kLiveRows, kFeedInterval,
          [this](RowBatch source, RowBatch target, const RunStatus& status) {
            DsNorva->Take(std::move(source));
            DsKesto->Take(std::move(target));
            ShowStatus(status);
          },
          [this](const conversion::CheckResult& result) {
            return interaction_.AskAboutFindings(result, report_path_);
          }) {
  setObjectName(QStringLiteral("Form1"));
  setFont(FormFont());
  setPalette(FormPalette(palette()));

  const GridModel::ErrorSink report = [this](std::exception_ptr error) { ReportLater(error); };
  DsNorva = new GridModel(kLiveRows, data_, report, this);
  DsNorva->setObjectName(QStringLiteral("DsNorva"));
  DsKesto = new GridModel(kLiveRows, data_, report, this);
  DsKesto->setObjectName(QStringLiteral("DsKesto"));

  DBGrid1 = new DbGrid(DsNorva, this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid2 = new DbGrid(DsKesto, this);
  DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
  BitBtn1 = new QPushButton(QStringLiteral("BitBtn1"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setGeometry(kButtonGeometry);
  BitBtn1->setAutoDefault(false);
  BitBtn1->setDefault(false);
  connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
  LblStatus = new StatusLine(this);
  LblStatus->setObjectName(QStringLiteral("LblStatus"));
  setTabOrder(DBGrid1, DBGrid2);
  setTabOrder(DBGrid2, BitBtn1);
  setTabOrder(BitBtn1, LblStatus);
  connect(LblStatus, &StatusLine::LinkChosen, this, &TForm1::FollowLink);
  connect(DsKesto, &GridModel::ChangeWritten, this, [this] {
    ++pending_changes_;
    RefreshStatus();
  });
  auto* choose = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_D), this);
  connect(choose, &QShortcut::activated, this, [this] { ChooseDatabases(); });

  // What a screen reader says of the parts; the button's caption tells nothing.
  DBGrid1->setAccessibleName(Translated(i18n::Tr("Source rows")));
  DBGrid1->setAccessibleDescription(
      Translated(i18n::Tr("The rows the run reads from the source database.")));
  DBGrid2->setAccessibleName(Translated(i18n::Tr("Target rows")));
  DBGrid2->setAccessibleDescription(Translated(
      i18n::Tr("The rows the run writes into the target database. After a run they can be edited "
               "and deleted; the changes are written when the window closes.")));
  BitBtn1->setAccessibleName(Translated(i18n::Tr("Convert")));
  BitBtn1->setAccessibleDescription(
      Translated(i18n::Tr("Starts a conversion run from the source database into the target "
                          "database.")));

  setMinimumSize(kMinimumSize);
  resize(kClientWidth, kClientHeight);
  FitToScreen();
  DBGrid1->setFocus();
  try {
    const conversion::ConnectionSettings settings = settings_source_();
    crash::RegisterSecret(settings.password);
    setWindowTitle(WindowCaption(settings));
    ShowIdleStatus(settings);
    // A password remembered in the secret store, for the runs of this session.
    passwords_.Read(QString::fromStdString(settings.user),
                    [this](const PasswordStore::Answer& answer) {
                      if (answer.found && session_password_.isEmpty()) {
                        session_password_ = answer.password;
                        crash::RegisterSecret(answer.password.toStdString());
                      }
                    });
  } catch (const std::exception&) {
    // Settings that cannot be read leave the caption empty; the first run reads them again and
    // reports the error.
    status_text_.clear();
    links_ = {{kDatabasesLink, Translated(i18n::Tr("choose databases"))}};
    RefreshStatus();
  }
}

TForm1::~TForm1() {
  interaction_.Abandon();
  if (run_) run_->RequestStop();
  // data_ goes first: it ends the run and the grids' changes still on their way.
}

conversion::ConnectionSettings TForm1::CurrentSettings() {
  conversion::ConnectionSettings settings = settings_source_();
  if (!session_password_.isEmpty()) settings.password = session_password_.toStdString();
  crash::RegisterSecret(settings.password);
  setWindowTitle(WindowCaption(settings));
  return settings;
}

void TForm1::BitBtn1Click() {
  if (Running() || restoring_) return;
  conversion::ConnectionSettings settings;
  try {
    settings = CurrentSettings();
  } catch (const conversion::SettingsError& error) {
    // The operator's to mend, not a program error: a plain box, and nothing was touched.
    ShowMessageBox(this, BoxType::kError, QString::fromStdString(error.what()));
    return;
  } catch (...) {
    crash::HandleException(std::current_exception());
    return;
  }
  try {
    conversion::CheckDatabaseNames(settings);  // applied on the data thread
  } catch (const conversion::SettingsError& error) {
    // Databases this machine cannot open, or none: chosen in the window, and then the run starts.
    ChooseDatabases(QString::fromStdString(error.what()));
    return;
  }
  StartRun(settings);
}

void TForm1::ChooseDatabases(const QString& reason) {
  if (Running()) return;
  conversion::ConnectionSettings current;
  try {
    current = CurrentSettings();
  } catch (const std::exception&) {
    // Settings that cannot be read: the dialog starts empty, and the run reports them.
  }
  const std::filesystem::path user_file = conversion::UserSettingsFile();
  DatabasesDialog dialog(current, ReadRecentDatabases(user_file), reason, DatabaseTester(),
                         passwords_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  const conversion::ConnectionSettings chosen = dialog.Chosen();
  try {
    conversion::SaveDatabaseChoice(conversion::SettingsFileInUse(), user_file, chosen);
    RememberDatabases(user_file, QString::fromStdString(chosen.source_database),
                      QString::fromStdString(chosen.target_database));
  } catch (const conversion::SettingsError& error) {
    ShowMessageBox(this, BoxType::kError, QString::fromStdString(error.what()));
    return;
  }
  KeepPassword(chosen, dialog.RememberPassword());
  setWindowTitle(WindowCaption(chosen));
  StartRun(chosen);
}

void TForm1::KeepPassword(const conversion::ConnectionSettings& chosen, bool remember) {
  session_password_ = QString::fromStdString(chosen.password);
  crash::RegisterSecret(chosen.password);
  const QString user = QString::fromStdString(chosen.user);
  const QPointer<TForm1> self(this);
  const auto failed = [self](const PasswordStore::Answer& answer) {
    if (!self || answer.failure.isEmpty()) return;
    self->notice_ = Formatted(i18n::Tr("The password could not be remembered (%s): it is asked "
                                       "for again the next time."),
                              answer.failure);
    self->RefreshStatus();
  };
  if (remember && !chosen.password.empty()) {
    passwords_.Write(user, session_password_, failed);
  } else {
    // Not to be remembered: a password the store kept before goes.
    passwords_.Forget(user, [](const PasswordStore::Answer&) {});
  }
}

DatabasesDialog::Tester TForm1::DatabaseTester() {
  return [this](DatabasesDialog::Role role, const conversion::ConnectionSettings& settings,
                DatabasesDialog::TestDone done) {
    data_.Ask(
        this, [role, settings] { return conversion::ProbeDatabase(role, settings); },
        [done = std::move(done)](conversion::ProbeResult result, std::exception_ptr error) {
          done(std::move(result), error);
        },
        DataThread::Kind::kSkippable);
  };
}

void TForm1::StartRun(const conversion::ConnectionSettings& settings) {
  std::shared_ptr<conversion::FindingsReport> report;
  try {
    // The findings are the check's: a run without it has none to report.
    if (settings.check_before_run) {
      conversion::ReportOptions report_options;
      report_options.databases = {settings.source_database, settings.target_database};
      report_options.keep_reports = settings.keep_reports;
      report = conversion::FindingsReport::InDefaultFolder(report_options);
    }
  } catch (...) {
    // Settings that cannot work, or a reports folder the user may not write to, are the
    // operator's to mend, not a program error: a plain box, and nothing was touched.
    ReportFailure(std::current_exception());
    return;
  }

  // The run reconnects, which closes both datasets: the grids are empty until it opens them.
  DsNorva->Clear();
  DsKesto->Clear();
  BitBtn1->setEnabled(false);
  DBGrid1->SetBusy(true);
  DBGrid2->SetBusy(true);
  pending_changes_ = 0;
  // A password that others can read, a key the program does not know: said as long as the run's
  // settings are the ones shown, as the converter says them on stderr.
  settings_warnings_.clear();
  for (const std::string& warning : settings.warnings) {
    if (!settings_warnings_.isEmpty()) settings_warnings_ += QLatin1Char(' ');
    settings_warnings_ += QString::fromStdString(warning);
  }
  notice_.clear();
  links_.clear();
  restorable_backup_.clear();
  feed_.Restart(Translated(i18n::Tr("connecting…")));
  report_path_ = report ? QString::fromStdString(report->Path().string()) : QString();
  conversion::RunOptions options;
  options.check = settings.check_before_run ? conversion::RunOptions::Check::kFirst
                                            : conversion::RunOptions::Check::kNone;
  options.allow_cascade = settings.allow_cascade;
  if (settings.backup_before_run)
    options.backup = conversion::BackupPlan{{}, settings.backups_kept};
  run_ = std::make_unique<conversion::ConversionRun>(module_, interaction_, feed_, options,
                                                     report.get());
  // After whatever the grids still have on the data thread, a connection test among them.
  data_.Post([this, settings, run = run_.get(), report] {
    std::exception_ptr error;
    std::optional<conversion::VerifyResult> verified;
    bool applied = false;
    try {
      module_.Apply(settings);
      applied = true;
      run->Execute();
      // After "pronto", the target is compared with what the source gives, row by row: it costs
      // about a quarter of the run (the benchmark's verification against the run), so every
      // finished run is verified. The differences go to the run's findings report; the status
      // line keeps the run's summary meanwhile, and says what is being done.
      QMetaObject::invokeMethod(
          this,
          [this] {
            notice_ = Translated(i18n::Tr("verifying the target against the source…"));
            RefreshStatus();
          },
          Qt::QueuedConnection);
      conversion::RunObserver quiet;
      conversion::RunContext context{interaction_, quiet, run->StopRequested(), "", 0, "", "", ""};
      verified = conversion::VerifyTarget(module_, context, report.get());
    } catch (...) {
      error = std::current_exception();
      crash::HandOverThrowStack(error);  // the report shows where the run failed
      // The run tells its own failures; one before it started, the status line learns here.
      if (!applied) {
        conversion::RunFailure failure;
        failure.message = MessageOf(error);
        failure.nothing_changed = true;
        feed_.RunFailed(failure);
      }
    }
    try {
      // A run that failed before it found anything leaves no report.
      if (report && error) report->CloseAfterFailure();
      if (report && !error) report->Close();
      if (report) feed_.TextCuts(report->TextCuts());
    } catch (...) {
      if (!error) error = std::current_exception();  // the run's own failure tells more
    }
    QMetaObject::invokeMethod(
        this, [this, error, verified] { Finish(error, verified); }, Qt::QueuedConnection);
  });
}

void TForm1::Finish(std::exception_ptr error, std::optional<conversion::VerifyResult> verified) {
  // Also when the run failed before it could report its end (while applying the settings, say):
  // the question must not stay open under the box that reports the failure.
  CloseStopQuestion();
  run_.reset();
  BitBtn1->setEnabled(true);
  DBGrid1->SetBusy(false);
  DBGrid2->SetBusy(false);
  if (closing_) {
    if (exit_code_) {
      QCoreApplication::exit(*exit_code_);
    } else {
      close();
    }
  } else {
    // After a failure too: the grids show the datasets as the failure left them, and the next
    // press starts a new run from the start.
    ShowDatasets(error != nullptr);
    if (verified) notice_ = VerifiedText(*verified);
    // The report is kept after every run that wrote one, a failed or stopped one too.
    if (!report_path_.isEmpty() && QFileInfo::exists(report_path_)) {
      links_.append({kReportLink,
                     Formatted(i18n::Tr("open report (%s)"), QFileInfo(report_path_).fileName())});
    }
    // After a failure past the first change, the backup made before it is the way back.
    if (!restorable_backup_.isEmpty()) links_.append({kRestoreLink, RestoreLinkText()});
    // Other databases can be chosen between runs; after a failure they caused, the link says so.
    links_.append({kDatabasesLink, error && DatabasesWereTheProblem(error)
                                       ? Translated(i18n::Tr("change databases"))
                                       : Translated(i18n::Tr("change"))});
    RefreshStatus();
    if (error) ReportFailure(error);
  }
  emit RunEnded();
}

void TForm1::ReportFailure(std::exception_ptr error) {
  const conversion::FailureClass failure = conversion::ClassifyFailure(error);
  try {
    std::rethrow_exception(error);
  } catch (const conversion::CheckFailed&) {
    // The operator has seen the rows in the findings box, and the status line says that nothing
    // was changed.
    return;
  } catch (const std::exception& known) {
    // Settings, the disk or a folder's rights; a target that does not fit the mappings, found
    // before anything changed and named by table and column; or a target that another conversion
    // holds: the operator's to mend, and nothing was changed.
    if (failure == conversion::FailureClass::kSettings ||
        dynamic_cast<const conversion::SchemaError*>(&known) != nullptr ||
        dynamic_cast<const conversion::TargetInUse*>(&known) != nullptr) {
      ShowMessageBox(this, BoxType::kError, QString::fromStdString(known.what()));
      return;
    }
  } catch (...) {
  }
  // Whatever else ends a run goes to the last-chance handling, a database that cannot be reached
  // among it: the exception box and the bug report.
  crash::HandleException(error);
}

void TForm1::ShowDatasets(bool quiet) {
  conversion::DataModule& module = module_;
  DsNorva->Browse(
      [&module]() -> std::unique_ptr<RowCursor> {
        if (!module.QryNorva.Active()) return nullptr;
        return std::make_unique<RowCursor>(module.QryNorva);
      },
      quiet);
  DsKesto->Browse(
      [&module]() -> std::unique_ptr<RowCursor> {
        db::Table& table = module.TblKesto;
        if (!table.Active()) return nullptr;
        table.Cancel();  // the row a failed run could not post
        return std::make_unique<TableCursor>(table);
      },
      quiet);
}

void TForm1::ShowStatus(const RunStatus& status) {
  status_text_ = status.Text();
  if (status.Ended()) restorable_backup_ = status.RestorableBackup();
  RefreshStatus();
  // The question whether to stop has no object any more.
  if (status.Ended()) CloseStopQuestion();
}

void TForm1::ShowIdleStatus(const conversion::ConnectionSettings& settings) {
  status_text_ = Formatted(i18n::Tr("source: %1$s · target: %2$s"),
                           QString::fromStdString(settings.source_database),
                           QString::fromStdString(settings.target_database));
  links_ = {{kDatabasesLink, Translated(i18n::Tr("change"))}};
  RefreshStatus();
}

QString TForm1::VerifiedText(const conversion::VerifyResult& verified) {
  if (verified.Equal()) {
    return Formatted(i18n::TrN("verified: %s row equal", "verified: %s rows equal",
                               static_cast<unsigned long long>(verified.rows_equal)),
                     CountText(verified.rows_equal));
  }
  return Formatted(
      i18n::TrN("verified: the target differs from what the source gives in %s place; the "
                "findings report names it",
                "verified: the target differs from what the source gives in %s places; the "
                "findings report names them",
                static_cast<unsigned long long>(verified.differences)),
      CountText(verified.differences));
}

void TForm1::RefreshStatus() {
  QStringList lines = status_text_.split(QLatin1Char('\n'));
  QStringList first{lines.first()};
  if (pending_changes_ > 0) first.append(PendingText(pending_changes_));
  if (!notice_.isEmpty()) first.append(notice_);
  if (!settings_warnings_.isEmpty()) first.append(settings_warnings_);
  first.removeAll(QString());
  lines.first() = first.join(QStringLiteral(" · "));
  LblStatus->SetText(lines.join(QLatin1Char('\n')),
                     Running() || restoring_ ? QList<StatusLine::Link>() : links_);
}

void TForm1::FollowLink(const QString& id) {
  if (Running() || restoring_) return;
  if (id == kDatabasesLink) {
    ChooseDatabases();
  } else if (id == kReportLink) {
    OpenReport();
  } else if (id == kRestoreLink) {
    RestoreBackup();
  } else if (id == kCopyLink) {
    QGuiApplication::clipboard()->setText(report_path_);
    notice_ = Translated(i18n::Tr("The path of the findings report is on the clipboard."));
    RefreshStatus();
  }
}

void TForm1::OpenReport() {
  if (QDesktopServices::openUrl(QUrl::fromLocalFile(report_path_))) return;
  notice_ = Formatted(i18n::Tr("No program opened the findings report %s."), report_path_);
  const StatusLine::Link copy{kCopyLink, Translated(i18n::Tr("copy path"))};
  if (!links_.contains(copy)) links_.append(copy);
  RefreshStatus();
}

void TForm1::RestoreBackup() {
  const QString backup = restorable_backup_;
  const QString target = QString::fromStdString(module_.ADCKesto.DatabaseName());
  if (!ConfirmRestore(this, backup, target)) return;
  restoring_ = true;
  notice_.clear();
  // The restore closes the target's connection: the lower grid is empty until it reopens.
  DsKesto->Clear();
  BitBtn1->setEnabled(false);
  DBGrid2->SetBusy(true);
  status_text_ = RestoringText();
  RefreshStatus();
  data_.Ask(
      this,
      [this, backup] {
        conversion::RestoreTarget(module_.ADCKesto, backup.toStdString());
        // The table the run left open, as the backup has it.
        module_.ADCKesto.Open();
        if (!module_.TblKesto.TableName().empty()) module_.TblKesto.Open();
        return true;
      },
      [this, backup](bool, std::exception_ptr error) {
        restoring_ = false;
        BitBtn1->setEnabled(true);
        DBGrid2->SetBusy(false);
        ShowDatasets(error != nullptr);
        if (error) {
          // Still the way back: the operator may mend the cause (close the program that holds
          // the target, say) and follow the link again.
          status_text_ = NotRestoredText(QString::fromStdString(MessageOf(error)));
        } else {
          status_text_ = RestoredText(backup);
          restorable_backup_.clear();
          links_.removeAll(StatusLine::Link{kRestoreLink, RestoreLinkText()});
        }
        RefreshStatus();
      });
}

void TForm1::CloseStopQuestion() {
  if (stop_question_) stop_question_->done(QMessageBox::No);
}

void TForm1::ReportLater(std::exception_ptr error) {
  // Not inside the view's call: a box taking the focus from a cell editor would make the view
  // commit the edit a second time.
  QMetaObject::invokeMethod(
      this, [error] { crash::HandleException(error); }, Qt::QueuedConnection);
}

void TForm1::StopAndQuit(int exit_code) {
  exit_code_ = exit_code;
  if (!Running()) {
    QCoreApplication::exit(exit_code);
    return;
  }
  closing_ = true;
  interaction_.Abandon();
  CloseStopQuestion();
  run_->RequestStop();
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (!Running()) {
    event->accept();
    return;
  }
  event->ignore();
  // While the findings box asks, nothing has been changed yet: there is nothing to confirm.
  const bool asking = interaction_.AskingAboutFindings();
  if (closing_ || (!asking && !ConfirmStop())) return;
  if (!Running()) {  // the run ended while the operator was being asked
    event->accept();
    return;
  }
  closing_ = true;
  interaction_.Abandon();
  run_->RequestStop();
}

bool TForm1::ConfirmStop() {
  QMessageBox question(QMessageBox::Question, QStringLiteral("Confirmação"),
                       QStringLiteral("Uma conversão está em andamento.\n"
                                      "Interromper a conversão e fechar?"),
                       QMessageBox::NoButton, this);
  QAbstractButton* yes = question.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
  question.setDefaultButton(question.addButton(QStringLiteral("&Não"), QMessageBox::NoRole));
  FitTitle(question);
  stop_question_ = &question;
  question.exec();
  return question.clickedButton() == yes;
}

void TForm1::FitToScreen() {
  const QScreen* shown_on = screen();
  if (shown_on == nullptr) return;
  const QSize room = shown_on->availableGeometry().size() - kFrameAllowance;
  setMinimumSize(kMinimumSize.boundedTo(room));
  resize(size().boundedTo(room));
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Where the system placed it, the frame included, within the available area.
  const QScreen* shown_on = screen();
  if (shown_on == nullptr) return;
  const QRect available = shown_on->availableGeometry();
  const QRect frame = frameGeometry();
  if (available.contains(frame)) return;
  QPoint place = frame.topLeft();
  place.setX(std::clamp(place.x(), available.left(),
                        std::max(available.left(), available.right() + 1 - frame.width())));
  place.setY(std::clamp(place.y(), available.top(),
                        std::max(available.top(), available.bottom() + 1 - frame.height())));
  move(place);
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Below the least height (only on a screen too small for it) the grids give up height alike
  // and the button and the status line move up with the upper grid's edge.
  const int deficit = std::max(0, kMinimumSize.height() - height());
  const int grid_height = std::max(0, kGridHeight - (deficit + 1) / 2);
  const int shift = grid_height - kGridHeight;
  DBGrid1->setGeometry(0, 0, width(), grid_height);
  DBGrid2->setGeometry(0, height() - grid_height, width(), grid_height);
  BitBtn1->setGeometry(kButtonGeometry.translated(0, shift));
  LblStatus->setGeometry(kStatusLeft, kStatusTop + shift, width() - kStatusLeft - kMargin,
                         kStatusHeight);
}
