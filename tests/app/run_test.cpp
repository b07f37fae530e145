// Runs started from the window on real source and target databases: the grids and the status line
// during and after a run, the button while a run works, edits, deletions and new rows in the lower
// grid, the keyboard, failures, and closing the window with and without a run at work.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "app/Unit1.h"
#include "app/databases_dialog.h"
#include "app/findings_box.h"
#include "app/target_restore.h"
#include "conversion/conversion_fixture.h"
#include "db/table.h"
#include "demo/schemas.h"
#include "language.h"
#include "operator.h"
#include "support/held_rows.h"
#include "support/run_data.h"

namespace {

using testsupport::HeldRows;
using testsupport::RowList;
using testsupport::ScratchDatabase;
using window_test::Operator;
using window_test::SeenBox;
using window_test::WaitUntil;

const SeenBox kPronto{"Information", "pronto", QMessageBox::Information, {"OK"}};
const SeenBox kStopQuestion{"Confirmação",
                            "Uma conversão está em andamento.\nInterromper a conversão e fechar?",
                            QMessageBox::Question,
                            {"&Sim", "&Não"}};
const SeenBox kDeleteQuestion{"Confirm", "Delete record?", QMessageBox::Question, {"OK", "Cancel"}};

// A plain box with the message of a refused value.
SeenBox Refusal(const QString& message) {
  return {QGuiApplication::applicationDisplayName(), message, QMessageBox::Critical, {"&OK"}};
}

const QStringList kSupplierSelectColumns{"ID_FABRICANTE_FORNECEDOR",
                                         "PESSOA_FISICA_JURIDICA",
                                         "RAZAO_SOCIAL_NOME",
                                         "NOME_FANTASIA",
                                         "CNPJ_CPF",
                                         "INSCRICAO_ESTADUAL_RG",
                                         "NOME_CONTATO",
                                         "TELEFONE_1",
                                         "TELEFONE_2",
                                         "EMAIL",
                                         "ENDERECO",
                                         "NUMERO",
                                         "CEP",
                                         "NOME_BAIRRO",
                                         "NOME_MUNICIPIO",
                                         "ID_ESTADO",
                                         "COD_IBGE"};

// `count` suppliers first..first + count - 1: "Fornecedor <n>", trading as "Loja <n>". At most
// 1,024 a call: Firebird's limit of recursion.
std::vector<std::u16string> Suppliers(int count, int first = 1) {
  return {
      u"insert into FABRICANTES_FORNECEDORES (ID_FABRICANTE_FORNECEDOR, "
      u"PESSOA_FISICA_JURIDICA, RAZAO_SOCIAL_NOME, NOME_FANTASIA, CNPJ_CPF) with recursive N "
      u"as (select " +
      QString::number(first).toStdU16String() +
      u" as I from RDB$DATABASE union all select cast(I + 1 as integer) from N where I < " +
      QString::number(first + count - 1).toStdU16String() +
      u") select I, 'J', 'Fornecedor ' || I, 'Loja ' || I, '11222333000181' from N"};
}

QStringList Column(const GridModel& model, const QString& name) {
  const int column = static_cast<int>(model.Columns().indexOf(name));
  QStringList values;
  for (int row = 0; row < model.rowCount(); ++row) {
    values.append(model.data(model.index(row, column)).toString());
  }
  return values;
}

QModelIndex Cell(const GridModel& model, int row, const QString& column) {
  return model.index(row, static_cast<int>(model.Columns().indexOf(column)));
}

// CODIGO of the newest row of a target grid.
QString LastCode(const GridModel& model) {
  const QStringList codes = Column(model, "CODIGO");
  return codes.isEmpty() ? QString() : codes.last();
}

QStringList Sorted(QStringList values) {
  std::sort(values.begin(), values.end(),
            [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
  return values;
}

QStringList Numbers(int first, int last) {
  QStringList numbers;
  for (int number = first; number <= last; ++number) numbers.append(QString::number(number));
  return numbers;
}

bool Busy(const DbGrid* grid) {
  return grid->viewport()->cursor().shape() == Qt::BusyCursor;
}

// The cell editor open in `grid`, if any.
QLineEdit* Editor(DbGrid* grid) {
  for (QLineEdit* editor : grid->viewport()->findChildren<QLineEdit*>()) {
    if (editor->isVisible()) return editor;
  }
  return nullptr;
}

class WindowRunTest : public ::testing::Test {
 protected:
  // The demo schemas; the source filled by the groups of statements, the target changed by
  // `target_statements`.
  void CreateDatabases(std::initializer_list<std::vector<std::u16string>> source_statements,
                       const std::vector<std::u16string>& target_statements = {}) {
    source_ = std::make_unique<ScratchDatabase>(1, testsupport::Utf16(demo::NorvaSchema()));
    for (const std::vector<std::u16string>& statements : source_statements) {
      source_->Execute(statements);
    }
    target_ = std::make_unique<ScratchDatabase>(3, testsupport::Utf16(demo::KestoSchema()));
    if (!target_statements.empty()) target_->Execute(target_statements);
    settings_.source_database = source_->Path();
    settings_.target_database = target_->Path();
    settings_.user = "SYSDBA";
  }

  // The window, asking for the settings as they are at each run.
  std::unique_ptr<TForm1> OpenWindow() {
    auto form = std::make_unique<TForm1>([this] { return settings_; });
    QObject::connect(form.get(), &TForm1::RunEnded, [this] { ++runs_ended_; });
    form->show();
    return form;
  }

  void Press(TForm1& form) { QTest::mouseClick(form.BitBtn1, Qt::LeftButton); }

  void WaitForRuns(int count, std::source_location awaited = std::source_location::current()) {
    WaitUntil([&] { return runs_ended_ == count; }, awaited);
  }

  // A run to its end, and both grids browsing what it left.
  void RunToTheEnd(TForm1& form) {
    Press(form);
    WaitForRuns(runs_ended_ + 1);
    WaitUntil([&] { return form.DsNorva->Browsing() && form.DsKesto->Browsing(); });
  }

  // A window after a run over `suppliers` suppliers, its grids browsing, active.
  std::unique_ptr<TForm1> WindowAfterARun(int suppliers) {
    CreateDatabases({Suppliers(suppliers)});
    auto form = OpenWindow();
    {
      Operator pronto(QStringLiteral("OK"));
      RunToTheEnd(*form);
    }
    Activate(*form);
    return form;
  }

  // The window active, for the keyboard and the cell editors.
  void Activate(TForm1& form) {
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  }

  // Types `text` into `cell` of `grid` in place of its value, ending with Enter.
  void Type(DbGrid* grid, const QModelIndex& cell, const QString& text) {
    grid->setFocus();
    grid->setCurrentIndex(cell);
    QTest::keyClick(grid, Qt::Key_F2);
    QLineEdit* editor = Editor(grid);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    editor->insert(text);  // as typed, also what QTest cannot type
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the view commits the editor's text from the event loop
  }

  // The columns of a target table, in their order.
  QStringList TargetColumns(const std::string& table_name) {
    auto connection = target_->Connect();
    db::Table table("Columns", connection->database, connection->transaction);
    table.SetTableName(table_name);
    table.Open();
    QStringList names;
    for (int field = 0; field < table.FieldCount(); ++field) {
      names.append(QString::fromStdString(table.Fields(field).FieldName()));
    }
    return names;
  }

  std::unique_ptr<ScratchDatabase> source_;
  std::unique_ptr<ScratchDatabase> target_;
  conversion::ConnectionSettings settings_;
  int runs_ended_ = 0;
};

TEST_F(WindowRunTest, RunEndsWithProntoAndTheGridsShowTheSupplierSelectAndTable) {
  CreateDatabases({testsupport::ProductRows(3), Suppliers(3)});
  auto form = OpenWindow();
  QStringList live_source_columns;
  QStringList live_target_columns;
  QStringList live_codes;
  int live_current_row = -1;
  QString live_status;
  Operator operator_([&](QWidget*, const SeenBox&) {
    // The run still works while "pronto" is open; the grids show its last rows.
    live_source_columns = form->DsNorva->Columns();
    live_target_columns = form->DsKesto->Columns();
    live_codes = Column(*form->DsKesto, "CODIGO");
    live_current_row = form->DsKesto->CurrentRow();
    live_status = form->LblStatus->Text();
    return QStringLiteral("OK");
  });
  RunToTheEnd(*form);

  EXPECT_EQ(operator_.Seen(), std::vector<SeenBox>{kPronto});
  const QStringList acadforn = TargetColumns("ACADFORN");
  EXPECT_EQ(live_source_columns, kSupplierSelectColumns);
  EXPECT_EQ(live_target_columns, acadforn);
  EXPECT_EQ(live_codes, (QStringList{"1", "2", "3"}));
  EXPECT_EQ(live_current_row, 2);
  // The status line keeps the run's summary.
  for (const QString& status : {live_status, form->LblStatus->Text()}) {
    EXPECT_TRUE(status.startsWith("pronto in ")) << status.toStdString();
    EXPECT_TRUE(status.contains("\nproducts 3 rows (")) << status.toStdString();
    EXPECT_TRUE(status.contains(" · customers 0 (")) << status.toStdString();
    EXPECT_TRUE(status.contains(" · suppliers 3 (")) << status.toStdString();
  }
  // After "pronto" the target is verified against the source: 3 products, customer 1 kept, 3
  // suppliers and the product sequence.
  EXPECT_TRUE(form->LblStatus->Text().contains(" · verified: 7 rows equal"))
      << form->LblStatus->Text().toStdString();

  // Afterwards both grids read the datasets the run left open.
  EXPECT_EQ(form->DsNorva->Columns(), kSupplierSelectColumns);
  EXPECT_EQ(Sorted(Column(*form->DsNorva, "ID_FABRICANTE_FORNECEDOR")),
            (QStringList{"1", "2", "3"}));
  EXPECT_EQ(form->DsKesto->Columns(), acadforn);
  EXPECT_EQ(Column(*form->DsKesto, "CODIGO"), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(Column(*form->DsKesto, "NOME"), (QStringList{"LOJA 1", "LOJA 2", "LOJA 3"}));
  EXPECT_EQ(form->DsKesto->CurrentRow(), 0);
  EXPECT_TRUE(form->BitBtn1->isEnabled());
  EXPECT_FALSE(form->Running());
  EXPECT_FALSE(Busy(form->DBGrid1));
  EXPECT_FALSE(Busy(form->DBGrid2));
}

TEST_F(WindowRunTest, GridsReadTheDatasetsAsTheyAreScrolled) {
  CreateDatabases({Suppliers(250)});
  auto form = OpenWindow();
  Operator operator_(QStringLiteral("OK"));
  RunToTheEnd(*form);

  for (DbGrid* grid : {form->DBGrid1, form->DBGrid2}) {
    SCOPED_TRACE(grid->objectName().toStdString());
    auto* model = static_cast<GridModel*>(grid->model());
    EXPECT_EQ(model->rowCount(), GridModel::kFetchRows);
    // The view asks for more as it reaches the last row read.
    WaitUntil([&] {
      grid->scrollToBottom();
      return model->rowCount() == 250 && !model->Loading();
    });
  }
}

// A run held at one step by a row of the target that another connection has changed: the status
// line names the step, the button is disabled, a click starts nothing, the grids show a busy
// pointer and follow the run. When the hold ends the run finishes, and the next press starts a
// run from the beginning.
TEST_F(WindowRunTest, WhileARunWorksTheStatusLineSaysWhatItDoes) {
  struct Case {
    const char* status;  // the line's start while held
    std::u16string hold;
    // Held after the first hold has let the first batch be committed; the first is then let go.
    std::u16string second_hold;
    bool at_a_row;  // held inside the phase's loop
  };
  const Case cases[] = {
      {"emptying ACADPROD…", u"update ACADPROD set CODIGO = CODIGO where CODIGO = 900", u"", false},
      {"products: 249/300 rows · ", u"insert into ACADPROD (CODIGO) values (250)", u"", true},
      {"filling empty columns of ACADPROD…", u"insert into ACADPROD (CODIGO) values (250)",
       u"update ACADPROD set CODIGO = CODIGO where CODIGO = 1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    runs_ended_ = 0;
    CreateDatabases({testsupport::ProductRows(300)},
                    {u"insert into ACADPROD (CODIGO) values (900)"});
    auto form = OpenWindow();
    Operator operator_(QStringLiteral("OK"));
    auto held = std::make_unique<HeldRows>(*target_, c.hold);
    std::unique_ptr<HeldRows> second;
    Press(*form);
    if (!c.second_hold.empty()) {
      WaitUntil([&] { return LastCode(*form->DsKesto) == "249"; });
      second = std::make_unique<HeldRows>(*target_, c.second_hold);
      held.reset();
    }
    WaitUntil([&] { return form->LblStatus->Text().startsWith(c.status); });

    EXPECT_TRUE(form->Running());
    EXPECT_FALSE(form->BitBtn1->isEnabled());
    EXPECT_TRUE(Busy(form->DBGrid1));
    EXPECT_TRUE(Busy(form->DBGrid2));
    Press(*form);
    form->BitBtn1Click();
    if (c.at_a_row) {
      EXPECT_TRUE(form->LblStatus->Text().contains(" rows/s · "));
      EXPECT_EQ(form->DsKesto->Columns(), TargetColumns("ACADPROD"));
      EXPECT_EQ(form->DsKesto->CurrentRow(), form->DsKesto->rowCount() - 1);
      EXPECT_EQ(form->DsNorva->Columns().first(), "ID_PRODUTO");
      EXPECT_FALSE(form->DsKesto->Browsing());
    }

    held.reset();
    second.reset();
    WaitForRuns(1);
    EXPECT_EQ(operator_.Seen(), std::vector<SeenBox>{kPronto});  // one run, one "pronto"
    EXPECT_TRUE(form->LblStatus->Text().contains("\nproducts 300 rows ("));
    EXPECT_TRUE(form->BitBtn1->isEnabled());
    EXPECT_FALSE(Busy(form->DBGrid1));
  }
  // The next press starts a run from the beginning.
  auto form = OpenWindow();
  runs_ended_ = 0;
  Operator operator_(QStringLiteral("OK"));
  RunToTheEnd(*form);
  RunToTheEnd(*form);
  EXPECT_EQ(operator_.Seen(), (std::vector<SeenBox>{kPronto, kPronto}));
  EXPECT_EQ(target_->Rows(u"select count(*) from ACADPROD"), RowList{{u"300"}});
}

TEST_F(WindowRunTest, ClosingWhileARunWorksAsksThenStopsAtTheNextRowAndCommitsAtShutDown) {
  CreateDatabases({testsupport::ProductRows(300), Suppliers(2)});
  target_->Execute({u"insert into ACADFORN (CODIGO, NOME) values (9, 'ANTIGO')"});
  auto form = OpenWindow();
  HeldRows held(*target_, u"insert into ACADPROD (CODIGO) values (250)");
  QString answer = QStringLiteral("&Não");
  Operator operator_([&](QWidget*, const SeenBox&) { return answer; });
  Press(*form);
  WaitUntil([&] { return LastCode(*form->DsKesto) == "249"; });

  form->close();  // refused: the run carries on
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->Running());

  answer = QStringLiteral("&Sim");
  form->close();
  EXPECT_TRUE(form->isVisible());  // until the run has stopped
  held.Release();
  WaitForRuns(1);
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(form->Running());
  // Two questions; no "pronto", and a stop is no failure to report.
  EXPECT_EQ(operator_.Seen(), (std::vector<SeenBox>{kStopQuestion, kStopQuestion}));

  // Rows 1-200 were committed by the run; 201-250 were pending and are committed now.
  form.reset();
  EXPECT_EQ(target_->Rows(u"select count(*), min(CODIGO), max(CODIGO) from ACADPROD"),
            (RowList{{u"250", u"1", u"250"}}));
  EXPECT_EQ(target_->Rows(u"select CODIGO, NOME from ACADFORN"), (RowList{{u"9", u"ANTIGO"}}));
}

// A run that ends while the question is open makes it pointless: it closes itself, and the window
// stays. The run ends by "pronto", which comes alone, or by a failure, whose box comes alone. The
// run waits at a row another connection holds until the question is open; then that connection
// lets the row go (the run goes on to "pronto") or commits it (the run fails at the row, its key
// taken).
TEST_F(WindowRunTest, TheCloseQuestionClosesItselfWhenTheRunEnds) {
  struct Case {
    const char* what;
    bool fails;
    QString status;  // the status line's start afterwards
  };
  const Case cases[] = {
      {"pronto", false, "pronto in "},
      {"failure", true, "the run failed in products at source row 250"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    runs_ended_ = 0;
    CreateDatabases({testsupport::ProductRows(300)});
    auto form = OpenWindow();
    HeldRows held(*target_, u"insert into ACADPROD (CODIGO) values (250)");
    bool asked = false;
    Operator operator_([&](QWidget*, const SeenBox& box) {
      if (box.text == "pronto") return QStringLiteral("OK");
      if (box.title != kStopQuestion.title) return QStringLiteral("continue application");
      if (!asked) c.fails ? held.Commit() : held.Release();
      asked = true;
      return QString();  // the question waits for an answer
    });
    Press(*form);
    WaitUntil([&] { return LastCode(*form->DsKesto) == "249"; });
    form->close();  // returns when the question has gone

    EXPECT_TRUE(asked);
    WaitForRuns(1);
    ASSERT_EQ(operator_.Seen().size(), 1u);
    if (c.fails) {
      EXPECT_TRUE(operator_.Seen()[0].buttons.contains("continue application"));
    } else {
      EXPECT_EQ(operator_.Seen()[0], kPronto);
    }
    EXPECT_TRUE(form->LblStatus->Text().startsWith(c.status))
        << form->LblStatus->Text().toStdString();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->Running());
  }
}

// A run that fails before it has reported its end (here applying settings whose code page the
// settings file would have refused) closes the question too, before its failure is shown.
TEST_F(WindowRunTest, TheCloseQuestionClosesItselfWhenTheRunFailsBeforeItsEnd) {
  CreateDatabases({testsupport::ProductRows(3)});
  settings_.code_page = "UTF-8";
  auto form = OpenWindow();
  bool asked_after_the_end = false;
  Operator operator_([&](QWidget*, const SeenBox& box) {
    if (box.title != kStopQuestion.title) return QStringLiteral("continue application");
    if (runs_ended_ == 0) return QString();  // waits for an answer
    // Left open after the run's end: closed here, so that the test goes on.
    asked_after_the_end = true;
    return QStringLiteral("&Não");
  });
  // Without events in between: the run cannot end before the question is open.
  form->BitBtn1Click();
  ASSERT_TRUE(form->Running());
  form->close();

  WaitForRuns(1);
  EXPECT_FALSE(asked_after_the_end);
  ASSERT_EQ(operator_.Seen().size(), 1u);
  EXPECT_TRUE(operator_.Seen()[0].buttons.contains("continue application"));
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(form->Running());
  EXPECT_TRUE(form->BitBtn1->isEnabled());
  // The status line does not stay at "connecting…" (told before the run's end reached the window).
  EXPECT_TRUE(form->LblStatus->Text().startsWith("the run failed: "))
      << form->LblStatus->Text().toStdString();
}

TEST_F(WindowRunTest, EditsDeletionsAndNewRowsInTheLowerGridAreCommittedAtShutDown) {
  auto form = WindowAfterARun(3);
  Operator operator_(QStringLiteral("OK"));
  DbGrid* grid = form->DBGrid2;
  GridModel* model = form->DsKesto;

  // Edit NOME of supplier 1 in place, as typed.
  Type(grid, Cell(*model, 0, "NOME"), QStringLiteral("NOVO NOME"));
  WaitUntil([&] { return Column(*model, "NOME").first() == "NOVO NOME"; });

  // Delete supplier 2 after the confirmation.
  grid->setCurrentIndex(model->index(1, 0));
  QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(Column(*model, "CODIGO"), (QStringList{"1", "3"}));
  EXPECT_EQ(operator_.Seen().back(), kDeleteQuestion);

  // Insert appends a row, posted when the cursor leaves it changed.
  Activate(*form);  // after the box
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_Insert);
  WaitUntil([&] { return model->rowCount() == 3; });
  EXPECT_TRUE(model->IsNewRow(2));
  EXPECT_EQ(grid->currentIndex().row(), 2);
  Type(grid, Cell(*model, 2, "CODIGO"), QStringLiteral("70"));
  Type(grid, Cell(*model, 2, "NOME"), QStringLiteral("NOVO"));
  QTest::keyClick(grid, Qt::Key_Up);
  WaitUntil([&] { return !model->IsNewRow(2) && Column(*model, "CODIGO").last() == "70"; });

  // Down on the last row appends one; left unchanged it is dropped, by the cursor or the focus.
  for (const bool by_focus : {false, true}) {
    SCOPED_TRACE(by_focus ? "focus" : "cursor");
    Activate(*form);  // after the boxes
    grid->setFocus();
    grid->setCurrentIndex(model->index(2, 0));
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(model->rowCount(), 4);
    EXPECT_TRUE(model->IsNewRow(3));
    if (by_focus) {
      QTest::keyClick(grid, Qt::Key_Tab, Qt::ControlModifier);
    } else {
      QTest::keyClick(grid, Qt::Key_Up);
    }
    WaitUntil([&] { return model->rowCount() == 3; });
  }

  // Pending in the target transaction until the window goes.
  EXPECT_EQ(target_->Rows(u"select count(*) from ACADFORN"), RowList{{u"3"}});
  form.reset();
  EXPECT_EQ(target_->Rows(u"select CODIGO, NOME from ACADFORN order by CODIGO"),
            (RowList{{u"1", u"NOVO NOME"}, {u"3", u"LOJA 3"}, {u"70", u"NOVO"}}));
}

// After Ctrl+Delete the next row is current and marked; the next Ctrl+Delete deletes it.
TEST_F(WindowRunTest, TheMarkerStaysOnTheCurrentRowAfterADeletion) {
  auto form = WindowAfterARun(6);
  Operator operator_(QStringLiteral("OK"));
  DbGrid* grid = form->DBGrid2;
  GridModel* model = form->DsKesto;
  struct Step {
    int row;  // made current before Ctrl+Delete; -1: stay
    QStringList codes;
    int current;
  };
  const Step steps[] = {
      {1, {"1", "3", "4", "5", "6"}, 1},
      {-1, {"1", "4", "5", "6"}, 1},
      {3, {"1", "4", "5"}, 2},  // the last row: the one before it is current
      {0, {"4", "5"}, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.codes.join(",").toStdString());
    if (step.row >= 0) grid->setCurrentIndex(model->index(step.row, 0));
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Column(*model, "CODIGO"), step.codes);
    EXPECT_EQ(grid->currentIndex().row(), step.current);
    for (int row = 0; row < model->rowCount(); ++row) {
      EXPECT_EQ(model->headerData(row, Qt::Vertical).toString(),
                row == step.current ? QStringLiteral("\u25B6") : QString())
          << row;
    }
  }
  form.reset();
  EXPECT_EQ(target_->Rows(u"select CODIGO from ACADFORN order by CODIGO"),
            (RowList{{u"4"}, {u"5"}}));
}

// A deletion the database refuses (another connection holds the row past the lock time-out) is a
// plain box too, and the row is back in its place, current.
TEST_F(WindowRunTest, ARefusedDeletionShowsAPlainBoxAndPutsTheRowBack) {
  CreateDatabases({Suppliers(3)});
  settings_.lock_timeout_seconds = 1;
  auto form = OpenWindow();
  Operator operator_([](QWidget*, const SeenBox& box) {
    return box.buttons.contains("&OK") ? QStringLiteral("&OK") : QStringLiteral("OK");
  });
  RunToTheEnd(*form);
  HeldRows held(*target_, u"update ACADFORN set NOME = 'OUTRO' where CODIGO = 2");
  Activate(*form);
  DbGrid* grid = form->DBGrid2;
  grid->setFocus();
  grid->setCurrentIndex(form->DsKesto->index(1, 0));
  QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
  WaitUntil([&] { return operator_.Seen().size() == 3; });
  const SeenBox refusal = operator_.Seen().back();
  EXPECT_EQ(refusal.title, Refusal("").title);
  EXPECT_EQ(refusal.buttons, QStringList{"&OK"});
  EXPECT_TRUE(refusal.text.contains("lock")) << refusal.text.toStdString();
  EXPECT_EQ(Column(*form->DsKesto, "CODIGO"), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(grid->currentIndex().row(), 1);
}

// Each refused value: a plain box with the message after the row's key and the column, never the
// crash reporter, and the editor open again with what was typed; nothing changes in the target.
TEST_F(WindowRunTest, ARefusedEditShowsAPlainBoxAndKeepsWhatWasTyped) {
  auto form = WindowAfterARun(1);
  Operator operator_(QStringLiteral("&OK"));
  DbGrid* grid = form->DBGrid2;
  GridModel* model = form->DsKesto;
  struct Case {
    QString column;
    QString typed;
    QString message;
  };
  const Case cases[] = {
      {"PRAZO_PAGAMENTO", "99999",
       "CODIGO=1, PRAZO_PAGAMENTO: Value 99999 is out of range for field 'PRAZO_PAGAMENTO' "
       "(-32768 to 32767)"},
      {"NOME", "Ωmega",
       "CODIGO=1, NOME: Character 'Ω' (U+03A9) cannot be represented in code page "
       "windows-1252"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    const std::size_t seen = operator_.Seen().size();
    const QModelIndex cell = Cell(*model, 0, c.column);
    const QString before = model->data(cell).toString();
    Type(grid, cell, c.typed);
    WaitUntil([&] { return operator_.Seen().size() == seen + 1 && Editor(grid) != nullptr; });
    const SeenBox box = operator_.Seen().back();
    EXPECT_EQ(box.title, Refusal("").title);
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttons, QStringList{"&OK"});
    EXPECT_TRUE(box.text.startsWith(c.message)) << box.text.toStdString();
    EXPECT_EQ(grid->currentIndex(), cell);
    EXPECT_EQ(Editor(grid)->text(), c.typed);
    QTest::keyClick(Editor(grid), Qt::Key_Escape);
    EXPECT_EQ(model->data(cell).toString(), before);
  }
  form.reset();
  EXPECT_EQ(target_->Rows(u"select NOME, COD_CIDADE, PRAZO_PAGAMENTO from ACADFORN"),
            (RowList{{u"LOJA 1", u"0", u"0"}}));
}

// What an editor would only have refused after Enter it does not take: more characters than the
// text column holds, anything but digits and a sign in an integer column.
TEST_F(WindowRunTest, CellEditorsTakeOnlyWhatTheColumnHolds) {
  auto form = WindowAfterARun(1);
  DbGrid* grid = form->DBGrid2;
  GridModel* model = form->DsKesto;
  struct Case {
    QString column;
    QString typed;
    QString taken;
  };
  const Case cases[] = {
      {"NOME", QString(74, QLatin1Char('x')), QString(30, QLatin1Char('x'))},
      {"NOME", "Loja 2", "Loja 2"},
      {"COD_CIDADE", "abc", ""},
      {"COD_CIDADE", "-12", "-12"},
      {"COD_CIDADE", "+7", "+7"},
      {"COD_CIDADE", "1a", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.column + " " + c.typed).toStdString());
    grid->setFocus();
    grid->setCurrentIndex(Cell(*model, 0, c.column));
    QTest::keyClick(grid, Qt::Key_F2);
    QLineEdit* editor = Editor(grid);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    editor->del();
    QTest::keyClicks(editor, c.typed);
    EXPECT_EQ(editor->text(), c.taken);
    QTest::keyClick(editor, Qt::Key_Escape);
  }
}

// The settings' warnings (a password others can read, a key the program does not know) stand in
// the status line as the converter prints them on stderr.
TEST_F(WindowRunTest, TheSettingsWarningsStandInTheStatusLine) {
  settings_.warnings = {"Settings file 'n.ini' holds a password and other users can read it.",
                        "Settings file 'n.ini', line 6: LockTimout is no setting."};
  auto form = WindowAfterARun(3);
  const QString status = form->LblStatus->Text();
  EXPECT_TRUE(status.startsWith("pronto in ")) << status.toStdString();
  EXPECT_TRUE(
      status.contains(" · Settings file 'n.ini' holds a password and other users can read "
                      "it. Settings file 'n.ini', line 6: LockTimout is no setting.\n"))
      << status.toStdString();
}

// The status line counts the lower grid's changes that wait for the window to close.
TEST_F(WindowRunTest, TheStatusLineCountsPendingChanges) {
  auto form = WindowAfterARun(3);
  Operator operator_(QStringLiteral("OK"));
  GridModel* model = form->DsKesto;
  ASSERT_TRUE(model->setData(Cell(*model, 0, "NOME"), QStringLiteral("UM")));
  WaitUntil([&] { return form->LblStatus->Text().contains("1 change pending"); });
  EXPECT_TRUE(form->LblStatus->Text().startsWith("pronto in "))
      << form->LblStatus->Text().toStdString();
  EXPECT_TRUE(form->LblStatus->Text().contains(
      " · 1 change pending: written when the window closes · verified: "))
      << form->LblStatus->Text().toStdString();
  form->DBGrid2->setFocus();
  form->DBGrid2->setCurrentIndex(Cell(*model, 2, "CODIGO"));
  QTest::keyClick(form->DBGrid2, Qt::Key_Delete, Qt::ControlModifier);
  WaitUntil([&] { return form->LblStatus->Text().contains("2 changes pending"); });
  EXPECT_TRUE(
      form->LblStatus->Text().contains("2 changes pending: written when the window closes"));
}

// After a failure the status line says what failed in the converter's words, on one line, and
// offers other databases where they were the problem.
TEST_F(WindowRunTest, AfterAFailureTheStatusLineNamesTheCause) {
  CreateDatabases({Suppliers(3)});
  QTemporaryDir folder;
  auto form = OpenWindow();
  Operator operator_(QStringLiteral("continue application"));
  struct Case {
    const char* name;
    std::string target;
    QString cause;
  };
  const Case cases[] = {
      {"a folder that does not exist",
       folder.filePath(QStringLiteral("missing/KESTO.KST")).toStdString(),
       "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings_.target_database = c.target;
    const int ended = runs_ended_;
    Press(*form);
    WaitForRuns(ended + 1);
    const QString status = form->LblStatus->Text();
    EXPECT_TRUE(status.startsWith("the run failed: ")) << status.toStdString();
    EXPECT_TRUE(status.contains(c.cause)) << status.toStdString();
    EXPECT_FALSE(status.contains('\n')) << status.toStdString();
    EXPECT_TRUE(
        form->LblStatus->Links().contains(StatusLine::Link{"databases", "change databases"}));
  }
  EXPECT_EQ(operator_.Seen().size(), 1u);  // the exception box, as before
}

// After a run, and after a check whose findings box was cancelled, the status line offers the
// findings report; where nothing opens it, it says so and offers to copy its path.
TEST_F(WindowRunTest, TheStatusLineOffersTheFindingsReport) {
  // Six characters for a name: "LOJA 1" fits, a longer one makes its row fail.
  CreateDatabases({Suppliers(3)},
                  {testsupport::RecreateDemoTable(demo::KestoSchema(), "ACADFORN",
                                                  "NOME varchar(30)", "NOME varchar(6)")});
  auto form = OpenWindow();
  const auto report_link = [&] {
    for (const StatusLine::Link& link : form->LblStatus->Links()) {
      if (link.id == "report") return link.text;
    }
    return QString();
  };
  const auto offered = [&] {
    return "open report (" + QFileInfo(form->ReportPath()).fileName() + ")";
  };
  {
    Operator pronto(QStringLiteral("OK"));
    RunToTheEnd(*form);
  }
  ASSERT_FALSE(form->ReportPath().isEmpty());
  EXPECT_TRUE(QFile::exists(form->ReportPath()));
  EXPECT_EQ(report_link(), offered());
  // And other databases, between runs.
  EXPECT_TRUE(form->LblStatus->Links().contains(StatusLine::Link{"databases", "change"}));

  source_->Execute(
      {u"update FABRICANTES_FORNECEDORES set NOME_FANTASIA = 'LOJA 22' where "
       u"ID_FABRICANTE_FORNECEDOR = 2"});
  {
    Operator cancel(QStringLiteral("Cancel"));
    const int ended = runs_ended_;
    Press(*form);
    WaitForRuns(ended + 1);
    ASSERT_EQ(cancel.Seen().size(), 1u);
    EXPECT_EQ(cancel.Seen()[0].title, "Rows that cannot be converted");
  }
  EXPECT_TRUE(form->LblStatus->Text().contains("cannot be converted"))
      << form->LblStatus->Text().toStdString();
  EXPECT_EQ(report_link(), offered());

  // The offscreen platform opens no file: the line says so and offers the path.
  emit form->LblStatus->LinkChosen("report");
  EXPECT_TRUE(form->LblStatus->Text().contains("No program opened the findings report " +
                                               form->ReportPath() + "."))
      << form->LblStatus->Text().toStdString();
  ASSERT_TRUE(form->LblStatus->Links().contains(StatusLine::Link{"copy", "copy path"}));
  emit form->LblStatus->LinkChosen("copy");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), form->ReportPath());
  EXPECT_TRUE(
      form->LblStatus->Text().contains("The path of the findings report is on the clipboard."));
}

// A target whose ACADFORN refuses the 20th supplier: the check cannot foresee a trigger, so the run
// fails after its first change. The status line names the backup made before it and offers the
// restore; confirmed, it is refused while another connection holds the target and then brings
// every table back row for row, and the lower grid shows the target as restored.
TEST_F(WindowRunTest, AfterAFailureThatChangedTheTargetTheStatusLineOffersItsBackup) {
  std::vector<std::u16string> source = testsupport::WholeRunSource(5);
  const std::vector<std::u16string> suppliers = testsupport::MoreSuppliers(25);
  source.insert(source.end(), suppliers.begin(), suppliers.end());
  std::vector<std::u16string> target = testsupport::WholeRunTarget();
  for (const std::vector<std::u16string>& more :
       {testsupport::UnrelatedTable(), testsupport::RefuseSupplier(117)}) {
    target.insert(target.end(), more.begin(), more.end());
  }
  CreateDatabases({source}, target);
  const RowList before = testsupport::EveryTargetRow(*target_);
  auto form = OpenWindow();
  Operator operator_([](QWidget*, const SeenBox& box) {
    if (box.title == "Restore the target") return QStringLiteral("Restore");
    return box.text == "pronto" ? QStringLiteral("OK") : QStringLiteral("continue application");
  });
  RunToTheEnd(*form);
  ASSERT_EQ(operator_.Seen().size(), 1u);
  ASSERT_NE(testsupport::EveryTargetRow(*target_), before);
  const QString backups = qEnvironmentVariable("XDG_DATA_HOME") + "/norva2kesto/backups/";
  const QString text = form->LblStatus->Text();
  const qsizetype named = text.indexOf("\nThe backup " + backups);
  ASSERT_NE(named, -1) << text.toStdString();
  const QString backup = text.mid(named + 12, text.indexOf(' ', named + 12) - named - 12);
  EXPECT_TRUE(QFile::exists(backup)) << backup.toStdString();
  EXPECT_TRUE(
      text.endsWith(" restores the target as it was before the run, here or with: "
                    "norva2kesto-cli --restore '" +
                    backup + "' --target '" + QString::fromStdString(target_->Path()) + "'"))
      << text.toStdString();
  const StatusLine::Link restore{"restore", "restore the target as it was before the run"};
  ASSERT_TRUE(form->LblStatus->Links().contains(restore));

  {
    // Another program holds the target: nothing is done, and the offer stays.
    auto holder = target_->Connect();
    emit form->LblStatus->LinkChosen("restore");
    WaitUntil([&] { return form->LblStatus->Text().startsWith("The target could not be"); });
    EXPECT_TRUE(form->LblStatus->Links().contains(restore));
  }
  EXPECT_NE(testsupport::EveryTargetRow(*target_), before);

  emit form->LblStatus->LinkChosen("restore");
  ASSERT_EQ(operator_.Seen().size(), 3u);
  const SeenBox& question = operator_.Seen().back();
  EXPECT_TRUE(question.text.contains(BackupTime(backup))) << question.text.toStdString();
  EXPECT_TRUE(question.text.contains(backup)) << question.text.toStdString();
  WaitUntil([&] { return form->LblStatus->Text().startsWith("The target was restored"); });
  EXPECT_EQ(form->LblStatus->Text(),
            "The target was restored as it was before the run from the backup " + backup + ".");
  EXPECT_FALSE(form->LblStatus->Links().contains(restore));
  WaitUntil([&] { return form->DsKesto->Browsing(); });
  EXPECT_EQ(form->DsKesto->Columns(), TargetColumns("ACADFORN"));
  EXPECT_TRUE(form->BitBtn1->isEnabled());
  form.reset();  // commits nothing more: the grid only read
  EXPECT_EQ(testsupport::EveryTargetRow(*target_), before);
}

// Tab and Shift+Tab move between cells; Ctrl+Tab and Ctrl+Shift+Tab leave the grid, from a cell
// editor too; Ctrl+End goes to the last row of the dataset, reading what is still unread.
TEST_F(WindowRunTest, TheKeyboardLeavesTheGridsAndReachesTheLastRow) {
  auto form = WindowAfterARun(250);
  form->DBGrid1->setFocus();
  form->DBGrid1->setCurrentIndex(form->DsNorva->index(0, 0));

  struct Step {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QWidget* focus;
    int column;  // DBGrid1's current column afterwards
  };
  const Step steps[] = {
      {Qt::Key_Tab, Qt::NoModifier, form->DBGrid1, 1},
      {Qt::Key_Tab, Qt::NoModifier, form->DBGrid1, 2},
      {Qt::Key_Backtab, Qt::ShiftModifier, form->DBGrid1, 1},
      {Qt::Key_Tab, Qt::ControlModifier, form->DBGrid2, 1},
      {Qt::Key_Tab, Qt::ControlModifier, form->BitBtn1, 1},
      {Qt::Key_Backtab, Qt::ShiftModifier, form->DBGrid2, 1},
      {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, form->DBGrid1, 1},
  };
  for (const Step& step : steps) {
    QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
    EXPECT_EQ(QApplication::focusWidget(), step.focus) << step.key << " " << step.modifiers;
    EXPECT_EQ(form->DBGrid1->currentIndex().column(), step.column)
        << step.key << " " << step.modifiers;
  }

  // From an open editor: the edit is stored and the focus leaves.
  DbGrid* grid = form->DBGrid2;
  GridModel* model = form->DsKesto;
  grid->setFocus();
  grid->setCurrentIndex(Cell(*model, 0, "NOME"));
  QTest::keyClick(grid, Qt::Key_F2);
  ASSERT_NE(Editor(grid), nullptr);
  Editor(grid)->selectAll();
  QTest::keyClicks(Editor(grid), QStringLiteral("TECLADO"));
  QTest::keyClick(Editor(grid), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(QApplication::focusWidget(), form->BitBtn1);
  WaitUntil([&] { return model->data(Cell(*model, 0, "NOME")).toString() == "TECLADO"; });

  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
  WaitUntil([&] { return grid->currentIndex().row() == 249; });
  EXPECT_EQ(model->rowCount(), 250);
  EXPECT_EQ(model->data(Cell(*model, 249, "CODIGO")).toString(), "250");
  EXPECT_EQ(model->CurrentRow(), 249);
}

// A run that fails goes to the last-chance handling; the grids show the datasets as the failure
// left them, to be scrolled and edited, and the next press starts a new run with the settings as
// they are then.
TEST_F(WindowRunTest, AfterAFailedRunTheGridsShowTheDatasetsAsTheFailureLeftThem) {
  // "LOJA 10" does not fit: without the check ([Run] Check=0) the run fails at supplier 10.
  CreateDatabases({Suppliers(12)},
                  {testsupport::RecreateDemoTable(demo::KestoSchema(), "ACADFORN",
                                                  "NOME varchar(30)", "NOME varchar(6)")});
  settings_.check_before_run = false;
  auto form = OpenWindow();
  Operator operator_([](QWidget*, const SeenBox& box) {
    return box.text == "pronto" ? QStringLiteral("OK") : QStringLiteral("continue application");
  });
  RunToTheEnd(*form);
  ASSERT_EQ(operator_.Seen().size(), 1u);
  EXPECT_TRUE(operator_.Seen()[0].buttons.contains("continue application"));
  EXPECT_TRUE(form->BitBtn1->isEnabled());
  EXPECT_TRUE(form->LblStatus->Text().startsWith(
      "the run failed in suppliers at source row 10 (ID_FABRICANTE_FORNECEDOR=10), column NOME: "))
      << form->LblStatus->Text().toStdString();
  EXPECT_EQ(form->DsNorva->Columns(), kSupplierSelectColumns);
  EXPECT_EQ(form->DsKesto->Columns(), TargetColumns("ACADFORN"));
  EXPECT_EQ(Column(*form->DsKesto, "CODIGO"), Numbers(1, 9));
  WaitUntil([&] {
    form->DBGrid1->scrollToBottom();
    return form->DsNorva->rowCount() == 12;
  });
  ASSERT_TRUE(form->DsKesto->setData(Cell(*form->DsKesto, 0, "NOME"), QStringLiteral("CERTO")));
  WaitUntil([&] { return Column(*form->DsKesto, "NOME").first() == "CERTO"; });

  // A failure while connecting to the source: its select is closed with the connection; the
  // target's table is still open.
  QTemporaryDir missing;
  const conversion::ConnectionSettings working = settings_;
  settings_.source_database = missing.filePath(QStringLiteral("norva.fdb")).toStdString();
  Press(*form);
  WaitForRuns(2);
  EXPECT_EQ(operator_.Seen().size(), 2u);
  EXPECT_TRUE(form->LblStatus->Text().startsWith("the run failed: "))
      << form->LblStatus->Text().toStdString();
  EXPECT_EQ(form->DsNorva->rowCount(), 0);
  EXPECT_EQ(form->DsNorva->columnCount(), 0);
  WaitUntil([&] { return form->DsKesto->Browsing(); });
  EXPECT_EQ(Column(*form->DsKesto, "NOME").first(), "CERTO");

  settings_ = working;
  source_->Execute(
      {u"update FABRICANTES_FORNECEDORES set NOME_FANTASIA = 'L' || "
       u"ID_FABRICANTE_FORNECEDOR"});
  RunToTheEnd(*form);
  EXPECT_EQ(operator_.Seen().back(), kPronto);
  EXPECT_EQ(form->windowTitle(),
            QString::fromStdString(target_->Path() + "  +   " + source_->Path() + "    "));
  EXPECT_EQ(Column(*form->DsKesto, "CODIGO"), Numbers(1, 12));
}

// The check before the run finds the suppliers whose name is too long for the target's column:
// the findings box lists them by their key, names the findings report, and asks. "Cancel" ends the
// run with nothing changed, as do closing the window and a stop signal while the box is open;
// "Convert without these rows" converts the others. Neither is a program error.
TEST_F(WindowRunTest, TheFindingsBoxListsTheRowsThatCannotBeConvertedAndAsks) {
  struct Case {
    const char* what;
    QString answer;  // a button of the box; "": `instead` is done while the box is open
    std::function<void(TForm1&)> instead;
    bool converts;   // the other rows are converted, and "pronto" follows
    QString status;  // the status line's start afterwards, when the window stays
    int exit_code;   // with which the program's event loop is left; 0: it is not
  };
  const Case cases[] = {
      {"Cancel",
       "Cancel",
       {},
       false,
       "2 rows cannot be converted: the run ended with nothing changed",
       0},
      {"closing the window", "", [](TForm1& form) { form.close(); }, false, "", 0},
      {"a stop signal", "", [](TForm1& form) { form.StopAndQuit(143); }, false, "", 143},
      {"Convert without these rows", "Convert without these rows", {}, true, "pronto in ", 0},
  };
  RowList converted;
  for (int code = 1; code <= 9; ++code) {
    converted.push_back({QString::number(code).toStdU16String(),
                         u"LOJA " + QString::number(code).toStdU16String()});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    runs_ended_ = 0;
    // "LOJA 10" and "LOJA 11" do not fit.
    CreateDatabases({testsupport::ProductRows(3), Suppliers(11)},
                    {testsupport::RecreateDemoTable(demo::KestoSchema(), "ACADFORN",
                                                    "NOME varchar(30)", "NOME varchar(6)"),
                     u"insert into ACADFORN (CODIGO, NOME) values (9, 'ANTIGO')",
                     u"insert into ACADPROD (CODIGO) values (900)"});
    auto form = OpenWindow();
    QStringList count;
    std::vector<QStringList> rows;
    QString report;
    QString status_while_asked;
    Operator operator_([&](QWidget* window, const SeenBox& box) {
      auto* findings = qobject_cast<FindingsBox*>(window);
      if (findings == nullptr) return box.buttons.first();
      count.append(findings->findChild<QLabel*>("count")->text());
      const QAbstractItemModel& model = *findings->Rows()->model();
      for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column) {
          cells.append(model.index(row, column).data().toString());
        }
        rows.push_back(cells);
      }
      report = findings->findChild<QLabel*>("report")->text();
      status_while_asked = form->LblStatus->Text();
      if (!c.answer.isEmpty()) return c.answer;
      c.instead(*form);  // closes the box too, without the question whether to stop
      return QString();
    });
    Press(*form);
    if (c.exit_code != 0) {
      // The program's own loop, which the window leaves once the run has ended.
      EXPECT_EQ(QCoreApplication::exec(), c.exit_code);
    }
    WaitForRuns(1);

    EXPECT_EQ(count, QStringList{"2 rows cannot be converted"});
    ASSERT_EQ(rows.size(), 2u);
    for (std::size_t row = 0; row < rows.size(); ++row) {
      const QString number = QString::number(10 + row);
      EXPECT_EQ(rows[row].mid(0, 5),
                (QStringList{"suppliers", number, "ID_FABRICANTE_FORNECEDOR=" + number, "NOME",
                             "LOJA " + number}));
      EXPECT_TRUE(rows[row][5].contains("only contain 6")) << rows[row][5].toStdString();
    }
    EXPECT_EQ(status_while_asked, "2 rows cannot be converted");
    // The report of this run, in the user's data folder, names the rows by their key.
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << report.toStdString();
    const QString lines = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(lines.contains("ID_FABRICANTE_FORNECEDOR=10")) << lines.toStdString();
    EXPECT_TRUE(lines.contains("ID_FABRICANTE_FORNECEDOR=11")) << lines.toStdString();

    // The box answered by a button, then "pronto" when the run went on: no other box (no
    // question whether to stop, no bug report).
    EXPECT_EQ(operator_.Seen().size(), (c.answer.isEmpty() ? 0u : 1u) + (c.converts ? 1u : 0u));
    if (c.converts) {
      EXPECT_EQ(operator_.Seen().back(), kPronto);
      // The verification after the run expects the rows left out absent.
      EXPECT_TRUE(form->LblStatus->Text().contains(
          " s · 2 rows left out · verified: 13 rows equal\nproducts 3 rows ("))
          << form->LblStatus->Text().toStdString();
    }
    EXPECT_FALSE(form->Running());
    if (c.answer.isEmpty()) {
      EXPECT_TRUE(form->Closing());
    } else {
      EXPECT_TRUE(form->LblStatus->Text().startsWith(c.status))
          << form->LblStatus->Text().toStdString();
      EXPECT_TRUE(form->BitBtn1->isEnabled());
    }
    form.reset();  // commits what the run left pending
    const RowList suppliers = c.converts ? converted : RowList{{u"9", u"ANTIGO"}};
    EXPECT_EQ(target_->Rows(u"select CODIGO, NOME from ACADFORN order by CODIGO"), suppliers);
    EXPECT_EQ(target_->Rows(u"select count(*) from ACADPROD"), RowList{{c.converts ? u"3" : u"1"}});
  }
}

