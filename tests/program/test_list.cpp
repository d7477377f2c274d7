// The list box's store of catalogue bytes, as the layer keeps it beside the native list.
#include <gtest/gtest.h>

#include <string>

#include "ListBox.h"

namespace {

TEST(ListBox, KeepsEntriesInOrderAndEndsOnAnIndexPastThem) {
  ui::TListBox list(nullptr);
  for (const char* item : {"Visor", "Manual", "Visor"}) list.Add(item, item);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Item(0), "Visor");
  EXPECT_EQ(list.Item(1), "Manual");
  EXPECT_EQ(list.Item(2), "Visor");
  // An index past the end is a mistake in the program: it ends after the error report.
  EXPECT_EXIT(list.Item(3), testing::ExitedWithCode(3), "list index out of range");
  EXPECT_EXIT(list.Item(-1), testing::ExitedWithCode(3), "list index out of range");
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
