// The place in each menu program that holds the maker's web address, so that a disc's copy of the
// menu can show its author's own without the menu being built again: a marker, then the address,
// padded with NULs to a fixed size. The menu reads the address from there at run time; autorun-disc
// finds the marker in a copy of the program file and writes the author's address after it.
#pragma once

#include <cstddef>

// Bytes that appear nowhere else in a menu program. The NUL that ends the literal is the marker's
// last byte; the address begins right after it.
#define AUTORUN_WEB_MARKER "\x7f<AutoRun: the maker's web address follows>\x7f"

inline constexpr std::size_t kWebMarkerSize = sizeof(AUTORUN_WEB_MARKER);
// The address's room, its ending NUL included: an address of up to kWebAddressRoom - 1 bytes.
inline constexpr std::size_t kWebAddressRoom = 512;

struct WebPlace {
  char marker[kWebMarkerSize];
  char address[kWebAddressRoom];
};