// The grids' reads and writes wait on the data thread, never on the window's: with an edit held
// up by another connection's lock, and a read queued behind it, the window goes on answering and
// the read shows as loading until the lock goes.
TEST_F(WindowRunTest, BrowsingNeverBlocksTheWindow) {
  CreateDatabases({Suppliers(250)});
  auto form = OpenWindow();
  Operator operator_(QStringLiteral("OK"));
  RunToTheEnd(*form);
  GridModel* model = form->DsKesto;
  auto held =
      std::make_unique<HeldRows>(*target_, u"update ACADFORN set NOME = 'OUTRO' where CODIGO = 1");

  ASSERT_TRUE(model->setData(Cell(*model, 0, "NOME"), QStringLiteral("MEU")));
  form->DBGrid2->scrollToBottom();
  EXPECT_TRUE(model->Loading());
  // Meanwhile the window answers: it is resized and lays itself out, and timers fire.
  form->resize(1000, 500);
  bool fired = false;
  QTimer::singleShot(50, [&] { fired = true; });
  WaitUntil([&] { return fired; });
  EXPECT_EQ(form->DBGrid2->geometry(), QRect(0, 315, 1000, 185));
  EXPECT_TRUE(model->Loading());
  EXPECT_EQ(model->rowCount(), GridModel::kFetchRows + 1);
  EXPECT_EQ(model->data(model->index(GridModel::kFetchRows, 0)).toString(), "loading…");
  EXPECT_EQ(Column(*model, "NOME").first(), "MEU");  // shown as typed meanwhile

  held.reset();
  WaitUntil([&] { return !model->Loading(); });
  EXPECT_EQ(model->rowCount(), 2 * GridModel::kFetchRows);
  form.reset();
  EXPECT_EQ(target_->Rows(u"select NOME from ACADFORN where CODIGO = 1"), RowList{{u"MEU"}});
}

