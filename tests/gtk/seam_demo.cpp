// Drives the GTK platform through the seam alone, without the component layer: a window laid out
// like the main menu, printing what its sinks receive. For looking at the platform by eye.
#include <cstdio>

#include "platform.h"

using namespace ui;

namespace {
Handle mainForm = nullptr;
void ShowInformation();

struct Printer : EventSink {
  const char* who;
  explicit Printer(const char* w) : who(w) {}
  void OnNativeClick() override { std::printf("%s click\n", who); }
  void OnNativeDblClick() override { std::printf("%s dblclick\n", who); }
  bool OnNativeKey(const KeyEvent& k) override {
    std::printf("%s key %d alt=%d shift=%d ctrl=%d\n", who, k.key, k.alt, k.shift, k.ctrl);
    return k.key == vk::Escape;
  }
  void OnNativeContextMenu(Point p) override {
    std::printf("%s context %d,%d\n", who, p.x, p.y);
    std::fflush(stdout);
    const int chosen = platform::TrackPopupMenu(mainForm,
                                                {{"Instalar", "Instalar1"},
                                                 {"Información", "Informacin1"},
                                                 {"-", "N1"},
                                                 {"Cerrar", "Cerrar1"}},
                                                p);
    std::printf("%s menu %d\n", who, chosen);
    if (chosen == 1) ShowInformation();
  }
  void OnNativeClose() override {
    std::printf("%s close\n", who);
    running = false;
  }
  void OnNativeResize(Size s) override { std::printf("%s resize %dx%d\n", who, s.cx, s.cy); }
  void OnNativeMouse(MouseAction a, Point p) override {
    std::printf("%s mouse %d %d,%d\n", who, int(a), p.x, p.y);
  }
  bool running = true;
};

void ShowInformation() {
  Printer sink("info");
  Handle f = platform::CreateForm({.name = "FormInformacion",
                                   .caption = "Información...",
                                   .clientSize = {536, 248},
                                   .borderIcons = BorderIcons::SystemMenuOnly},
                                  &sink);
  Handle head = platform::CreateControl(f, nullptr,
                                        {.kind = ControlKind::Panel,
                                         .name = "LNombre",
                                         .caption = "CD: Demo -> Programa: Visor",
                                         .font = {.bold = true, .color = clGreen},
                                         .bevel = TBevel::bvRaised,
                                         .alignment = TAlignment::taCenter},
                                        nullptr);
  platform::SetBounds(head, {0, 0, 536, 20});
  Handle memo = platform::CreateControl(
      f, nullptr,
      {.kind = ControlKind::Memo,
       .name = "LTexto",
       .caption = "Muestra fotos y dibujos en los formatos comunes. Una descripción larga que se "
                  "parte en varias líneas cuando no cabe en el ancho de la ventana.",
       .font = {.name = "Comic Sans MS", .height = 15, .size = 11, .color = clWhite},
       .color = clBlack,
       .border = false,
       .wordWrap = true},
      nullptr);
  platform::SetBounds(memo, {0, 20, 473, 228});
  Handle split = platform::CreateControl(
      f, nullptr, {.kind = ControlKind::Splitter, .color = clMaroon, .cursor = TCursor::crHSplit},
      nullptr);
  platform::SetBounds(split, {473, 20, 5, 228});
  Handle p3 = platform::CreateControl(f, nullptr, {.kind = ControlKind::Panel}, nullptr);
  platform::SetBounds(p3, {478, 20, 58, 228});
  Handle b = platform::CreateControl(
      f, p3, {.kind = ControlKind::Button, .caption = "&Cerrar", .cursor = TCursor::crHandPoint},
      &sink);
  platform::SetBounds(b, {3, 2, 54, 25});
  platform::SetEnabled(mainForm, false);
  platform::ShowForm(f, true);
  platform::SetFocus(memo);
  platform::RunLoop([&] { return sink.running; });
  std::printf("memo text: %s\n", platform::GetText(memo).c_str());
  platform::SetEnabled(mainForm, true);
  platform::Destroy(f);
}
}  // namespace

int main() {
  platform::Initialize();
  platform::SetApplicationTitle("Mirvane AutoRun");
  Printer formSink("form"), listSink("list"), b1("Button2"), lweb("LWEB"), split("Splitter1");
  FormSpec fs{.name = "FrmPrincipal", .caption = "CD/DVD: Demo", .clientSize = {539, 397}};
  Handle f = platform::CreateForm(fs, &formSink);
  mainForm = f;
  auto make = [&](Handle parent, ControlSpec s, EventSink* sink, Rect r) {
    Handle h = platform::CreateControl(f, parent, s, sink);
    platform::SetBounds(h, r);
    return h;
  };
  make(nullptr,
       {.kind = ControlKind::Panel,
        .name = "LAviso",
        .caption = "Contenido del CD/DVD",
        .bevel = TBevel::bvRaised,
        .alignment = TAlignment::taCenter},
       nullptr, {0, 0, 539, 19});
  Handle p3 =
      make(nullptr, {.kind = ControlKind::Panel, .name = "Panel3"}, nullptr, {457, 19, 82, 378});
  make(nullptr,
       {.kind = ControlKind::Splitter,
        .name = "Splitter1",
        .color = clMaroon,
        .cursor = TCursor::crHSplit},
       &split, {452, 19, 5, 378});
  Handle p2 =
      make(nullptr, {.kind = ControlKind::Panel, .name = "Panel2"}, nullptr, {0, 19, 452, 378});
  Handle list =
      make(p2,
           {.kind = ControlKind::ListBox,
            .name = "Lista",
            .font = {.name = "Arial", .height = 13, .size = 10, .bold = true, .color = clMaroon},
            .color = clInfoBk,
            .border = false},
           &listSink, {0, 0, 452, 355});
  Handle p1 = make(p2, {.kind = ControlKind::Panel, .name = "Panel1", .bevel = TBevel::bvRaised},
                   nullptr, {0, 355, 452, 23});
  make(p1, {.kind = ControlKind::Label, .name = "Label1", .caption = "Mirvane AutoRun v. 1.1.2.20"},
       nullptr, {8, 5, 152, 15});
  Handle web = make(p1,
                    {.kind = ControlKind::Label,
                     .name = "LWEB",
                     .caption = "https://www.mirvane.example/",
                     .font = {.color = clBlue},
                     .alignment = TAlignment::taRightJustify,
                     .cursor = TCursor::crHandPoint},
                    &lweb, {184, 5, 118, 13});
  Size ws = platform::MeasureText(web, "https://www.mirvane.example/");
  platform::SetBounds(web, {302 - ws.cx, 5, ws.cx, ws.cy});
  const char* caps[] = {"&Instalar", "I&nformación", "&Cerrar"};
  for (int i = 0; i < 3; ++i)
    make(p3,
         {.kind = ControlKind::Button,
          .name = "Button",
          .caption = caps[i],
          .tabStop = true,
          .hint = "Una pista",
          .cursor = TCursor::crHandPoint},
         &b1, {3, 4 + 25 * i, 79, 26});
  for (const char* n : {"Zeta", "alfa", "Ñandú", "Visor", "Álbum", "beta", "Visor"})
    std::printf("added %s at %d\n", n, platform::ListAdd(list, n));
  platform::ShowForm(f, true);
  platform::ListSetSelected(list, 0);
  platform::SetFocus(list);
  std::printf("selected %d\n", platform::ListGetSelected(list));
  std::fflush(stdout);
  platform::RunLoop([&] {
    std::fflush(stdout);
    return formSink.running;
  });
  platform::Destroy(f);
}
