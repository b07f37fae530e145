// The grids' models: the bounded window of rows while a run works, the hand-over and the status
// line from the run's thread, and browsing, editing, deleting and inserting between runs over real
// datasets on the data thread.
#include "app/grid_model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <thread>

#include "app/data_thread.h"
#include "app/run_feed.h"
#include "app/run_status.h"
#include "db/query.h"
#include "db/table.h"
#include "operator.h"
#include "support/scratch_database.h"

namespace {

using testsupport::RowList;
using window_test::WaitUntil;

// The first column of every row.
QStringList FirstColumn(const GridModel& model) {
  QStringList values;
  for (int row = 0; row < model.rowCount(); ++row) {
    values.append(model.data(model.index(row, 0)).toString());
  }
  return values;
}

QStringList Numbers(int first, int last) {
  QStringList numbers;
  for (int number = first; number <= last; ++number) numbers.append(QString::number(number));
  return numbers;
}

RowBatch Batch(std::optional<QStringList> columns, bool continues, const QStringList& firsts) {
  RowBatch batch{std::move(columns), continues, {}};
  for (const QString& first : firsts) batch.rows.push_back({first, QStringLiteral("x")});
  return batch;
}

// Runs `work` on the data thread after the tasks posted so far, and returns its result when it,
// and the answers of those tasks, have reached this thread.
template <typename Work>
auto OnDataThread(DataThread& data, Work work) {
  decltype(work()) result{};
  bool done = false;
  data.Ask(QCoreApplication::instance(), std::move(work),
           [&](decltype(work()) answer, std::exception_ptr) {
             result = std::move(answer);
             done = true;
           });
  WaitUntil([&] { return done; });
  return result;
}

void Settle(DataThread& data) {
  OnDataThread(data, [] { return true; });
}

// For a feed whose run has no rows that cannot be converted.
RunFeed::CheckDecision NotAsked(const conversion::CheckResult&) {
  ADD_FAILURE() << "the operator was asked about findings";
  return RunFeed::CheckDecision::kEnd;
}

TEST(GridModelTest, WhileARunWorksOnlyTheNewestRowsAreKept) {
  struct Step {
    const char* what;
    RowBatch batch;
    QStringList rows;  // first column, after the step
    int current_row;
  };
  Step steps[] = {
      {"opened with three rows", Batch(QStringList{"A", "B"}, true, Numbers(1, 3)), Numbers(1, 3),
       2},
      {"more rows than kept", Batch(std::nullopt, true, Numbers(4, 8)), Numbers(4, 8), 4},
      {"rows left out before these", Batch(std::nullopt, false, Numbers(20, 21)), Numbers(20, 21),
       1},
      {"a batch larger than kept", Batch(std::nullopt, true, Numbers(30, 40)), Numbers(36, 40), 4},
      {"nothing new", Batch(std::nullopt, true, {}), Numbers(36, 40), 4},
      {"reopened without rows", Batch(QStringList{"C"}, true, {}), {}, -1},
  };
  DataThread data;
  GridModel model(5, data, [](std::exception_ptr) { FAIL(); });
  int moves = 0;
  QObject::connect(&model, &GridModel::CurrentRowMoved, [&](int row) {
    ++moves;
    EXPECT_EQ(row, model.rowCount() - 1);
  });
  for (Step& step : steps) {
    SCOPED_TRACE(step.what);
    model.Take(std::move(step.batch));
    EXPECT_EQ(FirstColumn(model), step.rows);
    EXPECT_EQ(model.CurrentRow(), step.current_row);
    for (int row = 0; row < model.rowCount(); ++row) {
      EXPECT_EQ(model.headerData(row, Qt::Vertical).toString().isEmpty(), row != step.current_row);
    }
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
  }
  EXPECT_EQ(model.Columns(), QStringList{"C"});
  EXPECT_EQ(moves, 4);
}

// A row of the run, as the engine reports it.
class ReportedRow final : public conversion::RowView {
 public:
  explicit ReportedRow(std::vector<std::u16string> values) : values_(std::move(values)) {}
  int ColumnCount() const override { return static_cast<int>(values_.size()); }
  const std::string& ColumnName(int column) const override { return names_[column]; }
  std::u16string Value(int column) const override { return values_[column]; }
  bool IsNull(int column) const override { return values_[column].empty(); }

