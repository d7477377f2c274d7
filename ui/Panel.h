// Panels: a container with a caption, the way a design groups controls and titles a window's
// parts (a header, a bar of buttons, a notice).
#pragma once

#include "Controls.h"

namespace ui {

class TPanel : public TWinControl {
 public:
  using TWinControl::TWinControl;
  ControlKind Kind() const override { return ControlKind::Panel; }
  void Apply(const TControlDesign& design, TForm* form) override;
  TBevel BevelOuter = TBevel::bvRaised;
  TAlignment Alignment = TAlignment::taCenter;

 protected:
  ControlDesc NativeDesc() const override;
};

}  // namespace ui
