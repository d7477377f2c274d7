// The menu from start to end on the in-memory platform: start-up, the list, Install,
// Information, Close and the error report, each through the triggers a person uses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Archivo.h"
#include "Ayuda.h"
#include "Forms.h"
#include "Headless.h"
#include "UnidadMenuPrincipal.h"

namespace {

namespace h = ui::headless;
using ui::MsgIcon;
using ui::vk::Escape;
using ui::vk::Return;
using ui::vk::Space;
using ui::vk::Tab;

// Two programs, listed in the file in the reverse of their sorted order.
constexpr char kDos[] =
    "Utilidades 2004\r\n"
    "Visor de fotos\r\nVisor\\setup.exe\r\nMuestra fotos y dibujos.\r\n----------\r\n"
    "Manual\r\nDocs\\manual.pdf\r\nEl manual completo en formato PDF.\r\nFIN\r\n";

class Programa : public ::testing::Test {
 protected:
  // Runs the program from a folder holding the catalogue, playing the script; returns when the
  // program has ended.
  void Ejecutar(std::vector<h::Action> guion) {
    // The tests look for info.txt, the installers and the paths in messages under this same
    // folder, so the program path given here decides every path they compare.
    h::Reset(carpeta_.Carpeta() + "autorun");
    h::Script(std::move(guion));
    EjecutarAutoRun();
  }
  std::string Carpeta() const { return carpeta_.Carpeta(); }
  void Escribir(std::string_view bytes) const { carpeta_.Escribir(bytes); }
  void Borrar() const { std::filesystem::remove(carpeta_.Catalogo()); }

