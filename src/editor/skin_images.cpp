// The shared skin bitmaps: loading, turning the knob strips, freeing.
#include "editor/skin_images.h"

#include <string>

#include "gfx/png_image.h"

namespace korvast {

TBitmap32* BmpBackground = nullptr;
TBitmap32* BmpBigKnob = nullptr;
TBitmap32* BmpSmallKnob = nullptr;
TBitmap32* BmpWindow = nullptr;
TBitmap32* BmpAbout = nullptr;
TBitmap32* BmpScroll = nullptr;

namespace {

TResourceLookup gLookup = nullptr;

}  // namespace

void SetEditorResourceLookup(TResourceLookup lookup) { gLookup = lookup; }

bool FindEditorResource(const char* name, const char* type, platform::TResourceData& out) {
  return gLookup != nullptr ? gLookup(name, type, out) : platform::FindResource(name, type, out);
}

void TurnKnobStrip(const TBitmap32& strip, TBitmap32& stacked) {
  stacked.SetDrawMode(TDrawMode::dmBlend);
  const int32_t frameSize = strip.Width() / kKnobFrameCount;
  const int32_t height = strip.Height();
  stacked.SetSize(frameSize, height * kKnobFrameCount);
  // Each copy is a whole strip-high block starting at frame i's column; the
  // stacked bitmap's width cuts it to that one frame. An opaque copy keeps
  // every byte of the pixel, alpha included.
  TBitmap32 opaqueCopy;
  const TBitmap32* source = &strip;
  if (strip.DrawMode() != TDrawMode::dmOpaque) {
    opaqueCopy = strip;
    opaqueCopy.SetDrawMode(TDrawMode::dmOpaque);
    source = &opaqueCopy;
  }
  for (int32_t i = 0; i < kKnobFrameCount; ++i) {
    source->DrawTo(stacked, 0, height * i, TRect{frameSize * i, 0, frameSize * i + strip.Width(), height});
  }
}

void LoadSkinImage(TBitmap32*& ref, const char* resourceName, TSkinFill fill) {
  platform::TResourceData resource;
  if (!FindEditorResource(resourceName, "RCDATA", resource)) {
    throw ESkinError(std::string("Resource ") + resourceName + " not found");
  }
  TBitmap32 decoded = DecodePng(resource.Data, resource.Size);
  ref = new TBitmap32();
  TBitmap32& bitmap = *ref;
  switch (fill) {
    case TSkinFill::sfOpaque:
      bitmap = std::move(decoded);
      bitmap.SetDrawMode(TDrawMode::dmOpaque);
      break;
    case TSkinFill::sfBlend:
      bitmap = std::move(decoded);
      bitmap.SetDrawMode(TDrawMode::dmBlend);
      bitmap.SetMasterAlpha(255);
      break;
    case TSkinFill::sfKnobStrip:
      TurnKnobStrip(decoded, bitmap);
      break;
  }
}

void FreeSkinBitmap(TBitmap32*& ref) {
  delete ref;
  ref = nullptr;
}

void FreeSkinBitmaps() {
  TBitmap32** const kFreeOrder[] = {&BmpBackground, &BmpBigKnob, &BmpWindow, &BmpSmallKnob, &BmpAbout, &BmpScroll};
  for (TBitmap32** image : kFreeOrder) FreeSkinBitmap(*image);
}

}  // namespace korvast
