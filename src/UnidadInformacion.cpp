#include "UnidadInformacion.h"

#include "Design.h"

using namespace ui;

// Null except while TFrmPrincipal::Button3Click handles a request: it creates the window through
// this pointer and clears it on the way out.
TFormInformacion* FormInformacion = nullptr;

namespace {

const FontDesc kFuenteFormulario{
    .name = "MS Sans Serif", .height = 11, .bold = false, .color = clWindowText};
const FontDesc kFuenteCabecera{
    .name = "MS Sans Serif", .height = 11, .bold = true, .color = clGreen};
const FontDesc kFuenteTexto{.name = "Comic Sans MS", .height = 15, .bold = false, .color = clWhite};

using D = TControlDesign;

const TFormDesign& Diseno() {
  static const TFormDesign d{
      .name = "FormInformacion",
      .caption = "Información...",
      .clientSize = {536, 248},
      .position = TPosition::poScreenCenter,
      .icons = BorderIcons::SystemMenuOnly,
      .color = clBtnFace,
      .font = kFuenteFormulario,
      .iconId = 0,
      .controls =
          {
              D{.kind = ControlKind::Panel,
                .name = "LNombre",
                .align = TAlign::alTop,
                .bounds = {0, 0, 536, 20},
                .caption = "Información...",
                .font = &kFuenteCabecera,
                .look = {.bevel = TBevel::bvRaised, .alignment = TAlignment::taCenter}},
              D{.kind = ControlKind::Panel,
                .name = "Panel3",
                .align = TAlign::alRight,
                .bounds = {478, 20, 58, 228},
                .look = {.bevel = TBevel::bvNone}},
              D{.kind = ControlKind::Splitter,
                .name = "Splitter1",
                .align = TAlign::alRight,
                .bounds = {473, 20, 5, 228},
                .look = {.color = clMaroon, .cursor = TCursor::crHSplit}},
              D{.kind = ControlKind::Memo,
                .name = "LTexto",
                .align = TAlign::alClient,
                .bounds = {0, 20, 473, 228},
                .caption = "LTexto",
                .font = &kFuenteTexto,
                .look = {.color = clBlack},
                .border = false,
                .tabOrder = 0,
                .labelledBy = "LNombre"},
              D{.kind = ControlKind::Button,
                .name = "Button1",
                .parent = "Panel3",
                .bounds = {3, 2, 54, 25},
                .caption = "&Cerrar",
                .look = {.cursor = TCursor::crHandPoint},
                .hint = "Cierra esta ventana",
                .tabOrder = 1,
                .cancel = true,
                .onClick = &TFormInformacion::Button1Click},
          },
      .popupMenu = nullptr,
      .popupItems = {},
  };
  return d;
}

}  // namespace

TFormInformacion::TFormInformacion(TComponent* owner) : TForm(owner) {
  ApplyDesign(this, Diseno());
  // The members have no initial value, so none can be used before its Bind. The string has to
  // equal a .name in Diseno, which the compiler does not check.
  Bind(LTexto, "LTexto");
  Bind(LNombre, "LNombre");
  Bind(Panel3, "Panel3");
  Bind(Button1, "Button1");
  Bind(Splitter1, "Splitter1");
  DoCreate();
}

void TFormInformacion::Button1Click() {
  Close();
}
