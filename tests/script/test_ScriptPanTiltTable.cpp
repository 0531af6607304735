// Saved positions and their zoom windows as tables: offsets to the window's edges, the limits of
// the 16-bit range, position ids the show does not have, proportional moves without steps, and a
// fan across a group whose partners follow mirrored.
#include "ScriptHostFixture.h"

namespace {

int Pan(const TProcessOutput &b, int firstChannel) {
  return b.channels[size_t(firstChannel)] * 256 + b.channels[size_t(firstChannel + 1)];
}

} // namespace

TEST_F(ScriptHostTest, OffsetsReachTheEdgesOfTheZoomWindowWithinTheRange) {
  struct Row {
    int zoom, savedPan;
    const char *call;  // %1: the fixture id, %2: the saved position
    int pan;
  };
  const Row rows[] = {
      {10, 32768, "SetFixPT(%1, %2, 10000, 0, False)", 32768 + 819},   // panHigh
      {10, 32768, "SetFixPT(%1, %2, -10000, 0, False)", 32768 - 819},  // panLow
      {10, 32768, "SetFixPT(%1, %2, 0, 0, False)", 32768},
      {10, 32768, "SetFixPT(%1, %2, 5000, 0, False)", 32768 + 409},
      {0, 32768, "SetFixPT(%1, %2, 10000, 0, False)", 32768},  // no zoom: the offset leaves it
      {0, 32768, "SetFixPT(%1, %2, -10000, 0, False)", 32768},
      {10, 65000, "SetFixPT(%1, %2, 10000, 0, False)", 65535},  // high edge limited
      {10, 300, "SetFixPT(%1, %2, -10000, 0, False)", 257},     // low edge limited
      // Past the count or negative: the first position, which has no entry (the centre).
      {10, 32768, "SetFixPT(%1, %2 + 1, 0, 0, False)", 32639},
      {10, 32768, "SetFixPT(%1, %2 - %2 - 5, 0, 0, False)", 32639},
      {10, 32768, "SetFixPTProportional(%1, %2, 0, 3, 0, 10000, 0, False)", 32768 + 819},  // no steps: the start
      // Half way to the centre: 32768 + (-129 div 2), toward zero.
      {10, 32768, "SetFixPTProportional(%1, %2, -1, 1, 2, 0, 0, False)", 32704},
  };
  TWizardFixturePositions &saved = Positions.Add(QStringLiteral("Only"));
  const int only = Positions.Count() - 1;
  int id = 0;
  for (const Row &r : rows) {
    const QString name = QStringLiteral("H%1").arg(id);
    TDevice &d = AddFixture(name, 1 + 4 * id, 4, ftMovingHead, -1,
                            {{CHANNEL_PAN, 1}, {CHANNEL_PANFINE, 2}, {CHANNEL_TILT, 3}, {CHANNEL_TILTFINE, 4}});
    d.SetWizardZoomX(r.zoom);
    saved.SetPosition(name, uint16_t(r.savedPan), 1000);
    ++id;
  }
  Publish();
  id = 0;
  for (const Row &r : rows) {
    const QString call = QString::fromLatin1(r.call).arg(id).arg(only);
    Buffer.ResetChannelsFull();
    Run(call);
    EXPECT_EQ(Pan(Buffer, 1 + 4 * id), r.pan) << call.toStdString();
    if (r.pan != 32639 && r.pan != 32704) {  // those leave the saved tilt too
      EXPECT_EQ(Pan(Buffer, 3 + 4 * id), 1000) << call.toStdString();
    }
    ++id;
  }
}

TEST_F(ScriptHostTest, ALensOverThreeHeadsStepsByAThirdAndThePartnersMirror) {
  // Heads A0 B0 A1 B1 A2 B2: each B is the second of its pair.
  for (int i = 0; i < 3; ++i)
    for (const char *side : {"A", "B"}) {
      const QString name = QStringLiteral("%1%2").arg(QLatin1String(side)).arg(i);
      const int id = 2 * i + (side[0] == 'B');
      TDevice &d = AddFixture(name, 1 + 2 * id, 2, ftMovingHead, 0, {{CHANNEL_PAN, 1}, {CHANNEL_PANFINE, 2}});
      d.PairName = QStringLiteral("%1%2").arg(QLatin1String(side[0] == 'A' ? "B" : "A")).arg(i);
      d.SetWizardZoomX(100);  // 8192 either side
    }
  Publish();
  Run(QStringLiteral("SetGroupPTLens(1, 0, 0, 0, 300)"));
  // The first position has no entries: every head fans out from the centre.
  std::vector<int> pans;
  for (int id = 0; id < 6; ++id)
    pans.push_back(Pan(Buffer, 1 + 2 * id));
  EXPECT_EQ(pans[0], 32639 - 245);  // -300 x 8192 / 10000, toward zero
  EXPECT_EQ(pans[1], 32639 + 245);  // its partner, mirrored
  // At the position every head has, the steps are exact: -300, -200, -100 and mirrored partners.
  TWizardFixturePositions &all = Positions.Add(QStringLiteral("All"));
  for (int i = 0; i < 3; ++i) {
    all.SetPosition(QStringLiteral("A%1").arg(i), 32768, 32768);
    all.SetPosition(QStringLiteral("B%1").arg(i), 32768, 32768);
  }
  Publish();
  Buffer.ResetChannelsFull();
  Run(QStringLiteral("SetGroupPTLens(1, %1, 0, 0, 300)").arg(Positions.Count() - 1));
  pans.clear();
  for (int id = 0; id < 6; ++id)
    pans.push_back(Pan(Buffer, 1 + 2 * id));
  EXPECT_EQ(pans, (std::vector<int>{32768 - 245, 32768 + 245, 32768 - 163, 32768 + 163, 32768 - 81, 32768 + 81}));
  EXPECT_EQ(Run(QStringLiteral("Print(IntToStr(GetFixPTPairIndex(1)) + IntToStr(GetFixPTPairId(1)) + "
                               "IntToStr(GetFixPTPairIndex(0)) + IntToStr(GetFixPTPairId(9)))")),
            QStringList{QStringLiteral("100-1")});
}
