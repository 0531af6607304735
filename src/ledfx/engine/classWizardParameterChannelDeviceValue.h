#pragma once
// The channel wizard's state of one fixture: the value written last, the target, the fade's
// start, the on and off values of the sine and matrix effects, and the fixture's own 16-bit value
// for every named value of the channel type.

#include <cstdint>
#include <vector>

class TDevice;

class TWizardDeviceChannel {
public:
  TDevice *Device = nullptr;  // not owned
  uint16_t CurrentValue = 0;
  uint16_t Value = 0;
  uint16_t LastSetValue = 0;
  uint16_t ValueOn = 0;
  uint16_t ValueOff = 0;
  std::vector<uint16_t> ValueArray;
  int32_t StartDelta = 0;
  // Where the fixture's channel of the family and its fine companion are (absolute channels, 0
  // for none), as the fixture was patched at StartChannel: the output cycle writes them directly
  // and looks them up again when the fixture was moved.
  int32_t Start = 0;
  int32_t Channel = 0;
  int32_t FineChannel = 0;

  // Value = entry i of ValueArray, 0 when i is not an index of it.
  void UseArrayValue(int32_t i) {
    Value = i >= 0 && static_cast<size_t>(i) < ValueArray.size() ? ValueArray[static_cast<size_t>(i)] : 0;
  }
  uint16_t ArrayValue(int32_t i) const {
    return i >= 0 && static_cast<size_t>(i) < ValueArray.size() ? ValueArray[static_cast<size_t>(i)] : 0;
  }
};
