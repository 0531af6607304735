/*
 * Looks up an incoming message by status and data 1, adds the turn to the running value of the
 * current shift layer and hands the clamped result back through data2. AddEncoder and Define fill
 * the list, and getXML writes it out. The first match answers, so the order of the items matters
 * when a pair is repeated.
 */
#include "bindings/classMIDIEncoders.h"

#include <algorithm>

#include "bindings/BindingReadNumbers.h"
#include "bindings/classAction.h"
#include "platform/Clock.h"

namespace {

// Upper limit for the numbers read from XML, so that they fit the 16-bit fields they are cast to.
constexpr int32_t kEncoderUInt16Max = 0xFFFF;
constexpr int kDataMax = 127;
// Stepped mode: a message this long after the previous one moves by one step; sooner, by more.
constexpr int64_t kSlowTurnMs = 120;

}  // namespace

TMIDIEncoders::TMIDIEncoders(IClock *clock) : FClock(clock) {}
TMIDIEncoders::~TMIDIEncoders() = default;

int64_t TMIDIEncoders::now() const { return (FClock ? *FClock : SystemClock()).NowMs(); }

bool TMIDIEncoders::AddEncoder(uint16_t data, uint16_t data1, uint16_t data2Dec, uint16_t data2Inc,
                               bool proportional) {
  if (std::any_of(FItems.begin(), FItems.end(),
                  [&](const auto &e) { return e->Data == data && e->Data1 == data1; }))
    return false;
  auto e = std::make_unique<TMIDIEncoder>();
  e->Data = data;
  e->Data1 = data1;
  e->Data2Dec = data2Dec;
  e->Data2Inc = data2Inc;
  e->Proportional = proportional;
  FItems.push_back(std::move(e));
  return true;
}

// An index out of range is ignored. Removing the first of two items with the same pair lets the
// second one answer.
void TMIDIEncoders::DeleteEncoder(int i) {
  if (i >= 0 && i < Count())
    FItems.erase(FItems.begin() + i);
}

void TMIDIEncoders::ProcessEncoders(int status, int data1, int &data2, bool shift) {
  auto it = std::find_if(FItems.begin(), FItems.end(),
                         [&](const auto &e) { return e->Data == status && e->Data1 == data1; });
  if (it == FItems.end())
    return;
  TMIDIEncoder &e = **it;
  // Held as int so a large step can pass either end before the clamp below.
  int v = shift ? e.ValueShift : e.Value;
  // Data 2 of 0..62 means 1..63 steps up, and 127 down to 64 means 1..64 steps down. 63 moves
  // nothing, but data2 is still replaced by the running value.
  if (e.Proportional) {
    if (data2 >= 0 && data2 <= 62)
      v += data2 + 1;
    else if (data2 >= 64 && data2 <= 127)
      v -= 128 - data2;
  } else {
    const int64_t t = now();
    // The first message counts as a slow turn and moves one step; so does a negative interval.
    const int64_t ms = e.HasLastChange ? t - e.LastChangeControlReceived : kSlowTurnMs;
    // Thirteen steps at once down to 7 just under the slow-turn time: whole part of 13 - 0.05 ms.
    const int step = (ms >= kSlowTurnMs || ms < 0) ? 1 : static_cast<int>((260 - ms) / 20);
    e.HasLastChange = true;
    e.LastChangeControlReceived = t;
    if (data2 == e.Data2Dec)
      v -= step;
    else if (data2 == e.Data2Inc)
      v += step;
  }
  // Turning past an end is not stored up: 120 plus 13 steps stays at 127, and the first step back
  // gives 126.
  v = std::clamp(v, 0, kDataMax);
  (shift ? e.ValueShift : e.Value) = static_cast<int16_t>(v);
  data2 = v;
}

// Clears first, so an absent node leaves an empty table instead of the old one.
void TMIDIEncoders::Define(TXMLNode node, TBindingReadReport &report) {
  Clear();
  if (!node)
    return;
  for (TXMLNode item = node.child("item"); item; item = item.next_sibling("item")) {
    int32_t d = 0, d1 = 0, dec = 0, inc = 0;
    if (!readNumbers(item,
                     {{"data", 0, kEncoderUInt16Max, false, 0, &d},
                      {"data1", 0, kEncoderUInt16Max, false, 0, &d1},
                      {"data2dec", 0, kEncoderUInt16Max, false, 0, &dec},
                      {"data2inc", 0, kEncoderUInt16Max, false, 127, &inc}},
                     QStringLiteral("encoder"), report))
      continue;
    auto e = std::make_unique<TMIDIEncoder>();
    e->Data = static_cast<uint16_t>(d);
    e->Data1 = static_cast<uint16_t>(d1);
    e->Data2Dec = static_cast<uint16_t>(dec);
    e->Data2Inc = static_cast<uint16_t>(inc);
    e->Proportional = getAttributeBoolean(item, "proportional", false);
    FItems.push_back(std::move(e));
  }
}

// Items keep their list order, so the same one of a repeated pair answers after reloading.
void TMIDIEncoders::getXML(TXMLNode parent) const {
  TXMLNode node = AddChild(parent, "encoders");
  for (const auto &e : FItems) {
    TXMLNode item = AddChild(node, "item");
    addAttributeInteger(item, "data", e->Data);
    addAttributeInteger(item, "data1", e->Data1);
    addAttributeInteger(item, "data2dec", e->Data2Dec);
    addAttributeInteger(item, "data2inc", e->Data2Inc);
    addAttributeBoolLower(item, "proportional", e->Proportional);
  }
}
