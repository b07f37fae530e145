#include "app/findings_box.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>
#include <utility>
#include <vector>

#include "app/count_text.h"
#include "app/translated.h"
#include "conversion/display_text.h"
#include "crash/ui/title_fit.h"
#include "i18n/translate.h"

namespace {

// Data as the box shows it: a control character in a source value would otherwise cut or hide
// the line it is on.
QString Shown(std::u16string_view text) {
  return QString::fromStdString(conversion::EscapeForDisplay(text));
}

QString Shown(std::string_view text) {
  return QString::fromStdString(conversion::EscapeForDisplay(text));
}

// The rows that cannot be converted, one finding a line. The table reads them as it scrolls, so a
// check that found a hundred thousand costs no more than one that found ten.
class FindingsModel final : public QAbstractTableModel {
 public:
  enum Column { kPhase, kSourceRow, kSourceKey, kTargetColumn, kValue, kReason, kColumns };

  FindingsModel(std::vector<conversion::Finding> findings, QObject* parent)
      : QAbstractTableModel(parent), findings_(std::move(findings)) {}

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(findings_.size());
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : kColumns;
  }

  QVariant data(const QModelIndex& index, int role) const override {
    const conversion::Finding& finding = findings_[index.row()];
    if (role == Qt::TextAlignmentRole && index.column() == kSourceRow) {
      return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (role == Qt::ToolTipRole && index.column() == kValue) return ValueTip(finding);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    switch (index.column()) {
      case kPhase:
        return PhaseText(finding.phase);
      case kSourceRow:
        return CountText(finding.source_row);
      case kSourceKey:
        return Shown(finding.source_key);
      case kTargetColumn:
        return QString::fromStdString(finding.target_column);
      case kValue:
        // What the run would write, after the column's rules; the source's value when the row
        // failed before any was made.
        return Shown(finding.written_value.empty() ? finding.source_value : finding.written_value);
      case kReason:
        return Shown(finding.message);
      default:
        return {};
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const kTitles[kColumns] = {
        i18n::TrNoop("Phase"),         i18n::TrNoop("Source row"), i18n::TrNoop("Source key"),
        i18n::TrNoop("Target column"), i18n::TrNoop("Value"),      i18n::TrNoop("Reason")};
    return Translated(i18n::Tr(kTitles[section]));
  }

 private:
  // Both values, when the column's rules changed the source's.
  static QString ValueTip(const conversion::Finding& finding) {
    if (finding.written_value.empty() || finding.written_value == finding.source_value) {
      return Shown(finding.source_value);
    }
    return Formatted(i18n::Tr("source: %1$s\nwritten: %2$s"), Shown(finding.source_value),
                     Shown(finding.written_value));
  }

  const std::vector<conversion::Finding> findings_;
};

// The value's column is no wider than this when the box opens, so that the reason beside it keeps
// room: a long value is cut with "…", and its tooltip or a wider column shows it whole.
constexpr int kWidestValue = 200;

}  // namespace

FindingsBox::FindingsBox(conversion::CheckResult result, const QString& report, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("FindingsBox"));
  setWindowTitle(Translated(i18n::Tr("Rows that cannot be converted")));

