// Conversion between the program's UTF-16 text and the bytes of a code page. Connections use the
// character set NONE, so the server stores and returns these bytes untouched.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace db {

class CodePage {
 public:
  // `name` is any converter name ICU knows ("windows-1252", "ISO-8859-1", "UTF-8").
  // Throws DatasetError when the name is unknown.
  explicit CodePage(const std::string& name);
  ~CodePage();
  CodePage(const CodePage&) = delete;
  CodePage& operator=(const CodePage&) = delete;

  const std::string& Name() const { return name_; }

  // Every byte sequence decodes: a byte the code page leaves undefined becomes the code unit of
  // the same number (0x81 -> U+0081), as Windows does, so a round trip never changes a value.
  std::u16string Decode(std::string_view bytes) const;

  // Throws ConversionError naming the first character that the code page cannot represent:
  // storing a replacement character instead would silently change the value.
  std::string Encode(std::u16string_view text) const;
  // The same into `out`, whose storage is reused: no allocation once it has grown.
  void EncodeTo(std::u16string_view text, std::string& out) const;

  // True when the code unit can be stored: Encode accepts it on its own. A surrogate never can.
  bool Represents(char16_t unit) const;

 private:
  struct Converter;
  std::string name_;
  bool single_byte_ = false;
  std::array<char16_t, 256> to_unicode_{};
  std::unordered_map<char16_t, char> from_unicode_;
  std::unique_ptr<Converter> converter_;  // multi-byte code pages only
};

}  // namespace db
