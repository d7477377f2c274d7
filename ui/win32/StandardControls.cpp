// The controls Windows provides: list box, push button, static label and multi-line edit. They
// keep their native behaviour (sorting, keyboard, editing); their notifications are reported.
#include "Win32.h"

namespace ui::win32 {

HWND CreateStandardControl(HWND parent, const ControlSpec& desc) {
  static int nextId = 100;
  DWORD style = WS_CHILD | WS_VISIBLE | (desc.tabStop ? WS_TABSTOP : 0);
  DWORD exStyle = 0;
  const wchar_t* cls = L"STATIC";
  std::wstring text = Wide(desc.caption);
  switch (desc.kind) {
    case ControlKind::ListBox:
      // The native sorted list: its collation is the order the user sees.
      cls = L"LISTBOX";
      style |= WS_VSCROLL | LBS_SORT | LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT;
      if (desc.border) exStyle |= WS_EX_CLIENTEDGE;
      text.clear();
      break;
    case ControlKind::Button:
      cls = L"BUTTON";
      style |= BS_PUSHBUTTON;
      break;
    case ControlKind::Label:
      // A label is one line. The static control's centred and right-aligned styles break lines
      // at words, so that a text a pixel wider than the label would lose its last word to a
      // second line that is never seen; with SS_CENTERIMAGE they draw a single line. A label
      // sized to its text is drawn from its left edge: the layer has placed it, and its width
      // holds the glyphs' overhang too (see MeasureText).
      style |=
          SS_NOTIFY | (desc.autoSize                                  ? SS_LEFTNOWORDWRAP
                       : desc.alignment == TAlignment::taCenter       ? SS_CENTER | SS_CENTERIMAGE
                       : desc.alignment == TAlignment::taRightJustify ? SS_RIGHT | SS_CENTERIMAGE
                                                                      : SS_LEFTNOWORDWRAP);
      break;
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

void OnCommand(NativeControl* c, WORD code) {
  if (c->sink == nullptr) return;
  switch (c->kind) {
    case ControlKind::Button:
      if (code == BN_CLICKED) c->sink->OnNativeClick();
      break;
    case ControlKind::Label:
      if (code == STN_CLICKED) c->sink->OnNativeClick();
      break;
    case ControlKind::ListBox:
      if (code == LBN_DBLCLK) c->sink->OnNativeDblClick();
      break;
    default:
      break;
  }
}

}  // namespace ui::win32
