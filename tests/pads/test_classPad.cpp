/*
 * Drives a single pad through a fixture that supplies the DMX output and the device list, and
 * reads the results back from the pad's fields or from the output channels. Two routes run through
 * the cases. Steps and Execute advance the play, which moves the position and then writes it;
 * UpdateDMX alone pushes a position set by hand into the delay buffer and writes from there. A
 * channel reads -1 until something writes it, so resetting the output before a step shows that
 * this very step wrote. The last cases cover point files on disk, which add point sets to a pad.
 */
#include <gtest/gtest.h>

#include "PadTestUtil.h"
#include "platform/MessageHooks.h"
#include "ui/language.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <set>

// A pad starts with one empty point set and stands at the centre of the 16-bit field, 32767.
// Enabling it with no points must leave that position alone, so a freshly added pad does not jump
// when it starts to play.
TEST(Pad, ANewPadAndItsFirstWrites) {
  TPadFixture f;
  auto pad = f.NewPad();
  EXPECT_EQ(pad->Count(), 1);
  EXPECT_EQ(pad->GetActivePoints()->Count(), 0);
  EXPECT_EQ(pad->x, 32767);
  EXPECT_EQ(pad->y, 32767);
  EXPECT_EQ(pad->GetPadKind(), pkPanTilt);
  EXPECT_EQ(pad->GetInterval(), 10);
  EXPECT_TRUE(pad->GetLoop());
  EXPECT_TRUE(pad->GetTrajectory());
  EXPECT_EQ(pad->GetHeight(), 10);
  pad->SetEnabled(true);
  Steps(*pad, 3);
  for (int c = 1; c <= 8; ++c)
    EXPECT_EQ(f.Ch(c), -1);
  EXPECT_EQ(pad->x, 32767);  // an empty set keeps the position
}

// The expected steps fit 1 + 25.5 * (100 - precision) with the fraction dropped: 50 gives 1276, 99
// gives 26.5 and so 26, and 100 still moves by 1. Values outside 0 to 100 act as the nearer end,
// which is why -20 repeats the result of 0 and 150 that of 100.
TEST(Pad, GlideStepFollowsThePrecision) {
  struct Case {
    int precision;
    int step;
  } cases[] = {{0, 2551}, {50, 1276}, {99, 26}, {100, 1}, {-20, 2551}, {150, 1}};
  for (const auto &c : cases) {
    TPadFixture f;
    auto pad = f.NewPad();
    pad->GetActivePoints()->AddPoint(0, 0);
    // The second point lies far beyond the largest step of 2551, so x after one step is the step
    // size itself and not the arrival at the point.
    pad->GetActivePoints()->AddPoint(60000, 0);
    pad->SetPrecision(c.precision);
    pad->SetEnabled(true);
    Steps(*pad, 1);  // from the first point toward the second
    EXPECT_EQ(pad->x, c.step) << c.precision;
  }
}

TEST(Pad, GlideWithLoopOffStopsAtTheLastPointAndWithLoopOnReturns) {
  for (bool loop : {false, true}) {
    TPadFixture f;
    f.AddMovingHead(QStringLiteral("MH"), 1);
    auto pad = f.NewPad();
    pad->SetSelectedDevicesList({QStringLiteral("MH")});
    TPadPoints *set = pad->GetActivePoints();
    set->AddPoint(0, 0);           // A
    set->AddPoint(2551, 0);        // B
    set->AddPoint(2551, 2551);     // C
    // Precision 0 gives steps of 2551, exactly the length of the legs A to B and B to C, so one
    // step lands on the next point. The diagonal from C back to A also takes one step, because x
    // and y both move by 2551 in it.
    pad->SetPrecision(0);
    pad->SetLoop(loop);
    pad->SetEnabled(true);
    std::vector<std::pair<int, int>> path;
    for (int i = 0; i < 6; ++i) {
      Steps(*pad, 1);
      path.emplace_back(pad->x, pad->y);
    }
    const std::vector<std::pair<int, int>> expected =
        loop ? std::vector<std::pair<int, int>>{{2551, 0}, {2551, 2551}, {0, 0}, {2551, 0}, {2551, 2551}, {0, 0}}
             : std::vector<std::pair<int, int>>{{2551, 0}, {2551, 2551}, {2551, 2551}, {2551, 2551}, {2551, 2551},
                                                {2551, 2551}};
    EXPECT_EQ(path, expected) << "loop " << loop;
    // Every step writes where the play is (loop off: C, again and again).
    f.po.ResetChannelsFull();
    // This is the seventh step. With loop on, the sixth ended on A, so this one reaches B, where y
    // is 0; with loop off the pad still stands on C.
    Steps(*pad, 1);
    EXPECT_EQ(f.Ch(2), loop ? 0 : 9);  // tilt: 2551 div 256
  }
}

