// The multi-line edit Windows provides, with its native editing.
#include "Win32.h"

namespace ui::win32 {

HWND CreateStandardControl(HWND parent, const ControlSpec& desc) {
  static int nextId = 100;
  DWORD style = WS_CHILD | WS_VISIBLE | (desc.tabStop ? WS_TABSTOP : 0);
  DWORD exStyle = 0;
  const wchar_t* cls = nullptr;
  std::wstring text = Wide(desc.caption);
  switch (desc.kind) {
    case ControlKind::Memo:
      // No scroll bars; without ES_AUTOHSCROLL the lines wrap at the right edge.
      cls = L"EDIT";
      style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_LEFT;
      if (!desc.wordWrap) style |= ES_AUTOHSCROLL;
      if (desc.border) exStyle |= WS_EX_CLIENTEDGE;
      text = WithCrLf(text);
      break;
    default:
      return nullptr;
  }
  return CreateWindowExW(exStyle, cls, text.c_str(), style, 0, 0, 0, 0, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextId++)), instance,
                         nullptr);
}

}  // namespace ui::win32
