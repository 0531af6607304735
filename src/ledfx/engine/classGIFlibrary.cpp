#include "ledfx/engine/classGIFlibrary.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLoggingCategory>
#include <QObject>
#include <QThread>
#include <algorithm>
#include <cstring>

#include "platform/UserInterfaceCalls.h"

Q_LOGGING_CATEGORY(lcGIFLib, "veltrano.ledfx.gif", QtWarningMsg)

QString GIFErrorText(const QString &text, const QString &fileName) {
  return text + QLatin1Char(':') + QFileInfo(fileName).fileName() + QLatin1Char('\r');
}

namespace {

uint16_t word(const uint8_t *p) { return uint16_t(p[0] | (p[1] << 8)); }

// Skips a chain of data sub-blocks (a size byte, that many bytes, ..., a 0 byte); false when the
// bytes end first.
bool skipSubBlocks(const uint8_t *bytes, size_t size, size_t &at) {
  while (at < size) {
    const size_t n = bytes[at++];
    if (n == 0)
      return true;
    at += n;
  }
  return false;
}

QString sizeText(int32_t w, int32_t h) { return QStringLiteral("%1 x %2").arg(w).arg(h); }

} // namespace

namespace {

// What the walk of a GIF's blocks found: the error (empty within the bound) and how many frames
// the decoder may read (the frames the walk saw begin; a frame cut off counts, so that the
// decoder reports it).
struct TGIFWalk {
  QString Error;
  TGIFRefusal Refusal = grNone;
  int64_t Frames = 0;
  // The picture (logical screen) the frames are composed on.
  int32_t ScreenWidth = 0, ScreenHeight = 0;
};

TGIFWalk walkGIF(const uint8_t *bytes, size_t size) {
  TGIFWalk walk;
  // Only what the walk recognises reaches the decoder, whatever name or format it is given.
  if (size < 13 || (std::memcmp(bytes, "GIF87a", 6) != 0 && std::memcmp(bytes, "GIF89a", 6) != 0)) {
    walk.Error = QStringLiteral("Error on import GIF frame");
    walk.Refusal = grUnreadable;
    return walk;
  }
  int32_t screenW = word(bytes + 6), screenH = word(bytes + 8);
  const QString maxSide = sizeText(GIF_MAX_SIDE, GIF_MAX_SIDE);
  size_t at = 13;
  if (bytes[10] & 0x80)
    at += size_t(3) << ((bytes[10] & 7) + 1);
  int64_t screenPixels = 0, pixels = 0;
  while (at < size) {
    const uint8_t kind = bytes[at++];
    if (kind == 0x21) { // extension: its label, then sub-blocks
      ++at;
      if (!skipSubBlocks(bytes, size, at))
        break;
    } else if (kind == 0x2C) { // image: descriptor, optional colour table, code size, sub-blocks
      if (at + 9 > size)
        break;
      const int32_t left = word(bytes + at), top = word(bytes + at + 2);
      const int32_t w = word(bytes + at + 4), h = word(bytes + at + 6);
      const uint8_t packed = bytes[at + 8];
      if (walk.Frames == 0) {
        // A side of 0 is taken from the first frame's far edge, as the decoder does; the picture
        // counts once the file holds a frame (a damaged header is the decoder's to report).
        if (screenW <= 0)
          screenW = left + w;
        if (screenH <= 0)
          screenH = top + h;
        if (screenW > GIF_MAX_SIDE || screenH > GIF_MAX_SIDE) {
          walk.Error =
              QStringLiteral("GIF picture too large (%1 pixels, at most %2)").arg(sizeText(screenW, screenH), maxSide);
          walk.Refusal = grBeyondLimits;
          return walk;
        }
        screenPixels = int64_t(std::max(screenW, 1)) * std::max(screenH, 1);
        walk.ScreenWidth = std::max(screenW, 1);
        walk.ScreenHeight = std::max(screenH, 1);
      }
      if (w > GIF_MAX_SIDE || h > GIF_MAX_SIDE) {
        walk.Error = QStringLiteral("GIF frame too large (%1 pixels, at most %2)").arg(sizeText(w, h), maxSide);
        walk.Refusal = grBeyondLimits;
        return walk;
      }
      if (++walk.Frames > GIF_MAX_FRAMES) {
        walk.Error = QStringLiteral("GIF has too many frames (more than %1)").arg(GIF_MAX_FRAMES);
        walk.Refusal = grBeyondLimits;
        return walk;
      }
      // A frame decodes its own rectangle and is composited on a picture of the screen's size.
      pixels += int64_t(w) * h + screenPixels;
      if (pixels > GIF_MAX_DECODED_PIXELS) {
        walk.Error = QStringLiteral("GIF too large to decode (more than %1 million pixels in all)")
                         .arg(GIF_MAX_DECODED_PIXELS / (1024 * 1024));
        walk.Refusal = grBeyondLimits;
        return walk;
      }
      at += 9;
      if (packed & 0x80)
        at += size_t(3) << ((packed & 7) + 1);
      ++at; // the LZW code size
      if (!skipSubBlocks(bytes, size, at))
        break;
    } else {
      break; // the trailer, or a damaged structure the decoder will report
    }
  }
  return walk;
}

} // namespace

