/*
 * Checks the macro wizard parameter, which steps through a list of macro names and writes the
 * chosen macro's values for each fixture. The show below gives every fixture the same four macros
 * with values that tell them apart, builds a parameter from a text, and turns the output back into
 * macro numbers. Most tests compare those numbers after one or more cycles; the last ones look at
 * channel addresses and at the text form.
 */
#include <gtest/gtest.h>

#include "WizardTestUtil.h"
#include "wizards/classWizardParameterMacro.h"

namespace {
// Fixtures with one channel each, every one defining the macros "M0".."M3": macro k
// writes 10 x (k + 1) on the fixture's channel 1.
struct TMacroShow : TWizardShow {
  // Fixtures sit on neighbouring channels from firstStart on. The macros write 10, 20, 30 and 40,
  // so a value alone tells which one ran.
  explicit TMacroShow(int fixtures, int firstStart = 1) {
    for (int i = 0; i < fixtures; ++i) {
      auto d = WizFixture(QStringLiteral("F%1").arg(i + 1), firstStart + i, 0, {CHANNEL_SPECIAL});
      for (int k = 0; k < 4; ++k)
        d->Macros.Add(QStringLiteral("M%1").arg(k))->Add(1, 10 * (k + 1));
      devices.AddDevice(std::move(d));
    }
  }
  // The context points at members of this show, so the show has to outlive the parameter returned.
  std::unique_ptr<TWizardParameterMacro> Macro(const QString &text) {
    TWizardParameterContext c;
    c.ProcessOutput = &po;
    c.Devices = &devices;
    c.DeviceGroups = &groups;
    c.LiveDeviceListController = &live;
    c.WizardController = &controller;
    auto p = std::make_unique<TWizardParameterMacro>(c);
    p->SetParameter(text, QString(), false);
    return p;
  }
  // The macro number (0..3) each fixture shows, -1 for none.
  std::vector<int> Shown() const {
    std::vector<int> v;
    for (int i = 0; i < devices.Count(); ++i) {
      const int value = po.channels[static_cast<size_t>(devices.Get(i)->StartChannel)];
      // Reverses the rule of the constructor: 30 / 10 - 1 gives macro 2. A negative value means
      // unwritten and is kept apart from macro 0.
      v.push_back(value < 0 ? -1 : value / 10 - 1);
    }
    return v;
  }
  // The Run below hides the one of the base, so the base has to be named here.
  void Cycle(TWizardParameter &p) { TWizardShow::Run(p); }
  // The macro shown by fixture 0 over n cycles.
  std::vector<int> Run(TWizardParameter &p, int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) {
      Cycle(p);
      v.push_back(Shown()[0]);
    }
    return v;
  }
};

TEST(MacroWizard, OneMacroIsWrittenEveryCycleAndNeverSteps) {
  TMacroShow show(2);
  auto p = show.Macro(QStringLiteral("List=M2,Speed=0,Off=0"));
  EXPECT_EQ(show.Run(*p, 5), (std::vector<int>{2, 2, 2, 2, 2}));
  EXPECT_EQ(p->CurrentArrayIndexValue(), 0);
}

TEST(MacroWizard, AlternateBlocksTakeTheFollowingMacros) {
  TMacroShow show(6);
  auto p = show.Macro(QStringLiteral("List=M0|M1|M2|M3,Speed=100,Alternate=2,Off=0"));
  // Each fixture takes list index (current + i / 2) modulo 4. At Speed=100 the first cycle does
  // not step yet, so current is 0; with Speed=0 below, three cycles bring it to 3 and the second
  // pair wraps to M0.
  show.Cycle(*p);
  EXPECT_EQ(show.Shown(), (std::vector<int>{0, 0, 1, 1, 2, 2}));
  auto later = show.Macro(QStringLiteral("List=M0|M1|M2|M3,Speed=0,Alternate=2,Off=0"));
  for (int i = 0; i < 3; ++i)
    show.Cycle(*later);
  EXPECT_EQ(show.Shown(), (std::vector<int>{3, 3, 0, 0, 1, 1})) << "the blocks wrap around the list";
}

