/*
 * Tests the base class of the wizard parameters on its own: tempo, presets, the parameter text and
 * the solo switch. Each parameter gets its surroundings from a context, in which the preset list
 * and the controller may be null. The tempo tests set the global CLOCK_TIME and put it back to 40
 * afterwards, since later tests use the same global. The last test registers an output cycle and
 * shows that a solo change reloads the controller only while that cycle is paused.
 */
#include <gtest/gtest.h>

#include "WizardTestUtil.h"
#include "engine/BPM.h"
#include "wizards/classWizardParameter.h"

namespace {
// Counts the reloads and fills no fixture groups, so solo changes can be observed without a real
// controller.
struct TCountingController : IWizardParameterController {
  int reloads = 0;
  void ReloadParameters() override { ++reloads; }
  void FillFixtureGroupListForMaster(TWizardFixtureGroups &, TFixtureResourceFilter, const QString &, bool) override {}
};

TWizardParameterContext context(TWizardParameterList *presets = nullptr, IWizardParameterController *c = nullptr) {
  TWizardParameterContext ctx;
  ctx.WizardParameterList = presets;
  ctx.WizardController = c;
  return ctx;
}

// Preset i gets speed i + 1, so the speed tells which one was loaded. The texts say Off=1 on
// purpose: a parameter that runs afterwards was switched on by the loading itself.
void addPresets(TWizardParameterList &list, int n) {
  for (int i = 0; i < n; ++i) {
    auto item = std::make_unique<TWizardParameterItem>();
    item->Name = QStringLiteral("Preset %1").arg(i);
    item->SetParams(QStringLiteral("Speed=%1,Off=1").arg(i + 1));
    list.Add(std::move(item));
  }
}
}  // namespace

// The tempo is stored in hundredths: 12000 is 120 beats a minute, or 500 ms a beat. The division
// multiplies the beat, and 0 halves it to 250 ms. Cycles are the period divided by the clock and
// cut down, so 500 / 40 gives 12, but never less than 1, as the 0.003 ms row shows. A tempo below
// 3000 is replaced by 12000, not raised to 3000.
TEST(WizardParameter, RecalcBPMTable) {
  struct Case {
    int clock, bpm, div;
    double period;
    int cycles, stored;
  } cases[] = {
      {40, 12000, 1, 500, 12, 12000}, {40, 12000, 2, 1000, 25, 12000}, {40, 12000, 0, 250, 6, 12000},
      {40, 2999, 1, 500, 12, 12000},  {40, 3000, 1, 2000, 50, 3000},   {40, 60000, 0, 50, 1, 60000},
      {25, 12000, 1, 500, 20, 12000}, {40, 0, 1, 500, 12, 12000},      {40, 2000000000, 1, 0.003, 1, 2000000000},
  };
  for (const Case &c : cases) {
    CLOCK_TIME = c.clock;
    TWizardParameter p(context());
    p.SetTempoDiv(c.div);
    p.SetTempoBPMx100(c.bpm);
    EXPECT_EQ(p.TempoBPMx100(), c.stored) << c.bpm;
    EXPECT_DOUBLE_EQ(p.RealBPMSpeedOwn(), c.period) << c.bpm << "/" << c.div;
    EXPECT_EQ(p.RealBPMSpeedInCiclesOwn(), c.cycles) << c.bpm << "/" << c.div;
  }
  CLOCK_TIME = 40;
}

