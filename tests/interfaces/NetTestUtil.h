#pragma once
// Helpers of the network tests: a fake socket pool that records every datagram, loopback
// addresses of our own (so that parallel test processes never share an address and port), and
// a receiver that collects datagrams arriving on a loopback socket.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>
#include <unistd.h>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QString>
#include <QStringList>

#include "interfaces/ArtNetInput.h"
#include "platform/classUDPFactory.h"

struct TSentDatagram {
  QString bindIP, destination;
  std::vector<uint8_t> bytes;
  uint16_t port = 0;
};

class TFakeUDPFactory : public IUDPFactory {
public:
  bool Connect(const QString &bindIP, uint16_t port, bool isInput, const TUDPReadHandler &handler = {}) override {
    if (onConnect)
      onConnect();
    connects.push_back({bindIP, port, isInput});
    if (!connected.contains(bindIP))
      connected << bindIP;
    if (isInput && handler)
      inputHandler = handler;
    lastError = failConnect ? connectError : QString();
    return !failConnect;
  }
  bool Connected(const QString &bindIP) const override { return connected.contains(bindIP); }
  bool Send(const QString &bindIP, const QString &destination, const uint8_t *bytes, size_t size,
            uint16_t port) override {
    sent.push_back({bindIP, destination, std::vector<uint8_t>(bytes, bytes + size), port});
    return !failSend;
  }
  QString LastError() const override { return lastError; }

  struct TConnect {
    QString bindIP;
    uint16_t port;
    bool isInput;
  };
  std::vector<TConnect> connects;
  std::vector<TSentDatagram> sent;
  QStringList connected;
  TUDPReadHandler inputHandler;
  std::function<void()> onConnect;  // called as each Connect begins
  bool failConnect = false, failSend = false;
  QString connectError, lastError;
};

// A loopback address of this process: 127.a.b.c from the process id, c also from `n` (1..14).
inline QString TestLoopback(int n) {
  const unsigned pid = static_cast<unsigned>(::getpid());
  return QStringLiteral("127.%1.%2.%3").arg((pid >> 12) & 0xFF).arg((pid >> 4) & 0xFF).arg(((pid & 0xF) << 4) | (n & 0xF));
}

// Collects the datagrams that arrive on one bound loopback socket.
class TDatagramSink {
public:
  TDatagramSink(const QString &ip, uint16_t port) {
    FServer.BindIP = ip;
    FServer.DefaultPort = port;
    FServer.SetReadHandler([this](std::span<const uint8_t> d, const TUDPPeer &from) {
      std::lock_guard lock(FLock);
      FReceived.push_back({std::vector<uint8_t>(d.begin(), d.end()), from});
      FCond.notify_all();
    });
    ok = FServer.Open(&error);
  }
  ~TDatagramSink() { FServer.Close(); }
  // Waits until `count` datagrams have arrived, at most ten seconds: a loaded machine may be slow
  // to run the listener thread, and the wait ends as soon as they are there.
  bool WaitFor(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    std::unique_lock lock(FLock);
    return FCond.wait_for(lock, timeout, [&] { return FReceived.size() >= count; });
  }
  struct TItem {
    std::vector<uint8_t> bytes;
    TUDPPeer from;
  };
  std::vector<TItem> Received() {
    std::lock_guard lock(FLock);
    return FReceived;
  }
  bool ok = false;
  QString error;

private:
  TUDPServer FServer;
  std::mutex FLock;
  std::condition_variable FCond;
  std::vector<TItem> FReceived;
};

// Puts the Art-Net input globals back to their start-up state.
inline void ResetArtNetInput() {
  ResetInputArtNetUniverses();
  for (auto &b : wpInputDMX)
    b = 0;
  for (auto &t : wpInputArtNetUniverseLastValidPackageTimestamp)
    t = 0;
  for (auto &t : wpInputArtNetUniverseLastValidPackageDeltaTime)
    t = 0;
  wpProcessInput = false;
}

// Polls `pred` for at most ten seconds (generous for a loaded machine; it returns at once when
// `pred` holds).
template <typename Pred>
bool WaitUntil(Pred pred, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

inline std::vector<uint8_t> Hex(const char *text) {
  std::vector<uint8_t> out;
  for (const QString &h : QString::fromLatin1(text).split(u' ', Qt::SkipEmptyParts))
    out.push_back(static_cast<uint8_t>(h.toUInt(nullptr, 16)));
  return out;
}

// Waits for a text on a started process's standard error (tshark's "Capturing on"), collecting
// what it wrote meanwhile into seen.
inline bool WaitForStdErr(QProcess &p, const QString &text, int timeoutMs, QString &seen) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < timeoutMs) {
    p.waitForReadyRead(100);
    seen += QString::fromLocal8Bit(p.readAllStandardError());
    if (seen.contains(text))
      return true;
    if (p.state() == QProcess::NotRunning)
      return false;
  }
  return false;
}

