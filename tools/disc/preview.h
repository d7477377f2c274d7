// preview: the menu of this system on the folder as the disc would show it. The menu finds its
// catalogue beside its own file, and the folder is never written into: so it runs from a small
// temporary folder that holds a copy of it and links to the folder's own files and folders, which
// it opens in place. Where the system allows no link, that file or folder is copied, and the
// author told.
#pragma once

#include "command.h"

namespace disc {

int Preview(const Options& o);

}  // namespace disc
