// Labels: a line of text that names or explains what stands beside it, which sizes itself to that
// text and, given a click event, is a link.
#pragma once

#include <string>

#include "Controls.h"

namespace ui {

class TLabel : public TControl {
 public:
  using TControl::TControl;
  ControlKind Kind() const override { return ControlKind::Label; }
  void Apply(const TControlDesign& design, TForm* form) override;
  // An auto-sized label takes its text's size at its design place; a right-justified one keeps
  // its design right edge. It never runs into what stands to its left on its row: where it would,
  // it moves right as far as its parent has room, and beyond that it shows its text cut with "…"
  // (Caption() stays whole). Placed again whenever its parent's layout is.
  bool AutoSize = false;
  void CreateHandle() override;
  void AdjustSize();
  // The size the whole caption needs in the label's font; nothing before the native label exists.
  Size TextSize();
  text::MarkedCaption ShownCaption() const override;
  void OnNativeClick() override { Click(); }
  void ParentRealigned() override { AdjustSize(); }

 protected:
  ControlDesc NativeDesc() const override;
  bool IsLink() const override { return static_cast<bool>(OnClick); }
  void CaptionChanged() override {
    cut_ = false;
    AdjustSize();
  }

 private:
  int designLeft_ = 0, designRight_ = 0;  // the design's place, platform units
  std::string measuredText_;
  Size measured_;
  bool measuredOnce_ = false;
  // The text shown where the caption is cut, and the room it was cut for.
  bool cut_ = false;
  std::string shown_;
  int shownWidth_ = 0;
  int cutRoom_ = -1;
  std::string accessibleName_;  // as the platform was last told
};

}  // namespace ui
