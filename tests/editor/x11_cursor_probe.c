/* Tells a test script what a user sees of the pointer on the X server:
 * "hidden" when the cursor image has no opaque pixel, else "visible", then
 * the pointer's position on the root window. */
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <stdio.h>

int main(void) {
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "x11_cursor_probe: no display\n");
    return 2;
  }
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  int opaque = 0;
  if (image != NULL) {
    for (long i = 0; i < (long)image->width * image->height; ++i) {
      if ((image->pixels[i] >> 24) != 0) opaque = 1;
    }
    XFree(image);
  }
  Window root, child;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned int state = 0;
  XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &state);
  printf("%s %d %d\n", opaque ? "visible" : "hidden", rootX, rootY);
  XCloseDisplay(display);
  return 0;
}
