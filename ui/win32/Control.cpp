// What every control shares: creation, the cursor of its own, colours, placement, focus and
// destruction, and the routing of the notifications its parent receives back to it.
#include <utility>
#include <vector>

#include "Fail.h"
#include "Native.h"

namespace ui::win32 {
namespace {

// Each window of ours with its record. A window property would tell the same, but under Wine
// each look-up of one is a round trip to the server, and nearly every message to our windows
// looks a record up. There are a few dozen at most: a search through them is quicker than a hash.
std::vector<std::pair<HWND, NativeControl*>> records;

bool IsInside(const NativeControl* c, const NativeControl* ancestor) {
  for (; c != nullptr; c = c->parent) {
    if (c == ancestor) return true;
  }
  return false;
}

// Puts a control's window where its bounds say in its parent.
void Place(const NativeControl* c) {
  if (c->hwnd == nullptr) return;
  MoveWindow(c->hwnd, c->bounds.left, c->bounds.top, c->bounds.width, c->bounds.height, TRUE);
}

NativeControl* CreateKind(HWND parent, const ControlDesc& desc) {
  switch (desc.kind) {
    case ControlKind::Panel:
      return CreatePanel(parent, desc);
    case ControlKind::Splitter:
      return CreateSplitter(parent, desc);
    case ControlKind::Button:
      return CreateButton(parent, desc);
    case ControlKind::Label:
      return CreateLabel(parent, desc);
    case ControlKind::ListBox:
      return CreateListBox(parent, desc);
    case ControlKind::Memo:
      return CreateMemo(parent, desc);
    case ControlKind::Form:
      break;
  }
  Fail("CreateControl: " + desc.name + " is a form");
}

}  // namespace

COLORREF BackColor(const NativeControl* c) {
  while (!c->ownBack && c->parent != nullptr) c = c->parent;
  return c->ownBack ? ColorRef(c->backColor) : GetSysColor(COLOR_BTNFACE);
}

COLORREF TextColor(const NativeControl* c) {
  return ColorRef(c->textColor);
}

void FillBackground(HDC dc, const RECT& rc, const NativeControl* c) {
  FillRect(dc, &rc, SolidBrush(BackColor(c)));
}

WNDCLASSEXW WindowClass(const wchar_t* name, WNDPROC proc, const wchar_t* cursor) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hCursor = cursor != nullptr ? LoadCursorW(nullptr, cursor) : nullptr;
  wc.lpszClassName = name;
  return wc;
}

NativeControl* ControlOf(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  for (const auto& [h, c] : records) {
    if (h == hwnd) return c;
  }
  return nullptr;
}

void Attach(NativeControl* c, HWND hwnd) {
  c->hwnd = hwnd;
  records.emplace_back(hwnd, c);
}

void Detach(NativeControl* c) {
  std::erase_if(records, [c](const auto& r) { return r.second == c; });
  c->hwnd = nullptr;
}

HWND CreateChild(const wchar_t* cls, const std::wstring& text, DWORD style, DWORD exStyle,
                 HWND parent, const Rect& bounds, bool standard) {
  static int nextId = 100;
  const auto id = standard ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextId++)) : nullptr;
  return CreateWindowExW(exStyle, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, bounds.left,
                         bounds.top, bounds.width, bounds.height, parent, id, instance, nullptr);
}

