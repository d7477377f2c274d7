#include "files.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

namespace disc {
namespace {

std::string Describe(const std::error_code& code) {
  const std::errc e = static_cast<std::errc>(code.default_error_condition().value());
  if (code.default_error_condition().category() == std::generic_category()) {
    switch (e) {
      case std::errc::no_space_on_device:
        return "no space left on the device";
      case std::errc::permission_denied:
      case std::errc::operation_not_permitted:
        return "permission denied";
      case std::errc::read_only_file_system:
        return "the device is read-only";
      case std::errc::io_error:
        return "the device failed to read or write (a faulty disc or stick?)";
      case std::errc::no_such_file_or_directory:
        return "no such file or folder";
      case std::errc::file_too_large:
        return "the file is too large for the device's file system";
      case std::errc::file_exists:
        return "a file of that name is there already (where letter case is folded, two of the "
               "folder's names may be one)";
      case std::errc::filename_too_long:
        return "the name is too long";
      default:
        break;
    }
  }
#ifdef EDQUOT
  if (code.default_error_condition() == std::error_condition(EDQUOT, std::generic_category())) {
    return "the disk quota is used up";
  }
#endif
  std::string message = code.message();
  if (!message.empty()) message[0] = static_cast<char>(std::tolower(message[0]));
  return message;
}

}  // namespace

std::FILE* OpenFile(const fs::path& path, bool write) {
#ifdef _WIN32
  return _wfopen(path.c_str(), write ? L"wb" : L"rb");
#else
  return std::fopen(path.c_str(), write ? "wb" : "rb");
#endif
}

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::FILE* f = OpenFile(path, true);
  int error = f ? 0 : errno;
  if (f) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fflush(f) != 0) {
      error = errno;
    }
    if (std::fclose(f) != 0 && error == 0) error = errno;
  }
  if (error != 0) {
    throw fs::filesystem_error("cannot write", path,
                               std::error_code(error, std::generic_category()));
  }
}

void CopyFile(const fs::path& from, const fs::path& to, const Copied& copied) {
  // Not fs::copy_file: where the copy falls short it reports an input/output error whatever the
  // cause, a full stick included.
  // Never over another file: on a stick that folds letter case, two names of the folder may be one.
  std::error_code exists;
  if (fs::exists(fs::symlink_status(to, exists))) {
    throw fs::filesystem_error("cannot write", to, std::make_error_code(std::errc::file_exists));
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(OpenFile(from, false), &std::fclose);
  if (!in) {
    throw fs::filesystem_error("cannot read", from,
                               std::error_code(errno, std::generic_category()));
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(OpenFile(to, true), &std::fclose);
  if (!out) {
    throw fs::filesystem_error("cannot write", to, std::error_code(errno, std::generic_category()));
  }
  std::vector<char> buffer(1 << 20);
  int readError = 0, writeError = 0;
  for (;;) {
    const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), in.get());
    if (n < buffer.size() && std::ferror(in.get())) readError = errno;
    if (n > 0 && std::fwrite(buffer.data(), 1, n, out.get()) != n) writeError = errno;
    if (readError != 0 || writeError != 0) break;
    if (copied && n > 0) copied(n);
    if (n < buffer.size()) break;
  }
  if (std::fflush(out.get()) != 0 && writeError == 0) writeError = errno;
  if (std::fclose(out.release()) != 0 && writeError == 0) writeError = errno;
  if (readError != 0) {
    throw fs::filesystem_error("cannot read", from,
                               std::error_code(readError, std::generic_category()));
  }
  if (writeError != 0) {
    throw fs::filesystem_error("cannot write", to,
                               std::error_code(writeError, std::generic_category()));
  }
  std::error_code ec;
  fs::permissions(to, fs::status(from, ec).permissions(), ec);
  fs::last_write_time(to, fs::last_write_time(from, ec), ec);
}

std::string Explain(const fs::filesystem_error& e) {
  std::string what = e.what();
  // The library's text starts with its own "filesystem error: " and ends with the paths in
  // brackets; the operation's own words lie between.
  const std::string prefix = "filesystem error: ";
  if (what.starts_with(prefix)) what.erase(0, prefix.size());
  const std::size_t colon = what.find(':');
  std::string text = colon == std::string::npos ? what : what.substr(0, colon);
  if (!e.path1().empty()) text.append(" ").append(DisplayName(e.path1()));
  if (!e.path2().empty()) text.append(" to ").append(DisplayName(e.path2()));
  text.append(": ").append(Describe(e.code()));
  return text;
}

}  // namespace disc
