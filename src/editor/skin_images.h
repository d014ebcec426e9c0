// The six skin bitmaps every editor window of the process shares, loaded from
// the PNG resources of the plug-in's own binary: the four main ones by the
// first editor's FormCreate, the about page's two by the first opening of
// that page. They stay until the library unloads (FreeSkinBitmaps).
//
// Threads: loading and drawing happen on the editor thread (all editors of a
// process are made there one after another); FreeSkinBitmaps runs on the
// thread that unloads the library, when no editor is open any more.
#pragma once

#include <stdexcept>

#include "gfx/bitmap32.h"
#include "platform/resources.h"

namespace korvast {

// Plain references with no destructor of their own: the unload order is
// FreeSkinBitmaps' alone, not that of the library's static objects.
extern TBitmap32* BmpBackground;
extern TBitmap32* BmpBigKnob;
extern TBitmap32* BmpSmallKnob;
extern TBitmap32* BmpWindow;
extern TBitmap32* BmpAbout;
extern TBitmap32* BmpScroll;

// The knob strips hold this many frames.
constexpr int32_t kKnobFrameCount = 63;

// A missing skin resource; a damaged one raises TPngError from the decoder.
class ESkinError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How each image is filled from its decoded PNG.
enum class TSkinFill {
  sfOpaque,       // taken as decoded, drawn opaque (Background, About)
  sfBlend,        // taken as decoded, blended by its alpha (Window, Scroll)
  sfKnobStrip,    // turned from frames side by side into frames stacked (the knobs)
};

// Loads one image into ref: looks the resource up (type RCDATA, name matched
// without regard to case), decodes it, creates the bitmap and stores it in
// ref at once, then fills it. Raises ESkinError or TPngError; a failure
// before the bitmap was created leaves ref empty, so the next editor tries
// again. Editor thread.
void LoadSkinImage(TBitmap32*& ref, const char* resourceName, TSkinFill fill);

// Frames side by side (frame 0 leftmost) to frames stacked (frame f in rows
// height * f onwards), alpha kept; the width becomes strip width / 63.
void TurnKnobStrip(const TBitmap32& strip, TBitmap32& stacked);

// Frees one image and empties its reference (nothing when it is empty).
void FreeSkinBitmap(TBitmap32*& ref);
// Frees every image that was loaded, in the order Background, BigKnob,
// Window, SmallKnob, About, Scroll. Library unload.
void FreeSkinBitmaps();

// Where the editor's images and its display face come from. The plug-in's
// own resources unless a test puts another lookup in place (to make one
// image missing, or to count the lookups). Set on the editor thread while
// no editor is being made; nullptr restores the plug-in's own.
using TResourceLookup = bool (*)(const char* name, const char* type, platform::TResourceData& out);
void SetEditorResourceLookup(TResourceLookup lookup);
bool FindEditorResource(const char* name, const char* type, platform::TResourceData& out);

}  // namespace korvast
