#include "menus.h"

#include <system_error>
#include <vector>

#include "elf.h"

namespace disc {
namespace {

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

}  // namespace

Programs DefaultPrograms(const Options& o) {
  return {FindMenu(o.win32Program, "autorun.exe", "win32"),
          FindMenu(o.linuxProgram, "autorun", "linux"), o.web};
}

Programs FindPrograms(const Options& o, bool needWin32, bool needLinux) {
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
  if (needLinux) {
    require(p.linux, o.linuxProgram.has_value(), "Linux menu", "linux", "--linux-program");
  }
  return p;
}

void SayLinuxMenuSystems(const fs::path& menu) {
  std::error_code ec;
  if (fs::is_regular_file(menu, ec)) Say("note: " + LinuxMenuSystems(menu.lexically_normal()));
}

}  // namespace disc
