// Panels: a container with a caption, the way a design groups controls and titles a window's
// parts (a header, a bar of buttons, a notice).
#pragma once

#include "Controls.h"

namespace ui {

class TPanel : public TWinControl {
 public:
  explicit TPanel(TComponent* owner);
  ControlKind Kind() const override { return ControlKind::Panel; }
};

}  // namespace ui
