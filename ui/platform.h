// The one seam between the component layer and a platform.
//
// Everything that decides behaviour lives above this header (ui/Application, ui/Controls, a
// file per control (ui/Form, ui/Panel, ...), ui/Design, ui/Text): layout, the focus order and the
// control a form gives the focus back to when it is active again, which key does what (the
// context-menu key included), popup menus, modality, the input a disabled form refuses and the form
// a window stays above, centring on the first show, the Alt letter a caption's "&" marks, the line
// breaks of a message, the error report, when an action an assistive tool asks for runs, the
// colours a high-contrast scheme replaces and the control whose caption names another. A platform
// creates native windows and controls, places them at the rectangles it is given, renders what it
// is handed (a caption as its text and the index of its Alt letter), and reports raw input through
// an EventSink: keys, clicks, activation, close requests. When the system cannot create a window it
// returns nullptr and LastError() tells why. The build links exactly one implementation: ui/win32
// (Win32) and ui/gtk (GTK 3), with the same files, one per control, or ui/headless (in memory, for
// tests: the platform in Headless.cpp, which does no more than a system would, and the tests' side
// in Script.h and Inspect.h).
//
// Text crossing the seam is UTF-8, except where a function says it takes catalogue bytes.
// Rectangles are in the platform's own units: the layer multiplies design pixels by DesignScale().
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "NativeString.h"