 private:
  std::vector<std::string> names_{"ID", "NAME"};
  std::vector<std::u16string> values_;
};

TEST(RunFeedTest, HandsTheNewestRowsOverToTheWindowThread) {
  DataThread data;
  GridModel source(3, data, [](std::exception_ptr) { FAIL(); });
  GridModel target(3, data, [](std::exception_ptr) { FAIL(); });
  RunFeed feed(
      3, std::chrono::milliseconds(50),
      [&](RowBatch from_source, RowBatch to_target, const RunStatus&) {
        source.Take(std::move(from_source));
        target.Take(std::move(to_target));
      },
      NotAsked);
  std::thread run([&] {
    feed.SourceOpened(ReportedRow({u"", u""}));
    for (int row = 1; row <= 10; ++row) {
      feed.SourceRowRead(row, ReportedRow({QString::number(row).toStdU16String(), u"n"}));
    }
    feed.TargetOpened(ReportedRow({u"", u""}));
    feed.TargetRowWritten(1, ReportedRow({u"101", u"a"}));
    feed.TargetRowWritten(2, ReportedRow({u"102", u"b"}));
    feed.RunFinished();
  });
  run.join();
  // The target's rows came after every source row: with them, all of those have arrived.
  WaitUntil([&] { return target.rowCount() == 2; });
  EXPECT_EQ(source.Columns(), (QStringList{"ID", "NAME"}));
  EXPECT_EQ(FirstColumn(source), Numbers(8, 10));
  EXPECT_EQ(FirstColumn(target), (QStringList{"101", "102"}));
  EXPECT_EQ(target.data(target.index(1, 1)).toString(), "b");
}

// Each event of a run, and what the status line says after it.
TEST(RunFeedTest, TheStatusLineNamesEveryStepOfTheRun) {
  QString shown;
  bool ended = false;
  RunFeed feed(
      10, std::chrono::milliseconds(50),
      [&](RowBatch, RowBatch, const RunStatus& status) {
        shown = status.Text();
        ended = status.Ended();
      },
      NotAsked);
  const ReportedRow row({u"1", u"a"});
  conversion::PhaseSummary products{
      .name = "products", .rows_read = 3, .rows_written = 3, .rows_defaulted = 3, .seconds = 1.2};
  conversion::PhaseSummary customers{.name = "customers",
                                     .rows_read = 1200,
                                     .rows_written = 1200,
                                     .rows_defaulted = 1200,
                                     .seconds = 0.5};
  struct Step {
    std::function<void()> event;
    QString shown;  // the line's start
  };
  const Step steps[] = {
      {[&] { feed.Restart(QStringLiteral("connecting…")); }, "connecting…"},
      {[&] { feed.CountingStarted("products"); }, "counting products…"},
      {[&] {
         feed.PhaseStarted({"products", "ACADPROD", 3});
       },
       "emptying ACADPROD…"},
      {[&] { feed.TargetOpened(row); }, "reading products from the source…"},
      {[&] { feed.SourceOpened(row); }, "products: 0/3 rows"},
      {[&] { feed.TargetRowWritten(2, row); }, "products: 2/3 rows"},
      {[&] { feed.DefaultingStarted("ACADPROD"); }, "filling empty columns of ACADPROD…"},
      {[&] { feed.PhaseFinished(products); }, "products: 3 rows in 1.2 s"},
      {[&] { feed.PhaseFinished(customers); }, "customers: 1,200 rows in 0.5 s"},
      {[&] { feed.RunFinished(); },
       "pronto in 1.7 s\nproducts 3 rows (1.2 s) · customers 1,200 (0.5 s)"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.shown.toStdString());
    step.event();
    WaitUntil([&] { return shown.startsWith(step.shown); });
  }
  EXPECT_TRUE(ended);

  // In the converter's words, on one line: where, then the cause and what to do.
  struct Failure {
    std::string phase;
    long long source_row;
    bool stopped;
    std::string message;
    QString text;
  };
  const Failure failures[] = {
      {"", 0, false, "I/O error: No such file or directory",
       "the run failed: I/O error: No such file or directory"},
      {"", 0, false, "", "the run failed"},
      {"customers", 1230, false, "string right truncation",
       "the run failed in customers at source row 1,230: string right truncation"},
      {"products", 0, false, "Rows are locked.\nClose the other program.",
       "the run failed in products: Rows are locked. Close the other program."},
      {"products", 250, true, "stopped", "the run stopped in products at source row 250"},
  };
  for (const Failure& failure : failures) {
    conversion::RunFailure reported;
    reported.phase = failure.phase;
    reported.source_row = failure.source_row;
    reported.stopped = failure.stopped;
    reported.message = failure.message;
    feed.RunFailed(reported);
    WaitUntil([&] { return shown == failure.text; });
  }
}

// The check's progress, the question about the rows it found that cannot be converted, and after
// either answer what the run's end says.
TEST(RunFeedTest, TheStatusLineFollowsTheCheckAndTheOperatorsChoice) {
  using Decision = RunFeed::CheckDecision;
  struct Case {
    Decision decision;
    std::function<void(RunFeed&)> end;
    QString shown;
  };
  const Case cases[] = {
      {Decision::kEnd,
       [](RunFeed& feed) {
         conversion::RunFailure check_failed;
         check_failed.message = "2 rows would fail; nothing was changed.";
         feed.RunFailed(check_failed);
       },
       "2 rows cannot be converted: the run ended with nothing changed"},
      {Decision::kConvertWithoutFailingRows,
       [](RunFeed& feed) {
         feed.PhaseFinished({.name = "products",
                             .rows_read = 7,
                             .rows_written = 5,
                             .seconds = 1.2,
                             .rows_skipped = 2});
         feed.RunFinished();
       },
       "pronto in 1.2 s · 2 rows left out\nproducts 5 rows (1.2 s)\n"
       "findings: 1,203 text cut · 1 key repeated · 4 nulls defaulted"},
  };
  conversion::CheckResult clean;
  clean.phases = {{"products", 7, 0, {}}};
  // By kind: would fail, skipped, text cut, city not found, key repeated, nulls defaulted. The rows
  // that would fail are counted on the first line.
  conversion::CheckResult failing;
  failing.phases = {{"products", 7, 2, {2, 0, 1200, 0, 1, 3}},
                    {"suppliers", 3, 0, {0, 0, 3, 0, 0, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown.toStdString());
    QString shown;
    int asked = 0;
    QString shown_while_asked;
    RunFeed feed(
        10, std::chrono::milliseconds(50),
        [&](RowBatch, RowBatch, const RunStatus& status) { shown = status.Text(); },
        [&](const conversion::CheckResult& result) {
          ++asked;
          EXPECT_EQ(result.FailingRows(), 2);
          WaitUntil([&] { return shown.startsWith("2 rows cannot"); });
          shown_while_asked = shown;
          return c.decision;
        });
    feed.Restart(QStringLiteral("connecting…"));
    const std::pair<std::function<void()>, QString> progress[] = {
        {[&] { feed.CheckProgress("products", 40000, 101972); },
         "checking products: 40,000/101,972 rows"},
        {[&] { feed.CheckProgress("customers", 7, -1); }, "checking customers: 7 rows"},
    };
    for (const auto& [event, text] : progress) {
      event();
      WaitUntil([&] { return shown.startsWith(text); });
    }
    EXPECT_EQ(feed.CheckFinished(clean), Decision::kConvertWithoutFailingRows);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(feed.CheckFinished(failing), c.decision);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(shown_while_asked, "2 rows cannot be converted");
    c.end(feed);
    WaitUntil([&] { return shown == c.shown; });
  }
}

// The rate and the time left, at given moments.
TEST(RunStatusTest, CountsRowsPerSecondAndTheTimeLeft) {
  const RunStatus::Clock::time_point start;
  using std::chrono::seconds;
  struct Case {
    long long done;
    long long total;
    seconds at;
    QString text;
  };
  const Case cases[] = {
      {0, 100, seconds(5), "products: 0/100 rows"},
      {50, 100, seconds(10), "products: 50/100 rows · 5 rows/s · 0:10 left"},
      {40000, 101972, seconds(4), "products: 40,000/101,972 rows · 10,000 rows/s · 0:06 left"},
      {600, 100000, seconds(60), "products: 600/100,000 rows · 10 rows/s · 165:40 left"},
      {7, -1, seconds(7), "products: 7 rows · 1 rows/s"},
  };
  for (const Case& c : cases) {
    RunStatus status;
    status.Rows(QStringLiteral("products"), 0, c.total, start);
    status.Rows(QStringLiteral("products"), c.done, c.total, start + c.at);
    EXPECT_EQ(status.Text(start + c.at), c.text);
  }
}

// A table of 250 rows with a computed column, browsed, edited, deleted and inserted into.
class BrowseTest : public ::testing::Test {
 protected:
  BrowseTest()
      : scratch_(3,
                 {u"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(10), N INTEGER, "
                  u"TWICE COMPUTED BY (N * 2))",
                  u"INSERT INTO T (ID, NAME, N) WITH RECURSIVE R AS (SELECT 1 AS I FROM "
                  u"RDB$DATABASE UNION ALL SELECT I + 1 FROM R WHERE I < 250) SELECT I, 'n' || I, "
                  u"I FROM R"}),
        connection_(scratch_.Path(), 3),
        table_("TblKesto", connection_.database, connection_.transaction),
        model_(5, data_, [this](std::exception_ptr error) { Log(error); }) {
    table_.SetTableName("T");
    table_.Open();
  }
  ~BrowseTest() override { Settle(data_); }

  void BrowseTable() {
    model_.Browse([this] { return std::make_unique<TableCursor>(table_); });
    Settle(data_);
  }

  void FetchAll() {
    bool all = false;
    model_.FetchAll([&] { all = true; });
    WaitUntil([&] { return all; });
  }

  void Log(std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& other) {
      errors_.push_back(other.what());
    }
  }

  RowList Rows(std::u16string_view select) {
    return OnDataThread(data_, [&] {
      return testsupport::Rows(connection_.database, connection_.transaction, select);
    });
  }

  testsupport::ScratchDatabase scratch_;
  testsupport::Connection connection_;
  db::Table table_;
  std::vector<std::string> errors_;
  DataThread data_;
  GridModel model_;
};

TEST_F(BrowseTest, ReadsInChunksAsScrolledToAndEditsAndDeletesByRowKey) {
  BrowseTable();
  EXPECT_EQ(model_.Columns(), (QStringList{"ID", "NAME", "N", "TWICE"}));
  EXPECT_EQ(FirstColumn(model_), Numbers(1, GridModel::kFetchRows));
  EXPECT_EQ(model_.CurrentRow(), 0);
  EXPECT_TRUE(model_.canFetchMore(QModelIndex()));
  EXPECT_TRUE(model_.flags(model_.index(0, 1)) & Qt::ItemIsEditable);
  EXPECT_FALSE(model_.flags(model_.index(0, 3)) & Qt::ItemIsEditable);  // computed

  // A read on its way is a last row "loading…" that cannot be selected.
  model_.fetchMore(QModelIndex());
  EXPECT_TRUE(model_.Loading());
  EXPECT_EQ(model_.rowCount(), GridModel::kFetchRows + 1);
  const QModelIndex loading = model_.index(GridModel::kFetchRows, 0);
  EXPECT_EQ(model_.data(loading).toString(), "loading…");
  EXPECT_EQ(model_.flags(loading), Qt::NoItemFlags);
  Settle(data_);
  EXPECT_FALSE(model_.Loading());
  EXPECT_EQ(FirstColumn(model_), Numbers(1, 2 * GridModel::kFetchRows));

  // Changes before the rest is read: the rows read later come in order, each once.
  ASSERT_TRUE(model_.removeRow(5));                                            // ID 6
  ASSERT_TRUE(model_.setData(model_.index(48, 1), QStringLiteral("edited")));  // ID 50
  ASSERT_TRUE(model_.setData(model_.index(48, 2), QStringLiteral("7")));
  Settle(data_);
  EXPECT_EQ(model_.data(model_.index(48, 1)).toString(), "edited");
  EXPECT_EQ(model_.data(model_.index(48, 3)).toString(), "14");  // the row as stored
  FetchAll();
  QStringList expected = Numbers(1, 250);
  expected.removeAt(5);
  EXPECT_EQ(FirstColumn(model_), expected);

  // And after everything is read.
  ASSERT_TRUE(model_.removeRow(model_.rowCount() - 1));  // ID 250
  Settle(data_);
  EXPECT_FALSE(model_.canFetchMore(QModelIndex()));
  EXPECT_EQ(model_.rowCount(), 248);
  EXPECT_EQ(Rows(u"SELECT COUNT(*), MAX(ID) FROM T"), (RowList{{u"248", u"249"}}));
  EXPECT_EQ(Rows(u"SELECT NAME, N FROM T WHERE ID IN (6, 50)"), (RowList{{u"edited", u"7"}}));
  EXPECT_TRUE(errors_.empty());
}

TEST_F(BrowseTest, RefusedEditsLeaveTheRowAsItWasAndSayWhatWasTyped) {
  BrowseTable();
  QSignalSpy refused(&model_, &GridModel::EditRefused);
  struct Case {
    int column;
    QString typed;
    QString message;
  };
  // Each message names the row by its key and the column first; the database's own words follow.
  const Case cases[] = {
      {2, "abc", "ID=1, N: 'abc' is not a valid integer value"},
      {2, "99999999999", "ID=1, N: "},  // outside INTEGER
      {1, "longer than ten",
       "ID=1, NAME: Trying to store a string of length 15 into a field that can only contain 10"},
      {1, "Ωmega", "ID=1, NAME: "},  // not in windows-1252
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    refused.clear();
    EXPECT_TRUE(model_.setData(model_.index(0, c.column), c.typed));
    Settle(data_);
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused[0][0].value<QModelIndex>(), model_.index(0, c.column));
    EXPECT_EQ(refused[0][1].toString(), c.typed);
    EXPECT_TRUE(refused[0][2].toString().startsWith(c.message))
        << refused[0][2].toString().toStdString();
    EXPECT_EQ(model_.data(model_.index(0, 1)).toString(), "n1");
    EXPECT_EQ(model_.data(model_.index(0, 2)).toString(), "1");
  }
  // The same row still takes a valid edit.
  EXPECT_TRUE(model_.setData(model_.index(0, 2), QStringLiteral("5")));
  Settle(data_);
  EXPECT_EQ(Rows(u"SELECT N FROM T WHERE ID = 1"), RowList{{u"5"}});
  EXPECT_TRUE(errors_.empty());
}

