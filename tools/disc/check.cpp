#include "check.h"

#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Archivo.h"
#include "Lector.h"
#include "UnidadCatalogo.h"
#include "Utf8.h"
#include "platform.h"
#include "text.h"

namespace disc {
namespace {

using UnidadCatalogo::MismoNombre;

// The files of the disc folder, listed once per folder that an installer goes through, so that
// a path can be matched exactly (as Linux does) and without letter case (as Windows does).
class DiscFiles {
 public:
  enum class Kind { File, Folder, Other, Missing };
  struct Lookup {
    Kind kind = Kind::Missing;
    bool caseDiffers = false;      // found only by ignoring letter case
    bool encodingDiffers = false;  // found only as the same text in another encoding
    std::string onDisc;            // the path as the disc spells it, with "\" between folders
  };

  explicit DiscFiles(fs::path root) : root_(std::move(root)) {}

  Lookup Find(std::string_view installer) {
    std::vector<std::string_view> parts;
    bool goesUp = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= installer.size(); ++i) {
      if (i < installer.size() && installer[i] != '\\' && installer[i] != '/') continue;
      const std::string_view part = installer.substr(start, i - start);
      if (!part.empty() && part != ".") parts.push_back(part);
      goesUp |= part == "..";
      start = i + 1;
    }
    Lookup found;
    if (parts.empty()) return found;
    if (goesUp) {
      // Outside the disc only the system's own answer counts.
      fs::path path = root_;
      for (std::string_view part : parts) path /= HostName(part);
      std::error_code ec;
      const fs::file_status status = fs::status(path, ec);
      found.kind = ec || !fs::exists(status)     ? Kind::Missing
                   : fs::is_directory(status)    ? Kind::Folder
                   : fs::is_regular_file(status) ? Kind::File
                                                 : Kind::Other;
      found.onDisc = std::string(installer);
      return found;
    }
    fs::path folder = root_;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const Listing& listing = ListingOf(folder);
      const HostString name = HostName(parts[i]);
      auto entry = listing.exact.find(name);
      if (entry == listing.exact.end()) {
        const auto folded = listing.folded.find(FoldKey(name));
        if (folded == listing.folded.end()) return Lookup{};
        (SameTextOtherEncoding(name, folded->second) ? found.encodingDiffers : found.caseDiffers) =
            true;
        entry = listing.exact.find(folded->second);
      }
      if (i > 0) found.onDisc += '\\';
      found.onDisc += DisplayName(entry->first);
      if (i + 1 == parts.size()) {
        found.kind = entry->second;
      } else if (entry->second != Kind::Folder) {
        return Lookup{};
      }
      folder /= entry->first;
    }
    return found;
  }

 private:
  struct Listing {
    std::unordered_map<HostString, Kind> exact;
    std::unordered_map<std::u32string, HostString> folded;
  };

  const Listing& ListingOf(const fs::path& folder) {
    const auto known = listings_.find(folder);
    if (known != listings_.end()) return known->second;
    Listing& listing = listings_[folder];
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code kindError;
      const Kind kind = it->is_directory(kindError)      ? Kind::Folder
                        : it->is_regular_file(kindError) ? Kind::File
                                                         : Kind::Other;
      const HostString name = it->path().filename().native();
      listing.exact.emplace(name, kind);
      listing.folded.emplace(FoldKey(name), name);
    }
    return listing;
  }

  fs::path root_;
  std::map<fs::path, Listing> listings_;
};

// The names read so far, to find a later name that the menu cannot tell from an earlier one.
// The names lie end to end in one string, found through an open-addressing table of indices:
// no allocation per name, a few bytes besides its own.
class NameTable {
 public:
  struct Earlier {
    std::int64_t line;
    std::string_view text;  // until the next call
  };

