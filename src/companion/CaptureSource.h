#pragma once
// Where Tonwell's samples come from: a list of capture devices, each opened into a source that
// keeps the latest FFT_SIZE samples, mixed to mono, for the window's 25 ms tick to read.
// Two implementations: the sound devices Qt lists (AudioDeviceSource.h) and a WAV file played
// in real time (WavFileSource.h), for machines without a sound device.

#include <QString>
#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "companion/BandAnalyser.h"

namespace tonwell {

// Device numbers above this are never listed.
constexpr int MAX_DEVICES = 250;

struct TDeviceInfo {
  QString name;
  bool enabled = true;
  bool isDefault = false;
};

// The latest FFT_SIZE mono samples. Samples that are not finite numbers are stored as 0, so
// nothing undefined reaches the spectrum.
class TSampleRing {
public:
  void Push(const float *samples, size_t count);
  void Push(float sample);
  // The FFT_SIZE latest samples into `out`, oldest first (zeros before anything arrived).
  void CopyLatest(float *out) const;
  void Clear();

private:
  std::array<float, FFT_SIZE> FData{};
  size_t FNext = 0;  // where the next sample goes, and so the oldest sample
};

// One opened, running capture. Closed when destroyed.
class TCaptureSource {
public:
  virtual ~TCaptureSource() = default;
  // The latest FFT_SIZE samples, oldest first; false when nothing can be read (the caller
  // then counts the tick as silence).
  virtual bool Latest(float *samples) = 0;
};

class TCaptureDevices {
public:
  virtual ~TCaptureDevices() = default;
  // The devices by number: device n is entry n.
  virtual std::vector<TDeviceInfo> Devices() = 0;
  // Opens and starts device n; null with the reason in `error` when it cannot.
  virtual std::unique_ptr<TCaptureSource> Open(int deviceNumber, QString &error) = 0;
};

}  // namespace tonwell
