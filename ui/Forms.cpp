#include "Forms.h"

#include <algorithm>
#include <cctype>
#include <new>

namespace ui {

void TMenuItem::Click() {
  if (OnClick) Application->Guard(OnClick);
}

void TPopupMenu::Popup(TForm* form, Point screen) {
  std::vector<MenuItemSpec> specs;
  specs.reserve(Items.size());
  for (const TMenuItem* item : Items) specs.push_back({item->Caption, item->Name});
  const int chosen = platform::TrackPopupMenu(form->NativeHandle(), specs, screen);
  if (chosen < 0 || chosen >= static_cast<int>(Items.size())) return;
  TMenuItem* item = Items[static_cast<std::size_t>(chosen)];
  if (item->Caption != "-") item->Click();
}

TForm::TForm(TComponent* owner) : TWinControl(owner) {
  ParentFont = false;
}

TForm::~TForm() {
  // The controls' native windows go before the form's own.
  while (!Components().empty()) delete Components().back();
  if (Application != nullptr && Application->MainForm() == this) Application->Terminate();
}

void TForm::CreateHandle() {
  if (handle_ != nullptr) return;
  FormSpec s;
  s.name = Name;
  s.caption = Caption();
  s.clientSize = {Bounds.width, Bounds.height};
  s.color = Color;
  s.font = Font;
  s.borderIcons = Icons;
  s.iconId = IconId;
  handle_ = platform::CreateForm(s, this);
  // Children in the order they were made, parents first; then the layout.
  for (TComponent* c : Components()) {
    if (auto* control = dynamic_cast<TControl*>(c)) control->CreateHandle();
  }
  Realign();
}

Rect TForm::ClientRect() const {
  return {0, 0, Bounds.width, Bounds.height};
}

void TForm::OnNativeResize(Size client) {
  if (client.cx == Bounds.width && client.cy == Bounds.height) return;
  Bounds.width = client.cx;
  Bounds.height = client.cy;
  Realign();
}

void TForm::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (handle_ != nullptr) platform::SetEnabled(handle_, enabled);
}

void TForm::DoCreate() {
  if (OnCreate) Application->Guard(OnCreate);
}

std::vector<TControl*> TForm::TabOrderList() const {
  std::vector<TControl*> stops;
  for (TComponent* c : Components()) {
    auto* control = dynamic_cast<TControl*>(c);
    if (control != nullptr && control->TabStop) stops.push_back(control);
  }
  std::stable_sort(stops.begin(), stops.end(),
                   [](const TControl* a, const TControl* b) { return a->TabOrder < b->TabOrder; });
  return stops;
}

void TForm::FocusFirst() {
  const auto stops = TabOrderList();
  if (!stops.empty()) stops.front()->SetFocus();
}

void TForm::Show() {
  CreateHandle();
  if (OnShow) Application->Guard(OnShow);
  const bool centre = Position == TPosition::poScreenCenter && !shownOnce_;
  shownOnce_ = true;
  visible_ = true;
  platform::ShowForm(handle_, centre);
  FocusFirst();
}

void TForm::Hide() {
  visible_ = false;
  if (handle_ != nullptr) platform::HideForm(handle_);
}

TModalResult TForm::ShowModal() {
  std::vector<TForm*> disabled;
  for (TForm* f : Application->Forms()) {
    if (f != this && f->Enabled()) {
      f->SetEnabled(false);
      disabled.push_back(f);
    }
  }
  modalResult_ = TModalResult::mrNone;
  inModal_ = true;
  Show();
  platform::RunLoop(
      [this] { return modalResult_ == TModalResult::mrNone && !Application->Terminated(); });
  inModal_ = false;
  // The owner takes input again before this one goes, so the activation passes back to it rather
  // than to another program's window.
  for (TForm* f : disabled) f->SetEnabled(true);
  Hide();
  return modalResult_ == TModalResult::mrNone ? TModalResult::mrCancel : modalResult_;
}

void TForm::Close() {
  if (inModal_) {
    modalResult_ = TModalResult::mrCancel;
    return;
  }
  Hide();
  if (Application->MainForm() == this) Application->Terminate();
}

bool TForm::RouteKey(TControl* from, const KeyEvent& e) {
  if (!enabled_) return true;
  if (e.ctrl) return false;
  if (e.alt) {
    if (e.key < 'A' || e.key > 'Z') return false;
    for (TComponent* c : Components()) {
      auto* b = dynamic_cast<TButton*>(c);
      if (b != nullptr && b->Accelerator() == static_cast<char>(e.key)) {
        b->Click();
        return true;
      }
    }
    return false;
  }
  switch (e.key) {
    case vk::Tab: {
      const auto stops = TabOrderList();
      if (stops.empty()) return true;
      auto it = std::find(stops.begin(), stops.end(), from);
      std::ptrdiff_t i = it == stops.end() ? -1 : it - stops.begin();
      const auto n = static_cast<std::ptrdiff_t>(stops.size());
      i = e.shift ? (i <= 0 ? n - 1 : i - 1) : (i + 1) % n;
      stops[static_cast<std::size_t>(i)]->SetFocus();
      return true;
    }
    case vk::Escape: {
      // A memo keeps Esc for itself.
      if (from != nullptr && from->Kind() == ControlKind::Memo) return false;
      for (TComponent* c : Components()) {
        auto* b = dynamic_cast<TButton*>(c);
        if (b != nullptr && b->Cancel) {
          b->Click();
          return true;
        }
      }
      return false;
    }
    case vk::Return: {
      if (auto* list = dynamic_cast<TListBox*>(from)) {
        list->KeyPress('\r');
        return true;
      }
      if (auto* b = dynamic_cast<TButton*>(from)) {
        b->Click();
        return true;
      }
      return false;
    }
    default:
      return false;
  }
}

