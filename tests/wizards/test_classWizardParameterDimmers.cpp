/*
 * Checks the dimmers wizard parameter, which gives a level to each extra dimmer of a set of
 * fixtures. Tests add cells to a show, take a parameter from it, feed it a text of keys and run
 * cycles, then compare the levels read back, where -1 stands for a cell nothing was written to.
 * The step, the start delay and the place in the value list live on in the parameter between
 * cycles, so the order of Run, SetOff and SetParameter calls matters. The last test goes through a
 * controller and reads output channels instead.
 */
#include <gtest/gtest.h>

#include "ColorWizardTestUtil.h"
#include "WizardControllerTestUtil.h"
#include "platform/Random.h"

#include <set>

namespace {
// Only 255 becomes 1. An off level of 0 and an unwritten cell of -1 both become 0, so a 0 in an
// expected pattern does not prove that the cell was written.
std::vector<int> dimmerOnOff(const std::vector<int> &levels) {
  std::vector<int> v;
  for (int l : levels)
    v.push_back(l == 255 ? 1 : 0);
  return v;
}

// Off=0 is needed because a new parameter is switched off, and Speed=0 makes the effect step on
// every cycle. The prefix ends in a comma, so the caller's keys are given without a leading one.
QString dimmerText(const char *effect) {
  return QStringLiteral("Off=0,Speed=0,ValueOn=255,ValueOff=0,UseMasterBPM=1,BPM=12000,BPMDiv=1,") +
         QLatin1String(effect);
}
}  // namespace

TEST(WizardParameterDimmers, EntriesPerExtraDimmer) {
  TDimmersShow show;
  show.AddCells(3);
  show.AddDimmers(1);  // no extra dimmers: no entries
  show.AddCells(2);
  auto p = show.Dimmers();
  ASSERT_EQ(p->Entries().size(), 5u);
  EXPECT_EQ(p->FixtureListDimmers().size(), 2u);
  // Entries 0 to 2 are the first fixture's cells and the fixture without extra dimmers adds none,
  // so entry 3 is the first cell of the third fixture, with the index counting from 0 again.
  EXPECT_EQ(p->Entries()[3].Device, show.devices.Get(2));
  EXPECT_EQ(p->Entries()[3].Index, 0);
  show.Run(*p);
  EXPECT_EQ(show.Cells(0), (std::vector<int>{-1, -1, -1})) << "off writes nothing";
  p->SetOff(false);
  show.Run(*p);
  EXPECT_EQ(show.Cells(0), (std::vector<int>{255, 255, 255})) << "\"On\"";
  EXPECT_EQ(show.Cells(2), (std::vector<int>{255, 255}));

  // No fixtures: nothing written, nothing broken.
  TDimmersShow empty;
  auto q = empty.Dimmers();
  q->SetParameter(dimmerText("EffectId=1"), {}, false);
  empty.Run(*q);
}

// The last case shows the order of work: with 2 on and 3 off, five entries compute 1,1,0,0,0, then
// the mirror copies entry 4 to 0 and entry 3 to 1, which leaves all dark. The next step inverts to
// 0,0,1,1,1, and the same copy lights all five.
TEST(WizardParameterDimmers, OnOffBlocksRandomAndMirror) {
  struct Case {
    const char *effect;
    int cells;
    std::vector<std::vector<int>> cycles;
  } cases[] = {
      // Two on, one off, inverted on every step (speed 0: a step every cycle).
      {"EffectId=1,AlternateCountOn=2,AlternateCountOff=1", 6,
       {{1, 1, 0, 1, 1, 0}, {0, 0, 1, 0, 0, 1}, {1, 1, 0, 1, 1, 0}}},
      {"EffectId=1,AlternateCountOn=0,AlternateCountOff=1", 3, {{1, 1, 1}, {0, 0, 0}}},
      // Random over one entry always lights it.
      {"EffectId=2", 1, {{1}, {1}, {1}, {1}}},
      // Mirror: entries 0 and 4 show what entry 4 computed, 1 and 3 entry 3's.
      {"EffectId=1,AlternateCountOn=1,AlternateCountOff=1,Mirror=1", 5, {{1, 0, 1, 0, 1}, {0, 1, 0, 1, 0}}},
      {"EffectId=1,AlternateCountOn=2,AlternateCountOff=3,Mirror=1", 5, {{0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}}},
  };
  GlobalRandom().SetSeed(7);
  for (const Case &c : cases) {
    TDimmersShow show;
    show.AddCells(c.cells);
    auto p = show.Dimmers();
    p->SetParameter(dimmerText(c.effect), {}, false);
    for (size_t i = 0; i < c.cycles.size(); ++i) {
      show.Run(*p);
      EXPECT_EQ(dimmerOnOff(show.Cells()), c.cycles[i]) << c.effect << " cycle " << i;
    }
  }
}

