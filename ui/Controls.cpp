#include "Controls.h"

#include <algorithm>
#include <cmath>

#include "Design.h"
#include "Fail.h"
#include "Form.h"

namespace ui {

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_ != nullptr) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  // Owned components go first, the last created first.
  while (!components_.empty()) delete components_.back();
  if (owner_ != nullptr) std::erase(owner_->components_, this);
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  for (TComponent* c : components_) {
    if (c->Name == name) return c;
  }
  return nullptr;
}

TControl::~TControl() {
  if (TForm* f = Form(); f != nullptr && f->activeControl_ == this) f->activeControl_ = nullptr;
  if (parent_ != nullptr) std::erase(parent_->controls_, this);
  if (handle_ != nullptr) platform::Destroy(handle_);
}

void TControl::Apply(const TControlDesign& d, TForm* form) {
  Align = d.align;
  Bounds = detail::Scaled(d.bounds);
  SetCaption(d.caption != nullptr ? d.caption : "");
  if (d.font != nullptr) {
    Font = *d.font;
    ParentFont = false;
  }
  Look = d.look;
  if (d.hint != nullptr) {
    Hint = d.hint;
    ShowHint = true;
  }
  TabOrder = d.tabOrder;
  if (d.onClick) OnClick = d.onClick.For(form);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent_ != nullptr) std::erase(parent_->controls_, this);
  parent_ = parent;
  if (parent_ != nullptr) parent_->controls_.push_back(this);
}

TForm* TControl::Form() const {
  const TControl* c = this;
  while (c->parent_ != nullptr) c = c->parent_;
  return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

void TControl::SetCaption(std::string caption) {
  caption_ = text::ShownLine(std::move(caption));
  CaptionChanged();
  if (handle_ == nullptr) return;
  const text::MarkedCaption shown = ShownCaption();
  platform::SetText(handle_, shown.text, shown.mnemonic);
  NameLabelled();
}

void TControl::NameLabelled() const {
  TForm* f = Form();
  if (f == nullptr) return;
  for (TComponent* c : f->Components()) {
    auto* control = dynamic_cast<TControl*>(c);
    if (control != nullptr && control->LabelledBy == this && control->handle_ != nullptr)
      platform::SetAccessibleName(control->handle_, ShownCaption().text);
  }
}

TControl::Colors TControl::ShownColors() const {
  Colors c{Look.color, Font.color};
  if (!detail::HighContrast()) return c;
  // A scheme's colours contrast with one another, not with those a design fixes: a fixed text
  // colour on a background that follows the system takes the scheme's text colour (a link's, for a
  // link), and a list's tool-tip background the scheme's window colour. A design's own pair of
  // fixed colours (the description's white on black) keeps its contrast, and stays; a splitter, a
  // bar of colour, takes the selection's.
  const bool fixedText = !IsSystemColor(c.text) && c.text != clDefault;
  const bool fixedBack = !IsSystemColor(c.background) && c.background != clDefault;
  if (IsBar()) {
    c.background = clHighlight;
  } else if (fixedText && !fixedBack) {
    c.text = IsLink() ? clHotLight : clWindowText;
    // The tool-tip colour is the design's choice for a list, where the scheme has its own.
    if (c.background == clInfoBk) c.background = clWindow;
  }
  return c;
}

void TControl::ApplyColors() {
  if (handle_ == nullptr) return;
  const Colors c = ShownColors();
  platform::SetColors(handle_, c.background, c.text);
}

void TControl::OnNativeAccessibleAction() {
  platform::Post([this, alive = std::weak_ptr<int>(alive_)] {
    if (alive.expired()) return;
    const TForm* f = Form();
    if (f != nullptr && f->Visible() && f->Enabled()) Click();
  });
}

ControlDesc TControl::NativeDesc() const {
  ControlDesc s;
  s.kind = Kind();
  s.name = Name;
  text::MarkedCaption shown = ShownCaption();
  s.caption = std::move(shown.text);
  s.mnemonic = shown.mnemonic;
  s.font = Font;
  const Colors colors = ShownColors();
  s.look = Look;
  s.look.color = colors.background;
  s.font.color = colors.text;
  s.tabStop = TabStop();
  if (ShowHint) s.hint = Hint;
  s.bounds = Bounds;
  return s;
}

void TControl::CreateHandle() {
  if (handle_ != nullptr || creationFailed_) return;
  TForm* form = Form();
  if (form == nullptr || parent_ == nullptr) Fail("control without a form: " + Name);
  if (ParentFont) Font = parent_->Font;
  Handle parentHandle = nullptr;
  if (parent_ != form) {
    parent_->CreateHandle();
    parentHandle = parent_->NativeHandle();
    if (parentHandle == nullptr) return;  // its parent's failure is reported already
  }
  form->CreateHandle();
  if (form->NativeHandle() == nullptr) return;
  handle_ = platform::CreateControl(form->NativeHandle(), parentHandle, NativeDesc(), this);
  if (handle_ == nullptr) {
    CreationFailed();
    return;
  }
  placed_ = Bounds;  // made there
  if (LabelledBy != nullptr) platform::SetAccessibleName(handle_, LabelledBy->ShownCaption().text);
}

void TControl::CreationFailed() {
  creationFailed_ = true;
  ReportCreationFailure();
}

void TControl::ReportCreationFailure() const {
  if (Application == nullptr) return;
  const SystemError e = platform::LastError();
  std::string message =
      Application->CannotCreateMessage + " " + Name + ": error " + std::to_string(e.number);
  if (!e.text.empty()) message += ", " + e.text;
  Application->ShowError(message);
}

void TControl::SetBounds(Rect r) {
  Bounds = r;
  // A control moves only when the layer moves it; a form (which has no parent) also when the
  // user does.
  if (handle_ == nullptr || (r == placed_ && parent_ != nullptr)) return;
  placed_ = r;
  platform::SetBounds(handle_, r);
}

void TControl::SetFocus() {
  if (TForm* f = Form(); f != nullptr && f != this) f->activeControl_ = this;
  if (handle_ != nullptr) platform::SetFocus(handle_);
}

void TControl::Click() {
  if (OnClick) Application->Guard(OnClick);
}

bool TControl::OnNativeKey(const KeyEvent& e) {
  TForm* f = Form();
  return f != nullptr && f->RouteKey(this, e);
}

void TControl::OnNativeContextMenu(Point screen) {
  if (TForm* f = Form()) f->ShowPopup(screen);
}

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
  for (TControl* c : controls_) c->ParentRealigned();
  for (TControl* c : controls_) {
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->Realign();
  }
}

namespace detail {

int Scaled(int designPixels) {
  return static_cast<int>(std::lround(designPixels * platform::DesignScale()));
}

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
