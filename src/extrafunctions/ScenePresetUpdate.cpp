/*
 * Works out which wizard texts stored in the scenes change when a preset is saved over, and puts
 * them in place later. Prepare loads a candidate text into a temporary wizard, updates it and
 * reads the new text back into FRewrites. Apply then exchanges the strings. FRewrites holds plain
 * pointers to scenes and configurations, so these must stay alive between the two calls.
 */
#include "extrafunctions/ScenePresetUpdate.h"

#include "extrafunctions/ShowSceneParts.h"
#include "scenes/classState.h"
#include "wizards/classWizardConfig.h"
#include "wizards/classWizardController.h"
#include "wizards/classWizardParameter.h"
#include "wizards/classWizardParameterItem.h"

#include <memory>

void TScenesPresetUpdate::Prepare(const TStates &scenes, const TWizardRefs &refs, const TWizardParameterItem &preset,
                                  const QString &className) {
  FRewrites.clear();
  if (preset.Name.isEmpty())
    return;
  // A text names its preset with its blanks escaped: a text without that name cannot hold it.
  const QString storedName = TWizardParameter::sclear(preset.Name);
  const QString params = preset.GetParams();
  TWizardParameter::TUnpaused unpaused;
  std::unique_ptr<TWizardController> wizards;
  for (int s = 0; s < scenes.Count(); ++s) {
    TState *scene = scenes.Get(s);
    TWizardConfigs *configs = SceneWizardConfigs(*scene);
    if (!configs)
      continue;
    for (int g = 0; g < configs->Count(); ++g) {
      TWizardConfig &config = configs->Get(g);
      for (int k = 0; k < WIZARD_PARAMETER_COUNT; ++k) {
        const auto kind = static_cast<TWizardConfigKind>(k);
        const QString &text = config.Text(kind);
        if (text.isEmpty() || !text.contains(storedName))
          continue;
        // Made for the first text that passes the name search and reused for the later ones;
        // without such a text no controller is built.
        if (!wizards) {
          TWizardRefs unbuffered = refs;
          unbuffered.ProcessOutput = nullptr;
          unbuffered.POExt = nullptr;
          unbuffered.POColors = nullptr;
          wizards = std::make_unique<TWizardController>(unbuffered);
        }
        TWizardParameter &p = wizards->Wizard(g)->Parameter(kind);
        if (!WizardPresetReaches(p, preset, className))
          continue;
        p.SetParameter(text, QString(), true);
        // Loaded means the very name: a preset whose name differs in case is another preset.
        if (p.SelectedName() != preset.Name)
          continue;
        p.UpdateWizardParameterItemWithName(params, preset.Name);
        // As a scene stores a wizard's parameter: nothing for one that is off and solo.
        QString updated = !p.Solo() || !p.Off() ? p.GetParameter() : QString();
        // An unchanged text is not listed, so its scene is not reported as changed on its account.
        if (updated != text)
          FRewrites.push_back({scene, &config, static_cast<uint8_t>(kind), std::move(updated)});
      }
    }
  }
}

std::vector<TState *> TScenesPresetUpdate::Apply() {
  std::vector<TState *> changed;
  for (TRewrite &r : FRewrites) {
    // The swap moves no characters; the old text lands in FRewrites and is freed by the clear
    // below.
    r.Config->Text(static_cast<TWizardConfigKind>(r.Kind)).swap(r.Text);
    // Prepare goes scene by scene, so rewrites of one scene are neighbours: A, A, B gives A, B.
    if (changed.empty() || changed.back() != r.Scene)
      changed.push_back(r.Scene);
  }
  FRewrites.clear();
  return changed;
}
