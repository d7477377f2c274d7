#include "Panel.h"

namespace ui {

// A panel's caption is a title: centred, on a raised face, unless its design says otherwise.
TPanel::TPanel(TComponent* owner) : TWinControl(owner) {
  Look.bevel = TBevel::bvRaised;
  Look.alignment = TAlignment::taCenter;
}

}  // namespace ui