QString GIFWorkBoundError(const uint8_t *bytes, size_t size) { return walkGIF(bytes, size).Error; }

QString GIFFileWorkBoundError(const QString &fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly) || file.size() <= 0)
    return {};
  if (const uchar *mapped = file.map(0, file.size()))
    return GIFWorkBoundError(mapped, size_t(file.size()));
  const QByteArray all = file.readAll();
  return GIFWorkBoundError(reinterpret_cast<const uint8_t *>(all.constData()), size_t(all.size()));
}

namespace {

int64_t frameBytes(int32_t width, int32_t height) { return int64_t(width) * int64_t(height) * 4; }

bool tooLarge(int64_t frames, int32_t width, int32_t height, int64_t maxBytes) {
  return frames > GIF_MAX_FRAMES || frames * frameBytes(width, height) > maxBytes;
}

QString tooLargeText(int64_t frames, int32_t width, int32_t height) {
  return QStringLiteral("GIF file too large (%1 frames of %2 x %3 pixels: the GIF frames may take %4 MB in all)")
      .arg(frames)
      .arg(width)
      .arg(height)
      .arg(GIF_MAX_KEPT_BYTES / (1024 * 1024));
}

// What a file's frames keep in memory.
int64_t keptBytes(const TGIFFrames *frames) {
  return frames ? int64_t(frames->Pixels.capacity()) * int64_t(sizeof(TColor32)) : 0;
}

} // namespace

QSize GIFKeptSize(int32_t fileWidth, int32_t fileHeight, int32_t canvasWidth, int32_t canvasHeight) {
  return {std::clamp(fileWidth, 1, std::max(canvasWidth, 1)), std::clamp(fileHeight, 1, std::max(canvasHeight, 1))};
}

TGIFDecodeResult DecodeGIFFrames(const QString &fileName, int32_t width, int32_t height, int64_t maxBytes) {
  TGIFDecodeResult r;
  r.Frames = std::make_unique<TGIFFrames>();
  TGIFFrames &f = *r.Frames;
  f.Width = std::max(width, 1);
  f.Height = std::max(height, 1);
  if (!QFileInfo(fileName).isFile())
    return r; // a file that is not there plays as nothing, without a message
  const auto refuse = [&r](TGIFRefusal why, const QString &text) {
    r.Refusal = why;
    r.Error = text;
  };
  // The file is read once: the work bound is taken on the very bytes the decoder gets, and it
  // comes first, since a small file can ask for minutes of decoding.
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    refuse(grUnreadable, GIFErrorText(QStringLiteral("Error on import GIF frame"), fileName));
    return r;
  }
  QByteArray bytes;
  if (const uchar *mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr)
    bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), qsizetype(file.size()));
  else
    bytes = file.readAll();
  const TGIFWalk walk = walkGIF(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
  if (!walk.Error.isEmpty()) {
    refuse(walk.Refusal, GIFErrorText(walk.Error, fileName));
    return r;
  }
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "gif");
  reader.setDecideFormatFromContent(false);
  if (!reader.canRead()) {
    refuse(grUnreadable, GIFErrorText(QStringLiteral("Error on import GIF frame"), fileName));
    return r;
  }
  // The frames are kept at the size the file holds, each side at most the canvas' (the effect
  // scales them as it draws): a small GIF on a large area takes the memory of the GIF.
  const QSize screen = reader.size().isValid() ? reader.size() : QSize(walk.ScreenWidth, walk.ScreenHeight);
  f.FileWidth = std::max(screen.width(), 1);
  f.FileHeight = std::max(screen.height(), 1);
  const QSize kept = GIFKeptSize(f.FileWidth, f.FileHeight, f.Width, f.Height);
  f.Width = kept.width();
  f.Height = kept.height();
  // The reader counts the frames without decoding them: a file that could never fit is refused
  // before any memory is taken for it.
  const int announced = reader.imageCount();
  if (tooLarge(std::max(announced, 1), f.Width, f.Height, maxBytes)) {
    refuse(grTooLarge, GIFErrorText(tooLargeText(std::max(announced, 1), f.Width, f.Height), fileName));
    return r;
  }
  if (announced > 0)
    f.Pixels.reserve(static_cast<size_t>(announced) * static_cast<size_t>(f.Width) * static_cast<size_t>(f.Height));
  const size_t frameSize = static_cast<size_t>(f.Width) * static_cast<size_t>(f.Height);
  // No more frames than the walk counted, whatever the decoder finds beyond them.
  while (f.Count < walk.Frames && reader.canRead()) {
    if (tooLarge(int64_t(f.Count) + 1, f.Width, f.Height, maxBytes)) {
      refuse(grTooLarge, GIFErrorText(tooLargeText(int64_t(f.Count) + 1, f.Width, f.Height), fileName));
      break;
    }
    const QImage image = reader.read();
    if (image.isNull()) {
      // A truncated or damaged file: what was decoded before stays.
      refuse(grUnreadable, GIFErrorText(QStringLiteral("Error on import GIF frame"), fileName));
      break;
    }
    const QImage frame = (image.width() == f.Width && image.height() == f.Height
                              ? image
                              : image.scaled(f.Width, f.Height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))
                             .convertToFormat(QImage::Format_ARGB32);
    // More frames than announced grow the room, never beyond what the file may keep (checked above).
    const size_t needed = f.Pixels.size() + frameSize;
    if (needed > f.Pixels.capacity())
      f.Pixels.reserve(std::min(std::max(needed, 2 * f.Pixels.capacity()), static_cast<size_t>(maxBytes) / sizeof(TColor32)));
    f.Pixels.resize(needed);
    TColor32 *dest = f.Pixels.data() + static_cast<size_t>(f.Count) * frameSize;
    for (int32_t y = 0; y < f.Height; ++y)
      std::memcpy(dest + static_cast<size_t>(y) * static_cast<size_t>(f.Width), frame.constScanLine(y),
                  static_cast<size_t>(f.Width) * sizeof(TColor32));
    ++f.Count;
  }
  if (f.Count == 0 && r.Error.isEmpty())
    refuse(grUnreadable, GIFErrorText(QStringLiteral("Error on import GIF frame"), fileName));
  // Room reserved for frames the file announced but did not hold is not kept.
  f.Pixels.shrink_to_fit();
  return r;
}

