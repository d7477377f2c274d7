// iso: the disc's ISO image, made by xorriso straight from the author's folder with the disc's own
// files beside it: xorriso's arguments, its reports of progress, and the volume id it cannot
// write itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "command.h"
#include "labels.h"
#include "platform.h"
#include "tree.h"

namespace disc {

// The argument vector that makes `image` from the author's `folder` (absolute) as it is: its
// `entries` as the walk found them, less `leftOut` (absolute paths as the walk reached them), with
// the files of `own` at the root; Joliet and Rock Ridge, owned by root, folders 0755 and files
// readable by everyone, the menu and its script executable. `progress` asks xorriso for its
// reports of progress on standard error.
std::vector<NativeString> XorrisoArguments(const fs::path& folder, const fs::path& own,
                                           const fs::path& image, const Label& label,
                                           const std::vector<DiscEntry>& entries,
                                           const std::vector<fs::path>& leftOut, bool progress);

// Writes the ISO 9660 volume id (UTF-8 text of Latin-1 characters) into the primary volume
// descriptor of `image` (and its copy at the start of the image, where xorriso writes one): xorriso
// takes one id for both trees and puts the Joliet text there as it is.
void SetVolumeId(const fs::path& image, const std::string& volumeId);

// The fraction done and the reading of a progress line of xorriso's, or false for other lines.
bool ReadProgress(std::string_view line, double& fraction);

// iso: the disc's image at -o IMAGE.iso.
int Iso(const Options& o);

}  // namespace disc
