// The real-time marks on Linux: weak references to the checker's functions,
// which resolve when the checker library is preloaded and are null otherwise.
#include "realtime_marks.h"

extern "C" {
void KorvastRealtimeEnter() __attribute__((weak));
void KorvastRealtimeLeave() __attribute__((weak));
void KorvastHostCallbackEnter() __attribute__((weak));
void KorvastHostCallbackLeave() __attribute__((weak));
}

namespace korvast::host {

void MarkRealtimeEnter() {
  if (KorvastRealtimeEnter != nullptr) KorvastRealtimeEnter();
}
void MarkRealtimeLeave() {
  if (KorvastRealtimeLeave != nullptr) KorvastRealtimeLeave();
}
void MarkHostCallbackEnter() {
  if (KorvastHostCallbackEnter != nullptr) KorvastHostCallbackEnter();
}
void MarkHostCallbackLeave() {
  if (KorvastHostCallbackLeave != nullptr) KorvastHostCallbackLeave();
}

}  // namespace korvast::host
