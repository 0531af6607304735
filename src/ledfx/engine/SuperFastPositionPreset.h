#pragma once
// Position presets: where and how large an effect is drawn on the LED canvas (a window, and
// whether the effect renders at the window's size). The show keeps at least eight of them
// ("P1" .. "P8") in the section "superFastPositionPreset".
//
// User-interface thread only.

#include "model/XMLUtil.h"

#include <cstdint>
#include <memory>
#include <vector>

class TSuperFastPositionPreset {
public:
  bool FResize = true;
  int32_t FHeight = 10;
  int32_t FY = 0;
  int32_t FX = 0;
  int32_t FWidth = 10;

  void SetX(int32_t v) { FX = v; }
  void SetY(int32_t v) { FY = v; }
  void SetWidth(int32_t v) { FWidth = v; }
  void SetHeight(int32_t v) { FHeight = v; }
  void SetResize(bool v) { FResize = v; }

  // Adds a child "preset" with "x", "y", "width", "height" and "resize" ("true"/"false").
  void getXML(TXMLNode parent) const;
  // Reads a "preset" node (another name changes nothing). An attribute that is missing or does
  // not convert keeps its value (logged).
  void Define(TXMLNode node);
};

inline constexpr int32_t SUPERFAST_POSITION_PRESET_COUNT = 8;

class TSuperFastPositionPresets {
public:
  TSuperFastPositionPresets();
  void Clear() { FItems.clear(); }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  TSuperFastPositionPreset &Item(int32_t index) { return *FItems[static_cast<size_t>(index)]; }
  const TSuperFastPositionPreset &Item(int32_t index) const { return *FItems[static_cast<size_t>(index)]; }

  // Adds "superFastPositionPreset" under the show's root with every preset in order.
  void getXML(TXMLNode parent) const;
  // Replaces the list by the section's presets (one per child, a child of another name giving a
  // default preset), padded with default presets to eight.
  void Define(TXMLNode node);

private:
  void padToEight();
  std::vector<std::unique_ptr<TSuperFastPositionPreset>> FItems;
};
