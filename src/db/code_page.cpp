#include "db/code_page.h"

#include <unicode/ucnv.h>

#include <cstdio>

#include "db/error.h"
#include "db/text.h"

namespace db {
namespace {

constexpr char kAccepted[] =
    "use a single-byte code page that converts both ways, such as windows-1252, ISO-8859-1 or "
    "windows-1250";

// Owns an ICU converter.
struct Converter {
  explicit Converter(UConverter* converter) : handle(converter) {}
  ~Converter() {
    if (handle != nullptr) ucnv_close(handle);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  UConverter* handle;
};

[[noreturn]] void ThrowUnrepresentable(std::u16string_view character, const std::string& name) {
  char32_t code_point = character[0];
  if (character.size() == 2) {
    code_point = 0x10000 + ((code_point - 0xD800) << 10) + (character[1] - 0xDC00);
  }
  char number[16];
  std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(code_point));
  throw ConversionError("Character '" + ToUtf8(character) + "' (" + number +
                        ") cannot be represented in code page " + name);
}

[[noreturn]] void ThrowNoRoundTrip(const std::string& name, int byte) {
  char number[8];
  std::snprintf(number, sizeof number, "0x%02X", static_cast<unsigned>(byte));
  throw CodePageError("Code page '" + name + "' does not convert byte " + number +
                      " to one character and back: " + kAccepted);
}

// The SQL statements are ASCII text sent in the code page: its bytes of the printable ASCII
// characters and of the blanks a statement holds (tab, line feed, carriage return) must be those
// characters. Code pages that map ASCII's other control characters elsewhere (IBM's PC pages
// swap 0x1A, 0x1C and 0x7F) still read and write every byte back unchanged.
bool KeepsStatementCharacters(const std::array<char16_t, 256>& to_unicode) {
  for (int byte = 0; byte < 0x80; ++byte) {
    const bool in_statements =
        (byte >= 0x20 && byte < 0x7F) || byte == '\t' || byte == '\n' || byte == '\r';
    if (in_statements && to_unicode[byte] != byte) return false;
  }
  return true;
}

}  // namespace

CodePage::CodePage(const std::string& name) : name_(name) {
  if (name.empty()) throw CodePageError(std::string("No code page is named: ") + kAccepted);
  UErrorCode error = U_ZERO_ERROR;
  const Converter converter(ucnv_open(name.c_str(), &error));
  if (U_FAILURE(error) || converter.handle == nullptr) {
    throw CodePageError("Unknown code page '" + name + "': " + kAccepted);
  }
  UConverter* handle = converter.handle;
  if (ucnv_getMaxCharSize(handle) != 1) {
    throw CodePageError("Code page '" + name + "' is not a single-byte code page: " + kAccepted);
  }
  // Tables built once make every later conversion a lookup per character.
  ucnv_setToUCallBack(handle, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
  ucnv_setFromUCallBack(handle, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
  for (int byte = 0; byte < 256; ++byte) {
    const char in = static_cast<char>(byte);
    UChar unit[4];
    error = U_ZERO_ERROR;
    const int32_t units = ucnv_toUChars(handle, unit, 4, &in, 1, &error);
    if (U_FAILURE(error)) {  // undefined
      to_unicode_[byte] = static_cast<char16_t>(byte);
      continue;
    }
    char back[4];
    error = U_ZERO_ERROR;
    const int32_t bytes = units == 1 ? ucnv_fromUChars(handle, back, 4, unit, 1, &error) : 0;
    if (U_FAILURE(error) || bytes != 1 || back[0] != in) ThrowNoRoundTrip(name, byte);
    to_unicode_[byte] = unit[0];
  }
  if (!KeepsStatementCharacters(to_unicode_)) {
    throw CodePageError("Code page '" + name +
                        "' does not store the ASCII characters as ASCII, and the program's SQL "
                        "statements are ASCII text: " +
                        kAccepted);
  }
  for (int byte = 0; byte < 256; ++byte) {
    // An undefined byte whose number another byte's character has cannot come back either.
    if (!from_unicode_.emplace(to_unicode_[byte], static_cast<char>(byte)).second) {
      ThrowNoRoundTrip(name, byte);
    }
  }
  for (char16_t unit = 0; unit < represented_below_256_.size(); ++unit) {
    represented_below_256_[unit] = from_unicode_.contains(unit);
  }
}

std::u16string CodePage::Decode(std::string_view bytes) const {
  std::u16string text(bytes.size(), u'\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    text[i] = to_unicode_[static_cast<unsigned char>(bytes[i])];
  }
  return text;
}

std::string CodePage::Encode(std::u16string_view text) const {
  std::string bytes;
  EncodeTo(text, bytes);
  return bytes;
}

bool CodePage::Represents(char16_t unit) const {
  return unit < represented_below_256_.size() ? represented_below_256_[unit]
                                              : from_unicode_.contains(unit);
}

void CodePage::EncodeTo(std::u16string_view text, std::string& out) const {
  out.resize(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit < 0x80 && to_unicode_[unit] == unit) {
      out[i] = static_cast<char>(unit);
      continue;
    }
    const auto found = from_unicode_.find(unit);
    if (found == from_unicode_.end()) {
      const bool pair = unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size() &&
                        text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000;
      ThrowUnrepresentable(text.substr(i, pair ? 2 : 1), name_);
    }
    out[i] = found->second;
  }
}

}  // namespace db
