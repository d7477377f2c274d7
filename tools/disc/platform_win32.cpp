// Windows side of the tool: wide file names read from the ANSI code page, GetModuleFileNameW,
// CreateProcessW.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <random>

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

std::string RockRidgeName(const HostString& name) {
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

RunResult Run(const std::vector<HostString>& argv, const fs::path& folder,
              const std::function<void(std::string_view)>&) {
  RunResult result;
  std::wstring line;
  for (const HostString& a : argv) AppendArgument(line, a);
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