  prueba::TCarpetaTemporal carpeta_;
};

// Uses EXPECT rather than ASSERT, so one wrong message reports its caption, text and icon
// together, and the calling test goes on.
void ExpectMessage(const h::MessageRecord& m, const std::string& caption, const std::string& text,
                   MsgIcon icon) {
  EXPECT_EQ(m.caption, caption);
  EXPECT_EQ(m.text, text);
  EXPECT_EQ(m.icon, icon);
}

// The third case has a blank first line followed by a whole record: a blank title alone makes the
// catalogue count as empty, whatever comes after it.
TEST_F(Programa, MissingOrEmptyCatalogueIsReportedAndEndsTheProgram) {
  struct Caso {
    const char* catalogo;  // nullptr: no catalogue
    const char* caption;
    const char* text;
  };
  const Caso casos[] = {
      {nullptr, "Fichero no encontrado...", "No existe el fichero de información: \r\r"},
      {"", "Fichero vacío...", "El fichero de información está vacío: \r\r"},
      {"\r\nVisor\r\nsetup.exe\r\nUn visor.\r\nFIN\r\n", "Fichero vacío...",
       "El fichero de información está vacío: \r\r"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.caption);
    if (c.catalogo == nullptr) {
      Borrar();
    } else {
      Escribir(c.catalogo);
    }
    // Set only if the program reaches the script. The scripted check has to run inside Ejecutar,
    // which returns after the program has ended, so a flag captured by reference is what carries
    // the answer out.
    bool served = false;
    Ejecutar({h::Check([&] { served = true; })});
    ASSERT_EQ(h::Messages().size(), 1u);
    ExpectMessage(h::Messages()[0], c.caption, c.text + Carpeta() + "info.txt", MsgIcon::Error);
    EXPECT_FALSE(served) << "no request is served after the message";
    EXPECT_EQ(h::ClosedAtEnd(), 0) << "the program ends by itself";
  }
}

// Pins the order as one that ignores case: by byte value "Zeta" (Z is 0x5A) would come before
// "medio" (m is 0x6D). It also shows that "fin" in lower case ends the catalogue, since Pasado is
// not listed, and that lines ending in a bare line feed are read.
TEST_F(Programa, LoadedCatalogueShowsTitleAndSortedNamesWithTheFirstSelected) {
  Escribir(
      "Software "
      "2004\nZeta\nz.exe\nZ.\n-\nAlfa\na.exe\nA.\n-\nmedio\nm.exe\nM.\n-\nAlfa\nb.exe\nB.\n"
      "fin\nPasado\np.exe\nP.\nFIN\n");
  // The window's state is checked from within the script, while the program is still running;
  // after Ejecutar the program has ended.
  Ejecutar({h::Check([] {
    EXPECT_EQ(h::Text("FrmPrincipal"), "CD/DVD: Software 2004");
    EXPECT_EQ(h::Items("Lista"), (std::vector<std::string>{"Alfa", "Alfa", "medio", "Zeta"}));
    EXPECT_EQ(h::Selected("Lista"), 0);
    EXPECT_EQ(h::Focused(), "Lista");
    EXPECT_TRUE(h::Centred("FrmPrincipal"));
    EXPECT_EQ(h::Text("LAviso"), "Contenido del CD/DVD");
  })});
  EXPECT_TRUE(h::Messages().empty());
}

TEST_F(Programa, CatalogueTextIsShownDecodedButLookedUpByItsBytes) {
  // Windows-1252: "Información" with o-acute as byte 0xF3.
  Escribir("T\xEDtulo\r\nInformaci\xF3n\r\nsetup\xE9.exe\r\nDescripci\xF3n\r\nFIN\r\n");
  Ejecutar({h::Check([] {
              EXPECT_EQ(h::Text("FrmPrincipal"), "CD/DVD: Título");
              EXPECT_EQ(h::Items("Lista"), std::vector<std::string>{"Información"});
            }),
            h::Click("Button2")});
  ASSERT_EQ(h::Launches().size(), 1u);
  // The path keeps the catalogue's single byte 0xE9. Had it been decoded like the shown name, it
  // would hold 0xC3 0xA9 and name another file.
  EXPECT_EQ(h::Launches()[0].file, Carpeta() + "setup\xE9.exe");
}

// In sorted order Manual is entry 0 and Visor de fotos entry 1. Manual is selected at start-up, so
// triggers that pick no entry launch Docs\manual.pdf, and those that act on entry 1 launch
// Visor\setup.exe. The two cases that launch nothing show that other keys and a dismissed popup
// have no effect.
TEST_F(Programa, EveryInstallTriggerHandsTheInstallerToTheShell) {
  Escribir(kDos);
  struct Caso {
    const char* trigger;
    std::vector<h::Action> guion;
    const char* installer;  // nullptr: nothing launched
  };
  const Caso casos[] = {
      {"button", {h::Click("Button2")}, "Docs\\manual.pdf"},
      {"double click", {h::DoubleClick("Lista", 1)}, "Visor\\setup.exe"},
      {"enter in the list", {h::Select("Lista", 1), h::Key(Return)}, "Visor\\setup.exe"},
      {"popup menu", {h::RightClick("Lista"), h::ChooseMenuItem("Instalar")}, "Docs\\manual.pdf"},
      {"Alt+I", {h::Key('I', true)}, "Docs\\manual.pdf"},
      {"enter on the button", {h::Key(Tab), h::Key(Return)}, "Docs\\manual.pdf"},
      {"space on the button", {h::Key(Tab), h::Key(Space)}, "Docs\\manual.pdf"},
      {"another key in the list", {h::Key('V')}, nullptr},
      {"popup dismissed", {h::RightClick("Panel1"), h::DismissMenu()}, nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.trigger);
    bool stillOpen = false;
    auto guion = c.guion;
    // Runs after the trigger. If the trigger had ended the program, this step would not be served
    // and the flag would stay false.
    guion.push_back(h::Check([&] { stillOpen = h::Visible("FrmPrincipal"); }));
    Ejecutar(guion);
    EXPECT_TRUE(stillOpen) << "the menu stays open after a launch";
    EXPECT_TRUE(h::Messages().empty());
    if (c.installer == nullptr) {
      EXPECT_TRUE(h::Launches().empty());
      continue;
    }
    // The count is for this case alone, as each Ejecutar resets the platform before it plays its
    // script.
    ASSERT_EQ(h::Launches().size(), 1u);
    const h::LaunchRecord& l = h::Launches()[0];
    EXPECT_EQ(l.owner, "FrmPrincipal");
    EXPECT_TRUE(l.defaultVerb);
    EXPECT_EQ(l.file, Carpeta() + c.installer);
    EXPECT_EQ(l.parameters, "");
    EXPECT_TRUE(l.noDirectory);
    EXPECT_EQ(l.show, 1);
  }
}

// The names differ only in case, and the lookup goes by name without regard to case, so it stops
// at the first record. One double click on entry 0 and two on entry 1 give three launches, all of
// primero.exe.
TEST_F(Programa, InstallTwiceStartsTwiceAndDuplicatesInstallTheFirstRecord) {
  Escribir("T\nVisor\nprimero.exe\nA.\n-\nVISOR\nsegundo.exe\nB.\nFIN\n");
  Ejecutar({h::DoubleClick("Lista", 0), h::DoubleClick("Lista", 1), h::DoubleClick("Lista", 1)});
  ASSERT_EQ(h::Launches().size(), 3u);
  for (const auto& l : h::Launches()) EXPECT_EQ(l.file, Carpeta() + "primero.exe");
}

// The catalogue is changed after the list has loaded but before the button is clicked. The
// messages expected show that both buttons read the file again instead of relying on what was
// loaded at start-up.
TEST_F(Programa, InstallAndInformationMessages) {
  struct Caso {
    const char* what;
    // Applied by a scripted check once the program is running, so the list still shows the names
    // from kDos.
    std::string catalogoTrasArrancar;  // "-": deleted; "": unchanged
    const char* boton;
    const char* caption;
    const char* text;
    MsgIcon icon;
    bool seleccion = true;
  };
  const Caso casos[] = {
      {"install without selection", "", "Button2", "Selección...",
       "Debe seleccionar un programa a instalar.", MsgIcon::Warning, false},
      {"information without selection", "", "Button3", "Información...",
       "Debe seleccionar un programa para mostrar información.", MsgIcon::Warning, false},
      {"install, name gone", "T\nOtro\no.exe\nO.\nFIN\n", "Button2", "No se puede instalar...",
       "No se ha encontrado en el fichero de instalación de la aplicación seleccionada.",
       MsgIcon::Warning},
      {"information, name gone", "T\nOtro\no.exe\nO.\nFIN\n", "Button3", "No se puede informar...",
       "No se ha encontrado en el fichero de información de la aplicación seleccionada.",
       MsgIcon::Warning},
      {"install, catalogue deleted", "-", "Button2", "Mirvane AutoRun", "Archivo no encontrado.",
       MsgIcon::Error},
      {"information, catalogue deleted", "-", "Button3", "Mirvane AutoRun",
       "Archivo no encontrado.", MsgIcon::Error},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.what);
    // Each case begins with the full catalogue, even if an earlier run ended before its script had
    // put the file back.
    Escribir(kDos);
    bool stillServing = false;
    // Selecting -1 clears the selection made at start-up. After the message the script restores
    // the catalogue, selects entry 1 and installs it, which gives the single launch expected below
    // and proves that the report did not stop the program.
    Ejecutar({h::Select("Lista", c.seleccion ? 0 : -1), h::Check([&] {
                if (c.catalogoTrasArrancar == "-") {
                  Borrar();
                } else if (!c.catalogoTrasArrancar.empty()) {
                  Escribir(c.catalogoTrasArrancar);
                }
              }),
              h::Click(c.boton), h::Check([&] { Escribir(kDos); }), h::Select("Lista", 1),
              h::Click("Button2"), h::Check([&] { stillServing = true; })});
    ASSERT_EQ(h::Messages().size(), 1u);
    ExpectMessage(h::Messages()[0], c.caption, c.text, c.icon);
    EXPECT_EQ(h::Messages()[0].owner, "FrmPrincipal");
    EXPECT_FALSE(h::Exists("FormInformacion")) << "no information window is left behind";
    ASSERT_EQ(h::Launches().size(), 1u) << "the menu goes on serving";
    EXPECT_TRUE(stillServing);
  }
}