// With one point there is nothing to glide between, so the first step puts the pad on it. The
// moving head's four channels are coarse pan, coarse tilt, fine pan, fine tilt: x 0x1234 gives
// 0x12 on channel 1 and 0x34 on channel 3.
TEST(Pad, ASinglePointIsReachedAtOnceAndWrittenAtEveryStep) {
  TPadFixture f;
  f.AddMovingHead(QStringLiteral("MH"), 1);
  auto pad = f.NewPad();
  pad->SetSelectedDevicesList({QStringLiteral("MH")});
  pad->GetActivePoints()->AddPoint(0x1234, 0x5678);
  pad->SetEnabled(true);
  for (int i = 0; i < 3; ++i) {
    // Clearing the output on each pass shows that a pad standing still writes its position again,
    // and does not rely on values left from the step before.
    f.po.ResetChannelsFull();
    Steps(*pad, 1);
    EXPECT_EQ(pad->x, 0x1234);
    EXPECT_EQ((std::array{f.Ch(1), f.Ch(2), f.Ch(3), f.Ch(4)}), (std::array{0x12, 0x56, 0x34, 0x78}));
  }
}

TEST(Pad, RandomJumpsPickAnyIndexTheCurrentOneIncluded) {
  TPadFixture f;
  auto pad = f.NewPad();
  for (uint16_t i = 0; i < 4; ++i)
    pad->GetActivePoints()->AddPoint(static_cast<uint16_t>(i * 1000), 0);
  pad->SetTrajectory(false);
  pad->SetRandom(true);
  pad->SetEnabled(true);
  std::set<int> seen;
  // -2 matches no point index, so the first step cannot count as a repeat. A later repeat shows
  // that the draw does not exclude the point the pad already stands on.
  int repeats = 0, last = -2;
  for (int i = 0; i < 200; ++i) {
    Steps(*pad, 1);
    seen.insert(pad->Sequence);
    repeats += pad->Sequence == last;
    last = pad->Sequence;
  }
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_GT(repeats, 0);
}

// With trajectory off the first step lands on the first point, 10, whereas a glide's first step
// already leaves that point for the second.
TEST(Pad, JumpsInOrderWrapWithLoopAndStayWithout) {
  for (bool loop : {true, false}) {
    TPadFixture f;
    auto pad = f.NewPad();
    pad->GetActivePoints()->AddPoint(10, 0);
    pad->GetActivePoints()->AddPoint(20, 0);
    pad->SetTrajectory(false);
    pad->SetLoop(loop);
    pad->SetEnabled(true);
    std::vector<int> xs;
    for (int i = 0; i < 4; ++i) {
      Steps(*pad, 1);
      xs.push_back(pad->x);
    }
    EXPECT_EQ(xs, loop ? std::vector<int>({10, 20, 10, 20}) : std::vector<int>({10, 20, 20, 20}));
  }
}

// Fixture i of n is offset from the pad's coarse pan by lens * ((n - 1) / 2 - i), and the result
// is held within 1 to 254. Four fixtures with lens 2 at pan 128 get offsets 3, 1, -1, -3, so 131,
// 129, 127, 125. At pan 0 with lens 10 the three sums are 10, 0 and -10, and the last two become
// 1. A negative lens reverses the fan.
TEST(Pad, PanIsKeptInsideOneTo254AndLensSpreadsTheFixtures) {
  struct Case {
    uint16_t x;
    int fixtures;
    int lens;
    std::vector<int> pans;
  } cases[] = {
      {0, 1, 0, {1}},
      {65535, 1, 0, {254}},
      {0, 3, 10, {10, 1, 1}},
      {65535, 3, -10, {245, 254, 254}},
      {128 * 256, 4, 2, {131, 129, 127, 125}},
      {128 * 256, 3, 2, {130, 128, 126}},
  };
  for (const auto &c : cases) {
    TPadFixture f;
    QStringList names;
    for (int i = 0; i < c.fixtures; ++i) {
      names << QStringLiteral("MH%1").arg(i);
      f.AddMovingHead(names.back(), 1 + i * 4);
    }
    auto pad = f.NewPad();
    pad->SetSelectedDevicesList(names);
    pad->SetLens(c.lens);
    pad->y = 65535;
    pad->x = c.x;
    pad->UpdateDMX();
    for (int i = 0; i < c.fixtures; ++i) {
      EXPECT_EQ(f.Ch(1 + i * 4), c.pans[static_cast<size_t>(i)]) << c.x << " lens " << c.lens << " fixture " << i;
      EXPECT_EQ(f.Ch(2 + i * 4), 255);  // tilt runs the full range
    }
  }
}

