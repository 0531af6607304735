#include "wizards/WizardColorFixture.h"

#include <algorithm>

#include "model/classProcessOutput.h"
#include "model/ChannelDefinition.h"
#include "ledfx/engine/SuperFastColorChanger.h"
#include "model/classDevice.h"
#include "ledfx/engine/WizardMatrix.h"
#include "engine/classLiveColors.h"

TWizardColorFixture::TWizardColorFixture(TDevice *device, int32_t pixel, TProcessOutput *po,
                                         const TWizardColorList *colors, TSuperFastColorChanger *colorChanger,
                                         IWizardColorLedFrames *ledFrames)
    : FWizardColorList(colors), FIndex(pixel), FDevice(device), FProcessOutput(po),
      FSuperFastColorChanger(colorChanger), FLedFrames(ledFrames) {}

const TDeviceWizardColor &TWizardColorFixture::Record(const TDevice &device, int32_t code) {
  LiveColorsVerify(code);
  // A fixture keeps 32 records: the codes beyond them (none after the live colours are resolved,
  // but a record must never be read past its table) show "Off".
  if (code < 0 || code >= WIZARD_COLOR_COUNT)
    code = OFF_CODE;
  return device.WizardColors[static_cast<size_t>(code)];
}

namespace {
void take(std::array<int32_t, 6> &c, const TDeviceWizardColor &r) { c = {r.r, r.g, r.b, r.a, r.w, r.u}; }
// Fade positions up to this many steps keep a byte difference times the position within 32 bits.
constexpr int32_t kNarrowSteps = (1 << 23) - 1;
// The same for a fade out and in, whose spans reach twice the longer fade.
constexpr int32_t kNarrowFadeSteps = (1 << 22) - 1;
}  // namespace

const TWizardColor *TWizardColorFixture::step(int32_t index) const {
  if (index == -1)
    return &FwcBlack;
  if (!FWizardColorList || index < 0 || index >= static_cast<int32_t>(FWizardColorList->size()))
    return nullptr;
  return &(*FWizardColorList)[static_cast<size_t>(index)];
}

void TWizardColorFixture::FadeInOutColorIndex(uint8_t colorFrom, uint8_t colorTo, bool strobeFrom, bool strobeTo,
                                              int32_t currentStep, int32_t totStepIn, int32_t totStepOut,
                                              const TWizardColorFlags &flags) {
  if (!FDevice)
    return;
  const int32_t total = std::max(totStepIn, totStepOut);
  const int64_t position = std::min(currentStep, total);
  TComponents c{};
  const TDeviceWizardColor &from = Record(*FDevice, colorFrom);
  bool strobe;
  if (totStepIn < 1 && totStepOut < 1) {
    take(c, from);
    strobe = strobeFrom;
  } else {
    strobe = strobeFrom || strobeTo;
    TComponents out{}, in{};
    take(out, from);
    take(in, Record(*FDevice, colorTo));
    const int64_t s = std::max(total - totStepIn, 0);
    if (total <= kNarrowFadeSteps && position >= -kNarrowFadeSteps) {
      // Both spans are at most 2^23 steps here: a byte times either fits 32 bits, and 32-bit
      // division gives the same truncated levels, faster.
      const auto p32 = static_cast<int32_t>(position);
      const auto s32 = static_cast<int32_t>(s);
      for (size_t k = 0; k < c.size(); ++k) {
        int32_t v = 0;
        if (p32 < totStepOut)
          v = out[k] * (totStepOut - p32) / totStepOut;
        if (totStepIn > 0 && s32 <= p32)
          v += in[k] * (p32 - s32) / totStepIn;
        c[k] = std::min(v, 255);
      }
    } else {
      for (size_t k = 0; k < c.size(); ++k) {
        int64_t v = 0;
        if (position < totStepOut)
          v = out[k] * (totStepOut - position) / totStepOut;
        if (totStepIn > 0 && s <= position)
          v += in[k] * (position - s) / totStepIn;
        c[k] = static_cast<int32_t>(std::min<int64_t>(v, 255));
      }
    }
  }
  output(c, from.colorI, from.colorIFine, strobe, flags);
}

void TWizardColorFixture::Fade(int32_t fromIndex, int32_t toIndex, int32_t currentStep, int32_t totStep,
                               const TWizardColorFlags &flags) {
  if (!FDevice)
    return;
  const int64_t position = std::min(currentStep, totStep);
  TComponents c{};
  uint8_t wheel = 0, wheelFine = 0;
  bool strobe = false;
  const TWizardColor *first = step(fromIndex);
  if (totStep < 1) {
    if (first) {
      const TDeviceWizardColor &r = Record(*FDevice, first->colorIndex);
      take(c, r);
      wheel = r.colorI;
      wheelFine = r.colorIFine;
      strobe = first->hasStrobe;
    }
  } else if (const TWizardColor *second = step(toIndex); first && second) {
    const TDeviceWizardColor &a = Record(*FDevice, first->colorIndex);
    TComponents from{}, to{};
    take(from, a);
    take(to, Record(*FDevice, second->colorIndex));
    if (totStep <= kNarrowSteps && position >= -kNarrowSteps) {
      // Components are bytes: the difference times a position of at most 2^23 steps fits 32 bits,
      // and 32-bit division gives the same truncated level, faster.
      const auto p32 = static_cast<int32_t>(position);
      for (size_t k = 0; k < c.size(); ++k)
        c[k] = from[k] + (to[k] - from[k]) * p32 / totStep;
    } else {
      for (size_t k = 0; k < c.size(); ++k)
        c[k] = static_cast<int32_t>(from[k] + (to[k] - from[k]) * position / totStep);
    }
    wheel = a.colorI;
    wheelFine = a.colorIFine;
    strobe = first->hasStrobe || second->hasStrobe;
  }
  output(c, wheel, wheelFine, strobe, flags);
}

