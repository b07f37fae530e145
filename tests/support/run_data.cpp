#include "support/run_data.h"

#include "conversion/conversion_fixture.h"

namespace testsupport {

std::vector<std::u16string> WholeRunSource(int products) {
  std::vector<std::u16string> statements = ProductRows(products);
  const std::vector<std::u16string> people = {
      u"insert into MUNICIPIOS values (1, 'São Paulo', 'SP', '3550308')",
      u"insert into MUNICIPIOS values (2, 'Belo Horizonte', 'MG', ' 3106200')",
      u"insert into BAIRROS values (1, 'Bela Vista', 1)",
      u"insert into BAIRROS values (2, 'Savassi', 2)",
      u"insert into CLIENTES values (1, 'F', '12345678909', 'MG-12.345', null, null, "
      u"'ana maria', 'ana')",
      u"insert into CLIENTES values (2, 'J', null, null, '11222333000181', '110.042.490.114', "
      u"'Padaria São João ltda', 'padaria são joão')",
      u"insert into CLIENTES (ID_CLIENTE, RAZAO_SOCIAL_NOME) values (3, 'Sem Endereço')",
      u"insert into CLIENTES_ENDERECOS values (1, 1, 'rua das flores, 10', '01310-100', "
      u"'apto 3', 1)",
      u"insert into CLIENTES_ENDERECOS values (2, 1, 'avenida afonso pena', '30130-000', null, 2)",
      u"insert into CLIENTES_ENDERECOS values (3, 2, 'rua da padaria', null, null, 2)",
      u"insert into FABRICANTES_FORNECEDORES (ID_FABRICANTE_FORNECEDOR, PESSOA_FISICA_JURIDICA, "
      u"RAZAO_SOCIAL_NOME, NOME_FANTASIA, CNPJ_CPF, INSCRICAO_ESTADUAL_RG, TELEFONE_1, ENDERECO, "
      u"ID_BAIRRO) values (7, 'J', 'Distribuidora Paulista de Alimentos Ltda', 'Paulista', "
      u"'11222333000181', '110.042.490.114', '(11) 3333-4444', 'rua do comércio, 5', 1)",
      u"insert into FABRICANTES_FORNECEDORES (ID_FABRICANTE_FORNECEDOR, PESSOA_FISICA_JURIDICA, "
      u"RAZAO_SOCIAL_NOME, CNPJ_CPF, ID_BAIRRO) values (9, 'F', 'José da Silva', '12345678909', 2)",
  };
  statements.insert(statements.end(), people.begin(), people.end());
  return statements;
}

std::vector<std::u16string> WholeRunTarget() {
  return {
      u"insert into CIDADE values (10, 'SAO PAULO', 'SP', 3550308)",
      u"insert into CIDADE values (20, 'BELO HORIZONTE', 'MG', 3106200)",
      u"insert into ACADPROD (CODIGO, NOME) values (99, 'ANTIGO')",
      u"insert into ACADCLIE (CODIGO, NOME) values (50, 'ANTIGO')",
      u"insert into ACADFORN (CODIGO, NOME) values (1, 'ANTIGO')",
  };
}

RowList TargetRows(const ScratchDatabase& target) {
  RowList rows;
  for (const char16_t* select :
       {u"select * from ACADPROD order by CODIGO", u"select * from ACADCLIE order by CODIGO",
        u"select * from ACADFORN order by CODIGO", u"select * from ACADMEST order by MST_CADS"}) {
    const RowList table = target.Rows(select);
    rows.insert(rows.end(), table.begin(), table.end());
  }
  return rows;
}

std::vector<std::u16string> MoreSuppliers(int count) {
  std::vector<std::u16string> statements;
  for (int supplier = 100; supplier < 100 + count; ++supplier) {
    const std::u16string number = Utf16({std::to_string(supplier)}).front();
    statements.push_back(
        u"insert into FABRICANTES_FORNECEDORES (ID_FABRICANTE_FORNECEDOR, PESSOA_FISICA_JURIDICA, "
        u"RAZAO_SOCIAL_NOME) values (" +
        number + u", 'J', 'Fornecedor " + number + u"')");
  }
  return statements;
}

std::vector<std::u16string> RefuseSupplier(int code) {
  const std::u16string number = Utf16({std::to_string(code)}).front();
  return {u"create exception RECUSADO 'fornecedor recusado'",
          u"create trigger RECUSA_FORNECEDOR for ACADFORN before insert as begin "
          u"if (new.CODIGO = " +
              number + u") then exception RECUSADO; end"};
}

std::vector<std::u16string> UnrelatedTable() {
  return {u"create table OUTRA (ID integer, TEXTO varchar(20))",
          u"insert into OUTRA values (1, 'intocada')"};
}

RowList EveryTargetRow(const ScratchDatabase& target) {
  RowList rows = TargetRows(target);
  for (const char16_t* select :
       {u"select * from CIDADE order by 1", u"select * from OUTRA order by ID"}) {
    const RowList table = target.Rows(select);
    rows.insert(rows.end(), table.begin(), table.end());
  }
  return rows;
}

}  // namespace testsupport
