#pragma once
// The common base of the runtime network interfaces (Art-Net controller and node, KiNET
// server). The interface list copies an entry's settings into one before every connect, calls
// Connect, calls Process once per output cycle (timer thread) and Disconnect before freeing it.

#include <atomic>
#include <cstdint>
#include <QString>

#include "model/DMXPublic.h"

enum TInterfaceState : uint8_t {
  isClosed = 0,
  isWriting = 1,
  isReading = 2,
  isProgramming = 3,
  mustClose = 4,
  isWaitRetry = 5,
};

class TUDPEndpoint;

class TInterfaceBase {
public:
  explicit TInterfaceBase(const QString &bindAddress);  // CreateWithPort
  virtual ~TInterfaceBase() = default;
  TInterfaceBase(const TInterfaceBase &) = delete;
  TInterfaceBase &operator=(const TInterfaceBase &) = delete;

  virtual QString getFileName() const { return {}; }
  // Sends (outputs) the universe of the final extended output; channels are 1-based.
  virtual void Process(const TDMXArrayExt &output) { (void)output; }
  virtual void Disconnect() {}
  virtual void Connect() {}

  uint16_t UniverseArtNet = 0;
  int32_t WaitCounter = 0;
  std::atomic<TInterfaceState> State{isClosed};  // written by the cycle, read by the windows
  QString Port;                                  // local bind address
  QString Destination;                           // destination of an output; empty for an input
  int32_t Universe = 1;                          // output: universe 0..511; input: slot 0..15
  int32_t ChannelCount = 512;
  std::atomic<bool> Error{false};
  QString Status;  // last connect error (25 characters at most); written on the UI thread only

protected:
  // A socket that could not be opened is a failed connect, even though the pool keeps it.
  void ConnectFailed(TUDPEndpoint &endpoint);
  // Closes the endpoint and clears the error (nothing when already closed).
  void CloseEndpoint(TUDPEndpoint &endpoint);
};

// Copies the 512 channels of 0-based universe `universe` of the extended output into `dest`
// (negative values, channels no source set, become 0; others keep their low 8 bits). False,
// and nothing copied, when the universe lies outside the extended output.
bool CopyUniverseToBytes(const TDMXArrayExt &output, int32_t universe, uint8_t *dest);

// A socket error as the status windows show it: CR LF pairs become one blank, at most 25 characters.
QString ShortErrorText(const QString &error);
