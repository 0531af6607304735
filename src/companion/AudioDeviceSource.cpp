/*
 * Captures a sound device through Qt and keeps its latest samples as mono floats. Start opens the
 * device in its preferred format; from then on both the readyRead signal and Latest go through
 * Drain, which moves the bytes into the ring by way of PushFrames. TAudioDevices lists the inputs
 * and opens one by its position in that list.
 */
#include "companion/AudioDeviceSource.h"

#include <QIODevice>
#include <QMediaDevices>
#include <cmath>
#include <cstring>

namespace tonwell {

namespace {

// Scales a sample to about -1..1. Unsigned 8-bit is centred on 128: 0 gives -1, 128 gives 0 and
// 255 gives about 0.992. An unknown format gives silence.
float SampleAt(const char *p, QAudioFormat::SampleFormat format) {
  switch (format) {
  case QAudioFormat::UInt8:
    return (static_cast<float>(static_cast<uint8_t>(*p)) - 128.0f) / 128.0f;
  case QAudioFormat::Int16: {
    int16_t v;
    // Copied rather than cast, because the byte pointer need not be aligned for the type.
    std::memcpy(&v, p, sizeof v);
    return static_cast<float>(v) / 32768.0f;
  }
  case QAudioFormat::Int32: {
    int32_t v;
    std::memcpy(&v, p, sizeof v);
    return static_cast<float>(static_cast<double>(v) / 2147483648.0);
  }
  case QAudioFormat::Float: {
    float v;
    std::memcpy(&v, p, sizeof v);
    // A NaN or infinity here would spoil the sum of the whole frame, other channels included.
    return std::isfinite(v) ? v : 0.0f;
  }
  default:
    return 0.0f;
  }
}

}  // namespace

TAudioDeviceSource::TAudioDeviceSource(const QAudioDevice &device) : FDevice(device) {}

TAudioDeviceSource::~TAudioDeviceSource() {
  // Stops capture while FBytes and FRing still exist; members are destroyed in reverse order, so
  // FSource outlives them.
  if (FSource)
    FSource->stop();
}

bool TAudioDeviceSource::Start(QString &error) {
  FFormat = FDevice.preferredFormat();
  if (!FFormat.isValid() || FFormat.sampleFormat() == QAudioFormat::Unknown) {
    error = QStringLiteral("the device offers no usable format");
    return false;
  }
  FSource = std::make_unique<QAudioSource>(FDevice, FFormat);
  FInput = FSource->start();
  if (!FInput || FSource->error() != QAudio::NoError) {
    error = QStringLiteral("the device did not start (error %1)").arg(static_cast<int>(FSource->error()));
    FSource.reset();
    // The input belonged to the source just destroyed; null makes Drain return early.
    FInput = nullptr;
    return false;
  }
  FBytes.reserve(1 << 16);
  QObject::connect(FInput, &QIODevice::readyRead, FInput, [this] { Drain(); });
  return true;
}

qsizetype PushFrames(const char *bytes, qsizetype size, const QAudioFormat &format, TSampleRing &ring) {
  const int frameBytes = format.bytesPerFrame();
  const int sampleBytes = format.bytesPerSample();
  const int channels = format.channelCount();
  if (frameBytes <= 0 || channels <= 0)
    return size;  // nothing can be made of it; dropped rather than piled up
  // Whole frames only: 10 bytes of 16-bit stereo are 2 frames of 4 bytes, so 8 is returned and 2
  // bytes wait for the next read.
  const qsizetype frames = size / frameBytes;
  for (qsizetype f = 0; f < frames; ++f) {
    const char *frame = bytes + f * frameBytes;
    float sum = 0;
    for (int c = 0; c < channels; ++c)
      sum += SampleAt(frame + c * sampleBytes, format.sampleFormat());
    // The average, not the sum, keeps the mix in range: 0.5 and 0.1 give 0.3.
    ring.Push(sum / static_cast<float>(channels));
  }
  return frames * frameBytes;
}

void TAudioDeviceSource::Drain() {
  if (!FInput)
    return;
  FBytes.append(FInput->readAll());
  FBytes.remove(0, PushFrames(FBytes.constData(), FBytes.size(), FFormat, FRing));
}

bool TAudioDeviceSource::Latest(float *samples) {
  // Fetches what has arrived since the last signal. No new bytes is not a failure: the ring then
  // gives the same samples again.
  Drain();
  if (!FSource || FSource->error() != QAudio::NoError)
    return false;
  FRing.CopyLatest(samples);
  return true;
}

std::vector<TDeviceInfo> TAudioDevices::Devices() {
  const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
  std::vector<TDeviceInfo> devices;
  for (const QAudioDevice &d : inputs) {
    if (static_cast<int>(devices.size()) >= MAX_DEVICES)
      break;
    devices.push_back({d.description(), true, d.isDefault()});
  }
  return devices;
}

std::unique_ptr<TCaptureSource> TAudioDevices::Open(int deviceNumber, QString &error) {
  const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
  if (deviceNumber < 0 || deviceNumber >= inputs.size()) {
    error = QStringLiteral("the device is gone");
    return nullptr;
  }
  auto source = std::make_unique<TAudioDeviceSource>(inputs[deviceNumber]);
  // On failure Start has already set the reason, and the source is destroyed on return.
  if (!source->Start(error))
    return nullptr;
  return source;
}

}  // namespace tonwell
