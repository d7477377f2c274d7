#include "Label.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Application.h"
#include "Design.h"

namespace ui {

void TLabel::Apply(const TControlDesign& d, TForm* form) {
  TControl::Apply(d, form);
  AutoSize = d.autoSize;
  designLeft_ = detail::Scaled(d.bounds.left);
  designRight_ = detail::Scaled(d.bounds.left + d.bounds.width);
}

ControlDesc TLabel::NativeDesc() const {
  ControlDesc s = TControl::NativeDesc();
  s.autoSize = AutoSize;
  s.link = IsLink();
  if (s.link && Application != nullptr) s.action = Application->LinkActionName;
  return s;
}

void TLabel::CreateHandle() {
  TControl::CreateHandle();
  AdjustSize();
}

text::MarkedCaption TLabel::ShownCaption() const {
  return {cut_ ? shown_ : Caption(), -1};
}

namespace {

// What a label keeps clear between its text and the control to its left, and the parent's edge.
constexpr int kLabelGap = 4;  // design pixels

const char kEllipsis[] = "\u2026";

// The longest start of `text` that, followed by "…", `measure` finds within `room`; "" when not
// even "…" fits. Cut between characters of the UTF-8 text.
template <class Measure>
std::string CutToFit(const std::string& text, int room, const Measure& measure) {
  std::vector<std::size_t> ends;  // every place between two characters, the text's start included
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ends.push_back(i);
  }
  if (ends.empty() || measure(kEllipsis) > room) return {};
  // ends[lo] fits; ends[hi] would not (the whole text does not fit, or it would not be cut).
  std::size_t lo = 0, hi = ends.size();
  while (hi - lo > 1) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (measure(text.substr(0, ends[mid]) + kEllipsis) <= room) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return text.substr(0, ends[lo]) + kEllipsis;
}

}  // namespace

Size TLabel::TextSize() {
  if (handle_ == nullptr) return {};
  if (!measuredOnce_ || measuredText_ != Caption()) {
    measured_ = platform::MeasureText(handle_, Caption());
    measuredText_ = Caption();
    measuredOnce_ = true;
  }
  return measured_;
}

void TLabel::AdjustSize() {
  if (!AutoSize || handle_ == nullptr) return;
  const Size need = TextSize();
  const int gap = detail::Scaled(kLabelGap);
  int left = Look.alignment == TAlignment::taRightJustify ? designRight_ - need.cx : designLeft_;
  // Its row: from the controls that stand to its left (by the design's place) to the parent's far
  // edge. A label's text may reach beyond its box, in a font wider than the design's.
  int floor = 0, ceiling = Bounds.left + need.cx;
  if (TWinControl* p = Parent()) {
    ceiling = p->ClientRect().width - gap;
    for (TControl* c : p->Controls()) {
      const Rect b = c->Bounds;
      if (c == this || b.left >= designLeft_ || b.top >= Bounds.top + need.cy ||
          Bounds.top >= b.top + b.height)
        continue;
      // A label's box leaves room after its text; where its text is wider, the gap follows that.
      auto* l = dynamic_cast<TLabel*>(c);
      floor =
          std::max(floor, l != nullptr ? std::max(b.left + b.width, b.left + l->TextSize().cx + gap)
                                       : b.left + b.width + gap);
    }
  }
  left = std::max(left, floor);
  const int room = ceiling - left;
  const std::string before = ShownCaption().text;
  int width = need.cx;
  if (need.cx <= room) {
    cut_ = false;
    shown_.clear();
    cutRoom_ = -1;
  } else {
    if (!cut_ || room != cutRoom_) {
      shown_ = CutToFit(Caption(), room, [this](const std::string& t) {
        return platform::MeasureText(handle_, t).cx;
      });
      shownWidth_ = shown_.empty() ? 0 : platform::MeasureText(handle_, shown_).cx;
      cutRoom_ = room;
      cut_ = true;
    }
    width = shownWidth_;
  }
  SetBounds({left, Bounds.top, width, need.cy});
  if (ShownCaption().text != before) platform::SetText(handle_, ShownCaption().text);
  // A screen reader reads the whole caption, however much of it shows.
  if (Caption() != accessibleName_) {
    accessibleName_ = Caption();
    platform::SetAccessibleName(handle_, accessibleName_);
  }
}

}  // namespace ui
