#pragma once
// Helpers of Tonwell's tests: test WAV files made by sox, a socket that records every datagram,
// a device list whose devices are scripted, and a clock the test moves.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "companion/BandSender.h"
#include "companion/CaptureSource.h"
#include "companion/WavFileSource.h"

namespace tonwell::test {

// Makes `name` in `dir` with sox from its synthesis arguments, e.g. {"synth", "1", "sine", "1000"};
// without dither, so that silence stays all zeros.
// sox is one of the project's packages (scripts/setup), so its absence fails the test.
inline QString SoxWav(const QTemporaryDir &dir, const QString &name, int rate, bool isFloat, const QStringList &effects) {
  const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
  EXPECT_FALSE(sox.isEmpty()) << "sox is not installed (scripts/setup installs it)";
  if (sox.isEmpty())
    return {};
  const QString path = dir.filePath(name);
  QStringList args = {"-V1", "-D", "-n", "-r", QString::number(rate), "-c", "1"};
  args << (isFloat ? QStringList{"-e", "floating-point", "-b", "32"} : QStringList{"-e", "signed-integer", "-b", "16"});
  args << path << effects;
  QProcess p;
  p.start(sox, args);
  const bool done = p.waitForFinished(60000) && p.exitCode() == 0;
  EXPECT_TRUE(done) << "sox " << args.join(u' ').toStdString() << ": " << p.readAllStandardError().toStdString();
  return done ? path : QString();
}

inline std::shared_ptr<TWavData> LoadWav(const QString &path) {
  auto data = std::make_shared<TWavData>();
  QString error;
  EXPECT_TRUE(ReadWav(path, *data, error)) << path.toStdString() << ": " << error.toStdString();
  return data;
}

// A sine of amplitude `amplitude` with exactly `cycles` periods in FFT_SIZE samples.
inline std::vector<float> SineOnBin(double cycles, double amplitude = 1.0, size_t count = FFT_SIZE) {
  std::vector<float> s(count);
  for (size_t n = 0; n < count; ++n)
    s[n] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * cycles * static_cast<double>(n) / FFT_SIZE));
  return s;
}

struct TSent {
  QHostAddress address;
  quint16 port = 0;
  TBandPacket packet{};
};

class TRecordingSocket : public TBandSocket {
public:
  bool Send(const QHostAddress &address, quint16 port, const TBandPacket &packet) override {
    ++attempts;
    if (failFrom >= 0 && attempts > failFrom)
      return false;
    sent.push_back({address, port, packet});
    return true;
  }
  std::vector<TSent> sent;
  int attempts = 0;
  int failFrom = -1;  // sends after this many fail (-1: none)
};

// A source that gives the samples the test sets; `readable` false makes reads fail.
class TScriptedSource : public TCaptureSource {
public:
  bool Latest(float *samples) override {
    if (!*readable)
      return false;
    std::copy(samples_->begin(), samples_->end(), samples);
    return true;
  }
  std::shared_ptr<std::vector<float>> samples_;
  std::shared_ptr<bool> readable;
};

class TScriptedDevices : public TCaptureDevices {
public:
  std::vector<TDeviceInfo> Devices() override { return devices; }
  std::unique_ptr<TCaptureSource> Open(int deviceNumber, QString &error) override {
    opened.push_back(deviceNumber);
    for (int n : failing)
      if (n == deviceNumber) {
        error = QStringLiteral("busy");
        return nullptr;
      }
    auto s = std::make_unique<TScriptedSource>();
    s->samples_ = samples;
    s->readable = readable;
    return s;
  }
  std::vector<TDeviceInfo> devices;
  std::vector<int> opened;
  std::vector<int> failing;
  std::shared_ptr<std::vector<float>> samples = std::make_shared<std::vector<float>>(FFT_SIZE, 0.0f);
  std::shared_ptr<bool> readable = std::make_shared<bool>(true);
};

}  // namespace tonwell::test
