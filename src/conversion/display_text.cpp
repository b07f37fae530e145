#include "conversion/display_text.h"

#include <cstddef>

#include "funcoes/funcoes.h"
#include "i18n/numbers.h"
#include "i18n/translate.h"

namespace conversion {
namespace {

bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool IsBidiControl(char32_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

bool NeedsEscape(char32_t c) {
  return c == u'\\' || IsControl(c) || c == 0x2028 || c == 0x2029 || IsBidiControl(c);
}

void AppendHex(std::string& out, unsigned value, int digits) {
  constexpr char kDigits[] = "0123456789abcdef";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}

// A character that NeedsEscape, or a surrogate without its pair.
void AppendEscape(std::string& out, char32_t c) {
  if (c == u'\\') {
    out += "\\\\";
  } else if (c < 0x80) {
    out += "\\x";
    AppendHex(out, c, 2);
  } else {
    out += "\\u";
    AppendHex(out, c, 4);
  }
}

// The code point of the well-formed UTF-8 sequence at the start of `bytes` (Unicode table 3-7)
// and its length; length 0 when the first byte starts none.
struct Decoded {
  char32_t code_point = 0;
  std::size_t length = 0;
};

Decoded DecodeUtf8(std::string_view bytes) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t code_point = 0;
  unsigned char low = 0x80;  // the range of the second byte, narrowed for some lead bytes
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code_point = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code_point = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {};
  }
  if (bytes.size() < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(i);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return {};
    code_point = (code_point << 6) | (next & 0x3F);
  }
  return {code_point, length};
}

}  // namespace

std::string EscapeForDisplay(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const Decoded decoded = DecodeUtf8(utf8.substr(i));
    if (decoded.length == 0) {
      out += "\\x";
      AppendHex(out, static_cast<unsigned char>(utf8[i]), 2);
      ++i;
      continue;
    }
    if (NeedsEscape(decoded.code_point)) {
      AppendEscape(out, decoded.code_point);
    } else {
      out.append(utf8.substr(i, decoded.length));
    }
    i += decoded.length;
  }
  return out;
}

std::string EscapeForDisplay(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t plain_start = 0;  // the text since the last escape, converted in one piece
  const auto flush_plain = [&](std::size_t end) {
    out += TStr::ToUtf8(text.substr(plain_start, end - plain_start));
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const char16_t unit = text[i];
    const bool lead = unit >= 0xD800 && unit <= 0xDBFF;
    const bool paired =
        lead && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
    if (paired) {  // outside the BMP: nothing there needs an escape
      i += 2;
      continue;
    }
    const bool lone_surrogate = unit >= 0xD800 && unit <= 0xDFFF;
    if (lone_surrogate || NeedsEscape(unit)) {
      flush_plain(i);
      AppendEscape(out, unit);
      plain_start = i + 1;
    }
    ++i;
  }
  flush_plain(text.size());
  return out;
}

std::string EscapeMessageForDisplay(std::string_view utf8, std::string_view indent) {
  std::string out;
  for (std::size_t start = 0;;) {
    const std::size_t end = utf8.find('\n', start);
    out += EscapeForDisplay(utf8.substr(start, end - start));
    if (end == std::string_view::npos) return out;
    out += '\n';
    out += indent;
    start = end + 1;
  }
}

std::string Shortened(std::string_view utf8, std::size_t most) {
  std::size_t characters = 0;
  std::size_t cut = utf8.size();
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) continue;  // within a character
    if (characters == most) cut = i;
    ++characters;
  }
  if (characters <= most) return std::string(utf8);
  return i18n::Format(i18n::TrN("%1$s… (%2$s character)", "%1$s… (%2$s characters)", characters),
                      {utf8.substr(0, cut), i18n::Count(static_cast<long long>(characters))});
}

}  // namespace conversion
