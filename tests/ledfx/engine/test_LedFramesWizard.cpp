/*
 * Maps pictures through the frames of fixtures into DMX buffers, as the wizards do, and checks the
 * resulting channels. A test adds devices to a small show, synchronises so that each frame gets a
 * cell on the top row, paints cells, runs the mapping and reads the channels back. In that mapping
 * LED panels go to the extended buffer and the other fixtures to the ordinary one, where -1 marks
 * a channel that was not written. The static one-colour writer needs no frames and is tested on
 * devices alone.
 */
#include "ledfx/engine/classLedFrame.h"

#include "LedTestUtil.h"
#include "model/classProcessOutput.h"
#include "ledfx/engine/WizardEffectContainer.h"
#include "ledfx/engine/WizardLedFrames.h"
#include "model/ChannelFadePriority.h"
#include "model/classDevices.h"
#include "ledfx/engine/classWizardParameterChannelDeviceValue.h"

#include <QImage>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The order of the types sets the channels: the first lies on the start channel, the next one
// above it. {CHANNEL_GOBO1, CHANNEL_DIMMER} from channel 10 puts the dimmer on 11.
std::unique_ptr<TDevice> wizLedFixture(const QString &name, int start, TFixtureType type,
                                       std::initializer_list<int> types) {
  auto d = std::make_unique<TDevice>();
  d->DeviceName = name;
  d->StartChannel = start;
  d->FixType = type;
  d->ChannelCount = static_cast<int>(types.size());
  d->WizardGroup = 0;
  int ch = 1;
  for (int t : types) {
    d->ChannelType[static_cast<size_t>(t)] = ch++;
    d->ChannelAvalability[static_cast<size_t>(t)] = true;
  }
  return d;
}

// A bar is a one-row panel whose fixture type is changed afterwards; that type sends its pixels to
// the ordinary buffer instead of the extended one.
std::unique_ptr<TDevice> wizLedBar(const QString &name, int start, int pixels, int colorMode) {
  auto d = LedPanel(name, start, pixels, 1, colorMode);
  d->FixType = ftRibalta;
  return d;
}

// A show of wizard fixtures, their frames on a 20 x 20 canvas and the buffers the wizards write.
struct WizardFramesShow {
  TDevices devices;
  TLedFrames frames{20, 20};
  TSuperFastImage img{20, 20};
  std::unique_ptr<TProcessOutput> po = std::make_unique<TProcessOutput>();
  std::unique_ptr<TProcessOutput> colours = std::make_unique<TProcessOutput>();
  std::unique_ptr<TProcessOutputExt> ext = EmptyExt();

  WizardFramesShow() { po->channels.fill(-1); }
  TDevice *add(std::unique_ptr<TDevice> d) { return devices.AddDevice(std::move(d)); }
  // Synchronises and puts the frame of fixture k on canvas cell (k, 0).
  void sync() {
    // Run this again after adding a device, which gets its frame here. It also puts the frames
    // back on their cells, so a test may move a frame only after this call.
    frames.SyncronizeWithDevices(devices);
    for (int k = 0; k < devices.Count(); ++k)
      if (TLedFrame *f = frames.GetFrame(devices.Get(k)->DeviceName))
        f->PosX = k;
    // The per-device arrays need an entry for each device before a wizard or a test indexes them.
    colours->TesteLedPanelArraySize(devices.Count());
  }
  void paint(int x, int y, TColor32 c) { img.ScanLine(y)[x] = c; }
  // The list is taken by value because its address is passed on. The null after it takes the place
  // of the channel entries, which the channel kinds use instead of a device list.
  void byDevices(std::vector<TDevice *> list, bool blackout = false, bool useW = true) {
    frames.ProcessForWizard(ext.get(), colours.get(), po.get(), LedImageView(&img), frfColor, &list, nullptr, true,
                            useW, true, false, blackout);
  }
  int ch(int c) const { return po->channels[size_t(c)]; }
  std::vector<int> run(int from, int count) const {
    std::vector<int> v;
    for (int c = from; c < from + count; ++c)
      v.push_back(ch(c));
    return v;
  }
};

