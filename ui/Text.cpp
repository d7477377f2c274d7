/*
 * Stateless conversions on UTF-8 bytes: the marks sought, "&" and CR, are ASCII and so never fall
 * inside a longer character.
 */
#include "Text.h"

namespace ui::text {

MarkedCaption ParseCaption(std::string_view caption) {
  MarkedCaption out;
  out.text.reserve(caption.size());
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) {
      ++i;
      // The size before the letter is appended is its index: "A&&B&C" gives "A&BC" and 3.
      if (caption[i] != '&' && out.mnemonic < 0) out.mnemonic = static_cast<int>(out.text.size());
    }
    out.text += caption[i];
  }
  return out;
}

std::string ShownLine(std::string utf8) {
  if (utf8.size() <= kLongestShownLine) return utf8;
  // Steps back while the first byte dropped continues a character, so none is split.
  std::size_t cut = kLongestShownLine;
  while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
  // A new string: the long one's memory goes with it.
  return utf8.substr(0, cut) + "\u2026";
}

std::string WithLfLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out += text[i];
      continue;
    }
    out += '\n';
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return out;
}

}  // namespace ui::text
