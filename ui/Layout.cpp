// Alignment layout and the scaling of design pixels.
#include <algorithm>
#include <cmath>

#include "Forms.h"

namespace ui {

// Each pass takes its strips from what earlier passes left, so tops and bottoms span the full
// width. In a 400x300 client area at (0, 0), a top of height 40 and a left of width 100 leave
// alClient 300x260 at (100, 40).
void TWinControl::Realign() {
  Rect free = ClientRect();
  // Strips that outgrow the area drive free negative; only the sizes handed out are held at zero.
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
  // Children follow once their own bounds are set, those with alNone included.
  for (TControl* c : controls_) {
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->Realign();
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

}  // namespace detail
}  // namespace ui