// Settings that cannot work are the operator's to mend: a plain error box, no run, no report.
// A target that lacks a column the mappings write is found before the first change: a plain box
// names the table and the column, not the crash reporter, and the target keeps its rows.
TEST_F(WindowRunTest, ATargetWithoutAMappedColumnShowsAPlainBoxAndChangesNothing) {
  CreateDatabases({Suppliers(3)},
                  {testsupport::RecreateDemoTable(demo::KestoSchema(), "ACADFORN",
                                                  "NOME varchar(30)", "NOME_LOJA varchar(30)")});
  target_->Execute({u"insert into ACADFORN (CODIGO, NOME_LOJA) values (9, 'ANTIGO')"});
  auto form = OpenWindow();
  Operator operator_(QStringLiteral("OK"));
  Press(*form);
  WaitForRuns(1);
  ASSERT_EQ(operator_.Seen().size(), 1u);
  const SeenBox& box = operator_.Seen()[0];
  EXPECT_EQ(box.title, "Error");
  EXPECT_EQ(box.icon, QMessageBox::Critical);
  EXPECT_EQ(box.text,
            "Table ACADFORN of the target database has no column NOME, which the suppliers are "
            "written to. Nothing was changed.");
  EXPECT_EQ(target_->Rows(u"select CODIGO, NOME_LOJA from ACADFORN"),
            (testsupport::RowList{{u"9", u"ANTIGO"}}));
}

