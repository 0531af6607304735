/*
 * Turns lists of fixture names or group numbers into channel masks, scales merged DMX levels
 * through them, and keeps fader controls of one role in step. A change to the lists, the device
 * source or the patch does not reach the output until RefreshChannelArray rebuilds the mask, the
 * block bits and the active flag, whereas the level is read afresh by each Execute. The set passes
 * reading, reset and refresh on to its items. The controller stands apart: it holds pointers to
 * registered controls and copies levels between them.
 */
#include "engine/classSubDimmers.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/EngineDevices.h"
#include "model/classProcessOutput.h"
#include "model/ChannelDefinition.h"
#include "platform/CommaText.h"
#include "platform/Rtl.h"

namespace {
bool containsText(const QStringList &list, const QString &text) {
  return std::any_of(list.begin(), list.end(), [&](const QString &s) { return SameText(s, text); });
}
}  // namespace

TSubDimmer::TSubDimmer(IEngineDevices *devices)
    : FDevices(devices), FChannels(std::make_unique<TDMXArray>()),
      FBlocks(std::make_unique<std::array<uint8_t, kBlockCount>>()) {
  // With both arrays at zero and the active flag false, Execute does nothing until a refresh finds
  // a governed channel.
  FChannels->fill(0);
  FBlocks->fill(0);
}

void TSubDimmer::SetLevel(uint8_t level) { FLevel.store(std::min<uint8_t>(level, 100), std::memory_order_relaxed); }

// Leaves the mask as it is; TSubDimmers::ResetForNewShow refreshes afterwards, and the empty lists
// then give empty masks.
void TSubDimmer::ResetForNewShow() {
  FSubDimmerName.clear();
  FFixtureList.clear();
  FGroupList.clear();
  FForFixtures = false;
  SetLevel(0);
}

void TSubDimmer::Define(TXMLNode node) {
  FSubDimmerName = getAttributeString(node, "name", QString());
  FFixtureList = CommaTextToList(getAttributeString(node, "fixtures", QString()));
  FGroupList = CommaTextToList(getAttributeString(node, "groups", QString()));
  FForFixtures = getAttributeBoolean(node, "forFixtures", false);
  // A stored level outside 0..100 is brought into range rather than wrapped to a byte.
  SetLevel(static_cast<uint8_t>(std::clamp(getAttributeInteger(node, "level", 0), 0, 100)));
}

void TSubDimmer::getXML(TXMLNode node) const {
  setAttributeString(node, "name", FSubDimmerName);
  setAttributeString(node, "fixtures", ListToCommaText(FFixtureList));
  setAttributeString(node, "groups", ListToCommaText(FGroupList));
  setAttributeBoolLower(node, "forFixtures", FForFixtures);
  setAttributeInteger(node, "level", Level());
}

// Collects the new mask in a local array first, so that the shared arrays are written only where
// old and new differ. Without a device source the count is 0 and the mask comes out empty.
void TSubDimmer::RefreshChannelArray() {
  auto mask = std::make_unique<TDMXArray>();
  mask->fill(0);
  bool active = false;
  const int count = FDevices ? FDevices->DeviceCount() : 0;
  for (int i = 0; i < count; ++i) {
    if (FDevices->OnlyFor3D(i) || FDevices->IsForSuperColor(i))
      continue;
    // Groups are matched as decimal text: a fixture of wizard group 3 is a member when the list
    // holds "3".
    const bool member = FForFixtures ? containsText(FFixtureList, FDevices->DeviceName(i))
                                     : containsText(FGroupList, QString::number(FDevices->WizardGroup(i)));
    if (!member)
      continue;
    // Worked out in 64 bits so that start plus count cannot overflow, then clipped to the valid
    // channels: start 510 with 4 channels gives 510..513, and a start below 1 begins at channel 1.
    const int64_t start = FDevices->StartChannel(i);
    const int64_t last = start + FDevices->ChannelCount(i) - 1;
    for (int64_t c = std::max<int64_t>(start, 1); c <= std::min<int64_t>(last, CHANNEL_COUNT_CONST); ++c) {
      // The type comes from the output channel table, which must already match the patch when this
      // runs; the range test keeps an unknown type from indexing outside the definitions.
      const int32_t t = wpChannelType[static_cast<size_t>(c)];
      if (t >= 0 && t < CHANNEL_TYPE_COUNT && GlobalChannelDefinition[static_cast<size_t>(t)].MasterDimmer) {
        (*mask)[static_cast<size_t>(c)] = 1;
        active = true;
      }
    }
  }
  // Each block's bits are stored whole once its channels are known; a tick in between dims the
  // block by its old bits or by its new ones.
  if (!active)
    FActive.store(false, std::memory_order_release);
  TDMXArray &channels = *FChannels;
  std::array<uint8_t, kBlockCount> &blocks = *FBlocks;
  for (size_t c = 1; c < channels.size(); ++c)
    if (channels[c] != (*mask)[c])
      channels[c] = (*mask)[c];
  for (size_t b = 0; b < kBlockCount; ++b) {
    uint8_t bits = 0;
    for (size_t k = 0; k < 8; ++k) {
      // Block 1, bit 1 is channel 1 × 8 + 1 + 1 = 10; the size test covers a last block that would
      // reach past the array.
      const size_t c = b * 8 + 1 + k;
      if (c < channels.size() && channels[c] == 1)
        bits = static_cast<uint8_t>(bits | (1u << k));
    }
    if (blocks[b] != bits)
      blocks[b] = bits;
  }
  // Switched on only after the bits are written: this release store pairs with the acquire load in
  // Active, so a tick that sees the flag newly set also sees the finished bits.
  if (active)
    FActive.store(true, std::memory_order_release);
}