void TForm::ShowPopup(Point screen) {
  if (enabled_ && PopupMenu != nullptr) PopupMenu->Popup(this, screen);
}

TApplication* Application = nullptr;

TApplication::TApplication() : TComponent(nullptr) {
  if (Application != nullptr) std::__throw_logic_error("one application at a time");
  Application = this;
}

TApplication::~TApplication() {
  // Forms go while the application object is still reachable from their destructors.
  while (!Components().empty()) delete Components().back();
  Application = nullptr;
}

void TApplication::Initialize() {
  platform::Initialize();
}

void TApplication::SetTitle(const std::string& title) {
  title_ = title;
  platform::SetApplicationTitle(title);
}

void TApplication::Run() {
  if (mainForm_ == nullptr || terminated_) return;
  mainForm_->Show();
  platform::RunLoop([this] { return !terminated_; });
}

std::vector<TForm*> TApplication::Forms() const {
  std::vector<TForm*> forms;
  for (TComponent* c : Components()) {
    if (auto* f = dynamic_cast<TForm*>(c)) forms.push_back(f);
  }
  return forms;
}

TForm* TApplication::ActiveForm() const {
  // The newest visible form that takes input: a modal form while it is open.
  const auto forms = Forms();
  for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
    if ((*it)->Visible() && (*it)->Enabled()) return *it;
  }
  return mainForm_;
}

void TApplication::MessageBox(const std::string& text, const std::string& caption, MsgIcon icon) {
  TForm* owner = ActiveForm();
  platform::MessageBox(owner != nullptr ? owner->NativeHandle() : nullptr, caption, text, icon);
}

std::string ErrorReportText(const std::string& message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

void TApplication::ShowError(const std::string& message) {
  MessageBox(ErrorReportText(message), title_, MsgIcon::Error);
}

void TApplication::ShowException(const std::exception& e) {
  // The library's own text for a failed allocation is English ("std::bad_alloc").
  const bool sinMemoria = dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
  ShowError(sinMemoria ? "Memoria insuficiente" : e.what());
}

void TApplication::Guard(const std::function<void()>& handler) {
#if __cpp_exceptions
  try {
    handler();
  } catch (const std::exception& e) {
    ShowException(e);
  }
#else
  handler();
#endif
}

void TApplication::ShellExecute(const NativeString& file) {
  ShellRequest r;
  TForm* owner = mainForm_;
  r.owner = owner != nullptr ? owner->NativeHandle() : nullptr;
  r.file = file;
  platform::ShellExecute(r);
}

namespace detail {

TControl* NewControl(ControlKind kind, TComponent* owner) {
  switch (kind) {
    case ControlKind::Panel:
      return new TPanel(owner);
    case ControlKind::ListBox:
      return new TListBox(owner);
    case ControlKind::Button:
      return new TButton(owner);
    case ControlKind::Label:
      return new TLabel(owner);
    case ControlKind::Memo:
      return new TMemo(owner);
    case ControlKind::Splitter:
      return new TSplitter(owner);
  }
  std::__throw_logic_error("unknown control kind");
}

void ApplyControl(TForm* form, TControl* c, const char* parent, TAlign align, Rect bounds,
                  const char* caption, const TFontSpec* font, TColor color, TBevel bevel,
                  TAlignment alignment, bool border, bool autoSize, const char* hint,
                  TCursor cursor, int tabOrder, bool cancel) {
  TWinControl* p = form;
  if (parent != nullptr) {
    p = dynamic_cast<TWinControl*>(form->FindComponent(parent));
    if (p == nullptr) std::__throw_logic_error(("parent not designed before " + c->Name).c_str());
  }
  c->SetParent(p);
  c->Align = align;
  c->Bounds = Scaled(bounds);
  c->SetCaption(caption != nullptr ? caption : "");
  if (font != nullptr) {
    c->Font = *font;
    c->ParentFont = false;
  }
  c->Color = color;
  if (hint != nullptr) {
    c->Hint = hint;
    c->ShowHint = true;
  }
  c->Cursor = cursor;
  c->TabStop = tabOrder >= 0;
  c->TabOrder = tabOrder;
  if (auto* panel = dynamic_cast<TPanel*>(c)) {
    panel->BevelOuter = bevel;
    panel->Alignment = alignment;
  } else if (auto* label = dynamic_cast<TLabel*>(c)) {
    label->Alignment = alignment;
    label->AutoSize = autoSize;
  } else if (auto* list = dynamic_cast<TListBox*>(c)) {
    list->BorderStyle = border;
  } else if (auto* memo = dynamic_cast<TMemo*>(c)) {
    memo->BorderStyle = border;
  } else if (auto* button = dynamic_cast<TButton*>(c)) {
    button->Cancel = cancel;
  }
}

}  // namespace detail
}  // namespace ui