TEST(WizardParameterDimmers, ValueListWithMirror) {
  TDimmersShow show;
  show.AddCells(5);
  auto p = show.Dimmers();
  p->SetParameter(dimmerText("EffectId=5,AlternateCountOn=1,VList=10%20%junk%30%40%50"), {}, false);
  EXPECT_EQ(p->GetValueListString(), "10,20,30,40,50") << "junk items are skipped";
  show.Run(*p);
  EXPECT_EQ(show.Cells(), (std::vector<int>{10, 20, 30, 40, 50}));
  show.Run(*p);
  EXPECT_EQ(show.Cells(), (std::vector<int>{20, 30, 40, 50, 10})) << "the list moves one on per step";
  // A change of the mirror puts the list back to its first value. The entries compute 10 to 50
  // again, then entry 4 gives its 50 to entry 0 and entry 3 its 40 to entry 1.
  p->SetMirror(true);
  show.Run(*p);  // the restart
  EXPECT_EQ(show.Cells(), (std::vector<int>{50, 40, 30, 40, 50}));
  // All entries share one value without alternation; reversed the list runs backwards.
  p->SetParameter(dimmerText("EffectId=5,AlternateCountOn=0,Reverse=1,VList=10%20%30"), {}, false);
  std::vector<int> first;
  for (int i = 0; i < 4; ++i) {
    show.Run(*p);
    first.push_back(show.Cell(0, 0));
    EXPECT_EQ(show.Cell(0, 4), show.Cell(0, 0));
  }
  EXPECT_EQ(first, (std::vector<int>{10, 30, 20, 10}));
}

TEST(WizardParameterDimmers, StartDelayAndStepClock) {
  TDimmersShow show;
  show.AddCells(2);
  auto p = show.Dimmers();
  // Cycles 0 to 9 use up the delay of 10, and the eleventh is the first to write.
  p->SetParameter(dimmerText("EffectId=0,StartOffTime=10"), {}, false);
  for (int i = 0; i < 10; ++i) {
    show.Run(*p);
    EXPECT_EQ(show.Cell(0, 0), -1) << "silent in cycle " << i;
  }
  show.Run(*p);
  EXPECT_EQ(show.Cell(0, 0), 255);
  p->SetStartOffTime(-1);
  // Switching off for a cycle and on again starts the parameter afresh, so the new delay applies.
  // The cell showed 255 before and must read -1 now, so old levels do not carry over.
  p->SetOff(true);
  show.Run(*p);
  p->SetOff(false);
  for (int i = 0; i < 3; ++i) {
    show.Run(*p);
    EXPECT_EQ(show.Cell(0, 0), -1) << "a negative delay keeps it silent";
  }
  // Speed 2: a step every third cycle.
  p->SetParameter(dimmerText("EffectId=1"), {}, false);
  // The setter has to come after the text, which carries Speed=0. A step lasts Speed + 1 cycles,
  // here three, hence three on, three off and on again.
  p->SetSpeed(2);
  std::vector<int> v;
  for (int i = 0; i < 7; ++i) {
    show.Run(*p);
    v.push_back(show.Cell(0, 0) == 255);
  }
  EXPECT_EQ(v, (std::vector<int>{1, 1, 1, 0, 0, 0, 1}));
}

TEST(WizardParameterDimmers, LevelsEitherWayRound) {
  // With the off level above the on level the levels still run between the two.
  struct Case {
    int on, off;
  } cases[] = {{255, 0}, {40, 200}, {200, 200}};
  for (const Case &c : cases) {
    TDimmersShow show;
    show.AddCells(1);
    auto p = show.Dimmers();
    // Increase=0 is not taken over, as the text test below shows, so the sine still moves. The
    // levels are set afterwards because the text brings its own 255 and 0.
    p->SetParameter(dimmerText("EffectId=3,Increase=0"), {}, false);
    p->SetValueOn(c.on);
    p->SetValueOff(c.off);
    p->SetSpeed(0);  // at least one cycle: no division by zero
    const int lo = std::min(c.on, c.off), hi = std::max(c.on, c.off);
    std::set<int> seen;
    for (int i = 0; i < 8; ++i) {
      show.Run(*p);
      seen.insert(show.Cell(0, 0));
    }
    EXPECT_GE(*seen.begin(), lo) << c.on << "/" << c.off;
    EXPECT_LE(*seen.rbegin(), hi);
    if (lo != hi) {
      EXPECT_GT(seen.size(), 1u) << "the sine moves";
    }

    // Audio with fades arrives at both levels.
    p->SetParameter(dimmerText("EffectId=4,FadeTimeIn=4,FadeTimeOut=4"), {}, false);
    p->SetValueOn(c.on);
    p->SetValueOff(c.off);
    for (int i = 0; i < 8; ++i)
      show.Run(*p, true);
    EXPECT_EQ(show.Cell(0, 0), c.on);
    for (int i = 0; i < 8; ++i)
      show.Run(*p, false);
    EXPECT_EQ(show.Cell(0, 0), c.off);
  }
}

