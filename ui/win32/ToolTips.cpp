// Tool tips: one tool-tip control per form shows the hints of all its controls.
#include "Native.h"

namespace ui::win32 {

void AddTooltip(NativeControl* c, const std::string& hint) {
  HWND& tip = c->form->tooltip;
  if (tip == nullptr) {
    tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                          WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, c->form->hwnd, nullptr, instance, nullptr);
  }
  if (tip == nullptr) return;
  std::wstring text = Wide(hint);
  TTTOOLINFOW ti{};
  ti.cbSize = sizeof ti;
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = GetParent(c->hwnd);
  ti.uId = reinterpret_cast<UINT_PTR>(c->hwnd);
  ti.lpszText = text.data();
  if (SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti))) c->tipWindow = ti.hwnd;
}

void RemoveTooltip(NativeControl* c) {
  if (c->tipWindow == nullptr || c->form->tooltip == nullptr) return;
  TTTOOLINFOW ti{};
  ti.cbSize = sizeof ti;
  ti.hwnd = c->tipWindow;
  ti.uId = reinterpret_cast<UINT_PTR>(c->hwnd);
  SendMessageW(c->form->tooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

}  // namespace ui::win32
