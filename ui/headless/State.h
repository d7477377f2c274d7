// The in-memory platform's state, shared by the platform and the test side.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Inspect.h"
#include "Script.h"
#include "platform.h"

struct ui::NativeControl {
  std::string name;
  NativeControl* form = nullptr;  // itself, for a form
  NativeControl* parent = nullptr;
  std::string owner;  // forms: the name of the form it stays above
  EventSink* sink = nullptr;
  ControlKind kind = ControlKind::Panel;
  bool IsForm() const { return kind == ControlKind::Form; }
  std::string text;
  int mnemonic = -1;
  Rect bounds;
  bool visible = false;
  bool enabled = true;
  bool centred = false;
  bool modal = false;  // forms: shown as a modal dialog
  TColor background = clDefault;
  TColor textColor = clDefault;
  bool link = false;
  std::string action;
  std::string accessibleName;
  std::vector<std::string> items;
  int selected = -1;
};

namespace ui::headless {

struct State {
  std::vector<std::unique_ptr<NativeControl>> controls;  // oldest first
  NativeControl* active = nullptr;                       // the active form
  NativeControl* focus = nullptr;                        // nullptr: the active form itself
  NativeString exePath;
  std::deque<headless::Action> script;
  std::deque<std::function<void()>> posted;  // platform::Post's tasks, run before the script's
  bool highContrast = false;
  std::vector<headless::MessageRecord> messages;
  std::vector<headless::LaunchRecord> launches;
  std::vector<MenuItemDesc> lastMenu;
  bool inPopup = false;
  int popupChoice = -2;
  int dropped = 0;
  int closedAtEnd = 0;
  std::string failingName;  // the next window or control of this name cannot be created
  std::string failingList;  // adding failingEntry to the list of this name fails once
  std::string failingEntry;
  SystemError failure;
  SystemError lastError;
  double scale = 1.0;  // DesignScale()
  int glyphWidth = 5;  // design pixels per character, about MS Sans Serif's at 8 points
};

State& S();
// A test asked for what cannot be (a control that is not there): ends it with why.
[[noreturn]] void Abort(const std::string& why);
// The newest window or control with that design name.
NativeControl* FindOrNull(const std::string& name);
NativeControl* Find(const std::string& name);
bool TakesInput(const NativeControl* c);
// The newest visible form that takes input.
NativeControl* ActiveForm();
// Gives the focus to a control, as a click does.
void Focus(NativeControl* c);
// The newest visible form that takes input becomes the active one, as a window manager makes it:
// the form it replaces is told which of its controls had the focus, and the focus goes to the new
// one, which the layer then gives to a control of its choice.
void UpdateActive();

}  // namespace ui::headless
