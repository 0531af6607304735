/*
 * Replaces stored texts only: it looks up each preset by name in the list of its kind and writes
 * the result into the group's configuration. An empty result means that no such preset exists, and
 * the stored text then stays as it was, so a choice can replace a kind's settings but never clear
 * them.
 */
#include "wizards/WizardApplyScene.h"

#include "wizards/classWizard.h"
#include "wizards/classWizardConfig.h"
#include "wizards/classWizardParameterItem.h"
#include "wizards/classWizardParameterListController.h"

QString PrepareWizardPresetParam(const TWizardParameterList &list, const QString &name) {
  const TWizardParameterItem *item = list.FindByName(name);
  if (!item)
    return {};
  QString selected = item->Name;
  // Works on a copy, so the preset keeps its name: "Red Blue" is written as "Red*Blue".
  selected.replace(u' ', u'*');
  return item->GetParams() + QStringLiteral(",SelectedName=") + selected;
}

void ApplyWizardPresets(TWizardConfigs &configs, const TWizardParameterListController &lists,
                        const std::vector<int> &groups, const std::vector<TWizardPresetChoice> &choices) {
  for (int group : groups) {
    if (group < 0 || group >= configs.Count())
      continue;
    TWizardConfig &config = configs.Get(group);
    // When two choices name the same kind, the later one that is found wins.
    for (const TWizardPresetChoice &c : choices) {
      const TWizardConfigKind kind = TWizard::KindOf(c.Kind);
      const TWizardParameterItemType presets = TWizard::PresetsOf(c.Kind);
      // The macro kind keeps its own presets out of this dialog: ticking it writes nothing.
      if (kind >= WIZARD_PARAMETER_COUNT || presets >= WIZARD_PARAMETER_ITEM_TYPE_COUNT || c.Kind == frfMacro)
        continue;
      const QString text = PrepareWizardPresetParam(lists.List(presets), c.PresetName);
      if (!text.isEmpty())
        config.Text(kind) = text;
    }
  }
}
