// The check walks the catalogue as the menu's scans do (UnidadCatalogo's TRecorrido), line by line,
// and reports each finding as soon as the line that shows it has been read. Installers are looked
// up in listings of the disc's folders, made once per folder, so that a path can be matched both
// exactly (as Linux does) and without letter case (as Windows does).
#include "check.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Archivo.h"
#include "Launch.h"
#include "Lector.h"
#include "Text.h"
#include "UnidadCatalogo.h"
#include "Utf8.h"
#include "finished.h"
#include "names.h"
#include "platform.h"
#include "status.h"
#include "text.h"
#include "tree.h"

namespace disc {
namespace {

using UnidadCatalogo::MismoNombre;
using UnidadCatalogo::TCampo;

// A catalogue text as a message quotes it.
struct Quoted {
  // Only a view: it is built as an argument of one Report call and has to be used before the line
  // or string it points into changes.
  std::string_view bytes;
};

using disc::Append;
// Sits beside the using-declaration above because an Append declared in this inner namespace would
// otherwise hide disc::Append, and Report could no longer append plain text and numbers in the
// same fold.
void Append(std::string& message, Quoted text) {
  AppendQuoted(message, text.bytes);
}

// An empty text counts as blank too, since nothing but spaces and tabs is found in it. Any other
// byte, a NUL included, makes it not blank.
bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

// "FIN " and " FIN", "Fin." and "FINAL": meant as the end, read as "another program follows".
bool LooksLikeFin(std::string_view line) {
  // Spaces, tabs and the punctuation of ASCII.
  const auto ignorable = [](char c) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the u < 127 test; as
    // unsigned values they fail it and end the trimming.
    const auto u = static_cast<unsigned char>(c);
    return u < 127 && (u == ' ' || u == '\t' || (u > ' ' && u < '0') || (u > '9' && u < 'A') ||
                       (u > 'Z' && u < 'a') || u > 'z');
  };
  while (!line.empty() && ignorable(line.front())) line.remove_prefix(1);
  // Besides turning most lines away early, this guarantees that the loop below ends: the front is
  // now an F, which is not ignorable, so the line cannot shrink to nothing and back() stays valid.
  if (line.size() < 3 || (line.front() != 'F' && line.front() != 'f')) return false;
  while (ignorable(line.back())) line.remove_suffix(1);
  // The size is tested again because the trimming may have shortened the line: "F.." passes the
  // first test and is down to "F" here. Only the first three letters are compared, so " Fin." and
  // "FINAL" both match, while "F.I.N" does not.
  return line.size() >= 3 && MismoNombre(line.substr(0, 3), "FIN");
}

// A hash and an equality of names as the menu compares them (a..z in either case), so that a
// table of names finds the earlier one that the menu cannot tell from a new one.
struct NameHash {
  // Names that SameName holds equal must hash alike, or the table would miss the earlier one; any
  // change to the menu's comparison has to be made here as well.
  std::size_t operator()(const std::string& name) const {
    // The hash is 64-bit FNV-1a, with its usual starting value and prime.
    std::uint64_t h = 14695981039346656037ull;
    for (char c : name) {
      // Small letters are folded to capitals before they are mixed in: 'g' (103) becomes 'G' (71),
      // so "Game" and "GAME" give the same hash. Other bytes, accented letters among them, go in
      // as they are.
      h = (h ^ static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c)) * 1099511628211ull;
    }
    return static_cast<std::size_t>(h);
  }
};
struct SameName {
  bool operator()(const std::string& a, const std::string& b) const { return MismoNombre(a, b); }
};

class Checker {
 public:
  // The callback is kept by reference, so the caller's function must outlive the object; Check
  // meets this by making the Checker and running it in one expression.
  Checker(const fs::path& folder, const std::function<void(const Finding&)>& report)
      : folder_(folder), tree_(folder), report_(report) {}

  CheckResult Run() {
    if (const std::optional<std::string> failure = CheckFolder()) throw CheckFailure(*failure);
    Survey survey =
        SurveyDisc(folder_, result_.finished, installers_,
                   [&](Severity severity, const char* code, const std::string& message) {
                     Report(0, 0, severity, code, message);
                   });
    result_.size = survey.size;
    result_.files = survey.files;
    result_.leftOutOfJoliet = std::move(survey.leftOutOfJoliet);
    return result_;
  }

