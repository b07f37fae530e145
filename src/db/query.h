// A statement with named parameters (the role of QryNorva and QryKesto).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/dataset.h"

namespace db {

namespace fb {
class Metadata;
}  // namespace fb

// The statement text as a list of lines, joined by line breaks.
class SqlLines {
 public:
  void Clear() {
    lines_.clear();
    ++version_;
  }
  void Add(std::u16string line) {
    lines_.push_back(std::move(line));
    ++version_;
  }
  std::u16string Text() const;
  bool Empty() const { return lines_.empty(); }
  // Changes with every Clear and Add: the query compares texts only after a change.
  std::uint64_t Version() const { return version_; }

 private:
  std::vector<std::u16string> lines_;
  std::uint64_t version_ = 0;
};

// A named parameter (":NAME" in the text). Its value stays set until the statement text changes.
class Param {
 public:
  explicit Param(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  void SetAsString(std::u16string value);
  void SetAsInteger(std::int32_t value);
  // The value `field` has whenever the statement executes (Open, ExecSQL), as Field::Assign
  // copies it; the field must outlive the parameter's use. Set once, it serves every execution.
  void SetAsValueOf(const Field& field);
  void Clear();  // NULL

  enum class Kind { kNull, kString, kInteger, kField };
  Kind GetKind() const { return kind_; }
  const std::u16string& StringValue() const { return string_; }
  std::int32_t IntegerValue() const { return integer_; }
  const Field* FieldValue() const { return field_; }

 private:
  std::string name_;
  Kind kind_ = Kind::kNull;
  std::u16string string_;
  std::int32_t integer_ = 0;
  const Field* field_ = nullptr;
};

class Query : public Dataset {
 public:
  Query(std::string name, Database& database, Transaction& transaction);
  ~Query() override;

  // Changing the lines while the query is open is allowed; the new text is taken up by the next
  // ParamByName, Open or ExecSQL, which close the query first. A text equal to the one last
  // prepared keeps that prepared statement, its fields and its parameters' values; another text
  // starts with every parameter NULL. Texts pass to the server in the connection's code page.
  SqlLines& SQL() { return sql_; }

  // Names are matched exactly. Throws DatasetError "<Name>: Parameter 'X' not found".
  Param& ParamByName(std::string_view param_name);

  // Prepares the statement and describes its fields without executing it (starting the
  // transaction when it is not active); the query stays closed, its fields read as NULL.
  void Describe() { Prepare(); }

  // Executes the select (starting the transaction when it is not active); afterwards the first row
  // is current, or Eof() is true. An open query is closed and executed again. Parameters are
  // converted to the types the server describes for them, as fields are written, except that an
  // empty text stays an empty text; a text longer than its parameter is a DatasetError "<Name>:
  // Parameter 'X': Trying to store a string of length %d into a field that can only contain %d".
  // A statement that returns no rows is a DatasetError.
  void Open();
  // Executes a statement that returns no rows, starting the transaction when it is not active.
  // Rows that tables of the transaction hold back are sent first (Table::HeldRows).
  void ExecSQL();
  // Rows inserted, updated or deleted by the last ExecSQL.
  long long RowsAffected() const { return rows_affected_; }

  // A closed query keeps its fields while the statement stays prepared; they read as NULL.
  void Close() override;
  void ReleaseStatements() noexcept override;
  // Stays on the first row, or executes the statement again when past it.
  void First() override;
  void Next() override;

 private:
  struct Prepared;
  void SyncText();
  // Prepares the current text unless it is prepared; returns the started transaction.
  fb::Transaction& Prepare();
  void DescribeParams(const fb::Metadata& layout);
  void BindParams();
  void OpenCursor(fb::Transaction& transaction);
  void Fetch();
  void CheckActive() const;

  SqlLines sql_;
  std::vector<Param> params_;
  std::u16string params_text_;  // the text the parameter list was parsed from
  std::unique_ptr<Prepared> prepared_;
  long long rows_affected_ = 0;
};

}  // namespace db
