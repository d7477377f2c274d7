// What the Win32 files of the platform share: the native records behind every Handle, text
// conversion, cached GDI objects and the routing of parent notifications back to the child.
#pragma once

#include <windows.h>
// after windows.h
#include <commctrl.h>
#include <shellapi.h>
// The seam has functions of these names; keep the A/W macros off them.
#undef MessageBox
#undef ShellExecute

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Wide.h"
#include "platform.h"

namespace ui::win32 {
struct NativeForm;
}

// What every native window of ours has; each kind with fields of its own derives from it, and a
// handle whose kind is known is cast to that record.
struct ui::NativeControl {
  virtual ~NativeControl() = default;
  // A notification (WM_COMMAND code) the control sent to its parent.
  virtual void OnCommand(WORD) {}

  HWND hwnd = nullptr;
  ui::ControlKind kind = ui::ControlKind::Panel;
  bool IsForm() const { return kind == ControlKind::Form; }
  ui::EventSink* sink = nullptr;
  ui::win32::NativeForm* form = nullptr;  // the form itself for a form
  ui::NativeControl* parent = nullptr;    // the form or a panel; nullptr for a form
  HFONT font = nullptr;
  // Kept as the layer gives them: a system colour is looked up when it is drawn, so that a change
  // of the system's colours shows at once.
  TColor textColor = clWindowText;
  bool ownBack = false;  // false: the parent's background shows through
  TColor backColor = clBtnFace;
  // What assistive tools are told beyond the system's own object (Accessible.cpp): a name (empty
  // for the system's), and for a link its role, its action's name and that action.
  std::wstring accessibleName;
  bool link = false;
  std::wstring action;
  HCURSOR cursor = nullptr;
  // The window this control's tool tip was registered with, and the hint until the form's
  // tool-tip control is made.
  HWND tipWindow = nullptr;
  std::wstring hint;
  Rect bounds{};  // where the layer placed it last, in its parent's client area
};

