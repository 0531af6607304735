// The main window's MIDI binding window: the Options items "MIDI 1 mapping" and "MIDI 2 mapping"
// and the Action item "MIDI..." open it. While it is open the main window's own MIDI ports are
// closed, so playing the controller teaches and finds bindings instead of running them.
#include "mainwindow/frMain.h"


#include <QAction>
#include <QTabBar>

#include "bindings/classAction.h"
#include "bindings/classMIDIFeedbackColorTable.h"
#include "bindings/frInputMidi.h"
#include "bindings/frInputScenePlaybackCUEMap.h"
#include "engine/ConfigFile.h"
#include "engine/ShowFile.h"
#include "freeform/classFreeFormManager.h"
#include "freeform/frFreeForm.h"
#include "platform/MainMessages.h"

namespace {

constexpr int WM_REFRESH_ALL_WINDOWS = 11024;

// The free-form panels as the binding windows see them.
class TMainInputMidiFreeForms final : public IInputMidiFreeForms {
public:
  explicit TMainInputMidiFreeForms(TfrmMain &main) : FMain(main) {}
  void FillMidiFeedbackList(int32_t midiId, QStringList &lines) override {
    if (FMain.FreeFormManager)
      FMain.FreeFormManager->FillMidiFeedbackList(midiId, lines);
  }
  void RemoveAllFeedbackMidi(int32_t midiId) override {
    if (FMain.FreeFormManager)
      FMain.FreeFormManager->RemoveAllFeedbackMidi(midiId);
  }
  QString FreeFormTargetCaption(int32_t windowId, int64_t tag) const override {
    if (windowId < 0 || windowId >= static_cast<int32_t>(FMain.freeForms.size()))
      return QString();
    const TfrmFreeForm *panel = FMain.freeForms[static_cast<size_t>(windowId)].get();
    if (!panel)
      return QString();
    return panel->windowTitle() + QLatin1Char(' ') + panel->GetControlCaptionByActionIndex(tag);
  }

private:
  TfrmMain &FMain;
};

}  // namespace

void TfrmMain::attachBindingWindows() {
  const auto bind = [this](const char *name, int tab) {
    auto *item = findChild<QAction *>(QLatin1String(name));
    if (!item || item->property("bindingWindowBound").toBool())
      return;
    item->setProperty("bindingWindowBound", true);
    item->setEnabled(true);
    connect(item, &QAction::triggered, this, [this, tab] { MIDISetup(tab); });
  };
  bind("mnuMIDI", 0);
  bind("mnuMIDI2", 1);
  bind("mnuActionMIDI", 0);
}

void TfrmMain::ShowBindingMap(QWidget *parent, TActionsList &list, bool midi) {
  TMainInputMidiFreeForms freeForms(*this);
  TfrmInputScenePlaybackCUEMap map(parent);
  map.ShowMap(list.ActionMIDIDMXList(), midi, &freeForms);
}

void TfrmMain::MIDISetup(int tab) {
  if (!wpMIDIActionsList1 || !wpMIDIActionsList2)
    return;
  if (ShowFile)
    ShowFile->Modified = true;
  closeMIDI();
  {
    TMainInputMidiFreeForms freeForms(*this);
    TfrmInputMidi::APCFixMode = xml_config ? xml_config->Settings.midiAPCFixMode : 0x41;
    TfrmInputMidi window(this);
    {
      const QSignalBlocker block(window.tabMIDI);
      window.tabMIDI->setCurrentIndex(tab == 1 ? 1 : 0);
    }
    window.setupAction(*wpMIDIActionsList1, *wpMIDIActionsList2, freeForms);
  }
  if (CuesExtraFunctionController) {
    MIDIFeedbackColorTableUpdateTable(*wpMIDIActionsList1, *CuesExtraFunctionController, 0);
    MIDIFeedbackColorTableUpdateTable(*wpMIDIActionsList2, *CuesExtraFunctionController, 1);
  }
  openMIDI();
  // The window may have changed the shift layer and, by import or the map, the bound targets
  // whose marks the scene buttons, cues, scene list and panels show.
  RefreshMIDIShiftPanel();
  RefreshStateNames();
  PostMainMessage(WM_REFRESH_ALL_WINDOWS, 0, 0);
}
