/* Prints the name of the cursor the X server shows now ("pointer", "col-resize"), or an empty
 * line for the default arrow. The end-to-end tests use it to see a control's cursor. */
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <stdio.h>

int main(void) {
  Display* d = XOpenDisplay(NULL);
  if (!d) return 1;
  XFixesCursorImage* c = XFixesGetCursorImage(d);
  printf("%s\n", c && c->name ? c->name : "");
  if (c) XFree(c);
  XCloseDisplay(d);
  return 0;
}
