// A free-form panel of 200 controls (buttons, page buttons and faders) over 10 pages: reading
// and writing its element, and refreshing every control from the controller.
#include <benchmark/benchmark.h>

#include "OffscreenBenchmarkMain.h"
#include "engine/classSubDimmers.h"
#include "freeform/frFreeForm.h"

#include <memory>

namespace {

QString panelXml() {
  const int pages = 10, slotCount = 150;
  QString functions = QStringLiteral("<extraFunctions columnCount=\"1\" rowCount=\"%1\"><pages>").arg(slotCount);
  for (int p = 0; p < pages; ++p)
    functions += QStringLiteral("<page name=\"Page %1\" onlyOne=\"false\"/>").arg(p + 1);
  functions += QStringLiteral("</pages>");
  for (int p = 0; p < pages; ++p)
    for (int i = 0; i < slotCount; ++i)
      // Page 1 holds channel-writing functions (each with its own output buffer); the other
      // pages named empty functions, so that the figure is the panel's work, not 1,500 buffers.
      functions += (p == 0 ? QStringLiteral("<extraFunction functionType=\"1\" name=\"F%1.%2\" uicolor=\"%3\">"
                                            "<extraFunctionManualValue><macro macroname=\"\"><items><item "
                                            "channel=\"%2\" value=\"200\"/></items></macro>"
                                            "</extraFunctionManualValue></extraFunction>")
                           : QStringLiteral("<extraFunction functionType=\"0\" name=\"F%1.%2\" uicolor=\"%3\"/>"))
                       .arg(p)
                       .arg(i + 1)
                       .arg(i * 997);
  functions += QStringLiteral("</extraFunctions>");
  QString controls;
  const QString feedback = QStringLiteral("MIDIFeedbackData=\"144\" MIDIFeedbackData1=\"1\" MIDIFeedbackData2Off=\"0\" "
                                          "MIDIFeedbackData2On=\"127\" MIDIFeedbackColorTable=\"0\"");
  for (int c = 0; c < 200; ++c) {
    const int x = (c % 20) * 55, y = (c / 20) * 70;
    if (c % 4 == 3)
      controls += QStringLiteral("<control left=\"%1\" top=\"%2\" width=\"45\" height=\"60\" tag=\"%3\" %4 "
                                 "class=\"TFreeFormFaderEF\" extraFunctionIndex=\"%5\" executePage0=\"false\"/>")
                      .arg(x)
                      .arg(y)
                      .arg(c)
                      .arg(feedback)
                      .arg(c * 3 / 4);
    else if (c % 10 == 0)
      controls += QStringLiteral("<control left=\"%1\" top=\"%2\" width=\"50\" height=\"50\" tag=\"%3\" %4 "
                                 "class=\"TFreeFormButtonPage\" image=\"\" imageOff=\"\" caption=\"P\" color=\"255\" "
                                 "gotoPage=\"%5\"/>")
                      .arg(x)
                      .arg(y)
                      .arg(c)
                      .arg(feedback)
                      .arg(c / 20);
    else
      controls += QStringLiteral("<control left=\"%1\" top=\"%2\" width=\"50\" height=\"50\" tag=\"%3\" %4 "
                                 "class=\"TFreeFormButtonEF\" extraFunctionIndex=\"%5\" executePage0=\"false\"/>")
                      .arg(x)
                      .arg(y)
                      .arg(c)
                      .arg(feedback)
                      .arg(c * 3 / 4);
  }
  return QStringLiteral("<freeForm0 freeFormName=\"Bench\" freeFormActive=\"true\" width=\"1200\" height=\"800\">"
                        "<controls>%1%2</controls></freeForm0>")
      .arg(functions, controls);
}

struct TBenchPanel {
  TDimmersUIController dimmers;
  std::unique_ptr<TfrmFreeForm> panel;
  pugi::xml_document source;
  TBenchPanel() {
    TFreeFormSettings s;
    s.DimmersUIController = &dimmers;
    panel = std::make_unique<TfrmFreeForm>(nullptr, s);
    source.load_string(panelXml().toUtf8().constData());
  }
};

void BM_FreeFormDefineGetXML_200Controls10Pages(benchmark::State &state) {
  TBenchPanel b;
  for (auto _ : state) {
    b.panel->Define(b.source.document_element(), false, false, true);
    pugi::xml_document out;
    b.panel->getXML(out.append_child("freeForm0"), false, false);
    benchmark::DoNotOptimize(out.first_child());
  }
}
BENCHMARK(BM_FreeFormDefineGetXML_200Controls10Pages)->Unit(benchmark::kMillisecond);

void BM_FreeFormRefreshControls_200Controls(benchmark::State &state) {
  TBenchPanel b;
  b.panel->Define(b.source.document_element(), false, false, true);
  for (auto _ : state)
    b.panel->RefreshControls();
}
BENCHMARK(BM_FreeFormRefreshControls_200Controls)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return RunOffscreenBenchmarks(argc, argv); }