bool RouteParentMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg == WM_SETCURSOR) {
    // A window asks its parent for the cursor before it sets its own (DefWindowProc), and itself
    // last: the parent sets the cursor of a child of ours, or its own.
    const NativeControl* c = ControlOf(reinterpret_cast<HWND>(wp));
    if (c == nullptr || c->cursor == nullptr || LOWORD(lp) != HTCLIENT) return false;
    SetCursor(c->cursor);
    result = TRUE;
    return true;
  }
  switch (msg) {
    case kRedrawList:
    case WM_COMMAND:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      break;
    default:
      return false;
  }
  NativeControl* c = lp != 0 ? ControlOf(reinterpret_cast<HWND>(lp)) : nullptr;
  if (c == nullptr) return false;
  result = 0;
  if (msg == kRedrawList) {
    EndDeferredRedraw(c);
  } else if (msg == WM_COMMAND) {
    if (c->sink != nullptr) c->OnCommand(HIWORD(wp));
  } else {
    HDC dc = reinterpret_cast<HDC>(wp);
    const COLORREF back = BackColor(c);
    SetTextColor(dc, TextColor(c));
    SetBkColor(dc, back);
    result = reinterpret_cast<LRESULT>(SolidBrush(back));
  }
  return true;
}

}  // namespace ui::win32

namespace ui::platform {

using namespace ui::win32;

Handle CreateControl(Handle form, Handle parent, const ControlDesc& desc, EventSink* sink) {
  if (form == nullptr || !form->IsForm()) Fail("CreateControl: " + desc.name + " has no form");
  if (parent == nullptr) parent = form;
  if (!HasWindow(form) || !HasWindow(parent)) return nullptr;
  NativeControl* c = CreateKind(parent->hwnd, desc);
  if (c == nullptr) return nullptr;
  c->bounds = desc.bounds;
  c->kind = desc.kind;
  c->sink = sink;
  c->form = static_cast<NativeForm*>(form);
  c->parent = parent;
  c->font = win32::Font(desc.font);
  c->textColor = desc.font.color;
  c->ownBack = desc.look.color != clDefault;
  c->backColor = desc.look.color;
  c->link = desc.link;
  c->action = Wide(desc.action);
  if (desc.look.cursor == TCursor::crHandPoint) c->cursor = LoadCursorW(nullptr, IDC_HAND);
  if (desc.look.cursor == TCursor::crHSplit) c->cursor = LoadCursorW(nullptr, IDC_SIZEWE);
  // A cursor of its own is set by the parent (RouteParentMessage): standard controls are not
  // subclassed for it, which under Wine would make every message to them several times slower.
  c->form->controls.push_back(c);
  Attach(c, c->hwnd);
  SendMessageW(c->hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(c->font), FALSE);
  if (!desc.hint.empty()) AddTooltip(c, desc.hint);
  return c;
}

void Destroy(Handle h) {
  if (h == nullptr) return;
  NativeForm* form = h->form;
  h->sink = nullptr;
  if (h->IsForm()) {
    for (NativeControl* c : form->controls) c->sink = nullptr;
    // The controls' windows and the form's tool tips go with the form's window.
    if (h->hwnd != nullptr) DestroyWindow(h->hwnd);
    for (NativeControl* c : form->controls) {
      Detach(c);
      delete c;
    }
    if (form == mainForm) mainForm = nullptr;
    Detach(form);
    delete form;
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
    if (c != h && IsInside(c, h)) Detach(c);
  }
  // Its children now hang from its parent, so that no record points to a deleted one.
  for (NativeControl* c : form->controls) {
    if (c->parent == h) c->parent = h->parent;
  }
  std::erase(form->controls, h);
  Detach(h);
  delete h;
}

void SetBounds(Handle h, Rect r) {
  if (h == nullptr) return;
  h->bounds = r;
  Place(h);
}

void SetFocus(Handle control) {
  if (!HasWindow(control)) return;
  ::SetFocus(control->hwnd);
}

void SetColors(Handle h, TColor background, TColor text) {
  if (h == nullptr || h->IsForm()) return;
  h->textColor = text;
  h->ownBack = background != clDefault;
  h->backColor = background;
  if (h->hwnd != nullptr) InvalidateRect(h->hwnd, nullptr, TRUE);
}

void SetAccessibleName(Handle h, const std::string& name) {
  if (h == nullptr) return;
  h->accessibleName = Wide(name);
  if (h->hwnd != nullptr)
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, h->hwnd, OBJID_CLIENT, CHILDID_SELF);
}

}  // namespace ui::platform