namespace ui {

using encoding::NativeString;

struct Point {
  int x = 0;
  int y = 0;
};
struct Size {
  int cx = 0;
  int cy = 0;
};
struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Colours as the designs give them: 0x00BBGGRR, or 0x80000000 | a Windows system colour index.
using TColor = std::uint32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clWindow = 0x80000005;      // COLOR_WINDOW
inline constexpr TColor clWindowText = 0x80000008;  // COLOR_WINDOWTEXT
inline constexpr TColor clHighlight = 0x8000000D;   // COLOR_HIGHLIGHT: the selection
inline constexpr TColor clBtnFace = 0x8000000F;     // COLOR_BTNFACE
inline constexpr TColor clInfoBk = 0x80000018;      // COLOR_INFOBK
inline constexpr TColor clHotLight = 0x8000001A;    // COLOR_HOTLIGHT: links
inline constexpr TColor clDefault = 0x20000000;     // the control's own colour
inline bool IsSystemColor(TColor c) {
  return (c & 0x80000000u) != 0;
}

// Property types that a design names as the classic component library does keep its T-prefixed
// names and its value prefixes (TCursor, TBevel, TAlignment, TColor); the seam's own types are
// plain.
enum class TCursor { crDefault, crHandPoint, crHSplit };
enum class TBevel { bvNone, bvRaised };
enum class TAlignment { taLeftJustify, taCenter, taRightJustify };
enum class ControlKind { Form, Panel, ListBox, Button, Label, Memo, Splitter };

// How a control looks besides its font: one record that its design, the control and the native
// control all keep, each kind reading the fields it draws.
struct Look {
  TColor color = clDefault;                          // background
  TBevel bevel = TBevel::bvNone;                     // panels
  TAlignment alignment = TAlignment::taLeftJustify;  // text in panels and labels
  TCursor cursor = TCursor::crDefault;
};

struct FontDesc {
  std::string name = "MS Sans Serif";
  int height = 11;  // pixels at 96 dpi
  bool bold = false;
  TColor color = clWindowText;
};

// What a platform needs to create a native control. Bounds come later through SetBounds.
struct ControlDesc {
  ControlKind kind = ControlKind::Panel;
  std::string name;     // the design's name, for accessibility and tests
  Rect bounds;          // where it is made, in its parent's client area
  std::string caption;  // window text: what a person reads on it
  int mnemonic = -1;    // buttons: the byte index in caption of the Alt letter, -1 for none
  FontDesc font;
  Look look;
  bool border = true;     // list box and memo
  bool wordWrap = false;  // memo
  bool autoSize = false;  // label: as wide as MeasureText says, placed by the layer
  bool tabStop = false;
  std::string hint;  // tool tip, empty for none
  // Labels: a link to assistive tools (a screen reader), outside the focus order, whose action
  // (named `action`) reports OnNativeAccessibleAction.
  bool link = false;
  std::string action;
};

// An opaque native window or control; each platform defines the struct.
struct NativeControl;
using Handle = NativeControl*;

// An icon drawn at one size: RGBA pixels, row by row without padding.
struct IconImage {
  int size = 0;  // its width and height in pixels
  const unsigned char* rgba = nullptr;
};

enum class BorderIcons { SystemMenuOnly, All };  // All: minimize and maximize boxes too

struct FormDesc {
  std::string name;
  std::string caption;
  Size clientSize;  // platform units
  TColor color = clBtnFace;
  FontDesc font;
  BorderIcons borderIcons = BorderIcons::All;
  int iconId = 0;  // resource id of the window icon; 0 for the application's (ApplicationDesc)
  Handle owner = nullptr;  // the form this one stays above; nullptr for the main window
  bool centred = false;    // shown first in the middle of the screen
};

struct MenuItemDesc {
  std::string caption;
  int mnemonic = -1;  // the byte index in caption of the letter that chooses it, -1 for none
  std::string name;
  bool separator = false;  // a line between items, with no caption
};

// A failure the system reported: its error number and its own text for it (UTF-8).
struct SystemError {
  int number = 0;
  std::string text;
};

enum class MsgIcon : unsigned { Error = 0x10, Warning = 0x30 };

// Key codes are Windows virtual-key codes: letters 'A'..'Z', digits '0'..'9', and these.
namespace vk {
inline constexpr int Back = 0x08;
inline constexpr int Tab = 0x09;
inline constexpr int Return = 0x0D;
inline constexpr int Escape = 0x1B;
inline constexpr int Space = 0x20;
inline constexpr int PageUp = 0x21;
inline constexpr int PageDown = 0x22;
inline constexpr int End = 0x23;
inline constexpr int Home = 0x24;
inline constexpr int Left = 0x25;
inline constexpr int Up = 0x26;
inline constexpr int Right = 0x27;
inline constexpr int Down = 0x28;
inline constexpr int Insert = 0x2D;
inline constexpr int Delete = 0x2E;
inline constexpr int Apps = 0x5D;  // the context-menu key
inline constexpr int F1 = 0x70;    // F1 to F12 follow in order
inline constexpr int F10 = 0x79;
inline constexpr int F12 = 0x7B;
}  // namespace vk

struct KeyEvent {
  int key = 0;  // 0: a key this table has no code for
  bool alt = false;
  bool shift = false;
  bool ctrl = false;
};

enum class MouseAction { Down, Move, Up };

// How a platform reports raw input. One sink per native object; every method has a no-op default.
class EventSink {
 public:
  virtual ~EventSink() = default;
  // A button was pressed natively (mouse, or Space), or a label was clicked.
  virtual void OnNativeClick() {}
  // A list box entry was double-clicked.
  virtual void OnNativeDblClick() {}
  // A key went down while this control (or this form, with no control focused) had the focus.
  // Called before native handling; true consumes the key.
  virtual bool OnNativeKey(const KeyEvent&) { return false; }
  // A right click anywhere on the control, or a context menu the system asks for; screen
  // coordinates.
  virtual void OnNativeContextMenu(Point) {}
  // The control keeps Esc and its native context menu for itself (a memo): the platform lets a
  // right click on it through to the native control instead of reporting it.
  virtual bool KeepsOwnMenu() const { return false; }
  // Forms: the close box, the system menu, Alt+F4 or the task bar.
  virtual void OnNativeClose() {}
  // Forms: the form became the active window, or took the keyboard focus itself while active.
  // True when the sink put the focus on one of the form's controls.
  virtual bool OnNativeActivate() { return false; }
  // Forms: the form stops being the active window. `focused` is its control that has the
  // keyboard focus, nullptr when none has it.
  virtual void OnNativeDeactivate(Handle /*focused*/) {}
  // Forms: the client area changed size (platform units).
  virtual void OnNativeResize(Size) {}
  // Splitters: the left button went down, moved while held, or came up; screen coordinates.
  // The platform captures the mouse between Down and Up.
  virtual void OnNativeMouse(MouseAction, Point) {}
  // An assistive technology (a screen reader) asked for the control's action: a button's press,
  // a link's opening. It comes inside that tool's call into the program, which waits for the
  // answer.
  virtual void OnNativeAccessibleAction() {}
  // Forms: the desktop's colours changed, or its high-contrast setting (HighContrast()).
  virtual void OnNativeSchemeChange() {}
};

// What Application::ShellExecute asks the system shell to open, with its default action.
struct ShellRequest {
  Handle owner = nullptr;  // the window the shell's own messages belong to
  NativeString file;       // the file or web address to open
  // Where the platform starts the file itself and that fails, later, from the event loop: the
  // file as the desktop names it and why it could not be opened. Windows' shell reports its own.
  std::function<void(const std::string& file, const std::string& why)> onFailed;
};

// What the program tells the layer of itself before it shows anything, as it gives it its texts.
struct ApplicationDesc {
  // Its name to the desktop: GTK's program name and window class, which a desktop file's
  // StartupWMClass matches. Windows names a program by its executable.
  std::string name;
  // The resource id of its icon, which a form shows unless it names its own (FormDesc's iconId),
  // and the task bar: Windows, whose icons are the executable's resources.
  int iconId = 0;
};

namespace platform {

void Initialize(const ApplicationDesc& desc);
void SetApplicationTitle(const std::string& title);
// The application's icon, at the sizes the desktop picks from; the images stay valid while the
// program runs. The Windows program's icons are its executable's resources instead (FormDesc's
// iconId), and it ignores this.
void SetApplicationIcon(const std::vector<IconImage>& images);
// Design pixels (96 dpi) to platform units: the screen's DPI on Windows, the text scaling the
// desktop asks for on Linux (GDK scales the rest itself).
double DesignScale();
// Whether the desktop asks for a scheme of its own colours for legibility: Windows' high
// contrast, a dark GTK theme. OnNativeSchemeChange reports a change.
bool HighContrast();

// Both return nullptr when the system cannot create the window; LastError() then says why.
Handle CreateForm(const FormDesc& desc, EventSink* sink);
Handle CreateControl(Handle form, Handle parent, const ControlDesc& desc, EventSink* sink);
// The system's error for the last failed call.
SystemError LastError();
// Destroys a control or form; a form's controls go first. The sink is not called afterwards.
void Destroy(Handle h);

// Position and size relative to the parent's client area (the form's, for top-level controls).
void SetBounds(Handle h, Rect r);
// `mnemonic` as in ControlDesc.
void SetText(Handle h, const std::string& text, int mnemonic = -1);
// A control's colours anew, as in ControlDesc: its background and its text.
void SetColors(Handle h, TColor background, TColor text);
// What an assistive technology reads as the control's name; empty for the system's own.
void SetAccessibleName(Handle h, const std::string& name);
// The size the text needs in the control's font, for labels that size themselves.
Size MeasureText(Handle h, const std::string& text);

// Makes a form visible, in front of the others and active, the first time in the middle of the
// screen when it was made `centred`; a form shown already comes to the front and becomes active.
// A modal form is one the others wait for: assistive tools are told it is a modal dialog.
void ShowForm(Handle form, bool modal = false);
void HideForm(Handle form);
// A disabled form takes no input (the main window while a modal one is open).
void SetEnabled(Handle form, bool enabled);
void SetFocus(Handle control);

// List boxes keep their entries in the platform's own collation: ListAdd returns the index at
// which the entry went, or -1 when the system could not add it (LastError() then says why).
int ListAdd(Handle list, const std::string& text);
void ListClear(Handle list);
int ListGetSelected(Handle list);  // -1: none
void ListSetSelected(Handle list, int index);

// Where a popup menu opened from the keyboard for this control (or form) appears: a screen
// point by the system's own convention.
Point KeyboardMenuPoint(Handle control);
// Shows a popup menu at a screen point and waits for it to close. Returns the chosen item's
// index, or -1 when it was dismissed.
int TrackPopupMenu(Handle form, const std::vector<MenuItemDesc>& items, Point screen);

// Serves events until keepRunning() is false. It is checked before waiting and after every event.
void RunLoop(const std::function<bool()>& keepRunning);
// Runs a task from the event loop once the event being served is over, in whichever loop then
// serves events (a modal window's included).
void Post(std::function<void()> task);

// A modal message box with one OK button; its text breaks lines at '\n'.
void MessageBox(Handle owner, const std::string& caption, const std::string& text, MsgIcon icon);
// Asks the system shell to open a file or address; reports nothing of its own, only through
// onFailed.
void ShellExecute(const ShellRequest& request);
// The layer's failure (ui/Fail.h) told to whoever started the program, before the error report:
// on standard error where someone may read it (a terminal, a test), nowhere on Windows, where a
// windowed program has none.
void ReportFailure(std::string_view why);

NativeString ExecutablePath();
// Catalogue bytes (ANSI code page) to UTF-8 for display: a whole line, or only its first `count`
// bytes read as the whole line is read (its last character may be cut short). Every byte makes
// at least one byte of UTF-8.
std::string DisplayFromCatalogue(std::string_view line, std::size_t count = std::string_view::npos);
// Catalogue bytes to a native path piece (an installer line).
NativeString NativeFromCatalogue(std::string_view bytes);
NativeString NativeFromUtf8(const std::string& text);

}  // namespace platform
}  // namespace ui
