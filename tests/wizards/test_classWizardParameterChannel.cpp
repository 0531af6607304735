/*
 * Drives a TWizardParameterChannel through simulated output cycles and checks which values reach
 * the fixtures' coarse, fine and gobo channels. Tests build their own TWizardShow, which holds the
 * devices, groups, live selection, controller and output buffer, configure a channel by a
 * key=value text or by setters, and then run it cycle by cycle. Timing is counted in cycles, so
 * the number and order of Run calls is part of what is tested. A reading of -1 means that nothing
 * was written, which differs from a written 0. The clock, the tempo, the random generator and the
 * table of named channel values are global, so a test that changes them affects those that run
 * later in the same process.
 */
#include <gtest/gtest.h>

#include "WizardTestUtil.h"
#include "engine/BPM.h"
#include "platform/Random.h"
#include "wizards/classWizardParameterItem.h"

namespace {
// Runs n cycles and returns the dimmer (coarse) of fixture f in each.
std::vector<int> trace(TWizardShow &show, TWizardParameterChannel &p, int n, int f = 0) {
  // Each Run moves the effect on, so a second trace of the same p continues where the first one
  // ended.
  std::vector<int> v;
  for (int i = 0; i < n; ++i) {
    show.Run(p);
    v.push_back(show.Dim(f));
  }
  return v;
}

// Only exactly 255 counts as on. An unwritten channel (-1), an off value and any level in between
// all become 0, so this form cannot tell silence from a written 0.
std::vector<int> onOff(const std::vector<int> &dims) {
  std::vector<int> v;
  for (int d : dims)
    v.push_back(d == 255 ? 1 : 0);
  return v;
}
}  // namespace

TEST(WizardParameterChannel, OffAndStartDelay) {
  TWizardShow show;
  show.AddDimmers(2);
  auto p = show.Channel();
  show.Run(*p);
  EXPECT_EQ(show.Dim(0), -1) << "off writes nothing";
  p->SetOff(false);
  p->SetStartOffTime(10);
  // Twelve cycles cover the whole delay of 10: v[0] to v[9] stay unwritten and the eleventh cycle,
  // v[10], is the first to give light.
  const auto v = trace(show, *p, 12);
  EXPECT_EQ(std::vector<int>(v.begin(), v.begin() + 10), std::vector<int>(10, -1));
  EXPECT_EQ(v[10], 255);
  // Switched off and on: the delay starts again.
  p->SetOff(true);
  show.Run(*p);
  p->SetOff(false);
  EXPECT_EQ(trace(show, *p, 1)[0], -1);
  // A negative delay keeps it silent, and its counter stops at the top.
  p->SetStartOffTime(-1);
  EXPECT_EQ(trace(show, *p, 3), std::vector<int>(3, -1));
}

TEST(WizardParameterChannel, OnOffBlocks) {
  struct Case {
    int groups, on, off;
    bool mirror;
    std::vector<int> first, second;
  } cases[] = {
      {6, 2, 1, false, {1, 1, 0, 1, 1, 0}, {0, 0, 1, 0, 0, 1}},
      {4, 0, 1, false, {1, 1, 1, 1}, {0, 0, 0, 0}},
      {5, 1, 1, true, {1, 0, 1, 0, 1}, {0, 1, 0, 1, 0}},  // groups 0..2 mirrored onto 4..2
      {6, 1, 2, true, {1, 0, 0, 0, 0, 1}, {0, 1, 1, 1, 1, 0}},
  };
  // Blocks are counted over the groups: 2 on and 1 off over six groups gives 1,1,0,1,1,0, and the
  // next step inverts it. With 0 on there are no blocks, so all groups switch together. With
  // mirroring only the first half is counted: 1 on and 2 off over six groups gives 1,0,0 for
  // groups 0 to 2, copied onto 5 to 3.
  for (const Case &c : cases) {
    TWizardShow show;
    show.AddDimmers(c.groups);
    auto p = show.Channel();
    p->SetParameter(QStringLiteral("Off=0,EffectId=1,Speed=0,ValueOn=255,ValueOff=0,AlternateCountOn=%1,"
                                   "AlternateCountOff=%2,Mirror=%3,UseMasterBPM=1,BPM=12000,BPMDiv=1")
                        .arg(c.on)
                        .arg(c.off)
                        .arg(c.mirror ? 1 : 0),
                    {}, false);
    show.Run(*p);  // the restart: values at once, not inverted
    EXPECT_EQ(onOff(show.Dims()), c.first) << c.groups << "/" << c.on << "/" << c.off;
    show.Run(*p);  // speed 0 counts as 1: the next step comes in the next cycle, then every second
    EXPECT_EQ(onOff(show.Dims()), c.second);
    show.Run(*p);
    EXPECT_EQ(onOff(show.Dims()), c.second);
    show.Run(*p);
    EXPECT_EQ(onOff(show.Dims()), c.first);
  }
}

