#include "CatalogueText.h"

#include "Text.h"
#include "Utf8.h"

std::string LineFromCatalogue(std::string_view bytes) {
  // Each byte makes at least one byte of UTF-8: one byte more than is shown is enough to cut.
  return ui::text::ShownLine(
      ui::platform::DisplayFromCatalogue(bytes, ui::text::kLongestShownLine + 1));
}

std::string DisplayPath(const encoding::NativeString& path) {
  // Not std::filesystem's conversion: on Windows it links the whole locale library, several times
  // the rest of the program (scripts/bench windows prints the program's size).
  if constexpr (sizeof(encoding::NativeString::value_type) == 1) {
    return std::string(path.begin(), path.end());
  } else {
    return encoding::Utf8FromUtf16(std::u16string(path.begin(), path.end()));
  }
}
