#pragma once
// A WAV file as Tonwell's only capture device, for machines without sound hardware: the file is
// read whole, mixed to mono and played in real time, looping, against a monotonic clock that
// the 25 ms tick reads.

#include <QByteArray>
#include <QtGlobal>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "companion/CaptureSource.h"

namespace tonwell {

struct TWavData {
  int sampleRate = 0;
  std::vector<float> mono;  // -1..1 for full scale
};

// Parses a RIFF/WAVE image: 16-bit PCM or 32-bit float (plain or extensible format), any number
// of channels. False with the reason in `error` for anything else; a data chunk cut short by the
// end of the file keeps its whole frames. Non-finite float samples become 0.
bool ParseWav(const QByteArray &bytes, TWavData &out, QString &error);
// The largest WAV file read: 256 MiB (25 minutes of 48 kHz 16-bit stereo), which takes about
// three times that in memory while it is read and mixed.
constexpr qint64 MAX_WAV_FILE_BYTES = qint64(256) * 1024 * 1024;
// Reads and parses a regular file of at most MAX_WAV_FILE_BYTES; anything else (a device, a
// pipe, a folder, a larger file) is refused with the reason in `error` before it is read.
bool ReadWav(const QString &path, TWavData &out, QString &error);

// Monotonic time in nanoseconds.
using TNanoClock = std::function<int64_t()>;
TNanoClock SteadyClock();

class TWavFileSource : public TCaptureSource {
public:
  // `data` must hold at least one sample at a rate above 0.
  TWavFileSource(std::shared_ptr<const TWavData> data, TNanoClock clock);
  bool Latest(float *samples) override;

private:
  std::shared_ptr<const TWavData> FData;
  TNanoClock FClock;
  int64_t FStart = 0;
  uint64_t FPlayed = 0;  // samples played since the start, loops included
  TSampleRing FRing;
};

// One device: the file.
class TWavFileDevices : public TCaptureDevices {
public:
  TWavFileDevices(QString name, std::shared_ptr<const TWavData> data, TNanoClock clock = SteadyClock());
  std::vector<TDeviceInfo> Devices() override;
  std::unique_ptr<TCaptureSource> Open(int deviceNumber, QString &error) override;

private:
  QString FName;
  std::shared_ptr<const TWavData> FData;
  TNanoClock FClock;
};

}  // namespace tonwell