TEST(WizardParameterChannel, StepClock) {
  TWizardShow show;
  show.AddDimmers(1);
  auto p = show.Channel();
  p->SetParameter("Off=0,EffectId=1,Speed=10,ValueOn=255,ValueOff=0,UseMasterBPM=1,BPM=12000,BPMDiv=1", {}, false);
  std::vector<int> steps;
  // -2 can be neither a level nor the unwritten -1, so the first cycle is recorded as a change
  // whatever it shows.
  int last = -2;
  for (int cycle = 1; cycle <= 34; ++cycle) {
    show.Run(*p);
    if (show.Dim(0) != last)
      steps.push_back(cycle);
    last = show.Dim(0);
  }
  // Speed 10 gives a first interval of 10 cycles and then 11 for each further one: 1, 11, 22, 33.
  // The loop ends at 34, just past the last expected change.
  EXPECT_EQ(steps, std::vector<int>({1, 11, 22, 33}));

  // By tempo: the counter drops by the real output period per cycle.
  struct Case {
    // Output period in milliseconds. At 40 ms a 500 ms beat is 12.5 cycles, so the later gaps
    // alternate between 13 (13 to 26) and 12 (26 to 38) and the tempo does not drift. At 25 ms the
    // beat is exactly 20 cycles (21 to 41).
    int clock;
    std::vector<int> steps;
  } cases[] = {{40, {1, 2, 13, 26, 38}}, {25, {1, 2, 21, 41}}};  // 500 ms: 12.5 and 20 cycles
  for (const Case &c : cases) {
    CLOCK_TIME = c.clock;
    RecalcBPM(120, 1);
    TWizardShow tempo;
    // Set again once the show exists, so the cycles run with this case's period whatever building
    // the show leaves in the global.
    CLOCK_TIME = c.clock;
    tempo.AddDimmers(1);
    auto q = tempo.Channel();
    q->SetParameter("Off=0,EffectId=1,ValueOn=255,UseBPM=1,UseMasterBPM=1,BPM=12000,BPMDiv=1", {}, false);
    std::vector<int> seen;
    int prev = -2;
    for (int cycle = 1; cycle <= 45; ++cycle) {
      tempo.Run(*q);
      if (tempo.Dim(0) != prev)
        seen.push_back(cycle);
      prev = tempo.Dim(0);
    }
    EXPECT_EQ(seen, c.steps) << c.clock;
  }
  // The last case leaves the global period at 25 ms. Later tests in the process count cycles too,
  // so the clock and the tempo derived from it are put back to 40 ms and 120.
  CLOCK_TIME = 40;
  RecalcBPM(120, 1);
}

