/*
 * Checks and converts text held as UTF-8, Windows-1252 or UTF-16, with UTF-8 as the output.
 * Utf8Sequence decodes one character and IsValidUtf8 walks a string with it; that verdict decides
 * whether catalogue bytes are copied as they are or go one by one through FromWindows1252 and
 * AppendUtf8. UTF-16 input has its surrogate pairs joined first and then shares the same encoder.
 */
#include "Utf8.h"

#include <cstdint>

namespace encoding {

// The caller must ensure p < end, since the first byte is read unchecked. On a 0 return, cp may
// already hold a partial value.
std::size_t Utf8Sequence(const unsigned char* p, const unsigned char* end, char32_t& cp) {
  const unsigned char c = p[0];
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  std::size_t n;
  char32_t min;
  // C0 and C1 could only begin overlong forms, and F5 upwards would pass U+10FFFF, so they end in
  // the last branch with stray continuation bytes.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2, min = 0x80, cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, min = 0x800, cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, min = 0x10000, cp = c & 0x07;
  } else {
    return 0;
  }
  if (static_cast<std::size_t>(end - p) < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return 0;
  return n;
}

bool IsValidUtf8(std::string_view bytes) {
  auto p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto end = p + bytes.size();
  char32_t cp;
  while (p != end) {
    if (*p < 0x80) {
      ++p;
    } else if (const std::size_t n = Utf8Sequence(p, end, cp); n != 0) {
      p += n;
    } else {
      return false;
    }
  }
  return true;
}

namespace {

// Windows-1252 bytes 0x80..0x9F; the five bytes it leaves undefined map to the C1 controls.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

char32_t FromWindows1252(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : byte;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Utf8FromWindows1252(std::string_view bytes) {
  std::string out;
  // Byte 0x80 becomes U+20AC, three bytes (E2 82 AC), so the result can still outgrow this.
  out.reserve(bytes.size() + bytes.size() / 2);
  for (char ch : bytes) AppendUtf8(out, FromWindows1252(static_cast<unsigned char>(ch)));
  return out;
}

std::string Utf8FromCatalogue(std::string_view bytes) {
  return IsValidUtf8(bytes) ? std::string(bytes) : Utf8FromWindows1252(bytes);
}

std::string Utf8FromCatalogue(std::string_view line, std::size_t count) {
  const std::string_view start = line.substr(0, count);
  // Testing only the start would misjudge a cut character: for C3 A9 and a count of 1, this gives
  // the lone C3, not C3 83.
  return IsValidUtf8(line) ? std::string(start) : Utf8FromWindows1252(start);
}

std::string Utf8FromUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && (text[i + 1] & 0xFC00) == 0xDC00) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The increment consumes the low half,
      // which would otherwise be read again as unpaired.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (cp >= 0xD800 && cp < 0xE000) {
      cp = 0xFFFD;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

}  // namespace encoding
