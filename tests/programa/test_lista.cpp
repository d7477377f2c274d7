// The list box's store keeps entries where they were put, across its block splits.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Controls.h"

namespace {

// The fixed seed makes every run draw the same positions, so a mismatch can be reproduced.
TEST(BlockList, MatchesAPlainVectorUnderInsertionsAnywhere) {
  ui::detail::BlockList list;
  std::vector<std::string> model;
  std::mt19937 random(7);
  for (int i = 0; i < 5000; ++i) {
    // The modulus is size + 1, so the position can equal the size, which is an append; on the
    // empty list it can only be 0.
    const std::size_t at = random() % (model.size() + 1);
    const std::string item = std::to_string(i);
    list.insert(at, item);
    model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), item);
  }
  // Fatal, because the loop indexes both containers by the model's size.
  ASSERT_EQ(list.size(), model.size());
  for (std::size_t i = 0; i < model.size(); ++i) ASSERT_EQ(list.at(i), model[i]) << i;
  EXPECT_THROW(list.at(model.size()), std::out_of_range);
  EXPECT_THROW(list.insert(model.size() + 1, "x"), std::out_of_range);
  list.clear();
  EXPECT_EQ(list.size(), 0u);
  list.insert(0, "solo");
  EXPECT_EQ(list.at(0), "solo");
}

}  // namespace