TEST(WizardParameterChannel, FadeIn16Bit) {
  TWizardShow show;
  show.AddDimmers(1);
  auto p = show.Channel();
  p->SetParameter("Off=0,EffectId=4,ValueOn=255,ValueOff=0,DoFadeIn=1,DoFadeTimeIn=4,BPM=12000,BPMDiv=1", {}, false);
  show.Run(*p);  // restart at off: 0
  EXPECT_EQ(show.Dim(0), 0);
  std::vector<int> words;
  for (int i = 0; i < 5; ++i) {
    // Execute is called directly here, so the output is cleared by hand before each cycle.
    // Otherwise a value left from the cycle before could pass for a new one.
    show.po.ResetChannelsFull();
    p->Execute(false, 255, true, false);
    words.push_back(show.Dim(0) * 256 + show.Fine(0));
  }
  // The full distance is 255 * 257 = 65535. Over 4 cycles that is 16383 per step after truncation,
  // so four steps reach 65532 and a fifth covers the remaining 3 without overshooting.
  EXPECT_EQ(words, std::vector<int>({16383, 32766, 49149, 65532, 65535}));
  // A short distance over a long fade still arrives.
  p->SetParameter("Off=0,EffectId=4,ValueOn=1,ValueOff=0,DoFadeIn=1,DoFadeTimeIn=1000,BPM=12000,BPMDiv=1", {}, false);
  show.Run(*p);
  int word = 0;
  // The distance is 257 over 1000 cycles, less than one unit per cycle, and a step truncated to 0
  // would never move. Arrival within 300 cycles fits a smallest step of 1, which ends the fade
  // well before its nominal time.
  for (int i = 0; i < 300; ++i) {
    show.po.ResetChannelsFull();
    p->Execute(false, 255, true, false);
    word = show.Dim(0) * 256 + show.Fine(0);
  }
  EXPECT_EQ(word, 257);
}

TEST(WizardParameterChannel, SineSwingsBetweenOffAndOn) {
  struct Case {
    int on, off;
  } cases[] = {{255, 0}, {200, 50}, {50, 200}};
  // The last case has the on value below the off value. The range stays the same and the wave
  // still begins at the higher of the two, here the off value.
  for (const Case &c : cases) {
    TWizardShow show;
    show.AddDimmers(1);
    auto p = show.Channel();
    p->SetParameter(QStringLiteral("Off=0,EffectId=3,Speed=1,ValueOn=%1,ValueOff=%2,BPM=12000,BPMDiv=1")
                        .arg(c.on)
                        .arg(c.off),
                    {}, false);
    std::vector<int> words;
    for (int i = 0; i < 8; ++i) {
      show.Run(*p);
      words.push_back(show.Dim(0) * 256 + show.Fine(0));
    }
    // Multiplying by 257 puts the same byte into the coarse and the fine half, so 255 becomes
    // 65535 and 200 becomes 51400.
    const int lo = std::min(c.on, c.off) * 257, hi = std::max(c.on, c.off) * 257;
    EXPECT_EQ(words[0], hi) << "a quarter wave per cycle at speed 1";
    EXPECT_EQ(words[2], lo);
    EXPECT_EQ(words[4], hi) << "4 cycles per wave";
    // Checks the cycles between the peaks as well, so rounding or a wrapped 16-bit value cannot
    // leave the range unnoticed.
    for (int w : words) {
      EXPECT_GE(w, lo);
      EXPECT_LE(w, hi);
    }
  }
}

