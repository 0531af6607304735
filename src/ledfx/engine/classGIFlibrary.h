#pragma once
// The GIF frame library: one process-wide cache of animated GIF files, each decoded into its
// frames once, so that the GIF effect only copies (or scales) ready-made frames. A file's frames
// are kept at the size the file holds, or at the LED canvas size where that is smaller on a side:
// never larger than either, so that a GIF that plays on a small area plays on a large one too (the
// effect scales the frames to the canvas as it draws).
//
// Decoding runs on the library's own worker thread: asking for a file that is not cached yet
// returns its entry at once, without frames; the effect draws nothing until the worker has
// decoded it and the frames were put in place. Neither asking nor decoding ever holds up the
// output cycle. Paths are compared exactly (two names that differ in letter case are two files).
//
// Threads: GetGifFile may be called from the user-interface thread and from the output cycle
// (a scene that names a GIF loads in the tick); it only takes the cache's lock for a moment.
// The worker decodes into a result of its own; finished results are put into their files on the
// user-interface thread (through its event loop, or by SetImageAreaSize / InstallFinished),
// inside an engine pause when one is installed, so that the tick never sees frames change under
// it. The output cycle reads Frames() only.

#include "ledfx/engine/SuperFastImage.h"

#include <QSize>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QObject;

// A crafted GIF must not exhaust the processor or memory: before a pixel is decoded, its picture
// (the logical screen), each frame's rectangle, the frame count and the pixels decoding would
// produce in all (every frame is composited on a picture of the screen's size) are checked
// against what the effect can show. What the library keeps is every frame at its kept size, so the
// frames of all its files together (frames x kept pixels x 4 bytes, those in use and those
// decoded but not yet in place) stay within GIF_MAX_KEPT_BYTES: a file whose frames do not fit
// beside the others is refused. A file over a limit is refused with an error that names it,
// whatever its name or first bytes say: bytes the walk does not recognise as a GIF never reach
// the decoder. The refused files are listed (Refusals) for the operator to be told.
inline constexpr int32_t GIF_MAX_SIDE = 4096;
inline constexpr int32_t GIF_MAX_FRAMES = 1000;
inline constexpr int64_t GIF_MAX_DECODED_PIXELS = int64_t(40) * 1024 * 1024;
inline constexpr int64_t GIF_MAX_KEPT_BYTES = int64_t(64) * 1024 * 1024;

// The work bound of a GIF's bytes, read from its block structure alone: empty when decoding it
// stays within the limits above, else what is over (without the file's name). Bytes without a
// GIF signature give "Error on import GIF frame"; a structure that breaks off ends the walk
// without an error (the decoder reports it, after the frames the walk saw at most).
QString GIFWorkBoundError(const uint8_t *bytes, size_t size);
// The same for a file; empty for a file that cannot be read.
QString GIFFileWorkBoundError(const QString &fileName);

// The frames of one GIF at one size, one after the other, row by row, opaque or transparent
// pixels as the file has them.
struct TGIFFrames {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Count = 0;
  // The size the file holds (its picture), 0 x 0 when it could not be read.
  int32_t FileWidth = 0;
  int32_t FileHeight = 0;
  std::vector<TColor32> Pixels;
  const TColor32 *Frame(int32_t index) const {
    return Pixels.data() + static_cast<size_t>(index) * static_cast<size_t>(Width) * static_cast<size_t>(Height);
  }
};

// Why a file does not play.
enum TGIFRefusal {
  grNone,
  grTooLarge,     // its frames would take more memory than the library may keep
  grBeyondLimits, // its picture, a frame or the frame count is beyond what is decoded
  grUnreadable    // not a GIF, or damaged
};

struct TGIFDecodeResult {
  std::unique_ptr<TGIFFrames> Frames; // never null: a failure keeps the frames decoded before it
  QString Error;                      // empty, or the error text with the file's name
  TGIFRefusal Refusal = grNone;
};

// The size a file's frames are kept at on a canvas: the file's own, each side at most the canvas'.
QSize GIFKeptSize(int32_t fileWidth, int32_t fileHeight, int32_t canvasWidth, int32_t canvasHeight);

// Decodes a GIF into its frames at the size GIFKeptSize gives for a canvas of width x height,
// refusing a file whose frames would take more than maxBytes. A missing file gives no frames and
// no error.
using TGIFDecoder =
    std::function<TGIFDecodeResult(const QString &fileName, int32_t width, int32_t height, int64_t maxBytes)>;

// The decoder of the program: Qt's GIF reader, each composed frame scaled to the size.
TGIFDecodeResult DecodeGIFFrames(const QString &fileName, int32_t width, int32_t height,
                                 int64_t maxBytes = GIF_MAX_KEPT_BYTES);

