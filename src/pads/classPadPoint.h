#pragma once
// The stored points of the pads: one 16-bit position (x pan, y tilt; the high byte is the coarse
// DMX value, the low byte the fine one) and the ordered point set a pad plays, with their
// "point" and "points" elements.

#include "model/XMLUtil.h"

#include <cstdint>
#include <memory>
#include <vector>

// Half-width, in pad units, of the square around a position inside which a point lies "at" it.
inline constexpr int32_t PAD_POINT_FIND_FACTOR = 650;

class TPadPoint {
public:
  TPadPoint() = default;
  TPadPoint(uint16_t px, uint16_t py) : x(px), y(py) {}
  uint16_t x = 0;
  uint16_t y = 0;

  // Reads "rx", "ry", "rp", "rt", "x1", "y1" in that order, each present one overwriting its
  // coordinate; a value that does not convert raises EConvertError.
  void Define(TXMLNode node);
  void getXML(TXMLNode parent) const;
};

class TPadPoints {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  // The point at index i (the caller keeps i in range).
  TPadPoint &operator[](int i) { return *FItems[static_cast<size_t>(i)]; }
  const TPadPoint &operator[](int i) const { return *FItems[static_cast<size_t>(i)]; }

  TPadPoint *AddPoint(uint16_t x, uint16_t y);
  void Delete(int i);
  void Clear() { FItems.clear(); }
  // Empties target, then appends a copy of every point in order.
  void Duplicate(TPadPoints *target) const;
  // The first point whose square of +-650 units strictly holds the position, or null.
  TPadPoint *getPoint(uint16_t x, uint16_t y) const;

  // Clears, then reads every child element as one point. On a conversion error the list keeps
  // what it held before and the error passes on.
  void Define(TXMLNode node);
  void getXML(TXMLNode parent) const;

private:
  // Points live on the heap so that a pointer to one (the point the pad view drags) stays valid
  // while others are added.
  std::vector<std::unique_ptr<TPadPoint>> FItems;
};
