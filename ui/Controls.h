// What every control of our component layer shares: ownership, the control tree, properties,
// events and the container's layout. Each control has its own header and file beside this one
// (Panel, Button, Label, ListBox, Memo, Splitter, Form), named as its platform files are.
//
// A component is owned by another and destroyed with it; a control also has a parent, the
// container it is placed in. Properties are plain fields set by a form's design before the native
// control exists; after that, the setters keep the native side in step. Sizes are kept in
// platform units (design pixels times the platform's scale).
//
// Mistakes in a design or in the use of the layer end the process after the general error report
// (Fail.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Text.h"
#include "platform.h"

namespace ui {

class TForm;
class TWinControl;
struct TControlDesign;

namespace detail {
// Design pixels (96 dpi) to platform units.
int Scaled(int designPixels);
Rect Scaled(Rect designRect);
// platform::HighContrast(), asked once and again after each change of scheme.
bool HighContrast();
void SchemeChanged();
}  // namespace detail

class TComponent {
 public:
  explicit TComponent(TComponent* owner);
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  std::string Name;
  TComponent* Owner() const { return owner_; }
  // The owned component with this name, or nullptr.
  TComponent* FindComponent(std::string_view name) const;
  const std::vector<TComponent*>& Components() const { return components_; }

 private:
  TComponent* owner_;
  std::vector<TComponent*> components_;
};

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

class TControl : public TComponent, public EventSink {
 public:
  explicit TControl(TComponent* owner) : TComponent(owner) {}
  ~TControl() override;

  virtual ControlKind Kind() const = 0;
  // Takes the fields of a design record that concern this kind of control; events are bound to
  // the form's methods.
  virtual void Apply(const TControlDesign& design, TForm* form);

  TWinControl* Parent() const { return parent_; }
  void SetParent(TWinControl* parent);
  // The form this control sits on.
  TForm* Form() const;

  TAlign Align = TAlign::alNone;
  Rect Bounds;  // relative to the parent's client area, platform units
  bool ParentFont = true;
  FontDesc Font;
  ui::Look Look;  // its colour is the background's; the font keeps the text's
  std::string Hint;
  bool ShowHint = false;
  int TabOrder = -1;  // -1: not a tab stop
  bool TabStop() const { return TabOrder >= 0; }
  // The control whose caption names this one to assistive tools (a memo under its header).
  TControl* LabelledBy = nullptr;

  // Kept as it is shown (text::ShownLine): a memo's text too, which is one catalogue line.
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);

  Handle NativeHandle() const { return handle_; }
  // Expires with the control, for what runs later and must not reach it once it has gone.
  std::weak_ptr<int> Alive() const { return alive_; }
  // The caption as the control shows it, with its Alt letter where the kind marks one.
  virtual text::MarkedCaption ShownCaption() const { return {caption_, -1}; }
  // Creates the native control (its parent's first) with the current properties.
  virtual void CreateHandle();
  // After its parent has placed its children, each of them in turn.
  virtual void ParentRealigned() {}
  void SetBounds(Rect r);
  void SetFocus();

  std::function<void()> OnClick;
  // Runs OnClick inside the general error report.
  virtual void Click();

  // The background and the text colour shown: the design's, or in a high-contrast scheme the
  // scheme's in place of those the design fixes.
  struct Colors {
    TColor background;
    TColor text;
  };
  Colors ShownColors() const;
  // Hands the platform the colours shown, after a change of scheme.
  void ApplyColors();

  // EventSink: raw input goes up to the form, which decides what it means.
  bool OnNativeKey(const KeyEvent& e) override;
  void OnNativeContextMenu(Point screen) override;
  // The click runs once the tool's call has returned: an action that opens a modal window would
  // otherwise keep the tool waiting, and the program answering it nothing, until that window
  // closed. A form that takes no input by then refuses it, as it refuses a click.
  void OnNativeAccessibleAction() override;

 protected:
  virtual ControlDesc NativeDesc() const;
  // After the caption has changed, before the native control is given it.
  virtual void CaptionChanged() {}
  // A link, to assistive tools and to a high-contrast scheme: a label that does something.
  virtual bool IsLink() const { return false; }
  // A bar of colour: in a high-contrast scheme it takes the selection's colour.
  virtual bool IsBar() const { return false; }
  // The native window could not be made: reported once through the general error report, with
  // the system's reason; the control goes on without one.
  void CreationFailed();
  // The report itself: Application->CannotCreateMessage, the control's name and the system's
  // error for the last failed call.
  void ReportCreationFailure() const;
  Handle handle_ = nullptr;
  bool creationFailed_ = false;

 private:
  // Names the controls that this one's caption labels.
  void NameLabelled() const;
  TWinControl* parent_ = nullptr;
  // Expires with the control: an action posted for later finds out whether it is still there.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  // Where the native control is, as the platform was last told: the layout places controls
  // again with the bounds they have, and each move would cost the platform a round of work.
  Rect placed_;
  std::string caption_;
};

// A control that holds others and lays them out by their alignment.
class TWinControl : public TControl {
 public:
  using TControl::TControl;
  const std::vector<TControl*>& Controls() const { return controls_; }
  // Places the aligned children: top, bottom, left, right and then the one that fills, each group
  // in the order the children were added.
  void Realign();
  virtual Rect ClientRect() const { return {0, 0, Bounds.width, Bounds.height}; }

 private:
  friend class TControl;
  std::vector<TControl*> controls_;
};

}  // namespace ui