// Unlike a parameter's own tempo, the master tempo is held to its limits: 10 becomes 30 (2000 ms)
// and 500 becomes 200 (300 ms, 7 cycles). Division 99 becomes 32, and 32 * 500 ms = 16000 ms, or
// 400 cycles.
TEST(MasterTempo, RecalcBPMClampsAndCounts) {
  struct Case {
    int clock;
    double bpm;
    int div;
    double period;
    int cycles;
  } cases[] = {{40, 120, 1, 500, 12}, {40, 120, 2, 1000, 25}, {40, 120, 0, 250, 6}, {40, 10, 1, 2000, 50},
               {40, 500, 1, 300, 7},  {25, 200, 0, 150, 6},  {40, 120, -1, 250, 6}, {40, 120, 99, 16000, 400}};
  // A division out of 0..32 (a stored or remote value) is held to it.
  for (const Case &c : cases) {
    CLOCK_TIME = c.clock;
    RecalcBPM(c.bpm, c.div);
    EXPECT_DOUBLE_EQ(RealBPMSpeed.load(), c.period) << c.bpm;
    EXPECT_EQ(RealBPMSpeedInCicles.load(), c.cycles) << c.bpm;
    EXPECT_GE(RealBPMSpeedMs(), 1);
  }
  CLOCK_TIME = 40;
  // The master tempo is global too, so the test leaves it at 120 with division 1.
  RecalcBPM(120, 1);
  EXPECT_EQ(RealBPMSpeedMs(), 500);
}

// The start index is both the first preset to load and the place to return to after the last one.
// With five presets from start 2, an active 2 goes to 3, while 4, 0 or off go to 2. A start of 5
// or -1 is outside the list and changes nothing.
TEST(WizardParameter, LoadNextPresetTable) {
  struct Case {
    int active;  // -1: off
    int start, loaded;
  } cases[] = {{-1, 2, 2}, {4, 2, 2}, {0, 2, 2}, {2, 2, 3}, {3, 0, 4}, {4, 0, 0}, {1, 5, -2}, {1, -1, -2}};
  for (const Case &c : cases) {
    TWizardParameterList presets;
    addPresets(presets, 5);
    TWizardParameter p(context(&presets));
    if (c.active >= 0)
      p.LoadPreset(c.active);
    p.LoadNextPreset(c.start);
    // A loaded value of -2 marks the rows in which the active preset must stay as it was.
    const int expected = c.loaded == -2 ? c.active : c.loaded;
    EXPECT_EQ(p.GetActivePresetIndex(), expected) << c.active << " from " << c.start;
  }
  // An empty or missing list does nothing.
  TWizardParameterList empty;
  TWizardParameter p(context(&empty));
  p.LoadNextPreset(0);
  EXPECT_EQ(p.GetActivePresetIndex(), -1);
}

TEST(WizardParameter, PresetsByName) {
  TWizardParameterList presets;
  addPresets(presets, 3);
  TWizardParameter p(context(&presets));
  p.LoadPreset(1);
  EXPECT_FALSE(p.Off()) << "a loaded preset runs";
  EXPECT_EQ(p.SelectedName(), "Preset 1");
  EXPECT_EQ(p.Speed(), 2);
  p.SetOff(true);
  // There is no active preset while the parameter is off, although the selected name is kept.
  EXPECT_EQ(p.GetActivePresetIndex(), -1);
  p.SetOff(false);
  p.SetSelectedName("PRESET 2");
  // Finding the active preset by name ignores upper and lower case, unlike the update below.
  EXPECT_EQ(p.GetActivePresetIndex(), 2);
  p.SetSelectedName("Preset 2");
  p.UpdateWizardParameterItemWithName("Speed=9", "preset 2");
  EXPECT_EQ(p.Speed(), 2) << "the name must match exactly";
  p.UpdateWizardParameterItemWithName("Speed=9", "Preset 2");
  EXPECT_EQ(p.Speed(), 9);
  // Index 3 is one past the end of three presets, so the call leaves the parameter alone.
  p.LoadPreset(3);
  EXPECT_EQ(p.Speed(), 9);
}

