// libFuzzer target: a GIF file as a show's GIF effect names it, through the frame library's
// decoder: the work bound first, then Qt's GIF reader and the scaling to a 64 x 48 canvas. A file
// the bound passes must decode within it; the frames must be the canvas size.
// Built by the project's build and replayed over its seeds by CI (fuzz/README).
#include "fuzz_support.h"
#include "ledfx/engine/classGIFlibrary.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzGuiApplication("fuzz_gif");
  static const QString file = FuzzFolder("fuzz_gif") + QStringLiteral("/fuzz.gif");
  FuzzWriteFile(file, data, size);
  const bool withinBound = GIFWorkBoundError(data, size).isEmpty();
  const TGIFDecodeResult r = DecodeGIFFrames(file, 64, 48);
  if (!r.Frames || r.Frames->Width != 64 || r.Frames->Height != 48 ||
      r.Frames->Pixels.size() != size_t(r.Frames->Count) * 64 * 48)
    std::abort();
  if (!withinBound && r.Frames->Count != 0)
    std::abort(); // a refused file decodes nothing
  if (r.Frames->Count > GIF_MAX_FRAMES)
    std::abort();
  return 0;
}
