#include "Panel.h"

#include "Design.h"

namespace ui {

void TPanel::Apply(const TControlDesign& d, TForm* form) {
  TWinControl::Apply(d, form);
  BevelOuter = d.bevel;
  Alignment = d.alignment;
}

ControlDesc TPanel::NativeDesc() const {
  ControlDesc s = TControl::NativeDesc();
  s.bevel = BevelOuter;
  s.alignment = Alignment;
  return s;
}

}  // namespace ui
