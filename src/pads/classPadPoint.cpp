/*
 * Reads, writes and searches the 16-bit points a pad plays. A point accepts three generations of
 * attribute names but writes only the newest pair. The set owns its points and builds a new list
 * before replacing the old one when it reads.
 */
#include "pads/classPadPoint.h"

#include "pads/PadXML.h"
#include "platform/Rtl.h"

#include <cmath>
#include <limits>

namespace {
// The older coarse form: the value times 256, converted in 64 bits, then its low 16 bits.
uint16_t coarseToUnits(TXMLNode node, const char *name) {
  const double scaled = PadFloatAttr(node, name, 0) * 256.0;
  // A number too large for the desk's units is no value of the point either.
  if (!(std::fabs(scaled) < 9.2e18))
    throw EBadValueError(getAttributeString(node, name, QString()), vkFloat, QString::fromLatin1(name));
  // 127.5 gives 32640 and -1 gives 65280. The limit above lies just under 2^63, so the rounded
  // number fits in 64 bits; its negated test also refuses NaN.
  return static_cast<uint16_t>(static_cast<uint64_t>(Round(scaled)) & 0xFFFFu);
}

uint16_t low16(TXMLNode node, const char *name, uint16_t current) {
  if (!hasAttribute(node, name))
    return current;
  // Out-of-range numbers wrap: 70000 becomes 4464 and -1 becomes 65535.
  return static_cast<uint16_t>(static_cast<uint32_t>(PadIntAttr(node, name, 0)) & 0xFFFFu);
}
}  // namespace

void TPadPoint::Define(TXMLNode node) {
  // Work happens in locals, so a value that raises leaves the point unchanged. Coordinates with no
  // attribute become 0.
  uint16_t nx = 0, ny = 0;
  if (hasAttribute(node, "rx"))
    nx = coarseToUnits(node, "rx");
  if (hasAttribute(node, "ry"))
    ny = coarseToUnits(node, "ry");
  nx = low16(node, "rp", nx);
  ny = low16(node, "rt", ny);
  nx = low16(node, "x1", nx);
  ny = low16(node, "y1", ny);
  x = nx;
  y = ny;
}

void TPadPoint::getXML(TXMLNode parent) const {
  TXMLNode n = AddChild(parent, "point");
  setAttributeInteger(n, "x1", x);
  setAttributeInteger(n, "y1", y);
}

TPadPoint *TPadPoints::AddPoint(uint16_t x, uint16_t y) {
  FItems.push_back(std::make_unique<TPadPoint>(x, y));
  return FItems.back().get();
}

void TPadPoints::Delete(int i) {
  if (i >= 0 && i < Count())
    FItems.erase(FItems.begin() + i);
}

void TPadPoints::Duplicate(TPadPoints *target) const {
  // Copying onto itself would clear the source before reading it.
  if (!target || target == this)
    return;
  target->Clear();
  for (const auto &p : FItems)
    target->AddPoint(p->x, p->y);
}

TPadPoint *TPadPoints::getPoint(uint16_t x, uint16_t y) const {
  // Signed 32-bit values let the lower bound go below zero near the edge. A point at x 1000 is
  // found from 351 to 1649.
  const int32_t px = x, py = y;
  for (const auto &p : FItems) {
    const int32_t ox = p->x, oy = p->y;
    if (ox - PAD_POINT_FIND_FACTOR < px && px < ox + PAD_POINT_FIND_FACTOR && oy - PAD_POINT_FIND_FACTOR < py &&
        py < oy + PAD_POINT_FIND_FACTOR)
      return p.get();
  }
  return nullptr;
}

void TPadPoints::Define(TXMLNode node) {
  std::vector<std::unique_ptr<TPadPoint>> read;
  for (TXMLNode child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element)
      continue;
    auto p = std::make_unique<TPadPoint>();
    p->Define(child);
    read.push_back(std::move(p));
  }
  // The old points are freed here, so pointers obtained from AddPoint or getPoint before the read
  // end with them.
  FItems = std::move(read);
}

void TPadPoints::getXML(TXMLNode parent) const {
  TXMLNode n = AddChild(parent, "points");
  for (const auto &p : FItems)
    p->getXML(n);
}
