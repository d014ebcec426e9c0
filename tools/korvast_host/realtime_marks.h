// Where the host's audio-thread calls into a plug-in begin and end, for a
// real-time checker preloaded into the process (tests/realtime): the process
// entries and effProcessEvents run inside a scope, and the host's own
// callback, which the plug-in may call from there, is carved out of it.
// Without a checker the marks cost a test of a null pointer. One
// implementation per OS; Windows has no checker and the marks do nothing.
#pragma once

namespace korvast::host {

void MarkRealtimeEnter();
void MarkRealtimeLeave();
void MarkHostCallbackEnter();
void MarkHostCallbackLeave();

// The plug-in's audio-thread call, from its start to its end.
struct TRealtimeScope {
  TRealtimeScope() { MarkRealtimeEnter(); }
  ~TRealtimeScope() { MarkRealtimeLeave(); }
  TRealtimeScope(const TRealtimeScope&) = delete;
  TRealtimeScope& operator=(const TRealtimeScope&) = delete;
};

// The host's own work inside the plug-in's call.
struct THostCallbackScope {
  THostCallbackScope() { MarkHostCallbackEnter(); }
  ~THostCallbackScope() { MarkHostCallbackLeave(); }
  THostCallbackScope(const THostCallbackScope&) = delete;
  THostCallbackScope& operator=(const THostCallbackScope&) = delete;
};

}  // namespace korvast::host
