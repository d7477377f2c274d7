// What differs between the systems: preview's links to the folder's files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Fixtures.h"
#include "platform.h"

namespace {

// preview's links: the menu opens the folder's files through them in place, and removing the
// preview's folder removes the links alone.
TEST(LinkTo, OpensInPlaceAndGoesAloneWithItsFolder) {
  namespace fs = std::filesystem;
  const fixture::TempFolder temp;
  const fs::path source = temp.Path() / "disc", work = temp.Path() / "work";
  fs::create_directories(source / "Docs" / "Fotos");
  fs::create_directories(work);
  std::ofstream(source / "Docs" / "guia.html") << "<p>";
  std::ofstream(source / "info.txt") << "T";
  ASSERT_TRUE(disc::LinkTo(source / "info.txt", work / "info.txt", false));
  std::string read;
  std::ifstream(work / "info.txt") >> read;
  EXPECT_EQ(read, "T");
  // Where the system allows no link to a folder (Wine), preview copies it.
  if (disc::LinkTo(source / "Docs", work / "Docs", true)) {
    std::ifstream(work / "Docs" / "guia.html") >> read;
    EXPECT_EQ(read, "<p>");
  }
  disc::RemoveLinkFolder(work);
  EXPECT_FALSE(fs::exists(work));
  EXPECT_TRUE(fs::is_regular_file(source / "Docs" / "guia.html"));
  EXPECT_TRUE(fs::is_directory(source / "Docs" / "Fotos"));
  EXPECT_TRUE(fs::is_regular_file(source / "info.txt"));
}

}  // namespace
