/*
 * Serves fixture data to the engine by looking the fixture up again on each call, so no fixture
 * pointer or field is kept between calls. The setters pass levels on to the fixture, which writes
 * them into the caller's buffer. Count and selection callbacks may be empty, but the lookup must
 * be set and must yield a fixture for the index given.
 */
#include "engine/DeviceEngineView.h"

#include <algorithm>

#include "model/classProcessOutput.h"
#include "model/ChannelDefinition.h"
#include "model/classDevice.h"

namespace {
// Clamps before narrowing: a plain cast would wrap 256 to 0, where this gives 255.
uint8_t byteOf(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }
}  // namespace

TDeviceEngineView::TDeviceEngineView(TCount count, TAt at, TSelected selected)
    : FCount(std::move(count)), FAt(std::move(at)), FSelected(std::move(selected)) {}

int TDeviceEngineView::DeviceCount() const { return FCount ? FCount() : 0; }
QString TDeviceEngineView::DeviceName(int i) const { return FAt(i)->DeviceName; }
int32_t TDeviceEngineView::WizardGroup(int i) const { return FAt(i)->WizardGroup; }
int32_t TDeviceEngineView::StartChannel(int i) const { return FAt(i)->StartChannel; }
int32_t TDeviceEngineView::ChannelCount(int i) const { return FAt(i)->ChannelCount; }
bool TDeviceEngineView::OnlyFor3D(int i) const { return FAt(i)->OnlyFor3D; }
bool TDeviceEngineView::IsForSuperColor(int i) const { return FAt(i)->IsForSuperColor; }
bool TDeviceEngineView::HasAnyPanTilt(int i) const { return FAt(i)->HasAnyPanTilt(); }
bool TDeviceEngineView::IsSelected(int i) const { return FSelected && FSelected(i); }
bool TDeviceEngineView::UseVirtualDimmer(int i) const { return FAt(i)->FUseVirtualDimmer; }
bool TDeviceEngineView::UseColorAsCMY(int i) const { return FAt(i)->FUseColorAsCMY; }
uint8_t TDeviceEngineView::ColourMixing(int i) const {
  const TDevice &d = *FAt(i);
  return static_cast<uint8_t>((d.FUseVirtualDimmer ? mixVirtualDimmer : 0) | (d.FUseColorAsCMY ? mixCMY : 0));
}

int32_t TDeviceEngineView::ChannelOfType(int i, int type) const {
  if (type < 0 || type > LAST_CHANNEL)
    return 0;
  const TDevice &d = *FAt(i);
  // Only the availability test uses the shared type; the offset below is still read at the type
  // asked for.
  const int flagType = (type == CHANNEL_MAGENTAGREEN || type == CHANNEL_YELLOWBLUE) ? CHANNEL_CYANRED : type;
  if (!d.GetChannelAvailable(flagType))
    return 0;
  // Offsets are 1-based: start 101 with offset 3 gives channel 103. The 64-bit sum cannot overflow
  // before the range check, which turns a channel outside the patch into 0.
  const int64_t ch = int64_t(d.StartChannel) + d.ChannelType[static_cast<size_t>(type)] - 1;
  return ch >= 1 && ch <= CHANNEL_COUNT_CONST ? static_cast<int32_t>(ch) : 0;
}

void TDeviceEngineView::SetRGBFromWizardColor(int i, TProcessOutput &po, int32_t slot) {
  // An unknown slot leaves the buffer untouched.
  if (slot < 0 || slot >= WIZARD_COLOR_COUNT)
    return;
  const TDevice &d = *FAt(i);
  const TDeviceWizardColor &c = d.WizardColors[static_cast<size_t>(slot)];
  d.SetRGB(po, c.r, c.g, c.b, false, c.colorI, c.colorIFine);
}

void TDeviceEngineView::SetRGB(int i, TProcessOutput &po, int32_t red, int32_t green, int32_t blue) {
  FAt(i)->SetRGB(po, byteOf(red), byteOf(green), byteOf(blue), false, 0, 0);
}

void TDeviceEngineView::SetDimmersValue(int i, TProcessOutput &po, int32_t value) {
  const TDevice &d = *FAt(i);
  for (int k = 0; k < d.DimmerChannels.Count(); ++k)
    d.SetDimmersValue(po, k, byteOf(value));
}
