// The names the disc's Joliet tree gives the folder's files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "Utf8.h"
#include "names.h"

namespace {

// The Joliet names that the check expects Windows to read are those xorriso writes: a folder of
// names that Joliet mangles, made into an image and read back.
TEST(JolietName, IsWhatXorrisoWrites) {
  namespace fs = std::filesystem;
  if (std::system("command -v xorriso >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xorriso";
  const fixture::TempFolder temp;
  const fs::path source = temp.Path() / "disc";
  const std::vector<std::string> names = {
      "plain.exe",
      "a?b:c*d;e\\f.exe",
      "k|l\"m<n>.exe",
      "caf\xC3\xA9.txt",
      "lat\xE9.exe",
      std::string(70, 'x') + ".exe",
      std::string(60, 'w') + ".longext",
      "very.long.name.with.dots." + std::string(50, 'v') + ".exe",
      std::string(70, 'y'),
      "trailing. "};
  fs::create_directories(source / std::string(70, 'D'));
  for (const std::string& name : names) std::ofstream(source / name) << "x";
  const fs::path image = temp.Path() / "t.iso", listing = temp.Path() / "joliet.txt";
  const std::string make =
      "cd '" + temp.Path().string() +
      "' && xorriso -no_rc -report_about SORRY -local_charset UTF-8 -joliet on "
      "-rockridge on -outdev stdio:t.iso -map disc / -commit >/dev/null 2>&1 "
      "&& xorriso -no_rc -read_fs norock -indev stdio:t.iso -lsd '/*' "
      "2>/dev/null >joliet.txt";
  ASSERT_EQ(std::system(make.c_str()), 0);
  std::vector<std::string> read;
  std::ifstream in(listing, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    // -lsd gives each name quoted, after the root's "/".
    if (line.size() > 3 && line.starts_with("'/")) read.push_back(line.substr(2, line.size() - 3));
  }
  std::vector<std::string> expected;
  for (const std::string& name : names) {
    std::string joliet;
    for (const char32_t c : disc::JolietName(name, false)) encoding::AppendUtf8(joliet, c);
    expected.push_back(joliet);
  }
  std::string folder;
  for (const char32_t c : disc::JolietName(std::string(70, 'D'), true)) {
    encoding::AppendUtf8(folder, c);
  }
  expected.push_back(folder);
  std::sort(read.begin(), read.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(read, expected);
}

}  // namespace
