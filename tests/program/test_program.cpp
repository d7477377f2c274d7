// The menu from start to end on the in-memory platform: start-up, the list, Install,
// Information, Close and the error report, each through the triggers a person uses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "Fixtures.h"
#include "Form.h"
#include "Inspect.h"
#include "Script.h"
#include "Text.h"
#include "UnidadMenuPrincipal.h"

namespace {

namespace h = ui::headless;
using ui::MsgIcon;
using ui::vk::Apps;
using ui::vk::Escape;
using ui::vk::F10;
using ui::vk::Return;
using ui::vk::Space;
using ui::vk::Tab;

// Two programs, listed in the file in the reverse of their sorted order.
constexpr char kTwo[] =
    "Utilidades 2004\r\n"
    "Visor de fotos\r\nVisor\\setup.exe\r\nMuestra fotos y dibujos.\r\n----------\r\n"
    "Manual\r\nDocs\\manual.pdf\r\nEl manual completo en formato PDF.\r\nFIN\r\n";

class Program : public ::testing::Test {
 protected:
  // Runs the program from a folder holding the catalogue, playing the script; returns when the
  // program has ended.
  void Run(std::vector<h::Action> script, bool highContrast = false) {
    h::Reset(folder_.Folder() + "autorun");
    h::HighContrast(highContrast);
    h::Script(std::move(script));
    EjecutarAutoRun();
  }
  std::string Folder() const { return folder_.Folder(); }
  void Write(std::string_view bytes) const { folder_.Write(bytes); }
  void DeleteCatalogue() const { std::filesystem::remove(folder_.Catalogue()); }

