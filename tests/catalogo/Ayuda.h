// What the catalogue tests share: a temporary folder of their own that holds one catalogue.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "UnidadCatalogo.h"

namespace prueba {

using UnidadCatalogo::TRuta;

// An ASCII text as a path string of this system.
inline TRuta Ruta(std::string_view texto) {
  return TRuta(texto.begin(), texto.end());
}

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TCarpetaTemporal {
 public:
  TCarpetaTemporal() {
    std::random_device azar;
    camino_ = std::filesystem::temp_directory_path() /
              ("autorun-catalogo-" + std::to_string(azar()) + std::to_string(azar()));
    std::filesystem::create_directories(camino_);
  }
  TCarpetaTemporal(const TCarpetaTemporal&) = delete;
  TCarpetaTemporal& operator=(const TCarpetaTemporal&) = delete;
  ~TCarpetaTemporal() {
    std::error_code ignorado;
    std::filesystem::permissions(Catalogo(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignorado);
    std::filesystem::remove_all(camino_, ignorado);
  }

  const std::filesystem::path& Camino() const { return camino_; }
  std::filesystem::path Catalogo() const { return camino_ / "info.txt"; }

  // The folder as the scans take it: ending with its separator.
  TRuta Carpeta() const { return camino_.native() + std::filesystem::path::preferred_separator; }

  void Escribir(std::string_view bytes) const {
    std::ofstream archivo(Catalogo(), std::ios::binary | std::ios::trunc);
    archivo.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::filesystem::path camino_;
};

}  // namespace prueba