TEST(MacroWizard, StopOnListEndHoldsTheLastMacroBothWays) {
  // The step comes before the write, so with Speed=0 the first cycle already shows M1. In reverse
  // it wraps from 0 to 2, but with StopOnListEnd index 0 is already the end in that direction and
  // stays. Speed=1 steps on every second cycle.
  struct Case {
    const char *text;
    std::vector<int> shown;
  } cases[] = {
      {"List=M0|M1|M2,Speed=0,Off=0", {1, 2, 0, 1, 2, 0, 1}},
      {"List=M0|M1|M2,Speed=0,Off=0,StopOnListEnd=1", {1, 2, 2, 2, 2, 2, 2}},
      {"List=M0|M1|M2,Speed=0,Off=0,Reverse=1", {2, 1, 0, 2, 1, 0, 2}},
      {"List=M0|M1|M2,Speed=0,Off=0,Reverse=1,StopOnListEnd=1", {0, 0, 0, 0, 0, 0, 0}},
      {"List=M0|M1|M2,Speed=1,Off=0", {0, 1, 1, 2, 2, 0, 0}},
      {"List=M0|M1,Speed=0,Off=1", {-1, -1, -1, -1, -1, -1, -1}},
      {"List=,Speed=0,Off=0", {-1, -1, -1, -1, -1, -1, -1}},
      {"List=Unknown|Also_unknown,Speed=0,Off=0", {-1, -1, -1, -1, -1, -1, -1}},
  };
  for (const Case &c : cases) {
    TMacroShow show(1);
    auto p = show.Macro(QString::fromLatin1(c.text));
    EXPECT_EQ(show.Run(*p, 7), c.shown) << c.text;
  }
}

TEST(MacroWizard, MirrorCopiesTheFirstHalfOntoTheSecond) {
  TMacroShow show(5);
  auto p = show.Macro(QStringLiteral("List=M0|M1|M2|M3,Speed=100,Alternate=1,Mirror=1,Off=0"));
  show.Cycle(*p);
  // Without the mirror the row would be 0,1,2,3,0. Fixture 3 takes the macro of fixture 1, and
  // fixture 4 that of fixture 0.
  EXPECT_EQ(show.Shown(), (std::vector<int>{0, 1, 2, 1, 0}));
}

TEST(MacroWizard, ItemChannelsCountFromTheFixturesStart) {
  TMacroShow show(1, 101);
  auto p = show.Macro(QStringLiteral("List=M1,Off=0"));
  show.Cycle(*p);
  // Channel 1 of an item is the start channel itself: 101 + 1 - 1. The check on channel 100
  // catches a count that is off by one.
  EXPECT_EQ(show.po.channels[101], 20);
  EXPECT_EQ(show.po.channels[100], -1);

  // Items beyond the show's channels are skipped.
  show.devices.Get(0)->Macros.Get(QStringLiteral("M1"))->Add(600, 77);
  // The macro was changed after the parameter was built, so it is reloaded before the next cycle.
  // The added item would land on 101 + 600 - 1 = 700.
  p->Reload();
  show.Cycle(*p);
  EXPECT_EQ(show.po.channels[101], 20);
  EXPECT_EQ(show.po.channels[700], -1);
}

TEST(MacroWizard, TextReadsBackTheSame) {
  TMacroShow show(1);
  auto p = show.Macro(QStringLiteral(
      "List=$Big_one$|M1,Speed=7,Solo=1,Off=0,StopOnListEnd=1,Alternate=2,Mirror=1,Reverse=1,UseBPM=1,BPM=12500,"
      "BPMDiv=2,MaxSpeedOnAudio=1"));
  EXPECT_EQ(p->MacroList(), (QStringList{"Big one", "M1"}));
  // UseMasterBPM is not in the text given, reads as 0 and is written out all the same.
  const QString text = p->GetParameter();
  EXPECT_EQ(text, QStringLiteral("List=$Big_one$|M1,Speed=7,Solo=1,Off=0,StopOnListEnd=1,Alternate=2,Mirror=1,"
                                 "Reverse=1,UseBPM=1,UseMasterBPM=0,BPM=12500,BPMDiv=2,MaxSpeedOnAudio=1"));
  auto back = show.Macro(text);
  EXPECT_EQ(back->GetParameter(), text);
}
}  // namespace
