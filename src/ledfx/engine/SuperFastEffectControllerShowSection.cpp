#include "ledfx/engine/SuperFastEffectControllerShowSection.h"

#include "ledfx/engine/SuperFastEffectController.h"

#include <string_view>

void TSuperFastEffectControllerShowSection::ReadSection(TXMLNode node) { FController.DefinePreset(node); }

void TSuperFastEffectControllerShowSection::WriteSection(TXMLNode root) { FController.getPresetAsXML(root); }

void TSuperFastEffectControllerShowSection::NewShow() {
  FController.ClearPresets();
  FController.ResetAll();
  if (OnNewShow)
    OnNewShow();
}

void TSuperFastPositionPresetShowSection::ReadSection(TXMLNode node) {
  // A show without the section (an empty element stands for it) keeps the presets the engine
  // has: a written section always holds at least eight.
  if (node && std::string_view(node.name()) == "superFastPositionPreset" && node.find_child([](TXMLNode c) {
        return c.type() == pugi::node_element;
      }))
    FController.PositionPresets().Define(node);
}

void TSuperFastPositionPresetShowSection::WriteSection(TXMLNode root) { FController.PositionPresets().getXML(root); }
