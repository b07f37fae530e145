#include "demo/schemas.h"

namespace demo {

// Gives the database the default character set its columns are meant to have; a column declared
// afterwards without a character set of its own takes it.
constexpr const char* kDefaultCharacterSet = "alter database set default character set WIN1252";

constexpr const char* kCityCodeIndex = "create index IX_CIDADE_IBGE on CIDADE (COD_CID_IBGE)";

const std::vector<std::string>& NorvaSchema() {
  static const std::vector<std::string> statements = {
      kDefaultCharacterSet,
      R"(create table MUNICIPIOS (
           ID_MUNICIPIO integer not null primary key,
           NOME_MUNICIPIO varchar(40),
           ID_ESTADO char(2),
           COD_IBGE varchar(10)))",
      R"(create table BAIRROS (
           ID_BAIRRO integer not null primary key,
           NOME_BAIRRO varchar(40),
           ID_MUNICIPIO integer))",
      R"(create table FABRICANTES_FORNECEDORES (
           ID_FABRICANTE_FORNECEDOR integer not null primary key,
           PESSOA_FISICA_JURIDICA char(1),
           RAZAO_SOCIAL_NOME varchar(60),
           NOME_FANTASIA varchar(60),
           CNPJ_CPF varchar(18),
           INSCRICAO_ESTADUAL_RG varchar(20),
           NOME_CONTATO varchar(40),
           TELEFONE_1 varchar(20),
           TELEFONE_2 varchar(20),
           EMAIL varchar(60),
           ENDERECO varchar(60),
           NUMERO varchar(10),
           CEP varchar(9),
           ID_BAIRRO integer,
           DATA_CADASTRO date))",
      R"(create table PRODUTOS (
           ID_PRODUTO integer not null primary key,
           ID_FABRICANTE_FORNECEDOR integer,
           CODIGO_BARRAS varchar(20),
           CODIGO_FABRICANTE varchar(20),
           UNIDADE varchar(6),
           CODIGO_NCM varchar(10),
           DATA_CADASTRO date))",
      R"(create table PRODUTOS_DESCRICOES (
           ID_PRODUTO integer not null,
           DESCRICAO varchar(100),
           COMPL_DESCRICAO_1 varchar(40),
           COMPL_DESCRICAO_2 varchar(40)))",
      R"(create table PRODUTOS_PRECOS (
           ID_PRODUTO integer not null,
           PRECO_COMPRA numeric(15,2),
           PRECO_CUSTO numeric(15,2),
           CUSTO_MEDIO numeric(15,2),
           PRECO_VENDA numeric(15,2)))",
      R"(create table PRODUTOS_ESTOQUES (
           ID_PRODUTO integer not null,
           ESTOQUE_INTEIRO integer))",
      R"(create table CLIENTES (
           ID_CLIENTE integer not null primary key,
           PESSOA_FISICA_JURIDICA char(1),
           CPF varchar(14),
           DOC_IDENTIDADE varchar(20),
           CNPJ varchar(18),
           INSC_ESTADUAL varchar(20),
           RAZAO_SOCIAL_NOME varchar(60),
           NOME_FANTASIA varchar(60)))",
      R"(create table CLIENTES_ENDERECOS (
           ID_ENDERECO integer not null primary key,
           ID_CLIENTE integer not null,
           ENDERECO varchar(60),
           CEP varchar(9),
           COMPL_ENDERECO varchar(60),
           ID_BAIRRO integer))",
      "create index IX_PRODUTOS_DESCRICOES on PRODUTOS_DESCRICOES (ID_PRODUTO)",
      "create index IX_PRODUTOS_PRECOS on PRODUTOS_PRECOS (ID_PRODUTO)",
      "create index IX_PRODUTOS_ESTOQUES on PRODUTOS_ESTOQUES (ID_PRODUTO)",
      "create index IX_CLIENTES_NOME on CLIENTES (RAZAO_SOCIAL_NOME)",
      "create index IX_CLIENTES_ENDERECOS on CLIENTES_ENDERECOS (ID_CLIENTE)",
  };
  return statements;
}

