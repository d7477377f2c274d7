// The harness of the Windows program's end-to-end tests: it starts the real autorun.exe in a disc
// folder of its own with a real catalogue and drives it from outside as a person would, with real
// key presses and mouse clicks, reading what it shows through its windows' texts. The scenarios
// (GoogleTest, scenario.h), the screenshots and the description benchmark are built on it; each is
// a Windows program that e2e.sh runs under Wine as
//
//   program <scenario> <autorun.exe> <recorder.exe>
//
// The disc folder's name holds a letter outside the ANSI code page, so every scenario also checks
// that the program finds its catalogue and launches installers through wide paths. An installer
// is the recorder program, which logs the path it was started from.
#pragma once

#include <windows.h>
// after windows.h
#include <oleacc.h>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

// ---- Texts

// UTF-8, with \r shown as "\r", so that a message text in a report is readable.
std::string Shown(const std::wstring& w);

// An environment variable's value; empty when it is not set.
std::wstring Environment(const wchar_t* name);
// An environment variable's number, or `otherwise` when it is not set.
int EnvironmentNumber(const wchar_t* name, int otherwise);

// ---- Waiting

// Polls until pred() holds; false when the deadline passes first.
bool WaitFor(const std::function<bool()>& pred, DWORD ms = 10000);
// Whether the window's thread answers a message within `ms`.
bool Answers(HWND h, DWORD ms);

// ---- Windows and what they show

std::wstring Text(HWND h);
std::wstring Class(HWND h);
// The visible top-level windows of a process with the given class.
std::vector<HWND> TopWindows(DWORD pid, const std::wstring& cls);
// The windows of a process that have a task-bar button.
std::vector<HWND> TaskBarWindows(DWORD pid);
// A descendant with the given class and text ("*": any text).
HWND Child(HWND parent, const std::wstring& cls, const std::wstring& text);
// The descendants with the given class.
std::vector<HWND> Children(HWND parent, const std::wstring& cls);
std::vector<std::wstring> ListItems(HWND list);
int ListSelected(HWND list);
HWND Focus(HWND top);
// Whether `a` lies above `b` among the top-level windows.
bool Above(HWND a, HWND b);
RECT ScreenRect(HWND h);
POINT Centre(HWND h);
LONG Width(HWND h);
POINT ListItemCentre(HWND list, int index);
// What the program shows, to explain a failure.
void DumpWindows(DWORD pid);

struct Selection {
  DWORD start = 0, end = 0;
};
Selection GetSelection(HWND edit);
// Whether a memo holds at least `length` characters.
bool Holds(HWND memo, std::size_t length);

std::wstring ClipboardText();
void SetClipboardText(const std::wstring& text);

// ---- Input, as a person gives it: to the foreground window, through the system's input queue

void Foreground(HWND h);
void Keys(std::initializer_list<WORD> down);
void Mouse(DWORD flags);
// Moves the pointer as a mouse does, and waits until the system has it there.
void MoveTo(POINT p);
void Click(POINT p, bool right = false, int times = 1);

// ---- The screen

// The message box icon, told by its colours on the screen: "error" (red), "warning" (yellow) or
// "none".
std::wstring IconKind(HWND box);
// How wide the ink of a window is on the screen.
int InkWidthOnScreen(HWND h);
// How wide the ink of a whole text is when a static control of the harness's own draws it on one
// line in the given font, on the same screen.
int DrawnWidth(const std::wstring& text, const wchar_t* face, int height);
// Saves what the screen shows of a window as a 24-bit BMP file.
bool Capture(HWND h, const std::wstring& path);

// ---- Assistive tools and the shell

// What the program tells assistive tools of a window: its own object for the window's client area,
// asked for as a screen reader asks (WM_GETOBJECT). Wine has no objects of its own for standard
// controls beyond a plain client area, which names it by its window text.
struct AccessibleOf {
  IAccessible* object = nullptr;
  explicit AccessibleOf(HWND h);
  ~AccessibleOf();
  AccessibleOf(const AccessibleOf&) = delete;
  AccessibleOf& operator=(const AccessibleOf&) = delete;
  static VARIANT Self();
  std::wstring Text(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) const;
  long Number(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*)) const;
};

// The shell's command for https addresses, the recorder's while it lives.
struct WebRecorder {
  HKEY key = nullptr;
  bool had = false;
  std::wstring before;
  explicit WebRecorder(const std::wstring& recorder);
  ~WebRecorder();
  WebRecorder(const WebRecorder&) = delete;
  WebRecorder& operator=(const WebRecorder&) = delete;
  void Set(const std::wstring& command);
};

// ---- Catalogues

// The example catalogue, in the ANSI code page (1252): "Ñandú" is written with its single-byte
// letters.
extern const std::string kCatalogue;
// One line of the given length that reads like prose: words of many lengths, capitals, commas and
// full stops, as the same pseudo-random sequence picks them.
std::string LongDescription(std::size_t bytes);
// The longest text the menu hands a window, in bytes of UTF-8 (ui/Text.h): a longer description
// is shown cut there, with "…".
inline constexpr std::size_t kLongestShown = 64 * 1024;
// A catalogue of one program whose description is LongDescription(bytes).
std::string LongCatalogue(std::size_t bytes);
void WriteFileBytes(const std::wstring& path, const std::string& bytes);

// ---- The program under test

// The program under test, started in a disc folder of its own.
struct Program {
  std::wstring dir;  // ends with a backslash
  std::wstring log;  // what the recorder writes
  PROCESS_INFORMATION pi{};
  HWND main = nullptr;
  HWND list = nullptr;

  bool Start();
  bool Exited(DWORD ms = 10000) const;
  // Waits until the main window is loaded and shown: the first entry selected, the list focused.
  bool WaitMain();
  // A visible top-level window of the program with the given class and caption ("*": any).
  HWND Window(const std::wstring& cls, const std::wstring& caption, DWORD ms = 10000) const;
  // What the recorder logged, one line a launch: the path it ran from, "|", its command line.
  std::vector<std::wstring> LaunchLines() const;
  // The paths of the launches.
  std::vector<std::wstring> Launches() const;
};

// Makes the scenario's disc folder in the temporary folder, "disc Ω <scenario>", with a copy of
// autorun.exe, the recorder as each installer of the example catalogue and the catalogue given
// (none: no info.txt), and a log of the scenario's own for the recorder. Nothing runs yet.
Program MakeDisc(const std::wstring& scenario, const std::wstring& autorun,
                 const std::wstring& recorder, const std::optional<std::string>& catalogue);

}  // namespace e2e
