// Installing from the Windows program end to end: every way of asking for it.
#include <algorithm>
#include <string>
#include <vector>

#include "scenario.h"

namespace e2e {
namespace {

TEST_F(Scenario, install) {
  ASSERT_NO_FATAL_FAILURE(Start(kCatalogue));
  Foreground(p.main);
  Click(Centre(Child(p.main, L"Button", L"&Instalar")));
  ExpectLaunch(p, 1, L"Alfa\\setup.exe", "a click on Instalar");
  Foreground(p.main);
  Click(ListItemCentre(p.list, 2), false, 2);
  ExpectLaunch(p, 2, L"Visor\\setup.exe", "a double click on the first Visor de fotos");
  Click(ListItemCentre(p.list, 3), false, 2);
  ExpectLaunch(p, 3, L"Visor\\setup.exe", "a double click on the second Visor de fotos");
  Foreground(p.main);
  Keys({VK_END});
  WaitFor([&] { return ListSelected(p.list) == 4; });
  Keys({VK_RETURN});
  ExpectLaunch(p, 4, L"Zeta\\instalar.exe", "Enter in the list");
  Keys({VK_MENU, 'I'});
  ExpectLaunch(p, 5, L"Zeta\\instalar.exe", "Alt+I");
  // The popup menu, from a right click on the list: Instalar is its first item.
  Click(ListItemCentre(p.list, 1));
  Click(ListItemCentre(p.list, 1), true);
  HWND menu = p.Window(L"#32768", L"*");
  EXPECT_TRUE(menu != nullptr) << "a right click on the list opens the popup menu";
  Keys({VK_DOWN});
  Keys({VK_RETURN});
  ExpectLaunch(p, 6, L"Nandu\\setup.exe", "the popup item Instalar");
  // Cerrar is the popup's last item.
  Foreground(p.main);
  Click(Centre(Child(p.main, L"AutoRunPanel", L"Contenido del CD/DVD")), true);
  menu = p.Window(L"#32768", L"*");
  Keys({VK_UP});
  Keys({VK_RETURN});
  EXPECT_TRUE(p.Exited()) << "the popup item Cerrar ends the program";
  EXPECT_TRUE(p.Launches().size() == 6) << "nothing else was launched";
}

}  // namespace
}  // namespace e2e
