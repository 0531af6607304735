#include "ledfx/engine/classGIFlibrary.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLoggingCategory>
#include <QObject>
#include <QThread>
#include <cstring>

Q_LOGGING_CATEGORY(lcGIFLib, "veltrano.ledfx.gif", QtWarningMsg)

QString GIFErrorText(const QString &text, const QString &fileName) {
  return text + QLatin1Char(':') + QFileInfo(fileName).fileName() + QLatin1Char('\r');
}

namespace {

int64_t frameBytes(int32_t width, int32_t height) { return int64_t(width) * int64_t(height) * 4; }

bool tooLarge(int64_t frames, int32_t width, int32_t height) {
  return frames > GIF_MAX_FRAMES || frames * frameBytes(width, height) > GIF_MAX_FRAME_BYTES;
}

} // namespace

TGIFDecodeResult DecodeGIFFrames(const QString &fileName, int32_t width, int32_t height) {
  TGIFDecodeResult r;
  r.Frames = std::make_unique<TGIFFrames>();
  TGIFFrames &f = *r.Frames;
  f.Width = std::max(width, 1);
  f.Height = std::max(height, 1);
  if (!QFileInfo(fileName).isFile())
    return r; // a file that is not there plays as nothing, without a message
  QImageReader reader(fileName, "gif");
  reader.setDecideFormatFromContent(false);
  if (!reader.canRead()) {
    r.Error = GIFErrorText(QStringLiteral("Error on import GIF frame"), fileName);
    return r;
  }
  // The reader counts the frames without decoding them: a file that could never fit is refused
  // before any memory is taken for it.
  const int announced = reader.imageCount();
  if (tooLarge(std::max(announced, 1), f.Width, f.Height)) {
    r.Error = GIFErrorText(QStringLiteral("GIF file too large"), fileName);
    return r;
  }
  if (announced > 0)
    f.Pixels.reserve(static_cast<size_t>(announced) * static_cast<size_t>(f.Width) * static_cast<size_t>(f.Height));
  const size_t frameSize = static_cast<size_t>(f.Width) * static_cast<size_t>(f.Height);
  while (reader.canRead()) {
    if (tooLarge(int64_t(f.Count) + 1, f.Width, f.Height)) {
      r.Error = GIFErrorText(QStringLiteral("GIF file too large"), fileName);
      break;
    }
    const QImage image = reader.read();
    if (image.isNull()) {
      // A truncated or damaged file: what was decoded before stays.
      r.Error = GIFErrorText(QStringLiteral("Error on import GIF frame"), fileName);
      break;
    }
    const QImage frame = (image.width() == f.Width && image.height() == f.Height
                              ? image
                              : image.scaled(f.Width, f.Height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))
                             .convertToFormat(QImage::Format_ARGB32);
    f.Pixels.resize(f.Pixels.size() + frameSize);
    TColor32 *dest = f.Pixels.data() + static_cast<size_t>(f.Count) * frameSize;
    for (int32_t y = 0; y < f.Height; ++y)
      std::memcpy(dest + static_cast<size_t>(y) * static_cast<size_t>(f.Width), frame.constScanLine(y),
                  static_cast<size_t>(f.Width) * sizeof(TColor32));
    ++f.Count;
  }
  if (f.Count == 0 && r.Error.isEmpty())
    r.Error = GIFErrorText(QStringLiteral("Error on import GIF frame"), fileName);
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
  std::vector<TGIFfile *> files;
  {
    std::lock_guard lock(FLock);
    for (const auto &f : FFiles) {
      queue(f.get(), width, height);
      files.push_back(f.get());
    }
  }
  if (files.empty())
    return {};
  FWake.notify_one();
  WaitIdle();
  InstallFinished();
  QString errors;
  for (const TGIFfile *f : files)
    errors += f->FLastError;
  return errors;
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
    lock.unlock();
    TGIFDecodeResult result;
    try {
      result = decoder(job.File->Filename, job.Width, job.Height);
    } catch (const std::exception &e) { // e.g. out of memory: the file plays as nothing
      result.Error = GIFErrorText(QString::fromUtf8(e.what()), job.File->Filename);
    }
    if (!result.Frames)
      result.Frames = std::make_unique<TGIFFrames>();
    if (!result.Error.isEmpty())
      qCWarning(lcGIFLib).noquote() << result.Error.trimmed();
    lock.lock();
    FBusy = false;
    if (job.Generation == job.File->FWanted) {
      job.File->FPending = std::move(result.Frames);
      job.File->FPendingError = result.Error;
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
  QMetaObject::invokeMethod(FReceiver.get(), [this] { InstallFinished(); }, Qt::QueuedConnection);
}

void TGIFlib::InstallFinished() {
  const auto install = [this] {
    std::lock_guard lock(FLock);
    FInstallPosted = false;
    for (const auto &f : FFiles)
      if (f->FPending) {
        // The old frames are freed here, outside the tick.
        f->FFrames = std::move(f->FPending);
        f->FLastError = f->FPendingError;
        f->FPendingError.clear();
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
