#include "Inspect.h"

#include "State.h"

namespace ui::headless {

const std::vector<MessageRecord>& Messages() {
  return S().messages;
}
const std::vector<LaunchRecord>& Launches() {
  return S().launches;
}
int Dropped() {
  return S().dropped;
}
int ClosedAtEnd() {
  return S().closedAtEnd;
}

bool Exists(const std::string& name) {
  return FindOrNull(name) != nullptr;
}
std::string Text(const std::string& name) {
  return Find(name)->text;
}
int Mnemonic(const std::string& name) {
  return Find(name)->mnemonic;
}
std::vector<std::string> Items(const std::string& list) {
  return Find(list)->items;
}
int Selected(const std::string& list) {
  return Find(list)->selected;
}
bool Visible(const std::string& form) {
  return Find(form)->visible;
}
bool Enabled(const std::string& form) {
  return Find(form)->enabled;
}
std::string Focused() {
  return S().focus != nullptr ? S().focus->name : std::string();
}
Rect Bounds(const std::string& name) {
  return Find(name)->bounds;
}
std::string Owner(const std::string& form) {
  return Find(form)->owner;
}
bool Centred(const std::string& form) {
  return Find(form)->centred;
}
bool Modal(const std::string& form) {
  return Find(form)->modal;
}
TColor Background(const std::string& name) {
  return Find(name)->background;
}
TColor TextColor(const std::string& name) {
  return Find(name)->textColor;
}
std::string AccessibleName(const std::string& name) {
  return Find(name)->accessibleName;
}
bool Link(const std::string& name) {
  return Find(name)->link;
}
std::string LinkAction(const std::string& name) {
  return Find(name)->action;
}

}  // namespace ui::headless
