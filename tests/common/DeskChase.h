#pragma once
// A two-block chase on the wire: the levels of channels 1..4 of universe 0 alternate between two
// blocks that swap at a fixed period.
#include <gtest/gtest.h>

#include <QString>
#include <vector>

#include "common/DeskHarness.h"

// The "devices" section of four dimmers "Dim_1".."Dim_4" on channels 1..4, in wizard group 0.
inline QString DeskChaseDimmers() {
  QString xml = QStringLiteral("<devices>");
  for (int i = 1; i <= 4; ++i)
    xml += QStringLiteral("<device name=\"Dim_%1\" StartChannel=\"%1\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
                          "DimmerChannel=\"1\" WizardGroup=\"0\"/>")
               .arg(i);
  return xml + QStringLiteral("</devices>");
}

// The wizard of group 0 of a scene: a solo On/Off chase of the dimmers in blocks of one at the
// speed, between valueOn and 0 (the "wizards" element).
inline QString DeskChaseWizard(int speed, int valueOn = 255) {
  return QStringLiteral("<wizards><wizard id=\"0\" Dimmer=\"Solo=1,Off=0,EffectId=1,Speed=%1,AlternateCountOn=1,"
                        "AlternateCountOff=1,ValueOn=%2,ValueOff=0\"/></wizards>")
      .arg(speed)
      .arg(valueOn);
}

// Runs one tick, then four periods of ticks: every tick sends one of the two blocks, and the
// blocks swap every `period` ticks (three swaps at least). `last` gets the levels sent last. Call
// through ASSERT_NO_FATAL_FAILURE.
inline void ExpectChaseSwapsEvery(TDeskHarness &desk, const std::vector<int> &a, const std::vector<int> &b, int period,
                                  std::vector<int> &last) {
  const auto levels = [&desk] {
    std::vector<int> v;
    for (int ch = 1; ch <= 4; ++ch)
      v.push_back(desk.Channel(0, ch));
    return v;
  };
  desk.Tick();
  last = levels();
  ASSERT_TRUE(last == a || last == b) << last[0] << " " << last[1] << " " << last[2] << " " << last[3];
  std::vector<int> swaps;
  for (int tick = 1; tick <= 4 * period; ++tick) {
    desk.Tick();
    const std::vector<int> now = levels();
    ASSERT_TRUE(now == a || now == b) << "tick " << tick;
    if (now != last)
      swaps.push_back(tick);
    last = now;
  }
  ASSERT_GE(swaps.size(), 3u);
  for (size_t i = 1; i < swaps.size(); ++i)
    EXPECT_EQ(swaps[i] - swaps[i - 1], period);
}
