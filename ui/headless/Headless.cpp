#include "Headless.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>

#include "Text.h"

struct ui::NativeControl {
  bool isForm = false;
  std::string name;
  NativeControl* form = nullptr;  // itself, for a form
  NativeControl* parent = nullptr;
  EventSink* sink = nullptr;
  ControlSpec desc;
  FormSpec formSpec;
  std::string text;
  Rect bounds;
  bool visible = false;
  bool enabled = true;
  bool centred = false;
  NativeControl* lastFocus = nullptr;  // forms: the control to focus when it becomes active
  std::vector<std::string> items;
  int selected = -1;
};

namespace ui {
namespace {

struct State {
  std::vector<std::unique_ptr<NativeControl>> controls;  // oldest first
  NativeControl* focus = nullptr;
  NativeString exePath;
  std::deque<headless::Action> script;
  std::vector<headless::MessageRecord> messages;
  std::vector<headless::LaunchRecord> launches;
  std::vector<MenuItemSpec> lastMenu;
  bool inPopup = false;
  int popupChoice = -2;
  int dropped = 0;
  int closedAtEnd = 0;
};

State& S() {
  static State state;
  return state;
}

[[noreturn]] void Fail(const std::string& why) {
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
  if (c == nullptr) Fail("no window or control named " + name);
  return c;
}

bool TakesInput(const NativeControl* c) {
  return c->form->visible && c->form->enabled;
}

// The newest visible form that takes input.
NativeControl* ActiveForm() {
  auto& cs = S().controls;
  for (auto it = cs.rbegin(); it != cs.rend(); ++it) {
    if ((*it)->isForm && (*it)->visible && (*it)->enabled) return it->get();
  }
  return nullptr;
}

void Focus(NativeControl* c) {
  S().focus = c;
  if (c != nullptr) c->form->lastFocus = c;
}

// Focus moves to the active form's last focused control when a form goes away.
void RefocusActive() {
  NativeControl* f = ActiveForm();
  S().focus = f != nullptr ? f->lastFocus : nullptr;
}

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

headless::Action Dropping(NativeControl* (*find)(const std::string&), const std::string& name,
                          std::function<void(NativeControl*)> act) {
  return [find, name, act = std::move(act)] {
    NativeControl* c = find(name);
    if (!TakesInput(c)) {
      ++S().dropped;
      return;
    }
    act(c);
  };
}

}  // namespace

namespace headless {

void Reset(const NativeString& executablePath) {
  S() = State{};
  S().exePath = executablePath;
}

void Script(std::vector<Action> actions) {
  for (auto& a : actions) S().script.push_back(std::move(a));
}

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

Action Click(const std::string& control) {
  return Dropping(Find, control, [](NativeControl* c) {
    if (c->desc.kind == ControlKind::Button) Focus(c);
    c->sink->OnNativeClick();
  });
}

Action Select(const std::string& list, int index) {
  return Dropping(Find, list, [index](NativeControl* c) {
    Focus(c);
    c->selected = index;
  });
}

Action DoubleClick(const std::string& list, int index) {
  return Dropping(Find, list, [index](NativeControl* c) {
    Focus(c);
    c->selected = index;
    c->sink->OnNativeDblClick();
  });
}

Action Key(int key, bool alt, bool shift) {
  return [key, alt, shift] {
    NativeControl* target = S().focus;
    if (target == nullptr) target = ActiveForm();
    if (target == nullptr || !TakesInput(target)) {
      ++S().dropped;
      return;
    }
    if (target->sink->OnNativeKey(KeyEvent{key, alt, shift, false})) return;
    // What the native controls do with keys nobody consumed.
    constexpr int kUp = 0x26, kDown = 0x28;
    switch (target->desc.kind) {
      case ControlKind::ListBox:
        if (key == kDown && target->selected + 1 < static_cast<int>(target->items.size())) {
          ++target->selected;
        } else if (key == kUp && target->selected > 0) {
          --target->selected;
        }
        break;
      case ControlKind::Memo:
        if (key == vk::Return) target->text += "\r\n";
        break;
      case ControlKind::Button:
        if (key == vk::Space && !target->isForm) target->sink->OnNativeClick();
        break;
      default:
        break;
    }
  };
}

Action RightClick(const std::string& control) {
  return Dropping(Find, control, [](NativeControl* c) {
    c->sink->OnNativeContextMenu({c->bounds.left + 5, c->bounds.top + 5});
  });
}

Action ChooseMenuItem(const std::string& caption) {
  return [caption] {
    if (!S().inPopup) Fail("no popup menu is open to choose " + caption + " from");
    const auto& m = S().lastMenu;
    auto it = std::find_if(m.begin(), m.end(),
                           [&](const MenuItemSpec& i) { return i.caption == caption; });
    if (it == m.end()) Fail("the popup menu has no item " + caption);
    S().popupChoice = static_cast<int>(it - m.begin());
  };
}

Action DismissMenu() {
  return [] {
    if (!S().inPopup) Fail("no popup menu is open to dismiss");
    S().popupChoice = -1;
  };
}

Action CloseBox(const std::string& form) {
  return Dropping(Find, form, [](NativeControl* f) { f->sink->OnNativeClose(); });
}

Action Type(const std::string& memo, const std::string& text) {
  return Dropping(Find, memo, [text](NativeControl* c) {
    Focus(c);
    c->text = text;
  });
}

Action Drag(const std::string& splitter, int dx) {
  return Dropping(Find, splitter, [dx](NativeControl* c) {
    const Point p{500, 100};
    c->sink->OnNativeMouse(MouseAction::Down, p);
    c->sink->OnNativeMouse(MouseAction::Move, {p.x + dx / 2, p.y});
    c->sink->OnNativeMouse(MouseAction::Move, {p.x + dx, p.y});
    c->sink->OnNativeMouse(MouseAction::Up, {p.x + dx, p.y});
  });
}

Action Check(std::function<void()> check) {
  return check;
}

bool Exists(const std::string& name) {
  return FindOrNull(name) != nullptr;
}
std::string Text(const std::string& name) {
  return Find(name)->text;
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
std::string Hint(const std::string& name) {
  return Find(name)->desc.hint;
}
TCursor Cursor(const std::string& name) {
  return Find(name)->desc.cursor;
}
ControlSpec SpecOf(const std::string& name) {
  return Find(name)->desc;
}
FormSpec FormSpecOf(const std::string& form) {
  return Find(form)->formSpec;
}
std::vector<MenuItemSpec> LastMenu() {
  return S().lastMenu;
}
bool Centred(const std::string& form) {
  return Find(form)->centred;
}

}  // namespace headless

namespace platform {

void Initialize() {}
void SetApplicationTitle(const std::string&) {}
double DesignScale() {
  return 1.0;
}

Handle CreateForm(const FormSpec& desc, EventSink* sink) {
  auto c = std::make_unique<NativeControl>();
  c->isForm = true;
  c->name = desc.name;
  c->form = c.get();
  c->sink = sink;
  c->formSpec = desc;
  c->text = desc.caption;
  c->bounds = {0, 0, desc.clientSize.cx, desc.clientSize.cy};
  S().controls.push_back(std::move(c));
  return S().controls.back().get();
}

Handle CreateControl(Handle form, Handle parent, const ControlSpec& desc, EventSink* sink) {
  if (form == nullptr || !form->isForm) Fail("control " + desc.name + " without a form");
  auto c = std::make_unique<NativeControl>();
  c->name = desc.name;
  c->form = form;
  c->parent = parent != nullptr ? parent : form;
  c->sink = sink;
  c->desc = desc;
  c->text = desc.caption;
  S().controls.push_back(std::move(c));
  return S().controls.back().get();
}

void Destroy(Handle h) {
  auto& cs = S().controls;
  const bool form = h->isForm;
  std::erase_if(cs, [&](const std::unique_ptr<NativeControl>& c) {
    const bool gone = c.get() == h || (form && c->form == h) || c->parent == h;
    if (gone && S().focus == c.get()) S().focus = nullptr;
    return gone;
  });
  if (S().focus == nullptr) RefocusActive();
}

void SetBounds(Handle h, Rect r) {
  h->bounds = r;
}
Size ClientSize(Handle form) {
  return {form->bounds.width, form->bounds.height};
}
void SetText(Handle h, const std::string& text) {
  h->text = text;
}
std::string GetText(Handle h) {
  return h->text;
}

Size MeasureText(Handle, const std::string& text) {
  int chars = 0;
  for (unsigned char ch : text) chars += (ch & 0xC0) != 0x80;
  return {6 * chars, 13};
}

void ShowForm(Handle form, bool centre) {
  form->visible = true;
  if (centre) form->centred = true;
  RefocusActive();
}

void HideForm(Handle form) {
  form->visible = false;
  RefocusActive();
}

void SetEnabled(Handle form, bool enabled) {
  form->enabled = enabled;
  RefocusActive();
}

void SetFocus(Handle control) {
  if (TakesInput(control))
    Focus(control);
  else
    control->form->lastFocus = control;
}

int ListAdd(Handle list, const std::string& text) {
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

int TrackPopupMenu(Handle, const std::vector<MenuItemSpec>& items, Point) {
  S().lastMenu = items;
  if (S().script.empty()) return -1;
  auto next = std::move(S().script.front());
  S().script.pop_front();
  S().inPopup = true;
  S().popupChoice = -2;
  next();
  S().inPopup = false;
  if (S().popupChoice == -2)
    Fail("the action after a right click must choose from the menu or dismiss it");
  return S().popupChoice;
}

void RunLoop(const std::function<bool()>& keepRunning) {
  while (keepRunning()) {
    if (S().script.empty()) {
      NativeControl* top = nullptr;
      for (auto it = S().controls.rbegin(); it != S().controls.rend() && top == nullptr; ++it) {
        if ((*it)->isForm && (*it)->visible) top = it->get();
      }
      if (top == nullptr) return;
      if (++S().closedAtEnd > 100) Fail("the program does not close when asked");
      top->sink->OnNativeClose();
      continue;
    }
    auto next = std::move(S().script.front());
    S().script.pop_front();
    next();
  }
}

void MessageBox(Handle owner, const std::string& caption, const std::string& text, MsgIcon icon) {
  S().messages.push_back({owner != nullptr ? owner->name : std::string(), caption, text, icon});
}

void ShellExecute(const ShellRequest& r) {
  S().launches.push_back({r.owner != nullptr ? r.owner->name : std::string(), r.verb == nullptr,
                          r.file, r.parameters, r.directory == nullptr, r.show});
}

NativeString ExecutablePath() {
  return S().exePath;
}
std::string DisplayFromCatalogue(std::string_view bytes) {
  return text::Utf8FromCatalogueBytes(bytes);
}
NativeString NativeFromCatalogue(std::string_view bytes) {
  return NativeString(bytes);
}
NativeString NativeFromUtf8(const std::string& text) {
  return text;
}

}  // namespace platform
}  // namespace ui