TEST_F(Programa, InformationWindowShowsTheRecordModally) {
  Escribir("Software 2004\nVisor\nv.exe\nMuestra fotos.\n-\nVISOR\nw.exe\nOtra cosa.\nFIN\n");
  Ejecutar({
      h::Select("Lista", 1),  // the VISOR entry finds the first record
      h::Click("Button3"),
      h::Check([] {
        EXPECT_EQ(h::Text("FormInformacion"), "Información...");
        // The heading has the name as the record found spells it, "Visor", not as the chosen entry
        // does, "VISOR".
        EXPECT_EQ(h::Text("LNombre"), "CD: Software 2004 -> Programa: Visor");
        EXPECT_EQ(h::Text("LTexto"), "Muestra fotos.");
        EXPECT_TRUE(h::Centred("FormInformacion"));
        EXPECT_FALSE(h::Enabled("FrmPrincipal"));
        EXPECT_EQ(h::Focused(), "LTexto");
      }),
      h::Click("Button2"),  // the main window does not respond
      h::Key(Escape),       // the memo keeps Esc
      h::Check([] { EXPECT_TRUE(h::Visible("FormInformacion")); }),
      h::Type("LTexto", "escrito por el usuario"),
      h::Key(Tab),
      h::Key(Escape),  // now on the button: closes
      h::Check([] {
        EXPECT_FALSE(h::Exists("FormInformacion"));
        EXPECT_TRUE(h::Enabled("FrmPrincipal"));
        // The click that opened the window had left the focus on Button3, not on the list.
        EXPECT_EQ(h::Focused(), "Button3") << "focus returns to where it was";
      }),
      h::Click("Button3"),
      h::Check([] { EXPECT_EQ(h::Text("LTexto"), "Muestra fotos."); }),
  });
  // The dropped action is the click on Button2 made while the main window was disabled. Together
  // with the empty launch list, this shows that the click was discarded and not kept until the
  // window closed.
  EXPECT_EQ(h::Dropped(), 1);
  EXPECT_TRUE(h::Launches().empty());
  EXPECT_TRUE(h::Messages().empty());
}

