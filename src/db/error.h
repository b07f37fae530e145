// Errors of the data-access layer. Every failure of a database operation is thrown as one of
// these; the message is what the operator reads, so it names the dataset, field or database.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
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
  ServerError(std::string message, std::vector<std::intptr_t> codes);
  // The ISC error codes of the status vector, in order (isc_arg_gds values only).
  const std::vector<std::intptr_t>& Codes() const { return codes_; }
  bool Has(std::intptr_t code) const;
  // True when the connection to the server is gone (network error, shutdown, lost attachment).
  bool ConnectionLost() const;

 private:
  std::vector<std::intptr_t> codes_;
};

}  // namespace db
