#include "disc.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

#include "Utf8.h"
#include "autorun_sh.h"
#include "text.h"
#include "web.h"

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
  // `used` counts units and `end` code points; they part once a character beyond the BMP costs two
  // units.
  std::size_t used = 0, end = 0;
  while (end < text.size()) {
    const std::size_t units = text[end] >= 0x10000 ? wide : 1;
    if (used + units > room) break;
    used += units;
    ++end;
  }
  if (end == text.size()) return text;
  std::size_t cut = end;
  // When the first character left out is a space, the cut already falls between words. Otherwise
  // it goes back to the last space: "Mi disco de programas" with room for 16 stops inside
  // "programas" and becomes "Mi disco de".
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
      // Testing the last character kept drops leading spaces and shortens runs in one pass; at
      // most one trailing space is left to remove.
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
  // Code points beyond the BMP become a surrogate pair, low byte first in each unit: U+1F600 gives
  // D83D DE00, written as 3D D8 00 DE.
  if (cp >= 0x10000) {
    unit(0xD800 + ((cp - 0x10000) >> 10));
    unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
  } else {
    unit(cp);
  }
}

std::string Describe(const std::error_code& code) {
  // The default condition maps a system's own code to the portable one where there is a match. The
  // number means an errc only in the generic category, hence the test before the switch.
  const std::errc e = static_cast<std::errc>(code.default_error_condition().value());
  if (code.default_error_condition().category() == std::generic_category()) {
    switch (e) {
      case std::errc::no_space_on_device:
        return "no space left on the device";
      case std::errc::permission_denied:
      case std::errc::operation_not_permitted:
        return "permission denied";
      case std::errc::read_only_file_system:
        return "the device is read-only";
      case std::errc::io_error:
        return "the device failed to read or write (a faulty disc or stick?)";
      case std::errc::no_such_file_or_directory:
        return "no such file or folder";
      case std::errc::file_too_large:
        return "the file is too large for the device's file system";
      case std::errc::file_exists:
        return "a file of that name is there already (where letter case is folded, two of the "
               "folder's names may be one)";
      case std::errc::filename_too_long:
        return "the name is too long";
      default:
        break;
    }
  }
#ifdef EDQUOT
  // std::errc has no name for a used-up quota, so it is compared through the errno macro where the
  // platform defines one.
  if (code.default_error_condition() == std::error_condition(EDQUOT, std::generic_category())) {
    return "the disk quota is used up";
  }
#endif
  std::string message = code.message();
  if (!message.empty()) message[0] = static_cast<char>(std::tolower(message[0]));
  return message;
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
  // LabelText has turned line breaks into spaces, so the title cannot spill into a second line of
  // the file. An empty label is left out, which is the case LabelNote words as the drive's own
  // name.
  if (!label.windows.empty()) text += "label=" + label.windows + "\r\n";
  text += "action=Ver el contenido del CD/DVD\r\n";
  std::string inf;
  AppendUtf16(inf, 0xFEFF);
  for (char32_t cp : Decode(text)) AppendUtf16(inf, cp);
  return inf;
}

// Returns null on failure with the reason in errno, which callers must read before another call
// changes it. Writing truncates an existing file, so CopyFile looks for one first.
std::FILE* OpenFile(const fs::path& path, bool write) {
#ifdef _WIN32
  return _wfopen(path.c_str(), write ? L"wb" : L"rb");
#else
  return std::fopen(path.c_str(), write ? "wb" : "rb");
#endif
}

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::FILE* f = OpenFile(path, true);
  int error = f ? 0 : errno;
  if (f) {
    // fwrite may only fill a buffer; a full device can first show at the flush or at the close.
    // Both are checked, and the first error is the one kept.
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fflush(f) != 0) {
      error = errno;
    }
    if (std::fclose(f) != 0 && error == 0) error = errno;
  }
  if (error != 0) {
    throw fs::filesystem_error("cannot write", path,
                               std::error_code(error, std::generic_category()));
  }
}

