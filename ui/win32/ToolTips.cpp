// Tool tips: one tool-tip control per form shows the hints of all its controls. It is made when
// the form's kMakeTooltips timer fires, once the window is painted: a pointer that rests on a
// control from the very start shows its tip once it moves.
#include "Native.h"

namespace ui::win32 {

void AddTooltip(NativeControl* c, const std::string& hint) {
  c->hint = Wide(hint);
  NativeForm* form = c->form;
  if (form->tooltip != nullptr) {
    MakeTooltips(form);
  } else if (!form->tipsDue) {
    form->tipsDue = SetTimer(form->hwnd, kMakeTooltips, 0, nullptr) != 0;
    if (!form->tipsDue) MakeTooltips(form);
  }
}

void MakeTooltips(NativeForm* form) {
  form->tipsDue = false;
  for (NativeControl* c : form->controls) {
    if (c->hint.empty() || c->hwnd == nullptr || c->tipWindow != nullptr) continue;
    HWND& tip = form->tooltip;
    if (tip == nullptr) {
      tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                            WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, form->hwnd, nullptr, instance, nullptr);
    }
    if (tip == nullptr) return;
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = GetParent(c->hwnd);
    ti.uId = reinterpret_cast<UINT_PTR>(c->hwnd);
    ti.lpszText = c->hint.data();
    if (SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti))) c->tipWindow = ti.hwnd;
    c->hint.clear();
  }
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
