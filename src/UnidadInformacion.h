// The window that shows one program's description under a header naming the disc and program.
#pragma once

#include "Button.h"
#include "Form.h"
#include "Memo.h"
#include "Panel.h"
#include "Splitter.h"

class TFormInformacion : public ui::TForm {
 public:
  explicit TFormInformacion(ui::TComponent* owner);

  ui::TMemo* LTexto;
  ui::TPanel* LNombre;
  ui::TPanel* Panel3;
  ui::TButton* Button1;
  ui::TSplitter* Splitter1;

  void Button1Click();
};

extern TFormInformacion* FormInformacion;