TEST(LedFramesWizard, ChannelFamiliesWriteTheFirstCellsBrightness) {
  struct Case {
    const char *name;
    TColor32 cell;
    bool fixed;
    int want;
  } cases[] = {
      {"brightness of a grey cell", Color32(100, 100, 100), false, 100},
      {"brightness of a colour", Color32(200, 40, 10), false, LedMonoValue(200, 40, 10)},
      {"fixed, dim but lit cell: on value", Color32(0, 0, 10), true, 0xAB},
      {"fixed, black cell: off value", Color32(0, 0, 0), true, 0x12},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    WizardFramesShow s;
    s.add(wizLedFixture("Spacer", 1, ftDimmer, {CHANNEL_DIMMER}));
    TDevice *dim = s.add(wizLedFixture("Dim", 10, ftDimmer, {CHANNEL_GOBO1, CHANNEL_DIMMER}));
    s.sync();
    s.paint(1, 0, c.cell);
    // The spacer's white cell would show up in the result if the dimmer, second in the device
    // list, read cell 0 instead of its own cell 1.
    s.paint(0, 0, Color32(255, 255, 255));
    TWizardDeviceChannel e;
    e.Device = dim;
    // The high byte of a 16-bit value reaches the channel: 0xAB00 gives 0xAB and 0x1234 gives
    // 0x12. With fixed values the cell (0, 0, 10), whose brightness is only 3, still gives the
    // full on value.
    e.ValueOn = 0xAB00;
    e.ValueOff = 0x1234;
    const std::vector<TWizardDeviceChannel *> entries{&e};
    s.frames.ProcessForWizard(nullptr, nullptr, s.po.get(), LedImageView(&s.img), frfDimmer, nullptr, &entries, true,
                              true, true, c.fixed, false);
    EXPECT_EQ(s.ch(11), c.want);
    EXPECT_EQ(s.ch(10), -1);
    EXPECT_EQ(s.ch(1), -1); // the spacer is not in the list
  }
}

