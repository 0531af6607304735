#pragma once
// Output limits per channel: the final copy of each output cycle scales a level 0..255 into
// [minimum, maximum] of its channel. The two tables are program-wide and read by the output
// cycle; the show stores them by fixture name and channel role so that they follow re-patching.

#include "model/XMLUtil.h"
#include "model/classDeviceKeyValueList.h"

#include <cstdint>
#include <memory>

class TProcessOutput;
class TDevices;
struct TMinMaxLimits;

extern TProcessOutput &channelMinTable;
extern TProcessOutput &channelMaxTable;

// Channels 1..24,576: minimum 0, maximum 255.
void ResetChannelMinMax();
// The level v scaled into [lo, hi] (unchanged for 0 and 255; a negative v counts as 0).
int32_t ApplyChannelMinMax(int32_t v, int32_t lo, int32_t hi);

class TMinMaxTable {
public:
  TMinMaxTable();

  TDeviceKeyValueList minDeviceKeyValueList;
  TDeviceKeyValueList maxDeviceKeyValueList;

  void resetMinMax();
  // Lists from the tables.
  void saveMinMaxTable(const TDevices &devices);
  // Tables from the lists: the limits made apart (PrepareLimits), then installed (InstallLimits).
  void loadMinMaxTable(const TDevices &devices);
  // The limits the lists give the fixtures as they are patched now, made apart from the live
  // tables, which the output keeps reading meanwhile.
  std::unique_ptr<TMinMaxLimits> PrepareLimits(const TDevices &devices) const;
  // Writes prepared limits into the live tables, only the entries that differ and each whole: the
  // output never sees a table cleared back to 0 and 255. Inside an engine pause where a tick must
  // not see the change half done.
  static void InstallLimits(const TMinMaxLimits &limits);
  void Define(TXMLNode node, const TDevices &devices);
  void getXML(TXMLNode node, const TDevices &devices);
  void RenameDevice(const QString &oldName, const QString &newName);
};

// Minimum and maximum of every channel, as the live tables hold them.
struct TMinMaxLimits {
  TMinMaxLimits();
  ~TMinMaxLimits();
  std::unique_ptr<TProcessOutput> Min, Max;
};
