// List boxes: the list a person chooses one entry of. An entry keeps what the program gave for it
// (a program's name as the catalogue holds it) beside the text it shows, by which the platform
// keeps the list sorted in its own collation.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Controls.h"

namespace ui {

class TListBox : public TControl {
 public:
  using TControl::TControl;
  ControlKind Kind() const override { return ControlKind::ListBox; }
  void Apply(const TControlDesign& design, TForm* form) override;
  bool BorderStyle = true;

  // Adds `item`, shown as `shown`, in its sorted place and returns its index; -1 when the system
  // cannot add it. The first such failure until the list is cleared goes to the general error
  // report.
  int Add(const std::string& item, const std::string& shown);
  void Clear();
  int Count() const { return static_cast<int>(items_.size()); }
  const std::string& Item(int index) const;
  int ItemIndex() const;
  void SetItemIndex(int index);

  std::function<void()> OnDblClick;
  std::function<void(char&)> OnKeyPress;
  void DblClick();
  void KeyPress(char key);
  void OnNativeDblClick() override { DblClick(); }

 protected:
  ControlDesc NativeDesc() const override;

 private:
  std::vector<std::string> items_;
  bool addFailed_ = false;  // an entry could not be added since the list was last cleared
};

}  // namespace ui
