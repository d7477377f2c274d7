#include "Memo.h"

#include "Design.h"

namespace ui {

void TMemo::Apply(const TControlDesign& d, TForm* form) {
  TControl::Apply(d, form);
  BorderStyle = d.border;
}

ControlDesc TMemo::NativeDesc() const {
  ControlDesc s = TControl::NativeDesc();
  s.border = BorderStyle;
  s.wordWrap = WordWrap;
  return s;
}

}  // namespace ui
