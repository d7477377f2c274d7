// File errors in words.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "files.h"

namespace {

TEST(Explain, SaysWhatWentWrongInWords) {
  const struct {
    std::errc error;
    std::string words;
  } cases[] = {
      {std::errc::no_space_on_device, "cannot write out/a.txt: no space left on the device"},
      {std::errc::permission_denied, "cannot write out/a.txt: permission denied"},
      {std::errc::read_only_file_system, "cannot write out/a.txt: the device is read-only"},
  };
  for (const auto& c : cases) {
    const std::filesystem::filesystem_error e("cannot write", "out/a.txt",
                                              std::make_error_code(c.error));
    EXPECT_EQ(disc::Explain(e), c.words);
  }
}

}  // namespace