TEST(Pad, ASecondPanTiltGetsTheSameValuesAndTheDelayStillStepsOnce) {
  TPadFixture f;
  f.AddMovingHead(QStringLiteral("A"), 1, true);
  f.AddMovingHead(QStringLiteral("B"), 11);
  auto pad = f.NewPad();
  // The delay counts positions in this list, not fixtures found. "Unknown" is in no device list
  // but still holds position 1, so B at position 2 reads buffer entry 2. A's second pan and tilt
  // share entry 0 with its first pair.
  pad->SetSelectedDevicesList({QStringLiteral("A"), QStringLiteral("Unknown"), QStringLiteral("B")});
  pad->SetBuffer(1);
  for (uint16_t v : {0x0100, 0x0200, 0x0300})  // each push becomes the newest
    pad->AddPoint(v, v);
  pad->x = pad->y = 0x0400;
  pad->UpdateDMX();  // entries: 0x04, 0x03, 0x02, 0x01
  EXPECT_EQ(f.Ch(1), 4);
  EXPECT_EQ(f.Ch(5), 4);  // second pan
  EXPECT_EQ(f.Ch(6), 4);
  EXPECT_EQ(f.Ch(11), 2);  // two targets later: the unknown fixture still takes a delay
}

// Target k reads the buffer entry k * 10, capped at 490, so channels 50 to 60 share one entry.
// Channel 2 reads entry 10, which holds 489, and carries its low byte, 233. One-axis pads write
// the low byte of y, unlike pan/tilt pads, whose coarse channels take the high byte.
TEST(Pad, DelayedChannelsFollowOlderValuesUpTo490) {
  TPadFixture f;
  auto pad = f.NewPad(pkPSine);
  for (int c = 1; c <= 60; ++c)
    pad->SelectedChannels.Add(c);
  pad->StartUpdate();
  pad->SetBuffer(10);
  pad->EndUpdate();
  for (int i = 0; i < 499; ++i)
    pad->AddPoint(0, static_cast<uint16_t>(i));  // entry k holds 498 - k after the next push
  pad->y = 1000;
  pad->UpdateDMX();  // entry 0 = 1000, entry k = 499 - k
  EXPECT_EQ(f.Ch(1), 1000 & 0xFF);
  for (int k = 1; k < 60; ++k) {
    const int delay = std::min(10 * k, 490);
    EXPECT_EQ(f.Ch(k + 1), (499 - delay) & 0xFF) << "channel " << k;
  }
}

// A negative delay would index before the start of the buffer for later targets: target 99 would
// ask for entry -693. It has to act as 0, so that all 100 channels read entry 0.
TEST(Pad, NegativeDelayKeepsEveryTargetOnTheNewestValue) {
  TPadFixture f;
  auto pad = f.NewPad(pkPSine);
  for (int c = 1; c <= 100; ++c)
    pad->SelectedChannels.Add(c);
  pad->SetBuffer(-7);
  pad->y = 42;
  pad->UpdateDMX();
  for (int c = 1; c <= 100; ++c)
    ASSERT_EQ(f.Ch(c), 42);
}