TEST(WizardParameterChannel, ValueListWithNamesAndStopOnLast) {
  // The table of names is global. It is emptied first because the numbers expected below depend on
  // "Open Star" being its only entry for this channel type.
  GlobalChannelParamClear();
  TDeviceParameterList *names = ChannelTypeParam(CHANNEL_GOBO1);
  ASSERT_NE(names, nullptr);
  names->AddNew("Open Star", "A");
  TWizardShow show;
  show.AddDimmers(2);
  auto values = std::make_unique<TDeviceParametersValues>();
  // Only fixture 0 learns the name, with the value 40. Fixture 1 stays without it to show the
  // fallback to 0.
  values->AddParameterValue("Open Star", "A", 40, 7, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, QChar(u'A'));
  show.devices.Get(0)->ParametersValues[CHANNEL_GOBO1] = std::move(values);
  auto p = show.Channel(frfGobo);
  // In the text "%" separates the list items and "~" stands for a blank within a name.
  p->SetParameter("Off=0,EffectId=5,Speed=0,StopOnLast=1,VList=255%Open~Star%0,BPM=12000,BPMDiv=1", {}, false);
  // A name is held as a negative number, which keeps it apart from plain channel values. Each
  // fixture resolves it for itself, so the same -1 becomes 40 on one and 0 on the other.
  EXPECT_EQ(p->ValueListIntegers(), std::vector<int32_t>({255, -1, 0}));
  std::vector<int> f0, f1;
  for (int i = 0; i < 8; ++i) {
    show.Run(*p);
    f0.push_back(show.Gobo(0));
    f1.push_back(show.Gobo(1));
  }
  // At speed 0 the list moves on in cycle 2 and again in cycle 4, which gives one cycle of 255,
  // two of 40 and then 0. A list that wrapped round would show 255 again within the eight cycles.
  EXPECT_EQ(f0, std::vector<int>({255, 40, 40, 0, 0, 0, 0, 0})) << "stays on the last item";
  EXPECT_EQ(f1, std::vector<int>({255, 0, 0, 0, 0, 0, 0, 0})) << "a fixture without the name gets 0";
  // The name with its blank survives the text.
  TWizardParameterItem item;
  item.SetParams(p->GetParameter());
  EXPECT_EQ(item.GetValueAsString("VList"), "255%Open~Star%0");
  auto q = show.Channel(frfGobo);
  q->SetParameter(p->GetParameter(), {}, true);
  // The display form differs from the stored one: commas between the items, and quotes round a
  // name with a blank.
  EXPECT_EQ(q->GetValueListString(), "255,\"Open Star\",0");
  // A named on value the fixture lacks gives 0.
  q->SetParameter("Off=0,EffectId=0,ParameterValueOn=Open~Star,BPM=12000", {}, false);
  EXPECT_EQ(q->ParameterValueOnAsInteger(), 1);
  show.Run(*q);
  EXPECT_EQ(show.Gobo(0), 40);
  EXPECT_EQ(show.Gobo(1), 0);
  GlobalChannelParamClear();
}

TEST(WizardParameterChannel, RandomOverOneGroupLightsIt) {
  GlobalRandom().SetSeed(7);
  TWizardShow show;
  show.AddDimmers(1);
  auto p = show.Channel();
  p->SetParameter("Off=0,EffectId=2,Speed=0,ValueOn=255,BPM=12000", {}, false);
  // With a single group there is nothing else to choose, so it has to stay lit through all the
  // steps and never go dark.
  EXPECT_EQ(trace(show, *p, 6), std::vector<int>(6, 255));
  TWizardShow four;
  four.AddDimmers(4);
  auto q = four.Channel();
  q->SetParameter("Off=0,EffectId=2,Speed=0,ValueOn=255,BPM=12000", {}, false);
  for (int i = 0; i < 10; ++i) {
    four.Run(*q);
    const auto d = onOff(four.Dims());
    // Counts the lit groups without asking which one it is, so the check does not depend on the
    // generator's sequence.
    EXPECT_EQ(std::count(d.begin(), d.end(), 1), 1);
  }
}

