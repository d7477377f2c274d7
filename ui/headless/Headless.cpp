// The in-memory platform: every window and control kept in memory, input coming from the test's
// script (Script.h), what is on screen open to the test (Inspect.h).
//
// The list box's collation stands in for a native one: case-insensitive over ASCII letters, then
// byte order; an entry equal to existing ones goes after them.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "Fail.h"
#include "State.h"
#include "Utf8.h"

namespace ui {
namespace headless {

State& S() {
  static State state;
  return state;
}

[[noreturn]] void Abort(const std::string& why) {
  std::fprintf(stderr, "headless platform: %s\n", why.c_str());
  std::abort();
}

NativeControl* FindOrNull(const std::string& name) {
  auto& cs = S().controls;
  for (auto it = cs.rbegin(); it != cs.rend(); ++it) {
    if ((*it)->name == name) return it->get();
  }
  return nullptr;
}

NativeControl* Find(const std::string& name) {
  NativeControl* c = FindOrNull(name);
  if (c == nullptr) Abort("no window or control named " + name);
  return c;
}

bool TakesInput(const NativeControl* c) {
  return c->form->visible && c->form->enabled;
}

// The newest visible form that takes input.
NativeControl* ActiveForm() {
  auto& cs = S().controls;
  for (auto it = cs.rbegin(); it != cs.rend(); ++it) {
    if ((*it)->IsForm() && (*it)->visible && (*it)->enabled) return it->get();
  }
  return nullptr;
}

void Focus(NativeControl* c) {
  S().focus = c;
}

void UpdateActive() {
  NativeControl* now = ActiveForm();
  NativeControl* was = S().active;
  if (now == was) return;
  S().active = now;
  NativeControl* focus = S().focus;
  S().focus = nullptr;
  if (was != nullptr && was->sink != nullptr)
    was->sink->OnNativeDeactivate(focus != nullptr && focus->form == was ? focus : nullptr);
  if (now != nullptr && now->sink != nullptr) now->sink->OnNativeActivate();
}

}  // namespace headless

namespace {

using headless::Abort;
using headless::ActiveForm;
using headless::S;
using headless::UpdateActive;

int Collate(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int x = std::tolower(static_cast<unsigned char>(a[i]));
    const int y = std::tolower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

}  // namespace

namespace platform {

void Initialize(const ApplicationDesc&) {}
void SetApplicationTitle(const std::string&) {}
void SetApplicationIcon(const std::vector<IconImage>&) {}
double DesignScale() {
  return S().scale;
}
bool HighContrast() {
  return S().highContrast;
}

namespace {
// Whether the test has this creation fail.
bool CreationFails(const std::string& name) {
  if (name.empty() || name != S().failingName) return false;
  S().failingName.clear();
  S().lastError = S().failure;
  return true;
}
}  // namespace

Handle CreateForm(const FormDesc& desc, EventSink* sink) {
  if (CreationFails(desc.name)) return nullptr;
  auto c = std::make_unique<NativeControl>();
  c->kind = ControlKind::Form;
  c->name = desc.name;
  if (desc.owner != nullptr) c->owner = desc.owner->name;
  c->form = c.get();
  c->sink = sink;
  c->text = desc.caption;
  c->bounds = {0, 0, desc.clientSize.cx, desc.clientSize.cy};
  c->centred = desc.centred;
  S().controls.push_back(std::move(c));
  return S().controls.back().get();
}

Handle CreateControl(Handle form, Handle parent, const ControlDesc& desc, EventSink* sink) {
  if (form == nullptr || !form->IsForm()) ui::Fail("CreateControl: " + desc.name + " has no form");
  if (CreationFails(desc.name)) return nullptr;
  auto c = std::make_unique<NativeControl>();
  c->name = desc.name;
  c->form = form;
  c->parent = parent != nullptr ? parent : form;
  c->sink = sink;
  c->kind = desc.kind;
  c->bounds = desc.bounds;
  c->text = desc.caption;
  c->mnemonic = desc.mnemonic;
  c->background = desc.look.color;
  c->textColor = desc.font.color;
  c->link = desc.link;
  c->action = desc.action;
  S().controls.push_back(std::move(c));
  return S().controls.back().get();
}

void Destroy(Handle h) {
  auto& cs = S().controls;
  // A control destroyed with its panel or form may be destroyed again: nothing happens.
  if (std::none_of(cs.begin(), cs.end(), [h](const auto& c) { return c.get() == h; })) return;
  if (S().active == h) S().active = nullptr;  // its sink is not told
  // Everything inside goes with it. Parents are made before their children, so one pass in
  // creation order finds the whole tree.
  std::unordered_set<const NativeControl*> gone{h};
  for (const auto& c : cs) {
    if (c->parent != nullptr && gone.count(c->parent) != 0) gone.insert(c.get());
  }
  if (gone.count(S().focus) != 0) S().focus = nullptr;
  std::erase_if(cs,
                [&](const std::unique_ptr<NativeControl>& c) { return gone.count(c.get()) != 0; });
  UpdateActive();
}

void SetBounds(Handle h, Rect r) {
  h->bounds = r;
}
void SetText(Handle h, const std::string& text, int mnemonic) {
  h->text = text;
  h->mnemonic = mnemonic;
}
void SetColors(Handle h, TColor background, TColor text) {
  h->background = background;
  h->textColor = text;
}
void SetAccessibleName(Handle h, const std::string& name) {
  h->accessibleName = name;
}

Size MeasureText(Handle, const std::string& text) {
  int chars = 0;
  for (unsigned char ch : text) chars += (ch & 0xC0) != 0x80;
  return {static_cast<int>(std::lround(S().glyphWidth * S().scale * chars)),
          static_cast<int>(std::lround(13 * S().scale))};
}

void ShowForm(Handle form, bool modal) {
  form->visible = true;
  form->modal = modal;
  UpdateActive();
}

void HideForm(Handle form) {
  form->visible = false;
  UpdateActive();
}

void SetEnabled(Handle form, bool enabled) {
  form->enabled = enabled;
  UpdateActive();
}

void SetFocus(Handle control) {
  // Only the active form's controls take the focus.
  if (control->form == S().active) headless::Focus(control);
}

int ListAdd(Handle list, const std::string& text) {
  if (!list->name.empty() && list->name == S().failingList && text == S().failingEntry) {
    S().failingList.clear();
    S().lastError = S().failure;
    return -1;
  }
  auto& items = list->items;
  auto at = std::upper_bound(
      items.begin(), items.end(), text,
      [](const std::string& a, const std::string& b) { return Collate(a, b) < 0; });
  const int index = static_cast<int>(at - items.begin());
  items.insert(at, text);
  if (list->selected >= index) ++list->selected;
  return index;
}

void ListClear(Handle list) {
  list->items.clear();
  list->selected = -1;
}

int ListGetSelected(Handle list) {
  return list->selected;
}

void ListSetSelected(Handle list, int index) {
  list->selected = index >= 0 && index < static_cast<int>(list->items.size()) ? index : -1;
}

Point KeyboardMenuPoint(Handle control) {
  return {control->bounds.left + 5, control->bounds.top + 5};
}

int TrackPopupMenu(Handle, const std::vector<MenuItemDesc>& items, Point) {
  S().lastMenu = items;
  if (S().script.empty()) return -1;
  auto next = std::move(S().script.front());
  S().script.pop_front();
  S().inPopup = true;
  S().popupChoice = -2;
  next();
  S().inPopup = false;
  if (S().popupChoice == -2)
    Abort("the action after a right click must choose from the menu or dismiss it");
  return S().popupChoice;
}

void RunLoop(const std::function<bool()>& keepRunning) {
  while (keepRunning()) {
    if (!S().posted.empty()) {
      auto task = std::move(S().posted.front());
      S().posted.pop_front();
      task();
      continue;
    }
    if (S().script.empty()) {
      NativeControl* top = nullptr;
      for (auto it = S().controls.rbegin(); it != S().controls.rend() && top == nullptr; ++it) {
        if ((*it)->IsForm() && (*it)->visible) top = it->get();
      }
      if (top == nullptr) return;
      if (++S().closedAtEnd > 100) Abort("the program does not close when asked");
      top->sink->OnNativeClose();
      continue;
    }
    auto next = std::move(S().script.front());
    S().script.pop_front();
    next();
  }
}

void Post(std::function<void()> task) {
  S().posted.push_back(std::move(task));
}

void ReportFailure(std::string_view why) {
  std::fwrite(why.data(), 1, why.size(), stderr);
  std::fputc('\n', stderr);
}

void MessageBox(Handle owner, const std::string& caption, const std::string& text, MsgIcon icon) {
  S().messages.push_back({owner != nullptr ? owner->name : std::string(), caption, text, icon});
  // The box is a window of its own: while it is open, it is the active one and has the focus.
  // It is answered at once; then the newest form that takes input is active again, and the
  // layer puts the focus back where it was.
  NativeControl* was = S().active;
  NativeControl* focus = S().focus;
  S().active = nullptr;
  S().focus = nullptr;
  if (was != nullptr && was->sink != nullptr)
    was->sink->OnNativeDeactivate(focus != nullptr && focus->form == was ? focus : nullptr);
  UpdateActive();
}

void ShellExecute(const ShellRequest& r) {
  S().launches.push_back({r.owner != nullptr ? r.owner->name : std::string(), r.file});
}

SystemError LastError() {
  return S().lastError;
}

NativeString ExecutablePath() {
  return S().exePath;
}
std::string DisplayFromCatalogue(std::string_view line, std::size_t count) {
  return encoding::Utf8FromCatalogue(line, count);
}
NativeString NativeFromCatalogue(std::string_view bytes) {
  return NativeString(bytes);
}
NativeString NativeFromUtf8(const std::string& text) {
  return text;
}

}  // namespace platform
}  // namespace ui
