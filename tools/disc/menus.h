// The two menu programs that go on a disc: those the options name, or those installed with the
// tool, or those built beside it.
#pragma once

#include <optional>
#include <string>

#include "command.h"
#include "platform.h"

namespace disc {

// The two menu programs that go on a disc, and the web address they show there.
struct Programs {
  fs::path win32;  // autorun.exe
  fs::path linux;  // the Linux program, "autorun" on the disc
  // The author's (web.h); none: each keeps the one it was built with.
  std::optional<std::string> web;
};

// The menus where they are named or found, whether they are there or not.
Programs DefaultPrograms(const Options& o);

// The menus as DefaultPrograms finds them; a menu that is needed and not there is a Failure that
// says where it was looked for.
Programs FindPrograms(const Options& o, bool needWin32, bool needLinux);

// Says which systems start the disc's Linux menu, where the file is there: one built on a newer
// system than the release's needs a newer C library, and the loader's refusal is seen by no one
// when a desktop starts the disc.
void SayLinuxMenuSystems(const fs::path& menu);

}  // namespace disc