// An error text as the library reports it: the text, ":", the file's name without folder, #13.
QString GIFErrorText(const QString &text, const QString &fileName);

class TGIFfile {
public:
  explicit TGIFfile(const QString &filename) : Filename(filename) {}
  const QString Filename;

  // The frames in use; null until the first decode has been put in place. The user-interface
  // thread (which alone puts frames in place) may read them as they stand.
  const TGIFFrames *Frames() const { return FFrames.load(std::memory_order_acquire).get(); }
  // The frames in use, held by a render for as long as it draws: frames put in place or dropped
  // meanwhile stay until the render lets go (renders may outlive their cycle and the pause).
  std::shared_ptr<const TGIFFrames> HeldFrames() const { return FFrames.load(std::memory_order_acquire); }
  int32_t Count() const {
    const TGIFFrames *frames = Frames();
    return frames ? frames->Count : 0;
  }
  // The error text of the decode that was put in place last (empty when it went well), and why.
  const QString &LastError() const { return FLastError; }
  TGIFRefusal Refusal() const { return FRefusal; }

private:
  friend class TGIFlib;
  std::atomic<std::shared_ptr<const TGIFFrames>> FFrames;
  QString FLastError;
  TGIFRefusal FRefusal = grNone;
  // Guarded by the library's lock: the latest decode asked for and a finished one not yet in place.
  uint64_t FWanted = 0;
  uint64_t FPendingGeneration = 0;
  std::unique_ptr<TGIFFrames> FPending;
  QString FPendingError;
  TGIFRefusal FPendingRefusal = grNone;
};

class TGIFlib {
public:
  TGIFlib(int32_t width, int32_t height, TGIFDecoder decoder = DecodeGIFFrames);
  ~TGIFlib();
  TGIFlib(const TGIFlib &) = delete;
  TGIFlib &operator=(const TGIFlib &) = delete;

  int32_t Width() const { return FImgWidth.load(std::memory_order_relaxed); }
  int32_t Height() const { return FImgHeight.load(std::memory_order_relaxed); }

  // The cached file of that path; on a miss a new entry is cached and its decode queued. Null
  // for an empty name. Any thread.
  TGIFfile *GetGifFile(const QString &filename);
  // Stores the canvas size and, when files are cached, decodes again on the worker those whose
  // kept size changes with it (or that have no frames), dropping their frames first; waits for
  // that (the output keeps running), puts the frames in place and returns the error texts of the
  // files that failed, joined. A file kept at its own size keeps its frames. User-interface
  // thread.
  QString SetImageAreaSize(int32_t height, int32_t width);
  // The files whose last decode was refused (not those that are missing), in the cache's order.
  struct TRefused {
    QString Filename;
    TGIFRefusal Refusal;
  };
  std::vector<TRefused> Refusals() const;

  int32_t Count() const;
  TGIFfile *Items(int32_t index) const;
  // The bytes of frames the library keeps: in use and decoded but not yet in place.
  int64_t KeptBytes() const;

  // Puts every finished decode into its file (inside the engine pause when one is installed).
  // User-interface thread; the worker asks for it through the event loop by itself.
  void InstallFinished();
  // Waits until the worker has nothing left to decode.
  void WaitIdle();
  // How structural changes are wrapped (the main window passes an engine pause); unset: direct.
  void SetRunPaused(std::function<void(const std::function<void()> &)> runPaused);
  // Another decoder (tests hold it on a latch); set while nothing is queued.
  void SetDecoder(TGIFDecoder decoder);
  // Stops the worker; queued decodes are dropped. Later requests are cached without frames.
  void Shutdown();

private:
  struct TJob {
    TGIFfile *File;
    uint64_t Generation;
    int32_t Width, Height;
  };
  void queue(TGIFfile *file, int32_t width, int32_t height); // lock held
  void workerLoop();
  void postInstall();

  std::atomic<int32_t> FImgWidth, FImgHeight;
  TGIFDecoder FDecoder;
  std::function<void(const std::function<void()> &)> FRunPaused;
  mutable std::mutex FLock;
  std::condition_variable FWake, FIdle;
  std::vector<std::unique_ptr<TGIFfile>> FFiles;
  std::deque<TJob> FJobs;
  int64_t FKeptBytes = 0; // every file's frames and pending frames
  uint64_t FGeneration = 0;
  bool FBusy = false;
  bool FStopping = false;
  bool FInstallPosted = false;
  std::unique_ptr<QObject> FReceiver; // lives on the user-interface thread; runs the installs
  std::thread FWorker;
};

// The program's library: created on first use with frames of 20 x 20; lives for the run.
TGIFlib *GetGIFLibInstance();
