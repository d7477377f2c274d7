// Panels: a window of our own class that paints its background, a raised bevel and its window
// text as the caption. Its children's notifications come here and go on to them.
#include "Native.h"

namespace ui::win32 {
namespace {

constexpr wchar_t kPanelClass[] = L"AutoRunPanel";

struct NativePanel : NativeControl {
  Look look;
};

void Paint(HWND h, const NativePanel* c) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT rc;
  GetClientRect(h, &rc);
  FillBackground(dc, rc, c);
  if (c->look.bevel == TBevel::bvRaised) DrawEdge(dc, &rc, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
  const int n = GetWindowTextLengthW(h);
  if (n > 0) {
    std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(h, text.data(), n + 1)));
    const UINT align = c->look.alignment == TAlignment::taCenter         ? DT_CENTER
                       : c->look.alignment == TAlignment::taRightJustify ? DT_RIGHT
                                                                         : DT_LEFT;
    HGDIOBJ old = SelectObject(dc, c->font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, TextColor(c));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rc,
              align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, old);
  }
  EndPaint(h, &ps);
}

LRESULT CALLBACK PanelProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  NativeControl* c = ControlOf(h);
  if (c == nullptr) return DefWindowProcW(h, msg, wp, lp);
  LRESULT result = 0;
  if (RouteParentMessage(msg, wp, lp, result)) return result;
  switch (msg) {
    case WM_NCDESTROY:
      Detach(c);
      return DefWindowProcW(h, msg, wp, lp);
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint(h, static_cast<NativePanel*>(c));
      return 0;
    case WM_SETTEXT:
      result = DefWindowProcW(h, msg, wp, lp);
      InvalidateRect(h, nullptr, TRUE);
      return result;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace

void RegisterPanelClass() {
  WNDCLASSEXW wc = WindowClass(kPanelClass, PanelProc, IDC_ARROW);
  wc.style = CS_HREDRAW | CS_VREDRAW;
  RegisterClassExW(&wc);
}

NativeControl* CreatePanel(HWND parent, const ControlDesc& desc) {
  auto* p = NewControl<NativePanel>(CreateChild(kPanelClass, Wide(desc.caption),
                                                WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, parent,
                                                desc.bounds, false));
  if (p != nullptr) p->look = desc.look;
  return p;
}

}  // namespace ui::win32
