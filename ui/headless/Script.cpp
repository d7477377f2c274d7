#include "Script.h"

#include <algorithm>

#include "State.h"

namespace ui::headless {
namespace {

Action Dropping(NativeControl* (*find)(const std::string&), const std::string& name,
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

void Reset(const NativeString& executablePath) {
  S() = State{};
  S().exePath = executablePath;
}

void SetScreen(double scale, int glyphWidth) {
  S().scale = scale;
  S().glyphWidth = glyphWidth;
}

void FailCreation(const std::string& name, SystemError error) {
  S().failingName = name;
  S().failure = std::move(error);
}

void FailAdding(const std::string& list, const std::string& entry, SystemError error) {
  S().failingList = list;
  S().failingEntry = entry;
  S().failure = std::move(error);
}

void Script(std::vector<Action> actions) {
  for (auto& a : actions) S().script.push_back(std::move(a));
}

Action Click(const std::string& control) {
  return Dropping(Find, control, [](NativeControl* c) {
    if (c->kind == ControlKind::Button) Focus(c);
    c->sink->OnNativeClick();
  });
}

namespace {

// A click on an entry: a person can only click one that is there, and no click clears the
// selection.
void ClickEntry(NativeControl* list, int index) {
  if (index < 0 || index >= static_cast<int>(list->items.size()))
    Abort(list->name + " has no entry " + std::to_string(index) + " to click");
  Focus(list);
  list->selected = index;
}

}  // namespace

Action Select(const std::string& list, int index) {
  return Dropping(Find, list, [index](NativeControl* c) { ClickEntry(c, index); });
}

Action DoubleClick(const std::string& list, int index) {
  return Dropping(Find, list, [index](NativeControl* c) {
    ClickEntry(c, index);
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
    switch (target->kind) {
      case ControlKind::ListBox:
        if (key == vk::Down && target->selected + 1 < static_cast<int>(target->items.size())) {
          ++target->selected;
        } else if (key == vk::Up && target->selected > 0) {
          --target->selected;
        }
        break;
      case ControlKind::Memo:
        if (key == vk::Return) target->text += "\r\n";
        break;
      case ControlKind::Button:
        if (key == vk::Space) target->sink->OnNativeClick();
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
    if (!S().inPopup) Abort("no popup menu is open to choose " + caption + " from");
    const auto& m = S().lastMenu;
    auto it = std::find_if(m.begin(), m.end(), [&](const MenuItemDesc& i) {
      return !i.separator && i.caption == caption;
    });
    if (it == m.end()) Abort("the popup menu has no item " + caption);
    S().popupChoice = static_cast<int>(it - m.begin());
  };
}

Action DismissMenu() {
  return [] {
    if (!S().inPopup) Abort("no popup menu is open to dismiss");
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

Action AccessibleAction(const std::string& control, std::function<void()> during) {
  // A tool reaches any control it sees, in a window that takes input or not.
  return [control, during = std::move(during)] {
    Find(control)->sink->OnNativeAccessibleAction();
    if (during) during();
  };
}

Action SchemeChange(bool highContrast) {
  return [highContrast] {
    S().highContrast = highContrast;
    std::vector<NativeControl*> forms;
    for (const auto& c : S().controls)
      if (c->IsForm() && c->sink != nullptr) forms.push_back(c.get());
    for (NativeControl* f : forms) f->sink->OnNativeSchemeChange();
  };
}

void HighContrast(bool on) {
  S().highContrast = on;
}

Action Check(std::function<void()> check) {
  return check;
}

}  // namespace ui::headless
