// The image's size as the check foresees it, and the medium that holds it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Fixtures.h"
#include "image.h"
#include "labels.h"
#include "media.h"
#include "survey.h"

namespace {

// The size the check foresees is the image's within a few percent: folders of small files, where
// the records weigh most, of long names, and of larger files.
TEST(ImageSize, IsXorrisosWithinAFewPercent) {
  namespace fs = std::filesystem;
  if (!test::Have("xorriso")) GTEST_SKIP() << "no xorriso";
  const struct {
    int folders, files;
    std::size_t nameLength, bytes;
  } cases[] = {{1, 3, 8, 100},   {30, 40, 12, 300},   {10, 60, 90, 3000},
               {200, 1, 20, 10}, {3, 5, 30, 1 << 20}, {1, 2000, 10, 1}};
  for (const auto& c : cases) {
    const fixture::TempFolder temp;
    const fs::path folder = temp.Path() / "disc";
    for (int d = 0; d < c.folders; ++d) {
      const fs::path sub =
          folder / ("carpeta" + std::to_string(d) + std::string(c.nameLength, 'n'));
      fs::create_directories(sub);
      for (int f = 0; f < c.files; ++f) {
        std::ofstream(sub / ("p" + std::to_string(f) + std::string(c.nameLength, 'm') + ".html"),
                      std::ios::binary)
            << std::string(c.bytes, 'x');
      }
    }
    disc::ImageSize size =
        disc::SurveyDisc(folder, false, {}, [](disc::Severity, const char*, const std::string&) {
        }).size;
    for (int own = 0; own < 4; ++own) size.AddData(100000);
    const fs::path image = temp.Path() / "t.iso";
    ASSERT_TRUE(test::MakeImage(folder, image, disc::DiscLabel("T"), 100000));
    const double real = static_cast<double>(fs::file_size(image));
    const double foreseen = static_cast<double>(size.Bytes());
    std::printf("%d folders of %d files: image %.0f bytes, foreseen %.0f\n", c.folders, c.files,
                real, foreseen);
    EXPECT_NEAR(foreseen / real, 1.0, 0.03) << c.folders << " folders of " << c.files;
  }
}

TEST(Media, TheSmallestThatHoldsTheDisc) {
  const struct {
    std::uintmax_t bytes;
    std::string said;
  } cases[] = {
      {5u << 20, "5 MiB: a CD (700 MiB) holds it"},
      {737280000, "704 MiB: a CD (700 MiB) holds it"},
      {737282048, "704 MiB: too large for a CD (700 MiB); a DVD (4.7 GB) holds it"},
      {840ull << 20, "840 MiB: too large for a CD (700 MiB); a DVD (4.7 GB) holds it"},
      {5242880000ull, "5.25 GB: too large for a DVD (4.7 GB); a DVD DL (8.5 GB) holds it"},
      {20000000000ull, "20.00 GB: too large for a DVD DL (8.5 GB); a BD (25 GB) holds it"},
      {30000000000ull,
       "30.00 GB: too large for any single disc, a BD (25 GB) included; leave files out, or "
       "spread them over several discs"},
  };
  for (const auto& c : cases) EXPECT_EQ(disc::SizeAndMedium(c.bytes), c.said) << c.bytes;
}

}  // namespace
