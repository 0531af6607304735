#include "companion/AudioDeviceSource.h"

#include <QIODevice>
#include <QMediaDevices>
#include <cstring>

namespace tonwell {

namespace {

float SampleAt(const char *p, QAudioFormat::SampleFormat format) {
  switch (format) {
  case QAudioFormat::UInt8:
    return (static_cast<float>(static_cast<uint8_t>(*p)) - 128.0f) / 128.0f;
  case QAudioFormat::Int16: {
    int16_t v;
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
    return v;  // the ring turns what is not a finite number into 0
  }
  default:
    return 0.0f;
  }
}

}  // namespace

TAudioDeviceSource::TAudioDeviceSource(const QAudioDevice &device) : FDevice(device) {}

TAudioDeviceSource::~TAudioDeviceSource() {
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
    FInput = nullptr;
    return false;
  }
  FBytes.reserve(1 << 16);
  QObject::connect(FInput, &QIODevice::readyRead, FInput, [this] { Drain(); });
  return true;
}

void TAudioDeviceSource::Drain() {
  if (!FInput)
    return;
  FBytes.append(FInput->readAll());
  const int frameBytes = FFormat.bytesPerFrame();
  const int sampleBytes = FFormat.bytesPerSample();
  const int channels = FFormat.channelCount();
  if (frameBytes <= 0 || channels <= 0)
    return;
  const qsizetype frames = FBytes.size() / frameBytes;
  const char *d = FBytes.constData();
  for (qsizetype f = 0; f < frames; ++f) {
    const char *frame = d + f * frameBytes;
    float sum = 0;
    for (int c = 0; c < channels; ++c)
      sum += SampleAt(frame + c * sampleBytes, FFormat.sampleFormat());
    FRing.Push(sum / static_cast<float>(channels));
  }
  FBytes.remove(0, frames * frameBytes);
}

bool TAudioDeviceSource::Latest(float *samples) {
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
  if (!source->Start(error))
    return nullptr;
  return source;
}

}  // namespace tonwell