TGIFlib::TGIFlib(int32_t width, int32_t height, TGIFDecoder decoder)
    : FImgWidth(width), FImgHeight(height), FDecoder(std::move(decoder)), FReceiver(std::make_unique<QObject>()) {
  // Installs must run where the windows live, whichever thread first asked for the library.
  if (QCoreApplication *app = QCoreApplication::instance())
    FReceiver->moveToThread(app->thread());
  FWorker = std::thread([this] { workerLoop(); });
}

TGIFlib::~TGIFlib() { Shutdown(); }

void TGIFlib::Shutdown() {
  {
    std::lock_guard lock(FLock);
    if (FStopping)
      return;
    FStopping = true;
    FJobs.clear();
  }
  FWake.notify_all();
  if (FWorker.joinable())
    FWorker.join();
  FIdle.notify_all();
}

void TGIFlib::SetRunPaused(std::function<void(const std::function<void()> &)> runPaused) {
  FRunPaused = std::move(runPaused);
}

void TGIFlib::SetDecoder(TGIFDecoder decoder) {
  std::lock_guard lock(FLock);
  FDecoder = std::move(decoder);
}

int32_t TGIFlib::Count() const {
  std::lock_guard lock(FLock);
  return static_cast<int32_t>(FFiles.size());
}

TGIFfile *TGIFlib::Items(int32_t index) const {
  std::lock_guard lock(FLock);
  return index >= 0 && index < static_cast<int32_t>(FFiles.size()) ? FFiles[static_cast<size_t>(index)].get()
                                                                     : nullptr;
}

void TGIFlib::queue(TGIFfile *file, int32_t width, int32_t height) {
  file->FWanted = ++FGeneration;
  if (!FStopping)
    FJobs.push_back({file, file->FWanted, width, height});
}

TGIFfile *TGIFlib::GetGifFile(const QString &filename) {
  if (filename.isEmpty())
    return nullptr;
  TGIFfile *file = nullptr;
  {
    std::lock_guard lock(FLock);
    for (const auto &f : FFiles)
      if (f->Filename == filename)
        return f.get();
    file = FFiles.emplace_back(std::make_unique<TGIFfile>(filename)).get();
    queue(file, Width(), Height());
  }
  FWake.notify_one();
  return file;
}

