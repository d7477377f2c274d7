#include "Form.h"

#include <algorithm>

#include "Button.h"
#include "ListBox.h"

namespace ui {

TForm::TForm(TComponent* owner) : TWinControl(owner) {
  ParentFont = false;
}

TForm::~TForm() {
  // The controls' native windows go before the form's own.
  while (!Components().empty()) delete Components().back();
  if (Application != nullptr && Application->MainForm() == this) Application->Terminate();
}

void TForm::CreateHandle() {
  if (handle_ != nullptr || creationFailed_) return;
  FormDesc s;
  s.name = Name;
  s.caption = Caption();
  s.clientSize = {Bounds.width, Bounds.height};
  s.color = Look.color;
  s.font = Font;
  s.borderIcons = Icons;
  s.iconId = IconId;
  s.centred = Position == TPosition::poScreenCenter;
  // The other forms stay above the main window.
  TForm* main = Application != nullptr ? Application->MainForm() : nullptr;
  if (main != nullptr && main != this) s.owner = main->NativeHandle();
  handle_ = platform::CreateForm(s, this);
  if (handle_ == nullptr) {
    CreationFailed();
    return;
  }
  // The layout first, so that each child is made where it belongs; children in the order they
  // were made, parents first; then the layout again, for what their making changed (a label
  // sized to its text).
  Realign();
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

bool TForm::OnNativeActivate() {
  // Activated while a modal window disables it (from outside, by another program or a task
  // switcher), a form would come above that window and keep the activation while it refuses all
  // input: the modal window comes to the front and takes the activation instead.
  if (!enabled_ && Application != nullptr) {
    TForm* modal = Application->ActiveForm();
    if (modal != nullptr && modal != this && modal->handle_ != nullptr) {
      platform::ShowForm(modal->handle_);
      return true;
    }
  }
  if (activeControl_ == nullptr || activeControl_->NativeHandle() == nullptr) return false;
  platform::SetFocus(activeControl_->NativeHandle());
  return true;
}

void TForm::OnNativeDeactivate(Handle focused) {
  if (focused == nullptr) return;
  for (TComponent* c : Components()) {
    auto* control = dynamic_cast<TControl*>(c);
    if (control != nullptr && control->NativeHandle() == focused) {
      activeControl_ = control;
      return;
    }
  }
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
    if (control != nullptr && control->TabStop()) stops.push_back(control);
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
  ShowAs(false);
}

void TForm::ShowAs(bool modal) {
  CreateHandle();
  if (handle_ == nullptr) return;
  if (OnShow) Application->Guard(OnShow);
  visible_ = true;
  platform::ShowForm(handle_, modal);
  FocusFirst();
}

void TForm::OnNativeSchemeChange() {
  detail::SchemeChanged();
  for (TComponent* c : Components()) {
    if (auto* control = dynamic_cast<TControl*>(c)) control->ApplyColors();
  }
}

void TForm::Hide() {
  visible_ = false;
  if (handle_ != nullptr) platform::HideForm(handle_);
}

TModalResult TForm::ShowModal() {
  CreateHandle();
  if (handle_ == nullptr) return TModalResult::mrCancel;
  std::vector<TForm*> disabled;
  for (TForm* f : Application->Forms()) {
    if (f != this && f->Enabled()) {
      f->SetEnabled(false);
      disabled.push_back(f);
    }
  }
  modalResult_ = TModalResult::mrNone;
  inModal_ = true;
  ShowAs(true);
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
      // A control that keeps Esc for itself (a memo) is given it.
      if (from != nullptr && from->KeepsOwnMenu()) return false;
      for (TComponent* c : Components()) {
        auto* b = dynamic_cast<TButton*>(c);
        if (b != nullptr && b->Cancel) {
          b->Click();
          return true;
        }
      }
      return false;
    }
    case vk::Apps:
    case vk::F10: {
      // The context-menu key, or Shift+F10: the popup menu at the control. A memo keeps its
      // own menu, as it does for the right button.
      if (e.key == vk::F10 && !e.shift) return false;
      TControl* at = from != nullptr ? from : this;
      if (at->KeepsOwnMenu()) return false;
      if (at->NativeHandle() != nullptr) ShowPopup(platform::KeyboardMenuPoint(at->NativeHandle()));
      return true;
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

}  // namespace ui
