#pragma once
// What the patch window's Matrix tab computes: the pixel channel addresses of direct mapping,
// the direct-mapped panels among the LED frames, whether any fixture lacks a wizard group, the
// fixtures behind the frames picked in the layout editor and how a zoom moves the view.

#include <cstdint>
#include <vector>

class TDevice;
class TDevices;
class TLedFrame;
class TLedFrames;

// A pixel channel v (1..262,144) as the universe (v - 1) div 512 and channel ((v - 1) mod 512) + 1;
// a value off that range is taken as its nearest end.
struct TPixelAddress {
  int32_t Universe = 0, Channel = 1;
  bool operator==(const TPixelAddress &) const = default;
};
TPixelAddress PixelAddressOf(int32_t v);
// The channel the editors give: universe x 512 + channel.
int32_t PixelChannelOf(int32_t universe, int32_t channel);
// The channel after one assignment: universe x 512 + channel + channels per pixel, wrapping to 1
// past 262,144.
int32_t NextPixelEditChannel(int32_t universe, int32_t channel, int32_t perPixel);
// Where a direct-mapped fixture's next pixel starts: its highest mapped channel plus the channels
// per pixel, or 1 while nothing is mapped.
int32_t FirstFreePixelChannel(const TDevice &device);

// The indexes in the frame list of the frames of LED panels in direct-mapping fill mode that are
// not only for the 3D view, in frame-list order.
std::vector<int32_t> DirectMapFrameIndexes(const TLedFrames &frames);
bool IsDirectMapPanel(const TDevice &device);
// Some fixture other than an LED panel, the LED generator and a 3D-only fixture has no wizard
// group (the Matrix tab then offers "Without group").
bool HasFixtureWithoutWizardGroup(const TDevices &devices);

// The fixtures that own the picked frames, in pick order, each once: only frames the frame list
// still holds and owners the device list still holds count (a default panel has no owner; a
// fixture removed since the pick lights nothing).
std::vector<TDevice *> PickedFrameOwners(const std::vector<TLedFrame *> &picked, const TLedFrames *frames,
                                         const TDevices &devices);
// The fixture a double click on the frame edits: its owner when that is an LED panel of the
// list; null for a default panel, any other kind of owner, or a frame no longer in the list.
TDevice *LedFrameSetupFixture(const TLedFrame *frame, const TLedFrames *frames, const TDevices &devices);
// How far both scroll positions move when the layout editor's zoom goes from oldZoom to newZoom:
// (new - old) x new pixels.
inline int ZoomScrollShift(int oldZoom, int newZoom) { return (newZoom - oldZoom) * newZoom; }