TEST(WizardParameterDimmers, TextAndLegacyKeys) {
  TDimmersShow show;
  show.AddCells(2);
  auto p = show.Dimmers();
  EXPECT_EQ(p->GetParameter(),
            "Solo=1,Off=1,EffectId=0,Mirror=0,GroupAsFixture=0,Speed=15,ValueOn=255,ValueOff=0,StartOffTime=0,"
            "Reverse=0,Increase=60,AlternateCountOn=0,AlternateCountOff=1,FadeTimeIn=0,FadeTimeOut=0,UseBPM=0,"
            "UseMasterBPM=1,BPM=12000,BPMDiv=1,VList=255%0");
  // Each value here differs from its default above, so a key lost in reading or writing shows up
  // in the comparison. The star in SelectedName stands for a blank.
  const QString t = QStringLiteral(
      "Solo=0,Off=0,EffectId=5,Mirror=1,GroupAsFixture=1,Speed=7,ValueOn=200,ValueOff=20,StartOffTime=3,Reverse=1,"
      "Increase=90,AlternateCountOn=2,AlternateCountOff=3,FadeTimeIn=4,FadeTimeOut=5,UseBPM=1,UseMasterBPM=0,"
      "BPM=9000,BPMDiv=2,VList=1%2%3,SelectedName=My*preset");
  p->SetParameter(t, {}, true);
  EXPECT_EQ(p->GetParameter(), t);
  EXPECT_EQ(p->SelectedName(), "My preset");

  struct Case {
    const char *keys;
    int effect;
  } cases[] = {
      {"EffectId=3,EffectOnOff=1,Random=1", 1},  // whatever the EffectId
      {"EffectOnOff=1", 2},
      {"EffectAudio=1", 4},
      {"EffectSine=1", 3},
      {"EffectId=9", 9},
  };
  for (const Case &c : cases) {
    p->SetParameter(QLatin1String(c.keys), {}, false);
    EXPECT_EQ(p->EffectId(), c.effect) << c.keys;
  }
  // Increase only when above 0; an empty text gives the defaults, off and solo.
  p->SetParameter(QStringLiteral("Increase=0"), {}, false);
  EXPECT_EQ(p->Increase(), 60);
  p->SetParameter(QString(), {}, false);
  EXPECT_TRUE(p->Off());
  EXPECT_TRUE(p->Solo());
  // An effect number outside the six writes nothing.
  p->SetParameter(dimmerText("EffectId=9"), {}, false);
  // The text has Off=0, so the silence comes from the effect number and not from the off switch.
  show.Run(*p);
  EXPECT_EQ(show.Cell(0, 0), -1);
}

TEST(WizardParameterDimmers, MasterGroupModeLightsEveryCell) {
  TControllerShow show;
  for (int f = 0; f < 2; ++f) {
    // The fixtures start at channels 1 and 5 with four cells each, so channels 1 to 4 belong to
    // the first and 5 to 8 to the second.
    auto d = WizFixture(QStringLiteral("M%1").arg(f + 1), 1 + f * 4, f, {});
    d->ChannelCount = 4;
    for (int k = 0; k < 4; ++k)
      d->DimmerChannels.Add(k);
    show.devices.AddDevice(std::move(d));
  }
  TWizardController &c = show.Make();
  c.GetWizard(0)->WizardParameterDimmers->SetSolo(false);
  c.GetWizard(1)->WizardParameterDimmers->SetSolo(false);
  TWizardParameterDimmers *master = c.MasterWizard->WizardParameterDimmers;
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(master->Entries().size(), 8u) << "one entry per extra dimmer of the master's groups";
  // In group mode the 1 on, 1 off pattern runs over the two fixtures. Cell by cell it would give
  // 255, 0, 255, 0 within each of them.
  master->SetParameter(dimmerText("EffectId=1,AlternateCountOn=1,AlternateCountOff=1,GroupAsFixture=1"), {}, true);
  show.Tick();
  // Group mode: one entry per fixture, its level on every one of its cells.
  for (int ch = 1; ch <= 4; ++ch)
    EXPECT_EQ(show.Channel(ch), 255) << ch;
  for (int ch = 5; ch <= 8; ++ch)
    EXPECT_EQ(show.Channel(ch), 0) << ch;
}
