/* Resource ids shared by the windows and the Windows resource script. */
#pragma once

#define IDI_APLICACION 1 /* the application icon: task bar, executable */
#define IDI_VENTANA 2    /* the main window's own icon */

#ifndef RC_INVOKED
#include <vector>

#include "platform.h"

/* The application's icon as pixels, for the Linux program: drawn by its build (resources/linux).
   The Windows program's icons are the resources above. */
std::vector<ui::IconImage> IconoAplicacion();
#endif
