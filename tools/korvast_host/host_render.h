// Rendering audio through a loaded plug-in in blocks, with MIDI events placed
// at chosen frames, the way a host's audio thread feeds it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio_file.h"
#include "plugin_host.h"

namespace korvast::host {

// A MIDI message at an absolute frame of the rendered stream.
struct TTimedMidi {
  std::int64_t Frame = 0;
  std::uint8_t Status = 0;
  std::uint8_t Data1 = 0;
  std::uint8_t Data2 = 0;
};

struct TRenderOptions {
  TVstInt32 BlockSize = 512;
  bool UseDouble = false;  // processDoubleReplacing instead of processReplacing
  std::vector<TTimedMidi> Midi;
};

// Feeds `input` through the plug-in block by block; the host must already be
// set up (opened, rate, block size, resumed). Input channel c goes to the
// plug-in's input c (missing ones get silence); the output has one channel
// per plug-in output. The MIDI events of each block go in one
// effProcessEvents call just before that block, with DeltaFrames counted from
// the block's start; events at or past the end are not delivered.
bool RenderAudio(TPluginHost& host, const TAudioBuffer& input, const TRenderOptions& options, TAudioBuffer& output,
                 std::string& error);

// Two channels: a mono input duplicated, more than two cut to the first two.
TAudioBuffer MakeStereo(const TAudioBuffer& audio);

}  // namespace korvast::host
