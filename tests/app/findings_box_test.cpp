// The findings box on its own, given what a check found: what it shows, and how each way of
// answering it reaches the run's thread that waits for the answer.
#include "app/findings_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <thread>

#include "app/window_interaction.h"
#include "operator.h"

namespace {

using conversion::FindingKind;
using Decision = conversion::RunObserver::CheckDecision;
using window_test::WaitUntil;

// Three rows of two phases that cannot be converted: a text too long, a value with an escape
// sequence in it, and a row that fails as a whole.
conversion::CheckResult Found() {
  conversion::CheckResult result;
  result.phases = {{"products", 20000, 2, {}}, {"customers", 10, 0, {}}, {"suppliers", 4, 1, {}}};
  result.failing = {
      {FindingKind::kWouldFail, "products", 301, "ID_PRODUTO=301", "NOME",
       u"Caf\u00e9 com leite e p\u00e3o", u"CAF\u00c9 COM LEITE E P\u00c3O",
       "Trying to store a string of length 21 into a field that can only contain 20"},
      {FindingKind::kWouldFail, "products", 12345, "ID_PRODUTO=12345", "REFERENCIA", u"ab\x1b[2Jcd",
       u"", "'ab\x1b[2Jcd' is not a valid integer value"},
      {FindingKind::kWouldFail, "suppliers", 2, "ID_FABRICANTE_FORNECEDOR=7", "", u"", u"",
       "the key CODIGO=7 is written twice"},
  };
  return result;
}

const QString kReport = QStringLiteral("/home/op/.local/share/norva2kesto/reports/findings.csv");

QStringList Row(const QTableView& table, int row, int role = Qt::DisplayRole) {
  QStringList cells;
  for (int column = 0; column < table.model()->columnCount(); ++column) {
    cells.append(table.model()->index(row, column).data(role).toString());
  }
  return cells;
}

FindingsBox* OpenBox() {
  return qobject_cast<FindingsBox*>(QApplication::activeModalWidget());
}

TEST(FindingsBoxTest, ShowsTheCountTheRowsByTheirKeysAndTheReport) {
  QWidget owner;
  FindingsBox box(Found(), kReport, &owner);
  box.show();

  EXPECT_EQ(box.windowTitle(), "Rows that cannot be converted");
  EXPECT_EQ(box.findChild<QLabel*>("count")->text(), "3 rows cannot be converted");
  const QTableView& table = *box.Rows();
  QStringList titles;
  for (int column = 0; column < table.model()->columnCount(); ++column) {
    titles.append(table.model()->headerData(column, Qt::Horizontal).toString());
  }
  EXPECT_EQ(titles,
            (QStringList{"Phase", "Source row", "Source key", "Target column", "Value", "Reason"}));
  ASSERT_EQ(table.model()->rowCount(), 3);
  // The value the run would write; the source's when the row failed before one was made.
  // Control characters are shown escaped, never sent to the screen.
  EXPECT_EQ(Row(table, 0),
            (QStringList{"products", "301", "ID_PRODUTO=301", "NOME", "CAFÉ COM LEITE E PÃO",
                         "Trying to store a string of length 21 into a field that "
                         "can only contain 20"}));
  EXPECT_EQ(Row(table, 1),
            (QStringList{"products", "12,345", "ID_PRODUTO=12345", "REFERENCIA", "ab\\x1b[2Jcd",
                         "'ab\\x1b[2Jcd' is not a valid integer value"}));
  EXPECT_EQ(Row(table, 2), (QStringList{"suppliers", "2", "ID_FABRICANTE_FORNECEDOR=7", "", "",
                                        "the key CODIGO=7 is written twice"}));
  EXPECT_EQ(Row(table, 0, Qt::ToolTipRole)[4],
            "source: Café com leite e pão\nwritten: CAFÉ COM LEITE E PÃO");

  // The report's path can be selected and copied.
  const auto* report = box.findChild<QLabel*>("report");
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->text(), kReport);
  EXPECT_TRUE(report->textInteractionFlags() & Qt::TextSelectableByMouse);
  EXPECT_NE(box.findChild<QPushButton*>("openFolder"), nullptr);

  EXPECT_EQ(box.ConvertButton()->text(), "Convert without these rows");
  EXPECT_EQ(box.CancelButton()->text(), "Cancel");
  EXPECT_TRUE(box.CancelButton()->isDefault());
  EXPECT_FALSE(box.ConvertButton()->isDefault());
  EXPECT_EQ(box.focusWidget(), box.CancelButton());

  // A run that writes no report: no line for it.
  FindingsBox without_report(Found(), QString(), &owner);
  EXPECT_EQ(without_report.findChild<QLabel*>("report"), nullptr);
  EXPECT_EQ(FindingsBox::Headline(1), "1 row cannot be converted");
  EXPECT_EQ(FindingsBox::Headline(1234), "1,234 rows cannot be converted");
}