 private:
  // Checks the folder and its catalogue; what stopped the check, if anything did.
  std::optional<std::string> CheckFolder() {
    std::error_code ec;
    if (fs::is_regular_file(folder_, ec)) {
      return DisplayName(folder_) +
             " is a file: name the disc's folder, the one that holds info.txt";
    }
    if (!fs::is_directory(folder_, ec)) return "no such folder: " + DisplayName(folder_);
    const fs::path catalogue = folder_ / "info.txt";
    const fs::file_status status = fs::status(catalogue, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
      return "cannot look into " + DisplayName(folder_) + ": " + ec.message();
    }
    result_.finished = IsFinishedDisc(folder_);
    if (result_.finished) {
      CheckFinishedDisc(folder_, [&](Severity severity, const char* code, const std::string& m) {
        Report(0, 0, severity, code, m);
      });
    } else {
      CheckOwnNames();
    }
    CheckLinks();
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
             " and ends; write the catalogue there",
             hint);
      return std::nullopt;
    }
    if (!fs::is_regular_file(status)) {
      Report(0, 0, Severity::Error, "catalogue-not-file",
             "info.txt is not a file: the menu says \"No existe el fichero de informaci\u00f3n\" "
             "and ends; put the catalogue there as a plain file");
      return std::nullopt;
    }
    UnidadCatalogo::NativeString carpeta = folder_.native();
    carpeta += fs::path::preferred_separator;
    int error = 0;
    auto archivo = UnidadCatalogo::abrirCatalogo(UnidadCatalogo::RutaCatalogo(carpeta), error);
    if (!archivo) return CannotRead(catalogue, error);
    UnidadCatalogo::TLector lector(std::move(archivo));
    UnidadCatalogo::TRecorrido recorrido(lector);
    ReadCatalogue(recorrido);
    if (const auto& failed = lector.Error()) return CannotRead(catalogue, failed->Code());
    return std::nullopt;
  }

  // Hands over a finding whose message is `parts` end to end.
  template <typename... Parts>
  void Report(std::int64_t line, std::int64_t column, Severity severity, const char* code,
              const Parts&... parts) {
    // The buffer is a member so that its memory serves one message after another. It is emptied
    // before the parts are appended, so no part may point into it.
    message_.clear();
    (Append(message_, parts), ...);
    // The conditional picks the counter itself, not its value, so a single increment serves both;
    // whatever is not an Error counts as a warning.
    ++(severity == Severity::Error ? result_.errors : result_.warnings);
    report_(Finding{line, column, severity, code, message_});
  }

  // The catalogue's reader gives Windows error numbers on every system.
  static std::string CannotRead(const fs::path& catalogue, int error) {
    std::string why;
    switch (error) {
      case UnidadCatalogo::codigo::kArchivoNoEncontrado:
      case UnidadCatalogo::codigo::kRutaNoEncontrada:
        why = "it is gone";
        break;
      case UnidadCatalogo::codigo::kDemasiadosAbiertos:
        why = "too many files are open";
        break;
      case UnidadCatalogo::codigo::kAccesoDenegado:
        why = "permission denied: this user may not read it";
        break;
      case UnidadCatalogo::codigo::kSinMemoria:
        why = "not enough memory";
        break;
      case UnidadCatalogo::codigo::kUnidadNoPreparada:
        why = "the drive is not ready";
        break;
      case UnidadCatalogo::codigo::kFalloLectura:
        why = "a read error: the medium may be damaged";
        break;
      case UnidadCatalogo::codigo::kArchivoCompartido:
        why = "another program holds it";
        break;
      default:
        why = "it cannot be read";
        break;
    }
    return "cannot read " + DisplayName(catalogue) + ": " + why + " (system error " +
           std::to_string(error) + ")";
  }

  // Links inside the folder are followed, so both systems see a plain copy of what they point
  // to; the others cannot go on a disc.
  void CheckLinks() {
    std::vector<LinkProblem> problems = LinkProblems(folder_);
    // Sorted by path so that the report does not depend on the order in which the links were
    // found.
    std::sort(problems.begin(), problems.end(),
              [](const LinkProblem& a, const LinkProblem& b) { return a.link < b.link; });
    for (const LinkProblem& p : problems) {
      // Only the links that build and iso refuse are passed on in the result; a broken one is left
      // off the disc and gets no more than a warning.
      if (p.kind != LinkProblem::Kind::Broken) result_.refusedLinks.push_back(p);
      const std::string link = Quote(DisplayName(p.link), 255);
      const std::string target = Quote(DisplayName(p.target), 255);
      switch (p.kind) {
        case LinkProblem::Kind::Outside:
          Report(0, 0, Severity::Error, "link-outside", "the link ", link,
                 " leads out of the folder, to ", target,
                 ": build and iso refuse to put what lies outside on the disc; copy the files you "
                 "mean into the folder, or remove the link");
          break;
        case LinkProblem::Kind::Loop:
          Report(0, 0, Severity::Error, "link-loop", "the link ", link, " to ", target,
                 " makes a loop of folders, which no disc can hold: build and iso refuse it; "
                 "remove the link");
          break;
        case LinkProblem::Kind::Broken:
          Report(0, 0, Severity::Warning, "link-broken", "the link ", link, " to ", target,
                 " leads nowhere: the disc leaves it out, so neither system sees it; remove it, or "
                 "point it at a file in the folder");
          break;
      }
    }
  }

  // The folder's own files that the disc's own would replace.
  void CheckOwnNames() {
    std::error_code ec;
    // Only the folder's top level is listed, since that is where the disc's own files would land;
    // the same name in a subfolder is not reported.
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
      const fs::path name = it->path().filename();
      if (!IsOwnName(name)) continue;
      Report(0, 0, Severity::Error, "own-name", Quote(DisplayName(name)),
             " in the folder has a name that the disc gives its own files (autorun, autorun.exe, "
             "autorun.inf and autorun.sh, in any letter case, since Windows folds case): the "
             "disc would replace it; rename it, and the installer lines that name it");
    }
  }

  // Reads the next line of the catalogue.
  bool Next(UnidadCatalogo::TRecorrido& recorrido) {
    // Each read may change what line_ points to, so text needed later, such as the record's name,
    // has to be copied out first. lineNo_ moves only on success, and at the end of the file it
    // still gives the last line read.
    if (!recorrido.Leer(line_, copy_, &detail_)) return false;
    ++lineNo_;
    return true;
  }

  // What is wrong with the bytes of the line read last, from `from` on.
  void CheckBytes(std::size_t from) {
    if (detail_.crSueltos > 0) {
      // The reader's position counts from 0, columns from 1.
      Report(lineNo_, static_cast<std::int64_t>(detail_.primerCRSuelto) + 1, Severity::Warning,
             "lone-cr",
             "a carriage return without a line feed: the menu drops it and reads on in the same "
             "line, where editors may show a line break; end every line with CR LF");
    }
    // Skips a byte-order mark that has already been reported. Positions found in rest need `from`
    // added back: with a mark, a NUL at index 5 of rest is in column 3 + 5 + 1 = 9.
    const std::string_view rest = line_.substr(from);
    if (const auto nul = rest.find('\0'); nul != std::string_view::npos) {
      Report(lineNo_, static_cast<std::int64_t>(from + nul) + 1, Severity::Warning, "nul-byte",
             "a NUL byte: Windows ends the text there and shows nothing after it; remove it");
    }
    std::size_t high = 0;
    while (high < rest.size() && static_cast<unsigned char>(rest[high]) < 0x80) ++high;
    // Lines of pure ASCII read the same in both encodings and are not reported. Accented
    // Windows-1252 text seldom passes as UTF-8: an "ó" is the single byte F3, and the "n" after it
    // in "Información" cannot continue a sequence.
    if (high < rest.size() && encoding::IsValidUtf8(rest.substr(high))) {
      std::size_t end = high + 1;
      while (end < rest.size() && (static_cast<unsigned char>(rest[end]) & 0xC0) == 0x80) ++end;
      // One character is enough to show the damage: the first high byte and the continuation bytes
      // (10xxxxxx) after it. For "ó", stored as C3 B3, the sample is those two bytes and the
      // message shows them as "Ã³".
      const std::string_view sample = rest.substr(high, end - high);
      Report(lineNo_, static_cast<std::int64_t>(from + high) + 1, Severity::Warning, "utf8-text",
             "UTF-8 text: Windows shows \"", sample, "\" as \"",
             encoding::Utf8FromWindows1252(sample),
             "\"; save the catalogue as Windows-1252 (ANSI)");
    }
  }

  void ReadCatalogue(UnidadCatalogo::TRecorrido& recorrido) {
    if (!Next(recorrido)) {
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
    if (IsBlank(line_.substr(from))) {
      Report(1, 0, Severity::Warning, "blank-title",
             "the title is only spaces: the window's caption reads \"CD/DVD: \" and nothing "
             "more; write the disc's title on line 1");
    }
    while (recorrido.Campo() != TCampo::TrasFin) {
      const TCampo campo = recorrido.Campo();
      if (!Next(recorrido)) {
        FileEnds(campo);
        return;
      }
      // A blank name is worth a finding only where the record goes on: a blank line after the
      // last separator has its own.
      if (campo == TCampo::Instalador && IsBlank(name_)) {
        Report(nameLine_, 0, Severity::Warning, "empty-name",
               "the name of a program is empty: the menu lists a blank entry, hard to see and to "
               "choose; give the program a name");
      }
      CheckBytes(0);
      switch (campo) {
        case TCampo::Nombre:
          nameLine_ = lineNo_;
          name_ = line_;
          ++result_.programs;
          finAsDescription_ = false;
          CheckName();
          break;
        case TCampo::Instalador:
          CheckInstaller(line_);
          break;
        case TCampo::Descripcion:
          finAsDescription_ = MismoNombre(line_, "FIN");
          if (finAsDescription_) {
            Report(lineNo_, 0, Severity::Warning, "fin-as-description", "the description of ",
                   Quoted{name_},
                   " reads \"FIN\": a line is missing above it, so the menu takes FIN for the "
                   "description and the next line for the separator; write the description "
                   "above the FIN line");
          } else if (IsBlank(line_)) {
            Report(lineNo_, 0, Severity::Warning, "empty-description", "the description of ",
                   Quoted{name_},
                   " is empty: the information window shows nothing under its title; write a "
                   "one-line description");
          } else if (const std::size_t k = ui::text::kLongestShownLine;
                     line_.size() > k || encoding::Utf8FromCatalogue(line_).size() > k) {
            Report(lineNo_, 0, Severity::Warning, "long-description", "the description of ",
                   Quoted{name_}, " is longer than the information window shows (",
                   static_cast<std::int64_t>(k / 1024),
                   " KiB of text): the window shows its start and \"\u2026\"; shorten it");
          }
          break;
        case TCampo::Separador:
          lookalike_ = recorrido.Campo() != TCampo::TrasFin && LooksLikeFin(line_);
          if (lookalike_) {
            Report(lineNo_, 0, Severity::Warning, "fin-lookalike", "separator ", Quoted{line_},
                   " is not FIN: the menu reads on, taking the next line for another program's "
                   "name; write FIN alone on the line, in any letter case");
          }
          break;
        default:
          break;
      }
    }
    while (recorrido.Leer(line_, copy_)) {
      ++lineNo_;
      if (!line_.empty()) {
        Report(lineNo_, 0, Severity::Warning, "text-after-fin",
               "text after the FIN line: the menu never reads it; remove it, or move the FIN "
               "line below it");
        return;
      }
    }
  }

  // The file has ended where the catalogue expected the line `campo`.
  void FileEnds(TCampo campo) {
    // The field still awaited tells how much of the last record is there. Title, "Game",
    // "game.exe" and end of file leaves Descripcion awaited, so the finding is that the file ends
    // after the installer.
    switch (campo) {
      case TCampo::Nombre:
        // With no program read, the file holds the title alone. Otherwise a full record ended in a
        // separator other than FIN, and no-fin is reported unless that separator was already
        // flagged as a lookalike.
        if (result_.programs == 0) {
          Report(1, 0, Severity::Error, "no-programs",
                 "the catalogue names no program: the menu shows an empty list; add a name, "
                 "installer, description and FIN line after the title");
        } else if (!lookalike_) {
          NoFin();
        }
        break;
      case TCampo::Instalador:
        // Points at the name's line, since the line that is missing has no number.
        Report(nameLine_, 0, Severity::Error, "record-cut-short", "the file ends after the name ",
               Quoted{name_},
               ": the menu lists it, and Install opens the disc's folder; add its installer, "
               "description and FIN lines");
        break;
      case TCampo::Descripcion:
        Report(nameLine_, 0, Severity::Error, "record-cut-short",
               "the file ends after the installer of ", Quoted{name_},
               ": Information shows an empty description; add its description and FIN lines");
        break;
      default:
        // Where FIN was taken for the description, its finding says what happened.
        if (!finAsDescription_) NoFin();
        break;
    }
  }

  void NoFin() {
    Report(lineNo_, 0, Severity::Warning, "no-fin",
           "the catalogue has no FIN line: the menu reads to the end of the file; write FIN as the "
           "last program's separator");
  }

  void CheckName() {
    const auto [earlier, added] = names_.try_emplace(name_, nameLine_);
    if (added) return;
    Report(nameLine_, 0, Severity::Warning, "unreachable-name", "the name ", Quoted{name_},
           " matches ", Quoted{earlier->first}, " on line ", earlier->second,
           " in the menu's comparison (letters a-z in either case): both are listed, but both "
           "install and describe the program of line ",
           earlier->second, "; give this one a name of its own");
  }

  // Findings on the path's form do not end the check: after them the path is still looked up, so
  // one line can earn several. `path` points into line_ and holds until the next read.
  void CheckInstaller(std::string_view path) {
    const std::int64_t line = lineNo_;
    const Quoted name{name_};
    if (path.empty()) {
      Report(line, 0, Severity::Error, "installer-empty", "the installer line of ", name,
             " is empty: Install opens the disc's folder instead; write the path of its "
             "installer, relative to the disc");
      return;
    }
    const auto column = [](std::size_t i) { return static_cast<std::int64_t>(i) + 1; };
    // A drive is one ASCII letter and a colon. The size is tested first, so a path of one
    // character is not read past its end.
    const bool drive = path.size() >= 2 && path[1] == ':' &&
                       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    if (drive) {
      Report(line, 1, Severity::Warning, "installer-path", "installer ", Quoted{path},
             " names a drive: the menu puts the disc's folder in front of it, and the path "
             "leads nowhere; write it relative to the disc");
    } else if (path[0] == '\\') {
      Report(line, 1, Severity::Warning, "installer-path", "installer ", Quoted{path},
             " starts with \"\\\": the menu puts the disc's folder in front of it, doubling the "
             "separator; write it without the leading \"\\\"");
    }
    // Tested apart from the drive and the leading backslash, since a path may have both faults:
    // "C:/setup.exe" gets a warning at column 1 and another at column 3. Only the first slash is
    // reported.
    if (const auto slash = path.find('/'); slash != std::string_view::npos) {
      Report(line, column(slash), Severity::Warning, "installer-path", "installer ", Quoted{path},
             " has \"/\" between folders: Windows's shell may refuse it; write \"\\\" between "
             "folders");
    }
    LookUp(line, path);
  }

  // Whether each system's menu finds the installer `path` on the finished disc.
  void LookUp(std::int64_t line, std::string_view path) {
    const Quoted name{name_};
    // Both menus hand the path over as a C string: it ends at a NUL.
    const std::string_view used = path.substr(0, path.find('\0'));
    const std::vector<std::string_view> parts = PathParts(used);
    using Kind = DiscTree::Kind;
    if (LeavesFolder(parts)) {
      // Windows keeps ".." at a drive's root there; Linux climbs out of the disc's mount.
      const DiscTree::Found onWindows = tree_.Windows(WindowsParts(used));
      if (onWindows.kind == Kind::File) {
        Report(line, 0, Severity::Error, "installer-outside", "installer ", Quoted{path},
               " climbs out of the disc's folder: on Windows, where \"..\" at the disc's root "
               "stays there, Install on ",
               name, " opens ", Quoted{WindowsPath(onWindows)},
               ", but on Linux it looks beside the disc and opens whatever lies there, or shows "
               "an error box naming the file; write the path without \"..\"");
      } else {
        Report(line, 0, Severity::Error, "installer-outside", "installer ", Quoted{path},
               " lies outside the disc's folder, and the disc cannot hold it: on Windows, where "
               "\"..\" at the disc's root stays there, Install on ",
               name,
               " finds nothing and does nothing (the menu shows no message), and on Linux "
               "it opens whatever lies beside the disc, if anything; put the installer on the "
               "disc");
      }
      return;
    }
    if (parts.empty()) {
      Report(line, 0, Severity::Error, "installer-folder", "installer ", Quoted{path},
             " is the disc's folder: Install on ", name,
             " opens the folder instead of installing; name the file to open");
      return;
    }
    const DiscTree::Found onLinux = tree_.Linux(parts);
    const DiscTree::Found onWindows = tree_.Windows(WindowsParts(used));
    if (onLinux.kind == Kind::File) installers_.insert(onLinux.file);
    // Windows drops a final run of spaces and dots from the path's last name.
    const std::string_view last = parts.back();
    const bool trimmed = last != ".." && (last.back() == ' ' || last.back() == '.') &&
                         used.back() != '\\' && used.back() != '/';
    const std::string_view space =
        used.back() == ' ' || used.back() == '\t' ? " (the line ends in a space)" : "";
    if (onLinux.kind == Kind::Folder || onWindows.kind == Kind::Folder) {
      Report(line, 0, Severity::Error, "installer-folder", "installer ", Quoted{path},
             " is a folder: Install on ", name,
             " opens the folder instead of installing; name the file to open inside it");
    } else if (onLinux.kind != Kind::File && onWindows.kind != Kind::File) {
      Report(line, 0, Severity::Error, "installer-missing", "installer ", Quoted{path}, space,
             " is not on the disc: Install on ", name, " ", kNothingOnEither,
             "; put the file there or correct the path", OtherEncodingHint(onLinux));
    } else if (onWindows.kind != Kind::File) {
      NotOnWindows(line, path, onLinux, onWindows);
    } else if (onLinux.kind != Kind::File && trimmed) {
      Report(line, 0, Severity::Error, "installer-trailing", "installer ", Quoted{path},
             " ends in a space or a dot: Windows drops it, and Install on ", name, " opens ",
             Quoted{WindowsPath(onWindows)},
             " there; Linux looks for the name as written, does not find it and shows an error "
             "box naming the file; remove the end of the line after the file's name");
    } else if (onLinux.kind != Kind::File) {
      std::string onDisc;
      bool caseDiffers = false;
      for (const DiscTree::Found::Step& step : onWindows.steps) {
        caseDiffers |= Decode(step.rockRidge) != Decode(step.asked);
      }
      onDisc = WindowsPath(onWindows);
      if (!caseDiffers) {
        Report(line, 0, Severity::Error, "installer-encoding", "installer ", Quoted{path},
               " matches a name on the disc only in another encoding (the catalogue's "
               "Windows-1252, the disc's UTF-8): Windows finds it, a Linux mount does not; use "
               "ASCII letters in file names");
      } else {
        Report(line, 0, Severity::Error, "installer-case", "installer ", Quoted{path}, " is spelt ",
               Quoted{onDisc},
               " on the disc: Windows finds it, a Linux mount does not; write the path as the "
               "disc spells it");
      }
    } else {
      CheckProgram(line, onLinux.file);
      if (parts.size() > 1) CheckBatch(line, path, onLinux.file);
    }
  }

  // The path as Windows resolves it: a final run of spaces and dots dropped (unless the path ends
  // in a separator), ".." at the disc's root staying there.
  static std::vector<std::string_view> WindowsParts(std::string_view path) {
    if (!path.empty() && path.back() != '\\' && path.back() != '/') {
      while (!path.empty() && (path.back() == ' ' || path.back() == '.')) path.remove_suffix(1);
    }
    std::vector<std::string_view> parts;
    for (const std::string_view part : PathParts(path)) {
      if (part != "..") {
        parts.push_back(part);
      } else if (!parts.empty()) {
        parts.pop_back();
      }
    }
    return parts;
  }

  static std::string WindowsPath(const DiscTree::Found& found) {
    std::string path;
    for (const DiscTree::Found::Step& step : found.steps) {
      if (!path.empty()) path += '\\';
      path += DisplayName(step.host);
    }
    return path;
  }

  // A batch file in a folder of the disc that names a file beside it as it stands: Windows starts
  // it with the disc's root as its working folder, where that name leads nowhere.
  void CheckBatch(std::int64_t line, std::string_view path, const fs::path& file) {
    const std::string extension = DisplayName(file.extension());
    if (!MismoNombre(extension, ".bat") && !MismoNombre(extension, ".cmd")) return;
    std::string text(64 * 1024, '\0');
    std::ifstream in(file, std::ios::binary);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    const std::string upper = Upper(text);
    // A batch that moves to its own folder first has none of the trouble.
    for (const char* start : {"CD /D \"%~DP0", "CD /D %~DP0", "PUSHD \"%~DP0", "PUSHD %~DP0"}) {
      if (upper.find(start) != std::string::npos) return;
    }
    std::error_code ec;
    for (fs::directory_iterator it(file.parent_path(), ec), end; !ec && it != end;
         it.increment(ec)) {
      const fs::path name = it->path().filename();
      if (name == file.filename()) continue;
      const std::string bytes = RockRidgeName(name.native());
      const std::size_t at = BareReference(upper, Upper(bytes), it->is_directory(ec));
      if (at == std::string::npos) continue;
      const std::int64_t batchLine = std::count(text.begin(), text.begin() + at, '\n') + 1;
      Report(line, 0, Severity::Warning, "batch-relative", "installer ", Quoted{path},
             " refers to ", Quoted{bytes}, " beside it by a relative name (line ", batchLine,
             " of the batch): Windows starts it with the disc's root as its working folder, where "
             "that name leads nowhere, while Linux starts installers in their own folder; write "
             "\"%~dp0",
             bytes, "\", or begin the batch with cd /d \"%~dp0\"");
      return;
    }
  }

  static std::string Upper(std::string text) {
    for (char& c : text) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    return text;
  }

  // Where `text` names `name` as a path of its own (not after a folder, a drive or %~dp0); npos
  // where it never does. A folder's name counts only with a separator after it.
  static std::size_t BareReference(const std::string& text, const std::string& name, bool folder) {
    if (name.empty()) return std::string::npos;
    const auto opens = [](char c) {
      return std::string_view(" \t\r\n\"'=(,<>|&").find(c) != std::string_view::npos;
    };
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
      std::size_t before = at;
      // ".\name" is as relative as "name".
      if (before >= 2 && text[before - 1] == '\\' && text[before - 2] == '.' &&
          (before == 2 || opens(text[before - 3]))) {
        before -= 2;
      }
      if (before > 0 && !opens(text[before - 1])) continue;
      const std::size_t after = at + name.size();
      const char next = after < text.size() ? text[after] : '\n';
      if (folder ? (next != '\\' && next != '/') : !(opens(next) || next == '\n')) continue;
      return at;
    }
    return std::string::npos;
  }

  // A Linux mount finds the installer and Windows does not: why.
  void NotOnWindows(std::int64_t line, std::string_view path, const DiscTree::Found& onLinux,
                    const DiscTree::Found& onWindows) {
    std::string why;
    if (onWindows.jolietPath > 0) {
      why = "the disc's Joliet tree, which Windows reads, leaves out paths longer than " +
            std::to_string(kJolietPathRoom) + " characters, and this one is " +
            std::to_string(onWindows.jolietPath) + " long there; shorten its folders' names";
    }
    for (std::size_t i = 0; i < onLinux.steps.size() && why.empty(); ++i) {
      const std::string_view asked = onLinux.steps[i].asked;
      if (const std::string refused = WindowsRefuses(WindowsText(asked)); !refused.empty()) {
        why = "Windows cannot open " + Quote(asked) + ", " + refused +
              "; rename it, on the disc and here";
      }
    }
    const std::string_view used = path.substr(0, path.find('\0'));
    const bool ascii = std::all_of(used.begin(), used.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (why.empty() && !ascii && encoding::IsValidUtf8(used)) {
      why = "Windows reads the catalogue as Windows-1252, where this path is " +
            Quote(encoding::Utf8FromWindows1252(used)) +
            "; save the catalogue as Windows-1252 (ANSI) and use ASCII letters in file names";
    }
    for (std::size_t i = 0; i < onLinux.steps.size() && why.empty(); ++i) {
      const DiscTree::Found::Step& step = onLinux.steps[i];
      const bool folder = i + 1 < onLinux.steps.size();
      std::string joliet;
      for (const char32_t c : JolietName(step.rockRidge, folder)) encoding::AppendUtf8(joliet, c);
      if (joliet != DisplayName(step.host)) {
        // Whole names, since the difference may lie at the end of a long one.
        why = "the disc's Joliet names, which Windows reads, make " +
              Quote(DisplayName(step.host), 255) + " into " + Quote(joliet, 255) +
              "; rename it in at most 64 characters, without ? : * ; \\ and with ASCII "
              "letters only, on the disc and here";
      }
    }
    if (why.empty()) why = "Windows does not find it; write the path as the disc spells it";
    Report(line, 0, Severity::Error, "installer-windows", "installer ", Quoted{path},
           " is on the disc for Linux but not for Windows: Install on ", Quoted{name_},
           " does nothing there (the Windows menu shows no message); ", why);
  }

  // Where a name of the path is missed on the disc but a name of the same text in another
  // encoding is there: say so, since the author sees the file.
  std::string OtherEncodingHint(const DiscTree::Found& onLinux) {
    const NativeString other = tree_.SameTextOtherEncoding(onLinux);
    if (other.empty()) return "";
    return " (the disc has " + Quote(DisplayName(other)) +
           ", the same text in another encoding, which neither system matches: use ASCII "
           "letters in file names)";
  }

  // A shell script that the Linux menu does not run but opens (launch::HowStarted). A program
  // without leave to run (ELF, "#!") is run all the same, as every file is on a stick that keeps
  // no execute bits: through its loader or the interpreter of its "#!" line.
  void CheckProgram(std::int64_t line, const fs::path& file) {
    const auto [known, added] = programs_.try_emplace(file);
    ProgramKind& kind = known->second;
    if (added) {
      // Many records may share an installer: its first bytes are read once.
      char head[4] = {};
      std::ifstream in(file, std::ios::binary);
      in.read(head, sizeof head);
      const std::string_view start(head, static_cast<std::size_t>(in.gcount()));
      kind.opened = ui::launch::HowStarted(start, false) == ui::launch::Start::Open;
      kind.sh = file.extension() == ".sh";
    }
    if (kind.sh && kind.opened) {
      Report(line, 0, Severity::Warning, "installer-not-executable", "installer ",
             Quoted{DisplayName(file.filename())},
             " is a shell script without a \"#!\" line: the Linux menu opens it with the "
             "desktop's default application instead of running it; begin it with #!/bin/sh");
    }
  }

  struct ProgramKind {
    bool opened = false;  // the Linux menu opens it with the desktop's default application
    bool sh = false;
  };

  // What Install does where neither system finds the file.
  static constexpr const char* kNothingOnEither =
      "does nothing on Windows (the menu shows no message) and shows an error box naming the "
      "file on Linux";

  fs::path folder_;
  DiscTree tree_;
  std::set<fs::path> installers_;             // the files that the installer lines name
  // Keyed by the file and not by the catalogue's text, so paths spelt differently that lead to the
  // same entry share one reading.
  std::map<fs::path, ProgramKind> programs_;  // installers found, by their file
  const std::function<void(const Finding&)>& report_;
  // The keys are copies of the names, since line_ does not outlast the next read.
  std::unordered_map<std::string, std::int64_t, NameHash, SameName> names_;  // the line of each
  std::string message_;
  std::string_view line_;  // the line read last; until the next read
  std::string copy_;       // where the reader puts a line it cannot hand over as it stands
  UnidadCatalogo::TDetalleLinea detail_;
  std::int64_t lineNo_ = 0;
  std::int64_t nameLine_ = 0;      // the line of the record's name
  std::string name_;               // the record's name
  bool lookalike_ = false;         // the last separator looked like FIN
  bool finAsDescription_ = false;  // the record's description line reads FIN
  CheckResult result_;
};

}  // namespace

// Findings reach `report` one by one during the call; the result holds what is known only at the
// end, such as the counts. Throws CheckFailure when the folder or the catalogue cannot be read.
CheckResult Check(const fs::path& folder, const std::function<void(const Finding&)>& report) {
  return Checker(folder, report).Run();
}

int ExitStatus(const CheckResult& result) {
  return result.errors > 0 ? kErrors : result.warnings > 0 ? kWarnings : kClean;
}

}  // namespace disc