TEST(WizardParameter, SetParameterBaseKeys) {
  TWizardParameter p(context());
  p.SetParameter(QString(), QString(), true);
  EXPECT_TRUE(p.Off());
  EXPECT_TRUE(p.Solo());
  EXPECT_EQ(p.TempoBPMx100(), 12000);
  // The star in the name stands for a space, because the texts write spaces that way. BPM=6000 is
  // 60 beats a minute, 1000 ms, and the missing division halves it to 500.
  p.SetParameter("Solo=0,Off=0,Speed=7,SelectedName=Big*Wave,UseBPM=1,UseMasterBPM=0,BPM=6000", {}, true);
  EXPECT_FALSE(p.Solo());
  EXPECT_FALSE(p.Off());
  EXPECT_EQ(p.Speed(), 7);
  EXPECT_EQ(p.SelectedName(), "Big Wave");
  EXPECT_TRUE(p.UseBpm());
  EXPECT_FALSE(p.UseMasterBpm());
  EXPECT_EQ(p.TempoDiv(), 0) << "a missing BPMDiv halves the beat";
  EXPECT_DOUBLE_EQ(p.RealBPMSpeedOwn(), 500);
  // The last argument, false, marks the text as a preset: its Solo=0 is ignored and the name
  // passed in is taken.
  p.SetParameter("Solo=0,Off=0", "Given", false);
  EXPECT_TRUE(p.Solo()) << "a preset makes the parameter solo";
  EXPECT_EQ(p.SelectedName(), "Given");
}

TEST(WizardParameter, SoloReloadsTheControllerOnlyOnChange) {
  TCountingController controller;
  TWizardParameter p(context(nullptr, &controller));
  // A new parameter is already solo, so this is no change and must not cause a costly rebuild.
  p.SetSolo(true);
  EXPECT_EQ(controller.reloads, 0);
  p.SetSolo(false);
  EXPECT_EQ(controller.reloads, 1);
  TWizardParameter alone(context());
  alone.SetSolo(false);
  EXPECT_FALSE(alone.Solo());
}

// There are two escapes for a space: a star in parameter texts, a tilde inside value lists, whose
// entries are joined by percent signs.
TEST(WizardParameter, Escapes) {
  EXPECT_EQ(TWizardParameter::sclear("a b c"), "a*b*c");
  EXPECT_EQ(TWizardParameter::sput("a*b"), "a b");
  EXPECT_EQ(TWizardParameter::WizPrepareString("Open 1"), "Open~1");
  EXPECT_EQ(TWizardParameter::WizUnPrepareString("Open~1"), "Open 1");
  const QStringList list{"255", "Gobo 1", "0"};
  const QString v = TWizardParameter::WizVListValue(list);
  EXPECT_EQ(v, "255%Gobo~1%0");
  EXPECT_EQ(TWizardParameter::WizVListFromValue(v), list);
  EXPECT_EQ(TWizardParameter::WizVListFromValue("255%\"Gobo 1\"%0"), list) << "older quoted texts";
}

#include "engine/OutputCycle.h"
#include "platform/Clock.h"

TEST(WizardParameter, ReloadsFromTheWindowsRunInsideTheEnginePause) {
  TFakeClock clock;
  TOutputCycle cycle(clock);
  cycle.FCanProcessDMX = true;
  struct TWatching : IWizardParameterController {
    TOutputCycle *cycle = nullptr;
    std::vector<bool> processing;
    // Records the flag at the moment of the reload; read after SetSolo it would already be
    // restored.
    void ReloadParameters() override { processing.push_back(cycle->FCanProcessDMX.load()); }
    void FillFixtureGroupListForMaster(TWizardFixtureGroups &, TFixtureResourceFilter, const QString &, bool) override {}
  } controller;
  controller.cycle = &cycle;
  TWizardParameter::SetEngineCycle(&cycle);
  TWizardParameter p(context(nullptr, &controller));
  p.SetSolo(false);
  p.SetSolo(true);
  // Comes before cycle goes out of scope, since the registered pointer is shared by all
  // parameters.
  TWizardParameter::ReleaseEngineCycle(&cycle);
  EXPECT_EQ(controller.processing, std::vector<bool>({false, false}));
  EXPECT_TRUE(cycle.FCanProcessDMX.load()) << "the flag as it was found";
  // Without a registered cycle nothing is paused.
  p.SetSolo(false);
  // The last entry is new, because the solo state changes from true to false again. It is true
  // since the reload now ran without a pause.
  EXPECT_EQ(controller.processing.back(), true);
}
