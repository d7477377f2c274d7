#include "Splitter.h"

#include <algorithm>

namespace ui {

ControlDesc TSplitter::NativeDesc() const {
  ControlDesc s = TControl::NativeDesc();
  s.look.cursor = TCursor::crHSplit;
  return s;
}

TControl* TSplitter::ResizedControl() const {
  // The control aligned the same way that was placed just before this splitter: the one on its
  // far side.
  TWinControl* p = Parent();
  if (p == nullptr) return nullptr;
  TControl* found = nullptr;
  for (TControl* c : p->Controls()) {
    if (c == this) break;
    if (c->Align == Align) found = c;
  }
  return found;
}

void TSplitter::OnNativeMouse(MouseAction action, Point screen) {
  TControl* target = ResizedControl();
  TWinControl* p = Parent();
  if (target == nullptr || p == nullptr) return;
  switch (action) {
    case MouseAction::Down:
      dragging_ = true;
      startX_ = screen.x;
      startSize_ = target->Bounds.width;
      return;
    case MouseAction::Up:
    case MouseAction::Move: {
      if (!dragging_) return;
      if (action == MouseAction::Up) dragging_ = false;
      const int delta = screen.x - startX_;
      int size = Align == TAlign::alRight ? startSize_ - delta : startSize_ + delta;
      // Leave at least MinSize to the control that fills the rest.
      const int min = detail::Scaled(MinSize);
      int others = 0;
      for (TControl* c : p->Controls()) {
        if (c != target && (c->Align == TAlign::alLeft || c->Align == TAlign::alRight)) {
          others += c->Bounds.width;
        }
      }
      const int max = std::max(min, p->ClientRect().width - others - min);
      size = std::clamp(size, min, max);
      if (size != target->Bounds.width) {
        target->Bounds.width = size;
        p->Realign();
      }
      return;
    }
  }
}

}  // namespace ui
