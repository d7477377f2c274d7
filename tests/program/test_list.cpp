// The list box's store keeps entries where they were put, across its block splits.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Controls.h"

namespace {

TEST(BlockList, MatchesAPlainVectorUnderInsertionsAnywhere) {
  ui::detail::BlockList list;
  std::vector<std::string> model;
  std::mt19937 random(7);
  for (int i = 0; i < 5000; ++i) {
    const std::size_t at = random() % (model.size() + 1);
    const std::string item = std::to_string(i);
    list.insert(at, item);
    model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), item);
  }
  ASSERT_EQ(list.size(), model.size());
  for (std::size_t i = 0; i < model.size(); ++i) ASSERT_EQ(list.at(i), model[i]) << i;
  // An index past the end is a mistake in the program: it ends after the error report.
  EXPECT_EXIT(list.at(model.size()), testing::ExitedWithCode(3), "list index out of range");
  EXPECT_EXIT(list.insert(model.size() + 1, "x"), testing::ExitedWithCode(3),
              "list index out of range");
  list.clear();
  EXPECT_EQ(list.size(), 0u);
  list.insert(0, "solo");
  EXPECT_EQ(list.at(0), "solo");
}

}  // namespace