TEST(WizardParameterChannel, LegacyKeysAndRoundTrip) {
  struct Case {
    const char *text;
    int effect;
    bool fadeIn;
    int fadeTimeIn;
  } cases[] = {
      {"EffectId=0,EffectOnOff=1,Random=1", 1, false, 0},
      {"EffectId=0,EffectOnOff=1", 2, false, 0},
      {"EffectId=5,EffectAudio=1", 4, false, 0},
      {"EffectSine=1", 3, false, 0},
      {"EffectId=1,FadeTimeIn=7,DoFadeTimeIn=3", 1, true, 7},
      {"EffectId=1,DoFadeIn=1,DoFadeTimeIn=3", 1, true, 3},
  };
  TWizardShow show;
  show.AddDimmers(1);
  for (const Case &c : cases) {
    // A fresh channel for each case, so an effect or fade time read from one text cannot satisfy
    // the next.
    auto p = show.Channel();
    p->SetParameter(QString::fromUtf8(c.text), {}, false);
    // Old effect switches override EffectId: EffectOnOff gives 2, or 1 together with Random,
    // EffectAudio gives 4 and EffectSine 3. The old FadeTimeIn also beats DoFadeTimeIn (7 against
    // 3) and turns the fade on by itself.
    EXPECT_EQ(p->EffectId(), c.effect) << c.text;
    EXPECT_EQ(p->DoFadeIn(), c.fadeIn) << c.text;
    EXPECT_EQ(p->DoFadeTimeIn(), c.fadeTimeIn) << c.text;
  }
  // Every family writes a text that reads back to the same text.
  const TFixtureResourceFilter families[] = {frfStrobe, frfDimmer, frfGobo, frfPrisma, frfPrismaRot,
                                             frfGoboRot, frfFocus, frfZoom, frfWash, frfSpecial,
                                             frfSpecial2, frfSpecial3, frfSpecial4, frfSpecial5, frfSpecial6};
  for (TFixtureResourceFilter f : families) {
    auto p = show.Channel(f);
    p->SetParameter("Solo=0,Off=0,EffectId=5,Mirror=1,GroupAsFixture=1,Speed=9,ValueOn=200,ValueOff=3,"
                    "ParameterValueOn=Wide~Beam,StartOffTime=4,Reverse=1,Increase=400,AlternateCountOn=2,"
                    "AlternateCountOff=3,DoFadeIn=1,DoFadeTimeIn=5,DevicesSequence=Seq,MatrixEffect=$wizEffectId=3$|x,"
                    "MatrixVal=1,UseMatrixGlobal=1,UseBPM=1,UseMasterBPM=0,BPM=9000,BPMDiv=2,StopOnLast=1,"
                    "VList=1%2%Wide~Beam,MaxSpeedOnAudio=1,MatrixSpeed=100,SelectedName=My*Preset",
                    {}, true);
    // The text asks for 400, and reading limits it to 350.
    EXPECT_EQ(p->Increase(), 350);
    EXPECT_EQ(p->SelectedName(), "My Preset");
    EXPECT_EQ(p->ParameterValueOn(), "Wide Beam");
    const QString text = p->GetParameter();
    // The key is left out for frfStrobe alone. The comparison relies on frfStrobe coming before
    // the other listed families in the enum.
    EXPECT_EQ(text.contains("ChannelType="), f > frfStrobe) << int(f);
    EXPECT_TRUE(text.startsWith("Solo=0,")) << text.toStdString();
    EXPECT_TRUE(text.contains("MatrixEffect=$wizEffectId=3$|x")) << "kept unchanged without an LED engine";
    auto q = show.Channel(f);
    q->SetParameter(text, {}, true);
    // The second text is compared with the first written one and not with the input, because
    // reading already changes values, such as 400 to 350.
    EXPECT_EQ(q->GetParameter(), text) << int(f);
  }
}

TEST(WizardParameterChannel, EmptyTextLeavesItOffAndSolo) {
  TWizardShow show;
  show.AddDimmers(1);
  auto p = show.Channel();
  // Both switches are set to 0 first, so the empty text has to turn them back on actively for the
  // checks to pass.
  p->SetParameter("Solo=0,Off=0,Speed=3", {}, true);
  p->SetParameter(QString(), {}, true);
  EXPECT_TRUE(p->Off());
  EXPECT_TRUE(p->Solo());
  EXPECT_EQ(p->Speed(), 3) << "the channel kind keeps its settings for an empty text";
}

