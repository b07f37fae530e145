#include "app/Unit1.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <chrono>

#include "app/message_box.h"
#include "app/titles.h"
#include "conversion/failure_class.h"
#include "conversion/schema_check.h"
#include "conversion/target_hold.h"
#include "crash/last_chance.h"
#include "crash/ui/title_fit.h"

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

  setMinimumSize(kMinimumSize);
  resize(kClientWidth, kClientHeight);
  DBGrid1->setFocus();
  try {
    const conversion::ConnectionSettings settings = settings_source_();
    crash::RegisterSecret(settings.password);
    setWindowTitle(WindowCaption(settings));
  } catch (const std::exception&) {
    // Settings that cannot be read leave the caption empty; the first run reads them again and
    // reports the error.
  }
}

TForm1::~TForm1() {
  interaction_.Abandon();
  if (run_) run_->RequestStop();
  // data_ goes first: it ends the run and the grids' changes still on their way.
}

void TForm1::BitBtn1Click() {
  if (Running()) return;
  conversion::ConnectionSettings settings;
  std::shared_ptr<conversion::FindingsReport> report;
  try {
    settings = settings_source_();
    crash::RegisterSecret(settings.password);
    setWindowTitle(WindowCaption(settings));
    conversion::CheckDatabaseNames(settings);  // applied on the data thread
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
  feed_.Restart(QStringLiteral("connecting…"));
  report_path_ = report ? QString::fromStdString(report->Path().string()) : QString();
  conversion::RunOptions options;
  options.check = settings.check_before_run ? conversion::RunOptions::Check::kFirst
                                            : conversion::RunOptions::Check::kNone;
  options.allow_cascade = settings.allow_cascade;
  if (settings.backup_before_run)
    options.backup = conversion::BackupPlan{{}, settings.backups_kept};
  run_ = std::make_unique<conversion::ConversionRun>(module_, interaction_, feed_, options,
                                                     report.get());
  // After whatever the grids still have on the data thread.
  data_.Post([this, settings, run = run_.get(), report] {
    std::exception_ptr error;
    bool applied = false;
    try {
      module_.Apply(settings);
      applied = true;
      run->Execute();
    } catch (...) {
      error = std::current_exception();
      crash::HandOverThrowStack(error);  // the report shows where the run failed
      // The run tells its own failures; one before it started, the status line learns here.
      if (!applied) {
        conversion::RunFailure failure;
        failure.nothing_changed = true;
        feed_.RunFailed(failure);
      }
    }
    try {
      // A run that failed before it found anything leaves no report.
      if (report && error) report->CloseAfterFailure();
      if (report && !error) report->Close();
    } catch (...) {
      if (!error) error = std::current_exception();  // the run's own failure tells more
    }
    QMetaObject::invokeMethod(
        this, [this, error] { Finish(error); }, Qt::QueuedConnection);
  });
}

void TForm1::Finish(std::exception_ptr error) {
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
  LblStatus->SetText(status.Text());
  // The question whether to stop has no object any more.
  if (status.Ended()) CloseStopQuestion();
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

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  DBGrid1->setGeometry(0, 0, width(), kGridHeight);
  DBGrid2->setGeometry(0, height() - kGridHeight, width(), kGridHeight);
  LblStatus->setGeometry(kStatusLeft, kStatusTop, width() - kStatusLeft - kMargin, kStatusHeight);
}
