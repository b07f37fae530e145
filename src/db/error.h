// Errors of the data-access layer. Every failure of a database operation is thrown as one of
// these; the message is what the operator reads, so it names the dataset, field or database.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace db {

// Base of every error the layer throws.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A rule of the dataset was broken: a field or parameter that does not exist, a required field left
// NULL, a text longer than its column, an operation in the wrong state.
class DatasetError : public Error {
 public:
  using Error::Error;
};

// A value a table's Post refuses before anything is sent: a required field left NULL, a text
// longer than its column, and in a check-only post a NULL the server's NOT NULL check would
// refuse. Names the field, so a caller can say which column of the row it was.
class FieldValueError : public DatasetError {
 public:
  FieldValueError(const std::string& message, std::string field_name)
      : DatasetError(message), field_name_(std::move(field_name)) {}
  const std::string& FieldName() const { return field_name_; }

 private:
  std::string field_name_;
};

// A code page the layer cannot work with: empty, unknown, or not a single-byte code page that
// converts both ways. The message names the value and the code pages accepted, and nothing else,
// so that a caller can say where the value came from.
class CodePageError : public DatasetError {
 public:
  using DatasetError::DatasetError;
};

// A value that does not convert to the type asked for ("'abc' is not a valid integer value").
class ConversionError : public Error {
 public:
  using Error::Error;
};

// A number outside the range of the column or of the type it is read as.
class RangeError : public Error {
 public:
  using Error::Error;
};

// A failure reported by the Firebird client or server, with the server's own message.
class ServerError : public Error {
 public:
  // What went wrong, as far as the layers above can act on it; read from the whole status vector
  // (error codes, operating-system errors, their arguments) where the error is raised.
  enum class Kind {
    kOther,
    // The network or the server failed: the connection is gone, or a server could not be reached,
    // or the database was shut down.
    kConnectionLost,
    // Another transaction holds a row or lock that a change needs: a lock conflict, a lock wait
    // that timed out, an update conflict, a deadlock.
    kLockConflict,
    // A change of a database that is in read-only mode.
    kReadOnlyDatabase,
    // Another process has the file open, and the embedded engine opens a file for one process at
    // a time.
    kFileInUse,
    // The database file may not be opened, or may only be read: the operating system refused it,
    // or the engine allows no read-write access (a read-only file or mount).
    kPermission,
    // The embedded engine's lock folder (EmbeddedLockFolder()), or a file in it, is not
    // accessible to this user.
    kLockFolderNotAccessible,
    // The server did not accept the user name and password.
    kLoginRefused,
    // The database file, or a folder on its path, does not exist.
    kFileNotFound,
    // The file is no Firebird database (unknown format, too short, a folder).
    kNotADatabase,
    // A primary or unique key already has the value.
    kKeyViolation,
    // A text longer than its column or variable.
    kStringTruncation,
    // The file is a database of an on-disk structure (a file format) of another version of the
    // engine, older or newer, which this engine cannot open: FoundStructure() says which.
    kUnsupportedStructure,
  };

  // `found_structure`: for kUnsupportedStructure, the major version of the file's on-disk
  // structure (11 for Firebird 2.x), as the engine reports it; 0 otherwise. (The engine reports the
  // minor version of a structure it does not support as 0, whatever the file holds.)
  ServerError(std::string message, std::vector<std::intptr_t> codes, Kind kind,
              int found_structure = 0);
  // The same failure told in other words (naming the database, say): keeps its codes and kind.
  ServerError(std::string message, const ServerError& cause);

  Kind GetKind() const { return kind_; }
  int FoundStructure() const { return found_structure_; }
  // The ISC error codes of the status vector, in order (isc_arg_gds values only).
  const std::vector<std::intptr_t>& Codes() const { return codes_; }
  bool Has(std::intptr_t code) const;

 private:
  std::vector<std::intptr_t> codes_;
  Kind kind_;
  int found_structure_ = 0;
};

// The server refused a row that a table had held back (Table::InsertMode::kPacked) when the row
// was sent, after its Post had returned: the server's message, codes and kind, as a Post sending
// the row alone would have thrown them, and which row it was. The rows posted before it are
// written; it and the rows posted after it are dropped.
class RefusedRowError : public ServerError {
 public:
  RefusedRowError(const ServerError& cause, long long insert_number)
      : ServerError(cause.what(), cause), insert_number_(insert_number) {}
  // The row's place among the rows inserted since the table was opened (1 for the first).
  long long InsertNumber() const { return insert_number_; }

 private:
  long long insert_number_;
};

// The folder where the embedded engine keeps its lock files, ending in '/': FIREBIRD_LOCK, else
// /tmp/firebird, the folder the engine was built with.
std::string EmbeddedLockFolder();

}  // namespace db
