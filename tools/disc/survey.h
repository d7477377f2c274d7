// The whole disc, file by file, as each system will see it: what Windows sees in place of every
// file and folder whose Joliet name or path differs from the folder's (or none at all, where
// Joliet leaves it out), the files this user cannot read, the files too large for a FAT32 stick,
// and the size of the image.
#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "media.h"

namespace disc {

namespace fs = std::filesystem;

enum class Severity { Warning, Error };

struct Survey {
  ImageSize size;
  std::uintmax_t files = 0;
  // On the disc, relative to its root: what the Joliet tree leaves out, each folder once (not
  // what it holds).
  std::set<fs::path> leftOutOfJoliet;
};

using SurveyReport =
    std::function<void(Severity severity, const char* code, const std::string& message)>;

// Walks `folder` as the disc holds it (links inside it followed; Git's files, links that lead
// nowhere, out or round, and the root's files of the disc's own names left out, unless `finished`,
// when those are the disc's) and reports, in the order of the disc's names, what each system will
// not see as the folder has it. `installers` are the files that the catalogue's lines named, as
// `folder` / path, whose Joliet findings those lines gave.
Survey SurveyDisc(const fs::path& folder, bool finished, const std::set<fs::path>& installers,
                  const SurveyReport& report);

}  // namespace disc
