// Helpers of the tests that make an image with xorriso as iso makes it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "iso.h"
#include "labels.h"
#include "platform.h"
#include "tree.h"

namespace test {

// An image of `folder` as iso makes it, with stand-ins of the given sizes for the disc's own files.
inline bool MakeImage(const std::filesystem::path& folder, const std::filesystem::path& image,
                      const disc::Label& label, std::uintmax_t menuBytes = 100) {
  namespace fs = std::filesystem;
  const fs::path own = image.parent_path() / "own";
  fs::create_directories(own);
  for (const char* name : {"autorun.exe", "autorun", "autorun.sh", "autorun.inf"}) {
    std::ofstream(own / name, std::ios::binary) << std::string(menuBytes, 'm');
  }
  std::vector<disc::DiscEntry> entries;
  std::vector<fs::path> leftOut;
  disc::WalkDisc(
      folder, [&](const disc::DiscEntry& e) { entries.push_back(e); },
      [&](const disc::LeftOut& l) { leftOut.push_back(l.source); });
  const disc::RunResult run = disc::Run(
      disc::XorrisoArguments(fs::canonical(folder), own, image, label, entries, leftOut, false),
      image.parent_path(), [](std::string_view) {});
  if (!run.started || run.status != 0) return false;
  disc::SetVolumeId(image, label.volumeId);
  return true;
}

inline bool Have(const char* program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace test
