// Splitters: a bar of our own class that captures the mouse while its left button is down and
// reports the drag in screen coordinates; the layer moves the bar and resizes its neighbour.
#include <windowsx.h>

#include "Native.h"

namespace ui::win32 {
namespace {

constexpr wchar_t kSplitterClass[] = L"AutoRunSplitter";

struct NativeSplitter : NativeControl {
  bool dragging = false;  // the mouse is captured
};

Point ScreenPoint(HWND h, LPARAM lp) {
  POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  ClientToScreen(h, &p);
  return {p.x, p.y};
}

void Report(NativeControl* c, MouseAction action, Point p) {
  if (c->sink != nullptr) c->sink->OnNativeMouse(action, p);
}

LRESULT CALLBACK SplitterProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* c = static_cast<NativeSplitter*>(ControlOf(h));
  if (c == nullptr) return DefWindowProcW(h, msg, wp, lp);
  switch (msg) {
    case WM_NCDESTROY:
      Detach(c);
      return DefWindowProcW(h, msg, wp, lp);
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      FillBackground(dc, ps.rcPaint, c);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
      SetCapture(h);
      c->dragging = true;
      Report(c, MouseAction::Down, ScreenPoint(h, lp));
      return 0;
    case WM_MOUSEMOVE:
      if (c->dragging) Report(c, MouseAction::Move, ScreenPoint(h, lp));
      return 0;
    case WM_LBUTTONUP:
      if (c->dragging) {
        c->dragging = false;
        ReleaseCapture();
        Report(c, MouseAction::Up, ScreenPoint(h, lp));
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Capture taken away mid-drag (another window, Alt+Tab): the drag ends where it is.
      if (c->dragging) {
        c->dragging = false;
        POINT p;
        GetCursorPos(&p);
        Report(c, MouseAction::Up, {p.x, p.y});
      }
      return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace

void RegisterSplitterClass() {
  WNDCLASSEXW wc = WindowClass(kSplitterClass, SplitterProc, IDC_SIZEWE);
  RegisterClassExW(&wc);
}

NativeControl* CreateSplitter(HWND parent, const ControlDesc& desc) {
  return NewControl<NativeSplitter>(
      CreateChild(kSplitterClass, L"", 0, 0, parent, desc.bounds, false));
}

}  // namespace ui::win32
