#pragma once
// Writing chosen wizard presets straight into a stored scene, without running the wizards: each
// chosen kind's preset text replaces that kind's text in each chosen group's configuration.
#include <QString>
#include <vector>

#include "model/classDevice.h"

class TWizardConfigs;
class TWizardParameterList;
class TWizardParameterListController;

// The preset's parameter text followed by ",SelectedName=" and its name with every blank written
// as "*" (how a parameter text names its selected preset); empty when the list has no preset of
// that name (names compared ignoring letter case).
QString PrepareWizardPresetParam(const TWizardParameterList &list, const QString &name);

struct TWizardPresetChoice {
  TFixtureResourceFilter Kind = frfNone;
  QString PresetName;
};

// For every group id (0..19; others are skipped), in order, and every choice in order: the
// group's configuration gets the choice's preset text in the kind's field. Kinds without a preset
// list here (the macro kind) and names no list holds write nothing.
void ApplyWizardPresets(TWizardConfigs &configs, const TWizardParameterListController &lists,
                        const std::vector<int> &groups, const std::vector<TWizardPresetChoice> &choices);