  fixture::TempFolder folder_;
};

void ExpectMessage(const h::MessageRecord& m, const std::string& caption, const std::string& text,
                   MsgIcon icon) {
  EXPECT_EQ(m.caption, caption);
  EXPECT_EQ(m.text, text);
  EXPECT_EQ(m.icon, icon);
}

TEST_F(Program, MissingOrEmptyCatalogueIsReportedAndEndsTheProgram) {
  struct Case {
    const char* catalogue;  // nullptr: no catalogue
    const char* caption;
    const char* text;
  };
  // The two carriage returns of the text stand for two line breaks.
  const Case cases[] = {
      {nullptr, "Fichero no encontrado...", "No existe el fichero de información: \n\n"},
      {"", "Fichero vacío...", "El fichero de información está vacío: \n\n"},
      {"\r\nVisor\r\nsetup.exe\r\nUn visor.\r\nFIN\r\n", "Fichero vacío...",
       "El fichero de información está vacío: \n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    if (c.catalogue == nullptr) {
      DeleteCatalogue();
    } else {
      Write(c.catalogue);
    }
    bool served = false;
    Run({h::Check([&] { served = true; })});
    ASSERT_EQ(h::Messages().size(), 1u);
    ExpectMessage(h::Messages()[0], c.caption, c.text + Folder() + "info.txt", MsgIcon::Error);
    EXPECT_FALSE(served) << "no request is served after the message";
    EXPECT_EQ(h::ClosedAtEnd(), 0) << "the program ends by itself";
  }
}

TEST_F(Program, LoadedCatalogueShowsTitleAndSortedNamesWithTheFirstSelected) {
  Write(
      "Software "
      "2004\nZeta\nz.exe\nZ.\n-\nAlfa\na.exe\nA.\n-\nmedio\nm.exe\nM.\n-\nAlfa\nb.exe\nB.\n"
      "fin\nPasado\np.exe\nP.\nFIN\n");
  Run({h::Check([] {
    EXPECT_EQ(h::Text("FrmPrincipal"), "CD/DVD: Software 2004");
    EXPECT_EQ(h::Items("Lista"), (std::vector<std::string>{"Alfa", "Alfa", "medio", "Zeta"}));
    EXPECT_EQ(h::Selected("Lista"), 0);
    EXPECT_EQ(h::Focused(), "Lista");
    EXPECT_TRUE(h::Centred("FrmPrincipal"));
    EXPECT_EQ(h::Text("LAviso"), "Contenido del CD/DVD");
    // Buttons show their captions without the "&" that marks the Alt letter.
    const std::tuple<const char*, const char*, int> buttons[] = {
        {"Button2", "Instalar", 0}, {"Button3", "Información", 1}, {"Button1", "Cerrar", 0}};
    for (const auto& [name, text, mnemonic] : buttons) {
      EXPECT_EQ(h::Text(name), text);
      EXPECT_EQ(h::Mnemonic(name), mnemonic) << name;
    }
  })});
  EXPECT_TRUE(h::Messages().empty());
}

TEST_F(Program, CatalogueTextIsShownDecodedButLookedUpByItsBytes) {
  // Windows-1252: "Información" with o-acute as byte 0xF3.
  Write("T\xEDtulo\r\nInformaci\xF3n\r\nsetup\xE9.exe\r\nDescripci\xF3n\r\nFIN\r\n");
  Run({h::Check([] {
         EXPECT_EQ(h::Text("FrmPrincipal"), "CD/DVD: Título");
         EXPECT_EQ(h::Items("Lista"), std::vector<std::string>{"Información"});
       }),
       h::Click("Button2")});
  ASSERT_EQ(h::Launches().size(), 1u);
  EXPECT_EQ(h::Launches()[0].file, Folder() + "setup\xE9.exe");
}

TEST_F(Program, EveryInstallTriggerHandsTheInstallerToTheShell) {
  Write(kTwo);
  struct Case {
    const char* trigger;
    std::vector<h::Action> script;
    const char* installer;  // nullptr: nothing launched
  };
  const Case cases[] = {
      {"button", {h::Click("Button2")}, "Docs\\manual.pdf"},
      {"double click", {h::DoubleClick("Lista", 1)}, "Visor\\setup.exe"},
      {"enter in the list", {h::Select("Lista", 1), h::Key(Return)}, "Visor\\setup.exe"},
      {"popup menu", {h::RightClick("Lista"), h::ChooseMenuItem("Instalar")}, "Docs\\manual.pdf"},
      {"menu key", {h::Key(Apps), h::ChooseMenuItem("Instalar")}, "Docs\\manual.pdf"},
      {"Shift+F10", {h::Key(F10, false, true), h::ChooseMenuItem("Instalar")}, "Docs\\manual.pdf"},
      {"F10 alone", {h::Key(F10)}, nullptr},
      {"Alt+I", {h::Key('I', true)}, "Docs\\manual.pdf"},
      {"enter on the button", {h::Key(Tab), h::Key(Return)}, "Docs\\manual.pdf"},
      {"space on the button", {h::Key(Tab), h::Key(Space)}, "Docs\\manual.pdf"},
      {"another key in the list", {h::Key('V')}, nullptr},
      {"popup dismissed", {h::RightClick("Panel1"), h::DismissMenu()}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trigger);
    bool stillOpen = false;
    auto script = c.script;
    script.push_back(h::Check([&] { stillOpen = h::Visible("FrmPrincipal"); }));
    Run(script);
    EXPECT_TRUE(stillOpen) << "the menu stays open after a launch";
    EXPECT_TRUE(h::Messages().empty());
    if (c.installer == nullptr) {
      EXPECT_TRUE(h::Launches().empty());
      continue;
    }
    ASSERT_EQ(h::Launches().size(), 1u);
    const h::LaunchRecord& l = h::Launches()[0];
    EXPECT_EQ(l.owner, "FrmPrincipal");
    EXPECT_EQ(l.file, Folder() + c.installer);
  }
}

TEST_F(Program, InstallTwiceStartsTwiceAndDuplicatesInstallTheFirstRecord) {
  Write("T\nVisor\nprimero.exe\nA.\n-\nVISOR\nsegundo.exe\nB.\nFIN\n");
  Run({h::DoubleClick("Lista", 0), h::DoubleClick("Lista", 1), h::DoubleClick("Lista", 1)});
  ASSERT_EQ(h::Launches().size(), 3u);
  for (const auto& l : h::Launches()) EXPECT_EQ(l.file, Folder() + "primero.exe");
}

TEST_F(Program, InstallAndInformationMessages) {
  struct Case {
    const char* what;
    std::string catalogueAfterStart;  // "-": deleted
    const char* button;
    const char* caption;
    const char* text;
    MsgIcon icon;
  };
  const Case cases[] = {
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(kTwo);
    bool stillServing = false;
    Run({h::Select("Lista", 0), h::Check([&] {
           if (c.catalogueAfterStart == "-") {
             DeleteCatalogue();
           } else {
             Write(c.catalogueAfterStart);
           }
         }),
         h::Click(c.button), h::Check([&] { Write(kTwo); }), h::Select("Lista", 1),
         h::Click("Button2"), h::Check([&] { stillServing = true; })});
    ASSERT_EQ(h::Messages().size(), 1u);
    ExpectMessage(h::Messages()[0], c.caption, c.text, c.icon);
    EXPECT_EQ(h::Messages()[0].owner, "FrmPrincipal");
    EXPECT_FALSE(h::Exists("FormInformacion")) << "no information window is left behind";
    ASSERT_EQ(h::Launches().size(), 1u) << "the menu goes on serving";
    EXPECT_TRUE(stillServing);
  }
}

TEST_F(Program, WithNothingListedInstallAndInformationWarn) {
  // A disc whose catalogue has its title only: the list is empty, and nothing is selected.
  Write("Utilidades 2004\r\n");
  Run({h::Check([] { EXPECT_EQ(h::Selected("Lista"), -1); }), h::Key('I', true),
       h::Click("Button3"), h::Key(Return)});
  ASSERT_EQ(h::Messages().size(), 3u);
  ExpectMessage(h::Messages()[0], "Selección...", "Debe seleccionar un programa a instalar.",
                MsgIcon::Warning);
  ExpectMessage(h::Messages()[1], "Información...",
                "Debe seleccionar un programa para mostrar información.", MsgIcon::Warning);
  // Return on the button that had the focus before the box: Information again.
  EXPECT_EQ(h::Messages()[2].caption, "Información...");
  EXPECT_FALSE(h::Exists("FormInformacion"));
  EXPECT_TRUE(h::Launches().empty());
}

TEST_F(Program, AfterAMessageBoxTheKeyboardGoesOnWhereItWas) {
  // The list has the focus; Return installs, and a catalogue gone meanwhile is reported. Once the
  // box is answered, the focus is back in the list: Down and Return install the next entry.
  Write(kTwo);
  Run({h::Check([&] {
         EXPECT_EQ(h::Focused(), "Lista");
         DeleteCatalogue();
       }),
       h::Key(Return), h::Check([&] {
         EXPECT_EQ(h::Focused(), "Lista");
         Write(kTwo);
       }),
       h::Key(ui::vk::Down), h::Key(Return)});
  ASSERT_EQ(h::Messages().size(), 1u);
  ExpectMessage(h::Messages()[0], "Mirvane AutoRun", "Archivo no encontrado.", MsgIcon::Error);
  ASSERT_EQ(h::Launches().size(), 1u);
  EXPECT_EQ(h::Launches()[0].file, Folder() + "Visor\\setup.exe");
}

TEST_F(Program, InformationWindowShowsTheRecordModally) {
  Write("Software 2004\nVisor\nv.exe\nMuestra fotos.\n-\nVISOR\nw.exe\nOtra cosa.\nFIN\n");
  Run({
      h::Select("Lista", 1),  // the VISOR entry finds the first record
      h::Click("Button3"),
      h::Check([] {
        EXPECT_EQ(h::Text("FormInformacion"), "Información...");
        EXPECT_EQ(h::Text("LNombre"), "CD: Software 2004 -> Programa: Visor");
        EXPECT_EQ(h::Text("LTexto"), "Muestra fotos.");
        EXPECT_TRUE(h::Centred("FormInformacion"));
        EXPECT_EQ(h::Owner("FormInformacion"), "FrmPrincipal");
        EXPECT_EQ(h::Owner("FrmPrincipal"), "");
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
        EXPECT_EQ(h::Focused(), "Button3") << "focus returns to where it was";
      }),
      h::Click("Button3"),
      h::Check([] { EXPECT_EQ(h::Text("LTexto"), "Muestra fotos."); }),
  });
  EXPECT_EQ(h::Dropped(), 1);
  EXPECT_TRUE(h::Launches().empty());
  EXPECT_TRUE(h::Messages().empty());
}

// A description is shown whole up to the longest text a window is given, and cut at a character
// with "…" beyond it, as every other text is.
TEST_F(Program, InformationWindowShowsADescriptionWholeUpToTheBoundAndCutBeyondIt) {
  constexpr std::size_t k = ui::text::kLongestShownLine;
  const std::string a(k - 1, 'a');
  const struct {
    const char* what;
    std::string description;  // catalogue bytes, Windows-1252
    std::string shown;        // UTF-8
  } cases[] = {
      {"at the bound", a + "b", a + "b"},
      {"at the bound with a letter of two bytes", a.substr(1) + "\xF1", a.substr(1) + "\xC3\xB1"},
      {"a letter of two bytes across it", a + "\xF1", a + "\u2026"},
      {"far over it", a + std::string(1 << 20, 'b'), a + "b\u2026"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Write("T\r\nVisor\r\nv.exe\r\n" + c.description + "\r\nFIN\r\n");
    std::string shown;
    Run({h::Click("Button3"), h::Check([&] { shown = h::Text("LTexto"); })});
    EXPECT_EQ(shown.size(), c.shown.size());
    EXPECT_TRUE(shown == c.shown);
  }
}

TEST_F(Program, EveryInformationTriggerOpensAndEveryCloseClosesTheWindow) {
  Write(kTwo);
  const std::vector<std::pair<const char*, std::vector<h::Action>>> open = {
      {"button", {h::Click("Button3")}},
      {"Alt+N", {h::Key('N', true)}},
      {"popup menu", {h::RightClick("Lista"), h::ChooseMenuItem("Información")}},
  };
  const std::vector<std::pair<const char*, h::Action>> close = {
      {"close button", h::Click("Button1")},
      {"close box", h::CloseBox("FormInformacion")},
      {"Alt+C", h::Key('C', true)},
  };
  for (std::size_t i = 0; i < open.size(); ++i) {
    SCOPED_TRACE(open[i].first);
    SCOPED_TRACE(close[i].first);
    std::vector<h::Action> script = open[i].second;
    script.push_back(
        h::Check([] { EXPECT_EQ(h::Text("LTexto"), "El manual completo en formato PDF."); }));
    script.push_back(close[i].second);
    bool mainStillOpen = false;
    script.push_back(h::Check(
        [&] { mainStillOpen = h::Visible("FrmPrincipal") && !h::Exists("FormInformacion"); }));
    Run(script);
    EXPECT_TRUE(mainStillOpen);
  }
}

TEST_F(Program, EveryCloseTriggerEndsTheProgram) {
  Write(kTwo);
  const std::vector<std::pair<const char*, std::vector<h::Action>>> cases = {
      {"button", {h::Click("Button1")}},
      {"Esc", {h::Key(Escape)}},
      {"Alt+C", {h::Key('C', true)}},
      {"popup menu", {h::RightClick("Button2"), h::ChooseMenuItem("Cerrar")}},
      {"close box", {h::CloseBox("FrmPrincipal")}},
  };
  for (const auto& [what, script] : cases) {
    SCOPED_TRACE(what);
    bool served = false;
    auto g = script;
    g.push_back(h::Check([&] { served = true; }));
    Run(g);
    EXPECT_FALSE(served);
    EXPECT_EQ(h::ClosedAtEnd(), 0);
    EXPECT_TRUE(h::Messages().empty());
  }
}

TEST_F(Program, WebLabelShowsAndOpensTheConfiguredAddress) {
  Write(kTwo);
  Run({h::Check([] { EXPECT_EQ(h::Text("LWEB"), AUTORUN_WEB); }), h::Click("LWEB")});
  ASSERT_EQ(h::Launches().size(), 1u);
  EXPECT_EQ(h::Launches()[0].file, ui::platform::NativeFromUtf8(AUTORUN_WEB));
  EXPECT_EQ(h::Launches()[0].owner, "FrmPrincipal");
}

// The web address beside "Mirvane AutoRun v. 1.1.2.20" on the in-memory screen, whose characters
// are all `glyph` design pixels wide (a stand-in for the font) at a scale of design pixels.
TEST_F(Program, TheWebAddressNeverRunsIntoTheVersionAndIsCutOnlyWhereThePanelEnds) {
  Write(kTwo);
  const std::string kLong =
      "https://www.editorial-mirvane-del-norte.example/catalogo/2004/programas?origen=disco-1";
  ASSERT_EQ(kLong.size(), 86u);
  struct Case {
    const char* what;
    double scale;
    int glyph;
    std::string address;  // empty: the menu's own
    int left, width;      // where LWEB ends up, platform units
    std::size_t shown;    // characters of the address shown before "…"; npos: all, uncut
  };
  const std::size_t whole = std::string::npos;
  const Case cases[] = {
      // Label1's box ends at 160, its text at 8 + 27 * glyph; the design's right edge is 302.
      {"the example address fits its place", 1, 5, "", 302 - 140, 140, whole},
      {"at 120 dpi", 1.25, 5, "", 378 - 175, 175, whole},
      {"a wider font: clear of the version's text", 1, 7, "", 8 + 189 + 4, 196, whole},
      {"a longer address takes the room to its right", 1, 5, kLong.substr(0, 38), 160, 190, whole},
      {"one longer than the panel is cut at its edge", 1, 5, kLong, 160, 57 * 5, 56},
      {"at 200 dpi", 2, 5, kLong, 320, 57 * 10, 56},
      {"a wide font at 120 dpi", 1.25, 7, kLong, 10 + 236 + 5, 306, 34},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string address = c.address.empty() ? AUTORUN_WEB : c.address;
    h::Reset(Folder() + "autorun");
    h::SetScreen(c.scale, c.glyph);
    h::Script({
        h::Check([&] {
          if (!c.address.empty()) FrmPrincipal->LWEB->SetCaption(address);
          const ui::Rect web = h::Bounds("LWEB"), version = h::Bounds("Label1");
          EXPECT_EQ(web.left, c.left);
          EXPECT_EQ(web.width, c.width);
          EXPECT_GE(web.left, version.left + version.width);
          EXPECT_LE(web.left + web.width, h::Bounds("Panel1").width);
          EXPECT_EQ(h::Text("LWEB"),
                    c.shown == whole ? address : address.substr(0, c.shown) + "\u2026");
          EXPECT_EQ(FrmPrincipal->LWEB->Caption(), address);
          EXPECT_EQ(h::AccessibleName("LWEB"), address) << "a screen reader hears it whole";
        }),
        h::Click("LWEB"),
    });
    EjecutarAutoRun();
    ASSERT_EQ(h::Launches().size(), 1u);
    EXPECT_EQ(h::Launches()[0].file, ui::platform::NativeFromUtf8(address))
        << "the whole address opens";
  }
}

TEST_F(Program, TheWebAddressIsCutAndShownWholeAgainAsItsPanelNarrowsAndWidens) {
  Write(kTwo);
  const std::string address = AUTORUN_WEB;
  ASSERT_EQ(address.size(), 28u);
  Run({
      h::Drag("Splitter1", -200),  // the list's panel 252 wide: room up to 248
      h::Check([&] {
        const ui::Rect web = h::Bounds("LWEB");
        EXPECT_EQ(web.left, 302 - 140);
        EXPECT_EQ(h::Text("LWEB"), address.substr(0, 16) + "\u2026");
        EXPECT_EQ(web.width, 17 * 5);
      }),
      h::Drag("Splitter1", -180),  // 30 wide at the splitter's minimum: no room at all
      h::Check([] {
        EXPECT_EQ(h::Text("LWEB"), "");
        EXPECT_EQ(h::Bounds("LWEB").width, 0);
      }),
      h::Drag("Splitter1", 380),
      h::Check([&] {
        const ui::Rect web = h::Bounds("LWEB");
        EXPECT_EQ(h::Text("LWEB"), address);
        EXPECT_EQ(web.left + web.width, 302);
      }),
  });
}

TEST_F(Program, AnAssistiveToolsActionRunsOnceItsCallHasReturned) {
  Write(kTwo);
  bool openedInsideTheCall = true;
  Run({
      h::AccessibleAction("Button3", [&] { openedInsideTheCall = h::Exists("FormInformacion"); }),
      h::Check([] {
        EXPECT_TRUE(h::Visible("FormInformacion"));
        EXPECT_TRUE(h::Modal("FormInformacion"));
      }),
      // The main window takes no input meanwhile, from a tool either.
      h::AccessibleAction("Button2"),
      h::AccessibleAction("LWEB"),
      h::AccessibleAction("Button1"),  // the newest: the information window's
      h::Check([] { EXPECT_FALSE(h::Exists("FormInformacion")); }),
      h::AccessibleAction("LWEB"),
  });
  EXPECT_FALSE(openedInsideTheCall);
  ASSERT_EQ(h::Launches().size(), 1u) << "only the address, once the main window took input";
  EXPECT_EQ(h::Launches()[0].file, ui::platform::NativeFromUtf8(AUTORUN_WEB));
  EXPECT_TRUE(h::Messages().empty());
}

TEST_F(Program, AssistiveToolsHearTheDescriptionNamedByItsHeaderAndTheAddressAsALink) {
  Write(kTwo);
  Run({
      h::Check([] {
        EXPECT_TRUE(h::Link("LWEB"));
        EXPECT_EQ(h::LinkAction("LWEB"), "Abrir");
        EXPECT_FALSE(h::Link("Label1"));
      }),
      h::Key('N', true),
      h::Check([] {
        EXPECT_EQ(h::AccessibleName("LTexto"), "CD: Utilidades 2004 -> Programa: Manual");
      }),
  });
}

TEST_F(Program, AHighContrastSchemeReplacesTheColoursTheDesignFixes) {
  Write(kTwo);
  using ui::TColor;
  struct Case {
    const char* control;
    TColor background, text;  // in the scheme
    TColor designBackground, designText;
  };
  const Case cases[] = {
      {"Lista", ui::clWindow, ui::clWindowText, ui::clInfoBk, ui::clMaroon},
      {"LWEB", ui::clDefault, ui::clHotLight, ui::clDefault, ui::clBlue},
      {"Splitter1", ui::clHighlight, ui::clWindowText, ui::clMaroon, ui::clWindowText},
      {"LNombre", ui::clDefault, ui::clWindowText, ui::clDefault, ui::clGreen},
      // The description's own white on black stays.
      {"LTexto", ui::clBlack, ui::clWhite, ui::clBlack, ui::clWhite},
  };
  const auto expectColours = [&](bool scheme) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.control);
      EXPECT_EQ(h::Background(c.control), scheme ? c.background : c.designBackground);
      EXPECT_EQ(h::TextColor(c.control), scheme ? c.text : c.designText);
    }
  };
  // Started in the scheme, then the scheme goes and comes back while both windows are open.
  Run(
      {
          h::Key('N', true),
          h::Check([&] { expectColours(true); }),
          h::SchemeChange(false),
          h::Check([&] { expectColours(false); }),
          h::SchemeChange(true),
          h::Check([&] { expectColours(true); }),
      },
      true);
  Run({h::Key('N', true), h::Check([&] { expectColours(false); })});
}

