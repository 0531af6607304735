#pragma once
// Art-Net input reaching the desk as from a console on universe 0: the packet arrives at the
// desk's input, a tick sees it, the user-interface drain runs its bindings and two more ticks
// send the result. `data` is what the sender sends, kept between packets.

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <span>
#include <utility>

#include "common/DeskHarness.h"
#include "engine/DMXActionQueue.h"
#include "engine/OutputCycle.h"
#include "interfaces/ArtNetPublic.h"
#include "mainwindow/frMain.h"
#include "common/WaitUntil.h"

inline void DeskSendDMXInput(TDeskHarness &desk, std::array<uint8_t, 512> &data,
                             std::initializer_list<std::pair<int, uint8_t>> channels) {
  for (const auto &[channel, level] : channels)
    data[size_t(channel - 1)] = level;
  ArtDMX_Packet packet;
  const size_t size = BuildArtDmx(0, data.data(), 512, packet);
  ASSERT_TRUE(desk.Pool().Receive(QStringLiteral("127.0.0.1"), std::span<const uint8_t>(packet.Bytes(), size)));
  desk.TickOutput();
  TDMXActionQueue &queue = desk.Main().OutputCycle->wDMXActionBuffer();
  WaitUntil([&] { return queue.IsEmpty(); }, std::chrono::seconds(30), "the screen's thread to take the queued input",
            TWaitBy::RunningEvents);
  ASSERT_TRUE(queue.IsEmpty());
  desk.Tick(2);
}
