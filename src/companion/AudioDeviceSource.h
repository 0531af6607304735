#pragma once
// The sound devices Qt lists as audio inputs, captured with QAudioSource in each device's
// preferred format and mixed to mono. Device number = position in QMediaDevices::audioInputs();
// every listed device is enabled, and Qt's default input is the default.

#include <QAudioDevice>
#include <QAudioSource>
#include <QByteArray>
#include <memory>

#include "companion/CaptureSource.h"

class QIODevice;

namespace tonwell {

// Mixes the whole frames of `bytes` (in `format`) to mono into the ring; returns the bytes taken
// (a partial frame at the end is left for the next call).
qsizetype PushFrames(const char *bytes, qsizetype size, const QAudioFormat &format, TSampleRing &ring);

class TAudioDeviceSource : public TCaptureSource {
public:
  explicit TAudioDeviceSource(const QAudioDevice &device);
  ~TAudioDeviceSource() override;
  // Starts capture; false with the reason when the device does not open.
  bool Start(QString &error);
  bool Latest(float *samples) override;

private:
  void Drain();

  QAudioDevice FDevice;
  QAudioFormat FFormat;
  std::unique_ptr<QAudioSource> FSource;
  QIODevice *FInput = nullptr;  // owned by FSource
  QByteArray FBytes;            // what was read, a partial frame kept for the next read
  TSampleRing FRing;
};

class TAudioDevices : public TCaptureDevices {
public:
  std::vector<TDeviceInfo> Devices() override;
  std::unique_ptr<TCaptureSource> Open(int deviceNumber, QString &error) override;
};

}  // namespace tonwell