  auto* icon = new QLabel(this);
  const int icon_size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  icon->setPixmap(style()
                      ->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this)
                      .pixmap(icon_size, icon_size));
  icon->setAlignment(Qt::AlignTop);
  auto* count = new QLabel(Headline(result.FailingRows()), this);
  count->setObjectName(QStringLiteral("count"));
  QFont bold = count->font();
  bold.setBold(true);
  count->setFont(bold);
  auto* advice = new QLabel(
      Translated(i18n::Tr("Nothing has been changed yet. Convert the other rows without these, or "
                          "cancel, mend these rows in the source database and run again.")),
      this);
  advice->setWordWrap(true);
  auto* texts = new QVBoxLayout;
  texts->addWidget(count);
  texts->addWidget(advice);
  auto* heading = new QHBoxLayout;
  heading->addWidget(icon);
  heading->addLayout(texts, 1);

  // The check keeps only the first rows that would fail; the findings report has them all.
  const long long listed = static_cast<long long>(result.failing.size());
  const bool all_listed = result.FailingRows() <= listed;
  rows_ = new QTableView(this);
  rows_->setObjectName(QStringLiteral("rows"));
  rows_->setModel(new FindingsModel(std::move(result.failing), rows_));
  rows_->setSelectionBehavior(QAbstractItemView::SelectRows);
  rows_->setWordWrap(false);
  rows_->verticalHeader()->hide();
  // One line of text a row, as in a list: many rows fit.
  rows_->verticalHeader()->setDefaultSectionSize(rows_->fontMetrics().height() + 6);
  rows_->horizontalHeader()->setStretchLastSection(true);
  for (int column = 0; column < FindingsModel::kReason; ++column) {
    rows_->resizeColumnToContents(column);
  }
  if (rows_->columnWidth(FindingsModel::kValue) > kWidestValue) {
    rows_->setColumnWidth(FindingsModel::kValue, kWidestValue);
  }

  // The selected row's reason whole, however narrow its column.
  auto* reason = new QLabel(this);
  reason->setObjectName(QStringLiteral("reason"));
  reason->setWordWrap(true);
  reason->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  connect(rows_->selectionModel(), &QItemSelectionModel::currentRowChanged, reason,
          [this, reason](const QModelIndex& current) {
            reason->setText(
                rows_->model()->index(current.row(), FindingsModel::kReason).data().toString());
          });
  if (rows_->model()->rowCount() > 0) rows_->selectRow(0);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(heading);
  layout->addWidget(rows_, 1);
  layout->addWidget(reason);
  if (!all_listed) {
    auto* more = new QLabel(
        Formatted(i18n::Tr("The first %s are listed here; the findings report lists them all."),
                  CountText(listed)),
        this);
    more->setObjectName(QStringLiteral("unlisted"));
    layout->addWidget(more);
  }
  if (!report.isEmpty()) {
    auto* path = new QLabel(report, this);
    path->setObjectName(QStringLiteral("report"));
    path->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto* open_folder = new QPushButton(Translated(i18n::Tr("Open folder")), this);
    open_folder->setObjectName(QStringLiteral("openFolder"));
    open_folder->setAutoDefault(false);
    // Where no file manager answers, the box says so and offers the folder's path to paste.
    const QString folder = QFileInfo(report).absolutePath();
    auto* not_opened = new QLabel(
        Formatted(
            i18n::Tr(
                "Nothing could open the folder %s: copy its path and open it in a file manager "
                "or a terminal."),
            folder),
        this);
    not_opened->setObjectName(QStringLiteral("folderNotOpened"));
    not_opened->setWordWrap(true);
    not_opened->hide();
    auto* copy_path = new QPushButton(Translated(i18n::Tr("Copy path")), this);
    copy_path->setObjectName(QStringLiteral("copyPath"));
    copy_path->setAutoDefault(false);
    copy_path->hide();
    connect(copy_path, &QPushButton::clicked, this,
            [folder] { QGuiApplication::clipboard()->setText(folder); });
    connect(open_folder, &QPushButton::clicked, this, [folder, not_opened, copy_path] {
      if (QDesktopServices::openUrl(QUrl::fromLocalFile(folder))) return;
      not_opened->show();
      copy_path->show();
    });
    auto* report_line = new QHBoxLayout;
    report_line->addWidget(new QLabel(Translated(i18n::Tr("Findings report:")), this));
    report_line->addWidget(path, 1);
    report_line->addWidget(open_folder);
    report_line->addWidget(copy_path);
    layout->addLayout(report_line);
    layout->addWidget(not_opened);
  }

  auto* buttons = new QDialogButtonBox(this);
  convert_ = buttons->addButton(Translated(i18n::Tr("Convert without these rows")),
                                QDialogButtonBox::AcceptRole);
  cancel_ = buttons->addButton(Translated(i18n::Tr("Cancel")), QDialogButtonBox::RejectRole);
  // The choice that changes nothing is the one Enter takes.
  convert_->setAutoDefault(false);
  cancel_->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  resize(960, 440);
  FitTitle(*this);
  cancel_->setFocus();
}

conversion::RunObserver::CheckDecision FindingsBox::Decision() const {
  return result() == QDialog::Accepted
             ? conversion::RunObserver::CheckDecision::kConvertWithoutFailingRows
             : conversion::RunObserver::CheckDecision::kEnd;
}

QString FindingsBox::Headline(long long rows) {
  return Formatted(i18n::TrN("%s row cannot be converted", "%s rows cannot be converted",
                             static_cast<unsigned long long>(rows)),
                   CountText(rows));
}
