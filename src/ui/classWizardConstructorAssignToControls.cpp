/*
 * Holds the assign flag and switches it together with the attention blink; switching off then runs
 * the release callback.
 */
#include "ui/classWizardConstructorAssignToControls.h"

#include "ui/UIBlinker.h"

bool WizardConstructorCanAssingTo = false;
std::function<void()> WizardConstructorButtonRelease;

void ActivateWizardConstructorAssingTo() {
  WizardConstructorCanAssingTo = true;
  UIBlinker().SetActiveAttention(true);
}

void DeActivateWizardConstructorAssingTo() {
  WizardConstructorCanAssingTo = false;
  UIBlinker().SetActiveAttention(false);
  // An empty std::function throws when called, hence the test.
  if (WizardConstructorButtonRelease)
    WizardConstructorButtonRelease();
}