TEST_F(WindowRunTest, UnusableSettingsOpenTheDatabasesDialogAndStartNothing) {
  CreateDatabases({Suppliers(1)});
  settings_.source_database = "C:\\DADOS_CLIE\\zelmoria\\zelmoria.fdb";
  settings_.source_origin = "[Source] Database in '/x/norva2kesto.ini'";
  auto form = OpenWindow();
  QString reason;
  Operator operator_([&](QWidget* window, const SeenBox&) {
    if (auto* dialog = qobject_cast<DatabasesDialog*>(window)) reason = dialog->Problem()->text();
    return QStringLiteral("Cancel");
  });
  Press(*form);
  WaitUntil([&] { return !operator_.Seen().empty(); });
  EXPECT_EQ(operator_.Seen()[0].title, "Databases");
  EXPECT_TRUE(
      reason.startsWith("The source database 'C:\\DADOS_CLIE\\zelmoria\\zelmoria.fdb' "
                        "([Source] Database in '/x/norva2kesto.ini') is a Windows path"))
      << reason.toStdString();
  EXPECT_EQ(runs_ended_, 0);
  EXPECT_FALSE(form->Running());
  EXPECT_TRUE(form->BitBtn1->isEnabled());
  EXPECT_FALSE(form->Module().ADCKesto.Connected());
}