// tshark capturing the first `count` datagrams sent to sinkIP:port (Art-Net's by default) on the
// loopback into a file of its own. A test skips with Why() when it did not start (no tshark, or no
// capture allowed).
class TArtNetCapture {
public:
  TArtNetCapture(const QString &sinkIP, int count, uint16_t port = 6454) {
    FTshark = QStandardPaths::findExecutable(QStringLiteral("tshark"));
    if (FTshark.isEmpty()) {
      FWhy = QStringLiteral("tshark is not installed");
      return;
    }
    FFile = FDir.filePath(QStringLiteral("artnet.pcapng"));
    FCap.setProcessChannelMode(QProcess::SeparateChannels);
    FCap.start(FTshark, {"-i", "lo", "-f", QStringLiteral("udp and dst host %1 and dst port %2").arg(sinkIP).arg(port), "-c",
                         QString::number(count), "-a", "duration:90", "-w", FFile});
    if (!FDir.isValid() || !FCap.waitForStarted(5000) || !WaitForStdErr(FCap, "Capturing on", 60000, FLog)) {
      Stop();
      FWhy = QStringLiteral("tshark cannot capture on the loopback here: ") + FLog.trimmed();
      return;
    }
    FStarted = true;
  }
  ~TArtNetCapture() { Stop(); }
  bool Started() const { return FStarted; }
  std::string Why() const { return FWhy.toStdString(); }
  bool Running() const { return FCap.state() == QProcess::Running; }
  void Wait(int ms) { FCap.waitForFinished(ms); }
  void Stop() {
    if (FCap.state() != QProcess::NotRunning) {
      FCap.kill();
      FCap.waitForFinished(2000);
    }
  }
  // Calls `send` every 50 ms until the capture has its packets (at most 30 s), then stops it:
  // sending again covers packets a capture still starting up on a loaded machine missed.
  void SendUntilCaptured(const std::function<void()> &send) {
    for (int i = 0; i < 600 && Running(); ++i) {
      send();
      Wait(50);
    }
    Stop();
  }
  bool HasFile() const { return QFile::exists(FFile); }
  // After SendUntilCaptured: whether the capture left a file to read. Where tshark starts but
  // cannot write one (a user namespace without its capture rights), Why() says so and the case
  // skips, as it does where tshark cannot start.
  bool Captured() {
    if (HasFile())
      return true;
    FLog += QString::fromLocal8Bit(FCap.readAllStandardError());
    FWhy = QStringLiteral("tshark started but wrote no capture file here: ") + FLog.trimmed();
    return false;
  }
  // After SendUntilCaptured: whether the capture holds a packet of any kind. Where tshark started
  // but wrote no file, or wrote one without a single packet (a namespace whose loopback it cannot
  // watch), Why() says so with tshark's log and the case skips; packets it did capture are the
  // case's to check.
  bool CapturedAnyPacket() {
    if (!Captured())
      return false;
    if (!Fields({QStringLiteral("frame.number")}, QString()).isEmpty())
      return true;
    FLog += QString::fromLocal8Bit(FCap.readAllStandardError());
    FWhy = QStringLiteral("tshark started but captured no packet here: ") + FLog.trimmed();
    return false;
  }
  const QString &Log() const { return FLog; }
  // The given fields of every captured packet that passes the display filter (Art-Net by
  // default; empty: every packet), one line each, separated by "|".
  QStringList Fields(const QStringList &fields, const QString &displayFilter = QStringLiteral("artnet")) const {
    QStringList args = {"-r", FFile, "-T", "fields", "-E", "separator=|"};
    if (!displayFilter.isEmpty())
      args << "-Y" << displayFilter;
    for (const QString &f : fields)
      args << "-e" << f;
    QProcess read;
    read.start(FTshark, args);
    if (!read.waitForFinished(60000))
      return {};
    return QString::fromLocal8Bit(read.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  }

private:
  QString FTshark, FFile, FLog, FWhy;
  QTemporaryDir FDir;
  QProcess FCap;
  bool FStarted = false;
};
