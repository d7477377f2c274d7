#include "UnidadMenuPrincipal.h"

#include <memory>
#include <string>

#include "CatalogueText.h"
#include "Design.h"
#include "Recursos.h"
#include "UnidadInformacion.h"
#include "WebPlace.h"
#include "version.h"

using namespace ui;
using namespace UnidadCatalogo;

// Set by CreateForm in EjecutarAutoRun and cleared there once Run returns.
TFrmPrincipal* FrmPrincipal = nullptr;

namespace {

static_assert(sizeof(AUTORUN_WEB) <= kWebAddressRoom, "AUTORUN_WEB is longer than its place");

// autorun-disc writes a disc author's address over this place in the disc's copy of the program.
// Volatile, so that the compiler neither folds the address into the code that reads it nor merges
// it with another constant: the bytes read at run time are the ones in the file.
const volatile WebPlace kLugarWeb = {AUTORUN_WEB_MARKER, AUTORUN_WEB};

std::string DireccionWeb() {
  std::string direccion;
  for (std::size_t i = 0; i < kWebAddressRoom && kLugarWeb.address[i] != '\0'; ++i)
    direccion += kLugarWeb.address[i];
  return direccion;
}

const FontDesc kFuenteFormulario{
    .name = "MS Sans Serif", .height = 11, .bold = false, .color = clWindowText};
const FontDesc kFuenteLista{.name = "Arial", .height = 13, .bold = true, .color = clMaroon};
const FontDesc kFuenteWeb{.name = "MS Sans Serif", .height = 11, .bold = false, .color = clBlue};

using F = TFrmPrincipal;
using D = TControlDesign;

const TFormDesign& Diseno() {
  static const std::string web = DireccionWeb();
  static const TFormDesign d{
      .name = "FrmPrincipal",
      .caption = "Título del CD",
      .clientSize = {539, 397},
      .position = TPosition::poScreenCenter,
      .icons = BorderIcons::All,
      .color = clBtnFace,
      .font = kFuenteFormulario,
      .iconId = IDI_VENTANA,
      .controls =
          {
              D{.kind = ControlKind::Panel,
                .name = "LAviso",
                .align = TAlign::alTop,
                .bounds = {0, 0, 539, 19},
                .caption = "Contenido del CD/DVD",
                .look = {.bevel = TBevel::bvRaised, .alignment = TAlignment::taCenter}},
              D{.kind = ControlKind::Panel,
                .name = "Panel3",
                .align = TAlign::alRight,
                .bounds = {457, 19, 82, 378},
                .look = {.bevel = TBevel::bvNone}},
              D{.kind = ControlKind::Splitter,
                .name = "Splitter1",
                .align = TAlign::alRight,
                .bounds = {452, 19, 5, 378},
                .look = {.color = clMaroon, .cursor = TCursor::crHSplit}},
              D{.kind = ControlKind::Panel,
                .name = "Panel2",
                .align = TAlign::alClient,
                .bounds = {0, 19, 452, 378},
                .look = {.bevel = TBevel::bvNone}},
              D{.kind = ControlKind::Panel,
                .name = "Panel1",
                .parent = "Panel2",
                .align = TAlign::alBottom,
                .bounds = {0, 355, 452, 23},
                .look = {.bevel = TBevel::bvRaised}},
              D{.kind = ControlKind::ListBox,
                .name = "Lista",
                .parent = "Panel2",
                .align = TAlign::alClient,
                .bounds = {0, 0, 452, 355},
                .font = &kFuenteLista,
                .look = {.color = clInfoBk},
                .border = false,
                .tabOrder = 0,
                .onDblClick = &F::ListaDblClick,
                .onKeyPress = &F::ListaKeyPress},
              D{.kind = ControlKind::Label,
                .name = "Label1",
                .parent = "Panel1",
                .bounds = {8, 5, 152, 15},
                .caption = "Mirvane AutoRun v. " AUTORUN_VERSION},
              D{.kind = ControlKind::Label,
                .name = "LWEB",
                .parent = "Panel1",
                .bounds = {302 - 118, 5, 118, 13},
                .caption = web.c_str(),
                .font = &kFuenteWeb,
                .look = {.alignment = TAlignment::taRightJustify, .cursor = TCursor::crHandPoint},
                .autoSize = true,
                .onClick = &F::LWEBClick2},
              D{.kind = ControlKind::Button,
                .name = "Button2",
                .parent = "Panel3",
                .bounds = {3, 4, 79, 26},
                .caption = "&Instalar",
                .look = {.cursor = TCursor::crHandPoint},
                .hint = "Instala la aplicación elegida",
                .tabOrder = 1,
                .onClick = &F::Button2Click},
              D{.kind = ControlKind::Button,
                .name = "Button3",
                .parent = "Panel3",
                .bounds = {3, 29, 79, 26},
                .caption = "I&nformación",
                .look = {.cursor = TCursor::crHandPoint},
                .hint = "Muestra información sobre la aplicación elegida",
                .tabOrder = 2,
                .onClick = &F::Button3Click},
              D{.kind = ControlKind::Button,
                .name = "Button1",
                .parent = "Panel3",
                .bounds = {3, 54, 79, 26},
                .caption = "&Cerrar",
                .look = {.cursor = TCursor::crHandPoint},
                .hint = "Cierra esta ventana",
                .tabOrder = 3,
                .cancel = true,
                .onClick = &F::Button1Click},
          },
      .popupMenu = "PopupMenu1",
      .popupItems =
          {
              {"Instalar1", "Instalar", &F::Instalar1Click},
              {"Informacin1", "Información", &F::Informacin1Click},
              {"N1", "-"},
              {"Cerrar1", "Cerrar", &F::Cerrar1Click},
          },
      .onCreate = &F::FormCreate,
      .onShow = &F::FormShow,
  };
  return d;
}

}  // namespace

