// The tool's exit statuses, as its help states them.
#pragma once

namespace disc {

inline constexpr int kClean = 0;     // nothing found, or the job done
inline constexpr int kWarnings = 1;  // check: warnings only
inline constexpr int kErrors = 2;    // errors in the folder: the disc would misbehave
inline constexpr int kFailure = 3;   // could not do its job (bad usage included)

}  // namespace disc
