/*
 * Holds the two live limit tables and converts them to and from lists kept by fixture. Loading
 * runs from the XML into the lists, then into a separate set of limits, and from there into the
 * live tables; saving runs the other way. Channels count from 1, so the loops leave entry 0 alone.
 */
#include "model/classMinMax.h"

#include "model/classProcessOutput.h"
#include "model/SetGetDMXArrays.h"

#include <memory>
#include <utility>

namespace {
TProcessOutput &table(int which) {
  // Created on first use and kept for the whole run.
  static const std::unique_ptr<TProcessOutput> tables[2] = {std::make_unique<TProcessOutput>(),
                                                            std::make_unique<TProcessOutput>()};
  // The initialiser runs once, on the first call, and fills both tables; it must follow their
  // creation. Without it they would hold the -1 of a new TProcessOutput.
  static const bool reset = [] {
    for (int c = 1; c <= CHANNEL_COUNT_CONST; ++c) {
      tables[0]->channels[static_cast<size_t>(c)] = 0;
      tables[1]->channels[static_cast<size_t>(c)] = 255;
    }
    return true;
  }();
  (void)reset;
  return *tables[which];
}
} // namespace

TProcessOutput &channelMinTable = table(0);
TProcessOutput &channelMaxTable = table(1);

void ResetChannelMinMax() {
  for (int c = 1; c <= CHANNEL_COUNT_CONST; ++c) {
    channelMinTable.channels[static_cast<size_t>(c)] = 0;
    channelMaxTable.channels[static_cast<size_t>(c)] = 255;
  }
}

// The full range returns before the clamp, so a negative level passes through unchanged there.
// Otherwise 0 maps to lo and 255 to hi: with limits 50 and 200, level 128 gives 150 * 128 / 255 =
// 75, plus 50 = 125.
int32_t ApplyChannelMinMax(int32_t v, int32_t lo, int32_t hi) {
  if (lo == 0 && hi == 255)
    return v;
  if (v < 0)
    v = 0;
  return (hi - lo) * v / 255 + lo;
}

// Constructing an object also resets the program-wide tables, so a second instance would wipe the
// limits in force.
TMinMaxTable::TMinMaxTable() { resetMinMax(); }

void TMinMaxTable::resetMinMax() {
  minDeviceKeyValueList.Clear();
  maxDeviceKeyValueList.Clear();
  ResetChannelMinMax();
}

void TMinMaxTable::saveMinMaxTable(const TDevices &devices) {
  SetDeviceKeyValueList(channelMinTable, devices, minDeviceKeyValueList);
  SetDeviceKeyValueList(channelMaxTable, devices, maxDeviceKeyValueList);
}

// Channels the lists do not write keep these neutral limits.
TMinMaxLimits::TMinMaxLimits() : Min(std::make_unique<TProcessOutput>()), Max(std::make_unique<TProcessOutput>()) {
  for (int c = 1; c <= CHANNEL_COUNT_CONST; ++c) {
    Min->channels[static_cast<size_t>(c)] = 0;
    Max->channels[static_cast<size_t>(c)] = 255;
  }
}

// Defined here because the header only declares TProcessOutput, and unique_ptr needs the complete
// type to delete it.
TMinMaxLimits::~TMinMaxLimits() = default;

std::unique_ptr<TMinMaxLimits> TMinMaxTable::PrepareLimits(const TDevices &devices) const {
  auto limits = std::make_unique<TMinMaxLimits>();
  GetDeviceKeyValueList(*limits->Min, devices, &minDeviceKeyValueList);
  GetDeviceKeyValueList(*limits->Max, devices, &maxDeviceKeyValueList);
  return limits;
}

void TMinMaxTable::InstallLimits(const TMinMaxLimits &limits) {
  for (auto [from, to] : {std::pair{limits.Min.get(), &channelMinTable}, std::pair{limits.Max.get(), &channelMaxTable}})
    for (size_t c = 1; c <= size_t(CHANNEL_COUNT_CONST); ++c)
      if (to->channels[c] != from->channels[c])
        to->channels[c] = from->channels[c];
}

void TMinMaxTable::loadMinMaxTable(const TDevices &devices) { InstallLimits(*PrepareLimits(devices)); }

void TMinMaxTable::Define(TXMLNode node, const TDevices &devices) {
  // Clears the lists as well, so an element absent from the XML leaves its list empty instead of
  // keeping the previous show's limits.
  resetMinMax();
  if (TXMLNode n = FindNode(node, "minDeviceKeyValueList"))
    minDeviceKeyValueList.Define(n);
  if (TXMLNode n = FindNode(node, "maxDeviceKeyValueList"))
    maxDeviceKeyValueList.Define(n);
  loadMinMaxTable(devices);
}

void TMinMaxTable::getXML(TXMLNode node, const TDevices &devices) {
  // The lists are refreshed from the live tables first, so limits changed there since loading are
  // saved too.
  saveMinMaxTable(devices);
  minDeviceKeyValueList.getXML(AddChild(node, "minDeviceKeyValueList"), 0);
  maxDeviceKeyValueList.getXML(AddChild(node, "maxDeviceKeyValueList"), 255);
}

// Only the lists go by fixture name; the live tables go by channel and need no change.
void TMinMaxTable::RenameDevice(const QString &oldName, const QString &newName) {
  minDeviceKeyValueList.RenameDevice(oldName, newName);
  maxDeviceKeyValueList.RenameDevice(oldName, newName);
}