namespace ui::win32 {

extern HINSTANCE instance;

struct NativeForm : NativeControl {
  HWND tooltip = nullptr;  // the tool-tip control for the hints of its controls
  bool tipsDue = false;    // the kMakeTooltips timer is set
  std::vector<NativeControl*> controls;
};

// Posted to a list box's parent, with the list box in lParam, to paint it again once a run of
// additions is over.
constexpr UINT kRedrawList = WM_APP + 1;
// Posted to the application window with a std::function<void()>* in lParam: platform::Post's task.
constexpr UINT kRunPosted = WM_APP + 2;
// A form's timer that makes its tool-tip control and registers the hints of its controls: not at
// start-up, where the window would wait for it, but once the window is painted (a timer comes
// after the paint messages; a posted message would come before them). Under Wine the start-up on
// 2,000 names is 1.03 of the baseline's with it, 1.07 without (scripts/bench windows).
constexpr UINT_PTR kMakeTooltips = 1;

// Tool tips (ToolTips.cpp).
void AddTooltip(NativeControl* c, const std::string& hint);
void MakeTooltips(NativeForm* form);
void RemoveTooltip(NativeControl* c);

// UTF-8 (or another code page's bytes) to UTF-16, and back to UTF-8.
using encoding::Utf8;
using encoding::Wide;

// A caption with an "&" before the Alt letter at that byte index (none for -1), and every literal
// "&" doubled, as buttons and menus take it.
std::wstring WithAmpersand(const std::string& text, int mnemonic);

// An edit control breaks lines at CR LF only.
std::wstring WithCrLf(const std::wstring& s);

// Sets a memo's text, with LF line ends (Memo.cpp).
void SetMemoText(NativeControl* memo, std::wstring text);

// GDI objects (Gdi.cpp). Brushes, fonts and icons live as long as the process; a handful are
// ever made.
COLORREF ColorRef(TColor c);
HBRUSH SolidBrush(COLORREF c);
HFONT Font(const FontDesc& desc);
// Gives a window, or a window class, the big and the small icon of a resource.
void SetIcons(HWND h, int id);
void SetIcons(WNDCLASSEXW& wc, int id);
// The application icon's resource id (ApplicationDesc).
extern int applicationIcon;

// What all controls share (Control.cpp).
COLORREF BackColor(const NativeControl* c);
COLORREF TextColor(const NativeControl* c);
// The control (or form) whose window this is; nullptr for a window not of ours.
NativeControl* ControlOf(HWND hwnd);
// A handle with a window: neither one whose creation failed nor one whose window is gone.
inline bool HasWindow(const NativeControl* c) {
  return c != nullptr && c->hwnd != nullptr;
}
void Attach(NativeControl* c, HWND hwnd);
// The window is gone or going: the record no longer refers to it, nor is found from it.
void Detach(NativeControl* c);
// A child window of one of our classes, or a standard control (which gets an id of its own), in
// its place in `parent`.
HWND CreateChild(const wchar_t* cls, const std::wstring& text, DWORD style, DWORD exStyle,
                 HWND parent, const Rect& bounds, bool standard);
// A window class of ours, ready to register: its procedure and cursor (nullptr for none).
WNDCLASSEXW WindowClass(const wchar_t* name, WNDPROC proc, const wchar_t* cursor);
// Fills a window's client area with its background colour.
void FillBackground(HDC dc, const RECT& rc, const NativeControl* c);

// WM_COMMAND and WM_CTLCOLOR* reach the parent (a form or a panel): hand them to the child they
// are about. WM_SETCURSOR reaches it too, for itself or a child: sets the cursor of the control
// under the mouse where it has one of its own. Returns true when the message was handled, with
// its result.
bool RouteParentMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

// The application window: hidden from sight but not from the task bar, it carries the
// application's title and icon there and in Alt+Tab, and owns the main window, which therefore
// has no button of its own. Made with the first form, when the application's title is known.
extern HWND applicationWindow;
void CreateApplicationWindow();
// Minimising the main window minimises the application, which hides the windows it owns.
void MinimizeApplication();
void RestoreApplication();
// Whether a WM_SYSCOMMAND's wParam is this command (its low four bits are the system's own).
inline bool IsSysCommand(WPARAM wp, WPARAM command) {
  return (wp & 0xFFF0) == command;
}

// The first form is the application's main window, owned by the application window; the others
// are owned by the form the layer names (the main window), so they stay above it.
extern NativeForm* mainForm;

// Window classes and the creation of each kind. Each returns nullptr, with GetLastError set,
// when the window cannot be made.
void RegisterPanelClass();
// A plain panel is made without a window, as a record whose hwnd stays nullptr.
NativeControl* CreatePanel(HWND parent, const ControlDesc& desc);
// Splitters have no window (Splitter.cpp): the window they lie in paints them with its
// background, and offers them its mouse messages first (true: a splitter's, handled; for
// WM_SETCURSOR the result is TRUE). A splitter's handle that goes stops any drag of it.
NativeControl* CreateSplitter(HWND parent, const ControlDesc& desc);
void RegisterSplitterClass();
NativeControl* CreateButton(HWND parent, const ControlDesc& desc);
NativeControl* CreateLabel(HWND parent, const ControlDesc& desc);
NativeControl* CreateListBox(HWND parent, const ControlDesc& desc);
// Ends a list box's run of additions: it paints again (for any control; nothing for one that is
// not a list box or is not in a run). Its parent received kRedrawList for it, or its form is shown.
void EndDeferredRedraw(NativeControl* c);
NativeControl* CreateMemo(HWND parent, const ControlDesc& desc);

// A library of the system folder, never one of the same name beside the program (Application.cpp).
HMODULE SystemLibrary(const wchar_t* name);
// COM in a single-threaded apartment on this thread, once, for the shell's launches and for the
// objects assistive tools ask for.
void InitializeCom();

// Accessible.cpp. The answer to WM_GETOBJECT for a control that tells assistive tools more than
// the system's object for its window does (NativeControl's accessibleName, link): an object of
// ours in front of the system's. For other requests, and controls that tell nothing more,
// `handled` is false: the window's own handling answers.
LRESULT AnswerGetObject(NativeControl* c, WPARAM wp, LPARAM lp, bool& handled);

// A record of kind T for a window just made, or nullptr when it was not.
template <class T>
T* NewControl(HWND h) {
  if (h == nullptr) return nullptr;
  auto* c = new T;
  c->hwnd = h;
  return c;
}

}  // namespace ui::win32
