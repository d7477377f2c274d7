// What std::terminate does in the Windows program. The library's own handler prints the
// exception's demangled type name to standard error, which a windowed program does not have; it
// brings the whole C++ demangler (some 46 KB) with it. This one only ends the process.
#include <cstdlib>

namespace __gnu_cxx {
void __verbose_terminate_handler() {
  std::abort();
}
}  // namespace __gnu_cxx