TFrmPrincipal::TFrmPrincipal(TComponent* owner) : TForm(owner) {
  ApplyDesign(this, Diseno());
  Bind(Panel2, "Panel2");
  Bind(Lista, "Lista");
  Bind(Panel3, "Panel3");
  Bind(Splitter1, "Splitter1");
  Bind(Button2, "Button2");
  Bind(Button3, "Button3");
  Bind(Button1, "Button1");
  Bind(LAviso, "LAviso");
  Bind(PopupMenu1, "PopupMenu1");
  Bind(Instalar1, "Instalar1");
  Bind(Informacin1, "Informacin1");
  Bind(N1, "N1");
  Bind(Cerrar1, "Cerrar1");
  Bind(Panel1, "Panel1");
  Bind(LWEB, "LWEB");
  Bind(Label1, "Label1");
  // Has to stay after the last Bind: it leads to FormCreate, the table's onCreate, which already
  // writes to Lista.
  DoCreate();
}

NativeString TFrmPrincipal::Carpeta() const {
  return CarpetaPrograma(Application->ExeName());
}

void TFrmPrincipal::FormCreate() {
  const NativeString carpeta = Carpeta();
  const auto lista = LeerLista(carpeta, {.Titulo =
                                             [this](const std::string& titulo) {
                                               SetCaption("CD/DVD: " + LineFromCatalogue(titulo));
                                               Lista->Clear();
                                             },
                                         .Nombre =
                                             [this](const std::string& nombre) {
                                               Lista->Add(nombre, LineFromCatalogue(nombre));
                                             }});
  if (lista.error) {
    Application->ShowError(lista.error->Message());
    return;
  }
  switch (lista.valor) {
    case TResultadoLista::Falta:
      Application->MessageBox(
          "No existe el fichero de información: \r\r" + DisplayPath(RutaCatalogo(carpeta)),
          "Fichero no encontrado...", MsgIcon::Error);
      Application->Terminate();
      break;
    case TResultadoLista::Vacio:
      Application->MessageBox(
          "El fichero de información está vacío: \r\r" + DisplayPath(RutaCatalogo(carpeta)),
          "Fichero vacío...", MsgIcon::Error);
      Application->Terminate();
      break;
    case TResultadoLista::Cargado:
      break;
  }
}

