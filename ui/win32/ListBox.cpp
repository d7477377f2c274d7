// List boxes: the native sorted LISTBOX, whose collation is the order the user sees. Filling it
// is made fast here (painting waits for the end of a run, an entry that sorts last goes straight
// to the end); a double click is reported.
#include <algorithm>

#include "Native.h"

namespace ui::win32 {
namespace {

struct NativeListBox : NativeControl {
  void OnCommand(WORD code) override {
    if (code == LBN_DBLCLK) sink->OnNativeDblClick();
  }

  bool redrawDeferred = false;  // entries are being added, painting waits
  // How many entries it holds and a copy of the last one (valid while lastKnown), so that an
  // entry which sorts after all the others goes straight to the end.
  int entries = 0;
  bool lastKnown = false;
  LCID locale = 0;
  std::wstring lastEntry;
};

NativeListBox* ListOf(Handle h) {
  return static_cast<NativeListBox*>(h);
}

// Reads the count, the locale and the last entry again.
void LearnEnd(NativeListBox* list) {
  list->entries = static_cast<int>(SendMessageW(list->hwnd, LB_GETCOUNT, 0, 0));
  list->locale = static_cast<LCID>(SendMessageW(list->hwnd, LB_GETLOCALE, 0, 0));
  list->lastEntry.clear();
  bool known = list->entries >= 0;
  if (list->entries > 0) {
    const auto n = SendMessageW(list->hwnd, LB_GETTEXTLEN, list->entries - 1, 0);
    list->lastEntry.resize(static_cast<std::size_t>(std::max<LRESULT>(n, 0)) + 1);
    const auto got = n < 0 ? LB_ERR
                           : SendMessageW(list->hwnd, LB_GETTEXT, list->entries - 1,
                                          reinterpret_cast<LPARAM>(list->lastEntry.data()));
    known = got >= 0;
    list->lastEntry.resize(static_cast<std::size_t>(std::max<LRESULT>(got, 0)));
  }
  list->lastKnown = known;
}

}  // namespace

NativeControl* CreateListBox(HWND parent, const ControlDesc& desc) {
  const DWORD style = WS_VSCROLL | LBS_SORT | LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT |
                      (desc.tabStop ? WS_TABSTOP : 0);
  return NewRecord<NativeListBox>(CreateChild(
      L"LISTBOX", L"", style, desc.border ? WS_EX_CLIENTEDGE : 0, parent, desc.bounds, true));
}

void EndDeferredRedraw(NativeControl* c) {
  if (c->isForm || c->kind != ControlKind::ListBox || !ListOf(c)->redrawDeferred) return;
  ListOf(c)->redrawDeferred = false;
  SendMessageW(c->hwnd, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(c->hwnd, nullptr, TRUE);
}

}  // namespace ui::win32

namespace ui::platform {

using win32::ListOf;

int ListAdd(Handle h, const std::string& text) {
  if (!win32::HasWindow(h)) return -1;
  win32::NativeListBox* list = ListOf(h);
  const std::wstring w = win32::Wide(text);
  // A list box that repaints after every addition takes far longer to fill (scripts/bench windows
  // times the start-up on 10,000 names); entries come in runs (a whole catalogue at once), so
  // painting waits until the program is idle again.
  if (!list->redrawDeferred) {
    SendMessageW(list->hwnd, WM_SETREDRAW, FALSE, 0);
    list->redrawDeferred = true;
    PostMessageW(GetParent(list->hwnd), win32::kRedrawList, 0,
                 reinterpret_cast<LPARAM>(list->hwnd));
  }
  // Catalogues mostly come in order. The sorted list box finds each entry's place by a binary
  // search that compares it with a dozen entries; one that sorts after the last entry lands at
  // the end, where one comparison (the list box's own: its locale, case ignored) puts it too.
  if (!list->lastKnown) win32::LearnEnd(list);
  const bool atEnd =
      list->lastKnown &&
      (list->entries == 0 || CompareStringW(list->locale, NORM_IGNORECASE, list->lastEntry.c_str(),
                                            -1, w.c_str(), -1) == CSTR_LESS_THAN);
  const auto index = static_cast<int>(
      SendMessageW(list->hwnd, atEnd ? LB_INSERTSTRING : LB_ADDSTRING,
                   atEnd ? static_cast<WPARAM>(-1) : 0, reinterpret_cast<LPARAM>(w.c_str())));
  if (index < 0) {
    // A list box out of room reports it only through its answer.
    if (index == LB_ERRSPACE) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    list->lastKnown = false;
    return -1;
  } else if (list->lastKnown) {
    if (index == list->entries) list->lastEntry = w;
    ++list->entries;
  }
  return index;
}

void ListClear(Handle h) {
  if (!win32::HasWindow(h)) return;
  SendMessageW(h->hwnd, LB_RESETCONTENT, 0, 0);
  ListOf(h)->lastKnown = false;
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
