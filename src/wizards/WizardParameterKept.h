#pragma once
// The stand-in of a wizard parameter kind whose effect generator is not built yet (dimmers,
// colour, pan/tilt, macro): it takes its solo and off flags and the base keys from its text,
// writes nothing, and gives the text back exactly as it got it, so that scenes, presets and
// extra functions that pass through the wizards lose nothing. The kind's own class replaces it.

#include "wizards/classWizardParameter.h"

class TWizardParameterKept final : public TWizardParameter {
public:
  TWizardParameterKept(const TWizardParameterContext &context, TFixtureResourceFilter family)
      : TWizardParameter(context), FFamily(family) {}

  void ResetParams() override { FZoom = 100; }
  void SetParameter(const QString &text, const QString &selectedName, bool testSolo) override {
    TWizardParameter::SetParameter(text, selectedName, testSolo);
    FText = text;
  }
  QString GetParameter() const override { return FText; }

  TFixtureResourceFilter Family() const { return FFamily; }
  // The pan/tilt kind's movement size in percent (its faders and getters work on it).
  int32_t Zoom() const { return FZoom; }
  void SetZoom(int32_t v) { FZoom = v; }

private:
  TFixtureResourceFilter FFamily;
  QString FText;
  int32_t FZoom = 100;
};
