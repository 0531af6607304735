// A free-form panel of 200 controls (buttons, page buttons and faders) over 10 pages: reading
// and writing its element, and refreshing every control from the controller.
#include <benchmark/benchmark.h>

#include "OffscreenBenchmarkMain.h"
#include "engine/classSubDimmers.h"
#include "freeform/classFormDesigner.h"
#include "freeform/classFreeFormLabel.h"
#include "freeform/frFreeForm.h"
#include "ui/DeviceSelectorModel.h"
#include "model/classDevices.h"

#include <QWidget>

#include <memory>

namespace {

// Generates a free-form panel as XML text and times the work done on it, then times two
// neighbouring parts: the fixture preview's painting and the designer's move step. The panel
// benchmarks each create their own bench panel, which parses the generated text once and keeps the
// document, and they load it with Define before anything is refreshed. The preview and designer
// benchmarks need no XML and build their devices or widgets directly. Setup stays outside the
// timed loops, except that the first benchmark times Define itself together with writing the panel
// back out.
QString panelXml() {
  // The slot count must cover the highest index used by the controls below: c * 3 / 4 for c = 199
  // is 149, the last of 150 slots.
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
  // Inserted through arg() while %5 is still open, so this text must not contain a percent marker
  // of its own, or the next arg() would fill that one instead.
  const QString feedback = QStringLiteral("MIDIFeedbackData=\"144\" MIDIFeedbackData1=\"1\" MIDIFeedbackData2Off=\"0\" "
                                          "MIDIFeedbackData2On=\"127\" MIDIFeedbackColorTable=\"0\"");
  for (int c = 0; c < 200; ++c) {
    // Twenty controls per row and ten rows; the last one sits at 1045, 630, within the 1200 x 800
    // panel.
    const int x = (c % 20) * 55, y = (c / 20) * 70;
    // Every fourth control is a fader, 50 in all. Multiples of ten are even and so never fall in
    // this branch, which leaves 20 page buttons and 130 function buttons. The page buttons aim at
    // c / 20, so c = 0 and c = 10 both go to page 0, and 180 and 190 to page 9.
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
  // The two-argument arg() fills both places in one pass, so the inserted function text is not
  // searched for markers.
  return QStringLiteral("<freeForm0 freeFormName=\"Bench\" freeFormActive=\"true\" width=\"1200\" height=\"800\">"
                        "<controls>%1%2</controls></freeForm0>")
      .arg(functions, controls);
}

struct TBenchPanel {
  // Declared before the panel, which holds a pointer to it: members are destroyed in reverse
  // order, so the panel goes first.
  TDimmersUIController dimmers;
  std::unique_ptr<TfrmFreeForm> panel;
  pugi::xml_document source;
  TBenchPanel() {
    TFreeFormSettings s;
    s.DimmersUIController = &dimmers;
    panel = std::make_unique<TfrmFreeForm>(nullptr, s);
    // load_string parses its own copy of the text, so the temporary UTF-8 array may vanish after
    // this statement.
    source.load_string(panelXml().toUtf8().constData());
  }
};

void BM_FreeFormDefineGetXML_200Controls10Pages(benchmark::State &state) {
  TBenchPanel b;
  for (auto _ : state) {
    b.panel->Define(b.source.document_element(), false, false, true);
    // A fresh document in each pass keeps the output from growing; creating and freeing it is part
    // of the measured time.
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

// The 100 ms refresh of the buttons' states (unchanged states: nothing repainted).
void BM_FreeFormRefreshStates_200Controls(benchmark::State &state) {
  TBenchPanel b;
  b.panel->Define(b.source.document_element(), false, false, true);
  // An untimed first call brings the states up to date, so that the timed calls find nothing
  // changed.
  b.panel->RefreshStates();
  for (auto _ : state)
    b.panel->RefreshStates();
}
BENCHMARK(BM_FreeFormRefreshStates_200Controls)->Unit(benchmark::kMicrosecond);

// A 400 x 300 fixture preview repainting a map of 1,536 LED fixtures (48 x 32 cells).
void BM_FreeFormPreviewRepaint_1536Fixtures(benchmark::State &state) {
  TDevices devices;
  for (int i = 0; i < 1536; ++i) {
    auto d = std::make_unique<TDevice>();
    d->DeviceName = QStringLiteral("F%1").arg(i);
    // Fills the map row by row: fixture 50 lands in column 2 of row 1, and the last, 1535, in
    // column 47 of row 31.
    d->gridx = i % 48;
    d->gridy = i / 48;
    d->FixType = ftLEDRGBRound;
    devices.AddDevice(std::move(d));
  }
  TDeviceSelectorModel map(&devices);
  map.UpdateGrid();
  TFreeFormPreview preview(nullptr);
  // Stops the preview's own timer, leaving the explicit calls in the loop to do the painting.
  preview.Timer()->stop();
  // The size and the map are both set before ZoomFit, so that the fit is made for this preview and
  // these fixtures.
  preview.resize(400, 300);
  preview.SetDeviceSelector(&map, nullptr);
  preview.ZoomFit();
  map.FShowFixtureName = state.range(0) != 0;
  for (auto _ : state) {
    preview.DoPaintBuffer();
    benchmark::DoNotOptimize(preview.Buffer().constBits());
  }
}
// Argument: fixture names shown (1) or not (0).
BENCHMARK(BM_FreeFormPreviewRepaint_1536Fixtures)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// One designer move step of 50 selected controls.
void BM_FreeFormDesignerMove_50Selected(benchmark::State &state) {
  QWidget surface;
  surface.resize(1200, 800);
  std::vector<QWidget *> controls;
  for (int i = 0; i < 200; ++i) {
    // The surface is the parent and deletes these widgets; the vector only borrows them. The
    // designer is declared after the surface and is therefore destroyed before it.
    auto *w = new QWidget(&surface);
    w->setGeometry((i % 20) * 55, (i / 20) * 70, 50, 50);
    controls.push_back(w);
  }
  TWindowDesigner designer(nullptr);
  designer.SetDesignerCtl(&surface);
  // Picks controls 0, 4, 8 and so on up to 196, which spreads the selection over all ten rows.
  for (int i = 0; i < 50; ++i)
    designer.Select(controls[static_cast<size_t>(i * 4)], false);
  int step = 8;
  for (auto _ : state) {
    designer.SelectionMgr().Move(step, 0);
    // Alternates 8 pixels right and 8 left, so the controls do not drift away however many
    // iterations run.
    step = -step;
  }
}
BENCHMARK(BM_FreeFormDesignerMove_50Selected)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return RunOffscreenBenchmarks(argc, argv); }
