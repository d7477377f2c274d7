// What a test can see of the in-memory platform: the windows and controls on screen, and the
// records of what the program asked of the system.
//
// Message boxes take the activation and the focus, as the systems' do, are answered with OK at
// once, and are recorded with their owner, caption, text and icon; shell launches are recorded
// with their owner and file.
#pragma once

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
  NativeString file;
};

const std::vector<MessageRecord>& Messages();
const std::vector<LaunchRecord>& Launches();
// Actions dropped because their window took no input.
int Dropped();
// Windows closed because the script ran out.
int ClosedAtEnd();

// What is on screen now.
bool Exists(const std::string& name);
std::string Text(const std::string& name);  // caption, window text or memo text (UTF-8)
// The byte index in Text of the letter shown as the Alt letter, -1 for none.
int Mnemonic(const std::string& name);
std::vector<std::string> Items(const std::string& list);
int Selected(const std::string& list);
bool Visible(const std::string& form);
bool Enabled(const std::string& form);
std::string Focused();
Rect Bounds(const std::string& name);
// The name of the form this one stays above; empty for none.
std::string Owner(const std::string& form);
// Whether the form is shown first in the middle of the screen.
bool Centred(const std::string& form);
// Whether the form was last shown as a modal dialog.
bool Modal(const std::string& form);
// The colours the control was last given: its background and its text.
TColor Background(const std::string& name);
TColor TextColor(const std::string& name);
// What assistive tools are told: the control's name (empty for its own), whether it is a link
// and its action's name.
std::string AccessibleName(const std::string& name);
bool Link(const std::string& name);
std::string LinkAction(const std::string& name);

}  // namespace ui::headless
