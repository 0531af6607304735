#pragma once
// The show-file owners of the LED engine's sections: "superFastEffectController" (the LED
// presets and preset lists; a show model lends its presets the same way) and
// "superFastPositionPreset" (the position presets; a show without the section keeps the ones
// the engine had, and so does a new show).
//
// User-interface thread; the controller pauses the output cycle for its changes.

#include "engine/ShowFile.h"

#include <functional>

class TSuperFastEffectController;

class TSuperFastEffectControllerShowSection : public TShowSectionOwner {
public:
  explicit TSuperFastEffectControllerShowSection(TSuperFastEffectController &controller) : FController(controller) {}
  void ReadSection(TXMLNode node) override;
  void WriteSection(TXMLNode root) override;
  // No presets, no preset lists, the mixers reset; then OnNewShow (the LED panel's reset).
  void NewShow() override;
  std::function<void()> OnNewShow;

private:
  TSuperFastEffectController &FController;
};

class TSuperFastPositionPresetShowSection : public TShowSectionOwner {
public:
  explicit TSuperFastPositionPresetShowSection(TSuperFastEffectController &controller) : FController(controller) {}
  void ReadSection(TXMLNode node) override;
  void WriteSection(TXMLNode root) override;

private:
  TSuperFastEffectController &FController;
};
