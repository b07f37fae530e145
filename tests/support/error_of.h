// What an action throws, as one text to compare: the error's kind and message.
#pragma once

#include <string>

#include "db/error.h"

namespace testsupport {

// "" when `action` returns normally; otherwise "<Kind>: <message>" with Kind one of RangeError,
// ConversionError, DatasetError, ServerError.
template <typename Action>
std::string ErrorOf(Action&& action) {
  try {
    action();
  } catch (const db::RangeError& error) {
    return std::string("RangeError: ") + error.what();
  } catch (const db::ConversionError& error) {
    return std::string("ConversionError: ") + error.what();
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

}  // namespace testsupport
