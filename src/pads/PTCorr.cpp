#include "pads/PTCorr.h"

#include "engine/ShowDefinition.h"
#include "model/ChannelDefinition.h"
#include "model/DMXPublic.h"
#include "model/classDevice.h"
#include "model/classDevices.h"

#include <array>

const int PTCorrRoles[PT_CORR_ROLE_COUNT] = {CHANNEL_PAN,  CHANNEL_PANFINE,  CHANNEL_TILT,  CHANNEL_TILTFINE,
                                             CHANNEL_PAN2, CHANNEL_PAN2FINE, CHANNEL_TILT2, CHANNEL_TILT2FINE};

uint8_t PTCorrValueOfRole(const TDevice &device, int role) {
  switch (role) {
  case CHANNEL_PAN:
  case CHANNEL_PAN2:
    return device.PTCorrPan;
  case CHANNEL_PANFINE:
  case CHANNEL_PAN2FINE:
    return device.PTCorrFinePan;
  case CHANNEL_TILT:
  case CHANNEL_TILT2:
    return device.PTCorrTilt;
  case CHANNEL_TILTFINE:
  case CHANNEL_TILT2FINE:
    return device.PTCorrFineTilt;
  default:
    return 127;
  }
}

int32_t PTCorrChannel(const TDevice &device, int role) {
  if (!device.GetChannelAvailable(role))
    return 0;
  const int64_t c = int64_t(device.StartChannel) + device.ChannelType[static_cast<size_t>(role)] - 1;
  return c >= 1 && c <= CHANNEL_COUNT_CONST ? static_cast<int32_t>(c) : 0;
}

void RefreshPTCorr(const TDevices &devices) {
  // The new tables are built aside, then only the entries that differ are written.
  static std::array<bool, CHANNEL_COUNT_CONST + 1> change;
  static std::array<uint8_t, CHANNEL_COUNT_CONST + 1> value;
  change.fill(false);
  value.fill(127);
  if (wpPTCorrActive) {
    for (int i = 0; i < devices.Count(); ++i) {
      const TDevice *d = devices.Get(i);
      if (!d)
        continue;
      for (int role : PTCorrRoles) {
        const uint8_t v = PTCorrValueOfRole(*d, role);
        const int32_t c = v == 127 ? 0 : PTCorrChannel(*d, role);
        if (c == 0)
          continue;
        change[static_cast<size_t>(c)] = true;
        value[static_cast<size_t>(c)] = v;
      }
    }
  }
  for (size_t c = 1; c < change.size(); ++c) {
    if (wpPTCorrValue[c] != value[c])
      wpPTCorrValue[c] = value[c];
    if (wpPTCorrChange[c] != change[c])
      wpPTCorrChange[c] = change[c];
  }
}
