// Forms, popup menus, the application object, and the design data that builds a form.
//
// A form's design is a table of records applied when the form is created, before its create
// event runs: every control with its placement, looks and event bindings, and the popup menu.
// The form then routes raw input: Tab through the tab order, Esc to the cancel button, Enter in a
// list or on a button, Alt+letter to the button whose caption marks that letter, right click to
// the popup menu. Every handler runs inside the application's general error report.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Controls.h"

namespace ui {

class TMenuItem : public TComponent {
 public:
  using TComponent::TComponent;
  std::string Caption;  // "-" is a separator line
  std::function<void()> OnClick;
  void Click();
};

class TPopupMenu : public TComponent {
 public:
  using TComponent::TComponent;
  std::vector<TMenuItem*> Items;
  // Shows the menu at a screen point and runs the chosen item.
  void Popup(TForm* form, Point screen);
};

enum class TPosition { poDesigned, poScreenCenter };
enum class TModalResult { mrNone, mrCancel };

class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;
  ControlKind Kind() const override { return ControlKind::Panel; }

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

  void OnNativeClose() override { Close(); }
  void OnNativeResize(Size client) override;

 protected:
  // Runs the create event inside the error report; a derived form calls it at the end of its
  // constructor, once its design is applied and its fields are bound.
  void DoCreate();
  // The control of this form with that name; fails loudly when there is none of that type.
  template <class T>
  void Bind(T*& field, const char* name) {
    field = dynamic_cast<T*>(FindComponent(name));
    if (field == nullptr)
      std::__throw_logic_error((std::string("no control named ") + name).c_str());
  }

 private:
  std::vector<TControl*> TabOrderList() const;
  void FocusFirst();
  bool visible_ = false;
  bool enabled_ = true;
  bool shownOnce_ = false;
  bool inModal_ = false;
  TModalResult modalResult_ = TModalResult::mrNone;
};

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  void Initialize();
  // The running executable's full path.
  NativeString ExeName() const { return platform::ExecutablePath(); }
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title);

  // Creates a form owned by the application; the first one becomes the main form.
  template <class F>
  void CreateForm(F*& reference) {
    reference = new F(this);
    if (mainForm_ == nullptr) mainForm_ = reference;
  }
  TForm* MainForm() const { return mainForm_; }
  // Shows the main form and serves events until the program is to end.
  void Run();
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }

  void MessageBox(const std::string& text, const std::string& caption, MsgIcon icon);
  // The general error report: the error's text, with a full stop added when its last character
  // comes after '.', in a box with the error icon and the application's title. Handlers report
  // the errors they meet through it.
  void ShowError(const std::string& message);
  // The same for an exception; a failed allocation says so in Spanish.
  void ShowException(const std::exception& e);
  // Runs a handler; an exception that leaves it goes to the general error report. (The Windows
  // program is built without exceptions: there the standard library's failures end the process
  // after the same report.)
  void Guard(const std::function<void()>& handler);
  void ShellExecute(const NativeString& file);

  TForm* ActiveForm() const;
  std::vector<TForm*> Forms() const;

 private:
  std::string title_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
};

// The live application object; set while a TApplication exists.
extern TApplication* Application;

// The general error report's text for an error message.
std::string ErrorReportText(const std::string& message);

// ---- Design data ----------------------------------------------------------------------------

template <class F>
struct TControlDesign {
  ControlKind kind;
  const char* name;
  const char* parent = nullptr;  // nullptr: the form
  TAlign align = TAlign::alNone;
  Rect bounds{};  // design pixels
  const char* caption = "";
  const TFontSpec* font = nullptr;  // nullptr: the parent's font
  TColor color = clDefault;
  TBevel bevel = TBevel::bvNone;
  TAlignment alignment = TAlignment::taLeftJustify;
  bool border = true;
  bool autoSize = false;
  const char* hint = nullptr;  // shown as a tool tip
  TCursor cursor = TCursor::crDefault;
  int tabOrder = -1;  // -1: not a tab stop
  bool cancel = false;
  void (F::*onClick)() = nullptr;
  void (F::*onDblClick)() = nullptr;
  void (F::*onKeyPress)(char&) = nullptr;
};

template <class F>
struct TMenuItemDesign {
  const char* name;
  const char* caption;
  void (F::*onClick)() = nullptr;
};

template <class F>
struct TFormDesign {
  const char* name;
  const char* caption;
  Size clientSize;  // design pixels
  TPosition position = TPosition::poDesigned;
  BorderIcons icons = BorderIcons::All;
  TColor color = clBtnFace;
  TFontSpec font;
  int iconId = 0;
  std::vector<TControlDesign<F>> controls;
  const char* popupMenu = nullptr;
  std::vector<TMenuItemDesign<F>> popupItems;
  void (F::*onCreate)() = nullptr;
  void (F::*onShow)() = nullptr;
};

namespace detail {
TControl* NewControl(ControlKind kind, TComponent* owner);
int Scaled(int designPixels);
Rect Scaled(Rect designRect);
void ApplyControl(TForm* form, TControl* c, const char* parent, TAlign align, Rect bounds,
                  const char* caption, const TFontSpec* font, TColor color, TBevel bevel,
                  TAlignment alignment, bool border, bool autoSize, const char* hint,
                  TCursor cursor, int tabOrder, bool cancel);
}  // namespace detail

// Builds the form's controls and menu from its design, binds events to the form's methods and
// creates the native windows. The create event is left to the form's constructor.
template <class F>
void ApplyDesign(F* form, const TFormDesign<F>& d) {
  form->Name = d.name;
  form->SetCaption(d.caption);
  form->Bounds = {0, 0, detail::Scaled(d.clientSize.cx), detail::Scaled(d.clientSize.cy)};
  form->Position = d.position;
  form->Icons = d.icons;
  form->Color = d.color;
  form->Font = d.font;
  form->ParentFont = false;
  form->IconId = d.iconId;
  for (const auto& r : d.controls) {
    TControl* c = detail::NewControl(r.kind, form);
    c->Name = r.name;
    detail::ApplyControl(form, c, r.parent, r.align, r.bounds, r.caption, r.font, r.color, r.bevel,
                         r.alignment, r.border, r.autoSize, r.hint, r.cursor, r.tabOrder, r.cancel);
    if (r.onClick) c->OnClick = [form, m = r.onClick] { (form->*m)(); };
    if (auto* list = dynamic_cast<TListBox*>(c)) {
      if (r.onDblClick) list->OnDblClick = [form, m = r.onDblClick] { (form->*m)(); };
      if (r.onKeyPress) list->OnKeyPress = [form, m = r.onKeyPress](char& k) { (form->*m)(k); };
    }
  }
  if (d.popupMenu != nullptr) {
    auto* menu = new TPopupMenu(form);
    menu->Name = d.popupMenu;
    for (const auto& item : d.popupItems) {
      auto* mi = new TMenuItem(form);
      mi->Name = item.name;
      mi->Caption = item.caption;
      if (item.onClick) mi->OnClick = [form, m = item.onClick] { (form->*m)(); };
      menu->Items.push_back(mi);
    }
    form->PopupMenu = menu;
  }
  if (d.onCreate) form->OnCreate = [form, m = d.onCreate] { (form->*m)(); };
  if (d.onShow) form->OnShow = [form, m = d.onShow] { (form->*m)(); };
  form->CreateHandle();
}

}  // namespace ui
