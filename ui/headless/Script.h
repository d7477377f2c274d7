// Test scripting on the in-memory platform: a test acts as a person would.
//
// A script of actions is played one by one whenever the program waits for input (in its main
// loop, in a modal window, or in an open popup menu). Actions aimed at a window that does not take
// input are dropped, as a disabled window drops clicks. When the script runs out while the program
// waits, the top-most window is closed as with its close box, so every test ends.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform.h"

namespace ui::headless {

using Action = std::function<void()>;

// Forgets every window, record and script; the executable path is set anew.
void Reset(const NativeString& executablePath);
void Script(std::vector<Action> actions);

// The screen the next windows are made for: design pixels to platform units, and the width of
// every character in design pixels, which stands for the font (5 until Reset changes it back).
void SetScreen(double scale, int glyphWidth);

// The next window or control created with this design name cannot be created: the system
// reports this error.
void FailCreation(const std::string& name, SystemError error);
// Adding this entry (its text as shown) to the list of this design name fails once: the system
// reports this error.
void FailAdding(const std::string& list, const std::string& entry, SystemError error);

// Actions. A control is named by its design name; the newest window that has it is meant.
Action Click(const std::string& control);           // a button press or a label click
Action Select(const std::string& list, int index);  // a click on an entry that is listed
Action DoubleClick(const std::string& list, int index);
Action Key(int key, bool alt = false, bool shift = false);  // to the focused control
Action RightClick(const std::string& control);              // the popup menu's choice comes next
Action ChooseMenuItem(const std::string& caption);          // inside an open popup menu
Action DismissMenu();
Action CloseBox(const std::string& form);
Action Type(const std::string& memo, const std::string& text);  // replaces its text
Action Drag(const std::string& splitter, int dx);
// An assistive tool asks for the control's action; `during` runs inside that call, once the
// control has had it.
Action AccessibleAction(const std::string& control, std::function<void()> during = {});
// The desktop turns a high-contrast scheme on or off; HighContrast sets it before the program
// starts.
Action SchemeChange(bool highContrast);
void HighContrast(bool on);
Action Check(std::function<void()> check);  // runs a test's check at that moment

}  // namespace ui::headless