TEST_F(Program, AReadFailureWhileLoadingIsReportedAndTheWindowOpensWithWhatWasRead) {
  Write("Software 2004\nZeta\nz.exe\nZ.\n-\nAlfa\na.exe\nA.\nFIN\n");
  const fixture::FailingCatalogue failing(40);  // ends inside "a.exe"
  bool checked = false;
  Run({h::Check([&] {
    checked = true;
    EXPECT_TRUE(h::Visible("FrmPrincipal"));
    EXPECT_EQ(h::Text("FrmPrincipal"), "CD/DVD: Software 2004");
    EXPECT_EQ(h::Items("Lista"), (std::vector<std::string>{"Alfa", "Zeta"}));
    EXPECT_EQ(h::Selected("Lista"), 0);
  })});
  EXPECT_TRUE(checked);
  ASSERT_EQ(h::Messages().size(), 1u);
  ExpectMessage(h::Messages()[0], "Mirvane AutoRun", "Error E/S 30.", MsgIcon::Error);
}

// A reader whose every read fails to allocate, as a line too long for memory does.
class OutOfMemoryFile : public UnidadCatalogo::TArchivo {
 public:
  std::size_t Leer(char*, std::size_t, int&) override { throw std::bad_alloc(); }
};

TEST_F(Program, AnAllocationFailureIsReportedInSpanish) {
  Write(kTwo);
  auto outOfMemory = [](const UnidadCatalogo::NativeString&, int&) {
    return std::unique_ptr<UnidadCatalogo::TArchivo>(new OutOfMemoryFile);
  };
  Run({
      h::Check([&] { UnidadCatalogo::abrirCatalogo = outOfMemory; }),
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
  UnidadCatalogo::abrirCatalogo = outOfMemory;
  Run({h::Check([] { EXPECT_EQ(h::Items("Lista"), std::vector<std::string>{}); })});
  UnidadCatalogo::abrirCatalogo = UnidadCatalogo::AbrirArchivo;
  ASSERT_EQ(h::Messages().size(), 1u);
  ExpectMessage(h::Messages()[0], "Mirvane AutoRun", "Memoria insuficiente.", MsgIcon::Error);
}

TEST_F(Program, LayoutFollowsAlignmentAndTheSplitter) {
  Write(kTwo);
  Run({
      h::Check([] {
        EXPECT_EQ(h::Bounds("Panel3").width, 82);
        EXPECT_EQ(h::Bounds("Panel3").left, 539 - 82);
        EXPECT_EQ(h::Bounds("Splitter1").left, 539 - 82 - 5);
        EXPECT_EQ(h::Bounds("Lista").width, 539 - 82 - 5);
        EXPECT_EQ(h::Bounds("Lista").height, 397 - 19 - 23);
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

TEST_F(Program, AWindowTheSystemCannotCreateIsReportedOnceAndTheProgramGoesOn) {
  Write(kTwo);
  struct Case {
    const char* name;  // the window or control that cannot be created
    std::vector<h::Action> script;
    std::size_t messages;  // the report included
    std::size_t launches;
    bool mainShown;
  };
  const Case cases[] = {
      {"Lista", {h::Click("Button2")}, 2, 0, true},  // then: nothing selected
      {"Panel3", {h::Key('I', true)}, 1, 1, true},   // its buttons are not reported again
      {"Button2", {h::Key('I', true)}, 1, 1, true},
      {"FormInformacion", {h::Key('N', true), h::Key('I', true)}, 1, 1, true},
      {"FrmPrincipal", {}, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h::Reset(Folder() + "autorun");
    h::FailCreation(c.name, {8, "Not enough memory resources are available"});
    bool mainShown = false;
    auto script = c.script;
    script.push_back(h::Check([&] { mainShown = h::Visible("FrmPrincipal"); }));
    h::Script(std::move(script));
    EjecutarAutoRun();
    ASSERT_EQ(h::Messages().size(), c.messages);
    ExpectMessage(h::Messages()[0], "Mirvane AutoRun",
                  std::string("No se puede crear ") + c.name +
                      ": error 8, Not enough memory resources are available.",
                  MsgIcon::Error);
    EXPECT_FALSE(h::Exists(c.name));
    EXPECT_EQ(h::Launches().size(), c.launches);
    EXPECT_EQ(mainShown, c.mainShown);
    EXPECT_EQ(h::ClosedAtEnd(), c.mainShown ? 1 : 0);
  }
}

TEST_F(Program, AnEntryTheListCannotTakeIsReportedOnceAndEveryIndexMeansTheEntryShown) {
  // "Alfa" sorts first and fails; the entries around it are listed, and each installs its own.
  Write("T\nBeta\nb.exe\n.\n-\nAlfa\na.exe\n.\n-\nGamma\nc.exe\n.\nFIN\n");
  h::Reset(Folder() + "autorun");
  h::FailAdding("Lista", "Alfa", {14, "Not enough memory"});
  h::Script({h::Check([] {
               EXPECT_EQ(h::Items("Lista"), (std::vector<std::string>{"Beta", "Gamma"}));
             }),
             h::DoubleClick("Lista", 0), h::DoubleClick("Lista", 1)});
  EjecutarAutoRun();
  ASSERT_EQ(h::Messages().size(), 1u);
  ExpectMessage(h::Messages()[0], "Mirvane AutoRun",
                "No se puede crear Lista: error 14, Not enough memory.", MsgIcon::Error);
  ASSERT_EQ(h::Launches().size(), 2u);
  EXPECT_EQ(h::Launches()[0].file, Folder() + "b.exe");
  EXPECT_EQ(h::Launches()[1].file, Folder() + "c.exe");
}

TEST(ErrorReport, AddsAFullStopOnlyAfterCharactersPastTheFullStop) {
  const std::pair<const char*, const char*> cases[] = {
      {"Archivo no encontrado", "Archivo no encontrado."},
      {"Error E/S 1234", "Error E/S 1234."},
      {"Ya termina.", "Ya termina."},
      {"Signo!", "Signo!"},
      {"Lectura más allá", "Lectura más allá."},  // a non-ASCII last byte
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(ui::ErrorReportText(in), out) << in;
}

}  // namespace