// The sine values are 127 + 128 * sin(0.2 * n) at precision 0, fraction dropped: step 1 gives
// 152.4, so 152, and step 5 gives 234.7, so 234. The step wave swings between 127 - 128, held at
// 0, and 255. Without loop it changes level at each step, or every second step at precision 2;
// with loop and three channels it is high once in four steps.
TEST(Pad, OneAxisWavesWithTheirDefaultsAndSettings) {
  struct Case {
    int kind;
    int base, amplitude, precision;
    bool loop;
    int channels;
    std::vector<int> values;
  } cases[] = {
      {pkPSine, 127, 128, 0, true, 1, {152, 176, 199, 218, 234}},
      {pkPRamp1, 127, 128, 0, true, 1, {0, 1, 3, 6, 9}},
      {pkPRamp2, 127, 128, 0, true, 1, {255, 255, 253, 250, 247}},
      {pkPStep, 127, 128, 0, false, 1, {0, 255, 0, 255, 0}},
      {pkPStep, 127, 128, 0, true, 3, {0, 0, 0, 255, 0, 0, 0, 255}},
      {pkPStep, 127, 128, 2, false, 1, {255, 0, 0, 255, 255, 0}},
      {pkPSine, 127, 128, -50, true, 1, {152, 176, 199, 218, 234}},  // clamped to 0
      {pkPSine, 127, 128, 500, true, 1, {128, 129, 130}},             // clamped to 100
      {pkPStep, 127, 128, -2, false, 1, {0, 255, 0}},                 // clamped to 0
      {pkPRamp1, 127, 128, -40, true, 1, {0, 1, 3}},                   // clamped: never runs backwards
  };
  for (const auto &c : cases) {
    TPadFixture f;
    auto pad = f.NewPad(c.kind);
    // The channel count matters to the looped step wave, whose period here is the number of
    // channels plus one.
    for (int ch = 1; ch <= c.channels; ++ch)
      pad->SelectedChannels.Add(ch);
    pad->SetBasePoint(static_cast<uint8_t>(c.base));
    pad->SetAmplitude(static_cast<uint8_t>(c.amplitude));
    pad->SetPrecision(c.precision);
    pad->SetLoop(c.loop);
    pad->SetEnabled(true);
    std::vector<int> values;
    for (size_t i = 0; i < c.values.size(); ++i) {
      Steps(*pad, 1);
      values.push_back(pad->y);
    }
    EXPECT_EQ(values, c.values) << "kind " << c.kind << " precision " << c.precision;
  }
}

// Base 50 and amplitude 50 span 0 to 100 without touching the byte limits, so both ends of the
// ramp show up in the values. The sample at index 100 is the far end, and the one after it starts
// the next period.
TEST(Pad, RampsRunTheirWholePeriod) {
  for (int kind : {pkPRamp1, pkPRamp2}) {
    TPadFixture f;
    auto pad = f.NewPad(kind);
    pad->SetBasePoint(50);
    pad->SetAmplitude(50);
    pad->SetEnabled(true);
    std::vector<int> values;
    for (int i = 0; i < 102; ++i) {
      Steps(*pad, 1);
      values.push_back(pad->y);
    }
    EXPECT_EQ(values.front(), kind == pkPRamp1 ? 0 : 100);
    EXPECT_EQ(values[100], kind == pkPRamp1 ? 100 : 0);
    EXPECT_EQ(values[101], values.front());  // 101 steps a period
  }
}

// The time factor stretches the interval by a percentage, fraction dropped: 10 with 50 steps after
// 15 ticks, 3 with 50 after 4.5 and so 4. With audio on, a step comes where the beat turns from
// false to true, so the held beat at tick 3 gives none. Audio2x also steps where it falls, at
// ticks 4 and 6.
TEST(Pad, StepsFollowTheIntervalTheTimeFactorAndTheBeat) {
  struct Case {
    int interval, factor;
    bool audio, audio2x;
    std::vector<bool> beat;  // per tick
    std::vector<int> stepTicks;
  } cases[] = {
      {10, 0, false, false, std::vector<bool>(30, false), {10, 20, 30}},
      {10, 50, false, false, std::vector<bool>(30, false), {15, 30}},
      {10, -50, false, false, std::vector<bool>(10, false), {5, 10}},
      {3, 50, false, false, std::vector<bool>(8, false), {4, 8}},
      {10, 0, true, false, {false, true, true, false, true, false, false}, {2, 5}},
      {10, 0, true, true, {false, true, true, false, true, false, false}, {2, 4, 5, 6}},
  };
  for (const auto &c : cases) {
    TPadFixture f;
    auto pad = f.NewPad(pkPSine);
    pad->SetInterval(c.interval);
    pad->SetTimeFactor(c.factor);
    pad->FAudio = c.audio;
    pad->FAudio2x = c.audio2x;
    pad->SetEnabled(true);
    std::vector<int> stepTicks;
    for (size_t t = 0; t < c.beat.size(); ++t) {
      // EffectCount changes when the pad steps, so comparing it around Execute finds the ticks
      // that stepped without looking at the wave's values.
      const uint16_t before = pad->EffectCount;
      pad->Execute(false, false, c.beat[t]);
      if (pad->EffectCount != before)
        stepTicks.push_back(static_cast<int>(t) + 1);
    }
    EXPECT_EQ(stepTicks, c.stepTicks) << c.interval << " " << c.factor << " audio " << c.audio << c.audio2x;
  }
}