void TWizardColorFixture::Prefetch(uint8_t code) const {
  if (!FDevice)
    return;
  __builtin_prefetch(FDevice);
  __builtin_prefetch(&FDevice->WizardColors[code < WIZARD_COLOR_COUNT ? code : OFF_CODE]);
  // The output lines the write will store into, as this runner found them (a stale start only
  // asks for a line in vain).
  if (FProcessOutput && FChannels.found)
    for (const int32_t ch : {FChannels.red, FChannels.blue, FChannels.wheel, FChannels.white})
      FProcessOutput->PrefetchForWrite(ch);
}

const TWizardColorFixture::TChannels &TWizardColorFixture::Channels() {
  const TDevice &d = *FDevice;
  if (FChannels.found && FChannels.start == d.StartChannel)
    return FChannels;
  // Fixture channel c of a fixture at start s is absolute channel s + c - 1, taken wide: both
  // come from files and editors.
  const auto at = [&d](int type, int flagType) -> int32_t {
    if (!d.ChannelAvalability[static_cast<size_t>(flagType)])
      return 0;
    const int64_t ch = static_cast<int64_t>(d.StartChannel) + d.ChannelType[static_cast<size_t>(type)] - 1;
    return ch >= 1 && ch <= CHANNEL_COUNT_CONST ? static_cast<int32_t>(ch) : 0;
  };
  TChannels c;
  c.start = d.StartChannel;
  c.found = true;
  c.mixes = d.ChannelAvalability[CHANNEL_CYANRED];
  c.hasWheel = d.ChannelAvalability[CHANNEL_COLOR1];
  c.dimmer = at(CHANNEL_DIMMER, CHANNEL_DIMMER);
  c.strobe = at(CHANNEL_STROBE, CHANNEL_STROBE);
  // The first mixing channel's flag stands for all three.
  c.red = at(CHANNEL_CYANRED, CHANNEL_CYANRED);
  c.green = at(CHANNEL_MAGENTAGREEN, CHANNEL_CYANRED);
  c.blue = at(CHANNEL_YELLOWBLUE, CHANNEL_CYANRED);
  c.wheel = at(CHANNEL_COLOR1, CHANNEL_COLOR1);
  c.amber = at(CHANNEL_AMBAR, CHANNEL_AMBAR);
  c.white = at(CHANNEL_WHITE, CHANNEL_WHITE);
  c.uv = at(CHANNEL_UV, CHANNEL_UV);
  FChannels = c;
  return FChannels;
}

void TWizardColorFixture::output(const TComponents &c, uint8_t wheel, uint8_t wheelFine, bool strobe,
                                 const TWizardColorFlags &flags) {
  auto byte = [](int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
  const uint8_t red = byte(c[0]), green = byte(c[1]), blue = byte(c[2]), amber = byte(c[3]), white = byte(c[4]),
                uv = byte(c[5]);
  const TDevice &d = *FDevice;
  if (d.IsForSuperColor) {
    if (FSuperFastColorChanger)
      FSuperFastColorChanger->SetRGB(red, green, blue);
    return;
  }
  if (!FProcessOutput)
    return;
  TProcessOutput &po = *FProcessOutput;
  const TChannels &ch = Channels();
  const auto set = [&po](int32_t channel, uint8_t value) {
    if (channel)
      po.channels[static_cast<size_t>(channel)] = value;
  };
  const bool black = (red | green | blue | amber | white | uv) == 0;
  if (black && flags.colorOffDimmerOff)
    set(ch.dimmer, 0);
  if (strobe)
    set(ch.strobe, flags.strobeValue);
  if (d.FixType == ftLEDPanel && d.LedFrame) {
    const int32_t i = d.GetDeviceIndex();
    if (i < 0 || i >= static_cast<int32_t>(po.ledPanelColors.size()))
      return;
    TRecRGBWA &panel = po.ledPanelColors[static_cast<size_t>(i)];
    if (flags.useRGB) {
      panel.c[0] = red;
      panel.c[1] = green;
      panel.c[2] = blue;
    }
    if (flags.useWhite)
      panel.c[3] = white;
    if (flags.useAmbar)
      panel.c[4] = amber;
    return;
  }
  if (d.FixType == ftMovingPanel || d.FixType == ftRibalta || d.FixType == ftMovingPanelRound) {
    if (FLedFrames)
      FLedFrames->ProcessLEDFrameColorWizard(po, d, FIndex, flags.useRGB, flags.useWhite, flags.useAmbar, red, green,
                                             blue, white, amber, 255);
    return;
  }
  if (flags.useRGB) {
    if (d.FixType == ftLED1Round || d.FixType == ftLED1Rect) {
      // A single-colour emitter shows the colour's brightness: the fixture's own setter weighs it.
      d.SetRGB(po, red, green, blue, false, wheel, wheelFine);
    } else {
      if (ch.mixes) {
        set(ch.red, red);
        set(ch.green, green);
        set(ch.blue, blue);
      }
      if (ch.hasWheel)
        set(ch.wheel, wheel);
    }
  }
  if (flags.useAmbar)
    set(ch.amber, amber);
  if (flags.useWhite)
    set(ch.white, white);
  if (flags.useUV)
    set(ch.uv, uv);
}
