#pragma once
// One runner of the colour wizard: a fixture, or one pixel of a pixel fixture, that turns colour
// codes and steps of the wizard's colour list into the fixture's own values (its wizard colour
// records: red, green, blue, amber, white, UV and the colour-wheel value) and writes them, with
// strobe and dimmer, into the wizard's output buffer. It never mixes colours: it scales,
// cross-fades and routes what the fixture's record says.
//
// Threads: output thread only; allocates nothing.

#include <array>
#include <cstdint>
#include <vector>

class TDevice;
class TProcessOutput;
class TSuperFastColorChanger;
class IWizardColorLedFrames;
struct TDeviceWizardColor;

// One step of a colour list: a colour code 0..35 and whether the step also strobes.
struct TWizardColor {
  uint8_t colorIndex = 0;
  bool hasStrobe = false;
};
using TWizardColorList = std::vector<TWizardColor>;

// What every write takes besides the colours: which components take part, black sets the
// dimmer to 0, and the strobe channel's value for steps that strobe.
struct TWizardColorFlags {
  bool useRGB = true;
  bool useAmbar = true;
  bool useWhite = true;
  bool useUV = true;
  bool colorOffDimmerOff = false;
  uint8_t strobeValue = 220;
};

class TWizardColorFixture {
public:
  static constexpr uint8_t OFF_CODE = 23;

  // pixel: the pixel index within a pixel fixture, -1 for the whole fixture. The references are
  // not owned; the colour list is the wizard's, shared by all its runners.
  TWizardColorFixture(TDevice *device, int32_t pixel, TProcessOutput *po, const TWizardColorList *colors,
                      TSuperFastColorChanger *colorChanger, IWizardColorLedFrames *ledFrames);

  // Cross-fade of two colour codes: the outgoing one fades out over the first totStepOut cycles,
  // the incoming one in over the last totStepIn cycles of max(totStepIn, totStepOut); with both
  // lengths below 1 the outgoing colour alone.
  void FadeInOutColorIndex(uint8_t colorFrom, uint8_t colorTo, bool strobeFrom, bool strobeTo, int32_t currentStep,
                           int32_t totStepIn, int32_t totStepOut, const TWizardColorFlags &flags);
  // Linear interpolation between two steps of the colour list (-1 is the runner's "Off" step);
  // indexes outside the list give black.
  void Fade(int32_t fromIndex, int32_t toIndex, int32_t currentStep, int32_t totStep, const TWizardColorFlags &flags);

  TDevice *Device() const { return FDevice; }
  // Asks the processor for the fixture's per-tick fields and its record of a colour code ahead of
  // the write: the wizards walk some 1,500 fixtures that the LED engine pushed out of the caches
  // between two ticks, and each one waited for is a miss on the critical path; and for the
  // output lines it will write. Reads only the runner itself.
  void Prefetch(uint8_t code) const;
  int32_t Index() const { return FIndex; }

  // The fixture's record for a colour code after the live colours are resolved; codes without a
  // record show "Off".
  static const TDeviceWizardColor &Record(const TDevice &device, int32_t code);

  // The absolute channels the runner writes (0: the fixture has none, or it lies outside the
  // output), as the fixture's own setters find them.
  struct TChannels {
    int32_t start = 0;  // the fixture's start channel they were found for
    bool found = false;
    bool mixes = false;  // the three colour-mixing channels are there (the first one's flag)
    bool hasWheel = false;
    int32_t dimmer = 0, strobe = 0, red = 0, green = 0, blue = 0, wheel = 0, amber = 0, white = 0, uv = 0;
  };
  // The channels found for the fixture as it is patched now: found again when its start channel
  // moved; a fixture edit reloads the wizards, which make their runners anew.
  const TChannels &Channels();

private:
  // red, green, blue, amber, white, UV
  using TComponents = std::array<int32_t, 6>;
  const TWizardColor *step(int32_t index) const;
  void output(const TComponents &c, uint8_t wheel, uint8_t wheelFine, bool strobe, const TWizardColorFlags &flags);

  TWizardColor FwcBlack{OFF_CODE, false};
  const TWizardColorList *FWizardColorList;
  int32_t FIndex;
  TDevice *FDevice;
  TProcessOutput *FProcessOutput;
  TSuperFastColorChanger *FSuperFastColorChanger;
  IWizardColorLedFrames *FLedFrames;
  // Every wizard's runners write their fixtures on every tick: the channels are found once per
  // patch instead of from the fixture's type tables on each write.
  TChannels FChannels;
};
