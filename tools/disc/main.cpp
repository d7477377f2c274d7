// autorun-disc: checks a disc folder's catalogue, stages a disc for Windows and Linux from it,
// makes an ISO image of it, or opens the menu on it.
#include <cstdio>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "check.h"
#include "disc.h"
#include "platform.h"
#include "text.h"

namespace disc {
namespace {

constexpr int kClean = 0, kErrors = 2, kFailure = 3;

const char kUsage[] =
    "usage: autorun-disc check FOLDER [--json]\n"
    "       autorun-disc build FOLDER -o OUT [--force] [PROGRAMS]\n"
    "       autorun-disc iso FOLDER -o IMAGE.iso [--force] [PROGRAMS]\n"
    "       autorun-disc preview FOLDER [PROGRAMS]\n"
    "PROGRAMS: --win32-program FILE (autorun.exe), --linux-program FILE (the GTK menu);\n"
    "by default those of build/win32 and build/linux beside this tool's own build folder.\n";

struct UsageError {
  std::string what;
};

struct Options {
  std::string command;
  std::optional<fs::path> folder, out, win32, linux;
  bool json = false, force = false;
};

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

const char* SeverityName(Severity s) {
  return s == Severity::Error ? "error" : "warning";
}

std::string Summary(const CheckResult& r) {
  std::string text = r.errors + r.warnings == 0
                         ? "no errors or warnings"
                         : Plural(r.errors, "error") + ", " + Plural(r.warnings, "warning");
  return text + "; the menu lists " + Plural(r.programs, "program");
}

// The check in compiler form on standard output; the summary last.
std::optional<CheckResult> CheckAsText(const fs::path& folder) {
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
int CheckAsJson(const fs::path& folder) {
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
    out.text += "],\n\"title\":" + JsonString(result.title) +
                ",\"programs\":" + std::to_string(result.programs) +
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

Options Parse(const std::vector<HostString>& args) {
  Options o;
  if (args.empty()) throw UsageError{"no command"};
  o.command = DisplayName(args[0]);
  if (o.command != "check" && o.command != "build" && o.command != "iso" &&
      o.command != "preview") {
    throw UsageError{"unknown command " + Quote(o.command)};
  }
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string a = DisplayName(args[i]);
    auto value = [&]() -> fs::path {
      if (i + 1 == args.size()) throw UsageError{a + " needs a value"};
      return args[++i];
    };
    if (a == "--json" && o.command == "check") {
      o.json = true;
    } else if (a == "--force" && (o.command == "build" || o.command == "iso")) {
      o.force = true;
    } else if (a == "-o" && (o.command == "build" || o.command == "iso")) {
      o.out = value();
    } else if (a == "--win32-program" && o.command != "check") {
      o.win32 = value();
    } else if (a == "--linux-program" && o.command != "check") {
      o.linux = value();
    } else if (a.starts_with("-") && a.size() > 1) {
      throw UsageError{"unknown option " + Quote(a) + " for " + o.command};
    } else if (!o.folder) {
      o.folder = args[i];
    } else {
      throw UsageError{"one FOLDER only"};
    }
  }
  if (!o.folder) throw UsageError{"no FOLDER"};
  if ((o.command == "build" || o.command == "iso") && !o.out) throw UsageError{"no -o OUT"};
  return o;
}

struct Failure {
  std::string what;
};

// The menu programs: named by options, or those built beside this tool's build folder.
Programs FindPrograms(const Options& o, bool needWin32, bool needLinux) {
  const fs::path builds = OwnExecutable().parent_path().parent_path();
  Programs p{o.win32.value_or(builds / "win32" / "autorun.exe"),
             o.linux.value_or(builds / "linux" / "autorun")};
  auto require = [](const fs::path& file, bool named, const char* what, const char* preset,
                    const char* option) {
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) return;
    throw Failure{std::string("no ") + what + " at " + DisplayName(file.lexically_normal()) +
                  (named ? ""
                         : std::string(": build it with `cmake --preset ") + preset +
                               " && cmake --build --preset " + preset + "`, or name one with " +
                               option + " FILE")};
  };
  if (needWin32) require(p.win32, o.win32.has_value(), "Windows menu", "win32", "--win32-program");
  if (needLinux) require(p.linux, o.linux.has_value(), "Linux menu", "linux", "--linux-program");
  return p;
}

bool Inside(const fs::path& inner, const fs::path& outer) {
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;  // a trailing separator
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

// Runs the check for build and iso; false (with the reason said) when they must not go on.
std::optional<CheckResult> CheckBeforeMaking(const Options& o, int& status) {
  std::optional<CheckResult> result = CheckAsText(*o.folder);
  if (!result) {
    status = kFailure;
  } else if (result->errors > 0 && !o.force) {
    Say("not making the disc: the catalogue has " + Plural(result->errors, "error") +
        "; mend them, or make it anyway with --force");
    status = kErrors;
    result.reset();
  }
  return result;
}

void CheckPlace(const Options& o, const fs::path& out) {
  const fs::path folder = fs::canonical(*o.folder);
  const fs::path target = fs::weakly_canonical(out);
  if (Inside(target, folder)) {
    throw Failure{DisplayName(out) + " lies inside " + DisplayName(*o.folder) +
                  ", which is never written into; make the disc elsewhere"};
  }
  if (Inside(folder, target)) {
    throw Failure{DisplayName(*o.folder) + " lies inside " + DisplayName(out) +
                  ", which would be replaced; make the disc elsewhere"};
  }
}

void SayNotes(const std::vector<std::string>& notes) {
  for (const std::string& n : notes) Say("note: " + n);
}

int Build(const Options& o) {
  int status = kClean;
  const std::optional<CheckResult> checked = CheckBeforeMaking(o, status);
  if (!checked) return status;
  const fs::path out = *o.out;
  CheckPlace(o, out);
  std::error_code ec;
  const bool exists = fs::exists(fs::symlink_status(out, ec));
  if (exists && !(fs::is_directory(out, ec) && fs::is_empty(out, ec)) && !o.force) {
    throw Failure{DisplayName(out) + " exists and is not empty; use --force to replace it"};
  }
  const Programs programs = FindPrograms(o, true, true);
  const fs::path parent = fs::absolute(out).parent_path();
  const std::string name = DisplayName(out.filename());
  const fs::path stage = MakeTempFolder(parent, "." + name + ".staging-");
  fs::path old;
  try {
    std::vector<std::string> notes;
    Stage(*o.folder, stage, programs, checked->title, notes);
    SayNotes(notes);
    if (exists) {
      old = MakeTempFolder(parent, "." + name + ".old-");
      fs::rename(out, old / "out");
    }
    fs::rename(stage, out);
  } catch (...) {
    fs::remove_all(stage, ec);
    if (!old.empty() && !fs::exists(out, ec)) fs::rename(old / "out", out, ec);
    if (!old.empty()) fs::remove_all(old, ec);
    throw;
  }
  if (!old.empty()) fs::remove_all(old, ec);
  Say("disc staged in " + DisplayName(out));
  return kClean;
}

int Iso(const Options& o) {
  int status = kClean;
  const std::optional<CheckResult> checked = CheckBeforeMaking(o, status);
  if (!checked) return status;
  const fs::path image = *o.out;
  CheckPlace(o, image);
  std::error_code ec;
  if (fs::exists(fs::symlink_status(image, ec)) && !o.force) {
    throw Failure{DisplayName(image) + " exists; use --force to replace it"};
  }
  if (fs::is_directory(image, ec)) throw Failure{DisplayName(image) + " is a folder"};
  const Programs programs = FindPrograms(o, true, true);
  const fs::path parent = fs::absolute(image).parent_path();
  const fs::path work = MakeTempFolder(parent, "." + DisplayName(image.filename()) + ".tmp-");
  try {
    const fs::path stage = work / "disc";
    fs::create_directory(stage);
    std::vector<std::string> notes;
    Stage(*o.folder, stage, programs, checked->title, notes);
    SayNotes(notes);
    const fs::path made = work / "image.iso";
    const std::string volumeId = VolumeId(checked->title);
    const RunResult run = Run(XorrisoArguments(stage, made, volumeId), parent);
    if (!run.started) {
      throw Failure{"cannot start xorriso (" + run.error +
                    "): install it (apt-get install xorriso); no image made"};
    }
    if (run.status != 0 || !fs::is_regular_file(made, ec)) {
      throw Failure{"xorriso failed (exit status " + std::to_string(run.status) +
                    "); no image made"};
    }
    fs::rename(made, image);
    Say("image " + DisplayName(image) + " made, volume id " + volumeId);
  } catch (...) {
    fs::remove_all(work, ec);
    throw;
  }
  fs::remove_all(work, ec);
  return kClean;
}

// The menu of this system on the folder as the disc would show it: from a temporary folder that
// holds links to the folder's files (copies where links are not to be had) and a copy of the
// program, which finds its catalogue beside its own file.
int Preview(const Options& o) {
  std::error_code ec;
  if (!fs::is_directory(*o.folder, ec)) throw Failure{"no such folder: " + DisplayName(*o.folder)};
#ifdef _WIN32
  const Programs programs = FindPrograms(o, true, false);
  const fs::path program = programs.win32;
  const char* programName = "autorun.exe";
#else
  const Programs programs = FindPrograms(o, false, true);
  const fs::path program = programs.linux;
  const char* programName = "autorun";
#endif
  const fs::path folder = fs::absolute(*o.folder);
  const fs::path work = MakeTempFolder(fs::temp_directory_path(), "autorun-preview-");
  RunResult run;
  try {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      const fs::path name = entry.path().filename();
      if (IsOwnName(name)) continue;
#ifdef _WIN32
      fs::copy(entry.path(), work / name, fs::copy_options::recursive);
#else
      fs::create_symlink(entry.path(), work / name);
#endif
    }
    fs::copy_file(program, work / programName);
    MakeExecutable(work / programName);
    run = Run({(work / programName).native()}, work);
  } catch (...) {
    fs::remove_all(work, ec);
    throw;
  }
  fs::remove_all(work, ec);
  if (!run.started) throw Failure{"cannot start the menu (" + run.error + ")"};
  return run.status;
}

int Main(const std::vector<HostString>& args) {
  Options o;
  try {
    o = Parse(args);
  } catch (const UsageError& e) {
    Say(e.what);
    Write(true, kUsage);
    return kFailure;
  }
  try {
    if (o.command == "check") {
      if (o.json) return CheckAsJson(*o.folder);
      const std::optional<CheckResult> result = CheckAsText(*o.folder);
      return result ? ExitStatus(*result) : kFailure;
    }
    if (o.command == "build") return Build(o);
    if (o.command == "iso") return Iso(o);
    return Preview(o);
  } catch (const Failure& e) {
    Say(e.what);
  } catch (const fs::filesystem_error& e) {
    Say(std::string(e.what()));
  } catch (const std::exception& e) {
    Say(e.what());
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
  std::fflush(stdout);
  return status;
}
