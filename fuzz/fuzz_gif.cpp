// libFuzzer target: a GIF file as a show's GIF effect names it, through the frame library's
// decoder: the work bound first, then Qt's GIF reader and the scaling for a 64 x 48 canvas. A file
// the bound passes must decode within it; the frames must be the size the file holds, within the canvas.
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
  if (!r.Frames)
    std::abort();
  // Frames are kept at the file's own size, each side at most the canvas'.
  const TGIFFrames &f = *r.Frames;
  if (f.Count > 0) {
    const QSize kept = GIFKeptSize(f.FileWidth, f.FileHeight, 64, 48);
    if (f.Width != kept.width() || f.Height != kept.height() || f.Width < 1 || f.Width > 64 || f.Height < 1 ||
        f.Height > 48)
      std::abort();
  }
  if (f.Pixels.size() != size_t(f.Count) * size_t(f.Width) * size_t(f.Height))
    std::abort();
  if (!withinBound && r.Frames->Count != 0)
    std::abort(); // a refused file decodes nothing
  if (r.Frames->Count > GIF_MAX_FRAMES)
    std::abort();
  return 0;
}
