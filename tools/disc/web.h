// The maker's web address that a disc's menus show and open: the disc author's, written into the
// disc's copy of each menu program at the place the program keeps for it (src/WebPlace.h), so that
// the menus need not be built again and read no file but their catalogue.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace disc {

// Why a menu cannot show `address`, or "" when it can. The shell opens whatever it is handed, a
// program's path included, so only web and mail addresses are taken: http or https with a host,
// or mailto with an address; printable ASCII, anything else percent-encoded; no user name before
// the host (which would let "https://bank.example@elsewhere.example/" pass for the bank's); and
// no longer than the menus' place holds.
std::string WebAddressProblem(std::string_view address);

// A menu program without its place, or with two, or an address the place cannot hold.
class WebPlaceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The address that a menu program's bytes show. Throws WebPlaceError, naming the program as
// `what`, unless the place is there exactly once.
std::string ShownWebAddress(std::string_view program, const std::string& what);

// The program's bytes showing `address` instead (checked by WebAddressProblem).
std::string WithWebAddress(std::string program, std::string_view address, const std::string& what);

// Reads a menu program's file whole, saying in words what went wrong.
std::string ReadProgram(const std::filesystem::path& file);

// Copies a menu program to a new file with its modes and date, showing `address` where one is
// given; as it is otherwise.
void CopyMenu(const std::filesystem::path& from, const std::filesystem::path& to,
              const std::optional<std::string>& address);

// A menu program, as messages name it ("the Windows menu").
struct Menu {
  std::string name;
  std::filesystem::path file;
};

// What the menus will show, as one line for the author: the address given, once each menu is
// seen to have its place (throws WebPlaceError otherwise), or a note of the ones they were built
// with.
std::string WebAddressLine(const std::vector<Menu>& menus,
                           const std::optional<std::string>& address);

}  // namespace disc
