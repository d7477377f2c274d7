// Catalogue bytes as text for people. A catalogue is single-byte text in the Windows
// ANSI code page, so its bytes are read as Windows-1252 unless they are valid UTF-8 as a whole
// (the reading the Linux menu shows them in).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace disc {

// Message parts, appended to `out`: a text, a number in decimal.
void Append(std::string& out, std::string_view text);
void Append(std::string& out, std::int64_t number);

// Code points of `bytes`: UTF-8 when valid, otherwise Windows-1252 byte by byte (the five bytes it
// leaves undefined keep their own value, as in ISO 8859-1).
std::u32string Decode(std::string_view bytes);

// The code point at `p` as Decode reads it, moving `p` past it; `utf8` is whether the whole text
// is valid UTF-8.
char32_t NextCodePoint(const unsigned char*& p, const unsigned char* end, bool utf8);

// A catalogue text for a one-line message, in double quotes: control bytes as \xNN, a double
// quote as \", and cut after `limit` characters with "...".
std::string Quote(std::string_view bytes, std::size_t limit = 60);
void AppendQuoted(std::string& out, std::string_view bytes, std::size_t limit = 60);

// Upper case of a letter for comparing file names as Windows does, for the letters of
// Windows-1252; other code points stay.
char32_t FoldCase(char32_t cp);

}  // namespace disc
