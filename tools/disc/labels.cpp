#include "labels.h"

#include "Utf8.h"
#include "text.h"

namespace disc {
namespace {

std::string Utf8(std::u32string_view text) {
  std::string out;
  for (char32_t cp : text) encoding::AppendUtf8(out, cp);
  return out;
}

// `text` cut to at most `room` units (a code point beyond the BMP costs `wide` units): at the last
// space that leaves it within the room, or in the word where the first word alone is too long.
std::u32string CutAtWord(std::u32string text, std::size_t room, std::size_t wide) {
  std::size_t used = 0, end = 0;
  while (end < text.size()) {
    const std::size_t units = text[end] >= 0x10000 ? wide : 1;
    if (used + units > room) break;
    used += units;
    ++end;
  }
  if (end == text.size()) return text;
  std::size_t cut = end;
  if (text[end] != U' ') {
    const std::size_t space = text.find_last_of(U' ', end);
    if (space != std::u32string::npos && space > 0) cut = space;
  }
  text.resize(cut);
  while (!text.empty() && text.back() == U' ') text.pop_back();
  return text;
}

// The title's text for a label: control characters as spaces, runs of spaces as one, none at
// either end.
std::u32string LabelText(std::string_view title) {
  if (title.starts_with("\xEF\xBB\xBF")) title.remove_prefix(3);
  std::u32string text;
  for (char32_t cp : Decode(title)) {
    const bool space = cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0) || cp == U' ';
    if (space) {
      if (!text.empty() && text.back() != U' ') text += U' ';
    } else {
      text += cp;
    }
  }
  while (!text.empty() && text.back() == U' ') text.pop_back();
  return text;
}

// The ISO 9660 volume id for a disc whose Joliet volume id is `volume`: Linux (blkid) reads
// Joliet's 16 characters and, where they fill it, completes them from the ISO 9660 id's bytes
// beyond, read as Latin-1, provided the id's first bytes match Joliet's (letters in either case,
// and
// "_" standing for a character that Latin-1 lacks). So the id is the Joliet text in Latin-1
// followed by the title's next characters, up to 32 bytes, cut at a word and before the first
// character that Latin-1 lacks.
std::u32string VolumeId(std::u32string_view text, std::u32string_view volume) {
  std::u32string id;
  for (const char32_t cp : volume) id += cp <= 0xFF ? cp : U'_';
  if (volume.size() < 16 || text.size() <= volume.size()) return id;
  const std::u32string_view rest = text.substr(volume.size());
  std::size_t end = 0;
  while (end < rest.size() && id.size() + end < 32 && rest[end] <= 0xFF) ++end;
  if (end < rest.size() && rest[end] != U' ') {
    // At the last space; where the word began before it, the id is cut in the word.
    const std::size_t space = rest.substr(0, end).find_last_of(U' ');
    if (space != std::u32string_view::npos) end = space;
  }
  id += rest.substr(0, end);
  while (id.size() > volume.size() && id.back() == U' ') id.pop_back();
  return id;
}

// The title's first `room` UTF-16 units, a character beyond the BMP whole or not at all.
std::u32string CutAtUnits(std::u32string_view text, std::size_t room) {
  std::size_t used = 0, end = 0;
  while (end < text.size() && used + (text[end] >= 0x10000 ? 2 : 1) <= room) {
    used += text[end] >= 0x10000 ? 2 : 1;
    ++end;
  }
  return std::u32string(text.substr(0, end));
}

void AppendUtf16(std::string& out, char32_t cp) {
  auto unit = [&](char32_t u) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8 & 0xFF);
  };
  if (cp >= 0x10000) {
    unit(0xD800 + ((cp - 0x10000) >> 10));
    unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
  } else {
    unit(cp);
  }
}

}  // namespace

Label DiscLabel(std::string_view title) {
  const std::u32string text = LabelText(title);
  Label label;
  const std::u32string windows = CutAtWord(text, 32, 1);
  // Joliet's id is the title's first 16 characters, not cut at a word: only an id that fills its
  // room is completed on Linux. Joliet pads the id with spaces, so a space in its last place would
  // end it there: a no-break space, which looks the same, keeps it full.
  std::u32string volume = CutAtUnits(text, 16);
  if (volume.size() < text.size() && !volume.empty() && volume.back() == U' ') {
    volume.back() = U'\u00A0';
  }
  const std::u32string id = VolumeId(text, volume);
  const std::u32string shown =
      id.size() > volume.size() ? volume + id.substr(volume.size()) : volume;
  std::u32string spaced = shown;
  for (char32_t& c : spaced) c = c == U'\u00A0' ? U' ' : c;
  label.windows = Utf8(windows);
  label.volume = volume.empty() ? "AUTORUN" : Utf8(volume);
  label.volumeId = id.empty() ? "AUTORUN" : Utf8(id);
  label.onLinux = shown.empty() ? "AUTORUN" : Utf8(shown);
  std::string_view raw = title;
  if (raw.starts_with("\xEF\xBB\xBF")) raw.remove_prefix(3);
  label.whole = !text.empty() && text == Decode(raw) && windows == text && spaced == text;
  return label;
}

std::string LabelNote(const Label& label) {
  std::string note = "Windows Explorer shows ";
  note += label.windows.empty() ? "the drive's own name" : Quote(label.windows, 100);
  note += " (autorun.inf's label, 32 characters at most), Linux desktops " +
          Quote(label.onLinux, 100) +
          " (the volume name's 16 characters, completed from the ISO 9660 volume id up to 32 in "
          "Latin-1 letters), and Windows, where it does not read autorun.inf, the volume name " +
          Quote(label.volume, 100);
  return note;
}

std::string AutorunInf(const Label& label) {
  std::string text =
      "[autorun]\r\n"
      "open=autorun.exe\r\n"
      "icon=autorun.exe,0\r\n";
  if (!label.windows.empty()) text += "label=" + label.windows + "\r\n";
  text += "action=Ver el contenido del CD/DVD\r\n";
  std::string inf;
  AppendUtf16(inf, 0xFEFF);
  for (char32_t cp : Decode(text)) AppendUtf16(inf, cp);
  return inf;
}

}  // namespace disc
