// Playing a free-form panel: a press with group rules on a panel of 200 controls (every button a
// member of groups, the pressed one naming an exclusive group, a turn-on and a turn-off group),
// and the periodic MIDI feedback of 128 controls to a fake MIDI output.
#include <benchmark/benchmark.h>

#include "OffscreenBenchmarkMain.h"
#include "bindings/MIDIBackendFake.h"
#include "bindings/classAction.h"
#include "bindings/classKorvaneBindingsFeedbackActions.h"
#include "bindings/classMMMIDIController.h"
#include "engine/classSubDimmers.h"
#include "freeform/classFreeFormButton.h"
#include "freeform/classFreeFormFader.h"
#include "freeform/frFreeForm.h"
#include "model/DMXPublic.h"

#include <memory>

namespace {

// controls controls: every fourth a fader, the others extra-function buttons, one slot each.
QString panelXml(int controls, const QString &feedback) {
  QString functions = QStringLiteral("<extraFunctions columnCount=\"1\" rowCount=\"%1\"><pages>"
                                     "<page name=\"Page 1\" onlyOne=\"false\"/></pages>")
                          .arg(controls);
  for (int i = 0; i < controls; ++i)
    functions += QStringLiteral("<extraFunction functionType=\"1\" name=\"F%1\" uicolor=\"%2\">"
                                "<extraFunctionManualValue><macro macroname=\"\"><items><item channel=\"%1\" "
                                "value=\"200\"/></items></macro></extraFunctionManualValue></extraFunction>")
                     .arg(i + 1)
                     .arg((i * 7919) & 0xFFFFFF);
  functions += QStringLiteral("</extraFunctions>");
  QString list;
  for (int c = 0; c < controls; ++c) {
    const int x = (c % 20) * 55, y = (c / 20) * 70;
    list += QStringLiteral("<control left=\"%1\" top=\"%2\" width=\"%3\" height=\"60\" tag=\"%4\" %5 class=\"%6\" "
                           "extraFunctionIndex=\"%4\" executePage0=\"false\"/>")
                .arg(x)
                .arg(y)
                .arg(c % 4 == 3 ? 45 : 50)
                .arg(c)
                .arg(feedback.arg(c % 128), c % 4 == 3 ? QStringLiteral("TFreeFormFaderEF")
                                                       : QStringLiteral("TFreeFormButtonEF"));
  }
  return QStringLiteral("<freeForm0 freeFormActive=\"true\" freeFormMIDIId=\"1\"><controls>%1%2</controls>"
                        "</freeForm0>")
      .arg(functions, list);
}

struct TBenchPanel {
  TActionsList set1;
  TDimmersUIController dimmers;
  std::unique_ptr<TfrmFreeForm> panel;
  explicit TBenchPanel(const QString &xml, std::function<IKorvaneFeedbackOutput *(int32_t)> output = {}) {
    TFreeFormSettings s;
    s.DimmersUIController = &dimmers;
    s.MIDIActionsList1 = &set1.ActionMIDIDMXList();
    s.MIDISet1 = &set1;
    s.FeedbackOutput = output ? std::move(output) : [](int32_t) -> IKorvaneFeedbackOutput * { return nullptr; };
    panel = std::make_unique<TfrmFreeForm>(nullptr, s);
    pugi::xml_document doc;
    doc.load_string(xml.toUtf8().constData());
    panel->Define(doc.document_element(), false, false, true);
  }
};

// One MIDI note on the pressed button, alternately pressed and released: the release walks the
// release rules, the press the press rules, then the controller and the pending feedback.
void BM_FreeFormPressWithGroupRules_200Controls(benchmark::State &state) {
  TBenchPanel b(panelXml(200, QStringLiteral("MIDIFeedbackData=\"0\" MIDIFeedbackData1=\"%1\" "
                                             "MIDIFeedbackData2Off=\"0\" MIDIFeedbackData2On=\"127\" "
                                             "MIDIFeedbackColorTable=\"0\"")));
  TFreeFormRules &rules = b.panel->Rules();
  for (QWidget *w : b.panel->Components()) {
    auto *c = dynamic_cast<IFreeFormComponent *>(w);
    TFreeFormRule &r = rules.GetComponentRule(0, c);
    const int i = static_cast<int>(c->GetTag());
    r.FGroupId = 1 + i % 16;
    r.FGroupOnId = 1 + (i / 3) % 16;
    r.FGroupOffId = 1 + (i / 5) % 16;
  }
  TFreeFormRule &pressed = rules.GetComponentRule(0, dynamic_cast<IFreeFormComponent *>(b.panel->Components()[0]));
  pressed.FGroupId = 2;
  pressed.FGroupTurnOnId = 3;
  pressed.FGroupTurnOffId = 4;
  pressed.FGroupTurnOnWhenOffId = 5;
  pressed.FGroupTurnOffWhenOffId = 6;
  bool down = true;
  for (auto _ : state) {
    b.panel->ExternalMidiIsPressed(0, down);
    down = !down;
  }
}
BENCHMARK(BM_FreeFormPressWithGroupRules_200Controls)->Unit(benchmark::kMicrosecond);

// The 250 ms feedback of a panel of 128 controls (96 buttons in the plain mode, 32 faders sending
// their colour as three components) to an output of the fake MIDI system.
void BM_FreeFormProcessMIDIFeedback_128Controls(benchmark::State &state) {
  auto backend = std::make_unique<TFakeMIDIBackend>();
  TFakeMIDIBackend &fake = *backend;
  fake.SetOutputNames({QStringLiteral("Pad:Pad MIDI 1 24:0")});
  TMMMIDIController controller(std::move(backend));
  std::unique_ptr<TMMMIDIOut> port = controller.GetNewMidiOut(0);
  if (!port) {
    state.SkipWithError("the fake output did not open");
    return;
  }
  struct TOut final : IKorvaneFeedbackOutput {
    TMMMIDIOut *Port = nullptr;
    void PutShort(int s, int d1, int d2) override { Port->PutShort(s, d1, d2); }
  } out;
  out.Port = port.get();
  TBenchPanel b(panelXml(128, QStringLiteral("MIDIFeedbackData=\"144\" MIDIFeedbackData1=\"%1\" "
                                             "MIDIFeedbackData2Off=\"0\" MIDIFeedbackData2On=\"127\" "
                                             "MIDIFeedbackColorTable=\"0\"")),
                [&out](int32_t) -> IKorvaneFeedbackOutput * { return &out; });
  for (QWidget *w : b.panel->Components())
    if (auto *f = dynamic_cast<TFreeFormFaderEF *>(w)) {
      f->SetMIDIFeedbackColorTable(2);
      f->SetLevel(100);
    }
  const bool was = wpMIDIFeedback1;
  wpMIDIFeedback1 = true;
  int n = 0;
  for (auto _ : state) {
    b.panel->ProcessMIDIFeedback();
    if (++n % 256 == 0) {
      state.PauseTiming();
      fake.ClearSent();
      state.ResumeTiming();
    }
  }
  wpMIDIFeedback1 = was;
}
BENCHMARK(BM_FreeFormProcessMIDIFeedback_128Controls)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv) { return RunOffscreenBenchmarks(argc, argv); }
