// Windows side of the tool: wide file names read from the ANSI code page, GetModuleFileNameW,
// CreateProcessW.
#include <windows.h>
#include <winioctl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "Utf8.h"
#include "Wide.h"
#include "platform.h"
#include "text.h"

namespace disc {

namespace {

using encoding::Wide;

// One argument as the C runtime's command-line parser reads it back.
void AppendArgument(std::wstring& line, const std::wstring& arg) {
  if (!line.empty()) line += L' ';
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) {
    line += arg;
    return;
  }
  line += L'"';
  std::size_t slashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++slashes;
    } else if (c == L'"') {
      line.append(slashes * 2 + 1, L'\\');
      slashes = 0;
    } else {
      line.append(slashes, L'\\');
      slashes = 0;
    }
    if (c != L'\\') line += c;
  }
  line.append(slashes * 2, L'\\');
  line += L'"';
}

}  // namespace

std::string DisplayName(const fs::path& path) {
  const std::u8string u8 = path.u8string();
  return std::string(u8.begin(), u8.end());
}

std::string RockRidgeName(const NativeString& name) {
  return DisplayName(name);
}

fs::path OwnExecutable() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n < buffer.size()) {
      buffer.resize(n);
      return buffer;
    }
    buffer.resize(buffer.size() * 2);
  }
}

namespace {

volatile LONG interruption = 0;
HANDLE volatile child = nullptr;

BOOL WINAPI OnInterruption(DWORD event) {
  InterlockedCompareExchange(&interruption, static_cast<LONG>(event) + 1, 0);
  if (HANDLE c = child) TerminateProcess(c, STATUS_CONTROL_C_EXIT);
  return TRUE;
}

}  // namespace

RunResult Run(const std::vector<NativeString>& argv, const fs::path& folder,
              const std::function<void(std::string_view)>&) {
  RunResult result;
  std::wstring line;
  for (const NativeString& a : argv) AppendArgument(line, a);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                      &startup, &process)) {
    result.error = "error " + std::to_string(GetLastError());
    return result;
  }
  child = process.hProcess;
  if (interruption != 0) TerminateProcess(process.hProcess, STATUS_CONTROL_C_EXIT);
  WaitForSingleObject(process.hProcess, INFINITE);
  child = nullptr;
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  result.started = true;
  result.status = static_cast<int>(code);
  return result;
}

void CatchInterruptions() {
  SetConsoleCtrlHandler(OnInterruption, TRUE);
}

int Interruption() {
  return static_cast<int>(interruption);
}

void EndInterrupted(int) {
  std::fflush(stdout);
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

long ProcessId() {
  return static_cast<long>(GetCurrentProcessId());
}

bool ProcessRuns(long id) {
  const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
  if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
  const bool runs = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return runs;
}

bool ErrorIsTerminal() {
  return false;  // the progress is read from xorriso's standard error, which is not read here
}

fs::path MakeTempFolder(const fs::path& parent, const std::string& prefix) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path folder = parent / (prefix + std::to_string(random()));
    if (CreateDirectoryW(folder.c_str(), nullptr)) return folder;
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw fs::filesystem_error(
      "cannot write in", parent,
      std::error_code(static_cast<int>(GetLastError()), std::system_category()));
}

std::string FileSystemType(const fs::path& folder) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(folder, ec);
  std::wstring root(absolute.native().size() + MAX_PATH, L'\0');
  wchar_t type[MAX_PATH + 1] = {};
  if (ec || !GetVolumePathNameW(absolute.c_str(), root.data(), static_cast<DWORD>(root.size())) ||
      !GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, nullptr, type,
                             MAX_PATH + 1)) {
    return {};
  }
  return DisplayName(fs::path(type));
}

