/*
 * Converts between running pixel channel numbers and pairs of universe and channel, and picks out
 * the frames and fixtures the layout view works on. Universes count from 0 and channels from 1, so
 * the running number starts at 1. Picked frames are checked against the current lists before their
 * owners are used.
 */
#include "setup/ShowSetUpMatrix.h"

#include "model/XYChannelList.h"
#include "ledfx/engine/classLedFrame.h"
#include "model/DMXPublic.h"
#include "model/classDevices.h"

#include <algorithm>

namespace {
constexpr int32_t PIXEL_UNIVERSE_SIZE = 512;
constexpr int32_t LED_DIRECT_MAP_FILL_MODE = 5;
} // namespace

TPixelAddress PixelAddressOf(int32_t v) {
  v = std::clamp(v, 1, CHANNEL_COUNT_EXT_CONST);
  // For example, 512 gives universe 0, channel 512, and 513 gives universe 1, channel 1.
  return {(v - 1) / PIXEL_UNIVERSE_SIZE, ((v - 1) % PIXEL_UNIVERSE_SIZE) + 1};
}

int32_t PixelChannelOf(int32_t universe, int32_t channel) { return universe * PIXEL_UNIVERSE_SIZE + channel; }

int32_t NextPixelEditChannel(int32_t universe, int32_t channel, int32_t perPixel) {
  const int32_t v = PixelChannelOf(universe, channel) + perPixel;
  // Universe 511, channel 510 and three channels per pixel make 262,145, which is past the end and
  // gives 1.
  return v > CHANNEL_COUNT_EXT_CONST ? 1 : v;
}

int32_t FirstFreePixelChannel(const TDevice &device) {
  const TXYChannelList *map = device.LedFrameXYChannelList.get();
  if (!map || map->Count() == 0)
    return 1;
  // A highest mapped value of 28 with three channels per pixel gives 31.
  return map->GetMaxChannelValue() + device.DMXChannelCountPerPixel();
}

bool IsDirectMapPanel(const TDevice &device) {
  return device.FixType == ftLEDPanel && device.GetLedFrameFillMode() == LED_DIRECT_MAP_FILL_MODE && !device.OnlyFor3D;
}

std::vector<int32_t> DirectMapFrameIndexes(const TLedFrames &frames) {
  std::vector<int32_t> indexes;
  for (size_t i = 0; i < frames.LedFrames.size(); ++i) {
    const TLedFrame *f = frames.LedFrames[i].get();
    // Frames passed over still count, so the indexes fit the full frame list.
    if (f && f->Device() && IsDirectMapPanel(*f->Device()))
      indexes.push_back(static_cast<int32_t>(i));
  }
  return indexes;
}

bool HasFixtureWithoutWizardGroup(const TDevices &devices) {
  for (int i = 0; i < devices.Count(); ++i) {
    const TDevice &d = *devices.Get(i);
    if (d.FixType != ftLEDPanel && !d.IsForSuperColor && !d.OnlyFor3D && d.WizardGroup < 0)
      return true;
  }
  return false;
}

namespace {

bool holdsFrame(const TLedFrames *frames, const TLedFrame *frame) {
  // Only addresses are compared, so the frame is not read and may already be gone.
  return frames && frame &&
         std::any_of(frames->LedFrames.begin(), frames->LedFrames.end(),
                     [frame](const std::unique_ptr<TLedFrame> &f) { return f.get() == frame; });
}

bool holdsDevice(const TDevices &devices, const TDevice *device) {
  for (int i = 0; i < devices.Count(); ++i)
    if (devices.Get(i) == device)
      return true;
  return false;
}

// The frame's owner while both are still in their lists; else null.
TDevice *liveOwner(const TLedFrame *frame, const TLedFrames *frames, const TDevices &devices) {
  // This test has to come first, because Device() reads through the frame pointer.
  if (!holdsFrame(frames, frame))
    return nullptr;
  TDevice *owner = frame->Device();
  // The owner is likewise looked up by address before a caller reads its fields.
  return owner && holdsDevice(devices, owner) ? owner : nullptr;
}

} // namespace

std::vector<TDevice *> PickedFrameOwners(const std::vector<TLedFrame *> &picked, const TLedFrames *frames,
                                         const TDevices &devices) {
  std::vector<TDevice *> owners;
  for (const TLedFrame *f : picked)
    if (TDevice *owner = liveOwner(f, frames, devices);
        owner && std::find(owners.begin(), owners.end(), owner) == owners.end())
      owners.push_back(owner);
  return owners;
}

TDevice *LedFrameSetupFixture(const TLedFrame *frame, const TLedFrames *frames, const TDevices &devices) {
  TDevice *owner = liveOwner(frame, frames, devices);
  return owner && owner->FixType == ftLEDPanel && !owner->IsForSuperColor ? owner : nullptr;
}