TEST(Pad, AKindOf10OrMoreNeitherStepsNorWrites) {
  for (int kind : {10, 44, -1}) {
    TPadFixture f;
    auto pad = f.NewPad(kind);
    pad->SelectedChannels.Add(1);
    pad->GetActivePoints()->AddPoint(100, 100);
    pad->SetEnabled(true);
    pad->x = 5;
    Steps(*pad, 5);
    pad->UpdateDMX();
    EXPECT_EQ(f.Ch(1), -1);
    EXPECT_EQ(pad->x, 5);
    // Entry 0 is where UpdateDMX puts the newest position, so a 0 here shows that an unknown kind
    // does not fill the delay buffer either.
    EXPECT_EQ(pad->PadBuffer[0].y, 0);
  }
}

TEST(Pad, PointSetOperations) {
  TPadFixture f;
  auto pad = f.NewPad();
  pad->Add();
  pad->Add();
  ASSERT_EQ(pad->Count(), 3);
  EXPECT_EQ(pad->GetActivePointsIndex(), 2);
  // changePoints takes a byte spread over the sets: with three of them 0 selects the first, 128
  // the middle one and 255 the last.
  pad->changePoints(255);
  EXPECT_EQ(pad->GetActivePointsIndex(), 2);
  pad->changePoints(0);
  EXPECT_EQ(pad->GetActivePointsIndex(), 0);
  pad->changePoints(128);
  EXPECT_EQ(pad->GetActivePointsIndex(), 1);
  // Prior and Next wrap round: from index 1 two steps back go through 0 to 2, and one step forward
  // from 2 returns to 0. An index beyond the last set leaves the choice as it was.
  pad->Prior();
  pad->Prior();
  EXPECT_EQ(pad->GetActivePointsIndex(), 2);
  pad->Next();
  EXPECT_EQ(pad->GetActivePointsIndex(), 0);
  pad->SetActivePointsIndex(7);
  EXPECT_EQ(pad->GetActivePointsIndex(), 0);
  pad->Delete();  // the first removed: the last becomes active
  EXPECT_EQ(pad->Count(), 2);
  EXPECT_EQ(pad->GetActivePointsIndex(), 1);
  pad->Delete();
  pad->Delete();
  EXPECT_EQ(pad->Count(), 1);  // never without a set

  pad->x = 1000;
  pad->y = 1000;
  pad->AddCurrentPoint();
  // 1200 is close enough to the stored 1000 to count as the same point, so the point is moved and
  // the count stays 1. At 5000 the distance is large enough for a second point.
  pad->x = 1200;
  pad->AddCurrentPoint();  // lies at the first point: that point moves
  ASSERT_EQ(pad->GetActivePoints()->Count(), 1);
  EXPECT_EQ((*pad->GetActivePoints())[0].x, 1200);
  pad->x = 5000;
  pad->AddCurrentPoint();
  EXPECT_EQ(pad->GetActivePoints()->Count(), 2);

  auto target = f.NewPad();
  pad->Add();
  // The target already had one set of its own. Ending with two shows that Duplicate replaces the
  // target's sets instead of adding to them, and takes over the active index as well.
  pad->Duplicate(target.get());
  EXPECT_EQ(target->Count(), 2);
  EXPECT_EQ(target->GetActivePointsIndex(), 1);
  EXPECT_EQ(target->Set(0)->Count(), 2);
}

