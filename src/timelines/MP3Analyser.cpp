#include "timelines/MP3Analyser.h"

#include "timelines/AudioDecoder.h"
#include "timelines/MP3Player.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdlib>

Q_LOGGING_CATEGORY(lcAnalyser, "veltrano.timelines.levels", QtWarningMsg)

namespace {
constexpr int ANALYSER_READINGS_PER_SECOND = 50;
constexpr int ANALYSER_PROGRESS_EVERY = 100;
}  // namespace

TMP3Analyser::TMP3Analyser() { FError = TDecoder::LibraryReady() ? 0 : AUDIO_ERROR_INIT; }

QString TMP3Analyser::CacheFileName(const QString &path) {
  const QFileInfo fi(path);
  const QString suffix = fi.suffix();
  // Only the last extension goes; a name without one gets the cache's appended.
  const QString base = suffix.isEmpty() ? path : path.left(path.size() - suffix.size() - 1);
  return base + QStringLiteral(".korvanedata");
}

int32_t TMP3Analyser::ReadingCount(double seconds) {
  const double n = std::trunc(seconds * ANALYSER_READINGS_PER_SECOND + 1);
  return n >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

void TMP3Analyser::SetFilename(const QString &path) {
  if (path == FFilename)
    return;
  FFilename = path;
  if (path.isEmpty())
    return;
  Analyse();
}

bool TMP3Analyser::LoadFile(const QString &path, int32_t expected) {
  QFile cache(CacheFileName(path));
  // The size decides before a byte is read: a cache of another file or a cut one is ignored.
  if (expected <= 0 || !QFileInfo(cache.fileName()).isFile() || cache.size() != int64_t(expected) * 4)
    return false;
  if (!cache.open(QIODevice::ReadOnly))
    return false;
  const QByteArray bytes = cache.readAll();
  if (bytes.size() != int64_t(expected) * 4)
    return false;
  AudioData.resize(static_cast<size_t>(expected));
  const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
  for (size_t k = 0; k < AudioData.size(); ++k)
    AudioData[k] = qFromLittleEndian<qint32>(p + 4 * k);
  return true;
}

void TMP3Analyser::WriteFile(const QString &path) {
  // Never beside something that is not an audio file we read (a folder, a missing file).
  if (!QFileInfo(path).isFile())
    return;
  QSaveFile cache(CacheFileName(path));
  if (!cache.open(QIODevice::WriteOnly))
    return;
  QByteArray bytes(static_cast<qsizetype>(AudioData.size() * 4), Qt::Uninitialized);
  auto *p = reinterpret_cast<uchar *>(bytes.data());
  for (size_t k = 0; k < AudioData.size(); ++k)
    qToLittleEndian<qint32>(AudioData[k], p + 4 * k);
  if (cache.write(bytes) != bytes.size() || !cache.commit())
    qCInfo(lcAnalyser) << "level cache not written beside" << path;
}

void TMP3Analyser::Analyse() {
  TDecoder decoder;
  if (decoder.Open(FFilename) != 0)
    return;
  const double seconds = decoder.Seconds();
  if (seconds <= 0)
    return;
  const int32_t n = ReadingCount(seconds);
  if (LoadFile(FFilename, n))
    return;
  AudioData.assign(static_cast<size_t>(n), 0);
  if (Progress.Start)
    Progress.Start(n / ANALYSER_PROGRESS_EVERY);
  const int channels = decoder.Channels();
  const int64_t rate = decoder.Rate();
  // Reading k covers the samples from k x rate / 50 up to (k + 1) x rate / 50 (whole samples,
  // so rates that 50 does not divide keep step with the clock).
  std::vector<int16_t> buffer(size_t(8192) * static_cast<size_t>(channels));
  size_t have = 0, used = 0;  // samples (all channels) in the buffer, and taken from it
  bool ended = false;
  int64_t sample = 0;
  for (int32_t k = 0; k < n; ++k) {
    if (k % ANALYSER_PROGRESS_EVERY == 0 && Progress.Step)
      Progress.Step();
    const int64_t end = (int64_t(k) + 1) * rate / ANALYSER_READINGS_PER_SECOND;
    int32_t peak = 0;
    while (sample < end && !ended) {
      if (used == have) {
        const size_t bytes = decoder.Read(reinterpret_cast<unsigned char *>(buffer.data()), buffer.size() * 2);
        have = bytes / 2;
        used = 0;
        if (have == 0) {
          ended = true;
          break;
        }
      }
      // One sample frame: every channel's value.
      while (sample < end && used + static_cast<size_t>(channels) <= have) {
        for (int c = 0; c < channels; ++c)
          peak = std::max(peak, std::abs(int32_t(buffer[used + static_cast<size_t>(c)])));
        used += static_cast<size_t>(channels);
        ++sample;
      }
      if (used + static_cast<size_t>(channels) > have && used < have) {
        // A partial sample frame at the end of a read: keep it for the next one.
        const size_t rest = have - used;
        std::copy(buffer.begin() + static_cast<ptrdiff_t>(used), buffer.begin() + static_cast<ptrdiff_t>(have),
                  buffer.begin());
        const size_t bytes = decoder.Read(reinterpret_cast<unsigned char *>(buffer.data() + rest),
                                          (buffer.size() - rest) * 2);
        have = rest + bytes / 2;
        used = 0;
        if (bytes == 0) {
          ended = true;
          break;
        }
      }
    }
    AudioData[static_cast<size_t>(k)] = peak;
  }
  if (Progress.Finish)
    Progress.Finish();
  WriteFile(FFilename);
}
