// The target's constraints beyond NOT NULL and the primary key, found by the check before the run
// changes anything: unique constraints and indexes, CHECK constraints of tables and domains,
// foreign keys to other tables, and rows of other tables that the clearing would delete, change or
// be refused by.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "conversion/check_condition.h"
#include "conversion/conversion_fixture.h"
#include "conversion/referencing_rows.h"
#include "support/run_data.h"

namespace testsupport {
namespace {

using conversion::FindingKind;
using conversion::RunOptions;

class ConstraintCheckTest : public ConversionTest {
 protected:
  std::vector<conversion::Finding> Findings(FindingKind kind) const {
    std::vector<conversion::Finding> found;
    std::copy_if(sink_.findings.begin(), sink_.findings.end(), std::back_inserter(found),
                 [kind](const conversion::Finding& finding) { return finding.kind == kind; });
    return found;
  }
};

TEST(RewriteCheckTest, ColumnsBecomeParametersOfTheirTypeAndNothingElseDoes) {
  const std::vector<std::string> columns{"CODIGO", "PRECO_VEND", "NOME", "Misto"};
  const struct {
    const char16_t* source;
    const char* domain_column;
    std::optional<std::u16string> sql;  // none: cannot be rewritten safely
  } cases[] = {
      {u"CHECK (PRECO_VEND < 30)", "",
       u" (CAST(:N2K_P1 AS TYPE OF COLUMN \"ACADPROD\".\"PRECO_VEND\") < 30)"},
      // Any letter case unquoted, exactly quoted, qualified by the table; literals, a name that
      // is no column, a function and comments stay.
      {u"check (preco_vend > 0 and \"Misto\" = 'NOME' /* NOME */ and upper(x) = q'{NOME'}')", "",
       u" (CAST(:N2K_P1 AS TYPE OF COLUMN \"ACADPROD\".\"PRECO_VEND\") > 0 and CAST(:N2K_P3 AS "
       u"TYPE OF COLUMN \"ACADPROD\".\"Misto\") = 'NOME' /* NOME */ and upper(x) = q'{NOME'}')"},
      {u"CHECK (ACADPROD.NOME <> 'it''s NOME') -- NOME", "",
       u" (CAST(:N2K_P2 AS TYPE OF COLUMN \"ACADPROD\".\"NOME\") <> 'it''s NOME') -- NOME"},
      {u"CHECK (\"MISTO\" = 1)", "", u" (\"MISTO\" = 1)"},  // quoted: no column of that name
      // A domain's CHECK reads VALUE only.
      {u"check (value >= 0 and NOME = 1)", "PRECO_VEND",
       u" (CAST(:N2K_P1 AS TYPE OF COLUMN \"ACADPROD\".\"PRECO_VEND\") >= 0 and NOME = 1)"},
      {u"CHECK (CODIGO IN (SELECT CODIGO FROM OUTRA))", "", std::nullopt},
      {u"CHECK (NEW.CODIGO > 0)", "", std::nullopt},
      {u"CHECK (OUTRA.CODIGO > 0)", "", std::nullopt},
      {u"CHECK (NOME = 'open)", "", std::nullopt},
      {u"CHECK (CODIGO > :X)", "", std::nullopt},
      {u"(CODIGO > 0)", "", std::nullopt},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(TStr::ToUtf8(test.source));
    const std::optional<conversion::RowCondition> condition =
        conversion::RewriteCheck(test.source, "ACADPROD", columns, test.domain_column);
    ASSERT_EQ(condition.has_value(), test.sql.has_value());
    if (condition) {
      EXPECT_EQ(TStr::ToUtf8(condition->sql), TStr::ToUtf8(*test.sql));
    }
  }
}

TEST_F(ConstraintCheckTest, ARowThatBreaksAConstraintIsFoundNamingRowConstraintAndValues) {
  const struct {
    const char* name;
    std::vector<std::u16string> source;  // after three products and a customer
    std::vector<std::u16string> target;
    const char* phase;
    long long row;
    const char* key;
    const char* column;
    const char* message;
  } cases[] = {
      {"CHECK constraint of the table",
       {u"update PRODUTOS_PRECOS set PRECO_VENDA = 35.5 where ID_PRODUTO = 2"},
       {u"alter table ACADPROD add constraint CK_PRECO check (PRECO_VEND < 30)"},
       "products",
       2,
       "ID_PRODUTO=2",
       "PRECO_VEND",
       "the CHECK constraint CK_PRECO of ACADPROD, check (PRECO_VEND < 30), is false for "
       "PRECO_VEND=35.5"},
      // NULL passes a CHECK: product 3 without a bar code is inserted; the defaulting pass then
      // gives it ' ', which the CHECK must pass too.
      {"CHECK constraint that a NULL passes",
       {u"update PRODUTOS set CODIGO_BARRAS = '123' where ID_PRODUTO = 2",
        u"update PRODUTOS set CODIGO_BARRAS = null where ID_PRODUTO = 3"},
       {u"alter table ACADPROD add constraint CK_BARRA check (COD_BARRA starting with '789' or "
        u"COD_BARRA = ' ')"},
       "products",
       2,
       "ID_PRODUTO=2",
       "COD_BARRA",
       "the CHECK constraint CK_BARRA of ACADPROD, check (COD_BARRA starting with '789' or "
       "COD_BARRA = ' '), is false for COD_BARRA=123"},
      {"CHECK constraint that the defaulting pass breaks",
       {u"update PRODUTOS set CODIGO_BARRAS = null where ID_PRODUTO = 2"},
       {u"alter table ACADPROD add constraint CK_BARRA check (COD_BARRA starting with '789')"},
       "products",
       2,
       "ID_PRODUTO=2",
       "COD_BARRA",
       "the CHECK constraint CK_BARRA of ACADPROD, check (COD_BARRA starting with '789'), is "
       "false once the defaulting pass has filled its NULLs for COD_BARRA= "},
      {"CHECK of a column's domain",
       {u"update PRODUTOS set CODIGO_FABRICANTE = 'XYZ' where ID_PRODUTO = 2"},
       {u"create domain D_REFERENCIA as varchar(20) check (value not starting with 'X')",
        u"alter table ACADPROD alter REFERENCIA type D_REFERENCIA"},
       "products",
       2,
       "ID_PRODUTO=2",
       "REFERENCIA",
       "the CHECK of domain D_REFERENCIA of column REFERENCIA, check (value not starting with "
       "'X'), is false for REFERENCIA=XYZ"},
      {"unique constraint among the rows the run writes",
       {u"update PRODUTOS set CODIGO_BARRAS = '7890' where ID_PRODUTO in (1, 2)"},
       {u"alter table ACADPROD add constraint UQ_BARRA unique (COD_BARRA)"},
       "products",
       2,
       "ID_PRODUTO=2",
       "COD_BARRA",
       "the unique constraint UQ_BARRA of ACADPROD COD_BARRA=7890 is written by source row 1 "
       "already"},
      {"unique index against a row the clearing keeps",
       {u"update CLIENTES set RAZAO_SOCIAL_NOME = 'Consumidor Final' where ID_CLIENTE = 5"},
       {u"create unique index UX_NOME on ACADCLIE (NOME)"},
       "customers",
       1,
       "ID_CLIENTE=5",
       "NOME",
       "the unique index UX_NOME of ACADCLIE NOME=CONSUMIDOR FINAL is written by a row the "
       "clearing statement keeps already"},
      {"foreign key to a row that does not exist",
       {u"update PRODUTOS set ID_FABRICANTE_FORNECEDOR = 8 where ID_PRODUTO = 2"},
       {u"create table MARCAS (CODIGO integer not null primary key)",
        u"insert into MARCAS values (7)",
        u"alter table ACADPROD add constraint FK_MARCA foreign key (FORNECEDOR) references MARCAS"},
       "products",
       2,
       "ID_PRODUTO=2",
       "FORNECEDOR",
       "the foreign key FK_MARCA of ACADPROD to MARCAS (FORNECEDOR) names no row there: "
       "FORNECEDOR=8"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    std::vector<std::u16string> source = ProductRows(3);
    source.push_back(u"insert into CLIENTES (ID_CLIENTE, RAZAO_SOCIAL_NOME) values (5, 'Ana')");
    source.insert(source.end(), test.source.begin(), test.source.end());
    std::vector<std::u16string> target = test.target;
    target.push_back(u"insert into ACADPROD (CODIGO, NOME) values (99, 'ANTIGO')");
    CreateDatabases(source, target);
    const RowList before = TargetRows(*target_);
    observer_ = RecordingObserver();
    sink_.findings.clear();

    const std::string error = Run({RunOptions::Check::kOnly});
    EXPECT_NE(error.find("1 row would fail; nothing was changed"), std::string::npos) << error;
    EXPECT_EQ(TargetRows(*target_), before);
    const std::vector<conversion::Finding> failing = Findings(FindingKind::kWouldFail);
    ASSERT_EQ(failing.size(), 1u);
    EXPECT_EQ(failing[0].phase, test.phase);
    EXPECT_EQ(failing[0].source_row, test.row);
    EXPECT_EQ(failing[0].source_key, test.key);
    EXPECT_EQ(failing[0].target_column, test.column);
    EXPECT_EQ(failing[0].message, test.message);
    EXPECT_TRUE(Findings(FindingKind::kNotChecked).empty());

    // Without the failing row the run goes through: the server agrees with the check.
    observer_.decision = conversion::RunObserver::CheckDecision::kConvertWithoutFailingRows;
    EXPECT_EQ(Run(), "");
  }
}

// A condition the check cannot evaluate on its own is reported as not checked, and the run meets
// it as it comes; so is a foreign key of a table to itself.
TEST_F(ConstraintCheckTest, ConstraintsThatCannotBeCheckedBeforeTheRunAreNamed) {
  CreateDatabases(ProductRows(2),
                  {u"alter table ACADPROD add constraint CK_SELECT check (exists (select 1 from "
                   u"RDB$DATABASE where ACADPROD.CODIGO > 0))",
                   u"alter table ACADPROD add constraint FK_PAI foreign key (FORNECEDOR) "
                   u"references ACADPROD (CODIGO)"});
  EXPECT_EQ(Run({RunOptions::Check::kOnly}), "");
  const std::vector<conversion::Finding> unchecked = Findings(FindingKind::kNotChecked);
  ASSERT_EQ(unchecked.size(), 2u);
  EXPECT_EQ(unchecked[0].target_column, "CK_SELECT");
  EXPECT_EQ(unchecked[0].message,
            "the CHECK constraint CK_SELECT of ACADPROD, check (exists (select 1 from RDB$DATABASE "
            "where ACADPROD.CODIGO > 0)) cannot be checked before the run");
  EXPECT_EQ(unchecked[1].target_column, "FK_PAI");
  EXPECT_EQ(unchecked[1].message,
            "the foreign key FK_PAI of ACADPROD to ACADPROD (FORNECEDOR) cannot be checked before "
            "the run");
}

TEST_F(ConstraintCheckTest, RowsOfOtherTablesThatTheClearingWouldTouchStopTheRunBeforeAnyChange) {
  const std::vector<std::u16string> sales = {
      u"create table VENDA_ITENS (ID integer not null primary key, PRODUTO integer, constraint "
      u"FK_ITEM_PRODUTO foreign key (PRODUTO) references ACADPROD (CODIGO) on delete cascade)",
      u"create table VENDAS (ID integer not null primary key, CLIENTE integer, constraint "
      u"FK_VENDA_CLIENTE foreign key (CLIENTE) references ACADCLIE (CODIGO))",
      u"insert into ACADPROD (CODIGO, NOME) values (99, 'ANTIGO')",
      u"insert into ACADCLIE (CODIGO, NOME) values (50, 'ANTIGO')",
  };
  const struct {
    const char* name;
    std::vector<std::u16string> rows;
    bool allow_cascade;
    const char* error;  // "": the run goes through
    long long items_left;
  } cases[] = {
      {"cascade",
       {u"insert into VENDA_ITENS values (1, 99)", u"insert into VENDA_ITENS values (2, 99)",
        u"insert into VENDA_ITENS values (3, 99)"},
       false,
       "Table VENDA_ITENS of the target database has 3 rows that refer through its foreign key "
       "FK_ITEM_PRODUTO (PRODUTO) to rows of ACADPROD that the conversion deletes: ON DELETE "
       "CASCADE would delete them too. Nothing was changed. Run the conversion with "
       "--allow-cascade (AllowCascade=1 in [Run]) to let that happen, or remove those rows or the "
       "constraint first.",
       3},
      {"cascade allowed",
       {u"insert into VENDA_ITENS values (1, 99)", u"insert into VENDA_ITENS values (2, 99)",
        u"insert into VENDA_ITENS values (3, 99)"},
       true,
       "",
       0},
      // The kept customer 1 may be referred to; customer 50 is deleted.
      {"refusal, allowed or not",
       {u"insert into VENDAS values (1, 1)", u"insert into VENDAS values (2, 50)"},
       true,
       "Table VENDAS of the target database has 1 row that refer through its foreign key "
       "FK_VENDA_CLIENTE (CLIENTE) to rows of ACADCLIE that the conversion deletes: the server "
       "would refuse to delete them. Nothing was changed. Remove those rows, or the constraint, "
       "and run the conversion again.",
       0},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    std::vector<std::u16string> target = sales;
    target.insert(target.end(), test.rows.begin(), test.rows.end());
    CreateDatabases(WholeRunSource(3), target);
    const RowList before = TargetRows(*target_);
    const RowList sales_before = target_->Rows(
        u"select 'I', ID, PRODUTO from VENDA_ITENS union all "
        u"select 'V', ID, CLIENTE from VENDAS");
    for (const RunOptions::Check check : {RunOptions::Check::kOnly, RunOptions::Check::kFirst}) {
      RunOptions options{check, test.allow_cascade};
      const std::string error = Run(options);
      if (*test.error != '\0') {
        EXPECT_EQ(error, test.error);
        EXPECT_TRUE(observer_.failure.nothing_changed);
        EXPECT_EQ(TargetRows(*target_), before);
        EXPECT_EQ(target_->Rows(u"select 'I', ID, PRODUTO from VENDA_ITENS union all "
                                u"select 'V', ID, CLIENTE from VENDAS"),
                  sales_before);
      } else {
        EXPECT_EQ(error, "");
      }
    }
    EXPECT_EQ(target_->Rows(u"select count(*) from VENDA_ITENS"),
              (RowList{{TStr::FromUtf8(std::to_string(test.items_left))}}));
  }
}

}  // namespace
}  // namespace testsupport