void CopyFile(const fs::path& from, const fs::path& to, const Copied& copied) {
  // Not fs::copy_file: where the copy falls short it reports an input/output error whatever the
  // cause, a full stick included.
  // Never over another file: on a stick that folds letter case, two names of the folder may be one.
  std::error_code exists;
  if (fs::exists(fs::symlink_status(to, exists))) {
    throw fs::filesystem_error("cannot write", to, std::make_error_code(std::errc::file_exists));
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(OpenFile(from, false), &std::fclose);
  if (!in) {
    throw fs::filesystem_error("cannot read", from,
                               std::error_code(errno, std::generic_category()));
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(OpenFile(to, true), &std::fclose);
  if (!out) {
    throw fs::filesystem_error("cannot write", to, std::error_code(errno, std::generic_category()));
  }
  std::vector<char> buffer(1 << 20);
  int readError = 0, writeError = 0;
  for (;;) {
    const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), in.get());
    if (n < buffer.size() && std::ferror(in.get())) readError = errno;
    if (n > 0 && std::fwrite(buffer.data(), 1, n, out.get()) != n) writeError = errno;
    if (readError != 0 || writeError != 0) break;
    if (copied && n > 0) copied(n);
    if (n < buffer.size()) break;
  }
  if (std::fflush(out.get()) != 0 && writeError == 0) writeError = errno;
  if (std::fclose(out.release()) != 0 && writeError == 0) writeError = errno;
  if (readError != 0) {
    throw fs::filesystem_error("cannot read", from,
                               std::error_code(readError, std::generic_category()));
  }
  if (writeError != 0) {
    throw fs::filesystem_error("cannot write", to,
                               std::error_code(writeError, std::generic_category()));
  }
  std::error_code ec;
  fs::permissions(to, fs::status(from, ec).permissions(), ec);
  fs::last_write_time(to, fs::last_write_time(from, ec), ec);
}

void WriteOwnFiles(const fs::path& into, const Programs& programs, const Copied& copied) {
  CopyMenu(programs.win32, into / "autorun.exe", programs.web);
  CopyMenu(programs.gtk, into / "autorun", programs.web);
  for (const char* menu : {"autorun.exe", "autorun"}) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(into / menu, ec);
    if (copied && !ec) copied(size);
  }
  MakeExecutable(into / "autorun");
  WriteFile(into / "autorun.sh", kAutorunSh);
  MakeExecutable(into / "autorun.sh");
}

std::vector<HostString> XorrisoArguments(const fs::path& folder, const fs::path& own,
                                         const fs::path& image, const Label& label,
                                         const std::vector<DiscEntry>& entries,
                                         const std::vector<fs::path>& leftOut, bool progress) {
  auto host = [](std::string_view ascii) { return HostString(ascii.begin(), ascii.end()); };
  std::vector<HostString> args;
  auto add = [&](std::initializer_list<const char*> words) {
    for (const char* w : words) args.push_back(host(w));
  };
  add({"xorriso",
       "-no_rc",
       "-report_about",
       progress ? "UPDATE" : "WARNING",
       "-abort_on",
       "FAILURE",
       "-return_with",
       "SORRY",
       "32",
       "-local_charset",
       "UTF-8",
       "-disk_pattern",
       "off",
       "-follow",
       "link:mount",
       "-joliet",
       "on",
       "-rockridge",
       "on",
       "-compliance",
       "iso_9660_level=3",
       "-stdio_sync",
       "off"});
  if (progress) add({"-pacifier", "interval=0.5"});
  add({"-outdev"});
  args.push_back(host("stdio:") + image.native());
  add({"-volid"});
  args.push_back(fs::path(std::u8string(label.volume.begin(), label.volume.end())).native());
  if (!leftOut.empty()) {
    add({"-not_paths"});
    for (const fs::path& p : leftOut) args.push_back(p.native());
    add({"--"});
  }
  add({"-map"});
  args.push_back(folder.native());
  add({"/"});
  for (const char* onDisc : {"/autorun.exe", "/autorun", "/autorun.sh", "/autorun.inf"}) {
    add({"-map"});
    args.push_back((own / (onDisc + 1)).native());
    args.push_back(host(onDisc));
  }
  // Owned by root; folders 0755 and files readable by everyone, whatever the author's own modes
  // were, and the menu and its script executable. Modes are changed only where the author's
  // differ: a pass of xorriso's over every file costs as much as writing a gigabyte of them.
  // These change the image's records only: dates stay the files' own.
  add({"-uid", "0", "-gid", "0", "-iso_rr_pattern", "off"});
  constexpr fs::perms kReadable = fs::perms::owner_read | fs::perms::owner_write |
                                  fs::perms::group_read | fs::perms::others_read;
  constexpr fs::perms kWritable = fs::perms::group_write | fs::perms::others_write;
  std::vector<HostString> folders{host("/")}, files{host("/autorun.exe"), host("/autorun.inf")};
  for (const DiscEntry& e : entries) {
    const bool readable =
        (e.perms & kReadable) == kReadable && (e.perms & kWritable) == fs::perms::none;
    if (e.folder ? e.perms != fs::perms(0755) : !readable) {
      (e.folder ? folders : files).push_back((fs::path("/") / e.onDisc).native());
    }
  }
  // Named one by one while they are few; many, a pass over them all.
  constexpr std::size_t kNamed = 1000;
  auto change = [&](const char* mode, const char* type, const std::vector<HostString>& paths) {
    if (paths.size() > kNamed) {
      add({"-find", "/", "-type", type, "-exec", "chmod", mode, "--"});
      return;
    }
    add({"-chmod", mode});
    args.insert(args.end(), paths.begin(), paths.end());
    add({"--"});
  };
  change("0755", "d", folders);
  change("u+rw,go+r,go-w", "f", files);
  add({"-chmod", "0755", "/autorun", "/autorun.sh", "--", "-end"});
  return args;
}

