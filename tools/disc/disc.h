// Making a disc from an author's folder: the staged tree (the folder's files, both menus,
// autorun.sh and autorun.inf), its ISO 9660 volume id, and the image made from it by xorriso.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "names.h"
#include "platform.h"

namespace disc {

// The two menu programs that go on a disc.
struct Programs {
  fs::path win32;  // autorun.exe
  fs::path linux;  // the GTK program, "autorun" on the disc
};

// autorun.inf for a disc whose catalogue has `title` (catalogue bytes): CR LF lines in the ANSI
// code page.
std::string AutorunInf(std::string_view title);

// The volume id for `title`: A-Z, 0-9 and _ only, at most 32 characters, accents dropped.
std::string VolumeId(std::string_view title);

// Copies `folder` into the empty folder `stage` and adds the menus, autorun.sh and autorun.inf.
// Notes on what it skipped or replaced go to `notes`.
void Stage(const fs::path& folder, const fs::path& stage, const Programs& programs,
           std::string_view title, std::vector<std::string>& notes);

// The argument vector that makes `image` from the staged tree with Joliet and Rock Ridge, the
// menu and autorun.sh executable.
std::vector<HostString> XorrisoArguments(const fs::path& stage, const fs::path& image,
                                         const std::string& volumeId);

}  // namespace disc
