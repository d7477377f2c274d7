/* Resource ids shared by the windows and the Windows resource script. */
#pragma once

#define IDI_APLICACION 1 /* the application icon: task bar, executable */
#define IDI_VENTANA 2    /* the main window's own icon */
