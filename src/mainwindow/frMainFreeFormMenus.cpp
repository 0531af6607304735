// What the main window gives the free-form panels' menus (the binding sets of the learn dialogs,
// the wizard constructor's prepared function, the eight panels for "Duplicate to", the script
// library and wizard groups of ".form" files) and its answer to a panel's "Copy Scene": the
// panel's running functions go into the edited scene.

#include "mainwindow/frMain.h"

#include "bindings/classAction.h"
#include "engine/ShowFile.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "freeform/frFreeForm.h"
#include "freeform/frFreeFormMenus.h"
#include "platform/MessageHooks.h"
#include "script/classScriptLibrary.h"
#include "wizards/classWizardController.h"
#include "ui/language.h"

void TfrmMain::freeFormMenuSettings(TFreeFormSettings &settings) {
  settings.MIDISet1 = wpMIDIActionsList1.get();
  settings.DMXBindings = wpDMXActionsList.get();
  settings.TempWizardFunction = [this]() -> TExtraFunction * {
    return FTempExtraFunctionEditDMXWizardController ? FTempExtraFunctionEditDMXWizardController->GetExtraFunction(0, 0)
                                                     : nullptr;
  };
  settings.Manager = FreeFormManager.get();
  // A ".form" file carries the extra-function scripts and the wizard groups' names.
  settings.Scripts = [this] { return ExtraFunctionScripts.get(); };
  settings.WizardGroups = [this]() -> const IWizardGroupNames * { return WizardController.get(); };
}

void TfrmMain::wireFreeFormMenus(TfrmFreeForm &panel, int index) {
  // "Copy Scene" copies the panel's running functions into the edited scene, as the scene's
  // "EF+ Spec" menu does for this panel.
  panel.SetOnAddFreeFormToExtraFunction([this, index](TfrmFreeForm *) { SceneExtraFunctionAddSpecial(index); });
}
