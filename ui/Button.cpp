#include "Button.h"

#include <cctype>

#include "Design.h"

namespace ui {

void TButton::Apply(const TControlDesign& d, TForm* form) {
  TControl::Apply(d, form);
  Cancel = d.cancel;
}

char TButton::Accelerator() const {
  const text::MarkedCaption shown = ShownCaption();
  if (shown.mnemonic < 0) return 0;
  const auto letter =
      static_cast<unsigned char>(shown.text[static_cast<std::size_t>(shown.mnemonic)]);
  return static_cast<char>(std::toupper(letter));
}

}  // namespace ui
