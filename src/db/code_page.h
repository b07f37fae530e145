// Conversion between the program's UTF-16 text and the bytes of a single-byte code page.
// Connections use the character set NONE, so the server stores and returns these bytes untouched.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

namespace db {

class CodePage {
 public:
  // `name` is a name ICU knows for a single-byte code page that converts both ways: every byte it
  // defines is one character that converts back to that byte ("windows-1252", "ISO-8859-1",
  // "windows-1250", "ibm-850"), and the printable ASCII characters, tab, line feed and carriage
  // return are their own bytes, since the SQL statements are sent in it. Any other name, an empty
  // or unknown one, UTF-8 or another multi-byte code page, an EBCDIC page ("ibm-037"), is a
  // CodePageError that names it and says which code pages are accepted.
  explicit CodePage(const std::string& name);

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
  std::string name_;
  std::array<char16_t, 256> to_unicode_{};
  std::unordered_map<char16_t, char> from_unicode_;
  // Represents for the code units where nearly every character of the data falls, asked per
  // character by the upper-casing rule.
  std::array<bool, 256> represented_below_256_{};
};

}  // namespace db
