// The application-wide part of the Win32 platform: start-up, the message loop with its key
// pre-filter, message boxes, popup menus and the shell.
#include <objbase.h>

#include "Win32.h"

namespace ui::win32 {
HINSTANCE instance = nullptr;
}

namespace ui::platform {
namespace {

std::wstring applicationTitle;

// Offers a key-down to the sink of the window that has the focus (or of the form when the focus
// is on no control of ours) before the native control sees it. True: the sink consumed it.
bool OfferKey(const MSG& m) {
  if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN) return false;
  NativeControl* c = nullptr;
  for (HWND h = m.hwnd; h != nullptr && c == nullptr; h = GetAncestor(h, GA_PARENT)) {
    c = win32::FromHwnd(h);
  }
  if (c == nullptr || c->sink == nullptr) return false;
  KeyEvent e;
  e.key = static_cast<int>(m.wParam);
  e.alt = GetKeyState(VK_MENU) < 0;
  e.shift = GetKeyState(VK_SHIFT) < 0;
  e.ctrl = GetKeyState(VK_CONTROL) < 0;
  return c->sink->OnNativeKey(e);
}

// A library of the system folder, never one of the same name beside the program.
HMODULE SystemLibrary(const wchar_t* name) {
  wchar_t dir[MAX_PATH];
  const UINT n = GetSystemDirectoryW(dir, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return nullptr;
  return LoadLibraryW((std::wstring(dir, n) + L"\\" + name).c_str());
}

}  // namespace

void Initialize() {
  win32::instance = GetModuleHandleW(nullptr);
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  win32::RegisterFormClass();
  win32::RegisterPanelClass();
  win32::RegisterSplitterClass();
}

void SetApplicationTitle(const std::string& title) {
  applicationTitle = win32::Wide(title);
}

double DesignScale() {
  static const double scale = [] {
    HDC dc = GetDC(nullptr);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    ReleaseDC(nullptr, dc);
    return dpi > 0 ? dpi / 96.0 : 1.0;
  }();
  return scale;
}

void RunLoop(const std::function<bool()>& keepRunning) {
  MSG m;
  while (keepRunning()) {
    const BOOL got = GetMessageW(&m, nullptr, 0, 0);
    if (got == -1) return;
    if (got == 0) {
      // Leave WM_QUIT for the loops this one is nested in.
      PostQuitMessage(static_cast<int>(m.wParam));
      return;
    }
    if (OfferKey(m)) continue;  // consumed: no WM_CHAR is made from it either
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

void MessageBox(Handle owner, const std::string& caption, const std::string& text, MsgIcon icon) {
  const std::wstring c = win32::Wide(caption);
  const std::wstring t = win32::Wide(text);
  MessageBoxW(owner != nullptr ? owner->hwnd : nullptr, t.c_str(),
              caption.empty() ? applicationTitle.c_str() : c.c_str(),
              MB_OK | static_cast<UINT>(icon));
}

void ShellExecute(const ShellRequest& r) {
  // The shell and COM are needed only to open something: they are loaded then, from the system
  // folder, rather than with the program, whose start-up would wait for them.
  using ShellExecuteFn = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
  static const ShellExecuteFn shellExecute = [] {
    // The shell may hand a launch to COM components; it asks for a single-threaded apartment.
    using CoInitializeExFn = HRESULT(WINAPI*)(LPVOID, DWORD);
    if (auto init = reinterpret_cast<CoInitializeExFn>(
            reinterpret_cast<void*>(GetProcAddress(SystemLibrary(L"ole32.dll"), "CoInitializeEx")))) {
      init(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    }
    return reinterpret_cast<ShellExecuteFn>(
        reinterpret_cast<void*>(GetProcAddress(SystemLibrary(L"shell32.dll"), "ShellExecuteW")));
  }();
  if (shellExecute == nullptr) return;
  shellExecute(r.owner != nullptr ? r.owner->hwnd : nullptr, nullptr, r.file.c_str(), L"", nullptr,
               SW_SHOWNORMAL);
}

int TrackPopupMenu(Handle form, const std::vector<MenuItemSpec>& items, Point screen) {
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return -1;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].caption == "-") {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    } else {
      AppendMenuW(menu, MF_STRING, i + 1, win32::Wide(items[i].caption).c_str());
    }
  }
  // The menu closes on a click elsewhere only when its owner is the foreground window.
  SetForegroundWindow(form->hwnd);
  const int chosen = static_cast<int>(
      ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN,
                       screen.x, screen.y, 0, form->hwnd, nullptr));
  PostMessageW(form->hwnd, WM_NULL, 0, 0);
  DestroyMenu(menu);
  return chosen - 1;
}

}  // namespace ui::platform
