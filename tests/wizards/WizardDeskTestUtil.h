#pragma once
// What the wizards' desk-level cases share: tshark on the loopback decodes one ArtDmx datagram
// the desk sent, and its DMX data must begin with the given bytes (hex, no separators).

#include <gtest/gtest.h>

#include <vector>

#include "interfaces/ArtNetPublic.h"
#include "interfaces/NetTestUtil.h"

// The same check in the process: an ArtDmx datagram whose DMX data begins with the given bytes.
inline void ExpectArtDmxDataBegins(const std::vector<uint8_t> &datagram, const QString &dataHexPrefix) {
  ASSERT_GE(datagram.size(), 18u);
  ASSERT_EQ(datagram[8], 0x00);
  ASSERT_EQ(datagram[9], 0x50) << "OpDmx";
  QString data;
  for (size_t i = 18; i < datagram.size(); ++i)
    data += QStringLiteral("%1").arg(datagram[i], 2, 16, QLatin1Char('0'));
  EXPECT_TRUE(data.startsWith(dataHexPrefix)) << data.left(64).toStdString();
}

inline void ExpectTsharkDecodesArtDmx(const std::vector<uint8_t> &datagram, const QString &dataHexPrefix) {
  ASSERT_FALSE(datagram.empty());
  const QString sinkIP = TestLoopback(7), localIP = TestLoopback(8);
  TArtNetCapture cap(sinkIP, 1);
  if (!cap.Started())
    GTEST_SKIP() << cap.Why();
  TDatagramSink sink(sinkIP, ArtUDPPort);
  ASSERT_TRUE(sink.ok);
  TUDPFactory pool;
  ASSERT_TRUE(pool.Connect(localIP, 0, false));
  cap.SendUntilCaptured([&] { pool.Send(localIP, sinkIP, datagram.data(), datagram.size(), ArtUDPPort); });
  if (!cap.Captured())
    GTEST_SKIP() << cap.Why();
  const QStringList lines = cap.Fields({"artnet.header.opcode", "dmx_chan.data_filter"});
  ASSERT_EQ(lines.size(), 1);
  ASSERT_TRUE(lines[0].startsWith(QStringLiteral("0x5000|"))) << lines[0].toStdString();
  EXPECT_TRUE(lines[0].section(u'|', 1).remove(u':').startsWith(dataHexPrefix)) << lines[0].toStdString();
}
