#include "db/code_page.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>

#include <algorithm>
#include <cstdio>

#include "db/error.h"
#include "funcoes/funcoes.h"

namespace db {
namespace {

// ICU to-Unicode callback: a byte sequence the code page leaves undefined becomes the code units of
// the same numbers.
void U_CALLCONV KeepByteValues(const void* /*context*/, UConverterToUnicodeArgs* args,
                               const char* code_units, int32_t length,
                               UConverterCallbackReason reason, UErrorCode* error) {
  if (reason > UCNV_IRREGULAR) return;  // reset, close or clone: nothing to write
  UChar units[32];                      // ICU hands over at most 32 bytes at a time
  length = std::min<int32_t>(length, 32);
  for (int32_t i = 0; i < length; ++i) units[i] = static_cast<unsigned char>(code_units[i]);
  *error = U_ZERO_ERROR;
  ucnv_cbToUWriteUChars(args, units, length, 0, error);
}

[[noreturn]] void ThrowUnrepresentable(std::u16string_view character, const std::string& name) {
  char32_t code_point = character[0];
  if (character.size() == 2) {
    code_point = 0x10000 + ((code_point - 0xD800) << 10) + (character[1] - 0xDC00);
  }
  char number[16];
  std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(code_point));
  throw ConversionError("Character '" + TStr::ToUtf8(character) + "' (" + number +
                        ") cannot be represented in code page " + name);
}

}  // namespace

struct CodePage::Converter {
  explicit Converter(UConverter* converter) : handle(converter) {}
  ~Converter() { ucnv_close(handle); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  UConverter* handle;
};

CodePage::CodePage(const std::string& name) : name_(name) {
  UErrorCode error = U_ZERO_ERROR;
  auto converter = std::make_unique<Converter>(ucnv_open(name.c_str(), &error));
  if (U_FAILURE(error) || converter->handle == nullptr) {
    throw DatasetError("Unknown code page '" + name + "'");
  }
  UConverter* handle = converter->handle;
  if (ucnv_getMaxCharSize(handle) == 1) {
    // Tables built once make every later conversion a lookup per character.
    single_byte_ = true;
    ucnv_setToUCallBack(handle, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    for (int byte = 0; byte < 256; ++byte) {
      const char in = static_cast<char>(byte);
      UChar out[4];
      error = U_ZERO_ERROR;
      const int32_t count = ucnv_toUChars(handle, out, 4, &in, 1, &error);
      to_unicode_[byte] = U_SUCCESS(error) && count == 1 ? out[0] : static_cast<char16_t>(byte);
    }
    for (int byte = 0; byte < 256; ++byte) from_unicode_.emplace(to_unicode_[byte], byte);
    return;
  }
  ucnv_setToUCallBack(handle, KeepByteValues, nullptr, nullptr, nullptr, &error);
  ucnv_setFromUCallBack(handle, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
  converter_ = std::move(converter);
}

CodePage::~CodePage() = default;

std::u16string CodePage::Decode(std::string_view bytes) const {
  std::u16string text;
  if (single_byte_) {
    text.resize(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      text[i] = to_unicode_[static_cast<unsigned char>(bytes[i])];
    }
    return text;
  }
  text.resize(bytes.size() * 2 + 1);
  for (;;) {
    UErrorCode error = U_ZERO_ERROR;
    const int32_t length =
        ucnv_toUChars(converter_->handle, text.data(), static_cast<int32_t>(text.size()),
                      bytes.data(), static_cast<int32_t>(bytes.size()), &error);
    if (error == U_BUFFER_OVERFLOW_ERROR) {
      text.resize(static_cast<std::size_t>(length) + 1);
      continue;
    }
    text.resize(U_SUCCESS(error) ? static_cast<std::size_t>(length) : 0);
    return text;
  }
}

std::string CodePage::Encode(std::u16string_view text) const {
  std::string bytes;
  EncodeTo(text, bytes);
  return bytes;
}

bool CodePage::Represents(char16_t unit) const {
  if (unit >= 0xD800 && unit < 0xE000) return false;
  if (single_byte_) return from_unicode_.contains(unit);
  const char16_t text[] = {unit};
  std::string bytes;
  try {
    EncodeTo(std::u16string_view(text, 1), bytes);
    return true;
  } catch (const ConversionError&) {
    return false;
  }
}

void CodePage::EncodeTo(std::u16string_view text, std::string& out) const {
  if (single_byte_) {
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
    return;
  }
  UConverter* handle = converter_->handle;
  out.resize(text.size() * static_cast<std::size_t>(ucnv_getMaxCharSize(handle)) + 1);
  UErrorCode error = U_ZERO_ERROR;
  const int32_t length = ucnv_fromUChars(handle, out.data(), static_cast<int32_t>(out.size()),
                                         text.data(), static_cast<int32_t>(text.size()), &error);
  if (U_FAILURE(error)) {
    UChar invalid[4];
    int8_t count = 4;
    UErrorCode ignored = U_ZERO_ERROR;
    ucnv_getInvalidUChars(handle, invalid, &count, &ignored);
    ucnv_resetFromUnicode(handle);
    ThrowUnrepresentable(std::u16string_view(invalid, count > 0 ? count : 1), name_);
  }
  out.resize(static_cast<std::size_t>(length));
}

}  // namespace db
