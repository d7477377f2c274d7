// List boxes: the native sorted LISTBOX, whose collation is the order the user sees; a double
// click is reported.
#include "Native.h"

namespace ui::win32 {
namespace {

struct NativeListBox : NativeControl {
  void OnCommand(WORD code) override {
    if (code == LBN_DBLCLK) sink->OnNativeDblClick();
  }
  bool redrawDeferred = false;  // entries are being added, painting waits
};

NativeListBox* ListOf(Handle h) {
  return static_cast<NativeListBox*>(h);
}

}  // namespace

void EndDeferredRedraw(NativeControl* c) {
  if (c->kind != ControlKind::ListBox || !ListOf(c)->redrawDeferred) return;
  ListOf(c)->redrawDeferred = false;
  SendMessageW(c->hwnd, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(c->hwnd, nullptr, TRUE);
}

NativeControl* CreateListBox(HWND parent, const ControlDesc& desc) {
  const DWORD style = WS_VSCROLL | LBS_SORT | LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT |
                      (desc.tabStop ? WS_TABSTOP : 0);
  return NewControl<NativeListBox>(CreateChild(
      L"LISTBOX", L"", style, desc.border ? WS_EX_CLIENTEDGE : 0, parent, desc.bounds, true));
}

}  // namespace ui::win32

namespace ui::platform {

int ListAdd(Handle h, const std::string& text) {
  if (!win32::HasWindow(h)) return -1;
  win32::NativeListBox* list = win32::ListOf(h);
  // A list box that repaints after every addition takes far longer to fill (scripts/bench windows
  // times the start-up on 2,000 and 10,000 names); entries come in runs (a whole catalogue at
  // once), so painting waits until the program is idle again.
  if (!list->redrawDeferred) {
    SendMessageW(list->hwnd, WM_SETREDRAW, FALSE, 0);
    list->redrawDeferred = true;
    PostMessageW(GetParent(list->hwnd), win32::kRedrawList, 0,
                 reinterpret_cast<LPARAM>(list->hwnd));
  }
  const auto index = static_cast<int>(
      SendMessageW(h->hwnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(win32::Wide(text).c_str())));
  if (index >= 0) return index;
  // A list box out of room reports it only through its answer.
  if (index == LB_ERRSPACE) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return -1;
}

void ListClear(Handle h) {
  if (!win32::HasWindow(h)) return;
  SendMessageW(h->hwnd, LB_RESETCONTENT, 0, 0);
}

int ListGetSelected(Handle list) {
  if (!win32::HasWindow(list)) return -1;
  const auto i = static_cast<int>(SendMessageW(list->hwnd, LB_GETCURSEL, 0, 0));
  return i < 0 ? -1 : i;
}

void ListSetSelected(Handle list, int index) {
  if (!win32::HasWindow(list)) return;
  SendMessageW(list->hwnd, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

}  // namespace ui::platform
