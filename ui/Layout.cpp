// Alignment layout, the place of labels that size themselves, the scaling of design pixels and
// the scheme of colours they are shown in.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Forms.h"

namespace ui {

void TWinControl::Realign() {
  Rect free = ClientRect();
  auto place = [](TControl* c, Rect r) {
    r.width = std::max(r.width, 0);
    r.height = std::max(r.height, 0);
    c->SetBounds(r);
  };
  for (TAlign pass :
       {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient}) {
    for (TControl* c : controls_) {
      if (c->Align != pass) continue;
      const Rect b = c->Bounds;
      switch (pass) {
        case TAlign::alTop:
          place(c, {free.left, free.top, free.width, b.height});
          free.top += b.height;
          free.height -= b.height;
          break;
        case TAlign::alBottom:
          place(c, {free.left, free.top + free.height - b.height, free.width, b.height});
          free.height -= b.height;
          break;
        case TAlign::alLeft:
          place(c, {free.left, free.top, b.width, free.height});
          free.left += b.width;
          free.width -= b.width;
          break;
        case TAlign::alRight:
          place(c, {free.left + free.width - b.width, free.top, b.width, free.height});
          free.width -= b.width;
          break;
        case TAlign::alClient:
          place(c, free);
          break;
        case TAlign::alNone:
          break;
      }
    }
  }
  // A label that sizes itself takes the room its row leaves, which the parent's width bounds.
  for (TControl* c : controls_) {
    if (auto* l = dynamic_cast<TLabel*>(c)) l->AdjustSize();
  }
  for (TControl* c : controls_) {
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->Realign();
  }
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
  int left = Alignment == TAlignment::taRightJustify ? designRight_ - need.cx : designLeft_;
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

namespace detail {

int Scaled(int designPixels) {
  return static_cast<int>(std::lround(designPixels * platform::DesignScale()));
}

// Sizes round apart from positions: at scale 1.5, left 1 and width 1 end at 4, though Scaled(2) is
// 3.
Rect Scaled(Rect r) {
  return {Scaled(r.left), Scaled(r.top), Scaled(r.width), Scaled(r.height)};
}

namespace {
int highContrast = -1;  // not asked yet
}  // namespace

bool HighContrast() {
  if (highContrast < 0) highContrast = platform::HighContrast() ? 1 : 0;
  return highContrast != 0;
}

void SchemeChanged() {
  highContrast = -1;
}

}  // namespace detail
}  // namespace ui
