/*
 * Saves and restores the position presets of a show as XML. The list writes one section and lets
 * each preset write its own element into it; reading runs the same path backwards, building a new
 * preset per child element. The constructor and the reading both end by padding, which is what
 * keeps at least eight entries present.
 */
#include "ledfx/engine/SuperFastPositionPreset.h"

#include "ledfx/engine/SuperFastEffectParameter.h"

#include <cstring>

void TSuperFastPositionPreset::getXML(TXMLNode parent) const {
  TXMLNode n = AddChild(parent, "preset");
  addAttributeInteger(n, "x", FX);
  addAttributeInteger(n, "y", FY);
  addAttributeInteger(n, "width", FWidth);
  addAttributeInteger(n, "height", FHeight);
  addAttributeBoolLower(n, "resize", FResize);
}

void TSuperFastPositionPreset::Define(TXMLNode node) {
  if (std::strcmp(node.name(), "preset") != 0)
    return;
  for (auto [name, field] : {std::pair{"x", &FX}, {"y", &FY}, {"width", &FWidth}, {"height", &FHeight}}) {
    if (!TryAttributeInteger(node.attribute(name), *field))
      qCWarning(lcLedEffects) << "position preset: attribute" << name << "missing or not a number; kept" << *field;
  }
  if (!TryAttributeBoolean(node.attribute("resize"), FResize))
    qCWarning(lcLedEffects) << "position preset: attribute resize missing or not a flag; kept" << FResize;
}

TSuperFastPositionPresets::TSuperFastPositionPresets() { padToEight(); }

// Only ever adds: three presets read become eight, while ten stay ten.
void TSuperFastPositionPresets::padToEight() {
  while (FItems.size() < static_cast<size_t>(SUPERFAST_POSITION_PRESET_COUNT))
    FItems.push_back(std::make_unique<TSuperFastPositionPreset>());
}

void TSuperFastPositionPresets::getXML(TXMLNode parent) const {
  TXMLNode section = AddChild(parent, "superFastPositionPreset");
  for (const auto &p : FItems)
    p->getXML(section);
}

// A node of another name still empties the list, which then holds eight default presets.
void TSuperFastPositionPresets::Define(TXMLNode node) {
  Clear();
  if (std::strcmp(node.name(), "superFastPositionPreset") == 0) {
    for (TXMLNode child : node.children()) {
      // Text between the elements would otherwise become a default preset and shift those after
      // it.
      if (child.type() != pugi::node_element)
        continue;
      auto preset = std::make_unique<TSuperFastPositionPreset>();
      preset->Define(child);
      FItems.push_back(std::move(preset));
    }
  }
  padToEight();
}