void TSubDimmer::Execute(TDMXArray &channels, int32_t count) const {
  if (!Active())
    return;
  const int32_t level = Level();
  if (level >= 100)
    return;  // v × 100 / 100 = v
  const uint8_t *blocks = FBlocks->data();
  int32_t *v = channels.data();
  // Rounded up to whole blocks: count 20 gives 27 / 8 = 3 blocks, which reach channel 24, and the
  // test against count in dimBlock leaves out 21..24.
  const size_t blockCount = std::min(static_cast<size_t>((std::max(count, 0) + 7) / 8), kBlockCount);
  const auto dimBlock = [&](size_t b) {
    const int32_t first = static_cast<int32_t>(b * 8 + 1);
    // Each pass takes the lowest set bit and clears it: bits 00100100 in block 0 visit channels 3
    // and 6.
    for (uint32_t bits = blocks[b]; bits != 0; bits &= bits - 1) {
      const int32_t c = first + std::countr_zero(bits);
      if (c > count)
        break;
      // An unset channel (-1) stays unset. The division drops the fraction: 255 at level 50 is
      // 12750 / 100 = 127.
      if (v[c] >= 0)
        v[c] = v[c] * level / 100;
    }
  };
  size_t b = 0;
  // Eight blocks (64 channels) at a time past the stretches the sub-dimmer leaves alone.
  for (; b + 8 <= blockCount; b += 8) {
    // Copied because the bytes need not be aligned for a 64-bit read; the test for zero does not
    // depend on byte order.
    uint64_t eight = 0;
    std::memcpy(&eight, blocks + b, sizeof(eight));
    if (eight == 0)
      continue;
    for (size_t k = b; k < b + 8; ++k)
      dimBlock(k);
  }
  for (; b < blockCount; ++b)
    dimBlock(b);
}

TSubDimmers::TSubDimmers(IEngineDevices *devices) {
  for (auto &item : FItems)
    item = std::make_unique<TSubDimmer>(devices);
}

// The masks keep describing the former source until RefreshChannelArray is called.
void TSubDimmers::SetDevices(IEngineDevices *devices) {
  for (auto &item : FItems)
    item->SetDevices(devices);
}

void TSubDimmers::Execute(TProcessOutput &buffer) const { Execute(buffer.channels); }

void TSubDimmers::Execute(TDMXArray &channels) const {
  const int32_t count = std::clamp(ChannelCount.load(std::memory_order_relaxed), 0, CHANNEL_COUNT_CONST);
  // Sub-dimmers that share a channel multiply: 200 under two at level 50 becomes 100, then 50.
  for (const auto &item : FItems)
    item->Execute(channels, count);
}

int32_t TSubDimmers::GetDimmer(int id) const {
  return id >= 0 && id < SUB_DIMMERS_COUNT ? FItems[static_cast<size_t>(id)]->Level() : 0;
}

QString TSubDimmers::GetName(int id) const {
  return id >= 0 && id < SUB_DIMMERS_COUNT ? FItems[static_cast<size_t>(id)]->SubDimmerName() : QString();
}

void TSubDimmers::SetDimmer(int id, int32_t level) {
  // Clamped before the cast, so 300 becomes 255 instead of wrapping to 44; SetLevel then caps it
  // at 100.
  if (id >= 0 && id < SUB_DIMMERS_COUNT)
    FItems[static_cast<size_t>(id)]->SetLevel(static_cast<uint8_t>(std::clamp(level, 0, 255)));
}

