#include "app/Unit1.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <chrono>

#include "app/message_box.h"
#include "app/titles.h"
#include "crash/last_chance.h"

namespace {

// The form's layout at 96 dpi; Qt scales it with the screen's device pixel ratio.
constexpr int kClientWidth = 912;
constexpr int kClientHeight = 441;
constexpr int kGridHeight = 185;
constexpr QRect kButtonGeometry(328, 216, 75, 25);
const QColor kBtnFace(0xF0, 0xF0, 0xF0);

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
    palette.setColor(role, Qt::black);
  }
  return palette;
}

}  // namespace

TForm1::TForm1(SettingsSource settings_source, QWidget* parent)
    : QWidget(parent),
      settings_source_(std::move(settings_source)),
      interaction_(this),
      feed_(kLiveRows, kFeedInterval, [this](RowBatch source, RowBatch target) {
        DsNorva->Take(std::move(source));
        DsKesto->Take(std::move(target));
      }) {
  setObjectName(QStringLiteral("Form1"));
  setFont(FormFont());
  setPalette(FormPalette(palette()));

  const GridModel::ErrorSink report = [this](std::exception_ptr error) { ReportLater(error); };
  DsNorva = new GridModel(kLiveRows, report, this);
  DsNorva->setObjectName(QStringLiteral("DsNorva"));
  DsKesto = new GridModel(kLiveRows, report, this);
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
  setTabOrder(DBGrid1, DBGrid2);
  setTabOrder(DBGrid2, BitBtn1);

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
  if (worker_.joinable()) worker_.join();
  DsNorva->StopBrowsing();
  DsKesto->StopBrowsing();
}

void TForm1::BitBtn1Click() {
  if (Running()) return;
  conversion::ConnectionSettings settings;
  try {
    settings = settings_source_();
    crash::RegisterSecret(settings.password);
    setWindowTitle(WindowCaption(settings));
    module_.Apply(settings);
  } catch (const conversion::SettingsError& error) {
    // The operator's to mend, not a program error: a plain box, and nothing was touched.
    ShowMessageBox(this, BoxType::kError, QString::fromStdString(error.what()));
    return;
  } catch (...) {
    crash::HandleException(std::current_exception());
    return;
  }

  // From here until Finish only the run's thread touches the datasets.
  DsNorva->StopBrowsing();
  DsKesto->StopBrowsing();
  BitBtn1->setEnabled(false);
  run_ = std::make_unique<conversion::ConversionRun>(module_, interaction_, feed_);
  worker_ = std::thread([this] {
    std::exception_ptr error;
    try {
      run_->Execute();
    } catch (...) {
      error = std::current_exception();
      crash::HandOverThrowStack(error);  // the report shows where the run failed
    }
    QMetaObject::invokeMethod(
        this, [this, error] { Finish(error); }, Qt::QueuedConnection);
  });
}

void TForm1::Finish(std::exception_ptr error) {
  worker_.join();
  run_.reset();
  BitBtn1->setEnabled(true);
  if (closing_) {
    close();
  } else if (error) {
    // The window stays as the failure left it; the next press starts a new run from the start.
    crash::HandleException(error);
  } else {
    ShowDatasets();
  }
  emit RunEnded();
}

void TForm1::ShowDatasets() {
  try {
    DsNorva->Browse(std::make_unique<RowCursor>(module_.QryNorva));
    DsKesto->Browse(std::make_unique<TableCursor>(module_.TblKesto));
  } catch (...) {
    crash::HandleException(std::current_exception());
  }
}

void TForm1::ReportLater(std::exception_ptr error) {
  // Not inside the view's call: a box taking the focus from a cell editor would make the view
  // commit the edit a second time.
  QMetaObject::invokeMethod(
      this, [error] { crash::HandleException(error); }, Qt::QueuedConnection);
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (!Running()) {
    event->accept();
    return;
  }
  event->ignore();
  if (closing_ || !ConfirmStop()) return;
  if (!Running()) {  // the run ended while the operator was being asked
    event->accept();
    return;
  }
  closing_ = true;
  interaction_.Abandon();
  run_->RequestStop();
}

bool TForm1::ConfirmStop() {
  QMessageBox question(QMessageBox::Question, QStringLiteral("Confirm"),
                       QStringLiteral("Uma conversão está em andamento.\n"
                                      "Interromper a conversão e fechar?"),
                       QMessageBox::Yes | QMessageBox::No, this);
  question.setDefaultButton(QMessageBox::No);
  return question.exec() == QMessageBox::Yes;
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  DBGrid1->setGeometry(0, 0, width(), kGridHeight);
  DBGrid2->setGeometry(0, height() - kGridHeight, width(), kGridHeight);
}
