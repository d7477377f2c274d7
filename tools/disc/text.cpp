#include "text.h"

#include <cstdint>

#include "Utf8.h"

namespace disc {
namespace {

// Length of the valid UTF-8 sequence at p, or 0.
std::size_t Utf8Sequence(const unsigned char* p, const unsigned char* end, char32_t& cp) {
  const unsigned char c = p[0];
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  std::size_t n;
  char32_t min;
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
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return 0;
  return n;
}

}  // namespace

std::u32string DecodeWindows1252(std::string_view bytes) {
  std::u32string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    out += encoding::FromWindows1252(c);
  }
  return out;
}

std::u32string Decode(std::string_view bytes) {
  if (!encoding::IsValidUtf8(bytes)) return DecodeWindows1252(bytes);
  std::u32string out;
  auto p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto end = p + bytes.size();
  while (p != end) {
    char32_t cp = 0;
    p += Utf8Sequence(p, end, cp);
    out += cp;
  }
  return out;
}

std::string Quote(std::string_view bytes, std::size_t limit) {
  static const char kHex[] = "0123456789ABCDEF";
  if (bytes.size() <= limit) {
    bool plain = true;
    for (char c : bytes) plain &= c >= 0x20 && c < 0x7F && c != '"';
    if (plain) return "\"" + std::string(bytes) + "\"";
  }
  std::string out = "\"";
  std::size_t shown = 0;
  for (char32_t cp : Decode(bytes)) {
    if (shown++ == limit) {
      out += "...";
      break;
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
  }
  return out + "\"";
}

std::string JsonString(std::string_view bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  auto escape = [&](char32_t unit) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 15];
  };
  for (char32_t cp : Decode(bytes)) {
    switch (cp) {
      case '"':
        out += "\\\"";
        continue;
      case '\\':
        out += "\\\\";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\r':
        out += "\\r";
        continue;
      case '\t':
        out += "\\t";
        continue;
    }
    if (cp >= 0x20 && cp < 0x7F) {
      out += static_cast<char>(cp);
    } else if (cp < 0x10000) {
      escape(cp);
    } else {
      escape(0xD800 + ((cp - 0x10000) >> 10));
      escape(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
  }
  return out + "\"";
}

char32_t FoldCase(char32_t cp) {
  if (cp >= 'a' && cp <= 'z') return cp - 32;
  if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 32;
  switch (cp) {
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
