/* Tells a test script what a user sees of popup menus on the X server: a
 * line "menu X Y WIDTH HEIGHT" for every mapped override-redirect top-level
 * window, top of the stack last, then whether the pointer and the keyboard
 * are free ("pointer free|grabbed", "keyboard free|grabbed"): a grab of our
 * own succeeds only when no other client holds one. */
#include <X11/Xlib.h>
#include <stdio.h>

int main(void) {
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "x11_menu_probe: no display\n");
    return 2;
  }
  const Window root = DefaultRootWindow(display);
  Window rootReturn, parent;
  Window* children = NULL;
  unsigned int count = 0;
  if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) != 0) {
    for (unsigned int i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display, children[i], &attributes) == 0) continue;
      if (!attributes.override_redirect || attributes.map_state != IsViewable) continue;
      printf("menu %d %d %d %d\n", attributes.x, attributes.y, attributes.width, attributes.height);
    }
    if (children != NULL) XFree(children);
  }
  const int pointer = XGrabPointer(display, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None,
                                   CurrentTime);
  if (pointer == GrabSuccess) XUngrabPointer(display, CurrentTime);
  const int keyboard = XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
  if (keyboard == GrabSuccess) XUngrabKeyboard(display, CurrentTime);
  printf("pointer %s\nkeyboard %s\n", pointer == GrabSuccess ? "free" : "grabbed",
         keyboard == GrabSuccess ? "free" : "grabbed");
  XCloseDisplay(display);
  return 0;
}
