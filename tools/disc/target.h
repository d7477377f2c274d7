// What the file system that receives a disc holds. A USB stick is formatted FAT32, exFAT or NTFS,
// which refuse names and sizes that the author's folder may have: a copy onto it would stop at
// the first such file, after minutes of writing. build knows them all before it writes anything.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform.h"
#include "tree.h"

namespace disc {

struct FileSystem {
  enum class Kind {
    Other,    // holds whatever the folder holds
    Fat,      // FAT32 (FAT12, FAT16): Windows' names, no file of 4 GiB or more
    Windows,  // exFAT, NTFS: Windows' names
  } kind = Kind::Other;
  std::string shown;  // its name in messages: "FAT32", "exFAT", "NTFS"
};

// The file system of the type that the system calls `type`: a Linux mount's type ("vfat",
// "exfat", "ntfs3", "fuseblk"...) or a Windows volume's file system ("FAT32", "exFAT", "NTFS").
FileSystem FileSystemOfType(std::string_view type);

// The file system that holds the existing folder `folder`.
FileSystem FileSystemOf(const fs::path& folder);

// A file or folder of the disc that a file system cannot hold, and why, in words.
struct Misfit {
  fs::path onDisc;
  std::string why;
};

// Every entry of the disc that `fileSystem` cannot hold, in the order of `entries`: names that it
// cannot store or that Windows cannot open there, names of one folder that differ only in letter
// case (it takes them for one), files too large for it.
std::vector<Misfit> Misfits(const FileSystem& fileSystem, const std::vector<DiscEntry>& entries);

}  // namespace disc
