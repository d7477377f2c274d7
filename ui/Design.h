// The design data that builds a form, and its application.
//
// A form's design is a table of records applied when the form is created, before its create
// event runs: every control with its placement, looks and event bindings, and the popup menu.
// Events name the form's own methods; each control takes the fields of its record that concern
// it.
#pragma once

#include <concepts>
#include <functional>
#include <string>
#include <vector>

#include "Button.h"
#include "Form.h"
#include "Label.h"
#include "ListBox.h"
#include "Memo.h"
#include "Panel.h"
#include "Splitter.h"

namespace ui {

// A method of the form being designed, bound to that form when the design is applied.
template <class... Args>
class TFormMethod {
 public:
  TFormMethod() = default;
  // Not explicit: a design names the method as it stands (.onClick = &TFrmPrincipal::Button1Click).
  template <std::derived_from<TForm> F>
  TFormMethod(void (F::*method)(Args...))
      : method_(static_cast<void (TForm::*)(Args...)>(method)) {}

  explicit operator bool() const { return method_ != nullptr; }
  // The call of this method on the form; the form is the one the design is applied to, so it
  // is of the method's class.
  std::function<void(Args...)> For(TForm* form) const {
    return [form, m = method_](Args... args) { (form->*m)(args...); };
  }

 private:
  void (TForm::*method_)(Args...) = nullptr;
};

using TNotifyEvent = TFormMethod<>;
using TKeyPressEvent = TFormMethod<char&>;

struct TControlDesign {
  ControlKind kind;
  const char* name;
  const char* parent = nullptr;  // nullptr: the form
  TAlign align = TAlign::alNone;
  Rect bounds{};  // design pixels
  const char* caption = "";
  const FontDesc* font = nullptr;  // nullptr: the parent's font
  Look look{};
  bool border = true;
  bool autoSize = false;
  const char* hint = nullptr;  // shown as a tool tip
  int tabOrder = -1;           // -1: not a tab stop
  bool cancel = false;
  // The control designed before this one whose caption names it to assistive tools.
  const char* labelledBy = nullptr;
  TNotifyEvent onClick{};
  TNotifyEvent onDblClick{};
  TKeyPressEvent onKeyPress{};
};

struct TMenuItemDesign {
  const char* name;
  const char* caption;
  TNotifyEvent onClick{};
};

struct TFormDesign {
  const char* name;
  const char* caption;
  Size clientSize;  // design pixels
  TPosition position = TPosition::poDesigned;
  BorderIcons icons = BorderIcons::All;
  TColor color = clBtnFace;
  FontDesc font;
  int iconId = 0;
  std::vector<TControlDesign> controls;
  const char* popupMenu = nullptr;
  std::vector<TMenuItemDesign> popupItems;
  TNotifyEvent onCreate{};
  TNotifyEvent onShow{};
};

// Builds the form's controls and menu from its design, binds events to the form's methods and
// creates the native windows. The create event is left to the form's constructor.
void ApplyDesign(TForm* form, const TFormDesign& design);

namespace detail {
TControl* NewControl(ControlKind kind, TComponent* owner);
// A control of the form from its record: its parent, then the fields its kind takes.
void ApplyControl(TForm* form, TControl* control, const TControlDesign& design);
}  // namespace detail

}  // namespace ui
