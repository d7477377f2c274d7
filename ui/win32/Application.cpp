// The application-wide part of the Win32 platform: start-up, the application window that stands
// for the program in the task bar, the message loop with its key pre-filter, message boxes, the
// shell, the executable's path, the system's errors and the conversions of catalogue text (in the
// ANSI code page).
#include <objbase.h>

#include <algorithm>

#include "Native.h"

namespace ui::win32 {

HINSTANCE instance = nullptr;
int applicationIcon = 0;

HWND applicationWindow = nullptr;

namespace {

std::wstring applicationTitle;

constexpr wchar_t kApplicationClass[] = L"AutoRunApplication";

LRESULT CALLBACK ApplicationProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SYSCOMMAND:
      if (IsSysCommand(wp, SC_MINIMIZE)) {
        MinimizeApplication();
        return 0;
      }
      if (IsSysCommand(wp, SC_RESTORE) && IsIconic(h)) {
        RestoreApplication();
        return 0;
      }
      break;
    case WM_ACTIVATE:
      // The application window is never where the user works: the activation goes on to the
      // window that had it last (the main window, or the modal window above it).
      if (LOWORD(wp) != WA_INACTIVE) {
        HWND last = GetLastActivePopup(h);
        if (last != h && IsWindowVisible(last) && IsWindowEnabled(last)) {
          SetActiveWindow(last);
          return 0;
        }
      }
      break;
    case WM_CLOSE:
      // Closing from the task bar closes the main window, which decides what that means.
      if (mainForm != nullptr) PostMessageW(mainForm->hwnd, WM_CLOSE, 0, 0);
      return 0;
    case kRunPosted: {
      auto* task = reinterpret_cast<std::function<void()>*>(lp);
      (*task)();
      delete task;
      return 0;
    }
  }
  return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace

HMODULE SystemLibrary(const wchar_t* name) {
  wchar_t dir[MAX_PATH];
  const UINT n = GetSystemDirectoryW(dir, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return nullptr;
  return LoadLibraryW((std::wstring(dir, n) + L"\\" + name).c_str());
}

void InitializeCom() {
  static const bool done = [] {
    // The shell may hand a launch to COM components; it asks for a single-threaded apartment.
    using CoInitializeExFn = HRESULT(WINAPI*)(LPVOID, DWORD);
    if (auto init = reinterpret_cast<CoInitializeExFn>(reinterpret_cast<void*>(
            GetProcAddress(SystemLibrary(L"ole32.dll"), "CoInitializeEx")))) {
      init(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    }
    return true;
  }();
  (void)done;
}

void CreateApplicationWindow() {
  WNDCLASSEXW wc = WindowClass(kApplicationClass, ApplicationProc, nullptr);
  // The task bar's icons are the class's: the system takes them for a window that was given none.
  SetIcons(wc, applicationIcon);
  RegisterClassExW(&wc);
  // Visible, so that it has the task-bar button, but of no size, so that nothing of it is seen.
  const int x = GetSystemMetrics(SM_CXSCREEN) / 2, y = GetSystemMetrics(SM_CYSCREEN) / 2;
  applicationWindow =
      CreateWindowExW(WS_EX_APPWINDOW, kApplicationClass, applicationTitle.c_str(),
                      WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS, x, y,
                      0, 0, nullptr, nullptr, instance, nullptr);
  if (applicationWindow == nullptr) return;
  ShowWindow(applicationWindow, SW_SHOWNOACTIVATE);
}

namespace {

// The program's windows that minimising hid, to show again on restoring.
std::vector<HWND> hiddenByMinimize;

BOOL CALLBACK HideForMinimize(HWND h, LPARAM) {
  if (h != applicationWindow && IsWindowVisible(h)) {
    hiddenByMinimize.push_back(h);
    ShowWindow(h, SW_HIDE);
  }
  return TRUE;
}

}  // namespace

void MinimizeApplication() {
  if (IsIconic(applicationWindow)) return;
  // Windows hides the windows that a minimised window owns; Wine leaves them, so it is done here.
  hiddenByMinimize.clear();
  EnumThreadWindows(GetCurrentThreadId(), HideForMinimize, 0);
  ShowWindow(applicationWindow, SW_MINIMIZE);
}

void RestoreApplication() {
  ShowWindow(applicationWindow, SW_RESTORE);
  for (HWND h : hiddenByMinimize) {
    if (IsWindow(h)) ShowWindow(h, SW_SHOWNA);
  }
  hiddenByMinimize.clear();
  HWND last = GetLastActivePopup(applicationWindow);
  if (last != applicationWindow && IsWindowVisible(last)) SetForegroundWindow(last);
}

}  // namespace ui::win32

namespace ui::platform {
namespace {

// Whether the layer consumed the last press of the context-menu key: the system would make a
// context menu of its release.
bool menuKeyConsumed = false;

// Offers a key-down to the sink of the window that has the focus (or of the form when the focus
// is on no control of ours) before the native control sees it. True: the sink consumed it.
bool OfferKey(const MSG& m) {
  if ((m.message == WM_KEYUP || m.message == WM_SYSKEYUP) && m.wParam == VK_APPS &&
      menuKeyConsumed) {
    menuKeyConsumed = false;
    return true;
  }
  if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN) return false;
  NativeControl* c = nullptr;
  for (HWND h = m.hwnd; h != nullptr && c == nullptr; h = GetAncestor(h, GA_PARENT)) {
    c = win32::ControlOf(h);
  }
  if (c == nullptr || c->sink == nullptr) return false;
  KeyEvent e;
  e.key = static_cast<int>(m.wParam);
  e.alt = GetKeyState(VK_MENU) < 0;
  e.shift = GetKeyState(VK_SHIFT) < 0;
  e.ctrl = GetKeyState(VK_CONTROL) < 0;
  const bool consumed = c->sink->OnNativeKey(e);
  if (m.wParam == VK_APPS) menuKeyConsumed = consumed;
  return consumed;
}

}  // namespace

void Initialize(const ApplicationDesc& desc) {
  win32::instance = GetModuleHandleW(nullptr);
  win32::applicationIcon = desc.iconId;
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  win32::RegisterPanelClass();
  win32::RegisterSplitterClass();
}

void SetApplicationIcon(const std::vector<IconImage>&) {}

void SetApplicationTitle(const std::string& title) {
  win32::applicationTitle = win32::Wide(title);
  if (win32::applicationWindow != nullptr) {
    SetWindowTextW(win32::applicationWindow, win32::applicationTitle.c_str());
  }
}

bool HighContrast() {
  HIGHCONTRASTW hc{};
  hc.cbSize = sizeof hc;
  return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof hc, &hc, 0) &&
         (hc.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

void Post(std::function<void()> task) {
  auto* posted = new std::function<void()>(std::move(task));
  if (win32::applicationWindow == nullptr ||
      !PostMessageW(win32::applicationWindow, win32::kRunPosted, 0,
                    reinterpret_cast<LPARAM>(posted))) {
    delete posted;  // no loop would run it
  }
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

// Not on standard error: a windowed program started from a disc has none that anyone sees, and
// the same text goes to the error report. (Formatted output would also add a fifth to the program.)
void ReportFailure(std::string_view) {}

void MessageBox(Handle owner, const std::string& caption, const std::string& text, MsgIcon icon) {
  const std::wstring c = win32::Wide(caption);
  // The classic message box breaks its lines with CR.
  std::wstring t = win32::Wide(text);
  std::replace(t.begin(), t.end(), L'\n', L'\r');
  MessageBoxW(owner != nullptr ? owner->hwnd : nullptr, t.c_str(),
              caption.empty() ? win32::applicationTitle.c_str() : c.c_str(),
              MB_OK | static_cast<UINT>(icon));
}

void ShellExecute(const ShellRequest& r) {
  // The shell and COM are needed only to open something: they are loaded then, from the system
  // folder, rather than with the program, whose start-up would wait for them.
  using ShellExecuteFn = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
  static const ShellExecuteFn shellExecute = [] {
    win32::InitializeCom();
    return reinterpret_cast<ShellExecuteFn>(reinterpret_cast<void*>(
        GetProcAddress(win32::SystemLibrary(L"shell32.dll"), "ShellExecuteW")));
  }();
  if (shellExecute == nullptr) return;
  shellExecute(r.owner != nullptr ? r.owner->hwnd : nullptr, nullptr, r.file.c_str(), L"", nullptr,
               SW_SHOWNORMAL);
}

NativeString ExecutablePath() {
  // Paths may be longer than MAX_PATH; grow until the name fits with room to spare.
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return {};
    if (n < buf.size()) {
      buf.resize(n);
      return buf;
    }
    if (buf.size() >= 32768) return {};
    buf.resize(buf.size() * 2);
  }
}

std::string DisplayFromCatalogue(std::string_view line, std::size_t count) {
  return win32::Utf8(NativeFromCatalogue(line.substr(0, count)));
}

NativeString NativeFromCatalogue(std::string_view bytes) {
  return win32::Wide(bytes, CP_ACP);
}

NativeString NativeFromUtf8(const std::string& text) {
  return win32::Wide(text);
}

SystemError LastError() {
  const DWORD number = GetLastError();
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, number, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring w(text != nullptr ? text : L"", n);
  if (text != nullptr) LocalFree(text);
  // The system's text ends its sentence and its line; the error report ends it its own way.
  w.erase(w.find_last_not_of(L"\r\n .") + 1);
  return {static_cast<int>(number), win32::Utf8(w)};
}

}  // namespace ui::platform
