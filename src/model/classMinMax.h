#pragma once
// Output limits per channel: the final copy of each output cycle scales a level 0..255 into
// [minimum, maximum] of its channel. The two tables are program-wide and read by the output
// cycle; the show stores them by fixture name and channel role so that they follow re-patching.

#include "model/XMLUtil.h"
#include "model/classDeviceKeyValueList.h"

#include <cstdint>

class TProcessOutput;
class TDevices;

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
  // Tables from the lists (reset first).
  void loadMinMaxTable(const TDevices &devices);
  void Define(TXMLNode node, const TDevices &devices);
  void getXML(TXMLNode node, const TDevices &devices);
  void RenameDevice(const QString &oldName, const QString &newName);
};