// Opener i is paired with closer i, so three runs cover both lists without trying all nine
// combinations. The closers are indexed by the openers' count: an opener added here needs a closer
// too.
TEST_F(Programa, EveryInformationTriggerOpensAndEveryCloseClosesTheWindow) {
  Escribir(kDos);
  const std::vector<std::pair<const char*, std::vector<h::Action>>> abrir = {
      {"button", {h::Click("Button3")}},
      {"Alt+N", {h::Key('N', true)}},
      {"popup menu", {h::RightClick("Lista"), h::ChooseMenuItem("Información")}},
  };
  const std::vector<std::pair<const char*, h::Action>> cerrar = {
      {"close button", h::Click("Button1")},
      {"close box", h::CloseBox("FormInformacion")},
      {"Alt+C", h::Key('C', true)},
  };
  for (std::size_t i = 0; i < abrir.size(); ++i) {
    SCOPED_TRACE(abrir[i].first);
    SCOPED_TRACE(cerrar[i].first);
    std::vector<h::Action> guion = abrir[i].second;
    guion.push_back(
        h::Check([] { EXPECT_EQ(h::Text("LTexto"), "El manual completo en formato PDF."); }));
    guion.push_back(cerrar[i].second);
    bool mainStillOpen = false;
    // Both conditions are read during the run, because the main window must outlive the
    // information window but is itself gone once Ejecutar returns.
    guion.push_back(h::Check(
        [&] { mainStillOpen = h::Visible("FrmPrincipal") && !h::Exists("FormInformacion"); }));
    Ejecutar(guion);
    EXPECT_TRUE(mainStillOpen);
  }
}

// The check added after each trigger must not be served. That tells a program that ended at the
// trigger from one that went on to the end of its script.
TEST_F(Programa, EveryCloseTriggerEndsTheProgram) {
  Escribir(kDos);
  const std::vector<std::pair<const char*, std::vector<h::Action>>> casos = {
      {"button", {h::Click("Button1")}},
      {"Esc", {h::Key(Escape)}},
      {"Alt+C", {h::Key('C', true)}},
      {"popup menu", {h::RightClick("Button2"), h::ChooseMenuItem("Cerrar")}},
      {"close box", {h::CloseBox("FrmPrincipal")}},
  };
  for (const auto& [what, guion] : casos) {
    SCOPED_TRACE(what);
    bool served = false;
    auto g = guion;
    g.push_back(h::Check([&] { served = true; }));
    Ejecutar(g);
    EXPECT_FALSE(served);
    EXPECT_EQ(h::ClosedAtEnd(), 0);
    EXPECT_TRUE(h::Messages().empty());
  }
}

