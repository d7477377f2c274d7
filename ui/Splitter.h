// Splitters: a bar that a person drags to share a window's width between two controls; it
// resizes the aligned sibling on its far side.
#pragma once

#include "Controls.h"

namespace ui {

class TSplitter : public TControl {
 public:
  using TControl::TControl;
  ControlKind Kind() const override { return ControlKind::Splitter; }
  int MinSize = 30;  // design pixels, for the resized control and for what is left beside it
  void OnNativeMouse(MouseAction action, Point screen) override;

 protected:
  ControlDesc NativeDesc() const override;
  bool IsBar() const override { return true; }

 private:
  TControl* ResizedControl() const;
  bool dragging_ = false;
  int startX_ = 0;
  int startSize_ = 0;
};

}  // namespace ui