// The window's own texts and Qt's in the locale's language, numbers in its form, and the texts
// that are the system's own unchanged: a run whose check finds rows that cannot be converted
// (the findings box), converted without them (the status line), then the Databases dialog.
struct Language {
  const char* locale;
  QString rows_cannot_convert;  // the findings box's headline and the status line while it asks
  QString convert_without;      // its button
  QStringList titles;           // of its columns
  QString phase;                // the finding's phase
  QRegularExpression summary;   // the status line after the run
  QString change;               // its last link
  QString dialog_title;
  QString target_tested;  // what the Databases dialog's test of the target says first
  QString cancel;         // Qt's standard button
};

void PrintTo(const Language& language, std::ostream* out) {
  *out << language.locale;
}

class WindowLanguageTest : public WindowRunTest, public ::testing::WithParamInterface<Language> {};

TEST_P(WindowLanguageTest, TheWindowSpeaksTheLocalesLanguage) {
  const Language& language = GetParam();
  if (!window_test::UseLocale(language.locale)) {
    GTEST_SKIP() << "the locale " << language.locale
                 << " is not generated here: localedef -i pt_BR -f UTF-8 pt_BR.UTF-8 makes it";
  }
  // Of 1,200 suppliers, "LOJA 10" to "LOJA 1200" do not fit: 1,191 rows cannot be converted.
  CreateDatabases({testsupport::ProductRows(3), Suppliers(1000), Suppliers(200, 1001)},
                  {testsupport::RecreateDemoTable(demo::KestoSchema(), "ACADFORN",
                                                  "NOME varchar(30)", "NOME varchar(6)")});
  auto form = OpenWindow();
  QString headline;
  QString status_while_asked;
  QStringList titles;
  QString phase;
  QStringList buttons;
  Operator operator_([&](QWidget* window, const SeenBox& box) {
    auto* findings = qobject_cast<FindingsBox*>(window);
    if (findings == nullptr) return box.buttons.first();
    headline = findings->findChild<QLabel*>("count")->text();
    status_while_asked = form->LblStatus->Text();
    const QAbstractItemModel& model = *findings->Rows()->model();
    for (int column = 0; column < model.columnCount(); ++column) {
      titles.append(model.headerData(column, Qt::Horizontal).toString());
    }
    phase = model.index(0, 0).data().toString();
    buttons = box.buttons;
    return language.convert_without;
  });
  RunToTheEnd(*form);

  EXPECT_EQ(headline, language.rows_cannot_convert);
  EXPECT_EQ(status_while_asked, language.rows_cannot_convert);
  EXPECT_EQ(titles, language.titles);
  EXPECT_EQ(phase, language.phase);
  EXPECT_TRUE(buttons.contains(language.convert_without)) << buttons.join(", ").toStdString();
  // "pronto" and its box are the system's own in every language.
  ASSERT_EQ(operator_.Seen().size(), 2u);
  EXPECT_EQ(operator_.Seen().back(), kPronto);
  const QString status = form->LblStatus->Text();
  EXPECT_TRUE(language.summary.match(status).hasMatch()) << status.toStdString();
  const QString spoken = form->LblStatus->accessibleName();  // the text and the links
  EXPECT_TRUE(spoken.endsWith(" · " + language.change)) << spoken.toStdString();
  EXPECT_EQ(form->BitBtn1->text(), "BitBtn1");
  form.reset();

  PasswordStore store;
  TForm1 idle([this] { return settings_; });
  DatabasesDialog dialog(settings_, {}, {}, idle.DatabaseTester(), store, &idle);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), language.dialog_title);
  QTest::mouseClick(dialog.TestButton(DatabasesDialog::Role::kTarget), Qt::LeftButton);
  WaitUntil([&] { return dialog.TestButton(DatabasesDialog::Role::kTarget)->isEnabled(); });
  const QString tested = dialog.TestResult(DatabasesDialog::Role::kTarget)->text();
  EXPECT_TRUE(tested.startsWith(language.target_tested)) << tested.toStdString();
  const auto* box = dialog.findChild<QDialogButtonBox*>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->button(QDialogButtonBox::Cancel)->text().remove('&'), language.cancel);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, WindowLanguageTest,
    ::testing::Values(
        Language{"C",
                 "1,191 rows cannot be converted",
                 "Convert without these rows",
                 {"Phase", "Source row", "Source key", "Target column", "Value", "Reason"},
                 "suppliers",
                 QRegularExpression(
                     "^pronto in [0-9]+\\.[0-9] s · 1,191 rows left out · verified: [0-9]+ rows "
                     "equal\\n"
                     "products 3 rows \\([0-9]+\\.[0-9] s\\) · customers 0 \\(.* · "
                     "suppliers 9 \\("),
                 "change",
                 "Databases",
                 "Opened: SQL dialect 3. ACADPROD 3 rows, ",
                 "Cancel"},
        Language{
            "pt_BR.UTF-8",
            "1.191 linhas não podem ser convertidas",
            "Converter sem estas linhas",
            {"Fase", "Linha de origem", "Chave de origem", "Coluna de destino", "Valor", "Motivo"},
            "fornecedores",
            QRegularExpression("^pronto em [0-9]+,[0-9] s · 1.191 linhas deixadas de fora · "
                               "verificado: [0-9]+ linhas iguais\\n"
                               "produtos 3 linhas \\([0-9]+,[0-9] s\\) · clientes 0 \\(.* · "
                               "fornecedores 9 \\("),
            "trocar",
            "Bancos de dados",
            "Aberto: SQL dialeto 3. ACADPROD 3 linhas, ",
            "Cancelar"}),
    [](const ::testing::TestParamInfo<Language>& param) {
      return std::string(param.param.locale[0] == 'C' ? "English" : "Portuguese");
    });

}  // namespace