// A new row after the last: dropped when left unchanged, posted when left changed, kept new with
// what was typed when the table refuses it. The table is left as a run leaves it, appending
// without keys: the grid's rows get theirs all the same.
TEST_F(BrowseTest, NewRowsArePostedWhenLeftChangedAndDroppedWhenNot) {
  table_.SetInsertMode(db::Table::InsertMode::kPacked);
  BrowseTable();
  EXPECT_EQ(model_.AppendRow(), -1);  // not before every row is read
  FetchAll();
  QSignalSpy refused(&model_, &GridModel::RowRefused);
  struct Case {
    const char* what;
    QStringList typed;  // ID, NAME, N
    QString refusal;    // "" when posted
    int rows_after;
  };
  const Case cases[] = {
      {"unchanged", {"", "", ""}, "", 250},
      {"without its key", {"", "sem id", "3"}, "Field 'ID' must have a value", 251},
      {"too long",
       {"400", "longer than ten", ""},
       "Trying to store a string of length 15 into a field that can only contain 10",
       251},
      {"with a key already taken", {"7", "outro", ""}, "violation of PRIMARY or UNIQUE KEY", 251},
      {"whole", {"300", "novo", "4"}, "", 251},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    refused.clear();
    const int row = model_.AppendRow();
    ASSERT_EQ(row, 250);
    EXPECT_TRUE(model_.IsNewRow(row));
    EXPECT_EQ(model_.headerData(row, Qt::Vertical).toString(), "*");
    for (int column = 0; column < 3; ++column) {
      model_.setData(model_.index(row, column), c.typed[column]);
    }
    model_.LeaveRow(row);
    Settle(data_);
    EXPECT_EQ(model_.rowCount(), c.rows_after);
    if (c.refusal.isEmpty()) continue;
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused[0][0].toInt(), row);
    EXPECT_TRUE(refused[0][1].toString().startsWith(c.refusal))
        << refused[0][1].toString().toStdString();
    EXPECT_TRUE(model_.IsNewRow(row));
    EXPECT_EQ(model_.data(model_.index(row, 1)).toString(), c.typed[1]);
    ASSERT_TRUE(model_.removeRow(row));  // dropped, as the operator may
  }
  // Posted: stored, with its key, as the table holds it.
  EXPECT_FALSE(model_.IsNewRow(250));
  EXPECT_EQ(model_.data(model_.index(250, 3)).toString(), "8");
  ASSERT_TRUE(model_.setData(model_.index(250, 1), QStringLiteral("renomeado")));
  Settle(data_);
  EXPECT_EQ(Rows(u"SELECT ID, NAME, N FROM T WHERE ID > 250"),
            (RowList{{u"300", u"renomeado", u"4"}}));
  EXPECT_TRUE(errors_.empty());
}