  // The earlier name that matches `name`, or nothing after adding it.
  std::optional<Earlier> FindOrAdd(std::string_view name, std::int64_t line) {
    if ((names_.size() + 1) * 2 > slots_.size()) Grow();
    const std::uint64_t hash = Hash(name);
    const std::uint64_t tag = hash & kTagMask;
    std::size_t slot = hash & (slots_.size() - 1);
    for (; slots_[slot] != 0; slot = (slot + 1) & (slots_.size() - 1)) {
      if ((slots_[slot] & kTagMask) != tag) continue;
      const Name& n = names_[(slots_[slot] & ~kTagMask) - 1];
      if (MismoNombre(Text(n), name)) return Earlier{n.line, Text(n)};
    }
    names_.push_back(Name{hash, text_.size(), name.size(), line});
    text_.append(name);
    slots_[slot] = tag | names_.size();
    return std::nullopt;
  }

 private:
  // A slot holds the index of its name plus one, and the top half of the name's hash, which
  // spares looking at names that cannot match.
  static constexpr std::uint64_t kTagMask = 0xFFFFFFFF00000000ull;

  struct Name {
    std::uint64_t hash;
    std::size_t offset, size;
    std::int64_t line;
  };

  // FNV-1a of the name upper-cased as the menu compares it (a..z only).
  static std::uint64_t Hash(std::string_view name) {
    std::uint64_t h = 1469598103934665603ull;
    for (char c : name) {
      const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
      h = (h ^ static_cast<unsigned char>(upper)) * 1099511628211ull;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    return h ^ (h >> 33);
  }

  std::string_view Text(const Name& n) const {
    return std::string_view(text_).substr(n.offset, n.size);
  }

  void Grow() {
    slots_.assign(slots_.empty() ? 1024 : slots_.size() * 2, 0);
    for (std::size_t i = 0; i < names_.size(); ++i) {
      std::size_t slot = names_[i].hash & (slots_.size() - 1);
      while (slots_[slot] != 0) slot = (slot + 1) & (slots_.size() - 1);
      slots_[slot] = (names_[i].hash & kTagMask) | (i + 1);
    }
  }

  std::string text_;
  std::vector<Name> names_;
  std::vector<std::uint64_t> slots_;
};

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

// "FIN " and " FIN", "Fin." and "FINAL": meant as the end, read as "another program follows".
bool LooksLikeFin(std::string_view line) {
  auto ignorable = [](char c) {
    return c == ' ' || c == '\t' || (c > ' ' && c < '0') || (c > '9' && c < 'A') ||
           (c > 'Z' && c < 'a') || (c > 'z' && c < 127);
  };
  while (!line.empty() && ignorable(line.front())) line.remove_prefix(1);
  while (!line.empty() && ignorable(line.back())) line.remove_suffix(1);
  return line.size() >= 3 && MismoNombre(line.substr(0, 3), "FIN");
}

// Where the first byte of 0x80 or above is, or npos; eight bytes at a time.
std::size_t FirstHighByte(std::string_view text) {
  const char* p = text.data();
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    if (word & 0x8080808080808080ull) break;
  }
  for (; i < text.size(); ++i)
    if (static_cast<unsigned char>(p[i]) >= 0x80) return i;
  return std::string_view::npos;
}

class Checker {
 public:
  Checker(const fs::path& folder, const std::function<void(const Finding&)>& report)
      : folder_(folder), report_(report), files_(folder) {}

