// The in-memory platform for tests.
//
// It keeps every window and control in memory and lets a test act as a person would: a script of
// actions is played one by one whenever the program waits for input (in its main loop, in a modal
// window, or in an open popup menu). Actions aimed at a window that does not take input are
// dropped, as a disabled window drops clicks. Message boxes are answered with OK at once and
// recorded with their owner, caption, text and icon; shell launches are recorded with every
// argument. When the script runs out while the program waits, the top-most window is closed as
// with its close box, so every test ends.
//
// The list box's collation stands in for a native one: case-insensitive over ASCII letters, then
// byte order; an entry equal to existing ones goes after them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform.h"

namespace ui::headless {

struct MessageRecord {
  std::string owner;  // the owning form's name, empty for none
  std::string caption;
  std::string text;
  MsgIcon icon;
};

struct LaunchRecord {
  std::string owner;
  bool defaultVerb;
  NativeString file;
  std::string parameters;
  bool noDirectory;
  int show;
};

using Action = std::function<void()>;

// Forgets every window, record and script; the executable path is set anew.
void Reset(const NativeString& executablePath);
void Script(std::vector<Action> actions);

const std::vector<MessageRecord>& Messages();
const std::vector<LaunchRecord>& Launches();
// Actions dropped because their window took no input.
int Dropped();
// Windows closed because the script ran out.
int ClosedAtEnd();

// Actions. A control is named by its design name; the newest window that has it is meant.
Action Click(const std::string& control);  // a button press or a label click
Action Select(const std::string& list, int index);
Action DoubleClick(const std::string& list, int index);
Action Key(int key, bool alt = false, bool shift = false);  // to the focused control
Action RightClick(const std::string& control);              // the popup menu's choice comes next
Action ChooseMenuItem(const std::string& caption);          // inside an open popup menu
Action DismissMenu();
Action CloseBox(const std::string& form);
Action Type(const std::string& memo, const std::string& text);  // replaces its text
Action Drag(const std::string& splitter, int dx);
Action Check(std::function<void()> check);  // runs a test's check at that moment

// What is on screen now.
bool Exists(const std::string& name);
std::string Text(const std::string& name);  // caption, window text or memo text (UTF-8)
std::vector<std::string> Items(const std::string& list);
int Selected(const std::string& list);
bool Visible(const std::string& form);
bool Enabled(const std::string& form);
std::string Focused();
Rect Bounds(const std::string& name);
std::string Hint(const std::string& name);
TCursor Cursor(const std::string& name);
ControlSpec SpecOf(const std::string& name);
FormSpec FormSpecOf(const std::string& form);
std::vector<MenuItemSpec> LastMenu();
// A form's centring state: true when it was asked to centre the first time it was shown.
bool Centred(const std::string& form);

}  // namespace ui::headless
