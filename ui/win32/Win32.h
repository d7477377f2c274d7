// What the Win32 files of the platform share: the native object behind every Handle, text
// conversion, cached GDI objects and the routing of parent notifications back to the child.
#pragma once

#include <windows.h>
// after windows.h
#include <commctrl.h>
#include <shellapi.h>
// The seam has functions of these names; keep the A/W macros off them.
#undef MessageBox
#undef ShellExecute

#include <string>
#include <string_view>
#include <vector>

#include "platform.h"

struct ui::NativeControl {
  HWND hwnd = nullptr;
  bool isForm = false;
  ui::ControlKind kind = ui::ControlKind::Panel;
  ui::EventSink* sink = nullptr;
  ui::NativeControl* form = nullptr;    // the form itself for a form
  ui::NativeControl* parent = nullptr;  // the form or a panel; nullptr for a form
  HFONT font = nullptr;
  COLORREF textColor = 0;
  bool ownBack = false;  // false: the parent's background shows through
  COLORREF backColor = 0;
  HCURSOR cursor = nullptr;
  // Forms: the tool-tip control for the hints of their controls. Controls with a hint: the
  // window their tool was registered with.
  HWND tooltip = nullptr;
  std::wstring hint;        // controls: the hint, kept until the form's tool tip is made
  bool tipsPosted = false;  // forms: kMakeTooltips is on its way
  ui::TBevel bevel = ui::TBevel::bvNone;
  ui::TAlignment alignment = ui::TAlignment::taLeftJustify;
  bool dragging = false;        // splitters: the mouse is captured
  bool redrawDeferred = false;  // list boxes: entries are being added, painting waits
  // List boxes: how many entries they hold and a copy of the last one (valid while lastKnown),
  // so that an entry which sorts after all the others goes straight to the end.
  int entries = 0;
  bool lastKnown = false;
  LCID locale = 0;
  std::wstring lastEntry;
  // Forms only.
  bool shownOnce = false;
  HWND savedFocus = nullptr;  // restored when the form is activated again
  std::vector<ui::NativeControl*> controls;
};

namespace ui::win32 {

extern HINSTANCE instance;

// Posted to a list box's parent, with the list box in lParam, to paint it again once a run of
// additions is over.
constexpr UINT kRedrawList = WM_APP + 1;
// Posted to a form to make its tool-tip control and register the hints of its controls: not at
// start-up, where the window would wait for it, but once the program is idle.
constexpr UINT kMakeTooltips = WM_APP + 2;
void MakeTooltips(NativeControl* form);

// UTF-8 (or another code page's bytes) to UTF-16, and back to UTF-8.
std::wstring Wide(std::string_view bytes, UINT codePage = CP_UTF8);
std::string Utf8(std::wstring_view wide);

// An edit control breaks lines at CR LF only.
std::wstring WithCrLf(const std::wstring& s);

COLORREF ColorRef(TColor c);
// Brushes and fonts live as long as the process; a handful are ever made.
HBRUSH SolidBrush(COLORREF c);
HFONT Font(const FontSpec& desc);
COLORREF BackColor(const NativeControl* c);

NativeControl* FromHwnd(HWND hwnd);
void Attach(NativeControl* c, HWND hwnd);
// The window is being destroyed: the record no longer refers to it.
void Detach(NativeControl* c);

// WM_COMMAND and WM_CTLCOLOR* reach the parent (a form or a panel): hand them to the child they
// are about. Returns true when the message was handled, with its result.
bool RouteParentMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

// A form is gone: it no longer owns the forms made after it.
void FormDestroyed(NativeControl* form);

// Window procedures and creation of the kinds with classes of their own.
void RegisterFormClass();
void RegisterPanelClass();
void RegisterSplitterClass();
HWND CreatePanelWindow(HWND parent, const ControlSpec& desc);
HWND CreateSplitterWindow(HWND parent);
// Standard controls: LISTBOX, BUTTON, STATIC, EDIT.
HWND CreateStandardControl(HWND parent, const ControlSpec& desc);
// A notification (WM_COMMAND code) from a standard control.
void OnCommand(NativeControl* c, WORD code);

}  // namespace ui::win32
