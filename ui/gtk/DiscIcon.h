// The application's icon, a disc, at the sizes the program gives the desktop: drawn by a tool of
// the build (DiscIcon.cpp), which writes their pixels, RGBA row by row without padding.
#pragma once

namespace ui::gtk {

inline constexpr int kDiscIconSizes[] = {16, 32, 48};
extern const unsigned char* const kDiscIconPixels[];

}  // namespace ui::gtk