TEST_F(BrowseTest, AQueryIsReadFromItsFirstRowAndNotChanged) {
  db::Query query("QryNorva", connection_.database, connection_.transaction);
  query.SQL().Add(u"SELECT ID, NAME FROM T");
  query.SQL().Add(u"ORDER BY ID DESC");
  query.Open();
  while (!query.Eof()) query.Next();  // where a run leaves it

  model_.Browse([&] { return std::make_unique<RowCursor>(query); });
  Settle(data_);
  EXPECT_EQ(model_.Columns(), (QStringList{"ID", "NAME"}));
  EXPECT_EQ(model_.rowCount(), GridModel::kFetchRows);
  EXPECT_EQ(FirstColumn(model_).first(), "250");
  EXPECT_FALSE(model_.flags(model_.index(0, 1)) & Qt::ItemIsEditable);
  EXPECT_FALSE(model_.CanDelete());
  EXPECT_FALSE(model_.CanInsert());
  EXPECT_FALSE(model_.setData(model_.index(0, 1), QStringLiteral("x")));
  EXPECT_FALSE(model_.removeRow(0));
  FetchAll();
  EXPECT_EQ(model_.rowCount(), 250);

  model_.StopBrowsing();  // the rows stay, the dataset is let go
  EXPECT_EQ(model_.rowCount(), 250);
  EXPECT_FALSE(model_.canFetchMore(QModelIndex()));
  EXPECT_TRUE(errors_.empty());
}

}  // namespace

