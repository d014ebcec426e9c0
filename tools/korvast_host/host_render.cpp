// Block-wise rendering through a plug-in.
#include "host_render.h"

#include <algorithm>

namespace korvast::host {

// Refuses what it cannot render before it touches the output, then pushes the input through the
// plug-in in slices of at most BlockSize frames. For each slice it delivers the MIDI, fills the
// host's input buffers and runs the replacing entry, in that order, so an event reaches the
// plug-in ahead of the audio it belongs to. The last slice may be shorter: 1000 frames in blocks
// of 512 go as 512 and 488. MakeStereo stands apart and only shapes a buffer to two channels.
bool RenderAudio(TPluginHost& host, const TAudioBuffer& input, const TRenderOptions& options, TAudioBuffer& output,
                 std::string& error) {
  if (!host.IsLoaded()) {
    error = "no plug-in loaded";
    return false;
  }
  if (options.BlockSize <= 0) {
    error = "the block size must be positive";
    return false;
  }
  const vst2::TAEffect* effect = host.Effect();
  if (options.UseDouble ? effect->ProcessDoubleReplacing == nullptr : effect->ProcessReplacing == nullptr) {
    error = options.UseDouble ? "the plug-in has no processDoubleReplacing entry"
                              : "the plug-in has no processReplacing entry";
    return false;
  }
  // Clamped before the cast, since a negative count would turn into a huge unsigned one.
  const std::size_t outputs = static_cast<std::size_t>(std::max<TVstInt32>(host.NumOutputs(), 0));
  if (outputs == 0) {
    error = "the plug-in has no outputs";
    return false;
  }
  const std::size_t frames = input.Frames();
  const std::size_t block = static_cast<std::size_t>(options.BlockSize);
  host.SetInPlace(false);
  host.PrepareBuffers(options.BlockSize);
  output.SampleRate = input.SampleRate;
  output.Channels.assign(outputs, std::vector<float>(frames));

  std::vector<TTimedMidi> midi = options.Midi;
  // Stable, so events at the same frame keep the order they were given in.
  std::stable_sort(midi.begin(), midi.end(),
                   [](const TTimedMidi& a, const TTimedMidi& b) { return a.Frame < b.Frame; });
  // After the sort the events with negative frames stand first; starting past them means they are
  // never sent.
  auto nextEvent = std::find_if(midi.begin(), midi.end(), [](const TTimedMidi& m) { return m.Frame >= 0; });

  std::vector<TMidiMessage> blockEvents;
  for (std::size_t start = 0; start < frames; start += block) {
    const std::size_t count = std::min(block, frames - start);
    blockEvents.clear();
    // nextEvent carries on from block to block. With blocks of 512, an event at frame 700 waits
    // for the block starting at 512 and gets an offset of 188.
    while (nextEvent != midi.end() && nextEvent->Frame < static_cast<std::int64_t>(start + count)) {
      blockEvents.push_back({static_cast<TVstInt32>(nextEvent->Frame - static_cast<std::int64_t>(start)),
                             nextEvent->Status, nextEvent->Data1, nextEvent->Data2});
      ++nextEvent;
    }
    if (!blockEvents.empty()) host.ProcessEvents(blockEvents);

    // The float and the double buffers are both filled, so either entry finds its input. Channels
    // the input lacks are zeroed in every block.
    for (std::size_t c = 0; c < host.ChannelCount(); ++c) {
      const bool fromInput = c < input.Channels.size();
      for (std::size_t i = 0; i < count; ++i) {
        const float sample = fromInput ? input.Channels[c][start + i] : 0.0F;
        host.Input(c)[i] = sample;
        host.InputDouble(c)[i] = sample;
      }
    }
    const auto frameCount = static_cast<TVstInt32>(count);
    if (options.UseDouble) {
      host.ProcessDoubleReplacing(frameCount);
      for (std::size_t c = 0; c < outputs; ++c) {
        for (std::size_t i = 0; i < count; ++i) {
          output.Channels[c][start + i] = static_cast<float>(host.OutputDouble(c)[i]);
        }
      }
    } else {
      host.ProcessReplacing(frameCount);
      for (std::size_t c = 0; c < outputs; ++c) {
        std::copy(host.Output(c), host.Output(c) + count, output.Channels[c].begin() + static_cast<std::ptrdiff_t>(start));
      }
    }
  }
  return true;
}

TAudioBuffer MakeStereo(const TAudioBuffer& audio) {
  TAudioBuffer result;
  result.SampleRate = audio.SampleRate;
  if (audio.Channels.empty()) {
    // No channels at all still gives two, both empty, so callers can count on a pair.
    result.Channels.assign(2, {});
  } else if (audio.Channels.size() == 1) {
    result.Channels = {audio.Channels[0], audio.Channels[0]};
  } else {
    result.Channels = {audio.Channels[0], audio.Channels[1]};
  }
  return result;
}

}  // namespace korvast::host
