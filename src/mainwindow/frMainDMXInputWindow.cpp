// The main window's "mnuDMX" item: the DMX input configuration window over the show's DMX
// binding set. The set is saved with the show, so whatever the window changed marks the show
// modified: the bindings themselves, or the channel-copy setting kept with the show.

#include "mainwindow/frMain.h"

#include <QAction>

#include "bindings/classAction.h"
#include "bindings/frInputDMX.h"
#include "engine/ShowDefinition.h"
#include "engine/ShowFile.h"
#include "model/XMLUtil.h"
#include "model/classDevices.h"

namespace {

// The set as text, to tell whether the window changed it.
QByteArray bindingText(const TActionsList &set) {
  TXMLDocument doc = GetNewXMLDocument();
  set.getXML(doc->append_child("dmxinputactions"), true);
  return KorvaneXMLText(doc);
}

}  // namespace

void TfrmMain::createDMXInputWindowLink() {
  // The Options menu's "DMX mapping" and the action menu's "DMX in..." open the same window.
  for (const char *name : {"mnuDMX", "mnuActionDMX"})
    if (auto *item = findChild<QAction *>(QLatin1String(name))) {
      item->setEnabled(true);
      connect(item, &QAction::triggered, this, &TfrmMain::mnuDMXClick);
    }
}

void TfrmMain::mnuDMXClick() {
  if (!wpDMXActionsList)
    return;
  const QByteArray before = bindingText(*wpDMXActionsList);
  const bool copyToSceneBefore = wpGC01CopyToScene;
  // The window's map button shows the set's targets in the binding map's DMX view while the
  // window is open.
  TfrmInputDMX::ShowScenePlaybackCUEMap = [this](QWidget *parent, TActionsList &list, TFreeFormManager *) {
    ShowBindingMap(parent, list, false);
  };
  TfrmInputDMX window(this);
  window.setupAction(*wpDMXActionsList, Devices.get(), FreeFormManager.get());
  TfrmInputDMX::ShowScenePlaybackCUEMap = nullptr;
  if (ShowFile && (wpGC01CopyToScene != copyToSceneBefore || bindingText(*wpDMXActionsList) != before))
    ShowFile->Modified = true;
}
