// autorun-disc's command line: the table of its commands, which drives both dispatch and help,
// and the parser of their options. Each command is a module of its own: check (report.cpp),
// build (build.cpp), iso (iso.cpp), preview (preview.cpp).
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "build.h"
#include "command.h"
#include "files.h"
#include "iso.h"
#include "platform.h"
#include "preview.h"
#include "report.h"
#include "status.h"
#include "text.h"
#include "version.h"
#include "web.h"

namespace disc {
namespace {

const char kCheckUsage[] =
    "usage: autorun-disc check FOLDER [--json]\n"
    "\n"
    "Reads FOLDER/info.txt with the menu's own reader and reports every line that would make the\n"
    "disc misbehave, in the form compilers use, then a summary line.\n"
    "  --json   the same findings as one JSON document\n"
    "Exit status: 0 clean, 1 warnings only, 2 errors, 3 could not check.\n";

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

// The options of both commands that make a disc, after each one's own.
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

const char kPreviewUsage[] =
    "usage: autorun-disc preview FOLDER [--web URL] [PROGRAMS]\n"
    "\n"
    "Opens this system's menu on FOLDER as the disc would show it; nothing is written there.\n"
    "  --web URL               the web address the menu shows and opens, as --web of build\n"
    "  --win32-program FILE, --linux-program FILE   the menu to open (see autorun-disc help "
    "build)\n";

struct Command {
  const char* name;
  const char* synopsis;  // its line in the overview: what follows the name, then what it does
  const char* summary;
  const char* usage;  // help COMMAND
  // For the commands that make a disc: what -o names; they take kMakingOptions too.
  const char* out;
  bool menus;  // takes --web and the menus' options
  int (*run)(const Options&);
};

const Command kCommands[] = {
    {"check", "FOLDER [--json]", "every catalogue line that would make the disc misbehave",
     kCheckUsage, nullptr, false, RunCheck},
    {"build", "FOLDER -o OUT [...]", "the disc's files in the folder OUT (a USB stick, say)",
     kBuildUsage, "OUT", true, Build},
    {"iso", "FOLDER -o IMAGE.iso [...]", "the disc's ISO image (Joliet and Rock Ridge) to burn",
     kIsoUsage, "IMAGE.iso", true, Iso},
    {"preview", "FOLDER [PROGRAMS]", "this system's menu on the folder, nothing written there",
     kPreviewUsage, nullptr, true, Preview},
};

// A line of the overview: the synopsis in a column of its own.
std::string OverviewLine(const std::string& synopsis, const char* summary) {
  std::string line = "  " + synopsis;
  line.resize(std::max<std::size_t>(line.size() + 1, 34), ' ');
  return line + summary + "\n";
}

std::string Overview() {
  std::string text = "autorun-disc " AUTORUN_VERSION
                     ": checks a disc folder's catalogue (info.txt) and makes from the folder a "
                     "disc\n"
                     "whose menu starts on Windows and on Linux.\n"
                     "\n"
                     "usage: autorun-disc COMMAND FOLDER [OPTIONS]\n";
  for (const Command& c : kCommands)
    text += OverviewLine(std::string(c.name) + " " + c.synopsis, c.summary);
  text += OverviewLine("help [COMMAND]", "this text, or a command's own");
  text += OverviewLine("--version", "the version");
  return text +
         "\n"
         "Exit status: 0 clean, 1 warnings only, 2 errors in the folder, 3 could not do its job\n"
         "(bad usage included). `--` ends the options: what follows is FOLDER.\n";
}

std::string Usage(const Command& c) {
  return std::string(c.usage) + (c.out ? kMakingOptions : "");
}

const Command* FindCommand(const std::string& name) {
  for (const Command& c : kCommands) {
    if (name == c.name) return &c;
  }
  return nullptr;
}

// "check, build, iso or preview".
std::string CommandNames() {
  std::string names;
  const std::size_t n = std::size(kCommands);
  for (std::size_t i = 0; i < n; ++i) {
    names += (i == 0 ? "" : i + 1 == n ? " or " : ", ") + std::string(kCommands[i].name);
  }
  return names;
}

// Bad usage: one line, and where to read more.
struct UsageError {
  explicit UsageError(std::string w, std::string c = {})
      : what(std::move(w)), command(std::move(c)) {}
  std::string what;
  std::string command;  // whose usage to point at; empty for the whole
};

// What the command line asks for: a command to run with its options, or a text to print.
struct CommandLine {
  const Command* command = nullptr;
  Options options;
  std::string show;
};

CommandLine Parse(const std::vector<NativeString>& args) {
  CommandLine line;
  if (args.empty()) throw UsageError{"no command given"};
  const std::string first = DisplayName(args[0]);
  if (first == "--help" || first == "-h" || first == "help") {
    const Command* c = args.size() == 2 ? FindCommand(DisplayName(args[1])) : nullptr;
    if (args.size() == 1) {
      line.show = Overview();
    } else if (c) {
      line.show = Usage(*c);
    } else {
      throw UsageError{"help takes one command: " + CommandNames()};
    }
    return line;
  }
  if (first == "--version") {
    if (args.size() > 1) throw UsageError{"--version takes nothing after it"};
    line.show = "autorun-disc " AUTORUN_VERSION "\n";
    return line;
  }
  const Command* command = FindCommand(first);
  if (!command) {
    throw UsageError{(first.starts_with("-") ? "unknown option " : "unknown command ") +
                     Quote(first)};
  }
  line.command = command;
  const std::string name = command->name;
  const bool making = command->out != nullptr;
  Options& o = line.options;
  bool options = true;
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string a = DisplayName(args[i]);
    if (options && a == "--") {
      options = false;
      continue;
    }
    if (!options || !a.starts_with("-") || a == "-") {
      if (o.folder) throw UsageError{"one FOLDER only, and " + Quote(a) + " is a second", name};
      o.folder = args[i];
      continue;
    }
    // --name=value as well as --name value.
    std::optional<NativeString> attached;
    if (const std::size_t eq = a.find('='); a.starts_with("--") && eq != std::string::npos) {
      const NativeString& arg = args[i];
      attached = arg.substr(arg.size() - (a.size() - eq - 1));
      a.resize(eq);
    }
    auto value = [&]() -> fs::path {
      if (attached) return *attached;
      if (i + 1 == args.size()) throw UsageError{a + " needs a value", name};
      return args[++i];
    };
    auto flag = [&](bool& b) {
      if (attached) throw UsageError{a + " takes no value", name};
      b = true;
    };
    if (a == "--help" || a == "-h") {
      line.show = Usage(*command);
      return line;
    } else if (a == "--json" && name == "check") {
      flag(o.json);
    } else if (a == "--despite-errors" && making) {
      flag(o.despiteErrors);
    } else if (a == "--replace" && making) {
      flag(o.replace);
    } else if ((a == "-o" || a == "--out") && making) {
      o.out = value();
    } else if (a == "--web" && command->menus) {
      const std::string web = DisplayName(value());
      if (const std::string problem = WebAddressProblem(web); !problem.empty())
        throw UsageError{"--web " + Quote(web) + ": " + problem, name};
      o.web = web;
    } else if (a == "--win32-program" && command->menus) {
      o.win32Program = value();
    } else if (a == "--linux-program" && command->menus) {
      o.linuxProgram = value();
    } else if (a == "--file-system" && name == "build") {
      // Not in the help: it stands in for the detection where tests have no stick to write.
      o.fileSystem = DisplayName(value());
    } else if (a == "--force" && making) {
      throw UsageError{
          "--force is two options now: --despite-errors (make the disc although the "
          "catalogue has errors) and --replace (replace an existing OUT)",
          name};
    } else {
      throw UsageError{"unknown option " + Quote(a) + " for " + name, name};
    }
  }
  if (!o.folder) throw UsageError{"no FOLDER given", name};
  if (making && !o.out) throw UsageError{std::string("no -o ") + command->out + " given", name};
  return line;
}

int Main(const std::vector<NativeString>& args) {
  CommandLine line;
  try {
    line = Parse(args);
  } catch (const UsageError& e) {
    Say(e.what + "; see autorun-disc " +
        (e.command.empty() ? std::string("--help") : "help " + e.command));
    return kFailure;
  }
  if (!line.show.empty()) {
    Write(false, line.show);
    return kClean;
  }
  Options& o = line.options;
  // The catalogue named for its folder.
  std::error_code ec;
  if (o.folder && o.folder->filename() == "info.txt" && fs::is_regular_file(*o.folder, ec)) {
    o.folder = o.folder->has_parent_path() ? o.folder->parent_path() : fs::path(".");
  }
  try {
    return line.command->run(o);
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
  std::vector<disc::NativeString> args(argv + 1, argv + argc);
  const int status = disc::Main(args);
  if (disc::OutputFailed()) {
    disc::Write(true,
                "autorun-disc: cannot write to standard output (is its disc full, or the "
                "program reading it gone?); the output is incomplete\n");
    return disc::kFailure;
  }
  return status;
}