const std::vector<std::string>& KestoSchema() {
  static const std::vector<std::string> statements = {
      kDefaultCharacterSet,
      R"(create table ACADMEST (
           MST_CADS char(3) not null primary key,
           MST_DESCRICAO varchar(30),
           MST_PROX integer))",
      R"(create table CIDADE (
           CODIGO integer not null primary key,
           NOME varchar(40),
           UF char(2),
           COD_CID_IBGE integer))",
      kCityCodeIndex,
      R"(create table ACADPROD (
           CODIGO integer not null primary key,
           FORNECEDOR integer,
           COD_BARRA varchar(20),
           REFERENCIA varchar(20),
           REFERENCIA2 varchar(15),
           REFERENCIA3 varchar(15),
           REFERENCIA4 varchar(20),
           REFERENCIA5 varchar(20),
           NOME varchar(100),
           NOME_ORIGINAL varchar(100),
           NOME_RESUMIDO varchar(30),
           UNIDADE varchar(6),
           UNIDADE_FRACAO varchar(6),
           UNIDADE_TELA varchar(6),
           FRACAO numeric(15,4),
           GRUPO integer,
           SUBGRUPO integer,
           LABORATORIO integer,
           CUSTO_CONTABIL numeric(15,4),
           CUSTO_REPOSICAO numeric(15,4),
           VLR_CUSTO2 numeric(15,4),
           PRECO_COMPRA_1 numeric(15,4),
           PRECO_COMPRA_2 numeric(15,4),
           PRECO_COMPRA_3 numeric(15,4),
           PRECO_VEND numeric(15,4),
           PRECOVENDA_TELA numeric(15,4),
           PRECO_FRACAO numeric(15,4),
           PRECO_PROMOCAO numeric(15,4),
           MARGEM double precision,
           COMISSAO numeric(5,2),
           ALIQ_ICMS numeric(5,2),
           CST char(3),
           CFOP varchar(5),
           SALDO_ATU numeric(15,3),
           SALDO_MIN numeric(15,3),
           SALDO_MAX numeric(15,3),
           PESO double precision,
           DIAS_VALIDADE smallint,
           FRACIONAR_QUANTIDADE char(1),
           FLAG_OCULTAR char(1),
           TIPO_PRODUTO char(1),
           LOCALIZACAO varchar(20),
           DATA_CADASTRO date,
           DATA_ALTERACAO timestamp,
           HORA_ALTERACAO time,
           OBSERVACAO blob sub_type text,
           ATIVO boolean,
           PRECO_TOTAL_ESTOQUE computed by (PRECO_VEND * SALDO_ATU)))",
      R"(create table ACADCLIE (
           CODIGO integer not null primary key,
           NOME varchar(60),
           FANTASIA varchar(60),
           CPF varchar(14),
           CI varchar(20),
           CGC varchar(18),
           INSCRICAO varchar(20),
           ENDERECO varchar(40),
           NUMERO varchar(10),
           PONTO_REFERENCIA varchar(60),
           BAIRRO varchar(40),
           CIDADE varchar(40),
           UF char(2),
           CEP varchar(10),
           CIDADE_ASMAT integer,
           FONE varchar(20),
           EMAIL varchar(60),
           NIVEL numeric(15,2),
           PRACA integer,
           LIMITE_CREDITO numeric(15,2),
           DATA_CADASTRO date,
           DATA_NASCIMENTO date,
           SEXO char(1),
           OBS blob sub_type text,
           BLOQUEADO boolean))",
      R"(create table ACADFORN (
           CODIGO integer not null primary key,
           RAZAO_SOCIAL varchar(40),
           NOME varchar(30),
           CGC varchar(18),
           INSCRICAO varchar(20),
           CPF varchar(18),
           RG varchar(20),
           REPRESENTANTE varchar(40),
           FONE varchar(20),
           FAX varchar(20),
           EMAIL varchar(60),
           ENDERECO varchar(40),
           NUMERO varchar(10),
           BAIRRO varchar(40),
           CIDADE varchar(40),
           UF char(2),
           CEP varchar(10),
           COD_CIDADE integer,
           PRAZO_PAGAMENTO smallint,
           DATA_CADASTRO date,
           OBS blob sub_type text,
           ATIVO boolean))",
      "insert into ACADMEST (MST_CADS, MST_DESCRICAO, MST_PROX) values ('PRD', 'PRODUTOS', 1)",
      "insert into ACADMEST (MST_CADS, MST_DESCRICAO, MST_PROX) values ('CLI', 'CLIENTES', 2)",
      "insert into ACADMEST (MST_CADS, MST_DESCRICAO, MST_PROX) values ('FOR', 'FORNECEDORES', 1)",
      "insert into ACADCLIE (CODIGO, NOME, FANTASIA, NIVEL, PRACA) "
      "values (1, 'CONSUMIDOR FINAL', 'CONSUMIDOR FINAL', 1, 1)",
  };
  return statements;
}

std::vector<std::string> KestoSchema(const KestoShape& shape) {
  std::vector<std::string> statements = KestoSchema();
  if (!shape.city_code_index) std::erase(statements, kCityCodeIndex);
  if (!shape.customer_primary_key) {
    for (std::string& statement : statements) {
      if (!statement.starts_with("create table ACADCLIE (")) continue;
      const std::string_view key = " primary key";
      statement.erase(statement.find(key), key.size());
    }
  }
  return statements;
}

}  // namespace demo