TEST(LedFramesWizard, SingleFixturesTakeTheirCellsColour) {
  WizardFramesShow s;
  const std::initializer_list<int> rgb{CHANNEL_CYANRED, CHANNEL_MAGENTAGREEN, CHANNEL_YELLOWBLUE};
  TDevice *par = s.add(wizLedFixture("Par", 1, ftLEDRGBRound, rgb));
  TDevice *head = s.add(wizLedFixture("Head", 11, ftMovingHead, rgb));
  TDevice *lit = s.add(wizLedFixture("Lit", 21, ftMovingHead, rgb));
  TDevice *single = s.add(wizLedFixture("Single", 31, ftLED1Round, {CHANNEL_DIMMER}));
  s.sync();
  s.paint(0, 0, Color32(10, 20, 30));
  s.paint(1, 0, Color32(0, 0, 0));
  s.paint(2, 0, Color32(0, 0, 200));
  s.paint(3, 0, Color32(255, 255, 0));
  s.byDevices({par, head, lit, single});
  EXPECT_EQ(s.run(1, 3), (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(s.run(11, 3), (std::vector<int>{255, 255, 255})); // a moving head on black shows white
  EXPECT_EQ(s.run(21, 3), (std::vector<int>{0, 0, 200}));
  // The byte holds three bits of red, three of green and two of blue, so (255, 255, 0) gives 111
  // 111 00.
  EXPECT_EQ(s.ch(31), 0xFC); // red and green in the packed byte
}

TEST(LedFramesWizard, PanelsAreDrawnAndMarkedUnlessFrameBlackout) {
  for (const bool blackout : {false, true}) {
    SCOPED_TRACE(blackout);
    WizardFramesShow s;
    TDevice *panel = s.add(LedPanel("Panel", 1, 2, 1, 2));
    s.sync();
    s.frames.GetFrame("Panel")->PosX = 5;
    s.paint(5, 0, Color32(1, 2, 3));
    s.paint(6, 0, Color32(4, 5, 6));
    // This has to run before the engine's pass further down, which leaves a panel marked by a
    // wizard alone. In frame blackout neither pixels nor mark are written, so that pass can fill
    // the panel.
    s.byDevices({panel}, blackout);
    if (!blackout) {
      EXPECT_EQ(s.ext->channels[1], 1);
      EXPECT_EQ(s.ext->channels[6], 6);
      EXPECT_TRUE(s.colours->ledPanelWasUsedByWizard[0]);
    } else {
      EXPECT_EQ(s.ext->channels[1], -1);
      EXPECT_FALSE(s.colours->ledPanelWasUsedByWizard[0]);
    }
    // The engine's own picture of the same cycle reaches the panel only when no wizard drew it.
    TSuperFastImage engine(20, 20);
    engine.ScanLine(0)[5] = Color32(99, 99, 99);
    s.frames.ProcessOnlyLEDFrames(s.ext.get(), s.colours.get(), &engine, true, true, true, true, true, false, false,
                                  false, 20, 20, nullptr);
    EXPECT_EQ(s.ext->channels[1], blackout ? 99 : 1);
    EXPECT_EQ(s.run(1, 3), (std::vector<int>{-1, -1, -1})); // the ordinary buffer is not touched
  }
}

TEST(LedFramesWizard, PixelFramesInTheirColourModes) {
  WizardFramesShow s;
  TDevice *bar = s.add(wizLedBar("Bar", 100, 3, 21));
  TDevice *early = s.add(wizLedBar("Early", -2, 3, 2));     // its first pixel lies before channel 1
  TDevice *late = s.add(wizLedBar("Late", 24570, 3, 2));    // its third pixel passes the last channel
  TDevice *odd = s.add(wizLedBar("Odd", 200, 3, 77));       // no such colour mode
  TDevice *bright = s.add(wizLedBar("Bright", 300, 1, 33)); // red, blue, green, white
  s.sync();
  // Red is the cell's number plus one, so a channel tells which cell fed it: Late, the third
  // fixture, starts at cell 2 and therefore with red 3.
  for (int k = 0; k < 20; ++k)
    s.paint(k, 0, Color32(uint8_t(k + 1), 50, 0));
  s.byDevices({bar, early, late, odd, bright}, false, false);
  EXPECT_EQ(s.run(100, 12), (std::vector<int>{1, 50, 0, 0, 2, 50, 0, 0, 3, 50, 0, 0})); // white off
  // Early's pixels lie on channels -2 to 0, 1 to 3 and 4 to 6. The first is dropped whole but
  // still uses up cell 1, so channel 1 gets red 3 from cell 2.
  EXPECT_EQ(s.run(1, 7), (std::vector<int>{3, 50, 0, 4, 50, 0, -1}));
  // The third pixel would take 24576 to 24578; it is left out whole, not cut short.
  EXPECT_EQ(s.run(24570, 7), (std::vector<int>{3, 50, 0, 4, 50, 0, -1}));
  EXPECT_EQ(s.run(200, 9), std::vector<int>(9, -1));
  EXPECT_EQ(s.run(300, 4), (std::vector<int>{5, 0, 50, 0}));
}

// The pixel number counts from 0, and -1 means all pixels. Pixel 3 of an RGB bar starts on 1 + 3 *
// 3 = 10; inverted, it becomes pixel 10 - 1 - 3 = 6 and starts on 19. The single-pixel cases read
// from one channel earlier, so a neighbour that was touched would show. The planar panel has eight
// reds, then eight greens, then eight blues.
TEST(LedFramesWizard, OneColourIntoPixelFixtures) {
  struct Case {
    const char *name;
    TFixtureType type;
    int cols, rows, colorMode, pixel;
    bool invert, useW;
    int from;
    std::vector<int> want;
  } cases[] = {
      {"bar pixel 3", ftRibalta, 10, 1, 2, 3, false, true, 9, {-1, 1, 2, 3, -1}},
      {"bar pixel 3 inverted", ftRibalta, 10, 1, 2, 3, true, true, 18, {-1, 1, 2, 3, -1}},
      {"bar pixel past its end", ftRibalta, 10, 1, 2, 10, false, true, 28, {-1, -1, -1, -1}},
      {"bar, all pixels, mode 21 without white",
       ftRibalta, 2, 1, 21, -1, false, false, 1, {1, 2, 3, 0, 1, 2, 3, 0, -1}},
      {"bar, all pixels, mode 4 with the dimmer", ftRibalta, 1, 1, 4, -1, false, true, 1, {7, 1, 2, 3, -1}},
      {"planar panel 4 x 2",
       ftLEDPanel, 4, 2, 5, -1, false, true, 1,
       {1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, -1}},
      {"moving panel by rows", ftMovingPanel, 2, 1, 2, -1, false, true, 1, {1, 2, 3, 1, 2, 3, -1}},
      {"moving panel, one pixel: nothing", ftMovingPanel, 2, 1, 2, 0, false, true, 1, {-1, -1, -1}},
      {"unknown colour mode", ftRibalta, 2, 1, 40, -1, false, true, 1, {-1, -1, -1}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto po = std::make_unique<TProcessOutput>();
    po->channels.fill(-1);
    auto d = LedPanel("P", 1, c.cols, c.rows, c.colorMode);
    d->FixType = c.type;
    // The writer works without a frame, so it takes the inversion from the device.
    d->LedFrameInvertHorizontal = c.invert;
    // The closing 7 is the dimmer value, which mode 4 puts before the colours.
    TLedFrames::ProcessLEDFrameColorWizard(*po, *d, c.pixel, true, c.useW, true, 1, 2, 3, 4, 5, 7);
    std::vector<int> got;
    for (size_t k = 0; k < c.want.size(); ++k)
      got.push_back(po->channels[size_t(c.from) + k]);
    EXPECT_EQ(got, c.want);
  }
}

TEST(LedFramesWizard, RoundPanelsAndCustomMapsAndTheBufferEnds) {
  auto po = std::make_unique<TProcessOutput>();
  po->channels.fill(-1);
  auto round = LedPanel("R", 100, 4, 1, 0);
  round->FixType = ftMovingPanelRound;
  // For a round panel the pixel number picks a ring. Ring entries are channel offsets counted from
  // 1, so 3 and 1 from start channel 100 give 102 and 100, and 101 stays untouched. Colour mode 0
  // writes one brightness, and grey 100 stays 100.
  round->RingChannels[1].Add(3);
  round->RingChannels[1].Add(1);
  TLedFrames::ProcessLEDFrameColorWizard(*po, *round, 1, true, true, true, 100, 100, 100, 0, 0, 255);
  EXPECT_EQ((std::vector<int>{po->channels[100], po->channels[101], po->channels[102]}),
            (std::vector<int>{100, -1, 100}));
  TLedFrames::ProcessLEDFrameColorWizard(*po, *round, 5, true, true, true, 9, 9, 9, 0, 0, 255); // no such ring
  TLedFrames::ProcessLEDFrameColorWizard(*po, *round, -7, true, true, true, 9, 9, 9, 0, 0, 255);
  EXPECT_EQ(po->channels[101], -1);

  auto mapped = LedPanel("M", 200, 2, 2, 2, 4);
  mapped->FixType = ftMovingPanel;
  // Entry 4 puts the first cell on 200 + 4 - 1 = 203 to 205, 0 leaves the second out, and 1 puts
  // the third on 200 to 202. The fourth cell has no entry, so 206 keeps its -1.
  mapped->aCustomLEDMap = {4, 0, 1};
  TLedFrames::ProcessLEDFrameColorWizard(*po, *mapped, -1, true, true, true, 7, 8, 9, 0, 0, 255);
  EXPECT_EQ((std::vector<int>{po->channels[200], po->channels[202], po->channels[203], po->channels[205],
                              po->channels[206]}),
            (std::vector<int>{7, 9, 7, 9, -1}));

  // A bar running past the last channel writes its whole pixels only; one before channel 1 skips
  // the pixels there.
  auto tail = LedPanel("T", CHANNEL_COUNT_CONST - 3, 3, 1, 2);
  tail->FixType = ftRibalta;
  // The first pixel fills the three channels below CHANNEL_COUNT_CONST. The second would start on
  // that channel and end two beyond it, so none of it is written.
  TLedFrames::ProcessLEDFrameColorWizard(*po, *tail, -1, true, true, true, 1, 2, 3, 0, 0, 255);
  EXPECT_EQ(po->channels[CHANNEL_COUNT_CONST - 3], 1);
  EXPECT_EQ(po->channels[CHANNEL_COUNT_CONST - 1], 3);
  EXPECT_EQ(po->channels[CHANNEL_COUNT_CONST], -1);
  auto head = LedPanel("H", -2, 2, 1, 2);
  head->FixType = ftRibalta;
  // The first pixel would take -2 to 0 and is skipped; the second lands on 1 to 3.
  TLedFrames::ProcessLEDFrameColorWizard(*po, *head, -1, true, true, true, 1, 2, 3, 0, 0, 255);
  EXPECT_EQ((std::vector<int>{po->channels[1], po->channels[2], po->channels[3]}), (std::vector<int>{1, 2, 3}));
}

TEST(LedFramesWizard, TheWizardsInterfacesReadQImages) {
  WizardFramesShow s;
  TDevice *bar = s.add(wizLedBar("Bar", 1, 2, 2));
  s.sync();
  struct Case {
    QImage::Format format;
    bool reads;
  } cases[] = {{QImage::Format_RGB32, true},
               {QImage::Format_ARGB32, true},
               {QImage::Format_ARGB32_Premultiplied, true},
               {QImage::Format_RGB888, false},
               {QImage::Format_Indexed8, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(int(c.format));
    s.po->channels.fill(-1);
    QImage image(20, 20, c.format);
    image.fill(Qt::red);
    s.frames.Wizard().ProcessForWizard(nullptr, nullptr, *s.po, image, std::vector<TDevice *>{bar}, true, true, true,
                                       false);
    // Channels 1 and 4 are the reds of the two pixels. A format that is not read leaves both at -1
    // instead of writing black.
    EXPECT_EQ(s.ch(1), c.reads ? 255 : -1);
    EXPECT_EQ(s.ch(4), c.reads ? 255 : -1);
  }
  // The channel kind's entries through the same frames.
  TWizardDeviceChannel e;
  e.Device = bar;
  e.ValueOn = 0xFF00;
  QImage white(20, 20, QImage::Format_RGB32);
  white.fill(Qt::white);
  s.po->channels.fill(-1);
  TDevice *dim = s.add(wizLedFixture("Dim", 50, ftDimmer, {CHANNEL_DIMMER}));
  // The dimmer was added after the first synchronisation and has no frame until this one; its cell
  // is (1, 0).
  s.sync();
  e.Device = dim;
  s.frames.Wizard().ProcessForWizard(*s.po, white, frfDimmer, std::vector<TWizardDeviceChannel *>{&e}, true, false);
  EXPECT_EQ(s.ch(50), 255);
}

// A wizard handed the LED panel's master picture (a view of the master mixer's pixels) maps what
// the pixel mapping maps in the cycle instead (the copy kept while a render is out): never the
// mixer a late render has just cleared. Any other picture is mapped as it is.
TEST(LedFramesWizard, TheMasterPictureIsMappedAsThePixelMappingMapsIt) {
  WizardFramesShow s;
  TDevice *bar = s.add(wizLedBar("Bar", 1, 2, 2));
  s.sync();
  TSuperFastImage mixer(20, 20), kept(20, 20);
  mixer.Clear(clBlack32);  // a late render cleared it
  kept.Clear(Color32(0, 255, 0));
  // The image refers to the mixer's pixels without copying them, at 20 pixels of 4 bytes to a
  // line, so the mixer must outlive it.
  const QImage master(reinterpret_cast<const uchar *>(mixer.Bits()), 20, 20, 20 * 4, QImage::Format_ARGB32);
  WizardMatrixLinks().MasterPicture = master;
  const TSuperFastImage *mapped = &kept;
  // The link captures the variable by reference, so assigning to mapped later changes the picture
  // it returns.
  WizardMappedMasterPicture() = [&mapped] { return mapped; };
  const auto mapBar = [&](const QImage &image) {
    s.po->channels.fill(-1);
    s.frames.Wizard().ProcessForWizard(nullptr, nullptr, *s.po, image, std::vector<TDevice *>{bar}, true, true, true,
                                       false);
    return std::vector<int>{s.ch(1), s.ch(2), s.ch(3)};
  };
  EXPECT_EQ(mapBar(master), (std::vector<int>{0, 255, 0})) << "the kept copy";
  mapped = &mixer;
  EXPECT_EQ(mapBar(master), (std::vector<int>{0, 0, 0})) << "the mixer, once its render was collected";
  QImage other(20, 20, QImage::Format_RGB32);
  other.fill(Qt::red);
  mapped = &kept;
  EXPECT_EQ(mapBar(other), (std::vector<int>{255, 0, 0})) << "another picture as it is";
  // Both links are global while the picture and the variable behind them are local, so they are
  // emptied before the test ends. In between, the call without a link reads the black mixer
  // itself.
  WizardMappedMasterPicture() = nullptr;
  EXPECT_EQ(mapBar(master), (std::vector<int>{0, 0, 0})) << "no link: the picture handed over";
  WizardMatrixLinks() = {};
}

TEST(LedFramesWizard, DamagedFramesWriteOnlyWhatTheyCan) {
  WizardFramesShow s;
  TDevice *outside = s.add(wizLedBar("Outside", 1, 2, 2));  // laid off the canvas: reads black
  TDevice *badFill = s.add(wizLedBar("BadFill", 20, 2, 2)); // fill mode 9
  auto mapped = LedPanel("Short", 40, 3, 1, 2, 4);           // custom map of one entry for three pixels
  mapped->FixType = ftMovingPanel;
  TDevice *shortMap = s.add(std::move(mapped));
  shortMap->aCustomLEDMap = {4};
  s.sync();
  // Set after the synchronisation, which would put the frame back on cell 0.
  s.frames.GetFrame("Outside")->PosX = 500;
  s.frames.GetFrame("BadFill")->FillMode = 9;
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 20; ++y)
      s.paint(x, y, Color32(9, 9, 9));
  // The three frames end differently. Outside writes zeros for both pixels, BadFill writes
  // nothing, and Short writes just the pixel its one entry places, on 40 + 4 - 1 = 43 to 45.
  s.byDevices({outside, badFill, shortMap});
  EXPECT_EQ(s.run(1, 7), (std::vector<int>{0, 0, 0, 0, 0, 0, -1}));
  EXPECT_EQ(s.run(20, 6), std::vector<int>(6, -1));
  EXPECT_EQ(s.run(40, 7), (std::vector<int>{-1, -1, -1, 9, 9, 9, -1}));
}

TEST(LedFramesWizard, APanelsColourOverrideMergesByTheShowsLedPanelPriority) {
  // The priority table is global, so the old rule is kept and put back after the cases.
  const TChannelPriority before = GlobalChannelFadePriority.Priority[CHANNEL_LEDPANEL];
  struct Case {
    TChannelPriority rule;
    int red;
  } cases[] = {{cpHTP, 200}, {cpLTP, 10}};
  for (const Case &c : cases) {
    SCOPED_TRACE(int(c.rule));
    GlobalChannelFadePriority.Priority[CHANNEL_LEDPANEL] = c.rule;
    WizardFramesShow s;
    TDevice *panel = s.add(LedPanel("Panel", 1, 1, 1, 2));
    s.sync();
    // The override's red 10 meets red 200 from the picture: cpHTP keeps the higher value, cpLTP
    // the override. It is set after the synchronisation because that call sizes the array.
    s.colours->ledPanelColors[0].c[0] = 10;
    s.paint(0, 0, Color32(200, 0, 0));
    s.byDevices({panel});
    EXPECT_EQ(s.ext->channels[1], c.red);
  }
  GlobalChannelFadePriority.Priority[CHANNEL_LEDPANEL] = before;
}

} // namespace
