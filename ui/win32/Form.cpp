// Forms: top-level windows of our own class. The layer decides what closing, resizing, the
// context menu and activation do, and where the focus goes; the form only reports them.
#include <windowsx.h>

#include "Native.h"

namespace ui::win32 {
namespace {

constexpr wchar_t kFormClass[] = L"AutoRunForm";

// The control of ours inside the form that has the keyboard focus, or nullptr.
NativeControl* FocusedControl(HWND form) {
  HWND focus = GetFocus();
  if (focus == nullptr || !IsChild(form, focus)) return nullptr;
  for (HWND w = focus; w != nullptr && w != form; w = GetParent(w)) {
    if (NativeControl* c = ControlOf(w)) return c;
  }
  return nullptr;
}

BOOL CALLBACK TellSysColorChange(HWND child, LPARAM) {
  SendMessageW(child, WM_SYSCOLORCHANGE, 0, 0);
  return TRUE;
}

LRESULT CALLBACK FormProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* f = static_cast<NativeForm*>(ControlOf(h));
  if (f == nullptr) return DefWindowProcW(h, msg, wp, lp);
  LRESULT result = 0;
  if (RouteParentMessage(msg, wp, lp, result)) return result;
  switch (msg) {
    case WM_TIMER:
      if (wp != kMakeTooltips) break;
      KillTimer(h, kMakeTooltips);
      MakeTooltips(f);
      return 0;
    case WM_NCDESTROY:
      Detach(f);
      return DefWindowProcW(h, msg, wp, lp);
    case WM_CLOSE:
      if (f->sink != nullptr) f->sink->OnNativeClose();
      return 0;
    case WM_SYSCOMMAND:
      // An owned window minimised alone would shrink to a caption on the desktop.
      if (IsSysCommand(wp, SC_MINIMIZE) && f == mainForm && applicationWindow != nullptr) {
        MinimizeApplication();
        return 0;
      }
      break;
    case WM_SIZE:
      if (f->sink != nullptr && wp != SIZE_MINIMIZED) {
        f->sink->OnNativeResize({LOWORD(lp), HIWORD(lp)});
      }
      return 0;
    case WM_CONTEXTMENU: {
      Point p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      if (p.x == -1 && p.y == -1) {
        NativeControl* focused = FocusedControl(h);
        p = platform::KeyboardMenuPoint(focused != nullptr ? focused : f);
      }
      if (f->sink != nullptr) f->sink->OnNativeContextMenu(p);
      return 0;
    }
    case WM_ERASEBKGND: {
      RECT rc;
      GetClientRect(h, &rc);
      FillBackground(reinterpret_cast<HDC>(wp), rc, f);
      return 1;
    }
    case WM_ACTIVATE:
      // Which control gets the focus back when the form is active again is the layer's choice;
      // without one, the form takes it itself.
      if (f->sink == nullptr) break;
      if (LOWORD(wp) == WA_INACTIVE) {
        f->sink->OnNativeDeactivate(FocusedControl(h));
      } else if (!HIWORD(wp) && f->sink->OnNativeActivate()) {
        return 0;
      }
      break;
    case WM_SETFOCUS:
      if (f->sink != nullptr && f->sink->OnNativeActivate()) return 0;
      break;
    case WM_SETTINGCHANGE:
      if (wp != SPI_SETHIGHCONTRAST) break;
      [[fallthrough]];
    case WM_SYSCOLORCHANGE:
      // Top-level windows receive it; the standard controls inside want it too.
      if (msg == WM_SYSCOLORCHANGE) {
        EnumChildWindows(h, TellSysColorChange, 0);
      }
      if (f->sink != nullptr) f->sink->OnNativeSchemeChange();
      RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
      return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

// Registers the form class with the icons of `iconId`, and returns it. The first form made (the
// main window) brings its icons to the class and needs none of its own: each icon given to a
// window is one more round of work for the system (under Wine, an X property made again).
int RegisterFormClass(int iconId) {
  WNDCLASSEXW wc = WindowClass(kFormClass, FormProc, IDC_ARROW);
  SetIcons(wc, iconId);
  RegisterClassExW(&wc);
  return iconId;
}

}  // namespace

// No form has a task-bar button of its own: the application window has it.
NativeForm* mainForm = nullptr;

}  // namespace ui::win32

namespace ui::platform {

using namespace ui::win32;

namespace {

// Where a window of this size stands in the middle of the work area of the main screen.
POINT CentredOnScreen(int width, int height) {
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi);
  const RECT& work = mi.rcWork;
  return {work.left + ((work.right - work.left) - width) / 2,
          work.top + ((work.bottom - work.top) - height) / 2};
}

}  // namespace

Handle CreateForm(const FormDesc& desc, EventSink* sink) {
  auto* f = new NativeForm;
  f->kind = ControlKind::Form;
  f->form = f;
  f->sink = sink;
  f->font = win32::Font(desc.font);
  f->textColor = desc.font.color;
  f->ownBack = true;
  f->backColor = desc.color;

  const DWORD style =
      WS_CLIPCHILDREN | (desc.borderIcons == BorderIcons::All
                             ? WS_OVERLAPPEDWINDOW
                             : WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME);
  RECT rc{0, 0, desc.clientSize.cx, desc.clientSize.cy};
  AdjustWindowRectEx(&rc, style, FALSE, 0);
  const int iconId = desc.iconId != 0 ? desc.iconId : applicationIcon;
  static const int classIcon = RegisterFormClass(iconId);
  if (applicationWindow == nullptr) CreateApplicationWindow();
  const int width = rc.right - rc.left, height = rc.bottom - rc.top;
  // A form to be shown centred is made there, rather than moved there when it is shown: moving a
  // window costs a round of messages.
  const POINT at =
      desc.centred ? CentredOnScreen(width, height) : POINT{CW_USEDEFAULT, CW_USEDEFAULT};
  HWND h = CreateWindowExW(0, kFormClass, Wide(desc.caption).c_str(), style, at.x, at.y, width,
                           height, HasWindow(desc.owner) ? desc.owner->hwnd : applicationWindow,
                           nullptr, instance, nullptr);
  if (h == nullptr) {
    delete f;
    return nullptr;
  }
  Attach(f, h);
  if (iconId != classIcon) SetIcons(h, iconId);
  if (mainForm == nullptr) mainForm = f;
  return f;
}

void ShowForm(Handle handle, bool) {
  if (!HasWindow(handle)) return;
  HWND h = handle->hwnd;
  // Underline the Alt shortcuts and show focus rectangles from the start, not only after Alt. Set
  // while the window is still hidden, its controls are drawn once, already so.
  SendMessageW(h, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEACCEL | UISF_HIDEFOCUS), 0);
  if (!IsWindowVisible(h)) {
    // A list filled while the form was hidden takes its painting back before the form shows,
    // not once it is idle: under Wine a long list does so many times faster while hidden than
    // while visible (scripts/bench windows times the start-up on a catalogue of 10,000 names).
    for (NativeControl* c : static_cast<NativeForm*>(handle)->controls) EndDeferredRedraw(c);
    // ShowWindow erases the form and every control at once, and each is painted later anyway.
    // Deferred, each window is erased in its first WM_PAINT, with the device context it paints
    // with: under Wine a device context costs a round of server requests per window.
    SendMessageW(h, WM_SHOWWINDOW, TRUE, 0);
    SetWindowPos(h, HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_DEFERERASE);
  }
  SetForegroundWindow(h);
}

Point KeyboardMenuPoint(Handle control) {
  RECT rc{};
  if (HasWindow(control)) GetWindowRect(control->hwnd, &rc);
  return {rc.left + 4, rc.top + 4};
}

void HideForm(Handle form) {
  if (!HasWindow(form)) return;
  // A hidden owned window hands the activation back to its owner, not to another program.
  HWND owner = GetWindow(form->hwnd, GW_OWNER);
  const bool wasActive = GetActiveWindow() == form->hwnd;
  ShowWindow(form->hwnd, SW_HIDE);
  if (wasActive && owner != nullptr && IsWindowEnabled(owner)) SetActiveWindow(owner);
}

void SetEnabled(Handle form, bool enabled) {
  if (!HasWindow(form)) return;
  EnableWindow(form->hwnd, enabled ? TRUE : FALSE);
  // A modal window hidden while this one was still disabled left the activation nowhere in
  // this program: take it back, as Windows does for an owner enabled before the hiding.
  if (enabled && IsWindowVisible(form->hwnd)) {
    HWND active = GetActiveWindow();
    if (active == nullptr || !IsWindowVisible(active)) SetForegroundWindow(form->hwnd);
  }
}

}  // namespace ui::platform
