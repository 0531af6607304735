#pragma once
// The fog kind (TExtraFunctionFog): the first channels (up to 11) of every fog machine of the
// patch, one level for all of them or, in advanced mode, a level per ticked channel, optionally
// pulsed by an on/off timer counted in output cycles (nothing is written in the off phase).
//
// Threads: Execute and TurnOff run on the output cycle (TurnOff also on the user-interface
// thread); everything else on the user-interface thread. The resolved list is published whole
// (ExtraFunctionResolvedList.h).

#include "extrafunctions/ExtraFunctionResolvedList.h"
#include "model/XMLUtil.h"
#include "model/classDeviceKeyValueList.h"

#include <atomic>
#include <cstdint>

class TDevices;
class TProcessOutput;

class TExtraFunctionFog {
public:
  static constexpr int MAX_FOG_CHANNELS = 11;

  TExtraFunctionFog(TProcessOutput *buffer, TDevices *devices);
  TExtraFunctionFog(const TExtraFunctionFog &) = delete;
  TExtraFunctionFog &operator=(const TExtraFunctionFog &) = delete;

  void SetBuffer(TProcessOutput *buffer) { FProcessOutputEF = buffer; }

  TDevices *Devices;
  bool FAdvancedMode = false;
  TDeviceKeyValueList FValues;  // fog fixture name, fixture channel 1..11
  uint32_t FSimpleValue = 255;
  bool FTimerActive = false;
  int32_t FTimerOn = 25;
  int32_t FTimerOff = 1500;
  std::atomic<int32_t> TimerOnCount{0};
  std::atomic<int32_t> TimerOffCount{0};
  std::atomic<bool> TimerState{false};  // false: on phase

  // Timer active is kept.
  void Reset();
  // The resolved list is rebuilt by the function's reload.
  void Assign(const TExtraFunctionFog &from);
  void SetAdvancedMode(bool v);
  void SetSimpleValue(uint32_t v);
  void SetTimerActive(bool v) { FTimerActive = v; }
  // Negative lengths count as 0.
  void SetTimerOn(int32_t v) { FTimerOn = std::max(0, v); }
  void SetTimerOff(int32_t v) { FTimerOff = std::max(0, v); }
  void RefreshValuesList();
  void RefreshChannelAndValuesList();
  int32_t GetDMXChannel(int i) const;
  void RenameDevice(const QString &oldName, const QString &newName) { FValues.RenameDevice(oldName, newName); }
  void Execute();
  // The next run starts with an on phase.
  void TurnOff();
  void Define(TXMLNode function);
  void getXML(TXMLNode function) const;

  bool CanChange() const { return FResolved.Ready(); }
  const TResolvedChannelValues *Resolved() const { return FResolved.Current(); }

private:
  TProcessOutput *FProcessOutputEF;
  TPublishedChannelValues FResolved;
};
