/*
 * Plays a WAV file as if it were a capture device. ReadWav bounds and loads the file, ParseWav
 * walks its chunks and mixes the frames to mono, and TWavFileDevices shares the samples with each
 * TWavFileSource it opens. A source runs no thread: each Latest call works out from the clock how
 * many samples are due, pushes the new ones into its ring and copies the newest out.
 */
#include "companion/WavFileSource.h"

#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <cmath>
#include <cstring>

namespace tonwell {

namespace {

constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_FLOAT = 3;
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;

// Put together byte by byte, so neither the machine's byte order nor the alignment of p matters:
// 0x44 0xAC gives 0xAC44, which is 44100.
uint16_t U16(const char *p) {
  return static_cast<uint16_t>(static_cast<uint8_t>(p[0]) | static_cast<uint8_t>(p[1]) << 8);
}
uint32_t U32(const char *p) { return static_cast<uint32_t>(U16(p)) | static_cast<uint32_t>(U16(p + 2)) << 16; }

float wavSampleAt(const char *p, bool isFloat) {
  if (isFloat) {
    float f;
    // The bits are copied into the float, since reading them through a cast pointer would break
    // the aliasing rules.
    const uint32_t bits = U32(p);
    std::memcpy(&f, &bits, sizeof f);
    return std::isfinite(f) ? f : 0.0f;
  }
  // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1.
  return static_cast<float>(static_cast<int16_t>(U16(p))) / 32768.0f;
}

}  // namespace

bool ParseWav(const QByteArray &bytes, TWavData &out, QString &error) {
  const char *d = bytes.constData();
  const qsizetype size = bytes.size();
  if (size < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0) {
    error = QStringLiteral("not a WAV file");
    return false;
  }
  bool haveFormat = false;
  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  qsizetype at = 12;
  // A chunk starts with a 4-byte name and a 4-byte size; fewer than 8 bytes left cannot hold that
  // and end the walk.
  while (at + 8 <= size) {
    const uint32_t chunkSize = U32(d + at + 4);
    const qsizetype body = at + 8;
    // The declared size may run past the end of the bytes, so reads from the body are bounded by
    // what is really there.
    const qsizetype available = std::min<qsizetype>(static_cast<qsizetype>(chunkSize), size - body);
    if (std::memcmp(d + at, "fmt ", 4) == 0) {
      if (available < 16) {
        error = QStringLiteral("format chunk too short");
        return false;
      }
      format = U16(d + body);
      channels = U16(d + body + 2);
      rate = U32(d + body + 4);
      bits = U16(d + body + 14);
      if (format == FORMAT_EXTENSIBLE) {
        // The sub-format's first two bytes carry the plain format code.
        if (available < 26) {
          error = QStringLiteral("extensible format chunk too short");
          return false;
        }
        format = U16(d + body + 24);
      }
      haveFormat = true;
    } else if (std::memcmp(d + at, "data", 4) == 0) {
      // The frame size comes from the format fields, so they must have been read before any
      // sample.
      if (!haveFormat) {
        error = QStringLiteral("data before the format chunk");
        return false;
      }
      const bool isFloat = format == FORMAT_FLOAT && bits == 32;
      if (!(isFloat || (format == FORMAT_PCM && bits == 16))) {
        error = QStringLiteral("unsupported sample format %1 with %2 bits (16-bit PCM or 32-bit float only)")
                    .arg(format)
                    .arg(bits);
        return false;
      }
      if (channels == 0 || rate == 0 || rate > 1'000'000) {
        error = QStringLiteral("unsupported sample rate %1 or channel count %2").arg(rate).arg(channels);
        return false;
      }
      const qsizetype frameBytes = static_cast<qsizetype>(channels) * (bits / 8);
      // The division drops an incomplete last frame: 10 bytes of 4-byte frames give 2.
      const qsizetype frames = available / frameBytes;
      if (frames == 0) {
        error = QStringLiteral("no samples");
        return false;
      }
      out.sampleRate = static_cast<int>(rate);
      out.mono.resize(static_cast<size_t>(frames));
      const int step = bits / 8;
      for (qsizetype f = 0; f < frames; ++f) {
        const char *frame = d + body + f * frameBytes;
        double sum = 0;
        for (int c = 0; c < channels; ++c)
          sum += wavSampleAt(frame + c * step, isFloat);
        out.mono[static_cast<size_t>(f)] = static_cast<float>(sum / channels);
      }
      return true;
    }
    // Chunks are padded to an even length.
    at = body + static_cast<qsizetype>(chunkSize) + (chunkSize & 1);
  }
  error = haveFormat ? QStringLiteral("no data chunk") : QStringLiteral("no format chunk");
  return false;
}

bool ReadWav(const QString &path, TWavData &out, QString &error) {
  const QFileInfo info(path);
  // A device such as /dev/zero never ends, and a pipe may never open: only plain files.
  if (info.exists() && !info.isFile()) {
    error = QStringLiteral("not a regular file");
    return false;
  }
  if (info.size() > MAX_WAV_FILE_BYTES) {
    error = QStringLiteral("larger than %1 MiB").arg(MAX_WAV_FILE_BYTES / (1024 * 1024));
    return false;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = file.errorString();
    return false;
  }
  // A file that grows while it is read is still cut at the limit.
  const QByteArray bytes = file.read(MAX_WAV_FILE_BYTES + 1);
  // One byte more than the limit was asked for, which tells a file that is too large from one of
  // exactly the limit.
  if (bytes.size() > MAX_WAV_FILE_BYTES) {
    error = QStringLiteral("larger than %1 MiB").arg(MAX_WAV_FILE_BYTES / (1024 * 1024));
    return false;
  }
  return ParseWav(bytes, out, error);
}

TNanoClock SteadyClock() {
  return [] {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  };
}

// FClock is declared before FStart and so is already set when FStart calls it; the parameter has
// been moved from by then.
TWavFileSource::TWavFileSource(std::shared_ptr<const TWavData> data, TNanoClock clock)
    : FData(std::move(data)), FClock(std::move(clock)), FStart(FClock()) {}

bool TWavFileSource::Latest(float *samples) {
  const std::vector<float> &mono = FData->mono;
  const int64_t elapsed = std::max<int64_t>(0, FClock() - FStart);
  // Samples due by now; in 128 bits so that a long run cannot overflow.
  const auto due = static_cast<uint64_t>(static_cast<__int128>(elapsed) * FData->sampleRate / 1'000'000'000);
  // At 48000 Hz, 25 ms make 1200 samples due. The count runs from the start, not from the last
  // call, so rounding down does not add up.
  if (due > FPlayed) {
    // Only the last FFT_SIZE samples of a long gap can reach the ring.
    uint64_t from = std::max<uint64_t>(FPlayed, due > FFT_SIZE ? due - FFT_SIZE : 0);
    // The position counts on through the loops and its remainder is the place in the file: with
    // 1000 samples, 2500 continues at 500.
    size_t pos = static_cast<size_t>(from % mono.size());
    for (; from < due; ++from) {
      FRing.Push(mono[pos]);
      if (++pos == mono.size())
        pos = 0;
    }
    FPlayed = due;
  }
  FRing.CopyLatest(samples);
  return true;
}

TWavFileDevices::TWavFileDevices(QString name, std::shared_ptr<const TWavData> data, TNanoClock clock)
    : FName(std::move(name)), FData(std::move(data)), FClock(std::move(clock)) {}

std::vector<TDeviceInfo> TWavFileDevices::Devices() { return {TDeviceInfo{FName, true, true}}; }

std::unique_ptr<TCaptureSource> TWavFileDevices::Open(int deviceNumber, QString &error) {
  // Latest depends on these checks: its remainder by the sample count would divide by zero for
  // empty data.
  if (deviceNumber != 0 || !FData || FData->mono.empty() || FData->sampleRate <= 0) {
    error = QStringLiteral("no such device");
    return nullptr;
  }
  return std::make_unique<TWavFileSource>(FData, FClock);
}

}  // namespace tonwell
