// What a stick's file system holds of a disc.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform.h"
#include "target.h"
#include "tree.h"

namespace {

TEST(FileSystemOfType, KnowsTheFileSystemsSticksAreFormattedWith) {
  using Kind = disc::FileSystem::Kind;
  const struct {
    const char* type;
    Kind kind;
    const char* shown;
  } cases[] = {
      {"vfat", Kind::Fat, "FAT32"},
      {"msdos", Kind::Fat, "FAT32"},
      {"fuse.fusefat", Kind::Fat, "FAT32"},
      {"FAT32", Kind::Fat, "FAT32"},
      {"exfat", Kind::Windows, "exFAT"},
      {"exFAT", Kind::Windows, "exFAT"},
      {"fuseblk.exfat", Kind::Windows, "exFAT"},
      {"ntfs3", Kind::Windows, "NTFS"},
      {"NTFS", Kind::Windows, "NTFS"},
      {"fuseblk", Kind::Windows, "NTFS or exFAT"},
      {"ext4", Kind::Other, "ext4"},
      {"fuse", Kind::Other, "fuse"},
      {"", Kind::Other, ""},
  };
  for (const auto& c : cases) {
    const disc::FileSystem fs = disc::FileSystemOfType(c.type);
    EXPECT_EQ(fs.kind, c.kind) << c.type;
    EXPECT_EQ(fs.shown, c.shown) << c.type;
  }
}

TEST(Misfits, NamesEveryEntryAStickCannotHoldAndWhy) {
  namespace fs = std::filesystem;
  constexpr std::uintmax_t k4GiB = std::uintmax_t{1} << 32;
  // Paths from UTF-8 (or, on Linux, other bytes), as the walk reads them from the folder.
  auto path = [](const char* bytes) {
    return fs::path(std::u8string(bytes, bytes + std::strlen(bytes)));
  };
  auto file = [&](const char* p, std::uintmax_t size = 1) {
    return disc::DiscEntry{fs::path("/f") / path(p), path(p), false, size, fs::perms(0644)};
  };
  auto folder = [&](const char* p) {
    return disc::DiscEntry{fs::path("/f") / path(p), path(p), true, 0, fs::perms(0755)};
  };
  const std::vector<disc::DiscEntry> entries = {
      file("info.txt"),
      folder("Docs"),
      file("Docs/Leeme.txt"),
      file("Docs/LEEME.TXT"),         // case: one name to Windows
      file("Docs/\xC3\x89xito.txt"),  // Éxito
      file("Docs/\xC3\xA9xito.txt"),  // éxito: one name with it
      file("Docs/a?b.html"),          // a character FAT cannot hold
      file("Docs/tab\there"),         // a control character
      file("Docs/final."),            // a final dot
      file("Docs/final "),            // a final space
      file("Docs/aux.h"),             // a device's name
#ifndef _WIN32                        // a separator there
      file("Docs/a\\b"),              // a separator to Windows
#endif
#ifndef _WIN32                   // names there are UTF-16
      file("Docs/caf\xE9.txt"),  // Windows-1252 bytes, not UTF-8
#endif
      folder("DOCS"),               // case: one folder with Docs
      file("DOCS/Leeme.txt"),       // inside it: said of the folder only
      file("grande.iso", k4GiB),    // too large for FAT32
      file("casi.iso", k4GiB - 1),  // fits
      file("Grande?.iso", k4GiB),   // two reasons
  };
  const struct {
    const char* type;
    std::vector<std::pair<std::string, std::string>> misfits;  // path, words of why
  } cases[] = {
      {"vfat",
       {{"Docs/LEEME.TXT", "differs from that of Docs/Leeme.txt only in letter case, and FAT32"},
        {"Docs/\xC3\xA9xito.txt", "only in letter case"},
        {"Docs/a?b.html", "FAT32 cannot hold a name with \"?\""},
        {"Docs/tab\there", "a name with a control character"},
        {"Docs/final.", "a name ending in \".\" or a space"},
        {"Docs/final ", "a name ending in \".\" or a space"},
        {"Docs/aux.h", "the name of a device"},
#ifndef _WIN32  // a separator there
        {"Docs/a\\b", "a name with \"\\\""},
#endif
#ifndef _WIN32
        {"Docs/caf\xC3\xA9.txt", "not UTF-8"},
#endif
        {"DOCS", "differs from that of Docs only in letter case"},
        {"grande.iso", "4.3 GB, and FAT32 holds no file of 4 GiB or more"},
        {"Grande?.iso", "FAT32 cannot hold a name with \"?\": rename it; also 4.3 GB"}}},
      {"exfat",
       {{"Docs/LEEME.TXT", "only in letter case, and exFAT"},
        {"Docs/\xC3\xA9xito.txt", "only in letter case"},
        {"Docs/a?b.html", "Windows cannot open a name with \"?\" on exFAT"},
        {"Docs/tab\there", "control character"},
        {"Docs/final.", "a name ending in \".\" or a space"},
        {"Docs/final ", "a name ending in \".\" or a space"},
        {"Docs/aux.h", "the name of a device"},
#ifndef _WIN32  // a separator there
        {"Docs/a\\b", "a name with \"\\\""},
#endif
#ifndef _WIN32
        {"Docs/caf\xC3\xA9.txt", "not UTF-8"},
#endif
        {"DOCS", "only in letter case"},
        {"Grande?.iso", "\"?\""}}},
      {"ext4", {}},
  };
  for (const auto& c : cases) {
    const std::vector<disc::Misfit> got = disc::Misfits(disc::FileSystemOfType(c.type), entries);
    ASSERT_EQ(got.size(), c.misfits.size()) << c.type;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(disc::DisplayName(got[i].onDisc), c.misfits[i].first) << c.type;
      EXPECT_NE(got[i].why.find(c.misfits[i].second), std::string::npos)
          << c.type << ": " << got[i].why;
    }
  }
}

}  // namespace
