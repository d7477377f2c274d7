// Creating, placing and destroying controls, and what every kind of control shares: text, font,
// colours, cursor and tool tip.
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "Win32.h"

namespace ui::win32 {
namespace {

constexpr wchar_t kControlProp[] = L"AutoRun.Control";

// Standard controls are subclassed for the cursor; the rest of their behaviour stays native.
LRESULT CALLBACK ControlProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR ref) {
  auto* c = reinterpret_cast<NativeControl*>(ref);
  switch (msg) {
    case WM_SETCURSOR:
      if (c->cursor != nullptr && LOWORD(lp) == HTCLIENT) {
        SetCursor(c->cursor);
        return TRUE;
      }
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(h, ControlProc, id);
      Detach(c);
      break;
  }
  return DefSubclassProc(h, msg, wp, lp);
}

// One tool-tip control per form shows the hints of all its controls. It is made when the form's
// queue reaches kMakeTooltips, which comes before any input that could show a tip.
void AddTooltip(NativeControl* c, const std::string& hint) {
  c->hint = Wide(hint);
  NativeControl* form = c->form;
  if (form->tooltip != nullptr) {
    MakeTooltips(form);
  } else if (!form->tipsPosted) {
    form->tipsPosted = PostMessageW(form->hwnd, kMakeTooltips, 0, 0) != FALSE;
    if (!form->tipsPosted) MakeTooltips(form);
  }
}

void RemoveTooltip(NativeControl* c) {
  if (c->tooltip == nullptr || c->form->tooltip == nullptr) return;
  TTTOOLINFOW ti{};
  ti.cbSize = sizeof ti;
  ti.hwnd = c->tooltip;
  ti.uId = reinterpret_cast<UINT_PTR>(c->hwnd);
  SendMessageW(c->form->tooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

bool IsInside(const NativeControl* c, const NativeControl* ancestor) {
  for (; c != nullptr; c = c->parent) {
    if (c == ancestor) return true;
  }
  return false;
}

}  // namespace

void MakeTooltips(NativeControl* form) {
  form->tipsPosted = false;
  for (NativeControl* c : form->controls) {
    if (c->hint.empty() || c->hwnd == nullptr || c->tooltip != nullptr) continue;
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
    ti.hwnd = c->parent->hwnd;
    ti.uId = reinterpret_cast<UINT_PTR>(c->hwnd);
    ti.lpszText = c->hint.data();
    if (SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti))) c->tooltip = ti.hwnd;
    c->hint.clear();
  }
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

COLORREF ColorRef(TColor c) {
  if (IsSystemColor(c)) return GetSysColor(static_cast<int>(c & 0xFF));
  return static_cast<COLORREF>(c & 0xFFFFFF);
}

HBRUSH SolidBrush(COLORREF c) {
  static std::map<COLORREF, HBRUSH> brushes;
  HBRUSH& b = brushes[c];
  if (b == nullptr) b = CreateSolidBrush(c);
  return b;
}

HFONT Font(const FontSpec& desc) {
  static std::map<std::tuple<std::string, int, bool>, HFONT> fonts;
  const int height = static_cast<int>(std::lround(desc.height * platform::DesignScale()));
  HFONT& f = fonts[{desc.name, height, desc.bold}];
  if (f == nullptr) {
    f = CreateFontW(-height, 0, 0, 0, desc.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                    DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    DEFAULT_PITCH | FF_DONTCARE, Wide(desc.name).c_str());
  }
  return f;
}

COLORREF BackColor(const NativeControl* c) {
  while (!c->ownBack && c->parent != nullptr) c = c->parent;
  return c->ownBack ? c->backColor : GetSysColor(COLOR_BTNFACE);
}

NativeControl* FromHwnd(HWND hwnd) {
  return static_cast<NativeControl*>(GetPropW(hwnd, kControlProp));
}

void Attach(NativeControl* c, HWND hwnd) {
  c->hwnd = hwnd;
  SetPropW(hwnd, kControlProp, c);
}

void Detach(NativeControl* c) {
  if (c->hwnd != nullptr) RemovePropW(c->hwnd, kControlProp);
  c->hwnd = nullptr;
}

bool RouteParentMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case kRedrawList: {
      NativeControl* c = FromHwnd(reinterpret_cast<HWND>(lp));
      if (c == nullptr) return false;
      c->redrawDeferred = false;
      SendMessageW(c->hwnd, WM_SETREDRAW, TRUE, 0);
      InvalidateRect(c->hwnd, nullptr, TRUE);
      result = 0;
      return true;
    }
    case WM_COMMAND: {
      NativeControl* c = lp != 0 ? FromHwnd(reinterpret_cast<HWND>(lp)) : nullptr;
      if (c == nullptr) return false;
      OnCommand(c, HIWORD(wp));
      result = 0;
      return true;
    }
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      NativeControl* c = FromHwnd(reinterpret_cast<HWND>(lp));
      if (c == nullptr) return false;
      HDC dc = reinterpret_cast<HDC>(wp);
      const COLORREF back = BackColor(c);
      SetTextColor(dc, c->textColor);
      SetBkColor(dc, back);
      result = reinterpret_cast<LRESULT>(SolidBrush(back));
      return true;
    }
  }
  return false;
}

}  // namespace ui::win32

