#include "ListBox.h"

#include "Application.h"
#include "Design.h"
#include "Fail.h"

namespace ui {

void TListBox::Apply(const TControlDesign& d, TForm* form) {
  TControl::Apply(d, form);
  BorderStyle = d.border;
  if (d.onDblClick) OnDblClick = d.onDblClick.For(form);
  if (d.onKeyPress) OnKeyPress = d.onKeyPress.For(form);
}

ControlDesc TListBox::NativeDesc() const {
  ControlDesc s = TControl::NativeDesc();
  s.border = BorderStyle;
  return s;
}

int TListBox::Add(const std::string& item, const std::string& shown) {
  int index = Count();
  if (handle_ != nullptr) {
    index = platform::ListAdd(handle_, text::ShownLine(shown));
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

}  // namespace ui
