// How the Windows program fails where the standard library would throw.
//
// The program is built without C++ exceptions: the runtime's exception support, its unwinder and
// the unwind tables would be most of an executable that is read from a disc at every start. The
// handlers report the errors they meet (a catalogue that cannot be read) through the general error
// report themselves. What is left — memory running out, a mistake in the program — goes to the
// layer's own failure (ui/Fail.h): the same report, and then the process ends.
//
// The definitions below take the place of the library's own: the allocation functions are
// replaceable, and the library's __throw_* functions and terminate handler are found here before
// the library archive is searched, so that none of the exception machinery is linked.
#include <cstdlib>
#include <new>

#include "Fail.h"

namespace {

void* Allocate(std::size_t size) {
  void* p = std::malloc(size != 0 ? size : 1);
  if (p == nullptr) ui::FailOutOfMemory();
  return p;
}

}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size != 0 ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size != 0 ? size : 1);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}

namespace std {
void __throw_bad_alloc() {
  ui::FailOutOfMemory();
}
void __throw_bad_array_new_length() {
  ui::FailOutOfMemory();
}
void __throw_length_error(const char* what) {
  ui::Fail(what);
}
void __throw_logic_error(const char* what) {
  ui::Fail(what);
}
void __throw_invalid_argument(const char* what) {
  ui::Fail(what);
}
void __throw_out_of_range(const char* what) {
  ui::Fail(what);
}
void __throw_out_of_range_fmt(const char* what, ...) {
  ui::Fail(what);
}
void __throw_bad_function_call() {
  ui::Fail("bad_function_call");
}
void __throw_bad_cast() {
  ui::Fail("bad_cast");
}
}  // namespace std

// The library's own terminate handler prints the exception's demangled type name to standard
// error, which a windowed program does not have, and brings the whole C++ demangler with it.
namespace __gnu_cxx {
void __verbose_terminate_handler() {
  std::abort();
}
}  // namespace __gnu_cxx
