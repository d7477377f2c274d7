#include "Controls.h"

#include <algorithm>
#include <cctype>

#include "Fail.h"
#include "Forms.h"
#include "Utf8.h"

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
  Colors c{Color, Font.color};
  if (!detail::HighContrast()) return c;
  // A scheme's colours contrast with one another, not with those a design fixes: a fixed text
  // colour on a background that follows the system takes the scheme's text colour (a link's, for a
  // link), and a list's tool-tip background the scheme's window colour. A design's own pair of
  // fixed colours (the description's white on black) keeps its contrast, and stays; a splitter, a
  // bar of colour, takes the selection's.
  const bool fixedText = !IsSystemColor(c.text) && c.text != clDefault;
  const bool fixedBack = !IsSystemColor(c.background) && c.background != clDefault;
  if (Kind() == ControlKind::Splitter) {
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
  s.color = colors.background;
  s.font.color = colors.text;
  s.tabStop = TabStop();
  if (ShowHint) s.hint = Hint;
  s.cursor = Cursor;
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

ControlDesc TPanel::NativeDesc() const {
  ControlDesc s = TControl::NativeDesc();
  s.bevel = BevelOuter;
  s.alignment = Alignment;
  return s;
}

char TButton::Accelerator() const {
  const text::MarkedCaption shown = ShownCaption();
  if (shown.mnemonic < 0) return 0;
  const auto letter =
      static_cast<unsigned char>(shown.text[static_cast<std::size_t>(shown.mnemonic)]);
  return static_cast<char>(std::toupper(letter));
}

ControlDesc TLabel::NativeDesc() const {
  ControlDesc s = TControl::NativeDesc();
  s.alignment = Alignment;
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

ControlDesc TListBox::NativeDesc() const {
  ControlDesc s = TControl::NativeDesc();
  s.border = BorderStyle;
  return s;
}

int TListBox::Add(const std::string& item) {
  int index = Count();
  if (handle_ != nullptr) {
    index = platform::ListAdd(handle_, LineFromCatalogue(item));
    if (index < 0) {
      // The entry is listed on neither side, so that an index means the same entry on both.
      if (!addFailed_) ReportCreationFailure();
      addFailed_ = true;
      return -1;
    }
  }
  if (index > Count()) Fail("list index out of range");
  items_.insert(items_.begin() + index, item);
  return index;
}

const std::string& TListBox::Item(int index) const {
  if (index < 0 || index >= Count()) Fail("list index out of range");
  return items_[static_cast<std::size_t>(index)];
}

void TListBox::Clear() {
  addFailed_ = false;
  items_.clear();
  if (handle_ != nullptr) platform::ListClear(handle_);
}

int TListBox::ItemIndex() const {
  if (handle_ == nullptr) return -1;
  const int i = platform::ListGetSelected(handle_);
  return i >= 0 && i < Count() ? i : -1;
}

void TListBox::SetItemIndex(int index) {
  if (handle_ != nullptr && index >= -1 && index < Count())
    platform::ListSetSelected(handle_, index);
}

void TListBox::DblClick() {
  if (OnDblClick) Application->Guard(OnDblClick);
}

void TListBox::KeyPress(char key) {
  if (OnKeyPress)
    Application->Guard([this, key] {
      char k = key;
      OnKeyPress(k);
    });
}

ControlDesc TMemo::NativeDesc() const {
  ControlDesc s = TControl::NativeDesc();
  s.border = BorderStyle;
  s.wordWrap = WordWrap;
  return s;
}

ControlDesc TSplitter::NativeDesc() const {
  ControlDesc s = TControl::NativeDesc();
  s.cursor = TCursor::crHSplit;
  return s;
}

TControl* TSplitter::ResizedControl() const {
  // The control aligned the same way that was placed just before this splitter: the one on its
  // far side.
  TWinControl* p = Parent();
  if (p == nullptr) return nullptr;
  TControl* found = nullptr;
  for (TControl* c : p->Controls()) {
    if (c == this) break;
    if (c->Align == Align) found = c;
  }
  return found;
}

void TSplitter::OnNativeMouse(MouseAction action, Point screen) {
  TControl* target = ResizedControl();
  TWinControl* p = Parent();
  if (target == nullptr || p == nullptr) return;
  switch (action) {
    case MouseAction::Down:
      dragging_ = true;
      startX_ = screen.x;
      startSize_ = target->Bounds.width;
      return;
    case MouseAction::Up:
    case MouseAction::Move: {
      if (!dragging_) return;
      if (action == MouseAction::Up) dragging_ = false;
      const int delta = screen.x - startX_;
      int size = Align == TAlign::alRight ? startSize_ - delta : startSize_ + delta;
      // Leave at least MinSize to the control that fills the rest.
      const int min = detail::Scaled(MinSize);
      int others = 0;
      for (TControl* c : p->Controls()) {
        if (c != target && (c->Align == TAlign::alLeft || c->Align == TAlign::alRight)) {
          others += c->Bounds.width;
        }
      }
      const int max = std::max(min, p->ClientRect().width - others - min);
      size = std::clamp(size, min, max);
      if (size != target->Bounds.width) {
        target->Bounds.width = size;
        p->Realign();
      }
      return;
    }
  }
}

std::string LineFromCatalogue(std::string_view bytes) {
  // Each byte makes at least one byte of UTF-8: one byte more than is shown is enough to cut.
  return text::ShownLine(platform::DisplayFromCatalogue(bytes, text::kLongestShownLine + 1));
}

NativeString NativeFromCatalogue(std::string_view bytes) {
  return platform::NativeFromCatalogue(bytes);
}

NativeString NativeFromUtf8(const std::string& text) {
  return platform::NativeFromUtf8(text);
}

std::string DisplayPath(const NativeString& path) {
  // Not std::filesystem's conversion: on Windows it links the whole locale library, several times
  // the rest of the program (scripts/bench windows prints the program's size).
  if constexpr (sizeof(NativeString::value_type) == 1) {
    return std::string(path.begin(), path.end());
  } else {
    return encoding::Utf8FromUtf16(std::u16string(path.begin(), path.end()));
  }
}

}  // namespace ui
