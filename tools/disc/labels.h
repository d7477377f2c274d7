// What the disc is called on each system, and autorun.inf, which gives Windows its label and
// starts the menu.
#pragma once

#include <string>
#include <string_view>

namespace disc {

// What the disc is called on each system, from the catalogue's title (catalogue bytes), each
// field cut at a word where the title does not fit: text in UTF-8.
struct Label {
  std::string windows;   // autorun.inf's label, what Windows Explorer shows: 32 characters
  std::string volume;    // the Joliet volume id, the volume's name on Windows where autorun.inf is
                         // not read: the title's first 16 UTF-16 units
  std::string volumeId;  // the ISO 9660 volume id: 32 Latin-1 characters, which continue the
                         // Joliet id for Linux
  std::string onLinux;   // what Linux desktops show (blkid's label): the two ids together
  // Whether each name holds the title whole (the ISO 9660 id in its own characters).
  bool whole = true;
};
Label DiscLabel(std::string_view title);

// A note for the author on what the disc will be called.
std::string LabelNote(const Label& label);

// autorun.inf for a disc called `label`: UTF-16 LE with its byte-order mark, which every Windows
// that reads the file reads whatever its code page; CR LF lines.
std::string AutorunInf(const Label& label);

}  // namespace disc