TEST(WizardParameterChannel, ResolutionModes) {
  TWizardShow show;
  // F1 to F3 belong to wizard group 0 and F4 and F5 to group 1.
  show.AddDimmers(3, 0);
  show.AddDimmers(2, 1);
  // F1..F5; a sequence of two steps: {F5, F1} and {F2, F3}.
  TDevicesSequence *seq = show.devices.DevicesSequences().AddNew();
  seq->SetName("Seq");
  seq->AddNew()->Items = {show.devices.Get(4), show.devices.Get(0)};
  seq->AddNew()->Items = {show.devices.Get(1), show.devices.Get(2)};
  show.groups.Add("Front", "F1,F4,F2");
  show.groups.Add("Back", "F4,F5");
  // Writes the resolved groups as text: "+" joins the fixtures of one group, "," separates the
  // groups.
  auto names = [](const TWizardParameter &p) {
    QStringList groups;
    for (const auto &g : p.FixtureGroups()) {
      QStringList members;
      for (TDevice *d : *g)
        members << d->DeviceName;
      groups << members.join(u'+');
    }
    return groups.join(u',');
  };
  struct Case {
    TDeviceSelection mode;
    QStringList selected;
    QString sequence;
    QString expected;
  } cases[] = {
      {dsWizardGroup, {}, {}, "F1,F2,F3"},
      {dsWizardGroup, {"1", "x", "0"}, {}, "F4,F5,F1,F2,F3"},
      {dsWizardGroup, {"0"}, "Seq", "F1,F2+F3"},
      {dsDevice, {"F3", "F1"}, {}, "F1,F3"},
      {dsDevice, {"F3", "F1", "F5"}, "Seq", "F1+F5,F3"},  // in the order of the selection
      {dsGroup, {"Front", "Back"}, {}, "F1,F4,F2,F5"},
      {dsGroup, {"Front"}, "Seq", "F1,F2"},
      {dsLive, {"ignored"}, {}, "F2,F5"},
      {dsLive, {"ignored"}, "Seq", "F5,F2"},
  };
  // StartVerify comes before the marks, which then select F2 and F5 (positions 1 and 4) under live
  // index 3, the index the channels below are given.
  show.live.StartVerify(show.devices);
  show.live.Mark(3, 1);
  show.live.Mark(3, 4);
  // Without a sequence each fixture is a group of its own. An entry that is no number ("x") is
  // skipped, and F4, a member of both Front and Back, appears once. A sequence makes one group per
  // step from the selected fixtures in it: Front holds F1, F4 and F2, so the steps give F1 and F2,
  // and F4 drops out because no step contains it.
  for (const Case &c : cases) {
    auto p = show.Channel();
    p->SetExecuteFor(c.mode);
    p->SetLiveIndex(3);
    p->FSelected = c.selected;
    p->SetDevicesSequence(c.sequence);
    // FSelected is assigned directly, so the groups are rebuilt explicitly once mode, index,
    // selection and sequence are all set.
    p->ReloadParameters();
    EXPECT_EQ(names(*p), c.expected) << int(c.mode) << " " << c.selected.join(u',').toStdString();
  }
}

TEST(WizardParameterChannel, LiveSelectionChangeReloadsInTheCycle) {
  TWizardShow show;
  show.AddDimmers(3);
  auto p = show.Channel();
  p->SetParameter("Off=0,EffectId=0,ValueOn=255,BPM=12000", {}, false);
  p->SetExecuteFor(dsLive);
  p->SetLiveIndex(2);
  p->FSelected = {"live"};
  // One live round in its required order: start a new selection, mark the fixtures, let
  // TestChanges detect the difference, then run. ReloadParameters is not called, so the channel
  // has to pick up the change within that same Run.
  auto cycle = [&](std::initializer_list<int> marked) {
    show.live.StartVerify(show.devices);
    for (int i : marked)
      show.live.Mark(2, i);
    show.live.TestChanges();
    show.Run(*p);
    return show.Dims();
  };
  EXPECT_EQ(cycle({1}), std::vector<int>({-1, 255, -1}));
  // Fixture 1 drops out and reads -1: a fixture that leaves the selection is no longer written,
  // not even with an off value.
  EXPECT_EQ(cycle({0, 2}), std::vector<int>({255, -1, 255}));
  EXPECT_EQ(cycle({}), std::vector<int>({-1, -1, -1}));
}