void TFrmPrincipal::FormShow() {
  // Index -1 means no selection, the case that Button2Click and Button3Click answer with a
  // warning. It arises when the catalogue has a title but no records.
  Lista->SetItemIndex(Lista->Count() > 0 ? 0 : -1);
}

void TFrmPrincipal::Button1Click() {
  Close();
}
void TFrmPrincipal::Cerrar1Click() {
  Button1Click();
}

void TFrmPrincipal::Button2Click() {
  const int i = Lista->ItemIndex();
  if (i < 0) {
    Application->MessageBox("Debe seleccionar un programa a instalar.", "Selección...",
                            MsgIcon::Warning);
    return;
  }
  const NativeString carpeta = Carpeta();
  const auto instalador = BuscarInstalador(carpeta, Lista->Item(i));
  if (instalador.error) {
    Application->ShowError(instalador.error->Message());
    return;
  }
  if (!instalador.valor) {
    Application->MessageBox(
        "No se ha encontrado en el fichero de instalación de la aplicación seleccionada.",
        "No se puede instalar...", MsgIcon::Warning);
    return;
  }
  // The whole line names the file; it is opened, never run as a command line.
  Application->ShellExecute(carpeta + platform::NativeFromCatalogue(*instalador.valor));
}

void TFrmPrincipal::ListaDblClick() {
  Button2Click();
}

void TFrmPrincipal::ListaKeyPress(char& key) {
  // '\r' is what the Enter key delivers; other keys pass through unchanged.
  if (key == '\r') Button2Click();
}

void TFrmPrincipal::Instalar1Click() {
  Button2Click();
}

void TFrmPrincipal::Button3Click() {
  const int i = Lista->ItemIndex();
  if (i < 0) {
    Application->MessageBox("Debe seleccionar un programa para mostrar información.",
                            "Información...", MsgIcon::Warning);
    return;
  }
  // A fresh window for every request, released when the request ends, whichever way it ends.
  Application->CreateForm(FormInformacion);
  const std::unique_ptr<TFormInformacion> ventana(FormInformacion);
  struct Olvidar {
    ~Olvidar() { FormInformacion = nullptr; }
  } olvidar;
  const auto busqueda = BuscarInformacion(Carpeta(), Lista->Item(i));
  if (busqueda.error) {
    Application->ShowError(busqueda.error->Message());
    return;
  }
  const auto& info = busqueda.valor;
  if (!info) {
    Application->MessageBox(
        "No se ha encontrado en el fichero de información de la aplicación seleccionada.",
        "No se puede informar...", MsgIcon::Warning);
    return;
  }
  ventana->LTexto->SetText(LineFromCatalogue(info->Descripcion));
  ventana->LNombre->SetCaption("CD: " + LineFromCatalogue(info->Titulo) +
                               " -> Programa: " + LineFromCatalogue(info->Nombre));
  ventana->ShowModal();
}

void TFrmPrincipal::Informacin1Click() {
  Button3Click();
}

void TFrmPrincipal::LWEBClick2() {
  Application->ShellExecute(platform::NativeFromUtf8(LWEB->Caption()));
}

int EjecutarAutoRun() {
  TApplication app;
  // The name that the desktop file's StartupWMClass matches (resources/linux/autorun.desktop).
  app.Initialize({.name = "autorun", .iconId = IDI_APLICACION});
  app.SetTitle("Mirvane AutoRun");
#ifdef AUTORUN_ICONO_APLICACION
  app.SetIcon(IconoAplicacion());
#endif
  app.OutOfMemoryMessage = "Memoria insuficiente";
  app.CannotCreateMessage = "No se puede crear";
  app.LinkActionName = "Abrir";
  app.CreateForm(FrmPrincipal);
  app.Run();
  FrmPrincipal = nullptr;
  return 0;
}