  CheckResult Run() {
    std::error_code ec;
    if (!fs::is_directory(folder_, ec)) {
      throw CheckFailure("no such folder: " + DisplayName(folder_));
    }
    const fs::path catalogue = folder_ / "info.txt";
    const fs::file_status status = fs::status(catalogue, ec);
    if (!fs::exists(status)) {
      std::string hint;
      for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = DisplayName(it->path().filename());
        if (name != "info.txt" && MismoNombre(name, "info.txt")) {
          hint = " (there is " + Quote(name) + ", which only Windows finds: rename it info.txt)";
        }
      }
      Report(0, 0, Severity::Error, "catalogue-missing",
             "no info.txt in the folder: the menu says \"No existe el fichero de informaci\u00f3n\""
             " and ends; write the catalogue there" +
                 hint);
      return result_;
    }
    if (!fs::is_regular_file(status)) {
      Report(0, 0, Severity::Error, "catalogue-not-file",
             "info.txt is not a file: the menu says \"No existe el fichero de informaci\u00f3n\" "
             "and ends; put the catalogue there as a plain file");
      return result_;
    }
    UnidadCatalogo::TRuta carpeta = folder_.native();
    carpeta += fs::path::preferred_separator;
    int error = 0;
    auto archivo = UnidadCatalogo::abrirCatalogo(UnidadCatalogo::RutaCatalogo(carpeta), error);
    if (!archivo) throw CheckFailure(CannotRead(catalogue, error));
    lector_.emplace(std::move(archivo));
    ReadCatalogue();
    if (const auto& failed = lector_->Error())
      throw CheckFailure(CannotRead(catalogue, failed->Code()));
    return result_;
  }

 private:
  void Report(std::int64_t line, std::int64_t column, Severity severity, const char* code,
              std::string message) {
    ++(severity == Severity::Error ? result_.errors : result_.warnings);
    report_(Finding{line, column, severity, code, std::move(message)});
  }

  static std::string CannotRead(const fs::path& catalogue, int error) {
    return "cannot read " + DisplayName(catalogue) + " (system error " + std::to_string(error) +
           ")";
  }

  bool ReadRaw() {
    if (!lector_->Leer(line_, &detail_)) return false;
    ++lineNo_;
    return true;
  }

  // Reads the next line of the catalogue and reports what is wrong with any line.
  bool Read() {
    if (!ReadRaw()) return false;
    CheckBytes(0);
    return true;
  }

  void CheckBytes(std::size_t from) {
    if (detail_.crSueltos > 0) {
      Report(lineNo_, static_cast<std::int64_t>(detail_.primerCRSuelto) + 1, Severity::Warning,
             "lone-cr",
             "a carriage return without a line feed: the menu drops it and reads on in the same "
             "line, where editors may show a line break; end every line with CR LF");
    }
    if (const auto nul = line_.find('\0', from); nul != std::string::npos) {
      Report(lineNo_, static_cast<std::int64_t>(nul) + 1, Severity::Warning, "nul-byte",
             "a NUL byte: Windows ends the text there and shows nothing after it; remove it");
    }
    const std::string_view rest = std::string_view(line_).substr(from);
    const std::size_t high = FirstHighByte(rest);
    if (high != std::string_view::npos && encoding::IsValidUtf8(rest.substr(high))) {
      std::size_t end = high + 1;
      while (end < rest.size() && (static_cast<unsigned char>(rest[end]) & 0xC0) == 0x80) ++end;
      const std::string_view sample = rest.substr(high, end - high);
      std::string garbled;
      for (char32_t cp : DecodeWindows1252(sample)) encoding::AppendUtf8(garbled, cp);
      Report(lineNo_, static_cast<std::int64_t>(from + high) + 1, Severity::Warning, "utf8-text",
             "UTF-8 text: Windows shows \"" + std::string(sample) + "\" as \"" + garbled +
                 "\"; save the catalogue as Windows-1252 (ANSI)");
    }
  }

  void ReadCatalogue() {
    if (!ReadRaw()) {
      Report(1, 0, Severity::Error, "empty-catalogue",
             "the catalogue is empty: the menu says \"El fichero de informaci\u00f3n est\u00e1 "
             "vac\u00edo\" and ends; write the disc's title on line 1 and its programs below");
      return;
    }
    if (line_.starts_with("\xFF\xFE") || line_.starts_with("\xFE\xFF")) {
      Report(1, 1, Severity::Error, "utf16",
             "the catalogue is UTF-16 text: the menu reads it byte by byte and shows nonsense; "
             "save it as Windows-1252 (ANSI)");
      return;
    }
    std::size_t from = 0;
    if (line_.starts_with("\xEF\xBB\xBF")) {
      Report(1, 1, Severity::Warning, "bom",
             "a byte-order mark: Windows shows \"\u00ef\u00bb\u00bf\" before the title; save the "
             "catalogue as Windows-1252 (ANSI) without a byte-order mark");
      from = 3;
    }
    CheckBytes(from);
    if (line_.empty()) {
      Report(1, 0, Severity::Error, "empty-title",
             "the title line is empty: the menu says \"El fichero de informaci\u00f3n est\u00e1 "
             "vac\u00edo\" and ends; write the disc's title on line 1");
      return;
    }
    result_.title = line_;
    bool lookalikeLast = false;
    for (;;) {
      if (!Read()) {
        if (result_.programs == 0) {
          Report(1, 0, Severity::Error, "no-programs",
                 "the catalogue names no program: the menu shows an empty list; add a name, "
                 "installer, description and FIN line after the title");
        } else if (!lookalikeLast) {
          NoFin();
        }
        return;
      }
      const std::int64_t nameLine = lineNo_;
      name_.swap(line_);
      const std::string& name = name_;
      ++result_.programs;
      CheckName(name, nameLine);
      if (!Read()) {
        Report(nameLine, 0, Severity::Error, "record-cut-short",
               "the file ends after the name " + Quote(name) +
                   ": the menu lists it, and Install opens the disc's folder; add its installer, "
                   "description and FIN lines");
        return;
      }
      CheckInstaller(name);
      if (!Read()) {
        Report(nameLine, 0, Severity::Error, "record-cut-short",
               "the file ends after the installer of " + Quote(name) +
                   ": Information shows an empty description; add its description and FIN lines");
        return;
      }
      if (IsBlank(line_)) {
        Report(lineNo_, 0, Severity::Warning, "empty-description",
               "the description of " + Quote(name) +
                   " is empty: the information window shows nothing under its title; write a "
                   "one-line description");
      }
      if (!Read()) {
        NoFin();
        return;
      }
      if (MismoNombre(line_, "FIN")) break;
      lookalikeLast = LooksLikeFin(line_);
      if (lookalikeLast) {
        Report(lineNo_, 0, Severity::Warning, "fin-lookalike",
               "separator " + Quote(line_) +
                   " is not FIN: the menu reads on, taking the next line for another program's "
                   "name; write FIN alone on the line, in any letter case");
      }
    }
    std::string after;
    while (lector_->Leer(after)) {
      ++lineNo_;
      if (!after.empty()) {
        Report(lineNo_, 0, Severity::Warning, "text-after-fin",
               "text after the FIN line: the menu never reads it; remove it, or move the FIN "
               "line below it");
        return;
      }
    }
  }

  void NoFin() {
    Report(lineNo_, 0, Severity::Warning, "no-fin",
           "the catalogue has no FIN line: the menu reads to the end of the file; write FIN as the "
           "last program's separator");
  }

  void CheckName(const std::string& name, std::int64_t line) {
    const auto earlier = names_.FindOrAdd(name, line);
    if (!earlier) return;
    std::string message = "the name " + Quote(name) + " matches " + Quote(earlier->text);
    const std::string at = std::to_string(earlier->line);
    message.append(" on line ")
        .append(at)
        .append(
            " in the menu's comparison (letters a-z in either case): both are listed, but both "
            "install and describe the program of line ");
    message.append(at).append("; give this one a name of its own");
    Report(line, 0, Severity::Warning, "unreachable-name", std::move(message));
  }

  void CheckInstaller(const std::string& name) {
    const std::string& path = line_;
    if (path.empty()) {
      Report(lineNo_, 0, Severity::Error, "installer-empty",
             "the installer line of " + Quote(name) +
                 " is empty: Install opens the disc's folder instead; write the path of its "
                 "installer, relative to the disc");
      return;
    }
    const auto column = [](std::size_t i) { return static_cast<std::int64_t>(i) + 1; };
    std::string quoted;  // made only for a finding
    const auto q = [&]() -> const std::string& {
      if (quoted.empty()) quoted = Quote(path);
      return quoted;
    };
    const bool drive = path.size() >= 2 && path[1] == ':' &&
                       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    if (drive) {
      Report(lineNo_, 1, Severity::Warning, "installer-path",
             "installer " + q() +
                 " names a drive: the menu puts the disc's folder in front of it, and the path "
                 "leads nowhere; write it relative to the disc");
    } else if (path[0] == '\\') {
      Report(
          lineNo_, 1, Severity::Warning, "installer-path",
          "installer " + q() +
              " starts with \"\\\": the menu puts the disc's folder in front of it, doubling the "
              "separator; write it without the leading \"\\\"");
    }
    for (std::size_t start = 0, i = 0; i <= path.size(); ++i) {
      if (i < path.size() && path[i] != '\\' && path[i] != '/') continue;
      if (std::string_view(path).substr(start, i - start) == "..") {
        Report(lineNo_, column(start), Severity::Warning, "installer-path",
               "installer " + q() +
                   " goes up with \"..\": it leaves the disc's folder and finds whatever lies "
                   "beside the disc, if anything; keep the installer on the disc");
        break;
      }
      start = i + 1;
    }
    if (const auto slash = path.find('/'); slash != std::string::npos) {
      Report(lineNo_, column(slash), Severity::Warning, "installer-path",
             "installer " + q() +
                 " has \"/\" between folders: Windows's shell may refuse it; write \"\\\" between "
                 "folders");
    }
    const DiscFiles::Lookup found = files_.Find(path);
    const std::string space =
        path.back() == ' ' || path.back() == '\t' ? " (the line ends in a space)" : "";
    switch (found.kind) {
      case DiscFiles::Kind::Missing:
      case DiscFiles::Kind::Other:
        Report(lineNo_, 0, Severity::Error, "installer-missing",
               "installer " + q() + space + " is not on the disc: Install on " + Quote(name) +
                   " fails with the system's \"not found\" message; put the file there or correct "
                   "the path");
        return;
      case DiscFiles::Kind::Folder:
        Report(lineNo_, 0, Severity::Error, "installer-folder",
               "installer " + q() + " is a folder: Install on " + Quote(name) +
                   " opens the folder instead of installing; name the file to open inside it");
        return;
      case DiscFiles::Kind::File:
        break;
    }
    if (found.encodingDiffers) {
      Report(lineNo_, 0, Severity::Warning, "installer-encoding",
             "installer " + q() +
                 " matches a name on the disc only in another encoding (the catalogue's "
                 "Windows-1252, the disc's UTF-8): Windows finds it, a Linux mount does not; use "
                 "ASCII letters in file names");
    } else if (found.caseDiffers) {
      Report(lineNo_, 0, Severity::Warning, "installer-case",
             "installer " + q() + " is spelt " + Quote(found.onDisc) +
                 " on the disc: Windows finds it, a Linux mount does not; write the path as the "
                 "disc spells it");
    }
  }

  fs::path folder_;
  const std::function<void(const Finding&)>& report_;
  DiscFiles files_;
  std::optional<UnidadCatalogo::TLector> lector_;
  std::string line_;
  UnidadCatalogo::TDetalleLinea detail_;
  std::int64_t lineNo_ = 0;
  NameTable names_;
  std::string name_;
  CheckResult result_;
};

}  // namespace

CheckResult Check(const fs::path& folder, const std::function<void(const Finding&)>& report) {
  return Checker(folder, report).Run();
}

int ExitStatus(const CheckResult& result) {
  return result.errors > 0 ? 2 : result.warnings > 0 ? 1 : 0;
}

}  // namespace disc
