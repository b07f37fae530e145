// A statement with named parameters (the role of QryNorva and QryKesto).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/dataset.h"

namespace db {

// The statement text as a list of lines, joined by line breaks.
class SqlLines {
 public:
  void Clear() { lines_.clear(); }
  void Add(std::u16string line) { lines_.push_back(std::move(line)); }
  std::u16string Text() const;
  bool Empty() const { return lines_.empty(); }

 private:
  std::vector<std::u16string> lines_;
};

// A named parameter (":NAME" in the text). Its value stays set until the statement text changes.
class Param {
 public:
  explicit Param(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  void SetAsString(std::u16string value);
  void SetAsInteger(std::int32_t value);
  void Clear();  // NULL

  enum class Kind { kNull, kString, kInteger };
  Kind GetKind() const { return kind_; }
  const std::u16string& StringValue() const { return string_; }
  std::int32_t IntegerValue() const { return integer_; }

 private:
  std::string name_;
  Kind kind_ = Kind::kNull;
  std::u16string string_;
  std::int32_t integer_ = 0;
};

class Query : public Dataset {
 public:
  Query(std::string name, Database& database, Transaction& transaction);
  ~Query() override;

  // Changing the lines while the query is open is allowed; the new text applies at the next
  // Open or ExecSQL. A text equal to the one last prepared reuses that prepared statement.
  SqlLines& SQL() { return sql_; }

  // Throws DatasetError "<Name>: Parameter 'X' not found".
  Param& ParamByName(std::string_view param_name);

  // Executes the select (starting the transaction when it is not active); afterwards the first row
  // is current, or Eof() is true.
  void Open();
  // Executes a statement that returns no rows, starting the transaction when it is not active.
  void ExecSQL();
  // Rows inserted, updated or deleted by the last ExecSQL.
  long long RowsAffected() const { return rows_affected_; }

  void Close() override;
  void First() override;
  void Next() override;

 private:
  struct Prepared;
  void Prepare();
  SqlLines sql_;
  std::vector<Param> params_;
  std::u16string params_text_;  // the text the parameter list was parsed from
  std::unique_ptr<Prepared> prepared_;
  long long rows_affected_ = 0;
};

}  // namespace db
