// The real-time marks on Windows: there is no checker to tell.
#include "realtime_marks.h"

namespace korvast::host {

void MarkRealtimeEnter() {}
void MarkRealtimeLeave() {}
void MarkHostCallbackEnter() {}
void MarkHostCallbackLeave() {}

}  // namespace korvast::host
