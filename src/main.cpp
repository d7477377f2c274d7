// The menu's entry point; command-line arguments are ignored.
#include "UnidadMenuPrincipal.h"

int main() {
  return EjecutarAutoRun();
}
