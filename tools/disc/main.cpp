// autorun-disc: checks a disc folder's catalogue, stages a disc for Windows and Linux from it,
// makes an ISO image of it, or opens the menu on it.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "check.h"
#include "disc.h"
#include "elf.h"
#include "media.h"
#include "names.h"
#include "platform.h"
#include "progress.h"
#include "target.h"
#include "text.h"
#include "tree.h"
#include "version.h"
#include "web.h"

namespace disc {
namespace {

constexpr int kClean = 0, kErrors = 2, kFailure = 3;

const char kOverview[] =
    "autorun-disc " AUTORUN_VERSION
    ": checks a disc folder's catalogue (info.txt) and makes from the folder a disc\n"
    "whose menu starts on Windows and on Linux.\n"
    "\n"
    "usage: autorun-disc COMMAND FOLDER [OPTIONS]\n"
    "  check FOLDER [--json]           every catalogue line that would make the disc misbehave\n"
    "  build FOLDER -o OUT [...]       the disc's files in the folder OUT (a USB stick, say)\n"
    "  iso FOLDER -o IMAGE.iso [...]   the disc's ISO image (Joliet and Rock Ridge) to burn\n"
    "  preview FOLDER [PROGRAMS]       this system's menu on the folder, nothing written there\n"
    "  help [COMMAND]                  this text, or a command's own\n"
    "  --version                       the version\n"
    "\n"
    "Exit status: 0 clean, 1 warnings only, 2 errors in the folder, 3 could not do its job\n"
    "(bad usage included). `--` ends the options: what follows is FOLDER.\n";

const char kCheckUsage[] =
    "usage: autorun-disc check FOLDER [--json]\n"
    "\n"
    "Reads FOLDER/info.txt with the menu's own reader and reports every line that would make the\n"
    "disc misbehave, in the form compilers use, then a summary line.\n"
    "  --json   the same findings as one JSON document\n"
    "Exit status: 0 clean, 1 warnings only, 2 errors, 3 could not check.\n";

const char kMakingOptions[] =
    "  --despite-errors        make it although the catalogue has errors (never with links that\n"
    "                          leave FOLDER or loop: nothing outside FOLDER goes on a disc)\n"
    "  --web URL               the web address the menus show and open (http, https or mailto);\n"
    "                          by default the one they were built with\n"
    "  --win32-program FILE    the Windows menu (autorun.exe); --linux-program FILE the Linux\n"
    "                          menu; by default those installed with the tool, else those of\n"
    "                          build/win32 and build/linux beside the tool's build folder\n"
    "Links inside FOLDER are followed: the disc holds their files and folders, the same for\n"
    "Windows and Linux.\n";

const char kBuildUsage[] =
    "usage: autorun-disc build FOLDER -o OUT [--replace] [--despite-errors] [--web URL] "
    "[PROGRAMS]\n"
    "\n"
    "Writes the disc's files into OUT: FOLDER's files, then both menus, autorun.sh and\n"
    "autorun.inf, which is written last. A new OUT appears whole; an existing empty folder (the\n"
    "root of a mounted USB stick, say) is filled in place. What OUT's file system cannot hold\n"
    "(on FAT32 files of 4 GiB or more; names Windows cannot open, or that differ only in letter\n"
    "case) is refused before anything is written. From a stick, Windows 7 and later start no\n"
    "menu by themselves: the reader opens autorun.exe (or autorun.sh on Linux).\n"
    "  -o OUT                  the folder to write; a folder that is not empty is refused\n"
    "  --replace               empty OUT first when it is not empty\n";

const char kIsoUsage[] =
    "usage: autorun-disc iso FOLDER -o IMAGE.iso [--replace] [--despite-errors] [--web URL]\n"
    "       [PROGRAMS]\n"
    "\n"
    "Makes the disc's ISO image with xorriso straight from FOLDER: Joliet names for Windows,\n"
    "Rock Ridge for Linux, every file's date kept; no space needed beyond the image.\n"
    "  -o IMAGE.iso            the image to write; an existing one is refused\n"
    "  --replace               overwrite IMAGE.iso when it exists\n";

const char kPreviewUsage[] =
    "usage: autorun-disc preview FOLDER [--web URL] [PROGRAMS]\n"
    "\n"
    "Opens this system's menu on FOLDER as the disc would show it; nothing is written there.\n"
    "  --web URL               the web address the menu shows and opens, as --web of build\n"
    "  --win32-program FILE, --linux-program FILE   the menu to open (see autorun-disc help "
    "build)\n";

const char* const kCommands[] = {"check", "build", "iso", "preview"};

std::string CommandUsage(const std::string& command) {
  if (command == "check") return kCheckUsage;
  if (command == "build") return std::string(kBuildUsage) + kMakingOptions;
  if (command == "iso") return std::string(kIsoUsage) + kMakingOptions;
  return kPreviewUsage;
}

// Bad usage: one line, and where to read more.
struct UsageError {
  explicit UsageError(std::string w, std::string c = {})
      : what(std::move(w)), command(std::move(c)) {}
  std::string what;
  std::string command;  // whose usage to point at; empty for the whole
};

struct Options {
  std::string command;
  std::string show;  // text to print on standard output instead of running a command
  std::optional<fs::path> folder, out, win32Program, gtkProgram;
  std::optional<std::string> web;
  bool json = false, despiteErrors = false, replace = false;
  std::optional<std::string> fileSystem;  // build: the target's type as the system would name it
};

// The run was interrupted: what was made is removed as this unwinds.
struct Interrupted {};

void ThrowIfInterrupted() {
  if (Interruption() != 0) throw Interrupted{};
}

void Say(const std::string& text) {
  Write(true, "autorun-disc: " + text + "\n");
}

std::string Plural(std::int64_t n, const char* word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// The catalogue's name as messages give it: relative to the folder as the user wrote it.
std::string CatalogueName(const fs::path& folder) {
  if (folder == ".") return "info.txt";
  return DisplayName(folder / "info.txt");
}

// Standard output gathered into large writes: a check of a big catalogue may report a finding on
// every record, and on Windows each Write is a system call.
struct Output {
  std::string text;

  Output() = default;
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  ~Output() { Flush(); }

  void FlushWhenFull() {
    if (text.size() >= 64 * 1024) Flush();
  }
  void Flush() {
    if (!text.empty()) Write(false, text);
    text.clear();
  }
};

constexpr const char* kFinished =
    "a finished disc: the menus, autorun.sh and autorun.inf at its root are the tool's, and "
    "whole";

const char* SeverityName(Severity s) {
  return s == Severity::Error ? "error" : "warning";
}

std::string Summary(const CheckResult& r) {
  std::string text = r.errors + r.warnings == 0
                         ? "no errors or warnings"
                         : Plural(r.errors, "error") + ", " + Plural(r.warnings, "warning");
  return text + "; the menu lists " + Plural(r.programs, "program");
}

// The folders where a menu is looked for, in order: share/autorun-disc beside the tool's bin
// folder (the package and the archive), the tool's own folder on Windows (the zip; on Linux a
// bin folder may hold another program of the menu's name), and the build of `preset` beside the
// tool's build folder (build/linux, build/win32).
std::vector<fs::path> MenuFolders(const char* preset) {
  const fs::path own = OwnExecutable().parent_path();
  std::vector<fs::path> folders{own.parent_path() / "share" / "autorun-disc"};
#ifdef _WIN32
  folders.push_back(own);
#endif
  folders.push_back(own.parent_path() / preset);
  return folders;
}

// A menu: the one its option names, else `file` in the first of MenuFolders that holds it (in the
// last where none does).
fs::path FindMenu(const std::optional<fs::path>& named, const char* file, const char* preset) {
  if (named) return *named;
  const std::vector<fs::path> folders = MenuFolders(preset);
  for (const fs::path& folder : folders) {
    std::error_code ec;
    if (fs::is_regular_file(folder / file, ec)) return folder / file;
  }
  return folders.back() / file;
}

// The menus: named by options, or those installed with the tool, or those built beside it.
Programs DefaultPrograms(const Options& o) {
  return {FindMenu(o.win32Program, "autorun.exe", "win32"),
          FindMenu(o.gtkProgram, "autorun", "linux"), o.web};
}

// The image's size: the folder's files and, where the folder is not a finished disc, the files
// the disc gets from us (the menus where they are to be found).
std::uintmax_t ImageBytes(const CheckResult& r, const Options& o) {
  ImageSize size = r.size;
  if (!r.finished) {
    const Programs p = DefaultPrograms(o);
    for (const fs::path& menu : {p.win32, p.gtk}) {
      std::error_code ec;
      const std::uintmax_t bytes = fs::file_size(menu, ec);
      if (!ec) size.AddData(bytes);
    }
    size.AddData(1);  // autorun.sh
    size.AddData(1);  // autorun.inf
  }
  return size.Bytes();
}

// The check in compiler form on standard output; the summary last.
std::optional<CheckResult> CheckAsText(const Options& o) {
  const fs::path& folder = *o.folder;
  const std::string file = CatalogueName(folder);
  Output out;
  try {
    const CheckResult result = Check(folder, [&](const Finding& f) {
      std::string& t = out.text;
      t += file;
      if (f.line > 0) {
        t += ':';
        Append(t, f.line);
      }
      if (f.line > 0 && f.column > 0) {
        t += ':';
        Append(t, f.column);
      }
      t.append(": ").append(SeverityName(f.severity)).append(": ").append(f.message);
      t.append(" [").append(f.code).append("]\n");
      out.FlushWhenFull();
    });
    const Label label = DiscLabel(result.title);
    if (!label.windows.empty() && !label.whole)
      out.text.append(file)
          .append(": note: the title does not fit the disc's names whole: ")
          .append(LabelNote(label)) += '\n';
    if (result.finished) out.text.append(file).append(": note: ").append(kFinished) += '\n';
    out.text.append(file)
        .append(": note: the disc takes ")
        .append(SizeAndMedium(ImageBytes(result, o))) += '\n';
    out.text.append(file).append(": ").append(Summary(result)).append("\n");
    return result;
  } catch (const CheckFailure& e) {
    out.Flush();
    std::fflush(stdout);
    Say(e.what());
    return std::nullopt;
  }
}

// The check as one JSON document, written as the findings come.
int CheckAsJson(const Options& o) {
  const fs::path& folder = *o.folder;
  const std::string file = JsonString(CatalogueName(folder));
  Output out;
  out.text = "{\"tool\":\"autorun-disc\",\"catalogue\":" + file + ",\"text\":" +
             JsonString(
                 "catalogue text is read as Windows-1252 unless a line is valid "
                 "UTF-8; columns count bytes") +
             ",\"findings\":[";
  bool first = true;
  try {
    const CheckResult result = Check(folder, [&](const Finding& f) {
      std::string& t = out.text;
      t.append(first ? "\n" : ",\n").append("{\"file\":").append(file).append(",\"line\":");
      first = false;
      Append(t, f.line);
      if (f.column > 0) {
        t.append(",\"column\":");
        Append(t, f.column);
      }
      t.append(",\"severity\":\"").append(SeverityName(f.severity));
      t.append("\",\"code\":\"").append(f.code).append("\",\"message\":");
      AppendJsonString(t, f.message);
      t += '}';
      out.FlushWhenFull();
    });
    const int status = ExitStatus(result);
    const Label label = DiscLabel(result.title);
    const std::uintmax_t bytes = ImageBytes(result, o);
    const Medium* medium = SmallestMedium(bytes);
    out.text += "],\n\"title\":" + JsonString(result.title) +
                ",\"label\":{\"windows\":" + JsonString(label.windows) +
                ",\"volume\":" + JsonString(label.volume) +
                ",\"volume_id\":" + JsonString(label.volumeId) +
                ",\"linux\":" + JsonString(label.onLinux) +
                ",\"whole\":" + (label.whole ? "true" : "false") +
                ",\"note\":" + JsonString(LabelNote(label)) + "}" +
                ",\"programs\":" + std::to_string(result.programs) +
                ",\"finished\":" + (result.finished ? "true" : "false") +
                ",\"size\":{\"bytes\":" + std::to_string(bytes) +
                ",\"medium\":" + (medium ? JsonString(medium->name) : "null") +
                ",\"note\":" + JsonString(SizeAndMedium(bytes)) + "}" +
                ",\"errors\":" + std::to_string(result.errors) +
                ",\"warnings\":" + std::to_string(result.warnings) +
                ",\"summary\":" + JsonString(Summary(result)) +
                ",\"status\":" + std::to_string(status) + "}\n";
    return status;
  } catch (const CheckFailure& e) {
    out.text += "],\n\"failure\":" + JsonString(e.what()) + ",\"status\":3}\n";
    out.Flush();
    std::fflush(stdout);
    Say(e.what());
    return kFailure;
  }
}

bool IsCommand(const std::string& name) {
  for (const char* c : kCommands) {
    if (name == c) return true;
  }
  return false;
}

Options Parse(const std::vector<HostString>& args) {
  Options o;
  if (args.empty()) throw UsageError{"no command given"};
  const std::string first = DisplayName(args[0]);
  if (first == "--help" || first == "-h" || first == "help") {
    if (args.size() == 1) {
      o.show = kOverview;
    } else if (args.size() == 2 && IsCommand(DisplayName(args[1]))) {
      o.show = CommandUsage(DisplayName(args[1]));
    } else {
      throw UsageError{"help takes one command: check, build, iso or preview"};
    }
    return o;
  }
  if (first == "--version") {
    if (args.size() > 1) throw UsageError{"--version takes nothing after it"};
    o.show = "autorun-disc " AUTORUN_VERSION "\n";
    return o;
  }
  if (!IsCommand(first)) {
    throw UsageError{(first.starts_with("-") ? "unknown option " : "unknown command ") +
                     Quote(first)};
  }
  o.command = first;
  const bool making = o.command == "build" || o.command == "iso";
  bool options = true;
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string a = DisplayName(args[i]);
    if (options && a == "--") {
      options = false;
      continue;
    }
    if (!options || !a.starts_with("-") || a == "-") {
      if (o.folder)
        throw UsageError{"one FOLDER only, and " + Quote(a) + " is a second", o.command};
      o.folder = args[i];
      continue;
    }
    // --name=value as well as --name value.
    std::optional<HostString> attached;
    if (const std::size_t eq = a.find('='); a.starts_with("--") && eq != std::string::npos) {
      const HostString& arg = args[i];
      attached = arg.substr(arg.size() - (a.size() - eq - 1));
      a.resize(eq);
    }
    auto value = [&]() -> fs::path {
      if (attached) return *attached;
      if (i + 1 == args.size()) throw UsageError{a + " needs a value", o.command};
      return args[++i];
    };
    auto flag = [&](bool& b) {
      if (attached) throw UsageError{a + " takes no value", o.command};
      b = true;
    };
    if (a == "--help" || a == "-h") {
      o.show = CommandUsage(o.command);
      return o;
    } else if (a == "--json" && o.command == "check") {
      flag(o.json);
    } else if (a == "--despite-errors" && making) {
      flag(o.despiteErrors);
    } else if (a == "--replace" && making) {
      flag(o.replace);
    } else if ((a == "-o" || a == "--out") && making) {
      o.out = value();
    } else if (a == "--web" && o.command != "check") {
      const std::string web = DisplayName(value());
      if (const std::string problem = WebAddressProblem(web); !problem.empty())
        throw UsageError{"--web " + Quote(web) + ": " + problem, o.command};
      o.web = web;
    } else if (a == "--win32-program" && o.command != "check") {
      o.win32Program = value();
    } else if (a == "--linux-program" && o.command != "check") {
      o.gtkProgram = value();
    } else if (a == "--file-system" && o.command == "build") {
      // Not in the help: it stands in for the detection where tests have no stick to write.
      o.fileSystem = DisplayName(value());
    } else if (a == "--force" && making) {
      throw UsageError{
          "--force is two options now: --despite-errors (make the disc although the "
          "catalogue has errors) and --replace (replace an existing OUT)",
          o.command};
    } else {
      throw UsageError{"unknown option " + Quote(a) + " for " + o.command, o.command};
    }
  }
  if (!o.folder) throw UsageError{"no FOLDER given", o.command};
  if (making && !o.out) {
    throw UsageError{
        std::string("no ") + (o.command == "iso" ? "-o IMAGE.iso" : "-o OUT") + " given",
        o.command};
  }
  return o;
}

struct Failure {
  explicit Failure(std::string w, int s = kFailure) : what(std::move(w)), status(s) {}
  std::string what;
  int status;
};

// The menu programs: named by options, or the first found in MenuFolders; a menu that is needed
// and not there is said, with where it was looked for.
Programs FindPrograms(const Options& o, bool needWin32, bool needGtk) {
  const Programs p = DefaultPrograms(o);
  auto require = [](const fs::path& menu, bool named, const char* what, const char* preset,
                    const char* option) {
    std::error_code ec;
    if (fs::is_regular_file(menu, ec)) return;
    if (named)
      throw Failure{std::string("no ") + what + " at " + DisplayName(menu.lexically_normal())};
    const std::vector<fs::path> folders = MenuFolders(preset);
    std::string places;
    for (std::size_t i = 0; i < folders.size(); ++i) {
      places += (i == 0                    ? ""
                 : i + 1 == folders.size() ? " or "
                                           : ", ") +
                DisplayName(folders[i].lexically_normal());
    }
    throw Failure{std::string("no ") + what + " (" + DisplayName(menu.filename()) + ") in " +
                  places + ": reinstall autorun-disc, build the menu with `cmake --preset " +
                  preset + " && cmake --build --preset " + preset + "`, or name one with " +
                  option + " FILE"};
  };
  if (needWin32) {
    require(p.win32, o.win32Program.has_value(), "Windows menu", "win32", "--win32-program");
  }
  if (needGtk) require(p.gtk, o.gtkProgram.has_value(), "Linux menu", "linux", "--linux-program");
  return p;
}

// OUT as named, without a trailing separator ("-o /media/stick/" is the folder itself).
fs::path OutPath(const fs::path& out) {
  fs::path path = out;
  while (!path.has_filename() && path.has_relative_path()) path = path.parent_path();
  return path;
}

// Where build and iso stand once the catalogue and the folder's links are checked.
struct Making {
  Label label;
  Programs programs;
  fs::path out;     // as named, without a trailing separator
  fs::path parent;  // absolute: the folder that holds OUT
  std::string name;
  std::vector<DiscEntry> entries;
  std::vector<fs::path> leftOut;
  std::uintmax_t bytes = 0;            // the files' sizes
  std::set<fs::path> leftOutOfJoliet;  // as the check foresaw it, relative to the disc's root
};

// Which systems start the disc's Linux menu: one built on a newer system than the release's needs a
// newer C library, and the loader's refusal is seen by no one when a desktop starts the disc.
void SayLinuxMenuSystems(const fs::path& menu) {
  std::error_code ec;
  if (fs::is_regular_file(menu, ec)) Say("note: " + LinuxMenuSystems(menu.lexically_normal()));
}

void SayNotes(const std::vector<std::string>& notes) {
  for (const std::string& n : notes) Say("note: " + n);
}

std::string Megabytes(std::uintmax_t bytes) {
  return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB";
}

// Temporaries beside OUT are named .NAME.autorun-disc-PID-XXXXXX; those whose process is gone
// were left by a run that was killed, and go.
std::string TemporaryPrefix(const std::string& name) {
  return "." + name + ".autorun-disc-";
}

bool RemoveLeftovers(const fs::path& folder, const std::string& prefix) {
  bool removed = false;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string n = DisplayName(it->path().filename());
    if (!n.starts_with(prefix)) continue;
    const long pid = std::strtol(n.c_str() + prefix.size(), nullptr, 10);
    if (pid > 0 && !ProcessRuns(pid)) {
      std::error_code ignored;
      fs::remove_all(it->path(), ignored);
      Say("note: removed " + DisplayName(it->path()) + ", left by an earlier run that was killed");
      removed = true;
    }
  }
  return removed;
}

std::string OwnPrefix() {
  return std::to_string(ProcessId()) + "-";
}

// A file or folder that is removed when it goes out of scope, unless kept.
struct Temporary {
  fs::path path;
  ~Temporary() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

// Refuses what must never be made: a disc with files from outside FOLDER, or one that has no end.
void RefuseLinkProblems(const CheckResult& checked) {
  std::string refused;
  std::size_t count = 0;
  for (const LinkProblem& p : checked.refusedLinks) {
    if (++count > 5) continue;
    refused += (refused.empty() ? "" : "; ") + DisplayName(p.link) + " -> " +
               DisplayName(p.target) +
               (p.kind == LinkProblem::Kind::Outside ? " leads out of the folder"
                                                     : " makes a loop of folders");
  }
  if (count == 0) return;
  if (count > 5) refused += "; and " + std::to_string(count - 5) + " more";
  throw Failure{"not making the disc: " + refused +
                    ". Nothing outside the folder goes on a disc: copy what the disc needs into "
                    "the folder, or remove the link",
                kErrors};
}

// The check, the links and the place for OUT: what build and iso need before they write.
std::optional<Making> Prepare(const Options& o, int& status) {
  std::optional<CheckResult> checked = CheckAsText(o);
  if (!checked) {
    status = kFailure;
    return std::nullopt;
  }
  ThrowIfInterrupted();
  if (checked->errors > 0 && !o.despiteErrors) {
    Say("not making the disc: the catalogue has " + Plural(checked->errors, "error") +
        "; mend them, or make it anyway with --despite-errors");
    status = kErrors;
    return std::nullopt;
  }
  RefuseLinkProblems(*checked);
  Making m;
  m.label = DiscLabel(checked->title);
  m.out = OutPath(*o.out);
  const fs::path folder = fs::canonical(*o.folder);
  const fs::path target = fs::weakly_canonical(fs::absolute(m.out));
  if (Inside(target, folder)) {
    throw Failure{DisplayName(*o.out) + " lies inside " + DisplayName(*o.folder) +
                  ", which is never written into; make the disc elsewhere"};
  }
  if (Inside(folder, target)) {
    throw Failure{DisplayName(*o.folder) + " lies inside " + DisplayName(*o.out) +
                  ", which would be replaced; make the disc elsewhere"};
  }
  m.parent = target.parent_path();
  m.name = DisplayName(target.filename());
  if (m.name.empty()) throw Failure{"cannot make the disc at " + DisplayName(*o.out)};
  std::error_code ec;
  if (!fs::is_directory(m.parent, ec)) {
    throw Failure{"cannot make " + DisplayName(*o.out) + ": there is no folder " +
                  DisplayName(m.parent) + " to hold it; make that folder first, or name another"};
  }
  m.leftOutOfJoliet = checked->leftOutOfJoliet;
  m.programs = FindPrograms(o, true, true);
  Say(WebAddressLine({{"the Windows menu", m.programs.win32}, {"the Linux menu", m.programs.gtk}},
                     o.web));
  SayLinuxMenuSystems(m.programs.gtk);
  std::vector<std::string> notes;
  WalkDisc(
      folder,
      [&](const DiscEntry& e) {
        m.bytes += e.size;
        m.entries.push_back(e);
      },
      [&](const LeftOut& l) {
        m.leftOut.push_back(l.source);
        notes.push_back(l.why);
      });
  SayNotes(notes);
  ThrowIfInterrupted();
  for (const fs::path& p : {m.programs.win32, m.programs.gtk}) m.bytes += fs::file_size(p, ec);
  return m;
}

void RequireSpace(const fs::path& where, std::uintmax_t bytes) {
  std::error_code ec;
  const fs::space_info space = fs::space(where, ec);
  if (!ec && space.available < bytes) {
    throw Failure{"not enough space: the disc needs " + Megabytes(bytes) + ", and the device of " +
                  DisplayName(where) + " has " + Megabytes(space.available) + " free"};
  }
}

// Names the system puts at the root of a file system, which an empty stick may hold.
bool IsSystemFolder(const fs::path& name) {
  return name == "lost+found" || name == "System Volume Information";
}

// Copies the disc's files into `into`: the author's files with their dates, then the menus and
// autorun.sh, and autorun.inf last, so that a disc cut short is taken for a finished one by
// neither system. On a terminal, the share written and the time left.
void Fill(const fs::path& into, const Making& m) {
  std::optional<Progress> progress;
  if (ErrorIsTerminal()) progress.emplace("writing the disc");
  std::uintmax_t written = 0;
  const auto copied = [&](std::uintmax_t bytes) {
    ThrowIfInterrupted();
    written += bytes;
    if (progress) progress->Show(m.bytes ? static_cast<double>(written) / m.bytes : 1);
  };
  for (const DiscEntry& e : m.entries) {
    ThrowIfInterrupted();
    const fs::path to = into / e.onDisc;
    if (e.folder) {
      fs::create_directory(to);
    } else {
      CopyFile(e.source, to, copied);
    }
  }
  WriteOwnFiles(into, m.programs, copied);
  ThrowIfInterrupted();
  WriteFile(into / "autorun.inf", AutorunInf(m.label));
}

// What a stick's file system cannot hold of the disc, refused before anything is written.
void RefuseMisfits(const Options& o, const Making& m, const fs::path& target) {
  const FileSystem fileSystem =
      o.fileSystem ? FileSystemOfType(*o.fileSystem) : FileSystemOf(target);
  const std::vector<Misfit> misfits = Misfits(fileSystem, m.entries);
  if (misfits.empty()) return;
  std::string text = "not writing the disc: the file system of " + DisplayName(target) + " (" +
                     fileSystem.shown + ") cannot hold " +
                     (misfits.size() == 1 ? std::string("one") : std::to_string(misfits.size())) +
                     " of the folder's files and folders; nothing was written";
  for (const Misfit& f : misfits) text += "\n  " + DisplayName(f.onDisc) + ": " + f.why;
  throw Failure{text, kErrors};
}

// The last word of a build: what reads the disc from where.
const char kWhereItStarts[] =
    ". Windows 7 and later start no menu from a USB stick by themselves (they take only the label "
    "and icon from autorun.inf there): on a stick, the reader opens autorun.exe, or autorun.sh on "
    "Linux";

int Build(const Options& o) {
  int status = kClean;
  std::optional<Making> m = Prepare(o, status);
  if (!m) return status;
  const fs::path& out = m->out;
  std::error_code ec;
  RefuseMisfits(o, *m, fs::is_directory(out, ec) ? out : m->parent);
  RemoveLeftovers(m->parent, TemporaryPrefix(m->name));
  const fs::file_status st = fs::symlink_status(out, ec);
  if (!fs::exists(st)) {
    // A new OUT: made beside it, and given its name whole.
    RequireSpace(m->parent, m->bytes);
    Temporary stage{MakeTempFolder(m->parent, TemporaryPrefix(m->name) + OwnPrefix())};
    fs::permissions(stage.path, fs::perms(0755));  // a temporary folder is private; a disc is not
    Fill(stage.path, *m);
    fs::rename(stage.path, out);
    stage.path.clear();
    Say("disc written to " + DisplayName(out) + kWhereItStarts);
    return kClean;
  }
  if (!fs::is_directory(out, ec)) {
    throw Failure{DisplayName(out) + " exists and is not a folder; name a folder for the disc"};
  }
  // An existing folder (a stick's root, say) is filled in place. A mark inside says that a run is
  // filling it: one whose run was killed is emptied without asking.
  const std::string markPrefix = ".autorun-disc-";
  bool empty = true;
  if (RemoveLeftovers(out, markPrefix)) {
    Say("note: emptying " + DisplayName(out) + ", which that run left half-filled");
    empty = false;
  }
  const bool ours = !empty;
  for (const fs::directory_entry& e : fs::directory_iterator(out)) {
    if (!IsSystemFolder(e.path().filename())) empty = false;
  }
  if (!empty && !o.replace && !ours) {
    throw Failure{DisplayName(out) +
                  " is not empty; empty it, or add --replace to replace what it holds"};
  }
  const fs::path mark = out / (markPrefix + OwnPrefix() + "filling");
  WriteFile(mark, "");
  // From here on what OUT holds is ours: on a failure or an interruption it is emptied again.
  struct Emptying {
    const fs::path& out;
    bool done = false;
    ~Emptying() {
      std::error_code ec;
      for (fs::directory_iterator it(out, ec), end; !done && !ec && it != end; it.increment(ec)) {
        if (!IsSystemFolder(it->path().filename())) fs::remove_all(it->path(), ec);
      }
    }
  } emptying{out};
  for (const fs::directory_entry& e : fs::directory_iterator(out)) {
    if (e.path() != mark && !IsSystemFolder(e.path().filename())) fs::remove_all(e.path());
  }
  ThrowIfInterrupted();
  RequireSpace(out, m->bytes);
  Fill(out, *m);
  fs::remove(mark);
  emptying.done = true;
  Say("disc written to " + DisplayName(out) + kWhereItStarts);
  return kClean;
}

// xorriso's own reports of its progress as one line on the terminal: percent and time left.
class ProgressLine {
 public:
  ~ProgressLine() { Clear(); }

