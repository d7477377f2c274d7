#include "Design.h"

#include "Fail.h"

namespace ui {

void ApplyDesign(TForm* form, const TFormDesign& d) {
  form->Name = d.name;
  form->SetCaption(d.caption);
  form->Bounds = {0, 0, detail::Scaled(d.clientSize.cx), detail::Scaled(d.clientSize.cy)};
  form->Position = d.position;
  form->Icons = d.icons;
  form->Look.color = d.color;
  form->Font = d.font;
  form->ParentFont = false;
  form->IconId = d.iconId;
  for (const TControlDesign& r : d.controls) {
    TControl* c = detail::NewControl(r.kind, form);
    c->Name = r.name;
    detail::ApplyControl(form, c, r);
  }
  if (d.popupMenu != nullptr) {
    auto* menu = new TPopupMenu(form);
    menu->Name = d.popupMenu;
    for (const TMenuItemDesign& item : d.popupItems) {
      auto* mi = new TMenuItem(form);
      mi->Name = item.name;
      mi->Caption = item.caption;
      if (item.onClick) mi->OnClick = item.onClick.For(form);
      menu->Items.push_back(mi);
    }
    form->PopupMenu = menu;
  }
  if (d.onCreate) form->OnCreate = d.onCreate.For(form);
  if (d.onShow) form->OnShow = d.onShow.For(form);
  form->CreateHandle();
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
    case ControlKind::Form:
      break;
  }
  Fail("a design's control of no control kind");
}

void ApplyControl(TForm* form, TControl* c, const TControlDesign& design) {
  TWinControl* p = form;
  if (design.parent != nullptr) {
    p = dynamic_cast<TWinControl*>(form->FindComponent(design.parent));
    if (p == nullptr) Fail("parent not designed before " + c->Name);
  }
  c->SetParent(p);
  c->Apply(design, form);
  if (design.labelledBy != nullptr) {
    c->LabelledBy = dynamic_cast<TControl*>(form->FindComponent(design.labelledBy));
    if (c->LabelledBy == nullptr) Fail("label not designed before " + c->Name);
  }
}

}  // namespace detail

}  // namespace ui
