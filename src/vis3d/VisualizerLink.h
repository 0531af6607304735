#pragma once
// The sender of the external visualiser link: one UDP datagram per record to the visualiser's
// address on port 38998, through the program's socket pool so that tests can watch the wire.
//
// A full send is a header ("*" and the datagram count that follows plus one), then the records:
// create-object records ("+") numbered by their place from 1 in bytes 1..4 of a copy (the
// records stay as their owners filled them), the others as filled (a pixel layout's "!" names
// its fixture's object number there),
// pausing briefly after every tenth so that the visualiser's receiver keeps up. Updates go out
// unchanged. A failed datagram is dropped and the next one is sent.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include <QString>

#include "model/korvaneVisualizerTypes.h"

class IUDPFactory;
class TDevice;
class TDevices;
class TProcessOutputExt;


class TVisualizerLink {
public:
  static constexpr uint16_t PORT = 38998;
  // A pixel fixture sends at most this many update records.
  static constexpr int32_t MAX_MATRIX_RECORDS = 4502;
  // Waits that many milliseconds; the default sleeps.
  using TPause = std::function<void(int ms)>;

  // Sends from the socket of localIP ("0.0.0.0": any adapter), opened by the first send. A
  // destination that is no dotted IPv4 address, or a socket that cannot be opened, leaves the
  // link silent (one warning).
  TVisualizerLink(IUDPFactory &udp, const QString &localIP, const QString &destinationIP, TPause pause = {});

  // The link can send.
  bool Ready() const { return FReady; }
  const QString &DestinationIP() const { return FDestination; }

  // Header, then the records (create-object records numbered 1..N by their place); onProgress
  // (when given) after each pause.
  void FullSend(const TVis3DRecordList &records, const std::function<void()> &onProgress = {});
  // The update records of every fixture with a visualiser kind that is not for the LED
  // generator, in device order, as the fixtures fill them from po.
  void SendUpdates(const TDevices &devices, const TProcessOutputExt &po);
  // The clear message: the header with 1.
  void Clear();

private:
  bool EnsureSocket();
  void SendHeader(uint32_t count);
  void Send(const uint8_t *bytes, size_t size);

  IUDPFactory &FUdp;
  QString FLocal;
  QString FDestination;
  TPause FPause;
  bool FReady = false;
  // The numbered copy of a record (the largest record is 1,007 bytes).
  std::vector<uint8_t> FCopy;
  // The datagrams of one update tick, sent together.
  std::vector<std::span<const uint8_t>> FBatch;
  // Fixtures whose records were cut at MAX_MATRIX_RECORDS and said so.
  std::vector<const TDevice *> FTruncatedLogged;
};
