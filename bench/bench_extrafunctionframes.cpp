// Filling the extra-function editor's kind frames offscreen: a manual-values list of 5,000 rows
// and an apply-parameters list of 1,536 fixtures (the refresh the editor runs when it opens), and
// the script frame's parameters page for 1,000 registered parameters or a fixture box of 1,536.
#include "OffscreenBenchmarkMain.h"

#include "model/classProcessOutput.h"
#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/frExtraFunctionEditorApplyParameters.h"
#include "extrafunctions/frExtraFunctionEditorManualValues.h"
#include "extrafunctions/frExtraFunctionEditorScript.h"
#include "model/ChannelDefinition.h"
#include "model/DMXPublic.h"
#include "model/classDevices.h"
#include "script/classScriptLibrary.h"
#include "script/scriptHelper.h"

#include <QTreeWidget>

#include <memory>

namespace {

// 1,536 fixtures of 16 channels (48 universes full), each with a dimmer on its first channel.
struct TFramesBenchShow {
  TDevices devices;
  TProcessOutput editBuffer;
  TFramesBenchShow() {
    // Holding the update open over all 1,536 adds leaves one channel-table rebuild at EndUpdate
    // instead of one per fixture.
    devices.BeginUpdate();
    for (int k = 0; k < 1536; ++k) {
      auto d = std::make_unique<TDevice>();
      d->DeviceName = QStringLiteral("Fixture %1").arg(k + 1);
      // Fixtures are packed without gaps: k = 0 starts at 1 and k = 1535 at 24561, ending on
      // 24576, the last channel of universe 48.
      d->StartChannel = 1 + 16 * k;
      d->ChannelCount = 16;
      d->SetDimmerChannel(1);
      d->SetDimmerAvailable(true);
      devices.AddDevice(std::move(d));
    }
    devices.EndUpdate();
    editBuffer.ResetChannels();
  }
  TExtraFunctionContext Context() {
    TExtraFunctionContext c;
    // The context carries a bare pointer to this show's devices, so the show has to outlive any
    // function built from it. The benchmarks declare the show first, which makes it the last to be
    // destroyed.
    c.Devices = &devices;
    return c;
  }
};

void BM_ExtraFunctionFrames_ManualValuesFill5000Rows(benchmark::State &state) {
  TFramesBenchShow show;
  TExtraFunction f(show.Context());
  f.SetFunctionType(tefManualValues);
  // Channels run downwards in steps of 4, from 24576 at i = 0 to 4580 at i = 4999, so all 5,000
  // are distinct and inside the patch. Values wrap at 256 to stay within 0 to 255.
  for (int i = 0; i < 5000; ++i)
    f.FExtraFunctionManualValues.FChannelValues.Add(24576 - i * 4, i % 256);
  TfrmExtraFunctionEditorManualValues frame(nullptr, &show.devices, {});
  frame.SetExtraFunction(&f);
  for (auto _ : state)
    frame.RefreshFrame(0);
  // Read after the loop from the tree itself, so the report shows how many rows the timed refresh
  // really left there.
  state.counters["rows"] = static_cast<double>(frame.lstMacro->topLevelItemCount());
}
BENCHMARK(BM_ExtraFunctionFrames_ManualValuesFill5000Rows)->Unit(benchmark::kMillisecond);

void BM_ExtraFunctionFrames_ApplyParametersFill1536Fixtures(benchmark::State &state) {
  TFramesBenchShow show;
  TExtraFunction f(show.Context());
  f.SetFunctionType(tefApplyParameters);
  // Has to come before the GetItem(0) calls, whose result is dereferenced without a check.
  f.FExtraFunctionApplyParameters.VerifyItems();
  f.FExtraFunctionApplyParameters.GetItem(0)->SetApplyParametersChannelType(CHANNEL_DIMMER);
  f.FExtraFunctionApplyParameters.GetItem(0)->SetAdvancedMode(true);
  // Resolved once the channel type and mode are set, and before the loop, so this work stays out
  // of the refresh time.
  f.FExtraFunctionApplyParameters.RefreshChannelAndValuesList();
  TfrmExtraFunctionEditorApplyParameters frame(nullptr, &show.devices);
  frame.SetExtraFunction(&f);
  for (auto _ : state)
    frame.RefreshFrame(0);
  state.counters["rows"] = static_cast<double>(frame.lstChannels->topLevelItemCount());
}
BENCHMARK(BM_ExtraFunctionFrames_ApplyParametersFill1536Fixtures)->Unit(benchmark::kMillisecond);

// The script frame's parameters page for a script of the given registrations: every row is made
// again, as when the operator chooses or compiles the script.
void benchScriptFrameRows(benchmark::State &state, const char *registrations) {
  TFramesBenchShow show;
  TScripts library(SCScriptOnUses);
  TScript &script = library.Add();
  script.ScriptName = QStringLiteral("Rows");
  // The registrations replace %1 inside OnRegister, which already declares i, so a caller can pass
  // a bare loop over i. They must be Latin-1 text.
  script.SetSourcecode(QStringLiteral("procedure OnRegister; var i: integer; begin %1 end;\nprocedure OnExecute; begin end;")
                           .arg(QLatin1String(registrations)));
  TExtraFunctionContext context = show.Context();
  // The library goes into the context before the function is built from it. Below, the function is
  // tied to its script by name alone.
  context.EFScripts = &library;
  TExtraFunction f(context);
  f.SetFunctionType(tefScript);
  f.FExtraFunctionScript.SetScriptName(script.ScriptName);
  TfrmExtraFunctionEditorScript frame(nullptr, &show.devices, nullptr, nullptr, &library);
  frame.SetExtraFunction(&f);
  // Showing the frame here keeps the work of a first show, such as polishing the widgets, outside
  // the timed loop.
  frame.show();
  for (auto _ : state)
    frame.RefreshRegisteredControls();
  // Parameters counts what the script registered and controls what the frame made for it, so the
  // two can be compared.
  state.counters["parameters"] = f.FExtraFunctionScript.ParameterList().Count();
  state.counters["controls"] = frame.MadeControlCount();
}

void BM_ExtraFunctionFrames_ScriptThousandParameters(benchmark::State &state) {
  // Odd numbers register a check box and even ones a value: i = 1 gives a switch, i = 2 a value,
  // 500 of each in the end.
  benchScriptFrameRows(state, "for i := 1 to 1000 do if i mod 2 = 0 then RegisterUIValue(i, 'Value', 0, 0, 255) "
                              "else RegisterUICheckBox(i, 'Switch', 1);");
}
BENCHMARK(BM_ExtraFunctionFrames_ScriptThousandParameters)->Unit(benchmark::kMillisecond);

void BM_ExtraFunctionFrames_ScriptFixtureBox1536Fixtures(benchmark::State &state) {
  // A single parameter, so the load comes from the 1,536 fixtures of the show rather than from the
  // number of rows.
  benchScriptFrameRows(state, "RegisterUIFixtureBox(1, 'Fixtures');");
}
BENCHMARK(BM_ExtraFunctionFrames_ScriptFixtureBox1536Fixtures)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  // This and the channel definitions are process-wide state, set before the run because the
  // benchmarks build their fixtures and frames inside it.
  CLOCK_TIME = 40;
  ChannelDefinitionDefaults();
  return RunOffscreenBenchmarks(argc, argv);
}
