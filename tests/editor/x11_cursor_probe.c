/* Tells a test script what a user sees of the pointer on the X server:
 * "hidden" when the cursor image has no opaque pixel, else "visible", then
 * the pointer's position on the root window.
 *
 * With the argument "menus": a line "menu WIDTHxHEIGHT+X+Y" for every mapped
 * override-redirect top-level window (popup menus), bottom of the stack
 * first, then "grab free" or "grab taken": whether a grab of the pointer and
 * the keyboard of our own succeeds, which it does only when no other client
 * holds one. */
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <stdio.h>
#include <string.h>

static void PrintMenus(Display* display) {
  const Window root = DefaultRootWindow(display);
  Window rootReturn, parent;
  Window* children = NULL;
  unsigned int count = 0;
  if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) != 0) {
    for (unsigned int i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display, children[i], &attributes) == 0) continue;
      if (!attributes.override_redirect || attributes.map_state != IsViewable) continue;
      printf("menu %dx%d+%d+%d\n", attributes.width, attributes.height, attributes.x, attributes.y);
    }
    if (children != NULL) XFree(children);
  }
  const int pointer =
      XGrabPointer(display, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  if (pointer == GrabSuccess) XUngrabPointer(display, CurrentTime);
  const int keyboard = XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
  if (keyboard == GrabSuccess) XUngrabKeyboard(display, CurrentTime);
  printf("grab %s\n", pointer == GrabSuccess && keyboard == GrabSuccess ? "free" : "taken");
}

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "x11_cursor_probe: no display\n");
    return 2;
  }
  if (argc > 1 && strcmp(argv[1], "menus") == 0) {
    PrintMenus(display);
    XCloseDisplay(display);
    return 0;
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
