#include "iso.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <system_error>

#include "build.h"
#include "media.h"
#include "progress.h"
#include "text.h"

namespace disc {

std::vector<NativeString> XorrisoArguments(const fs::path& folder, const fs::path& own,
                                           const fs::path& image, const Label& label,
                                           const std::vector<DiscEntry>& entries,
                                           const std::vector<fs::path>& leftOut, bool progress) {
  auto host = [](std::string_view ascii) { return NativeString(ascii.begin(), ascii.end()); };
  std::vector<NativeString> args;
  auto add = [&](std::initializer_list<const char*> words) {
    for (const char* w : words) args.push_back(host(w));
  };
  add({"xorriso",
       "-no_rc",
       "-report_about",
       progress ? "UPDATE" : "WARNING",
       "-abort_on",
       "FAILURE",
       "-return_with",
       "SORRY",
       "32",
       "-local_charset",
       "UTF-8",
       "-disk_pattern",
       "off",
       "-follow",
       "link:mount",
       "-joliet",
       "on",
       "-rockridge",
       "on",
       "-compliance",
       "iso_9660_level=3",
       "-stdio_sync",
       "off"});
  if (progress) add({"-pacifier", "interval=0.5"});
  add({"-outdev"});
  args.push_back(host("stdio:") + image.native());
  add({"-volid"});
  args.push_back(fs::path(std::u8string(label.volume.begin(), label.volume.end())).native());
  if (!leftOut.empty()) {
    add({"-not_paths"});
    for (const fs::path& p : leftOut) args.push_back(p.native());
    add({"--"});
  }
  add({"-map"});
  args.push_back(folder.native());
  add({"/"});
  for (const char* onDisc : {"/autorun.exe", "/autorun", "/autorun.sh", "/autorun.inf"}) {
    add({"-map"});
    args.push_back((own / (onDisc + 1)).native());
    args.push_back(host(onDisc));
  }
  // Owned by root; folders 0755 and files readable by everyone, whatever the author's own modes
  // were, and the menu and its script executable. Modes are changed only where the author's
  // differ: a pass of xorriso's over every file costs as much as writing a gigabyte of them.
  // These change the image's records only: dates stay the files' own.
  add({"-uid", "0", "-gid", "0", "-iso_rr_pattern", "off"});
  constexpr fs::perms kReadable = fs::perms::owner_read | fs::perms::owner_write |
                                  fs::perms::group_read | fs::perms::others_read;
  constexpr fs::perms kWritable = fs::perms::group_write | fs::perms::others_write;
  std::vector<NativeString> folders{host("/")}, files{host("/autorun.exe"), host("/autorun.inf")};
  for (const DiscEntry& e : entries) {
    const bool readable =
        (e.perms & kReadable) == kReadable && (e.perms & kWritable) == fs::perms::none;
    if (e.folder ? e.perms != fs::perms(0755) : !readable) {
      (e.folder ? folders : files).push_back((fs::path("/") / e.onDisc).native());
    }
  }
  // Named one by one while they are few; many, a pass over them all.
  constexpr std::size_t kNamed = 1000;
  auto change = [&](const char* mode, const char* type, const std::vector<NativeString>& paths) {
    if (paths.size() > kNamed) {
      add({"-find", "/", "-type", type, "-exec", "chmod", mode, "--"});
      return;
    }
    add({"-chmod", mode});
    args.insert(args.end(), paths.begin(), paths.end());
    add({"--"});
  };
  change("0755", "d", folders);
  change("u+rw,go+r,go-w", "f", files);
  add({"-chmod", "0755", "/autorun", "/autorun.sh", "--", "-end"});
  return args;
}

void SetVolumeId(const fs::path& image, const std::string& volumeId) {
  constexpr std::size_t kSector = 2048;
  std::fstream file(image, std::ios::in | std::ios::out | std::ios::binary);
  auto read = [&](std::size_t lba, std::string& sector) {
    sector.assign(kSector, '\0');
    file.seekg(static_cast<std::streamoff>(lba * kSector));
    return static_cast<bool>(file.read(sector.data(), kSector));
  };
  std::string primary, copy;
  if (!read(16, primary) || primary.compare(0, 6,
                                            "\x01"
                                            "CD001") != 0) {
    throw fs::filesystem_error("no ISO 9660 volume descriptor in", image,
                               std::make_error_code(std::errc::io_error));
  }
  std::string id;
  for (const char32_t cp : Decode(volumeId)) id += static_cast<char>(cp <= 0xFF ? cp : U'_');
  id.resize(32, ' ');
  // xorriso starts an image written to a file with a copy of its first session's descriptors; the
  // session's own follow 32 sectors later.
  const bool copied = read(48, copy) && copy == primary;
  file.clear();
  for (std::size_t lba : {std::size_t{16}, std::size_t{48}}) {
    if (lba == 48 && !copied) break;
    file.seekp(static_cast<std::streamoff>(lba * kSector + 40));
    file.write(id.data(), static_cast<std::streamsize>(id.size()));
  }
  file.close();
  if (!file) {
    throw fs::filesystem_error("cannot write", image, std::make_error_code(std::errc::io_error));
  }
}

bool ReadProgress(std::string_view line, double& fraction) {
  const std::size_t writing = line.find(" : UPDATE : Writing:");
  if (writing == std::string_view::npos) return false;
  const std::size_t percent = line.find('%', writing);
  if (percent == std::string_view::npos) return false;
  std::size_t start = percent;
  while (start > writing &&
         (std::isdigit(static_cast<unsigned char>(line[start - 1])) || line[start - 1] == '.')) {
    --start;
  }
  if (start == percent) return false;
  fraction = std::strtod(std::string(line.substr(start, percent - start)).c_str(), nullptr) / 100;
  return true;
}

namespace {

// xorriso's own reports of its progress as one line on the terminal: percent and time left.
class ProgressLine {
 public:
  ~ProgressLine() { Clear(); }

