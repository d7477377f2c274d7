#include "Menu.h"

#include "Application.h"
#include "Form.h"

namespace ui {

void TMenuItem::Click() {
  if (OnClick) Application->Guard(OnClick);
}

void TPopupMenu::Popup(TForm* form, Point screen) {
  std::vector<MenuItemDesc> descs;
  descs.reserve(Items.size());
  for (const TMenuItem* item : Items) {
    MenuItemDesc d;
    d.name = item->Name;
    d.separator = item->Caption == "-";
    if (!d.separator) {
      text::MarkedCaption shown = text::ParseCaption(item->Caption);
      d.caption = std::move(shown.text);
      d.mnemonic = shown.mnemonic;
    }
    descs.push_back(std::move(d));
  }
  const int chosen = platform::TrackPopupMenu(form->NativeHandle(), descs, screen);
  if (chosen < 0 || chosen >= static_cast<int>(Items.size())) return;
  TMenuItem* item = Items[static_cast<std::size_t>(chosen)];
  if (!descs[static_cast<std::size_t>(chosen)].separator) item->Click();
}

}  // namespace ui