QString TGIFlib::SetImageAreaSize(int32_t height, int32_t width) {
  FImgWidth.store(width, std::memory_order_relaxed);
  FImgHeight.store(height, std::memory_order_relaxed);
  if (Count() == 0)
    return {};
  // A file kept at its own size on both canvases keeps its frames; the others are decoded again.
  const auto stays = [width, height](const TGIFfile &f) {
    const TGIFFrames *frames = f.Frames();
    return frames && frames->Count > 0 && !f.FPending && f.FRefusal == grNone && frames->FileWidth > 0 &&
           GIFKeptSize(frames->FileWidth, frames->FileHeight, width, height) == QSize(frames->Width, frames->Height);
  };
  // Frames of the old size go before the new ones are decoded, so that both never count together
  // (the effects draw nothing of a file until its new frames are in place).
  const auto drop = [this, &stays] {
    std::lock_guard lock(FLock);
    for (const auto &f : FFiles) {
      if (stays(*f))
        continue;
      FKeptBytes -= keptBytes(f->Frames()) + keptBytes(f->FPending.get());
      f->FFrames.store(nullptr, std::memory_order_release);
      f->FPending.reset();
    }
  };
  if (FRunPaused)
    FRunPaused(drop);
  else
    drop();
  std::vector<TGIFfile *> files;
  {
    std::lock_guard lock(FLock);
    for (const auto &f : FFiles) {
      if (!f->Frames())
        queue(f.get(), width, height);
      files.push_back(f.get());
    }
  }
  FWake.notify_one();
  WaitIdle();
  InstallFinished();
  QString errors;
  for (const TGIFfile *f : files)
    errors += f->FLastError;
  return errors;
}

std::vector<TGIFlib::TRefused> TGIFlib::Refusals() const {
  std::vector<TRefused> refused;
  std::lock_guard lock(FLock);
  for (const auto &f : FFiles)
    if (f->FRefusal != grNone)
      refused.push_back({f->Filename, f->FRefusal});
  return refused;
}

int64_t TGIFlib::KeptBytes() const {
  std::lock_guard lock(FLock);
  return FKeptBytes;
}

void TGIFlib::WaitIdle() {
  std::unique_lock lock(FLock);
  FIdle.wait(lock, [this] { return FStopping || (FJobs.empty() && !FBusy); });
}

void TGIFlib::workerLoop() {
  std::unique_lock lock(FLock);
  for (;;) {
    FWake.wait(lock, [this] { return FStopping || !FJobs.empty(); });
    if (FStopping)
      return;
    const TJob job = FJobs.front();
    FJobs.pop_front();
    if (job.Generation != job.File->FWanted) {
      // A newer decode of this file is queued behind.
      if (FJobs.empty())
        FIdle.notify_all();
      continue;
    }
    FBusy = true;
    const TGIFDecoder decoder = FDecoder;
    // What the other files keep leaves this one its room; the file's own frames, of another size
    // or about to be replaced, count too until they go. Only this thread adds to the figure.
    const int64_t room = std::max<int64_t>(GIF_MAX_KEPT_BYTES - FKeptBytes, 0);
    lock.unlock();
    TGIFDecodeResult result;
    try {
      result = decoder(job.File->Filename, job.Width, job.Height, room);
    } catch (const std::exception &e) { // e.g. out of memory: the file plays as nothing
      result.Error = GIFErrorText(QString::fromUtf8(e.what()), job.File->Filename);
    }
    if (!result.Frames)
      result.Frames = std::make_unique<TGIFFrames>();
    if (!result.Error.isEmpty() && result.Refusal == grNone)
      result.Refusal = grUnreadable;
    if (!result.Error.isEmpty())
      qCWarning(lcGIFLib).noquote() << result.Error.trimmed();
    lock.lock();
    FBusy = false;
    if (job.Generation == job.File->FWanted) {
      FKeptBytes += keptBytes(result.Frames.get()) - keptBytes(job.File->FPending.get());
      job.File->FPending = std::move(result.Frames);
      job.File->FPendingError = result.Error;
      job.File->FPendingRefusal = result.Refusal;
      job.File->FPendingGeneration = job.Generation;
      if (!FInstallPosted) {
        FInstallPosted = true;
        postInstall();
      }
    }
    if (FJobs.empty())
      FIdle.notify_all();
  }
}

void TGIFlib::postInstall() {
  PostToUserInterface(FReceiver.get(), [this] { InstallFinished(); });
}

void TGIFlib::InstallFinished() {
  const auto install = [this] {
    std::lock_guard lock(FLock);
    FInstallPosted = false;
    for (const auto &f : FFiles)
      if (f->FPending) {
        // The old frames are freed here, outside the tick, or by a render still drawing them.
        FKeptBytes -= keptBytes(f->Frames());
        f->FFrames.store(std::shared_ptr<const TGIFFrames>(std::move(f->FPending)), std::memory_order_release);
        f->FLastError = f->FPendingError;
        f->FRefusal = f->FPendingRefusal;
        f->FPendingError.clear();
        f->FPendingRefusal = grNone;
      }
  };
  if (FRunPaused)
    FRunPaused(install);
  else
    install();
}

TGIFlib *GetGIFLibInstance() {
  static const std::unique_ptr<TGIFlib> instance = std::make_unique<TGIFlib>(20, 20);
  return instance.get();
}
