// The bindings facade and the MIDI feedback: one feedback pass of every group (0..6) over a
// binding set that binds all feedback codes of the catalogue, through the facade over neighbours
// that answer at once and an output that only counts (goal: under 1 ms for the seven groups;
// "allocs" counts heap allocations in the timed passes). And the web remote's status lines of a
// cue page of ten by ten slots of a real extra-function controller holding a hundred named
// functions (goal: under 1 ms). And the same feedback pass through the running desk's ports
// (the real main window offscreen, its LED panel and wizard panel shown; goal: under 1 ms).
#include "OffscreenBenchmarkMain.h"
#include <benchmark/benchmark.h>

#include <QRegularExpression>

#include "AllocationCounter.h"
#include "bindings/classAction.h"
#include "bindings/classKorvaneBindings.h"
#include "bindings/classKorvaneBindingsFeedbackActions.h"
#include "common/DeskHarness.h"
#include "common/DeskPanelsShow.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "ui/language.h"
#include "ui/language1.h"

namespace {

struct TCounter final : IKorvaneFeedbackOutput {
  uint64_t messages = 0;
  void PutShort(int, int, int) override { ++messages; }
};

// Neighbours with some state, so that every kind of message is built.
struct TBusyDesk final : IKorvaneMainWindow, IKorvaneWizardFrame, IKorvaneWizards, IKorvanePlayback, IKorvaneCues {
  bool GetBlackout() override { return true; }
  int32_t GetMasterDimmer() override { return 60; }
  void GetActiveSceneIndex(int32_t &p, int32_t &i) override { p = 1, i = 4; }
  int32_t GetSelectedGroup() override { return 2; }
  TKorvaneGenerator Generator(int32_t, TKorvaneWizardFamily) override { return {false, 200, 30, 500, 120}; }
  int32_t GetLevel(int32_t id) override { return id * 7 % 256; }
  void Status(int32_t, int32_t i, bool &h, bool &a) override { h = true, a = i % 2 == 0; }
  bool MIDIFeedbackColorRGB(int32_t, int32_t i, int32_t, uint8_t &r, uint8_t &g, uint8_t &b, bool &a) override {
    r = 255, g = 128, b = uint8_t(i), a = i % 3 == 0;
    return true;
  }
};

QStringList CatalogueCodes() {
  pConfigLanguage();
  MidiInitializeFeedbackTable();
  QStringList codes;
  static const QRegularExpression code(QStringLiteral("\\[([A-Z]{2}[0-9]{2})\\]"));
  for (const QString &line : MidiFeedbackStringTable)
    if (const auto m = code.match(line); m.hasMatch())
      codes << m.captured(1);
  return codes;
}

// Every feedback code of the catalogue bound once.
void BindAllFeedbackCodes(TActionFeedbackList &list, const QStringList &codes) {
  for (int i = 0; i < codes.size(); ++i)
    list.SetByActionCode(codes[i], 0x90, uint16_t(i % 120), 0, 127, false, codes[i].startsWith(u"CB") ? 2 + i % 6 : 0);
}

void BM_FeedbackAllGroupsAllCodes(benchmark::State &state) {
  CLOCK_TIME = 40;
  TBusyDesk desk;
  TKorvaneBindings kb({&desk, &desk, &desk, &desk, &desk, nullptr});
  TKorvaneBindingsFeedbackActions sender(kb);
  TActionFeedbackList list;
  const QStringList codes = CatalogueCodes();
  BindAllFeedbackCodes(list, codes);
  TCounter out;
  uint64_t allocations = 0;
  for (auto _ : state) {
    const uint64_t before = AllocationCount();
    for (int group = 0; group < KORVANE_FEEDBACK_GROUP_COUNT; ++group)
      sender.ProcessFeedback(list, out, false, 0, group);
    allocations += AllocationCount() - before;
  }
  state.counters["codes"] = double(codes.size());
  state.counters["messages_per_pass"] = double(out.messages) / double(state.iterations());
  state.counters["allocs"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_FeedbackAllGroupsAllCodes)->Unit(benchmark::kMicrosecond);

void BM_FeedbackAllGroupsThroughTheDesk(benchmark::State &state) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(DeskPanelsSections(3)));
  TfrmMain &main = desk.Main();
  main.show();
  desk.ProcessEvents();
  if (!main.KorvaneBindings) {
    state.SkipWithError("the desk has no bindings facade");
    return;
  }
  main.KorvaneBindings->WizardSetGroup(1);
  TKorvaneBindingsFeedbackActions sender(*main.KorvaneBindings);
  TActionFeedbackList list;
  const QStringList codes = CatalogueCodes();
  BindAllFeedbackCodes(list, codes);
  TCounter out;
  for (auto _ : state)
    for (int group = 0; group < KORVANE_FEEDBACK_GROUP_COUNT; ++group)
      sender.ProcessFeedback(list, out, false, 0, group);
  state.counters["codes"] = double(codes.size());
  state.counters["messages_per_pass"] = double(out.messages) / double(state.iterations());
}
BENCHMARK(BM_FeedbackAllGroupsThroughTheDesk)->Unit(benchmark::kMicrosecond);

struct TControllerCues final : IKorvaneCues {
  explicit TControllerCues(TExtraFunctionController &c) : C(c) {}
  void GetPageStatus(int32_t p, QStringList &list) override { C.GetPageStatus(p, list); }
  TExtraFunctionController &C;
};

void BM_CuesGetPageStatus10x10(benchmark::State &state) {
  TExtraFunctionContext context;
  TExtraFunctionController cues(true, 1, 10, 10, context);
  for (int i = 0; i < 100; ++i) {
    TExtraFunction *f = cues.GetExtraFunction(0, i);
    f->SetFunctionType(tefManualValues);
    f->SetName(QStringLiteral("Cue \"%1\" of the show").arg(i));
    f->SetUIColor(uint32_t(i * 0x010203));
  }
  TControllerCues port(cues);
  TKorvaneBindings kb({nullptr, nullptr, nullptr, &port, nullptr, nullptr});
  qsizetype bytes = 0;
  for (auto _ : state) {
    QStringList lines;
    kb.CuesGetPageStatus(0, lines);
    bytes = lines.join(u',').size();
    benchmark::DoNotOptimize(lines);
  }
  state.counters["chars"] = double(bytes);
}
BENCHMARK(BM_CuesGetPageStatus10x10)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv) { return RunOffscreenBenchmarks(argc, argv); }
