#include "build.h"

#include <cstdlib>
#include <system_error>

#include "autorun_sh.h"
#include "check.h"
#include "progress.h"
#include "report.h"
#include "target.h"
#include "web.h"

namespace disc {
namespace {

// OUT as named, without a trailing separator ("-o /media/stick/" is the folder itself).
fs::path OutPath(const fs::path& out) {
  fs::path path = out;
  while (!path.has_filename() && path.has_relative_path()) path = path.parent_path();
  return path;
}

void SayNotes(const std::vector<std::string>& notes) {
  for (const std::string& n : notes) Say("note: " + n);
}

std::string Megabytes(std::uintmax_t bytes) {
  return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB";
}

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

}  // namespace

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
  Say(WebAddressLine({{"the Windows menu", m.programs.win32}, {"the Linux menu", m.programs.linux}},
                     o.web));
  SayLinuxMenuSystems(m.programs.linux);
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
  for (const fs::path& p : {m.programs.win32, m.programs.linux}) m.bytes += fs::file_size(p, ec);
  return m;
}

void WriteOwnFiles(const fs::path& into, const Programs& programs, const Copied& copied) {
  CopyMenu(programs.win32, into / "autorun.exe", programs.web);
  CopyMenu(programs.linux, into / "autorun", programs.web);
  for (const char* menu : {"autorun.exe", "autorun"}) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(into / menu, ec);
    if (copied && !ec) copied(size);
  }
  MakeExecutable(into / "autorun");
  WriteFile(into / "autorun.sh", kAutorunSh);
  MakeExecutable(into / "autorun.sh");
}

void RequireSpace(const fs::path& where, std::uintmax_t bytes) {
  std::error_code ec;
  const fs::space_info space = fs::space(where, ec);
  if (!ec && space.available < bytes) {
    throw Failure{"not enough space: the disc needs " + Megabytes(bytes) + ", and the device of " +
                  DisplayName(where) + " has " + Megabytes(space.available) + " free"};
  }
}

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

namespace {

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

}  // namespace

int Build(const Options& o) {
  // From here on an interruption removes what was made, as this unwinds.
  CatchInterruptions();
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

}  // namespace disc
