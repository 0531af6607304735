// Script kind of extra functions: one output-cycle step of a script function whose ONEXECUTE
// fades the colours of 100 fixtures and places them at a saved position, and of one whose
// ONEXECUTE is empty; with the heap allocations per step.
#include "AllocationCounter.h"

#include "model/classProcessOutput.h"
#include "extrafunctions/classExtraFunctionScript.h"
#include "model/ChannelDefinition.h"
#include "model/classDevices.h"
#include "script/classScriptLibrary.h"
#include "script/scriptHelper.h"
#include "engine/classWizardPosition.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A hundred moving heads of 16 channels in wizard group 0 (script group 1), in pairs, with colours and
// three saved positions.
struct Show {
  // The constructor fills both lists under the same names, "Head 0" to "Head 99", so a saved
  // position can be matched to its head by DeviceName.
  TDevices Devices;
  TWizardFixturePositionsList Positions;
  Show() {
    for (int i = 0; i < 100; ++i) {
      auto d = std::make_unique<TDevice>();
      d->DeviceName = QStringLiteral("Head %1").arg(i);
      // Odd heads name the even head before them and even heads name none, so Head 1 points to
      // Head 0 and Head 0 has an empty PairName.
      d->PairName = i % 2 ? QStringLiteral("Head %1").arg(i - 1) : QString();
      // Heads lie back to back from channel 1: head 0 takes 1 to 16 and head 99 takes 1585 to
      // 1600.
      d->StartChannel = 1 + 16 * i;
      d->ChannelCount = 16;
      d->FixType = ftMovingHead;
      d->WizardGroup = 0;
      d->SetWizardZoomX(20);
      d->SetWizardZoomY(20);
      // Each pair is a channel role and its channel within the head, counted from 1. Channels 13
      // to 16 get no role.
      const std::pair<int, int> roles[] = {{CHANNEL_PAN, 1},      {CHANNEL_PANFINE, 2},      {CHANNEL_TILT, 3},
                                           {CHANNEL_TILTFINE, 4}, {CHANNEL_DIMMER, 5},       {CHANNEL_CYANRED, 6},
                                           {CHANNEL_MAGENTAGREEN, 7}, {CHANNEL_YELLOWBLUE, 8}, {CHANNEL_WHITE, 9},
                                           {CHANNEL_AMBAR, 10},   {CHANNEL_UV, 11},          {CHANNEL_COLOR1, 12}};
      for (auto [t, c] : roles) {
        d->ChannelType[size_t(t)] = c;
        d->ChannelAvalability[size_t(t)] = true;
      }
      d->WizardColors[6] = {true, 0, 10, 255, 0, 0, 0, 0, 0};
      d->WizardColors[14] = {true, 0, 20, 0, 0, 255, 30, 40, 50};
      Devices.AddDevice(std::move(d));
    }
    for (int p = 0; p < 3; ++p) {
      TWizardFixturePositions &pos = Positions.Add(QStringLiteral("P%1").arg(p));
      for (int i = 0; i < 100; ++i)
        pos.SetPosition(QStringLiteral("Head %1").arg(i), uint16_t(10000 * p + i), uint16_t(20000 + i));
    }
    Devices.RefreshChannelTypes();
  }
};

// Compiles the source, runs it once untimed, then times further steps on the same kind and buffer.
// The state's argument tells whether output is expected: 1 checks the channels after the loop, 0
// does not.
void RunStep(benchmark::State &state, const char *source) {
  Show show;
  SCUpdateFixtures(show.Devices, &show.Positions);
  TScripts library(SCScriptOnUses);
  TScript &s = library.Add();
  // The kind finds its script in the library by this name, so it must equal the one given to
  // SetScriptName below.
  s.ScriptName = QStringLiteral("S");
  s.SetSourcecode(QString::fromLatin1(source));
  if (!s.CanRun) {
    state.SkipWithError("the script does not compile");
    return;
  }
  TProcessOutput buffer;
  buffer.ResetChannelsFull();
  TExtraFunctionScript kind(&buffer, &library);
  kind.SetScriptName(QStringLiteral("S"));
  bool finished = false;
  kind.Execute(255, false, finished);  // ONSTART and the first ONEXECUTE
  // Taken after the first Execute, so that what ONSTART and the first run allocate stays out of
  // allocs/step.
  const uint64_t before = AllocationCount();
  for (auto _ : state) {
    kind.Execute(255, false, finished);
    benchmark::DoNotOptimize(buffer.channels[1]);
  }
  state.counters["allocs/step"] =
      benchmark::Counter(double(AllocationCount() - before) / double(state.iterations()));
  // Head 0 starts at channel 1, so channel 6 is its red and channel 1 its pan. Red must be 128,
  // which fits 5 of 10 steps from red to blue: half of 255, rounded up. A pan of -1 counts as not
  // written.
  if (finished)
    state.SkipWithError("the script ended");
  else if (state.range(0) && (buffer.channels[6] != 128 || buffer.channels[1] == -1))
    state.SkipWithError("the script wrote no colour or position");
  TDevices none;
  SCUpdateFixtures(none, nullptr);
}

void BM_ScriptKind_ColourFadeAndPanTilt100(benchmark::State &state) {
  RunStep(state, "procedure OnExecute;\nbegin\n"
                 "  SetGroupColorFade(1, CL_RED, CL_BLUE, 5, 10);\n"
                 "  SetGroupPT(1, 1, 5000, -5000, True);\n"
                 "end;");
}
BENCHMARK(BM_ScriptKind_ColourFadeAndPanTilt100)->Arg(1)->Unit(benchmark::kMicrosecond);

// Gives the cost of a step without fixture work, to be set against the time of the fade.
void BM_ScriptKind_EmptyOnExecute(benchmark::State &state) {
  RunStep(state, "procedure OnExecute; begin end;");
}
BENCHMARK(BM_ScriptKind_EmptyOnExecute)->Arg(0)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
