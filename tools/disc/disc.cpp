#include "disc.h"

#include <fstream>

#include "autorun_sh.h"
#include "text.h"

namespace disc {
namespace {

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    throw fs::filesystem_error("cannot write", path, std::make_error_code(std::errc::io_error));
  }
}

// Folder symlinks are followed, so a loop of them must end somewhere.
constexpr int kDeepest = 64;

void CopyTree(const fs::path& from, const fs::path& to, int depth, bool root,
              std::vector<std::string>& notes) {
  if (depth > kDeepest) {
    throw fs::filesystem_error("folders nested too deep (a loop of links?)", from,
                               std::make_error_code(std::errc::too_many_symbolic_link_levels));
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
    const fs::path name = entry.path().filename();
    if (name == ".git" || name == ".gitattributes" || name == ".gitignore") {
      notes.push_back("leaving out " + DisplayName(entry.path()) + ", which belongs to Git");
      continue;
    }
    if (root && IsOwnName(name)) {
      notes.push_back("replacing the folder's own " + DisplayName(name));
      continue;
    }
    if (entry.is_directory()) {
      fs::create_directory(to / name);
      CopyTree(entry.path(), to / name, depth + 1, false, notes);
    } else if (entry.is_regular_file()) {
      fs::copy_file(entry.path(), to / name);
    } else {
      notes.push_back("leaving out " + DisplayName(entry.path()) + ", which is not a file");
    }
  }
}

}  // namespace

std::string AutorunInf(std::string_view title) {
  if (title.starts_with("\xEF\xBB\xBF")) title.remove_prefix(3);
  std::string label;
  for (char c : title) {
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) label += c;
  }
  return "[autorun]\r\n"
         "open=autorun.exe\r\n"
         "icon=autorun.exe,0\r\n"
         "label=" +
         label +
         "\r\n"
         "action=Ver el contenido del CD/DVD\r\n";
}

std::string VolumeId(std::string_view title) {
  // Latin-1 letters À..ÿ without their accents; '_' where there is none.
  static const char kBase[] = "AAAAAAACEEEEIIIIDNOOOOO_OUUUUYTSAAAAAAACEEEEIIIIDNOOOOO_OUUUUYTY";
  std::string id;
  for (char32_t cp : Decode(title)) {
    char c = '_';
    if (cp >= 'a' && cp <= 'z') {
      c = static_cast<char>(cp - 32);
    } else if ((cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9')) {
      c = static_cast<char>(cp);
    } else if (cp >= 0xC0 && cp <= 0xFF) {
      c = kBase[cp - 0xC0];
    } else if (cp == 0x160 || cp == 0x161) {
      c = 'S';
    } else if (cp == 0x17D || cp == 0x17E) {
      c = 'Z';
    } else if (cp == 0x178) {
      c = 'Y';
    }
    if (c == '_' && (id.empty() || id.back() == '_')) continue;
    id += c;
  }
  if (id.size() > 32) id.resize(32);
  while (!id.empty() && id.back() == '_') id.pop_back();
  return id.empty() ? "AUTORUN" : id;
}

void Stage(const fs::path& folder, const fs::path& stage, const Programs& programs,
           std::string_view title, std::vector<std::string>& notes) {
  // A temporary folder is private; a disc's root is not.
  fs::permissions(stage, fs::perms(0755));
  CopyTree(folder, stage, 0, true, notes);
  fs::copy_file(programs.win32, stage / "autorun.exe");
  fs::copy_file(programs.linux, stage / "autorun");
  MakeExecutable(stage / "autorun");
  WriteFile(stage / "autorun.sh", kAutorunSh);
  MakeExecutable(stage / "autorun.sh");
  WriteFile(stage / "autorun.inf", AutorunInf(title));
}

std::vector<HostString> XorrisoArguments(const fs::path& stage, const fs::path& image,
                                         const std::string& volumeId) {
  auto host = [](std::string_view ascii) { return HostString(ascii.begin(), ascii.end()); };
  std::vector<HostString> args;
  for (const char* a :
       {"xorriso", "-no_rc", "-report_about", "SORRY", "-abort_on", "FAILURE", "-return_with",
        "SORRY", "32", "-local_charset", "UTF-8", "-joliet", "on", "-rockridge", "on"}) {
    args.push_back(host(a));
  }
  args.push_back(host("-outdev"));
  args.push_back(host("stdio:") + image.native());
  args.push_back(host("-volid"));
  args.push_back(host(volumeId));
  args.push_back(host("-map"));
  args.push_back(stage.native());
  args.push_back(host("/"));
  // Owned by root and readable by everyone, whatever the author's own modes were; the menu and
  // its script executable.
  for (const char* a : {"-chown_r",
                        "0",
                        "/",
                        "--",
                        "-chgrp_r",
                        "0",
                        "/",
                        "--",
                        "-find",
                        "/",
                        "-type",
                        "d",
                        "-exec",
                        "chmod",
                        "0755",
                        "--",
                        "-find",
                        "/",
                        "-type",
                        "f",
                        "-exec",
                        "chmod",
                        "u+rw,go+r,go-w",
                        "--",
                        "-chmod",
                        "0755",
                        "/autorun",
                        "/autorun.sh",
                        "--",
                        "-commit"}) {
    args.push_back(host(a));
  }
  return args;
}

}  // namespace disc
