// What an action throws, as one text to compare: the error's kind and message.
#pragma once

#include <string>

#include "db/error.h"

namespace testsupport {

// "" when `action` returns normally; otherwise "<Kind>: <message>" with Kind one of RangeError,
// ConversionError, CodePageError, DatasetError, ServerError.
template <typename Action>
std::string ErrorOf(Action&& action) {
  try {
    action();
  } catch (const db::RangeError& error) {
    return std::string("RangeError: ") + error.what();
  } catch (const db::ConversionError& error) {
    return std::string("ConversionError: ") + error.what();
  } catch (const db::CodePageError& error) {
    return std::string("CodePageError: ") + error.what();
  } catch (const db::DatasetError& error) {
    return std::string("DatasetError: ") + error.what();
  } catch (const db::ServerError& error) {
    return std::string("ServerError: ") + error.what();
  }
  return "";
}

// Only the kind of what ErrorOf reports ("RangeError"), or "".
inline std::string KindOf(const std::string& error) {
  return error.substr(0, error.find(':'));
}

// The name of a kind of server error, as the tests print it.
inline const char* KindName(db::ServerError::Kind kind) {
  using Kind = db::ServerError::Kind;
  switch (kind) {
    case Kind::kOther:
      return "Other";
    case Kind::kConnectionLost:
      return "ConnectionLost";
    case Kind::kLockConflict:
      return "LockConflict";
    case Kind::kReadOnlyDatabase:
      return "ReadOnlyDatabase";
    case Kind::kFileInUse:
      return "FileInUse";
    case Kind::kPermission:
      return "Permission";
    case Kind::kLockFolderNotAccessible:
      return "LockFolderNotAccessible";
    case Kind::kLoginRefused:
      return "LoginRefused";
    case Kind::kFileNotFound:
      return "FileNotFound";
    case Kind::kNotADatabase:
      return "NotADatabase";
    case Kind::kKeyViolation:
      return "KeyViolation";
    case Kind::kStringTruncation:
      return "StringTruncation";
    case Kind::kUnsupportedStructure:
      return "UnsupportedStructure";
  }
  return "?";
}

// The kind of the ServerError that `action` throws ("LockConflict"), or "" when it returns
// normally. Other errors pass.
template <typename Action>
std::string ServerErrorKindOf(Action&& action) {
  try {
    action();
  } catch (const db::ServerError& error) {
    return KindName(error.GetKind());
  }
  return "";
}

}  // namespace testsupport