// A reason longer than its column is shown whole, wrapped, for the selected row; "Open folder"
// where nothing opens a folder (the offscreen platform) says so and offers the folder's path.
TEST(FindingsBoxTest, TheSelectedReasonIsShownWholeAndAFolderNotOpenedIsSaid) {
  conversion::CheckResult found = Found();
  found.failing[1].message = std::string(300, 'x') + " and the end of the reason";
  QWidget owner;
  FindingsBox box(found, kReport, &owner);
  box.resize(400, 300);
  box.show();
  const auto* reason = box.findChild<QLabel*>("reason");
  ASSERT_NE(reason, nullptr);
  EXPECT_TRUE(reason->wordWrap());
  EXPECT_EQ(reason->text(), QString::fromStdString(found.failing[0].message));
  box.Rows()->selectRow(1);
  EXPECT_EQ(reason->text(), QString::fromStdString(found.failing[1].message));
  EXPECT_LE(reason->width(), box.width());

  const auto* not_opened = box.findChild<QLabel*>("folderNotOpened");
  auto* copy_path = box.findChild<QPushButton*>("copyPath");
  ASSERT_NE(not_opened, nullptr);
  ASSERT_NE(copy_path, nullptr);
  EXPECT_FALSE(not_opened->isVisible());
  EXPECT_FALSE(copy_path->isVisible());
  QTest::mouseClick(box.findChild<QPushButton*>("openFolder"), Qt::LeftButton);
  EXPECT_TRUE(not_opened->isVisible());
  EXPECT_EQ(not_opened->text(),
            "Nothing could open the folder /home/op/.local/share/norva2kesto/reports: copy its "
            "path and open it in a file manager or a terminal.");
  ASSERT_TRUE(copy_path->isVisible());
  QTest::mouseClick(copy_path, Qt::LeftButton);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "/home/op/.local/share/norva2kesto/reports");
}

// The run's thread asks and waits; each way of answering gives it its decision, and only the
// button that says so converts anything. Abandoning the interaction (the window closing, a stop
// signal) closes the box and ends the run.
// The check keeps the first rows only: the box lists those, counts them all, and says where the
// rest are; with every row listed it says nothing of the kind.
TEST(FindingsBoxTest, ManyRowsListTheFirstAndPointToTheReport) {
  QWidget owner;
  conversion::CheckResult result = Found();
  FindingsBox all_listed(result, kReport, &owner);
  EXPECT_EQ(all_listed.findChild<QLabel*>("unlisted"), nullptr);

  result.phases[0].failing_rows = 1000000;
  FindingsBox box(result, kReport, &owner);
  EXPECT_EQ(box.findChild<QLabel*>("count")->text(), "1,000,001 rows cannot be converted");
  EXPECT_EQ(box.Rows()->model()->rowCount(), 3);
  const auto* unlisted = box.findChild<QLabel*>("unlisted");
  ASSERT_NE(unlisted, nullptr);
  EXPECT_EQ(unlisted->text(), "The first 3 are listed here; the findings report lists them all.");
}

TEST(FindingsBoxTest, TheOperatorsChoiceReachesTheWaitingRun) {
  struct Case {
    const char* how;
    std::function<void(FindingsBox&, WindowInteraction&)> answer;
    Decision decision;
  };
  const Case cases[] = {
      {"convert", [](FindingsBox& box, WindowInteraction&) { box.ConvertButton()->click(); },
       Decision::kConvertWithoutFailingRows},
      {"cancel", [](FindingsBox& box, WindowInteraction&) { box.CancelButton()->click(); },
       Decision::kEnd},
      {"escape",
       [](FindingsBox& box, WindowInteraction&) { QTest::keyClick(&box, Qt::Key_Escape); },
       Decision::kEnd},
      {"enter", [](FindingsBox& box, WindowInteraction&) { QTest::keyClick(&box, Qt::Key_Return); },
       Decision::kEnd},
      {"closed", [](FindingsBox& box, WindowInteraction&) { box.close(); }, Decision::kEnd},
      {"abandoned", [](FindingsBox&, WindowInteraction& interaction) { interaction.Abandon(); },
       Decision::kEnd},
  };
  const conversion::CheckResult found = Found();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    QWidget owner;
    owner.show();
    WindowInteraction interaction(&owner);
    std::atomic<bool> returned{false};
    // The box runs an event loop of its own: the operator acts from a timer inside it.
    bool answered = false;
    QTimer operator_;
    QObject::connect(&operator_, &QTimer::timeout, [&] {
      FindingsBox* box = OpenBox();
      if (box == nullptr || answered) return;
      answered = true;
      EXPECT_EQ(box->parentWidget(), &owner);
      EXPECT_TRUE(interaction.AskingAboutFindings());
      EXPECT_FALSE(returned);
      c.answer(*box, interaction);
    });
    operator_.start(10);
    Decision decision = Decision::kConvertWithoutFailingRows;
    std::thread run([&] {
      decision = interaction.AskAboutFindings(found, kReport);
      returned = true;
    });
    WaitUntil([&] { return answered && returned.load() && OpenBox() == nullptr; });
    run.join();
    EXPECT_EQ(decision, c.decision);
    EXPECT_FALSE(interaction.AskingAboutFindings());
  }
}

// Once abandoned, a run that reaches the question gets its answer without a box.
TEST(FindingsBoxTest, AnAbandonedInteractionEndsTheRunWithoutAsking) {
  QWidget owner;
  WindowInteraction interaction(&owner);
  interaction.Abandon();
  Decision decision = Decision::kConvertWithoutFailingRows;
  std::thread run([&] { decision = interaction.AskAboutFindings(Found(), kReport); });
  run.join();
  QCoreApplication::processEvents();
  EXPECT_EQ(decision, Decision::kEnd);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
