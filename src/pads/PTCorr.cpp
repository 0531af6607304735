/*
 * Turns the pan/tilt corrections of the devices into per-channel tables and copies them into the
 * global ones. Building touches no global table, so it can run before the pause in which the copy
 * is made. With correction switched off the built tables stay neutral, and installing them clears
 * earlier corrections.
 */
#include "pads/PTCorr.h"

#include "engine/ShowDefinition.h"
#include "model/ChannelDefinition.h"
#include "model/DMXPublic.h"
#include "model/classDevice.h"
#include "model/classDevices.h"

#include <array>
#include <memory>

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
  // Start channel 101 with offset 3 gives 101 + 3 - 1 = 103; the 64-bit sum cannot overflow before
  // the range check.
  const int64_t c = int64_t(device.StartChannel) + device.ChannelType[static_cast<size_t>(role)] - 1;
  return c >= 1 && c <= CHANNEL_COUNT_CONST ? static_cast<int32_t>(c) : 0;
}

std::unique_ptr<TPTCorrTables> PreparePTCorr(const TDevices &devices) {
  auto tables = std::make_unique<TPTCorrTables>();
  tables->Change.fill(false);
  tables->Value.fill(127);
  if (!wpPTCorrActive)
    return tables;
  for (int i = 0; i < devices.Count(); ++i) {
    const TDevice *d = devices.Get(i);
    if (!d)
      continue;
    for (int role : PTCorrRoles) {
      const uint8_t v = PTCorrValueOfRole(*d, role);
      // 127 means no correction, so such a role leaves its channel unmarked.
      const int32_t c = v == 127 ? 0 : PTCorrChannel(*d, role);
      if (c == 0)
        continue;
      // Where devices share a channel, the later one in the list wins.
      tables->Change[static_cast<size_t>(c)] = true;
      tables->Value[static_cast<size_t>(c)] = v;
    }
  }
  return tables;
}

void InstallPTCorr(const TPTCorrTables &tables) {
  for (size_t c = 1; c < tables.Change.size(); ++c) {
    // Only entries that differ are written.
    if (wpPTCorrValue[c] != tables.Value[c])
      wpPTCorrValue[c] = tables.Value[c];
    if (wpPTCorrChange[c] != tables.Change[c])
      wpPTCorrChange[c] = tables.Change[c];
  }
}

void RefreshPTCorr(const TDevices &devices) { InstallPTCorr(*PreparePTCorr(devices)); }

void RefreshPTCorr(const TDevices &devices, const std::function<void(const std::function<void()> &)> &runPaused) {
  const std::unique_ptr<TPTCorrTables> tables = PreparePTCorr(devices);
  if (!runPaused) {
    InstallPTCorr(*tables);
    return;
  }
  // The lambda refers to the local tables, so runPaused must call it before returning.
  runPaused([&] { InstallPTCorr(*tables); });
}
