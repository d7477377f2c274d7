// Buttons: what a person presses to act, with the mouse, Space, Enter, its Alt letter or (the
// cancel button) Esc.
#pragma once

#include "Controls.h"

namespace ui {

class TButton : public TControl {
 public:
  using TControl::TControl;
  ControlKind Kind() const override { return ControlKind::Button; }
  void Apply(const TControlDesign& design, TForm* form) override;
  bool Cancel = false;
  // The Alt shortcut: the letter after '&' in the caption, upper-cased, or 0.
  char Accelerator() const;
  text::MarkedCaption ShownCaption() const override { return text::ParseCaption(Caption()); }
  void OnNativeClick() override { Click(); }
};

}  // namespace ui
