#include "preview.h"

#include <cstdlib>
#include <system_error>

#include "menus.h"
#include "names.h"
#include "web.h"

namespace disc {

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

}  // namespace disc