// A coarse nudge is 256 and a fine one is 1. A nudge that would leave 0 to 65535 is dropped, not
// cut to the limit: DecTilt at 255 keeps 255 and does not go to 0. SetPan and SetFinePan replace
// the high and low byte separately.
TEST(Pad, NudgesMoveWithinTheField) {
  TPadFixture f;
  auto pad = f.NewPad();
  pad->x = 65279;
  pad->AddPan();
  EXPECT_EQ(pad->x, 65535);
  pad->AddPan();
  EXPECT_EQ(pad->x, 65535);
  pad->AddFinePan();
  EXPECT_EQ(pad->x, 65535);
  pad->y = 255;
  pad->DecTilt();
  EXPECT_EQ(pad->y, 255);
  pad->DecFineTilt();
  EXPECT_EQ(pad->y, 254);
  pad->SetPan(0x12);
  pad->SetFinePan(0x34);
  pad->SetTilt(256);  // not a byte: ignored
  EXPECT_EQ(pad->x, 0x1234);
  EXPECT_EQ(pad->y, 254);
}

// Spot covers channels 10 to 13, and these go from the X, Y and plain lists while the foreign
// channel 5 stays. The name matches without regard to case. Channel 12 was entered twice and one
// entry remains, so a removal takes out one occurrence per channel.
TEST(Pad, RemovingAFixtureRemovesItsChannelsWhereverTheyStand) {
  TPadFixture f;
  f.AddMovingHead(QStringLiteral("Spot"), 10);
  auto pad = f.NewPad(pkXY);
  pad->SetSelectedDevicesList({QStringLiteral("Wash"), QStringLiteral("spot")});
  for (int c : {10, 5, 13})
    pad->SelectedChannelsX.Add(c);
  pad->SelectedChannelsY.Add(11);
  pad->SelectedChannels.Add(12);
  pad->SelectedChannels.Add(12);
  pad->RemoveDeviceFromAnyPad(QStringLiteral("Spot"));
  EXPECT_EQ(pad->SelectedDevicesList(), QStringList{QStringLiteral("Wash")});
  EXPECT_EQ(pad->SelectedChannelsX.GetCommaText(), QStringLiteral("5"));
  EXPECT_EQ(pad->SelectedChannelsY.Count(), 0);
  EXPECT_EQ(pad->SelectedChannels.GetCommaText(), QStringLiteral("12"));
}

TEST(Pad, XYColourWheelAndColourPadsWriteTheirTargets) {
  TPadFixture f;
  auto pad = f.NewPad(pkXY);
  pad->SelectedChannelsY.Add(1);
  pad->SelectedChannelsY.Add(0);       // outside: skipped
  pad->SelectedChannelsY.Add(24577);   // outside: skipped
  pad->SelectedChannelsX.Add(2);
  pad->x = 0x4000;
  pad->y = 0x8000;
  pad->UpdateDMX();
  EXPECT_EQ(f.Ch(1), 0x80);
  EXPECT_EQ(f.Ch(2), 0x40);

  // A uniformly red image gives the same colour wherever the pad stands, so the case does not
  // depend on x and y. It is handed over by pointer and is declared before the pad, so it outlives
  // it.
  QImage red(256, 256, QImage::Format_ARGB32);
  red.fill(qRgb(255, 0, 0));
  auto d = std::make_unique<TDevice>();
  d->DeviceName = QStringLiteral("Par");
  d->StartChannel = 20;
  d->ChannelCount = 3;
  d->SetUVAvailable(true);
  // Device channels count from 1 at the start channel, so UV channel 3 of a device starting at 20
  // is output channel 22.
  d->SetUVChannel(3);
  f.devices.AddDevice(std::move(d));
  auto colour = f.NewPad(pkLEDColor1);
  colour->SetImage1(&red);
  colour->SetSelectedDevicesList({QStringLiteral("Par")});
  colour->UpdateDMX();
  EXPECT_NE(f.Ch(22), -1);  // UV from the picked red
  colour->SetUseUVChannel(false);
  f.po.ResetChannelsFull();
  colour->UpdateDMX();
  EXPECT_EQ(f.Ch(22), -1);
}

// ---------------------------------------------------------------------------------------------
// Point files

