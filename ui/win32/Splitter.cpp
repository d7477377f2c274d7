// Splitters: a bar with no window of its own. The window it lies in (its host) paints it, gives it
// its cursor and hands it the mouse: the bar captures the mouse for the host while its left button
// is down and reports the drag in screen coordinates; the layer moves the bar and resizes its
// neighbour. A window less is one round of creation and painting less under Wine.
#include <windowsx.h>

#include <utility>

#include "Native.h"

namespace ui::win32 {
namespace {

// The splitter being dragged: its host has the mouse captured.
NativeControl* dragging = nullptr;

bool IsSplitter(const NativeControl* c) {
  return !c->isForm && c->kind == ControlKind::Splitter;
}

// The splitters that `host` hosts, each with its rectangle in the host's client area.
template <class F>
void ForEachSplitter(HWND host, const NativeControl* hostRecord, F f) {
  for (NativeControl* c : hostRecord->form->controls) {
    RECT rc;
    if (IsSplitter(c) && HostRect(c, rc) == host) f(c, rc);
  }
}

NativeControl* SplitterAt(HWND host, const NativeControl* hostRecord, POINT client) {
  NativeControl* found = nullptr;
  ForEachSplitter(host, hostRecord, [&](NativeControl* c, const RECT& rc) {
    if (PtInRect(&rc, client)) found = c;
  });
  return found;
}

Point ScreenPoint(HWND host, LPARAM lp) {
  POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  ClientToScreen(host, &p);
  return {p.x, p.y};
}

void Report(NativeControl* c, MouseAction action, Point p) {
  if (c->sink != nullptr) c->sink->OnNativeMouse(action, p);
}

}  // namespace

NativeControl* CreateSplitter(HWND, const ControlDesc&) {
  auto* c = new NativeControl;
  c->windowless = true;
  return c;
}

void PaintSplitters(HWND host, const NativeControl* hostRecord, HDC dc) {
  ForEachSplitter(host, hostRecord,
                  [&](NativeControl* c, const RECT& rc) { FillBackground(dc, rc, c); });
}

bool RouteSplitterMouse(HWND host, const NativeControl* hostRecord, UINT msg, WPARAM wp,
                        LPARAM lp) {
  switch (msg) {
    case WM_SETCURSOR: {
      if (reinterpret_cast<HWND>(wp) != host || LOWORD(lp) != HTCLIENT) return false;
      POINT p;
      GetCursorPos(&p);
      ScreenToClient(host, &p);
      const NativeControl* c = SplitterAt(host, hostRecord, p);
      if (c == nullptr || c->cursor == nullptr) return false;
      SetCursor(c->cursor);
      return true;
    }
    case WM_LBUTTONDOWN: {
      NativeControl* c = SplitterAt(host, hostRecord, {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      if (c == nullptr) return false;
      SetCapture(host);
      dragging = c;
      Report(c, MouseAction::Down, ScreenPoint(host, lp));
      return true;
    }
    case WM_MOUSEMOVE:
      if (dragging == nullptr || GetCapture() != host) return false;
      Report(dragging, MouseAction::Move, ScreenPoint(host, lp));
      return true;
    case WM_LBUTTONUP: {
      if (dragging == nullptr) return false;
      NativeControl* c = std::exchange(dragging, nullptr);
      ReleaseCapture();
      Report(c, MouseAction::Up, ScreenPoint(host, lp));
      return true;
    }
    case WM_CAPTURECHANGED: {
      // Capture taken away mid-drag (another window, Alt+Tab): the drag ends where it is.
      if (dragging == nullptr) return false;
      NativeControl* c = std::exchange(dragging, nullptr);
      POINT p;
      GetCursorPos(&p);
      Report(c, MouseAction::Up, {p.x, p.y});
      return true;
    }
  }
  return false;
}

void ForgetSplitter(const NativeControl* c) {
  if (dragging != c) return;
  dragging = nullptr;
  ReleaseCapture();
}

}  // namespace ui::win32
