// POSIX side of the tool: byte file names, /proc/self/exe, fork and exec, signals.
#include <fcntl.h>
#include <signal.h>
#ifdef __linux__
#include <sys/prctl.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#endif
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "Utf8.h"
#include "platform.h"
#include "text.h"

namespace disc {
std::string DisplayName(const fs::path& path) {
  return encoding::Utf8FromCatalogue(path.native());
}

std::string RockRidgeName(const NativeString& name) {
  return name;
}

fs::path OwnExecutable() {
  return fs::read_symlink("/proc/self/exe");
}

namespace {

// OnInterruption and Run share these two, so they have the volatile type that a signal handler may
// write. `child` is 0 while no started program is running.
volatile sig_atomic_t interruption = 0;
volatile sig_atomic_t child = 0;

void OnInterruption(int signal) {
  if (interruption == 0) interruption = signal;
  // kill with id 0 would signal the tool's whole process group, so nothing is sent before a child
  // is noted.
  if (child > 0) kill(child, SIGKILL);
}

constexpr int kCaught[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

RunResult Run(const std::vector<NativeString>& argv, const fs::path& folder,
              const std::function<void(std::string_view)>& errorLines) {
  RunResult result;
  std::vector<char*> args;
  for (const NativeString& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The child tells why exec failed through a pipe that exec closes; its standard error comes
  // through another where it is read.
  int failure[2], error[2] = {-1, -1};
  if (pipe2(failure, O_CLOEXEC) != 0 || (errorLines && pipe2(error, O_CLOEXEC) != 0)) {
    result.error = std::strerror(errno);
    return result;
  }
  // No interruption between the fork and the note of the child's id: it would miss the child.
  sigset_t caught, old;
  sigemptyset(&caught);
  for (int s : kCaught) sigaddset(&caught, s);
  sigprocmask(SIG_BLOCK, &caught, &old);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
#ifdef __linux__
    prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    if (getppid() != parent) _exit(127);
    for (int s : kCaught) signal(s, SIG_DFL);
    sigprocmask(SIG_SETMASK, &old, nullptr);
    if (error[1] >= 0) dup2(error[1], STDERR_FILENO);
    int e = 0;
    if (chdir(folder.c_str()) != 0) {
      e = errno;
    } else {
      execvp(args[0], args.data());
      e = errno;
    }
    (void)!write(failure[1], &e, sizeof e);
    _exit(127);
  }
  const int forkError = errno;
  if (pid > 0) child = pid;
  sigprocmask(SIG_SETMASK, &old, nullptr);
  if (pid > 0 && interruption != 0) kill(pid, SIGKILL);
  close(failure[1]);
  if (error[1] >= 0) close(error[1]);
  if (pid < 0) {
    close(failure[0]);
    if (error[0] >= 0) close(error[0]);
    result.error = std::strerror(forkError);
    return result;
  }
  int e = 0;
  ssize_t got;
  while ((got = read(failure[0], &e, sizeof e)) < 0 && errno == EINTR) {
  }
  close(failure[0]);
  if (error[0] >= 0) {
    std::string pending;
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(error[0], buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      pending.append(buffer, static_cast<std::size_t>(n));
      std::size_t end;
      while ((end = pending.find_first_of("\r\n")) != std::string::npos) {
        if (end > 0) errorLines(std::string_view(pending).substr(0, end));
        pending.erase(0, end + 1);
      }
    }
    if (!pending.empty()) errorLines(pending);
    close(error[0]);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  child = 0;
  if (got == static_cast<ssize_t>(sizeof e)) {
    result.error = std::strerror(e);
    return result;
  }
  result.started = true;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

void CatchInterruptions() {
  struct sigaction action = {};
  action.sa_handler = OnInterruption;
  // System calls that a signal breaks into are resumed where the system allows it, instead of
  // failing with EINTR.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int s : kCaught) sigaction(s, &action, nullptr);
}

int Interruption() {
  return interruption;
}

void EndInterrupted(int signal) {
  // Neither death by a signal nor _exit flushes stdio, so waiting output is written first.
  std::fflush(stdout);
  ::signal(signal, SIG_DFL);
  // Raised with the default action, so that whoever started the tool sees it ended by that signal;
  // the _exit is reached only if the signal did not end it.
  raise(signal);
  _exit(128 + signal);
}

long ProcessId() {
  return static_cast<long>(getpid());
}

bool ProcessRuns(long id) {
  // Signal 0 only tests for the process, and EPERM means that it exists but belongs to someone
  // else. Ids of 0 and below would address groups of processes.
  return id > 0 && (kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM);
}

bool ErrorIsTerminal() {
  return isatty(STDERR_FILENO) != 0;
}

fs::path MakeTempFolder(const fs::path& parent, const std::string& prefix) {
  std::string name = (parent / (prefix + "XXXXXX")).native();
  if (!mkdtemp(name.data())) {
    throw fs::filesystem_error("cannot write in", parent,
                               std::error_code(errno, std::generic_category()));
  }
  return name;
}

std::string FileSystemType(const fs::path& folder) {
#ifdef __linux__
  struct stat st;
  if (stat(folder.c_str(), &st) != 0) return {};
  // The mount of the folder's device; where it is mounted more than once, each mount is of the
  // same file system.
  const std::string device =
      std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
  std::ifstream mounts("/proc/self/mountinfo");
  std::string line;
  while (std::getline(mounts, line)) {
    // ID PARENT MAJOR:MINOR ROOT MOUNT-POINT OPTIONS [TAGS...] - TYPE SOURCE OPTIONS; the names
    // in it have their spaces escaped.
    std::istringstream fields(line);
    std::string id, parent, dev, type;
    fields >> id >> parent >> dev;
    const std::size_t dash = line.find(" - ");
    if (dev != device || dash == std::string::npos) continue;
    std::istringstream(line.substr(dash + 3)) >> type;
    if (!type.empty()) return type;
  }
  // Without /proc: the file systems a stick is formatted with, by their magic numbers.
  struct statfs info;
  if (statfs(folder.c_str(), &info) != 0) return {};
  switch (static_cast<unsigned long>(info.f_type)) {
    case 0x4d44:
      return "vfat";
    case 0x2011bab0:
      return "exfat";
    case 0x5346544e:
    case 0x7366746e:
      return "ntfs";
    default:
      return {};
  }
#else
  (void)folder;
  return {};
#endif
}

bool LinkTo(const fs::path& target, const fs::path& link, bool) {
  std::error_code ec;
  fs::create_symlink(target, link, ec);
  return !ec;
}

void RemoveLinkFolder(const fs::path& folder) noexcept {
  std::error_code ec;
  fs::remove_all(folder, ec);  // takes a symbolic link for itself
}

void MakeExecutable(const fs::path& file) {
  // A file system that keeps no execute bits (FAT) refuses the change; the menu starts from there
  // all the same, through autorun.sh.
  std::error_code ec;
  fs::permissions(file, fs::perms(0755), ec);
}

bool MayExecute(const fs::path& file) {
  std::error_code ec;
  const fs::perms perms = fs::status(file, ec).permissions();
  // A failed status reports unknown permissions, which have the execute bits set, so `ec` must be
  // tested as well.
  return !ec && (perms & (fs::perms::owner_exec | fs::perms::group_exec |
                          fs::perms::others_exec)) != fs::perms::none;
}

void Write(bool error, std::string_view utf8) {
  std::FILE* f = error ? stderr : stdout;
  std::fwrite(utf8.data(), 1, utf8.size(), f);
}

bool OutputFailed() {
  return std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
}

std::error_code ReadError(const fs::path& file) {
  const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::error_code(errno, std::generic_category());
  close(fd);
  return {};
}

}  // namespace disc
