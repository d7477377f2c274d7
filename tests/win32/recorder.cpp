// Stands in for a program's installer in the end-to-end tests: appends the path it was started
// from and its command line to the file that AUTORUN_E2E_LOG names, one line each, in UTF-8.
#include <windows.h>

#include <string>

namespace {

void Append(HANDLE file, const std::wstring& text) {
  std::string bytes(static_cast<std::size_t>(text.size()) * 4 + 1, '\0');
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                    bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr);
  bytes.resize(static_cast<std::size_t>(n));
  bytes += '\n';
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  wchar_t log[1024];
  if (GetEnvironmentVariableW(L"AUTORUN_E2E_LOG", log, 1024) == 0) return 1;
  wchar_t self[4096];
  const DWORD n = GetModuleFileNameW(nullptr, self, 4096);
  HANDLE file = CreateFileW(log, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  Append(file, std::wstring(self, n) + L"|" + GetCommandLineW());
  CloseHandle(file);
  return 0;
}
