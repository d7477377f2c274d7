// Forms: the windows a program is made of, built from their design (Design.h). A form routes raw
// input: Tab through the tab order, Esc to the cancel button, Enter in a list or on a button,
// Alt+letter to the button whose caption marks that letter, right click to the popup menu. Every
// handler runs inside the application's general error report.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Application.h"
#include "Controls.h"
#include "Fail.h"
#include "Menu.h"

namespace ui {

enum class TPosition { poDesigned, poScreenCenter };
enum class TModalResult { mrNone, mrCancel };

class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;
  ControlKind Kind() const override { return ControlKind::Form; }

  TPosition Position = TPosition::poDesigned;
  BorderIcons Icons = BorderIcons::All;
  int IconId = 0;
  TPopupMenu* PopupMenu = nullptr;

  std::function<void()> OnCreate;
  std::function<void()> OnShow;

  void CreateHandle() override;
  Rect ClientRect() const override;
  bool Visible() const { return visible_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  void Show();
  void Hide();
  // Shows the form and serves events until it closes; other forms take no input meanwhile.
  TModalResult ShowModal();
  // Ends a modal display; the main form's closing ends the program.
  void Close();

  // Key routing for a control of this form (or the form itself).
  bool RouteKey(TControl* from, const KeyEvent& e);
  void ShowPopup(Point screen);

  // A disabled form ignores a request to close, as it ignores all other input.
  void OnNativeClose() override {
    if (enabled_) Close();
  }
  bool OnNativeActivate() override;
  void OnNativeDeactivate(Handle focused) override;
  void OnNativeResize(Size client) override;
  // Every control takes the colours of the scheme now in force.
  void OnNativeSchemeChange() override;

 protected:
  // Runs the create event inside the error report; a derived form calls it at the end of its
  // constructor, once its design is applied and its fields are bound.
  void DoCreate();
  // The control of this form with that name; fails loudly when there is none of that type.
  template <class T>
  void Bind(T*& field, const char* name) {
    field = dynamic_cast<T*>(FindComponent(name));
    if (field == nullptr) Fail(std::string("no control named ") + name);
  }

 private:
  friend class TControl;
  std::vector<TControl*> TabOrderList() const;
  void FocusFirst();
  void ShowAs(bool modal);
  // The control that has the keyboard focus, or had it last: it gets the focus back whenever the
  // form is active again (after a message box, a modal window or another program).
  TControl* activeControl_ = nullptr;
  bool visible_ = false;
  bool enabled_ = true;
  bool inModal_ = false;
  TModalResult modalResult_ = TModalResult::mrNone;
};

}  // namespace ui