namespace {
// A temporary folder that is deleted together with this object. Write creates missing parent
// folders, so names such as "points/a.points" work. Its ASSERT_TRUE leaves only Write on failure;
// the calling test goes on.
struct TPointFiles {
  QTemporaryDir dir;
  QString Path(const QString &name) const { return dir.filePath(name); }
  void Write(const QString &name, const QByteArray &text) const {
    QDir().mkpath(QFileInfo(Path(name)).path());
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
};
}  // namespace

TEST(PadPointFiles, SavingAppendsTheExtensionOnlyWhenThereIsNone) {
  TPointFiles files;
  TPadFixture f;
  auto pad = f.NewPad();
  pad->GetActivePoints()->AddPoint(1, 2);
  pad->SavePoints(files.Path(QStringLiteral("circle")), true);
  pad->SavePoints(files.Path(QStringLiteral("other.xml")), false);
  EXPECT_TRUE(QFile::exists(files.Path(QStringLiteral("circle.points"))));
  EXPECT_TRUE(QFile::exists(files.Path(QStringLiteral("other.xml"))));
  QFile file(files.Path(QStringLiteral("circle.points")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  EXPECT_TRUE(text.contains(R"(<pointsdef autoload="true">)")) << text.toStdString();
  EXPECT_TRUE(text.contains(R"(<point x1="1" y1="2" />)")) << text.toStdString();
}

// A well-formed file with another root or without a points element is refused silently, while
// broken XML, a coordinate that is not a number and a missing file each report lErrInvalidFile.
// The file with "seven" has a valid point first, which checks that no half-read set stays in the
// pad. Loading the same file twice adds two sets, the newest being active.
TEST(PadPointFiles, LoadingAddsAnActiveSetOrChangesNothing) {
  TPointFiles files;
  files.Write(QStringLiteral("good.points"),
              R"(<pointsdef autoload="false"><points><point x1="7" y1="8"/></points></pointsdef>)");
  files.Write(QStringLiteral("wrongroot.points"), R"(<other><points><point x1="7"/></points></other>)");
  files.Write(QStringLiteral("nopoints.points"), R"(<pointsdef autoload="true"/>)");
  files.Write(QStringLiteral("malformed.points"), R"(<pointsdef><points><point x1="7")");
  files.Write(QStringLiteral("text.points"), R"(<pointsdef><points><point x1="1"/><point x1="seven"/></points></pointsdef>)");

  TScopedMessageCapture messages;
  TPadFixture f;
  auto pad = f.NewPad();
  EXPECT_FALSE(pad->LoadPoints(files.Path(QStringLiteral("wrongroot.points"))));
  EXPECT_FALSE(pad->LoadPoints(files.Path(QStringLiteral("nopoints.points"))));
  EXPECT_TRUE(messages.errors.isEmpty());
  for (const char *bad : {"malformed.points", "text.points", "missing.points"}) {
    EXPECT_FALSE(pad->LoadPoints(files.Path(QString::fromLatin1(bad))));
    EXPECT_EQ(pad->Count(), 1) << bad;  // the pad is unchanged
  }
  EXPECT_EQ(messages.errors, QStringList(3, lErrInvalidFile));

  EXPECT_TRUE(pad->LoadPoints(files.Path(QStringLiteral("good.points"))));
  EXPECT_TRUE(pad->LoadPoints(files.Path(QStringLiteral("good.points"))));
  EXPECT_EQ(pad->Count(), 3);
  EXPECT_EQ(pad->GetActivePointsIndex(), 2);
  EXPECT_EQ((*pad->GetActivePoints())[0].y, 8);
}

// Of these files only a and d load: the flag must be present and true, in upper or lower case, and
// the extension must be .points. Together with the pad's own empty set that makes three, added in
// the order of the file names.
TEST(PadPointFiles, AutoLoadTakesOnlyTheFilesMarkedForIt) {
  TPointFiles files;
  files.Write(QStringLiteral("points/a.points"),
              R"(<pointsdef autoload="true"><points><point x1="1"/></points></pointsdef>)");
  files.Write(QStringLiteral("points/b.points"),
              R"(<pointsdef autoload="false"><points><point x1="2"/></points></pointsdef>)");
  files.Write(QStringLiteral("points/c.points"), R"(<pointsdef><points><point x1="3"/></points></pointsdef>)");
  files.Write(QStringLiteral("points/d.points"),
              R"(<pointsdef autoload="TRUE"><points><point x1="4"/><point x1="5"/></points></pointsdef>)");
  files.Write(QStringLiteral("points/e.txt"), R"(<pointsdef autoload="true"><points/></pointsdef>)");
  TPadFixture f;
  auto pad = f.NewPad();
  // AutoLoad gets the parent folder with its closing slash and looks in the "points" folder below
  // it.
  pad->AutoLoad(files.dir.path() + u'/');
  ASSERT_EQ(pad->Count(), 3);
  EXPECT_EQ(pad->Set(1)->Count(), 1);
  EXPECT_EQ(pad->Set(2)->Count(), 2);
}
