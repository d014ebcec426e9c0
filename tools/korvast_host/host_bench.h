// Throughput of any VST 2 plug-in: nanoseconds per stereo frame through its
// replacing (or double replacing) entry, on noise, timed with a steady clock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plugin_host.h"

namespace korvast::host {

struct TBenchOptions {
  TVstInt32 BlockSize = 512;
  double Seconds = 0.5;        // wall-clock time per repeat (about)
  double WarmupSeconds = 0.2;  // wall-clock time of processing before the first repeat
  int Repeats = 5;
  bool UseDouble = false;
};

struct TBenchResult {
  double MedianNsPerFrame = 0;
  std::vector<double> NsPerFrame;  // one per repeat
  std::int64_t FramesPerRepeat = 0;
  double RealTimeFactor = 0;       // seconds of audio per second of processing, at the median
};

// The host must be set up and resumed. The warm-up also calibrates: each
// repeat then times the same whole number of blocks, chosen to take about
// Seconds. Inputs are windows into a long buffer of -12 dBFS white noise
// (different per channel), so the plug-in never sees the same block twice in
// a row and no copying is timed.
bool MeasureThroughput(TPluginHost& host, const TBenchOptions& options, TBenchResult& result, std::string& error);

}  // namespace korvast::host