namespace ui::platform {

using namespace ui::win32;

Handle CreateControl(Handle form, Handle parent, const ControlSpec& desc, EventSink* sink) {
  auto* c = new NativeControl;
  c->kind = desc.kind;
  c->sink = sink;
  c->form = form;
  c->parent = parent != nullptr ? parent : form;
  c->font = win32::Font(desc.font);
  c->textColor = ColorRef(desc.font.color);
  c->ownBack = desc.color != clDefault;
  c->backColor = ColorRef(desc.color);
  c->bevel = desc.bevel;
  c->alignment = desc.alignment;
  if (desc.cursor == TCursor::crHandPoint) c->cursor = LoadCursorW(nullptr, IDC_HAND);
  if (desc.cursor == TCursor::crHSplit) c->cursor = LoadCursorW(nullptr, IDC_SIZEWE);

  HWND parentHwnd = c->parent->hwnd;
  HWND h = nullptr;
  switch (desc.kind) {
    case ControlKind::Panel:
      h = CreatePanelWindow(parentHwnd, desc);
      break;
    case ControlKind::Splitter:
      h = CreateSplitterWindow(parentHwnd);
      break;
    default:
      h = CreateStandardControl(parentHwnd, desc);
      // Only for a cursor of its own: under Wine a subclassed control takes four times as long
      // over every message (a list box over each of its entries).
      if (h != nullptr && c->cursor != nullptr) {
        SetWindowSubclass(h, ControlProc, 1, reinterpret_cast<DWORD_PTR>(c));
      }
      break;
  }
  if (h == nullptr) {
    delete c;
    return nullptr;
  }
  Attach(c, h);
  SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(c->font), FALSE);
  if (!desc.hint.empty()) AddTooltip(c, desc.hint);
  form->controls.push_back(c);
  return c;
}

void Destroy(Handle h) {
  if (h == nullptr) return;
  NativeControl* form = h->form;
  h->sink = nullptr;
  if (h->isForm) {
    for (NativeControl* c : form->controls) c->sink = nullptr;
    // The controls' windows and the form's tool tips go with the form's window.
    if (h->hwnd != nullptr) DestroyWindow(h->hwnd);
    for (NativeControl* c : form->controls) delete c;
    FormDestroyed(h);
    delete h;
    return;
  }
  // A panel's children lose their windows with it; their records stay until their own Destroy
  // (or the form's), so that a handle the layer still holds never dangles.
  for (NativeControl* c : form->controls) {
    if (c != h && IsInside(c, h)) c->sink = nullptr;
  }
  RemoveTooltip(h);
  if (h->hwnd != nullptr) DestroyWindow(h->hwnd);
  for (NativeControl* c : form->controls) {
    if (c != h && IsInside(c, h)) c->hwnd = nullptr;
  }
  // Its children now hang from its parent, so that no record points to a deleted one.
  for (NativeControl* c : form->controls) {
    if (c->parent == h) c->parent = h->parent;
  }
  std::erase(form->controls, h);
  delete h;
}

