#pragma once
// What the patch window's tshark cases share: the ArtDmx datagrams of universe 0 the desk built
// for 127.0.0.1 are taken from the harness's recording and sent again over real sockets while
// tshark captures them.
#include <gtest/gtest.h>
#include <vector>

#include "common/DeskHarness.h"
#include "interfaces/ArtNetPublic.h"
#include "interfaces/NetTestUtil.h"
#include "platform/classUDPFactory.h"

// The last ArtDmx datagram of universe 0 sent to sinkIP (SubUni and Net at bytes 14 and 15);
// empty when none was sent.
inline std::vector<uint8_t> DeskLastArtDmxUniverse0(TDeskHarness &desk, const QString &sinkIP) {
  const auto sent = desk.Pool().SentTo(sinkIP, ArtUDPPort);
  for (auto it = sent.rbegin(); it != sent.rend(); ++it)
    if (it->bytes.size() > 18 && it->bytes[14] == 0 && it->bytes[15] == 0)
      return it->bytes;
  return {};
}

// Sends the packets to sinkIP's Art-Net port until the capture has them. A sink or sender that
// cannot be opened fails the case; false also when nothing was captured (the reason in Why()).
inline bool DeskReplayToCapture(TArtNetCapture &cap, const QString &sinkIP,
                                const std::vector<std::vector<uint8_t>> &packets) {
  TDatagramSink sink(sinkIP, ArtUDPPort);
  if (!sink.ok) {
    ADD_FAILURE() << sink.error.toStdString();
    return false;
  }
  TUDPFactory pool;
  if (!pool.Connect(sinkIP, 0, false)) {
    ADD_FAILURE() << "cannot open a sender to " << sinkIP.toStdString();
    return false;
  }
  cap.SendUntilCaptured([&] {
    for (const auto &p : packets)
      pool.Send(sinkIP, sinkIP, p.data(), p.size(), ArtUDPPort);
  });
  pool.CloseAllConnections();
  return cap.Captured();
}