void SetVolumeId(const fs::path& image, const std::string& volumeId) {
  constexpr std::size_t kSector = 2048;
  std::fstream file(image, std::ios::in | std::ios::out | std::ios::binary);
  auto read = [&](std::size_t lba, std::string& sector) {
    sector.assign(kSector, '\0');
    file.seekg(static_cast<std::streamoff>(lba * kSector));
    return static_cast<bool>(file.read(sector.data(), kSector));
  };
  std::string primary, copy;
  if (!read(16, primary) || primary.compare(0, 6,
                                            "\x01"
                                            "CD001") != 0) {
    throw fs::filesystem_error("no ISO 9660 volume descriptor in", image,
                               std::make_error_code(std::errc::io_error));
  }
  std::string id;
  for (const char32_t cp : Decode(volumeId)) id += static_cast<char>(cp <= 0xFF ? cp : U'_');
  id.resize(32, ' ');
  // xorriso starts an image written to a file with a copy of its first session's descriptors; the
  // session's own follow 32 sectors later.
  const bool copied = read(48, copy) && copy == primary;
  file.clear();
  for (std::size_t lba : {std::size_t{16}, std::size_t{48}}) {
    if (lba == 48 && !copied) break;
    file.seekp(static_cast<std::streamoff>(lba * kSector + 40));
    file.write(id.data(), static_cast<std::streamsize>(id.size()));
  }
  file.close();
  if (!file) {
    throw fs::filesystem_error("cannot write", image, std::make_error_code(std::errc::io_error));
  }
}

bool ReadProgress(std::string_view line, double& fraction) {
  const std::size_t writing = line.find(" : UPDATE : Writing:");
  if (writing == std::string_view::npos) return false;
  const std::size_t percent = line.find('%', writing);
  if (percent == std::string_view::npos) return false;
  std::size_t start = percent;
  // Walks back from the percent sign over digits and points: "Writing: 1024s 12.5%" yields "12.5",
  // so `fraction` becomes 0.125. It is left unset when the result is false.
  while (start > writing &&
         (std::isdigit(static_cast<unsigned char>(line[start - 1])) || line[start - 1] == '.')) {
    --start;
  }
  if (start == percent) return false;
  fraction = std::strtod(std::string(line.substr(start, percent - start)).c_str(), nullptr) / 100;
  return true;
}

std::string Explain(const fs::filesystem_error& e) {
  std::string what = e.what();
  // The library's text starts with its own "filesystem error: " and ends with the paths in
  // brackets; the operation's own words lie between.
  const std::string prefix = "filesystem error: ";
  if (what.starts_with(prefix)) what.erase(0, prefix.size());
  // Keeps the text up to the first colon, so phrases thrown here must contain none and must read
  // well with a path after them: "cannot write" becomes "cannot write PATH: permission denied".
  const std::size_t colon = what.find(':');
  std::string text = colon == std::string::npos ? what : what.substr(0, colon);
  if (!e.path1().empty()) text.append(" ").append(DisplayName(e.path1()));
  if (!e.path2().empty()) text.append(" to ").append(DisplayName(e.path2()));
  text.append(": ").append(Describe(e.code()));
  return text;
}

}  // namespace disc
