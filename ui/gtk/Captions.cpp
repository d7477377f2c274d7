// The texts widgets are given: valid UTF-8, lines cut to what a widget can show, and captions
// whose "&" marks the Alt letter, as markup, as plain text or as a GTK mnemonic.
#include <algorithm>
#include <string_view>

#include "Native.h"

namespace ui::gtk {

std::string ValidUtf8(const std::string& text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
  gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string out = valid;
  g_free(valid);
  return out;
}

std::string ShownLine(const std::string& utf8) {
  if (utf8.size() <= kLongestShownLine) return utf8;
  std::size_t cut = kLongestShownLine;
  while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
  return utf8.substr(0, cut) + "\u2026";
}

namespace {

// Calls part(text, isAltLetter) for each run of a caption in order: "&x" gives the character x
// (its whole UTF-8 sequence) as the Alt letter, "&&" a literal "&", and a last lone "&" stays.
template <class Part>
void ForEachPart(std::string_view caption, Part part) {
  std::size_t start = 0;  // of the literal run under way
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    part(caption.substr(start, i - start), false);
    if (caption[i + 1] == '&') {
      part("&", false);
      start = ++i + 1;
      continue;
    }
    const unsigned char lead = static_cast<unsigned char>(caption[i + 1]);
    std::size_t len = (lead & 0xE0) == 0xC0   ? 2
                      : (lead & 0xF0) == 0xE0 ? 3
                      : (lead & 0xF8) == 0xF0 ? 4
                                              : 1;
    len = std::min(len, caption.size() - (i + 1));
    part(caption.substr(i + 1, len), true);
    i += len;
    start = i + 1;
  }
  if (start < caption.size()) part(caption.substr(start), false);
}

}  // namespace

std::string MarkupFromCaption(const std::string& caption) {
  std::string out;
  ForEachPart(caption, [&](std::string_view run, bool altLetter) {
    if (run.empty()) return;
    gchar* escaped = g_markup_escape_text(run.data(), static_cast<gssize>(run.size()));
    if (altLetter) out += "<u>";
    out += escaped;
    if (altLetter) out += "</u>";
    g_free(escaped);
  });
  return out;
}

std::string PlainFromCaption(const std::string& caption) {
  std::string out;
  ForEachPart(caption, [&](std::string_view run, bool) { out += run; });
  return out;
}

std::string MnemonicFromCaption(const std::string& caption) {
  std::string out;
  ForEachPart(caption, [&](std::string_view run, bool altLetter) {
    if (altLetter) out += '_';
    // A literal "_" is doubled, or GTK would take it for a mnemonic.
    for (char ch : run) out += ch == '_' ? "__" : std::string(1, ch);
  });
  return out;
}

}  // namespace ui::gtk
