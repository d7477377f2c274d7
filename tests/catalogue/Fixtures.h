// What the catalogue and program tests share: a temporary folder of their own that holds one
// catalogue, and a file that fails part-way as a damaged disc does.
#pragma once

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "Archivo.h"
#include "UnidadCatalogo.h"

namespace fixture {

using UnidadCatalogo::NativeString;

// An ASCII text as a path string of this system.
inline NativeString NativePath(std::string_view text) {
  return NativeString(text.begin(), text.end());
}

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("autorun-catalogue-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::permissions(Catalogue(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path Catalogue() const { return path_ / "info.txt"; }

  // The folder as the scans take it: ending with its separator.
  NativeString Folder() const {
    return path_.native() + std::filesystem::path::preferred_separator;
  }

  void Write(std::string_view bytes) const {
    std::ofstream file(Catalogue(), std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::filesystem::path path_;
};

// A file that serves `limit` bytes and then fails to read, as a damaged disc does.
class FailingFile final : public UnidadCatalogo::TArchivo {
 public:
  static inline std::size_t limit = 0;

  // Opens the file for real and wraps it: a stand-in for UnidadCatalogo::AbrirArchivo.
  static std::unique_ptr<TArchivo> Open(const NativeString& path, int& error) {
    auto real = UnidadCatalogo::AbrirArchivo(path, error);
    if (!real) return nullptr;
    return std::make_unique<FailingFile>(std::move(real));
  }

  explicit FailingFile(std::unique_ptr<TArchivo> real) : real_(std::move(real)) {}

  std::size_t Leer(char* buffer, std::size_t size, int& error) override {
    if (served_ >= limit) {
      error = UnidadCatalogo::codigo::kFalloLectura;
      return 0;
    }
    const std::size_t n = real_->Leer(buffer, std::min(size, limit - served_), error);
    served_ += n;
    return n;
  }

 private:
  std::unique_ptr<TArchivo> real_;
  std::size_t served_ = 0;
};

// While it lives, the scans open the catalogue as a FailingFile that fails after `bytes` bytes.
class FailingCatalogue {
 public:
  explicit FailingCatalogue(std::size_t bytes) {
    FailingFile::limit = bytes;
    UnidadCatalogo::abrirCatalogo = FailingFile::Open;
  }
  FailingCatalogue(const FailingCatalogue&) = delete;
  FailingCatalogue& operator=(const FailingCatalogue&) = delete;
  ~FailingCatalogue() { UnidadCatalogo::abrirCatalogo = UnidadCatalogo::AbrirArchivo; }
};

}  // namespace fixture
