// The main window: the disc's title, the sorted list of its programs, and the actions on them.
#pragma once

#include "Button.h"
#include "Form.h"
#include "Label.h"
#include "ListBox.h"
#include "Panel.h"
#include "Splitter.h"
#include "UnidadCatalogo.h"

class TFrmPrincipal : public ui::TForm {
 public:
  explicit TFrmPrincipal(ui::TComponent* owner);

  ui::TPanel* Panel2;
  ui::TListBox* Lista;
  ui::TPanel* Panel3;
  ui::TSplitter* Splitter1;
  ui::TButton* Button2;
  ui::TButton* Button3;
  ui::TButton* Button1;
  ui::TPanel* LAviso;
  ui::TPopupMenu* PopupMenu1;
  ui::TMenuItem* Instalar1;
  ui::TMenuItem* Informacin1;
  ui::TMenuItem* N1;
  ui::TMenuItem* Cerrar1;
  ui::TPanel* Panel1;
  ui::TLabel* LWEB;
  ui::TLabel* Label1;

  void Button1Click();
  void Button2Click();
  void Button3Click();
  void FormCreate();
  void ListaDblClick();
  void ListaKeyPress(char& key);
  void Cerrar1Click();
  void Informacin1Click();
  void Instalar1Click();
  void FormShow();
  void LWEBClick2();

 private:
  // Where the catalogue lies: the running executable's folder.
  UnidadCatalogo::NativeString Carpeta() const;
};

extern TFrmPrincipal* FrmPrincipal;

// The program: the application, its main window and the event loop.
int EjecutarAutoRun();