// The summary after a run names its backup and the text cuts by column; a failure after the
// first change names the backup and the way back, which the window then offers.
TEST(RunStatusTest, TheSummaryNamesTheBackupAndTheTextCuts) {
  const conversion::BackupSummary backup{"/b/KESTO-20270103-132540.fbk", 4096, 0.2};
  RunStatus finished;
  finished.BackingUp();
  EXPECT_EQ(finished.Text(), "backing up the target…");
  finished.BackedUp(backup);
  EXPECT_EQ(finished.Text(), "backup: /b/KESTO-20270103-132540.fbk (4,096 bytes in 0.2 s)");
  finished.PhaseFinished({"products", 3, 3, 0, 0.5, 0});
  finished.Finished();
  finished.TextCuts({{"products", "DESCRICAO", 2, 14}, {"suppliers", "NOME", 1, 3}});
  EXPECT_EQ(finished.Text(),
            "pronto in 0.5 s\nproducts 3 rows (0.5 s)\nbackup: /b/KESTO-20270103-132540.fbk "
            "(4,096 bytes in 0.2 s)\ntext cut in products DESCRICAO: 2 rows, at most 14 "
            "characters lost · text cut in suppliers NOME: 1 row, at most 3 characters lost");
  EXPECT_EQ(finished.RestorableBackup(), "");

  RunStatus failed;
  failed.BackedUp(backup);
  conversion::RunFailure failure;
  failure.phase = "suppliers";
  failure.message = "fornecedor recusado";
  failure.backup = backup.path;
  failure.restore_command = "norva2kesto-cli --restore '" + backup.path + "' --target '/k.fdb'";
  failed.Failed(failure);
  EXPECT_EQ(failed.Text(),
            "the run failed in suppliers: fornecedor recusado\nThe backup "
            "/b/KESTO-20270103-132540.fbk restores the target as it was before the run, here or "
            "with: norva2kesto-cli --restore '/b/KESTO-20270103-132540.fbk' --target '/k.fdb'");
  EXPECT_EQ(failed.RestorableBackup(), "/b/KESTO-20270103-132540.fbk");

  // Before the first change the target is as it was: nothing to restore.
  RunStatus unchanged;
  failure.restore_command.clear();
  failure.nothing_changed = true;
  unchanged.Failed(failure);
  EXPECT_EQ(unchanged.RestorableBackup(), "");
  EXPECT_EQ(unchanged.Text(), "the run failed in suppliers: fornecedor recusado");
}
