// Memos: a text of several lines that wraps (a program's description), which a person may read,
// select and copy.
#pragma once

#include "Controls.h"

namespace ui {

class TMemo : public TControl {
 public:
  using TControl::TControl;
  ControlKind Kind() const override { return ControlKind::Memo; }
  void Apply(const TControlDesign& design, TForm* form) override;
  bool BorderStyle = true;
  bool WordWrap = true;
  void SetText(const std::string& text) { SetCaption(text); }
  // Its text's editing has its own Esc and its own context menu.
  bool KeepsOwnMenu() const override { return true; }

 protected:
  ControlDesc NativeDesc() const override;
};

}  // namespace ui
