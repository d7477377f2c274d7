// xorriso's arguments and its reports of progress.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "iso.h"
#include "labels.h"
#include "tree.h"

namespace {

TEST(XorrisoArguments, ChangesOnlyTheModesThatDifferAndPassesOverManyAtOnce) {
  namespace fs = std::filesystem;
  auto words = [](std::size_t readable, std::size_t private_) {
    std::vector<disc::DiscEntry> entries;
    for (std::size_t i = 0; i < readable + private_; ++i) {
      entries.push_back({"/f/" + std::to_string(i), std::to_string(i), false, 1,
                         i < readable ? fs::perms(0644) : fs::perms(0600)});
    }
    entries.push_back({"/f/d", "d", true, 0, fs::perms(0755)});
    std::string all;
    for (const auto& w :
         disc::XorrisoArguments("/f", "/own", "/x.iso", disc::DiscLabel("T"), entries, {}, false)) {
      all += fs::path(w).string() + " ";
    }
    return all;
  };
  EXPECT_NE(words(3, 0).find("-chmod 0755 / -- -chmod u+rw,go+r,go-w /autorun.exe /autorun.inf --"),
            std::string::npos);
  EXPECT_NE(words(3, 2).find("-chmod u+rw,go+r,go-w /autorun.exe /autorun.inf /3 /4 --"),
            std::string::npos);
  const std::string many = words(0, 1000);
  EXPECT_NE(many.find("-find / -type f -exec chmod u+rw,go+r,go-w --"), std::string::npos);
  EXPECT_EQ(many.find("/999 "), std::string::npos);
}

TEST(ReadProgress, ReadsXorrisosWritingReports) {
  double fraction = -1;
  EXPECT_TRUE(disc::ReadProgress(
      "xorriso : UPDATE : Writing:      31645s   21.6%   fifo  38%  buf  50%", fraction));
  EXPECT_DOUBLE_EQ(fraction, 0.216);
  for (const char* other : {"xorriso : UPDATE :      10 files added in 0.1 seconds",
                            "xorriso : SORRY : Writing: cannot write 50%x", "Writing: none"}) {
    EXPECT_FALSE(disc::ReadProgress(other, fraction)) << other;
  }
}

}  // namespace