namespace {

// A junction: a folder whose reparse point names another folder, which any user may make on NTFS.
bool MakeJunction(const fs::path& target, const fs::path& link) {
  if (!CreateDirectoryW(link.c_str(), nullptr)) return false;
  const HANDLE h = CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  bool made = false;
  if (h != INVALID_HANDLE_VALUE) {
    const std::wstring substitute = L"\\??\\" + target.native(), print = target.native();
    // The mount point's reparse data: tag, length, a reserved word, then the offsets and lengths
    // of the two names, which follow with a terminating NUL each.
    const std::size_t names = (substitute.size() + 1 + print.size() + 1) * sizeof(wchar_t);
    std::vector<unsigned char> buffer(8 + 8 + names);
    auto put16 = [&](std::size_t at, std::size_t v) {
      buffer[at] = static_cast<unsigned char>(v);
      buffer[at + 1] = static_cast<unsigned char>(v >> 8);
    };
    const std::uint32_t tag = IO_REPARSE_TAG_MOUNT_POINT;
    std::memcpy(buffer.data(), &tag, 4);
    put16(4, 8 + names);
    put16(8, 0);
    put16(10, substitute.size() * sizeof(wchar_t));
    put16(12, (substitute.size() + 1) * sizeof(wchar_t));
    put16(14, print.size() * sizeof(wchar_t));
    std::memcpy(buffer.data() + 16, substitute.c_str(), (substitute.size() + 1) * sizeof(wchar_t));
    std::memcpy(buffer.data() + 16 + (substitute.size() + 1) * sizeof(wchar_t), print.c_str(),
                (print.size() + 1) * sizeof(wchar_t));
    DWORD returned = 0;
    made = DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, buffer.data(),
                           static_cast<DWORD>(buffer.size()), nullptr, 0, &returned, nullptr);
    CloseHandle(h);
  }
  if (!made) RemoveDirectoryW(link.c_str());
  return made;
}

}  // namespace

namespace {

// Whether `link` leads to a folder or a file, as it should: some systems claim to have made a link
// that is not there.
bool Leads(const fs::path& link, bool folder) {
  const DWORD attributes = GetFileAttributesW(link.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if (((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) != folder) return false;
  if (!folder) {
    const HANDLE h = CreateFileW(link.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
  }
  WIN32_FIND_DATAW found;
  const HANDLE find = FindFirstFileW((link / L"*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return true;
}

}  // namespace

bool LinkTo(const fs::path& target, const fs::path& link, bool folder) {
  const DWORD kind = folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0;
  const auto made = [&](bool done) {
    if (done && Leads(link, folder)) return true;
    if (done && folder) RemoveDirectoryW(link.c_str());
    if (done && !folder) DeleteFileW(link.c_str());
    return false;
  };
  return made(CreateSymbolicLinkW(link.c_str(), target.c_str(),
                                  kind | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) ||
         made(CreateSymbolicLinkW(link.c_str(), target.c_str(), kind)) ||
         made(folder ? MakeJunction(target, link)
                     : CreateHardLinkW(link.c_str(), target.c_str(), nullptr));
}

void RemoveLinkFolder(const fs::path& folder) noexcept {
  WIN32_FIND_DATAW found;
  const HANDLE find = FindFirstFileW((folder / L"*").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const fs::path path = folder / name;
      const DWORD attributes = found.dwFileAttributes;
      SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
      if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        DeleteFileW(path.c_str());
      } else if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        RemoveDirectoryW(path.c_str());  // the link alone, never the folder it leads to
      } else {
        RemoveLinkFolder(path);
      }
    } while (FindNextFileW(find, &found));
    FindClose(find);
  }
  RemoveDirectoryW(folder.c_str());
}

void MakeExecutable(const fs::path&) {}

bool MayExecute(const fs::path&) {
  return true;
}

namespace {
bool outputFailed = false;
}  // namespace

void Write(bool error, std::string_view utf8) {
  const HANDLE handle = GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  DWORD mode;
  bool written = false;
  DWORD count = 0;
  if (GetConsoleMode(handle, &mode)) {
    const std::wstring wide = Wide(utf8, CP_UTF8);
    written = WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &count, nullptr);
  } else {
    // Straight to the handle: no CR added before each LF, as on the other systems.
    written = WriteFile(handle, utf8.data(), static_cast<DWORD>(utf8.size()), &count, nullptr) &&
              count == utf8.size();
  }
  if (!error && !written && !utf8.empty()) outputFailed = true;
}

bool OutputFailed() {
  return outputFailed;
}

std::error_code ReadError(const fs::path& file) {
  const HANDLE h = CreateFileW(file.c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    return std::error_code(static_cast<int>(GetLastError()), std::system_category());
  }
  CloseHandle(h);
  return {};
}

}  // namespace disc
