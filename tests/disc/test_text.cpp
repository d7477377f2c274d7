// Catalogue bytes as text in the tool's messages.
#include <gtest/gtest.h>

#include <string>

#include "text.h"

namespace {

TEST(Quote, ShowsControlBytesAndCutsLongTexts) {
  EXPECT_EQ(disc::Quote("Visor\\setup.exe"), "\"Visor\\setup.exe\"");
  EXPECT_EQ(disc::Quote(std::string("a\0b\x1F\"", 5)), "\"a\\x00b\\x1F\\\"\"");
  EXPECT_EQ(disc::Quote("Men\xFA"), "\"Men\xC3\xBA\"");
  EXPECT_EQ(disc::Quote(std::string(100, 'x'), 10), "\"xxxxxxxxxx...\"");
}

}  // namespace
