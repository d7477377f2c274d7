// Window text, and the line breaks the multi-line edit needs in it.
#include "Win32.h"

namespace ui::win32 {

std::wstring WithCrLf(const std::wstring& s) {
  std::wstring out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == L'\n' && (i == 0 || s[i - 1] != L'\r')) out += L'\r';
    out += s[i];
  }
  return out;
}

}  // namespace ui::win32

namespace ui::platform {

using namespace ui::win32;

void SetText(Handle h, const std::string& text) {
  if (h->hwnd == nullptr) return;
  if (!h->isForm && h->kind == ControlKind::Memo) {
    SetMemoText(h, Wide(text));
    return;
  }
  SetWindowTextW(h->hwnd, Wide(text).c_str());
}

}  // namespace ui::platform
