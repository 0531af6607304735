#pragma once
// Shows for the colour and dimmers kinds: RGB fixtures with dimmer, strobe, white, amber and UV;
// multi-cell fixtures with extra dimmers; pixel strips; and a recording fake of the LED engine's
// colour output.

#include <QStringList>
#include <memory>
#include <vector>

#include "WizardTestUtil.h"
#include "ledfx/engine/WizardMatrix.h"
#include "wizards/classWizardParameterColor.h"
#include "wizards/classWizardParameterDimmers.h"

// Channels of an RGB fixture, from its start channel.
enum TRgbSlot { rsRed = 0, rsGreen, rsBlue, rsDimmer, rsStrobe, rsWhite, rsAmber, rsUV, RGB_SLOTS };

// The named colour codes the tests use.
inline constexpr uint8_t cWhite = 0, cRed = 6, cBlue = 14, cGreen = 18, cOff = 23;

struct TRecordedPixel {
  const TDevice *device;
  int32_t pixel;
  int r, g, b;
};

// Notes what the colour wizard hands to the LED engine.
struct TRecordingColorLedFrames final : IWizardColorLedFrames {
  std::vector<TRecordedPixel> pixels;
  int images = 0;
  size_t imageFixtures = 0;
  void ProcessLEDFrameColorWizard(TProcessOutput &, const TDevice &device, int32_t pixel, bool, bool, bool,
                                  uint8_t red, uint8_t green, uint8_t blue, uint8_t, uint8_t, uint8_t) override {
    pixels.push_back({&device, pixel, red, green, blue});
  }
  void ProcessForWizard(TProcessOutputExt *, TProcessOutput *, TProcessOutput &, const QImage &,
                        const std::vector<TDevice *> &fixtures, bool, bool, bool, bool) override {
    ++images;
    imageFixtures = fixtures.size();
  }
};

struct TColorShow : TWizardShow {
  TRecordingColorLedFrames ledFrames;

  // n RGB fixtures in wizard group `group`, RGB_SLOTS channels each; named C1..Cn.
  void AddRgb(int n, int group = 0) {
    for (int i = 0; i < n; ++i) {
      const int start = devices.Count() * RGB_SLOTS + 1;
      devices.AddDevice(WizFixture(QStringLiteral("C%1").arg(devices.Count() + 1), start, group,
                                   {CHANNEL_CYANRED, CHANNEL_MAGENTAGREEN, CHANNEL_YELLOWBLUE, CHANNEL_DIMMER,
                                    CHANNEL_STROBE, CHANNEL_WHITE, CHANNEL_AMBAR, CHANNEL_UV}));
    }
  }
  // A pixel strip of `pixels` columns (after the fixtures already there).
  TDevice *AddStrip(int pixels, int group = 0) {
    auto d = WizFixture(QStringLiteral("S%1").arg(devices.Count() + 1), devices.Count() * RGB_SLOTS + 1, group, {});
    d->FixType = ftRibalta;
    d->SetLedFrameCols(pixels);
    d->SetLedFrameRows(1);
    TDevice *raw = d.get();
    devices.AddDevice(std::move(d));
    return raw;
  }
  int At(int fixture, TRgbSlot slot) const {
    return po.channels[static_cast<size_t>(devices.Get(fixture)->StartChannel + slot)];
  }
  // Red, green and blue of a fixture as one triple.
  std::vector<int> Rgb(int fixture) const { return {At(fixture, rsRed), At(fixture, rsGreen), At(fixture, rsBlue)}; }

  std::unique_ptr<TWizardParameterColor> Color(int id = 0) {
    TWizardParameterColorOptions o;
    o.Context.Id = id;
    o.Context.ProcessOutput = &po;
    o.Context.Devices = &devices;
    o.Context.DeviceGroups = &groups;
    o.Context.WizardParameterList = &presets;
    o.Context.LiveDeviceListController = &live;
    o.Context.WizardController = &controller;
    o.LedFrames = &ledFrames;
    return std::make_unique<TWizardParameterColor>(o);
  }
};

// The colour of a named colour code on a fixture with the default records.
inline std::vector<int> RgbOf(uint8_t code) {
  TDevice d;
  const TDeviceWizardColor &r = d.WizardColors[code];
  return {r.r, r.g, r.b};
}

struct TDimmersShow : TWizardShow {
  // A fixture of `cells` extra dimmers on consecutive channels.
  void AddCells(int cells, int group = 0) {
    int start = 1;
    if (devices.Count() > 0) {
      const TDevice *last = devices.Get(devices.Count() - 1);
      start = last->StartChannel + last->ChannelCount;
    }
    auto d = WizFixture(QStringLiteral("M%1").arg(devices.Count() + 1), start, group, {});
    d->ChannelCount = cells;
    for (int k = 0; k < cells; ++k)
      d->DimmerChannels.Add(k);
    devices.AddDevice(std::move(d));
  }
  int Cell(int fixture, int cell) const {
    return po.channels[static_cast<size_t>(devices.Get(fixture)->StartChannel + cell)];
  }
  std::vector<int> Cells(int fixture = 0) const {
    std::vector<int> v;
    for (int k = 0; k < devices.Get(fixture)->DimmerChannels.Count(); ++k)
      v.push_back(Cell(fixture, k));
    return v;
  }
  std::unique_ptr<TWizardParameterDimmers> Dimmers(int id = 0) {
    TWizardParameterContext c;
    c.Id = id;
    c.ProcessOutput = &po;
    c.Devices = &devices;
    c.DeviceGroups = &groups;
    c.WizardParameterList = &presets;
    c.LiveDeviceListController = &live;
    c.WizardController = &controller;
    return std::make_unique<TWizardParameterDimmers>(c);
  }
};