  void Take(std::string_view line) {
    double fraction = 0;
    if (ReadProgress(line, fraction)) {
      Show(fraction);
      return;
    }
    for (const char* severity : {" : SORRY : ", " : FAILURE : ", " : FATAL : ", " : ABORT : "}) {
      if (line.find(severity) != std::string_view::npos) {
        Clear();
        Write(true, std::string(line) + "\n");
        return;
      }
    }
  }

 private:
  void Show(double fraction) { line_.Show(fraction); }
  void Clear() { line_.Clear(); }

  Progress line_{"writing the image"};
};

// The path (relative to the disc's root) of a report of xorriso's that it leaves a file or folder
// out of the Joliet tree.
std::optional<fs::path> LeftOutOfJoliet(std::string_view line) {
  const std::string_view opening = " : WARNING : File \"", closing = "\" can't be added to Joliet";
  const std::size_t start = line.find(opening);
  const std::size_t end = line.rfind(closing);
  if (start == std::string_view::npos || end == std::string_view::npos) return std::nullopt;
  const std::string_view path = line.substr(start + opening.size(), end - start - opening.size());
  return fs::path(std::u8string(path.begin(), path.end())).relative_path();
}

// Whether `path` or a folder it lies in is among those that the check said Joliet leaves out.
bool Foreseen(const fs::path& path, const std::set<fs::path>& foreseen) {
  for (fs::path p = path; !p.empty(); p = p.parent_path()) {
    if (foreseen.count(p) > 0) return true;
    if (p == p.parent_path()) break;
  }
  return false;
}

}  // namespace

int Iso(const Options& o) {
  // From here on an interruption stops xorriso and removes what was made, as this unwinds.
  CatchInterruptions();
  int status = kClean;
  std::optional<Making> m = Prepare(o, status);
  if (!m) return status;
  const fs::path& image = m->out;
  std::error_code ec;
  if (fs::is_directory(image, ec)) {
    throw Failure{DisplayName(image) + " is a folder; name the image file, such as " +
                  DisplayName(image / "disc.iso")};
  }
  if (fs::exists(fs::symlink_status(image, ec)) && !o.replace) {
    throw Failure{DisplayName(image) + " exists; add --replace to overwrite it"};
  }
  RemoveLeftovers(m->parent, TemporaryPrefix(m->name));
  RequireSpace(m->parent, m->bytes);
  // The disc's own files in a small folder beside the image, which is written there too and given
  // its name at the end.
  Temporary work{MakeTempFolder(m->parent, TemporaryPrefix(m->name) + OwnPrefix())};
  const fs::path own = work.path / "own";
  fs::create_directory(own);
  WriteOwnFiles(own, m->programs);
  WriteFile(own / "autorun.inf", AutorunInf(m->label));
  ThrowIfInterrupted();
  const fs::path made = work.path / "image.iso";
  const bool progress = ErrorIsTerminal();
  RunResult run;
  {
    ProgressLine line;
    // Of xorriso's own words only its errors are shown, and what it leaves out of the Joliet
    // tree where the check did not foresee it.
    run = Run(XorrisoArguments(fs::canonical(*o.folder), own, made, m->label, m->entries,
                               m->leftOut, progress),
              m->parent, [&](std::string_view l) {
                const std::optional<fs::path> left = LeftOutOfJoliet(l);
                if (!left) {
                  line.Take(l);
                } else if (!Foreseen(*left, m->leftOutOfJoliet)) {
                  Say("note: xorriso leaves " + DisplayName(*left) +
                      " out of the disc's Joliet tree: Windows does not see it");
                }
              });
  }
  ThrowIfInterrupted();
  if (!run.started) {
#ifdef _WIN32
    throw Failure{"cannot start xorriso (" + run.error +
                  "), which makes the image: images are made on Linux. Here, build the disc "
                  "into a folder (autorun-disc build FOLDER -o OUT) and burn that folder with "
                  "any burning program, with Joliet names; no image made"};
#else
    throw Failure{"cannot start xorriso (" + run.error +
                  "): install it (apt-get install xorriso); no image made"};
#endif
  }
  if (run.status != 0 || !fs::is_regular_file(made, ec)) {
    const fs::space_info space = fs::space(m->parent, ec);
    throw Failure{"xorriso failed (exit status " + std::to_string(run.status) + ")" +
                  (!ec && space.available < (std::uintmax_t{1} << 20)
                       ? ": no space left on the device of " + DisplayName(m->parent)
                       : std::string()) +
                  "; no image made"};
  }
  SetVolumeId(made, m->label.volumeId);
  fs::rename(made, image);
  Say("image " + DisplayName(image) + " made, " + SizeAndMedium(fs::file_size(image, ec)) + "; " +
      LabelNote(m->label));
  return kClean;
}

}  // namespace disc
