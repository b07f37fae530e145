// Runs started from the window on real source and target databases: the grids during and after a
// run, the button while a run works, edits and deletions in the lower grid, failures, and closing
// the window with and without a run at work.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "app/Unit1.h"
#include "conversion/conversion_fixture.h"
#include "db/table.h"
#include "demo/schemas.h"
#include "operator.h"

namespace {

using testsupport::RowList;
using testsupport::ScratchDatabase;
using window_test::Operator;
using window_test::SeenBox;
using window_test::WaitUntil;

const SeenBox kPronto{"Information", "pronto", QMessageBox::Information, {"OK"}};
const SeenBox kStopQuestion{"Confirm",
                            "Uma conversão está em andamento.\nInterromper a conversão e fechar?",
                            QMessageBox::Question,
                            {"&Yes", "&No"}};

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

// `count` suppliers 1..count: "Fornecedor <n>", trading as "Loja <n>".
std::vector<std::u16string> Suppliers(int count) {
  return {
      u"insert into FABRICANTES_FORNECEDORES (ID_FABRICANTE_FORNECEDOR, "
      u"PESSOA_FISICA_JURIDICA, RAZAO_SOCIAL_NOME, NOME_FANTASIA, CNPJ_CPF) with recursive N "
      u"as (select 1 as I from RDB$DATABASE union all select cast(I + 1 as integer) from N "
      u"where I < " +
      QString::number(count).toStdU16String() +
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

// Holds product `code` in the target, inserted by a transaction of its own and not committed: a
// run that reaches that product waits at its insert until the holder lets go.
class HeldProduct {
 public:
  HeldProduct(const ScratchDatabase& target, int code) : connection_(target.Connect()) {
    db::Query insert("Holder", connection_->database, connection_->transaction);
    insert.SQL().Add(u"insert into ACADPROD (CODIGO) values (" +
                     QString::number(code).toStdU16String() + u")");
    insert.ExecSQL();
  }
  ~HeldProduct() { Release(); }
  void Release() {
    if (connection_->transaction.InTransaction()) connection_->transaction.Rollback();
  }

 private:
  std::unique_ptr<testsupport::Connection> connection_;
};

class WindowRunTest : public ::testing::Test {
 protected:
  // The demo schemas; the source filled by the groups of statements.
  void CreateDatabases(std::initializer_list<std::vector<std::u16string>> source_statements) {
    source_ = std::make_unique<ScratchDatabase>(1, testsupport::Utf16(demo::NorvaSchema()));
    for (const std::vector<std::u16string>& statements : source_statements) {
      source_->Execute(statements);
    }
    target_ = std::make_unique<ScratchDatabase>(3, testsupport::Utf16(demo::KestoSchema()));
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

  void WaitForRuns(int count) {
    WaitUntil([&] { return runs_ended_ == count; });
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
  Operator operator_([&](QWidget*, const SeenBox&) {
    // The run still works while "pronto" is open; the grids show its last rows.
    live_source_columns = form->DsNorva->Columns();
    live_target_columns = form->DsKesto->Columns();
    live_codes = Column(*form->DsKesto, "CODIGO");
    live_current_row = form->DsKesto->CurrentRow();
    return QStringLiteral("OK");
  });
  Press(*form);
  WaitForRuns(1);

  EXPECT_EQ(operator_.Seen(), std::vector<SeenBox>{kPronto});
  const QStringList acadforn = TargetColumns("ACADFORN");
  EXPECT_EQ(live_source_columns, kSupplierSelectColumns);
  EXPECT_EQ(live_target_columns, acadforn);
  EXPECT_EQ(live_codes, (QStringList{"1", "2", "3"}));
  EXPECT_EQ(live_current_row, 2);

  // Afterwards both grids read the datasets the run left open.
  EXPECT_TRUE(form->DsNorva->Browsing());
  EXPECT_TRUE(form->DsKesto->Browsing());
  EXPECT_EQ(form->DsNorva->Columns(), kSupplierSelectColumns);
  EXPECT_EQ(Sorted(Column(*form->DsNorva, "ID_FABRICANTE_FORNECEDOR")),
            (QStringList{"1", "2", "3"}));
  EXPECT_EQ(form->DsKesto->Columns(), acadforn);
  EXPECT_EQ(Column(*form->DsKesto, "CODIGO"), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(Column(*form->DsKesto, "NOME"), (QStringList{"LOJA 1", "LOJA 2", "LOJA 3"}));
  EXPECT_EQ(form->DsKesto->CurrentRow(), 0);
  EXPECT_TRUE(form->BitBtn1->isEnabled());
  EXPECT_FALSE(form->Running());
}

TEST_F(WindowRunTest, GridsReadTheDatasetsAsTheyAreScrolled) {
  CreateDatabases({Suppliers(250)});
  auto form = OpenWindow();
  Operator operator_(QStringLiteral("OK"));
  Press(*form);
  WaitForRuns(1);

  for (DbGrid* grid : {form->DBGrid1, form->DBGrid2}) {
    SCOPED_TRACE(grid->objectName().toStdString());
    auto* model = static_cast<GridModel*>(grid->model());
    EXPECT_EQ(model->rowCount(), GridModel::kFetchRows);
    grid->scrollToBottom();  // the view asks for more as it reaches the last row read
    WaitUntil([&] { return model->rowCount() > GridModel::kFetchRows; });
    while (model->canFetchMore(QModelIndex())) {
      grid->scrollToBottom();
      QCoreApplication::processEvents();
    }
    EXPECT_EQ(model->rowCount(), 250);
  }
}

// A run that waits at product 250 works while the test looks: its button is disabled, a click
// starts nothing, and the grids show the rows it has reached.
TEST_F(WindowRunTest, WhileARunWorksTheButtonIsDisabledAndTheGridsFollowIt) {
  CreateDatabases({testsupport::ProductRows(300)});
  auto form = OpenWindow();
  HeldProduct held(*target_, 250);
  Operator operator_(QStringLiteral("OK"));
  Press(*form);
  // Product 250 has been read; product 249 is the last one written.
  WaitUntil([&] { return form->DsNorva->rowCount() == 250 && LastCode(*form->DsKesto) == "249"; });

  EXPECT_TRUE(form->Running());
  EXPECT_FALSE(form->BitBtn1->isEnabled());
  Press(*form);
  form->BitBtn1Click();
  EXPECT_EQ(form->DsKesto->Columns(), TargetColumns("ACADPROD"));
  EXPECT_EQ(form->DsKesto->CurrentRow(), form->DsKesto->rowCount() - 1);
  EXPECT_EQ(form->DsNorva->Columns().first(), "ID_PRODUTO");
  EXPECT_FALSE(form->DsKesto->Browsing());

  held.Release();
  WaitForRuns(1);
  EXPECT_EQ(operator_.Seen(), std::vector<SeenBox>{kPronto});  // one run, one "pronto"
  EXPECT_TRUE(form->BitBtn1->isEnabled());

  // The next press starts a run from the beginning.
  Press(*form);
  WaitForRuns(2);
  EXPECT_EQ(operator_.Seen(), (std::vector<SeenBox>{kPronto, kPronto}));
  EXPECT_EQ(target_->Rows(u"select count(*) from ACADPROD"), RowList{{u"300"}});
}

TEST_F(WindowRunTest, ClosingWhileARunWorksAsksThenStopsAtTheNextRowAndCommitsAtShutDown) {
  CreateDatabases({testsupport::ProductRows(300), Suppliers(2)});
  target_->Execute({u"insert into ACADFORN (CODIGO, NOME) values (9, 'ANTIGO')"});
  auto form = OpenWindow();
  HeldProduct held(*target_, 250);
  QString answer = QStringLiteral("&No");
  Operator operator_([&](QWidget*, const SeenBox&) { return answer; });
  Press(*form);
  WaitUntil([&] { return LastCode(*form->DsKesto) == "249"; });

  form->close();  // refused: the run carries on
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->Running());

  answer = QStringLiteral("&Yes");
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

TEST_F(WindowRunTest, EditsAndDeletionsInTheLowerGridAreCommittedAtShutDown) {
  CreateDatabases({Suppliers(3)});
  auto form = OpenWindow();
  Operator operator_(QStringLiteral("OK"));
  Press(*form);
  WaitForRuns(1);

  // Edit NOME of supplier 1 in place, as typed; the cell editor needs the keyboard focus.
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  DbGrid* grid = form->DBGrid2;
  GridModel* model = form->DsKesto;
  grid->setCurrentIndex(model->index(0, static_cast<int>(model->Columns().indexOf("NOME"))));
  QTest::keyClick(grid, Qt::Key_F2);
  auto* editor = grid->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("NOVO NOME"));
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();  // the view commits the editor's text from the event loop
  EXPECT_EQ(Column(*model, "NOME").first(), "NOVO NOME");

  // Delete supplier 2 after the confirmation.
  grid->setCurrentIndex(model->index(1, 0));
  QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(Column(*model, "CODIGO"), (QStringList{"1", "3"}));
  EXPECT_EQ(operator_.Seen().back(),
            (SeenBox{"Confirm", "Delete record?", QMessageBox::Question, {"OK", "Cancel"}}));

  // Pending in the target transaction until the window goes.
  EXPECT_EQ(target_->Rows(u"select count(*) from ACADFORN"), RowList{{u"3"}});
  form.reset();
  EXPECT_EQ(target_->Rows(u"select CODIGO, NOME from ACADFORN order by CODIGO"),
            (RowList{{u"1", u"NOVO NOME"}, {u"3", u"LOJA 3"}}));
}

TEST_F(WindowRunTest, ARefusedEditShowsThePlainBoxAndChangesNothing) {
  CreateDatabases({Suppliers(1)});
  auto form = OpenWindow();
  Operator operator_([](QWidget*, const SeenBox& box) {
    return box.text == "pronto" ? QStringLiteral("OK") : QStringLiteral("&OK");
  });
  Press(*form);
  WaitForRuns(1);

  GridModel* model = form->DsKesto;
  const QModelIndex city =
      model->index(0, static_cast<int>(model->Columns().indexOf("COD_CIDADE")));
  EXPECT_FALSE(model->setData(city, QStringLiteral("abc")));
  WaitUntil([&] { return operator_.Seen().size() == 2; });
  EXPECT_EQ(operator_.Seen().back(), (SeenBox{QGuiApplication::applicationDisplayName(),
                                              "'abc' is not a valid integer value",
                                              QMessageBox::Critical,
                                              {"&OK"}}));
  EXPECT_EQ(model->data(city).toString(), "0");
  form.reset();
  EXPECT_EQ(target_->Rows(u"select COD_CIDADE from ACADFORN"), RowList{{u"0"}});
}

// A run that fails goes to the last-chance handling; the window stays usable and the next press
// starts a new run, with the settings as they are then.
TEST_F(WindowRunTest, AfterAFailedRunTheNextPressStartsANewRun) {
  QTemporaryDir missing;
  settings_.source_database = missing.filePath(QStringLiteral("norva.fdb")).toStdString();
  settings_.target_database = missing.filePath(QStringLiteral("kesto.kst")).toStdString();
  settings_.user = "SYSDBA";
  auto form = OpenWindow();
  Operator operator_([](QWidget*, const SeenBox& box) {
    return box.text == "pronto" ? QStringLiteral("OK") : QStringLiteral("continue application");
  });
  Press(*form);
  WaitForRuns(1);
  ASSERT_EQ(operator_.Seen().size(), 1u);
  EXPECT_TRUE(operator_.Seen()[0].buttons.contains("continue application"));
  EXPECT_TRUE(form->BitBtn1->isEnabled());

  CreateDatabases({Suppliers(2)});
  Press(*form);
  WaitForRuns(2);
  EXPECT_EQ(operator_.Seen().back(), kPronto);
  EXPECT_EQ(form->windowTitle(),
            QString::fromStdString(target_->Path() + "  +   " + source_->Path() + "    "));
  EXPECT_EQ(Column(*form->DsKesto, "CODIGO"), (QStringList{"1", "2"}));
}

// Settings that cannot work are the operator's to mend: a plain error box, no run, no report.
TEST_F(WindowRunTest, UnusableSettingsShowAPlainBoxAndStartNothing) {
  CreateDatabases({Suppliers(1)});
  settings_.source_database = "C:\\DADOS_CLIE\\zelmoria\\zelmoria.fdb";
  settings_.source_origin = "[Source] Database in '/x/norva2kesto.ini'";
  auto form = OpenWindow();
  Operator operator_(QStringLiteral("OK"));
  Press(*form);
  WaitUntil([&] { return !operator_.Seen().empty(); });
  const SeenBox& box = operator_.Seen()[0];
  EXPECT_EQ(box.title, "Error");
  EXPECT_EQ(box.icon, QMessageBox::Critical);
  EXPECT_TRUE(
      box.text.startsWith("The source database 'C:\\DADOS_CLIE\\zelmoria\\zelmoria.fdb' "
                          "([Source] Database in '/x/norva2kesto.ini') is a Windows path"))
      << box.text.toStdString();
  EXPECT_EQ(runs_ended_, 0);
  EXPECT_FALSE(form->Running());
  EXPECT_TRUE(form->BitBtn1->isEnabled());
  EXPECT_FALSE(form->Module().ADCKesto.Connected());
}

}  // namespace