void SetBounds(Handle h, Rect r) {
  if (h->hwnd == nullptr) return;
  MoveWindow(h->hwnd, r.left, r.top, r.width, r.height, TRUE);
}

void SetText(Handle h, const std::string& text) {
  if (h->hwnd == nullptr) return;
  std::wstring w = Wide(text);
  if (!h->isForm && h->kind == ControlKind::Memo) w = WithCrLf(w);
  SetWindowTextW(h->hwnd, w.c_str());
}

Size MeasureText(Handle h, const std::string& text) {
  const std::wstring w = Wide(text);
  HDC dc = GetDC(h->hwnd);
  HGDIOBJ old = SelectObject(dc, h->font);
  SIZE s{};
  GetTextExtentPoint32W(dc, w.c_str(), static_cast<int>(w.size()), &s);
  if (w.empty()) {
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    s.cy = tm.tmHeight;
  }
  SelectObject(dc, old);
  ReleaseDC(h->hwnd, dc);
  return {s.cx, s.cy};
}

void SetFocus(Handle control) {
  if (control->hwnd == nullptr) return;
  ::SetFocus(control->hwnd);
  control->form->savedFocus = control->isForm ? nullptr : control->hwnd;
}

int ListAdd(Handle list, const std::string& text) {
  if (list->hwnd == nullptr) return -1;
  const std::wstring w = Wide(text);
  // A list box that repaints after every addition takes twice as long to fill; entries come in
  // runs (a whole catalogue at once), so painting waits until the program is idle again.
  if (!list->redrawDeferred) {
    SendMessageW(list->hwnd, WM_SETREDRAW, FALSE, 0);
    list->redrawDeferred = true;
    PostMessageW(GetParent(list->hwnd), kRedrawList, 0, reinterpret_cast<LPARAM>(list->hwnd));
  }
  // Catalogues mostly come in order. The sorted list box finds each entry's place by a binary
  // search that compares it with a dozen entries; one that sorts after the last entry lands at
  // the end, where one comparison (the list box's own: its locale, case ignored) puts it too.
  if (!list->lastKnown) {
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
  const bool atEnd = list->lastKnown &&
                     (list->entries == 0 ||
                      CompareStringW(list->locale, NORM_IGNORECASE, list->lastEntry.c_str(), -1,
                                     w.c_str(), -1) == CSTR_LESS_THAN);
  const auto index = static_cast<int>(SendMessageW(list->hwnd, atEnd ? LB_INSERTSTRING : LB_ADDSTRING,
                                                   atEnd ? static_cast<WPARAM>(-1) : 0,
                                                   reinterpret_cast<LPARAM>(w.c_str())));
  if (index < 0) {
    list->lastKnown = false;
  } else if (list->lastKnown) {
    if (index == list->entries) list->lastEntry = w;
    ++list->entries;
  }
  return index;
}

void ListClear(Handle list) {
  SendMessageW(list->hwnd, LB_RESETCONTENT, 0, 0);
  list->lastKnown = false;
}

int ListGetSelected(Handle list) {
  const auto i = static_cast<int>(SendMessageW(list->hwnd, LB_GETCURSEL, 0, 0));
  return i < 0 ? -1 : i;
}

void ListSetSelected(Handle list, int index) {
  SendMessageW(list->hwnd, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

}  // namespace ui::platform
