#pragma once
// What the sub-dimmer windows read of the wizard controller: the display name of a wizard group.
// The controller implements it; a window given none shows no group names.

#include <QString>

class IWizardGroupNames {
public:
  virtual ~IWizardGroupNames() = default;
  // Group 0..19: its number from 1, then " - " and its name when it has one.
  virtual QString GetDisplayName(int group) const = 0;
};

// A group's display name as the windows show it: the controller's, or without one the group's
// number from 1.
inline QString WizardGroupDisplayName(const IWizardGroupNames *names, int group) {
  return names ? names->GetDisplayName(group) : QString::number(group + 1);
}
