// Popup menus: the menu a right click, the context-menu key or Shift+F10 opens on a form, each
// item running its click event inside the general error report.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Controls.h"

namespace ui {

class TMenuItem : public TComponent {
 public:
  using TComponent::TComponent;
  std::string Caption;  // "-" is a separator line; "&" marks the letter that chooses it
  std::function<void()> OnClick;
  void Click();
};

class TPopupMenu : public TComponent {
 public:
  using TComponent::TComponent;
  std::vector<TMenuItem*> Items;
  // Shows the menu at a screen point and runs the chosen item.
  void Popup(TForm* form, Point screen);
};

}  // namespace ui
