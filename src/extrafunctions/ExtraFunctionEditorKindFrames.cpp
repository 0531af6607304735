// The kind frames the program's extra-function editor shows, registered once for every kind that
// has no frame yet.
#include "extrafunctions/frExtraFunctionEditor.h"
#include "extrafunctions/frExtraFunctionEditorApplyParameters.h"
#include "extrafunctions/frExtraFunctionEditorChooseScene.h"
#include "extrafunctions/frExtraFunctionEditorFog.h"
#include "extrafunctions/frExtraFunctionEditorFrame.h"
#include "extrafunctions/frExtraFunctionEditorLive.h"
#include "extrafunctions/frExtraFunctionEditorManualValues.h"
#include "extrafunctions/frExtraFunctionEditorScript.h"
#include "wizards/classWizardController.h"
#include "extrafunctions/frExtraFunctionEditorAction.h"
#include "extrafunctions/frExtraFunctionEditorEditDMXChangeScene.h"
#include "extrafunctions/frExtraFunctionEditorMainWindowButton.h"
#include "extrafunctions/frExtraFunctionEditorMastersSubs.h"
#include "extrafunctions/frExtraFunctionEditorSceneList.h"
#include "extrafunctions/frExtraFunctionEditorSuperLED.h"
#include "extrafunctions/frExtraFunctionEditorTimeline.h"
#include "extrafunctions/frExtraFunctionEditorWizard.h"

namespace {
// Looks the kind up first, so a factory registered earlier is kept and a second run of the
// registration changes nothing. To replace one of the frames below, register the other factory
// before RegisterExtraFunctionEditorKindFrames is called.
void registerKindFrameOnce(TExtraFunctionType kind, TExtraFunctionEditorFrameFactory factory) {
  if (!ExtraFunctionEditorFrameFactory(kind))
    RegisterExtraFunctionEditorFrame(kind, std::move(factory));
}
}  // namespace

// Ties each kind to a factory; no frame is built here. The lambdas capture nothing and take what a
// frame needs from the refs passed when they are called, so they do not depend on the lifetime of
// one particular editor. A new kind needs its own call here, and its factory should hand on only
// the refs its frame uses.
void RegisterExtraFunctionEditorKindFrames() {
  registerKindFrameOnce(tefManualValues, [](QWidget *parent, const TExtraFunctionEditorRefs &refs) {
    return new TfrmExtraFunctionEditorManualValues(parent, refs.Devices, refs.EditLevels);
  });
  registerKindFrameOnce(tefExecuteScene, [](QWidget *parent, const TExtraFunctionEditorRefs &refs) {
    return new TfrmExtraFunctionEditorChooseScene(parent, refs.Scenes);
  });
  registerKindFrameOnce(tefApplyParameters, [](QWidget *parent, const TExtraFunctionEditorRefs &refs) {
    return new TfrmExtraFunctionEditorApplyParameters(parent, refs.Devices);
  });
  registerKindFrameOnce(tefLive, [](QWidget *parent, const TExtraFunctionEditorRefs &refs) {
    // The argument order differs between frames: this one takes the fixture positions first and
    // the devices third, while the script frame starts with the devices and takes the positions
    // third.
    return new TfrmExtraFunctionEditorLive(parent, refs.WizardFixturePositions, refs.MainWizardController,
                                           refs.Devices, refs.DeviceGroups);
  });
  registerKindFrameOnce(tefScript, [](QWidget *parent, const TExtraFunctionEditorRefs &refs) {
    return new TfrmExtraFunctionEditorScript(parent, refs.Devices, refs.MainWizardController,
                                             refs.WizardFixturePositions, refs.Scripts);
  });
  registerKindFrameOnce(tefFog, [](QWidget *parent, const TExtraFunctionEditorRefs &refs) {
    // Needs only the devices, like the apply-parameters frame.
    return new TfrmExtraFunctionEditorFog(parent, refs.Devices);
  });
  // The refs parameter is left unnamed where a frame needs nothing but its parent, yet it must
  // stay, because all factories share one signature.
  registerKindFrameOnce(tefAction, [](QWidget *parent, const TExtraFunctionEditorRefs &) {
    return new TfrmExtraFunctionEditorAction(parent);
  });
  registerKindFrameOnce(tefSuperLED, [](QWidget *parent, const TExtraFunctionEditorRefs &refs) {
    return new TfrmExtraFunctionEditorSuperLED(parent, refs.LedPanel);
  });
  registerKindFrameOnce(tefMainWindowButton, [](QWidget *parent, const TExtraFunctionEditorRefs &) {
    return new TfrmExtraFunctionEditorMainWindowButton(parent);
  });
  registerKindFrameOnce(tefEditDMXChangeScene, [](QWidget *parent, const TExtraFunctionEditorRefs &refs) {
    // Gets the same scenes as the frame for tefExecuteScene, but is a class of its own.
    return new TfrmExtraFunctionEditorEditDMXChangeScene(parent, refs.Scenes);
  });
  registerKindFrameOnce(tefMastersSubs, [](QWidget *parent, const TExtraFunctionEditorRefs &) {
    return new TfrmExtraFunctionEditorMastersSubs(parent);
  });
  registerKindFrameOnce(tefTimeline, [](QWidget *parent, const TExtraFunctionEditorRefs &refs) {
    return new TfrmExtraFunctionEditorTimeline(parent, refs.TimelineController);
  });
  registerKindFrameOnce(tefSceneList, [](QWidget *parent, const TExtraFunctionEditorRefs &refs) {
    return new TfrmExtraFunctionEditorSceneList(parent, refs.SceneLists);
  });
  registerKindFrameOnce(tefWizard, [](QWidget *parent, const TExtraFunctionEditorRefs &refs) {
    // The only frame here that is also given a callback, OnUpdateWizardParameterItem, and the
    // parameter list controller.
    return new TfrmExtraFunctionEditorWizard(parent, refs.MainWizardController, refs.MainWizardParameterListController,
                                             refs.Devices, refs.DeviceGroups, refs.OnUpdateWizardParameterItem);
  });
}
