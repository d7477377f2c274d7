// A finished disc: a folder that build filled (a USB stick, say), or the tree of an image, holds at
// its root the files the tool made: autorun.exe, autorun, autorun.sh and autorun.inf. Those are
// recognised, and each is checked whole, since a disc author checks the finished disc before
// handing it out.
#pragma once

#include <filesystem>

#include "survey.h"

namespace disc {

// Whether `folder` holds the tool's own autorun.sh or autorun.inf at its root.
bool IsFinishedDisc(const std::filesystem::path& folder);

// Reports each of the four files that is missing, is not of its kind, or is cut short.
void CheckFinishedDisc(const std::filesystem::path& folder, const SurveyReport& report);

}  // namespace disc
