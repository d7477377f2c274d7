// POSIX side of the tool: byte file names, /proc/self/exe, posix_spawnp.
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "Utf8.h"
#include "platform.h"
#include "text.h"

extern char** environ;

namespace disc {
std::string DisplayName(const fs::path& path) {
  return encoding::Utf8FromCatalogue(path.native());
}

std::string RockRidgeName(const HostString& name) {
  return name;
}

fs::path OwnExecutable() {
  return fs::read_symlink("/proc/self/exe");
}

RunResult Run(const std::vector<HostString>& argv, const fs::path& folder) {
  RunResult result;
  std::vector<char*> args;
  for (const HostString& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The child's own folder, without touching ours: a tiny wrapper is not worth it, so chdir
  // around the spawn (the tool has one thread).
  const fs::path here = fs::current_path();
  fs::current_path(folder);
  struct sigaction ignore = {}, oldInt = {}, oldQuit = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  pid_t pid;
  const int error = posix_spawnp(&pid, args[0], nullptr, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  fs::current_path(here);
  if (error != 0) {
    result.error = std::strerror(error);
  } else {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.started = true;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  return result;
}

fs::path MakeTempFolder(const fs::path& parent, const std::string& prefix) {
  std::string name = (parent / (prefix + "XXXXXX")).native();
  if (!mkdtemp(name.data())) {
    throw fs::filesystem_error("cannot make a temporary folder", parent,
                               std::error_code(errno, std::generic_category()));
  }
  return name;
}

void MakeExecutable(const fs::path& file) {
  fs::permissions(file, fs::perms(0755));
}

bool MayExecute(const fs::path& file) {
  std::error_code ec;
  const fs::perms perms = fs::status(file, ec).permissions();
  return !ec && (perms & (fs::perms::owner_exec | fs::perms::group_exec |
                          fs::perms::others_exec)) != fs::perms::none;
}

void Write(bool error, std::string_view utf8) {
  std::FILE* f = error ? stderr : stdout;
  std::fwrite(utf8.data(), 1, utf8.size(), f);
}

}  // namespace disc
