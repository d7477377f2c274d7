// The web address: which a menu may show, and its place in a menu program.
#include <gtest/gtest.h>

#include <string>

#include "WebPlace.h"
#include "web.h"

namespace {

TEST(WebAddressProblem, TakesWebAndMailAddressesOnlyAndEachWholeAndPlain) {
  const char* const taken[] = {
      "https://www.mirvane.example/",
      "http://mirvane.example",
      "HTTPS://Www.Mirvane.Example/Productos?id=7&pag=2#descargas",
      "https://mirvane.example:8443/a%20b/(c)!$'*+,;=:@~",
      "https://192.0.2.7/",
      "https://[2001:db8::1]:8080/",
      "https://xn--mirvan-gva.example/",
      "mailto:info@mirvane.example",
      "mailto:info@mirvane.example,ventas@mirvane.example?subject=Disco%202004",
  };
  for (const char* url : taken) EXPECT_EQ(disc::WebAddressProblem(url), "") << url;
  struct Refused {
    std::string url;
    const char* why;  // a part of the reason given
  };
  const Refused refused[] = {
      {"", "empty"},
      {"www.mirvane.example", "no scheme"},
      {"C:\\Windows\\System32\\calc.exe", "character \\"},
      {"/usr/bin/xterm", "no scheme"},
      {"file:///etc/passwd", "only http, https and mailto"},
      {"javascript:alert(1)", "only http, https and mailto"},
      {"ftp://mirvane.example/", "only http, https and mailto"},
      {"https:mirvane.example", "//"},
      {"https://", "no host"},
      {"https:///ruta", "no host"},
      {"https://:80/", "no host"},
      {"https://banco.example@mirvane.example/", "user name"},
      {"https://mirvane..example/", "letters, digits"},
      {"https://-mirvane.example/", "letters, digits"},
      {"https://mirvane_example/", "letters, digits"},
      {"https://mirvane.example:0/", "port"},
      {"https://mirvane.example:65536/", "port"},
      {"https://mirvane.example:/", "port"},
      {"https://mirvane.example:8o/", "port"},
      {"https://[zz::1]/", "IPv6"},
      {"https://[::1/", "no ]"},
      {"https://mirvane.example/a b", "%20"},
      {"https://mirvane.example/\t", "control character"},
      {std::string("https://mirvane.example/\0x", 26), "control character"},
      {"https://mirvane.example/\x7f", "control character"},
      {"https://mirvane.example/\r\nX", "control character"},
      {"https://mirvan\xc3\xa9.example/", "outside ASCII"},
      {"https://mirvane.example/\"x\"", "character \""},
      {"https://mirvane.example/<x>", "character <"},
      {"https://mirvane.example/a|b", "%7C"},
      {"https://mirvane.example/[1]", "%5B"},
      {"mailto:info@mirvane.example?subject=[1]", "%5B"},
      {"https://mirvane.example/%zz", "two hexadecimal digits"},
      {"https://mirvane.example/%2", "two hexadecimal digits"},
      {"https://mirvane.example/#a#b", "two #"},
      {"mailto:", "names the mailbox"},
      {"mailto:?subject=hola", "names the mailbox"},
      {"mailto:info", "names the mailbox"},
      {"mailto://info@mirvane.example", "percent-encoded"},
      {"mailto:info@", "mail domain"},
      {"https://mirvane.example/" + std::string(kWebAddressRoom, 'a'), "at most"},
  };
  for (const Refused& r : refused) {
    const std::string why = disc::WebAddressProblem(r.url);
    EXPECT_NE(why.find(r.why), std::string::npos) << r.url << ": " << why;
  }
  // The longest address the menus hold is taken.
  const std::string longest = "https://mirvane.example/";
  EXPECT_EQ(
      disc::WebAddressProblem(longest + std::string(kWebAddressRoom - 1 - longest.size(), 'a')),
      "");
  EXPECT_NE(disc::WebAddressProblem(longest + std::string(kWebAddressRoom - longest.size(), 'a')),
            "");
}

// A stand-in for a menu program: bytes around its place, as the build lays the place out.
std::string ProgramWithPlaces(int places, const std::string& address = "https://a.example/") {
  std::string program =
      "\x7f"
      "ELF and code";
  for (int i = 0; i < places; ++i) {
    program += std::string(AUTORUN_WEB_MARKER, kWebMarkerSize);
    program += address + std::string(kWebAddressRoom - address.size(), '\0');
    program += "more code";
  }
  return program;
}

TEST(WebPlace, IsFoundOnceAndTakesTheAddressInItsRoom) {
  const std::string program = ProgramWithPlaces(1);
  EXPECT_EQ(disc::ShownWebAddress(program, "menu"), "https://a.example/");
  const std::string longer = "https://www.editorial-mirvane.example/catalogo";
  const std::string patched = disc::WithWebAddress(program, longer, "menu");
  EXPECT_EQ(patched.size(), program.size());
  EXPECT_EQ(disc::ShownWebAddress(patched, "menu"), longer);
  // A shorter one leaves nothing of the longer behind it; the bytes around are untouched.
  const std::string shorter = disc::WithWebAddress(patched, "mailto:i@b.example", "menu");
  EXPECT_EQ(disc::ShownWebAddress(shorter, "menu"), "mailto:i@b.example");
  EXPECT_EQ(shorter, disc::WithWebAddress(program, "mailto:i@b.example", "menu"));
  EXPECT_TRUE(shorter.ends_with("more code"));
  const std::string full(kWebAddressRoom - 1, 'a');
  EXPECT_EQ(disc::ShownWebAddress(disc::WithWebAddress(program, full, "menu"), "menu"), full);
  EXPECT_THROW(disc::WithWebAddress(program, full + "a", "menu"), disc::WebPlaceError);

  struct Case {
    const char* what;
    std::string program;
    const char* why;
  };
  const Case refused[] = {
      {"no place", ProgramWithPlaces(0), "has no place"},
      {"two places", ProgramWithPlaces(2), "two places"},
      {"cut short", ProgramWithPlaces(1).substr(0, 12 + kWebMarkerSize + 100), "cut short"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    for (auto call : {+[](const std::string& p) { disc::ShownWebAddress(p, "the Linux menu"); },
                      +[](const std::string& p) {
                        disc::WithWebAddress(p, "https://b.example/", "the Linux menu");
                      }}) {
      try {
        call(c.program);
        ADD_FAILURE() << "taken";
      } catch (const disc::WebPlaceError& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("the Linux menu ")) << e.what();
        EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
      }
    }
  }
}

}  // namespace
