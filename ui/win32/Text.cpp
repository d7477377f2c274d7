// Text at the seam is UTF-8; Windows wants UTF-16; the catalogue is in the ANSI code page.
#include "Win32.h"

namespace ui::platform {

NativeString ExecutablePath() {
  // Paths may be longer than MAX_PATH; grow until the name fits with room to spare.
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return {};
    if (n < buf.size()) {
      buf.resize(n);
      return buf;
    }
    if (buf.size() >= 32768) return {};
    buf.resize(buf.size() * 2);
  }
}

std::string DisplayFromCatalogue(std::string_view bytes) {
  return win32::Utf8(NativeFromCatalogue(bytes));
}

NativeString NativeFromCatalogue(std::string_view bytes) {
  return win32::Wide(bytes, CP_ACP);
}

NativeString NativeFromUtf8(const std::string& text) {
  return win32::Wide(text);
}

SystemError LastError() {
  const DWORD number = GetLastError();
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, number, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring w(text != nullptr ? text : L"", n);
  if (text != nullptr) LocalFree(text);
  // The system's text ends its sentence and its line; the error report ends it its own way.
  w.erase(w.find_last_not_of(L"\r\n .") + 1);
  return {static_cast<int>(number), win32::Utf8(w)};
}

}  // namespace ui::platform