TEST(WizardParameterChannel, FollowsARepatchedFixtureAndMatrixWritesNothingWithoutLEDEngine) {
  TWizardShow show;
  show.AddDimmers(1);
  auto p = show.Channel();
  p->SetParameter("Off=0,EffectId=0,ValueOn=200,BPM=12000", {}, false);
  show.Run(*p);
  EXPECT_EQ(show.po.channels[1], 200);
  // Only the device is changed and the channel is not reloaded, so the address has to be looked up
  // anew in the running cycle.
  show.devices.Get(0)->StartChannel = 101;  // moved by the patch while the show runs
  show.Run(*p);
  EXPECT_EQ(show.po.channels[1], -1);
  EXPECT_EQ(show.po.channels[101], 200);
  EXPECT_EQ(show.po.channels[102], 200) << "the fine channel gets the low byte";
  // Matrix mode without an LED engine: nothing on the channels.
  p->SetParameter("Off=0,EffectId=6,MatrixEffect=$wizEffectId=5$,UseMatrixGlobal=0,BPM=12000", {}, false);
  // Two cycles, so that both the one after the new text and an ordinary one are shown to write
  // nothing.
  show.Run(*p);
  show.Run(*p);
  EXPECT_EQ(show.po.channels[101], -1);
}

namespace {
// An LED effect that remembers its text and counts its renders; frames that record what they got.
struct TFakeEffect : IWizardEffectContainer {
  // Static, because the factory creates the effect and hands it to the channel, so the test keeps
  // no pointer to it. The values outlive the object, and the test resets the render count itself.
  static inline QString text;
  static inline int renders = 0;
  QImage image{4, 4, QImage::Format_ARGB32};
  bool HasEffect() const override { return true; }
  void Render(bool) override { ++renders; }
  const QImage &Image() const override { return image; }
  void Resize(int32_t, int32_t) override {}
  void SetEffectId(int32_t) override {}
  void Reset() override {}
  QString GetParametersAsString(const QString &prefix) const override { return text.isEmpty() ? prefix : text; }
  void SetParametersAsString(const QString &, const QString &t) override { text = t; }
};
// Belongs to the test and is passed by pointer, so it has to outlive the channel. The entry count
// and flag are those of the latest call.
struct TFakeFrames : IWizardLedFrames {
  int calls = 0;
  size_t entries = 0;
  bool onOff = false;
  void ProcessForWizard(TProcessOutput &, const QImage &, TFixtureResourceFilter, const std::vector<TWizardDeviceChannel *> &e,
                        bool onOffValues, bool) override {
    ++calls;
    entries = e.size();
    onOff = onOffValues;
  }
};
}  // namespace

TEST(WizardParameterChannel, MatrixHandsTheEffectImageToTheLEDFrames) {
  TWizardShow show;
  show.AddDimmers(3);
  TFakeFrames frames;
  TWizardParameterChannelOptions o;
  o.Context.ProcessOutput = &show.po;
  o.Context.Devices = &show.devices;
  o.Context.WizardController = &show.controller;
  o.ChannelType = frfDimmer;
  o.LedFrames = &frames;
  o.MatrixFactory = [](int32_t, int32_t) -> std::unique_ptr<IWizardEffectContainer> {
    return std::make_unique<TFakeEffect>();
  };
  TWizardParameterChannel p(o);
  // Reset after the channel is built, so only renders from here on are counted.
  TFakeEffect::renders = 0;
  p.SetParameter("Off=0,EffectId=6,MatrixVal=1,MatrixSpeed=100,MatrixEffect=$wizEffectId=5$|Color_A=3,BPM=12000", {},
                 false);
  // The effect gets its own notation: "$" becomes a quote, "|" a comma and "_" a blank.
  // GetParameter turns it back, so these characters do not collide with the outer comma-separated
  // text.
  EXPECT_EQ(TFakeEffect::text, "\"wizEffectId=5\",Color A=3");
  EXPECT_TRUE(p.GetParameter().contains("MatrixEffect=$wizEffectId=5$|Color_A=3"));
  for (int i = 0; i < 10; ++i)
    show.Run(p);
  // The image is handed over in every cycle, including those in which nothing new was rendered.
  EXPECT_EQ(frames.calls, 10);
  EXPECT_EQ(frames.entries, 3u);
  EXPECT_TRUE(frames.onOff);
  // The fraction adds up from cycle to cycle: 1.0 + 10 * 0.707 is about 8.07, of which 8 whole
  // renders are used.
  EXPECT_EQ(TFakeEffect::renders, 8) << "from 1.0, about 0.707 renders per cycle at matrix speed 100";
}
