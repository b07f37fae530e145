// The grids' models: the bounded window of rows while a run works, the hand-over from the run's
// thread, and browsing, editing and deleting between runs over real datasets.
#include "app/grid_model.h"

#include <gtest/gtest.h>

#include <thread>

#include "app/run_feed.h"
#include "crash/data_edit_error.h"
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

// Errors the model hands on, as "<kind>: <message>".
struct ErrorLog {
  GridModel::ErrorSink Sink() {
    return [this](std::exception_ptr error) {
      try {
        std::rethrow_exception(error);
      } catch (const crash::DataEditError& refused) {
        errors.push_back(std::string("DataEditError: ") + refused.what());
      } catch (const std::exception& other) {
        errors.push_back(std::string("other: ") + other.what());
      }
    };
  }
  std::vector<std::string> errors;
};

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
  GridModel model(5, [](std::exception_ptr) { FAIL(); });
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
  GridModel source(3, [](std::exception_ptr) { FAIL(); });
  GridModel target(3, [](std::exception_ptr) { FAIL(); });
  RunFeed feed(3, std::chrono::milliseconds(50), [&](RowBatch from_source, RowBatch to_target) {
    source.Take(std::move(from_source));
    target.Take(std::move(to_target));
  });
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
        model_(5, log_.Sink()) {
    table_.SetTableName("T");
    table_.Open();
  }

  void FetchAll() {
    while (model_.canFetchMore(QModelIndex())) model_.fetchMore(QModelIndex());
  }

  RowList Rows(std::u16string_view select) {
    return testsupport::Rows(connection_.database, connection_.transaction, select);
  }

  testsupport::ScratchDatabase scratch_;
  testsupport::Connection connection_;
  db::Table table_;
  ErrorLog log_;
  GridModel model_;
};

TEST_F(BrowseTest, ReadsInChunksAsScrolledToAndEditsAndDeletesByRowKey) {
  model_.Browse(std::make_unique<TableCursor>(table_));
  EXPECT_EQ(model_.Columns(), (QStringList{"ID", "NAME", "N", "TWICE"}));
  EXPECT_EQ(FirstColumn(model_), Numbers(1, GridModel::kFetchRows));
  EXPECT_EQ(model_.CurrentRow(), 0);
  EXPECT_TRUE(model_.canFetchMore(QModelIndex()));
  EXPECT_TRUE(model_.flags(model_.index(0, 1)) & Qt::ItemIsEditable);
  EXPECT_FALSE(model_.flags(model_.index(0, 3)) & Qt::ItemIsEditable);  // computed

  // Changes before the rest is read: the rows read later come in order, each once.
  ASSERT_TRUE(model_.removeRow(5));                                            // ID 6
  ASSERT_TRUE(model_.setData(model_.index(48, 1), QStringLiteral("edited")));  // ID 50
  ASSERT_TRUE(model_.setData(model_.index(48, 2), QStringLiteral("7")));
  EXPECT_EQ(model_.data(model_.index(48, 1)).toString(), "edited");
  EXPECT_EQ(model_.data(model_.index(48, 3)).toString(), "14");  // the row as stored
  FetchAll();
  QStringList expected = Numbers(1, 250);
  expected.removeAt(5);
  EXPECT_EQ(FirstColumn(model_), expected);

  // And after everything is read.
  ASSERT_TRUE(model_.removeRow(model_.rowCount() - 1));  // ID 250
  EXPECT_FALSE(model_.canFetchMore(QModelIndex()));
  EXPECT_EQ(model_.rowCount(), 248);
  EXPECT_EQ(Rows(u"SELECT COUNT(*), MAX(ID) FROM T"), (RowList{{u"248", u"249"}}));
  EXPECT_EQ(Rows(u"SELECT NAME, N FROM T WHERE ID IN (6, 50)"), (RowList{{u"edited", u"7"}}));
  EXPECT_TRUE(log_.errors.empty());
}

TEST_F(BrowseTest, RefusedEditsLeaveTheRowAsItWas) {
  model_.Browse(std::make_unique<TableCursor>(table_));
  struct Case {
    int column;
    const char* text;
    std::string error;
  };
  const Case cases[] = {
      {2, "abc", "DataEditError: 'abc' is not a valid integer value"},
      {2, "99999999999", "DataEditError: "},  // outside INTEGER
      {1, "longer than ten", "other: Trying to store a string of length 15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    log_.errors.clear();
    EXPECT_FALSE(model_.setData(model_.index(0, c.column), QString::fromUtf8(c.text)));
    ASSERT_EQ(log_.errors.size(), 1u);
    EXPECT_EQ(log_.errors[0].substr(0, c.error.size()), c.error);
    EXPECT_EQ(model_.data(model_.index(0, 1)).toString(), "n1");
    EXPECT_EQ(model_.data(model_.index(0, 2)).toString(), "1");
    EXPECT_EQ(table_.GetState(), db::Table::State::kBrowse);
  }
  // The same row still takes a valid edit.
  log_.errors.clear();
  EXPECT_TRUE(model_.setData(model_.index(0, 2), QStringLiteral("5")));
  EXPECT_EQ(log_.errors, std::vector<std::string>{});
  EXPECT_EQ(Rows(u"SELECT N FROM T WHERE ID = 1"), RowList{{u"5"}});
}

TEST_F(BrowseTest, AQueryIsReadFromItsFirstRowAndNotChanged) {
  db::Query query("QryNorva", connection_.database, connection_.transaction);
  query.SQL().Add(u"SELECT ID, NAME FROM T");
  query.SQL().Add(u"ORDER BY ID DESC");
  query.Open();
  while (!query.Eof()) query.Next();  // where a run leaves it

  model_.Browse(std::make_unique<RowCursor>(query));
  EXPECT_EQ(model_.Columns(), (QStringList{"ID", "NAME"}));
  EXPECT_EQ(model_.rowCount(), GridModel::kFetchRows);
  EXPECT_EQ(FirstColumn(model_).first(), "250");
  EXPECT_FALSE(model_.flags(model_.index(0, 1)) & Qt::ItemIsEditable);
  EXPECT_FALSE(model_.CanDelete());
  EXPECT_FALSE(model_.setData(model_.index(0, 1), QStringLiteral("x")));
  EXPECT_FALSE(model_.removeRow(0));
  FetchAll();
  EXPECT_EQ(model_.rowCount(), 250);

  model_.StopBrowsing();  // the rows stay, the dataset is let go
  EXPECT_EQ(model_.rowCount(), 250);
  EXPECT_FALSE(model_.canFetchMore(QModelIndex()));
  EXPECT_TRUE(log_.errors.empty());
}

}  // namespace
