// The author's folder as a disc holds it: symbolic links that stay inside the folder are followed,
// so that Windows (which sees no links) and Linux see the same files; links that leave the folder,
// loop or lead nowhere are found before anything is made.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace disc {

namespace fs = std::filesystem;

struct LinkProblem {
  enum class Kind { Outside, Loop, Broken } kind;
  fs::path link;    // relative to the folder
  fs::path target;  // as the link reads
};

// Every symbolic link under `folder` (reached through the folder's own folders and the links that
// stay inside it) that leaves the folder, takes part in a loop of folders, or leads nowhere; each
// once, in the order found. Folders that cannot be read are passed over.
std::vector<LinkProblem> LinkProblems(const fs::path& folder);

// One file or folder of the disc.
struct DiscEntry {
  fs::path source;  // on disk, as reached from the folder (through links where they were followed)
  fs::path onDisc;  // relative to the disc's root
  bool folder = false;
  std::uintmax_t size = 0;  // bytes of a file
  fs::perms perms = fs::perms::none;
};

// What the disc leaves out of the folder: Git's files, the folder's own files of the names the disc
// gives its menus (at the root), links that lead nowhere, and what is neither file nor folder.
struct LeftOut {
  fs::path source;
  std::string why;  // a note for the author, naming the file
};

// Walks `folder` as the disc holds it, folders before their contents: `take` for every entry that
// goes on the disc, `leave` for every one that does not. Throws when a link leaves the folder or
// the folders nest deeper than any disc (a loop made while walking).
void WalkDisc(const fs::path& folder, const std::function<void(const DiscEntry&)>& take,
              const std::function<void(const LeftOut&)>& leave);

// Git's own files and folder, which no disc carries.
bool IsGitName(const fs::path& name);

// Whether `inner` is `outer` or lies below it (both absolute and normal).
bool Inside(const fs::path& inner, const fs::path& outer);

}  // namespace disc