TEST_F(Programa, PopupMenuOffersTheDesignedItems) {
  Escribir(kDos);
  Ejecutar({h::RightClick("LAviso"), h::DismissMenu()});
  const auto menu = h::LastMenu();
  // Fatal, since the lines below index four entries.
  ASSERT_EQ(menu.size(), 4u);
  EXPECT_EQ(menu[0].caption, "Instalar");
  EXPECT_EQ(menu[1].caption, "Información");
  EXPECT_EQ(menu[2].caption, "-");
  EXPECT_EQ(menu[3].caption, "Cerrar");
}

TEST_F(Programa, WebLabelOpensItsAddress) {
  Escribir(kDos);
  std::string address;
  // The address is read from the label while it exists, so the test compares label and launch
  // without a copy of the address to keep in step.
  Ejecutar({h::Check([&] { address = h::Text("LWEB"); }), h::Click("LWEB")});
  ASSERT_EQ(h::Launches().size(), 1u);
  EXPECT_EQ(h::Launches()[0].file, address);
  EXPECT_EQ(h::Launches()[0].owner, "FrmPrincipal");
  // Without this, an empty label that launched an empty path would pass the comparison above.
  EXPECT_FALSE(address.empty());
}

// A reader that fails after a number of bytes, as a damaged disc does.
class TArchivoQueFalla : public UnidadCatalogo::TArchivo {
 public:
  TArchivoQueFalla(std::unique_ptr<TArchivo> real, std::size_t bytes)
      : real_(std::move(real)), quedan_(bytes) {}
  // Hands out at most the allowed number of bytes, then fails on the next call. With 40 bytes
  // left, a request for 100 is cut to 40 or fewer, and once the 40 are used up a further request
  // returns 0 with the error code set.
  std::size_t Leer(char* destino, std::size_t tam, int& error) override {
    if (quedan_ == 0) {
      error = UnidadCatalogo::codigo::kFalloLectura;
      return 0;
    }
    const std::size_t n = real_->Leer(destino, std::min(tam, quedan_), error);
    // Subtracts what was really read, which can be less than was asked for.
    quedan_ -= n;
    return n;
  }

 private:
  std::unique_ptr<TArchivo> real_;
  std::size_t quedan_;
};

TEST_F(Programa, AReadFailureWhileLoadingIsReportedAndTheWindowOpensWithWhatWasRead) {
  // The text up to the line feed after "Alfa" takes 14 + 5 + 6 + 3 + 2 + 5 = 35 bytes. The 40
  // allowed add the five of "a.exe" without its line feed, so Alfa's name has been read whole and
  // is listed although its record is incomplete.
  Escribir("Software 2004\nZeta\nz.exe\nZ.\n-\nAlfa\na.exe\nA.\nFIN\n");
  UnidadCatalogo::abrirCatalogo = [](const UnidadCatalogo::TRuta& ruta, int& error) {
    return std::unique_ptr<UnidadCatalogo::TArchivo>(new TArchivoQueFalla(
        UnidadCatalogo::AbrirArchivo(ruta, error), 40));  // ends inside "a.exe"
  };
  // Proves that the scripted check ran; otherwise its expectations would be skipped and the test
  // would still pass.
  bool checked = false;
  Ejecutar({h::Check([&] {
    checked = true;
    EXPECT_TRUE(h::Visible("FrmPrincipal"));
    EXPECT_EQ(h::Text("FrmPrincipal"), "CD/DVD: Software 2004");
    EXPECT_EQ(h::Items("Lista"), (std::vector<std::string>{"Alfa", "Zeta"}));
    EXPECT_EQ(h::Selected("Lista"), 0);
  })});
  // The opener is shared by the whole test program. It is put back before the first ASSERT, which
  // on failure leaves the test at once and would hand the failing reader to later tests.
  UnidadCatalogo::abrirCatalogo = UnidadCatalogo::AbrirArchivo;
  EXPECT_TRUE(checked);
  ASSERT_EQ(h::Messages().size(), 1u);
  ExpectMessage(h::Messages()[0], "Mirvane AutoRun", "Error E/S 30.", MsgIcon::Error);
}

// A reader whose every read fails to allocate, as a line too long for memory does.
class TArchivoSinMemoria : public UnidadCatalogo::TArchivo {
 public:
  std::size_t Leer(char*, std::size_t, int&) override { throw std::bad_alloc(); }
};