void TSubDimmers::RefreshChannelArray() {
  for (auto &item : FItems)
    item->RefreshChannelArray();
}

void TSubDimmers::ResetForNewShow() {
  for (auto &item : FItems)
    item->ResetForNewShow();
  RefreshChannelArray();
}

void TSubDimmers::Define(TXMLNode node) {
  int i = 0;
  // The slot is the place among all children, so a child with another name uses up a slot too.
  for (TXMLNode child = node.first_child(); child; child = child.next_sibling(), ++i) {
    if (NodeName(child) != QLatin1String("subdimmer"))
      continue;
    if (i >= SUB_DIMMERS_COUNT)
      break;
    FItems[static_cast<size_t>(i)]->Define(child);
  }
  RefreshChannelArray();
}

void TSubDimmers::getXML(TXMLNode node) const {
  for (const auto &item : FItems)
    item->getXML(AddChild(node, "subdimmer"));
}

void TDimmersUIController::AddControl(ISubDimmer *control, TSubDimmersTypes role, bool hasOriginalValue) {
  if (!control)
    return;
  RemoveControl(control);
  auto reg = std::make_unique<TDimmersUI>();
  reg->HasOriginalValue = hasOriginalValue;
  reg->SubDimmersType = role;
  reg->SubDimmer = control;
  // The level is adopted before the control is registered, so an UpdateControl call set off by
  // SetLevel finds no registration and moves nothing.
  int position;
  if (!hasOriginalValue && GetOriginalPosition(role, position))
    control->SetLevel(position);
  FItems.push_back(std::move(reg));
}

void TDimmersUIController::RemoveControl(ISubDimmer *control) {
  for (auto it = FItems.rbegin(); it != FItems.rend(); ++it) {
    if ((*it)->SubDimmer == control) {
      // A reverse iterator's base lies one element further on, hence the step before converting;
      // erasing at it.base() would hit the wrong entry.
      FItems.erase(std::next(it).base());
      return;
    }
  }
}

void TDimmersUIController::UpdateControl(ISubDimmer *control) {
  if (FUpdating)
    return;
  const auto own = std::find_if(FItems.begin(), FItems.end(),
                                [&](const auto &reg) { return reg->SubDimmer == control; });
  if (own == FItems.end())
    return;
  const TSubDimmersTypes role = (*own)->SubDimmersType;
  FUpdating = true;
  try {
    for (size_t i = 0; i < FItems.size(); ++i) {
      TDimmersUI &reg = *FItems[i];
      if (reg.SubDimmer == control || reg.SubDimmersType != role)
        continue;
      // Asked again before each follower, so a control that becomes disabled on the way stops the
      // rest.
      if (!control->IsEnabled())
        break;
      reg.SubDimmer->SetLevel(control->GetLevel());
    }
  } catch (...) {
    // Without this reset an exception from one control would leave every later update ignored.
    FUpdating = false;
    throw;
  }
  FUpdating = false;
}

bool TDimmersUIController::BPMPosition(int &position) const {
  if (!FLastBPM)
    return false;
  const double bpm = FLastBPM();
  // Written as a negated range so that NaN fails too; 200.9 passes and becomes 200.
  if (!(bpm >= 30 && bpm < 201))
    return false;
  const int p = static_cast<int>(bpm);  // truncated
  if (p < 30 || p > 200)
    return false;
  position = p;
  return true;
}

bool TDimmersUIController::GetOriginalPosition(TSubDimmersTypes role, int &position) const {
  if (role == ssBPM)
    return BPMPosition(position);
  for (const auto &reg : FItems) {
    if (reg->SubDimmersType == role && reg->HasOriginalValue) {
      position = reg->SubDimmer->GetLevel();
      return true;
    }
  }
  return false;
}

bool TDimmersUIController::GetOriginalPosition(ISubDimmer *control, int &position) const {
  const auto own = std::find_if(FItems.begin(), FItems.end(),
                                [&](const auto &reg) { return reg->SubDimmer == control; });
  if (own == FItems.end())
    return false;
  const TSubDimmersTypes role = (*own)->SubDimmersType;
  if (role == ssBPM)
    return BPMPosition(position);
  // The asking control is skipped, so an owner gets the level of another owner of its role or
  // false.
  for (const auto &reg : FItems) {
    if (reg->SubDimmer != control && reg->SubDimmersType == role && reg->HasOriginalValue) {
      position = reg->SubDimmer->GetLevel();
      return true;
    }
  }
  return false;
}