  void Take(std::string_view line) {
    double fraction = 0;
    if (ReadProgress(line, fraction)) {
      Show(fraction);
      return;
    }
    for (const char* severity : {" : SORRY : ", " : FAILURE : ", " : FATAL : ", " : ABORT : "}) {
      if (line.find(severity) != std::string_view::npos) {
        Clear();
        Write(true, std::string(line) + "\n");
        return;
      }
    }
  }

 private:
  void Show(double fraction) { line_.Show(fraction); }
  void Clear() { line_.Clear(); }

  Progress line_{"writing the image"};
};

// The path (relative to the disc's root) of a report of xorriso's that it leaves a file or folder
// out of the Joliet tree.
std::optional<fs::path> LeftOutOfJoliet(std::string_view line) {
  const std::string_view opening = " : WARNING : File \"", closing = "\" can't be added to Joliet";
  const std::size_t start = line.find(opening);
  const std::size_t end = line.rfind(closing);
  if (start == std::string_view::npos || end == std::string_view::npos) return std::nullopt;
  const std::string_view path = line.substr(start + opening.size(), end - start - opening.size());
  return fs::path(std::u8string(path.begin(), path.end())).relative_path();
}

// Whether `path` or a folder it lies in is among those that the check said Joliet leaves out.
bool Foreseen(const fs::path& path, const std::set<fs::path>& foreseen) {
  for (fs::path p = path; !p.empty(); p = p.parent_path()) {
    if (foreseen.count(p) > 0) return true;
    if (p == p.parent_path()) break;
  }
  return false;
}

int Iso(const Options& o) {
  int status = kClean;
  std::optional<Making> m = Prepare(o, status);
  if (!m) return status;
  const fs::path& image = m->out;
  std::error_code ec;
  if (fs::is_directory(image, ec)) {
    throw Failure{DisplayName(image) + " is a folder; name the image file, such as " +
                  DisplayName(image / "disc.iso")};
  }
  if (fs::exists(fs::symlink_status(image, ec)) && !o.replace) {
    throw Failure{DisplayName(image) + " exists; add --replace to overwrite it"};
  }
  RemoveLeftovers(m->parent, TemporaryPrefix(m->name));
  RequireSpace(m->parent, m->bytes);
  // The disc's own files in a small folder beside the image, which is written there too and given
  // its name at the end.
  Temporary work{MakeTempFolder(m->parent, TemporaryPrefix(m->name) + OwnPrefix())};
  const fs::path own = work.path / "own";
  fs::create_directory(own);
  WriteOwnFiles(own, m->programs);
  WriteFile(own / "autorun.inf", AutorunInf(m->label));
  ThrowIfInterrupted();
  const fs::path made = work.path / "image.iso";
  const bool progress = ErrorIsTerminal();
  RunResult run;
  {
    ProgressLine line;
    // Of xorriso's own words only its errors are shown, and what it leaves out of the Joliet
    // tree where the check did not foresee it.
    run = Run(XorrisoArguments(fs::canonical(*o.folder), own, made, m->label, m->entries,
                               m->leftOut, progress),
              m->parent, [&](std::string_view l) {
                const std::optional<fs::path> left = LeftOutOfJoliet(l);
                if (!left) {
                  line.Take(l);
                } else if (!Foreseen(*left, m->leftOutOfJoliet)) {
                  Say("note: xorriso leaves " + DisplayName(*left) +
                      " out of the disc's Joliet tree: Windows does not see it");
                }
              });
  }
  ThrowIfInterrupted();
  if (!run.started) {
#ifdef _WIN32
    throw Failure{"cannot start xorriso (" + run.error +
                  "), which makes the image: images are made on Linux. Here, build the disc "
                  "into a folder (autorun-disc build FOLDER -o OUT) and burn that folder with "
                  "any burning program, with Joliet names; no image made"};
#else
    throw Failure{"cannot start xorriso (" + run.error +
                  "): install it (apt-get install xorriso); no image made"};
#endif
  }
  if (run.status != 0 || !fs::is_regular_file(made, ec)) {
    const fs::space_info space = fs::space(m->parent, ec);
    throw Failure{"xorriso failed (exit status " + std::to_string(run.status) + ")" +
                  (!ec && space.available < (std::uintmax_t{1} << 20)
                       ? ": no space left on the device of " + DisplayName(m->parent)
                       : std::string()) +
                  "; no image made"};
  }
  SetVolumeId(made, m->label.volumeId);
  fs::rename(made, image);
  Say("image " + DisplayName(image) + " made, " + SizeAndMedium(fs::file_size(image, ec)) + "; " +
      LabelNote(m->label));
  return kClean;
}

// The menu of this system on the folder as the disc would show it. The menu finds its catalogue
// beside its own file, and the folder is never written into: so it runs from a small temporary
// folder that holds a copy of it and links to the folder's own files and folders, which it opens
// in place. Where the system allows no link, that file or folder is copied, and the author told.
int Preview(const Options& o) {
  std::error_code ec;
  if (!fs::is_directory(*o.folder, ec)) throw Failure{"no such folder: " + DisplayName(*o.folder)};
#ifdef _WIN32
  const Programs programs = FindPrograms(o, true, false);
  const fs::path program = programs.win32;
  const char* programName = "autorun.exe";
#else
  const Programs programs = FindPrograms(o, false, true);
  const fs::path program = programs.gtk;
  const char* programName = "autorun";
#endif
  const fs::path folder = fs::absolute(*o.folder).lexically_normal();
  CatchInterruptions();
  // Those left by a preview that was killed go first.
  const fs::path temp = fs::temp_directory_path();
  const std::string prefix = "autorun-preview-";
  for (fs::directory_iterator it(temp, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string n = DisplayName(it->path().filename());
    const long pid =
        n.starts_with(prefix) ? std::strtol(n.c_str() + prefix.size(), nullptr, 10) : 0;
    if (pid > 0 && !ProcessRuns(pid)) RemoveLinkFolder(it->path());
  }
  struct Work {
    fs::path path;
    ~Work() {
      if (!path.empty()) RemoveLinkFolder(path);
    }
  } work{MakeTempFolder(temp, prefix + OwnPrefix())};
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const fs::path name = entry.path().filename();
    if (IsOwnName(name)) continue;
    const bool isFolder = entry.is_directory(ec);
    if (LinkTo(entry.path(), work.path / name, isFolder)) continue;
    Say("note: copying " + DisplayName(name) +
        " for the preview, since this system allows no link to it");
    fs::copy(entry.path(), work.path / name, fs::copy_options::recursive);
  }
  Say(WebAddressLine({{"the menu", program}}, o.web));
  CopyMenu(program, work.path / programName, o.web);
  MakeExecutable(work.path / programName);
  const RunResult run = Run({(work.path / programName).native()}, work.path);
  ThrowIfInterrupted();
  if (!run.started) throw Failure{"cannot start the menu (" + run.error + ")"};
  return run.status;
}

int Main(const std::vector<HostString>& args) {
  Options o;
  try {
    o = Parse(args);
  } catch (const UsageError& e) {
    Say(e.what + "; see autorun-disc " +
        (e.command.empty() ? std::string("--help") : "help " + e.command));
    return kFailure;
  }
  if (!o.show.empty()) {
    Write(false, o.show);
    return kClean;
  }
  // The catalogue named for its folder.
  std::error_code ec;
  if (o.folder && o.folder->filename() == "info.txt" && fs::is_regular_file(*o.folder, ec)) {
    o.folder = o.folder->has_parent_path() ? o.folder->parent_path() : fs::path(".");
  }
  try {
    if (o.command == "check") {
      if (o.json) return CheckAsJson(o);
      const std::optional<CheckResult> result = CheckAsText(o);
      if (result) SayLinuxMenuSystems(FindPrograms(o, false, false).gtk);
      return result ? ExitStatus(*result) : kFailure;
    }
    if (o.command == "preview") return Preview(o);
    // From here on an interruption stops xorriso and removes what was made, as this unwinds.
    CatchInterruptions();
    if (o.command == "build") return Build(o);
    return Iso(o);
  } catch (const Interrupted&) {
  } catch (const Failure& e) {
    if (Interruption() == 0) {
      Say(e.what);
      return e.status;
    }
  } catch (const fs::filesystem_error& e) {
    if (Interruption() == 0) Say(Explain(e));
  } catch (const std::exception& e) {
    if (Interruption() == 0) Say(e.what());
  }
  // Whatever failed after an interruption came, the interruption is why.
  if (const int interruption = Interruption()) {
    Say("interrupted; what was made is removed");
    EndInterrupted(interruption);
  }
  return kFailure;
}

}  // namespace
}  // namespace disc

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
#else
int main(int argc, char** argv) {
#endif
  std::vector<disc::HostString> args(argv + 1, argv + argc);
  const int status = disc::Main(args);
  if (disc::OutputFailed()) {
    disc::Write(true,
                "autorun-disc: cannot write to standard output (is its disc full, or the "
                "program reading it gone?); the output is incomplete\n");
    return 3;
  }
  return status;
}