TEST_F(Programa, AnAllocationFailureIsReportedInSpanish) {
  Escribir(kDos);
  auto sinMemoria = [](const UnidadCatalogo::TRuta&, int&) {
    return std::unique_ptr<UnidadCatalogo::TArchivo>(new TArchivoSinMemoria);
  };
  // The failing opener is installed from inside the script, after the list has loaded normally, so
  // the two messages come from the two clicks and not from start-up.
  Ejecutar({
      h::Check([&] { UnidadCatalogo::abrirCatalogo = sinMemoria; }),
      h::Click("Button3"),
      h::Check([] { EXPECT_FALSE(h::Exists("FormInformacion")); }),
      h::Click("Button2"),
      h::Check([] { EXPECT_TRUE(h::Visible("FrmPrincipal")); }),
  });
  UnidadCatalogo::abrirCatalogo = UnidadCatalogo::AbrirArchivo;
  ASSERT_EQ(h::Messages().size(), 2u);
  for (const auto& m : h::Messages())
    ExpectMessage(m, "Mirvane AutoRun", "Memoria insuficiente.", MsgIcon::Error);
  // At start-up, while the list loads: the report, then the window with nothing listed.
  UnidadCatalogo::abrirCatalogo = sinMemoria;
  // Here the opener already fails when the program starts, so its first read of the catalogue
  // throws.
  Ejecutar({h::Check([] { EXPECT_EQ(h::Items("Lista"), std::vector<std::string>{}); })});
  UnidadCatalogo::abrirCatalogo = UnidadCatalogo::AbrirArchivo;
  ASSERT_EQ(h::Messages().size(), 1u);
  ExpectMessage(h::Messages()[0], "Mirvane AutoRun", "Memoria insuficiente.", MsgIcon::Error);
}

// Panel3 is 82 wide and the splitter 5, so in a width of 539 the panel starts at 457, and the
// splitter at 452, which is also the list's width. The list's height is 397 - 19 - 23 = 355.
// Dragging by -40 moves 40 pixels from the list to the panel: 82 becomes 122 and 452 becomes 412.
// Dragging by 1000 would take the panel below zero, so it stops at 30.
TEST_F(Programa, LayoutFollowsAlignmentAndTheSplitter) {
  Escribir(kDos);
  Ejecutar({
      h::Check([] {
        EXPECT_EQ(h::Bounds("Panel3").width, 82);
        EXPECT_EQ(h::Bounds("Panel3").left, 539 - 82);
        EXPECT_EQ(h::Bounds("Splitter1").left, 539 - 82 - 5);
        EXPECT_EQ(h::Bounds("Lista").width, 539 - 82 - 5);
        EXPECT_EQ(h::Bounds("Lista").height, 397 - 19 - 23);
        // Checks left plus width rather than either alone, so the label may be of any width as
        // long as it ends at 302.
        const ui::Rect web = h::Bounds("LWEB");
        EXPECT_EQ(web.left + web.width, 302) << "the web label keeps its right edge";
      }),
      h::Drag("Splitter1", -40),
      h::Check([] {
        EXPECT_EQ(h::Bounds("Panel3").width, 122);
        EXPECT_EQ(h::Bounds("Lista").width, 539 - 122 - 5);
      }),
      h::Drag("Splitter1", 1000),  // not narrower than the splitter's minimum
      h::Check([] { EXPECT_EQ(h::Bounds("Panel3").width, 30); }),
  });
}

// The last byte decides: "o" (111) and "4" (52) lie above the full stop (46) and get one, while
// "!" (33) and the full stop itself do not. The accented last letter ends in byte 0xA1, which
// counts as 161; compared as a signed char it would be -95 and get no full stop. Empty text stays
// empty.
TEST(InformeDeError, AddsAFullStopOnlyAfterCharactersPastTheFullStop) {
  const std::pair<const char*, const char*> casos[] = {
      {"Archivo no encontrado", "Archivo no encontrado."},
      {"Error E/S 1234", "Error E/S 1234."},
      {"Ya termina.", "Ya termina."},
      {"Signo!", "Signo!"},
      {"Lectura más allá", "Lectura más allá."},  // a non-ASCII last byte
      {"", ""},
  };
  for (const auto& [in, out] : casos) EXPECT_EQ(ui::ErrorReportText(in), out) << in;
}

}  // namespace
