#include "text.h"

#include <charconv>
#include <cstdint>

#include "Utf8.h"

namespace disc {
namespace {

// Calls `f` with each code point of `bytes` as Decode reads them.
template <typename F>
void ForEachCodePoint(std::string_view bytes, F f) {
  const bool utf8 = encoding::IsValidUtf8(bytes);
  auto p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto end = p + bytes.size();
  while (p != end) f(NextCodePoint(p, end, utf8));
}

}  // namespace

// The code point at p, which moves past it; `utf8` tells how the whole text reads (see Decode).
char32_t NextCodePoint(const unsigned char*& p, const unsigned char* end, bool utf8) {
  char32_t cp = *p;
  // ASCII is the same in both encodings, so only bytes from 0x80 up need the UTF-8 path.
  if (cp >= 0x80 && utf8) {
    p += encoding::Utf8Sequence(p, end, cp);
    return cp;
  }
  ++p;
  return encoding::FromWindows1252(static_cast<unsigned char>(cp));
}

void Append(std::string& out, std::string_view text) {
  out.append(text);
}

void Append(std::string& out, std::int64_t number) {
  // Room enough for the longest value, a minus sign and 19 digits.
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

std::u32string Decode(std::string_view bytes) {
  std::u32string out;
  ForEachCodePoint(bytes, [&](char32_t cp) { out += cp; });
  return out;
}

std::string Quote(std::string_view bytes, std::size_t limit) {
  std::string out;
  AppendQuoted(out, bytes, limit);
  return out;
}

void AppendQuoted(std::string& out, std::string_view bytes, std::size_t limit) {
  static const char kHex[] = "0123456789ABCDEF";
  out += '"';
  // A text never has more code points than bytes, so one that fits in bytes cannot need the cut
  // and may be copied whole if it is plain.
  if (bytes.size() <= limit) {
    bool plain = true;
    for (char c : bytes) plain &= c >= 0x20 && c < 0x7F && c != '"';
    if (plain) {
      out.append(bytes);
      out += '"';
      return;
    }
  }
  std::size_t shown = 0;
  ForEachCodePoint(bytes, [&](char32_t cp) {
    // The walk cannot be stopped from here, so later code points are passed over. With a limit of
    // 3, "abcde" writes a, b and c, puts "..." in place of d and ignores e.
    if (shown > limit) return;
    if (shown++ == limit) {
      out += "...";
      return;
    }
    if (cp < 0x20 || cp == 0x7F) {
      out += "\\x";
      out += kHex[cp >> 4];
      out += kHex[cp & 15];
    } else if (cp == '"') {
      out += "\\\"";
    } else {
      encoding::AppendUtf8(out, cp);
    }
  });
  out += '"';
}

char32_t FoldCase(char32_t cp) {
  if (cp >= 'a' && cp <= 'z') return cp - 32;
  // Capitals lie 32 below, as 0xE9 to 0xC9. 0xF7 is the division sign, which would otherwise turn
  // into the multiplication sign 0xD7.
  if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 32;
  switch (cp) {
    // These letters have capitals that are not 32 below them.
    case 0xFF:
      return 0x178;
    case 0x161:
      return 0x160;
    case 0x153:
      return 0x152;
    case 0x17E:
      return 0x17D;
  }
  return cp;
}

}  // namespace disc
