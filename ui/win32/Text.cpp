// Window text: the line breaks the multi-line edit needs, the "&" before a button's or menu
// item's Alt letter.
#include "Win32.h"

namespace ui::win32 {

std::wstring WithAmpersand(const std::string& text, int mnemonic) {
  std::string marked;
  marked.reserve(text.size() + 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (static_cast<int>(i) == mnemonic) marked += '&';
    if (text[i] == '&') marked += '&';
    marked += text[i];
  }
  return Wide(marked);
}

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

void SetText(Handle h, const std::string& text, int mnemonic) {
  if (h->hwnd == nullptr) return;
  if (!h->isForm && h->kind == ControlKind::Memo) {
    SetMemoText(h, Wide(text));
    return;
  }
  const bool button = !h->isForm && h->kind == ControlKind::Button;
  SetWindowTextW(h->hwnd, (button ? WithAmpersand(text, mnemonic) : Wide(text)).c_str());
}

}  // namespace ui::platform
