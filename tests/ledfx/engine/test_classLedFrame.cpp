/*
 * Checks how LED fixtures become frames on a canvas and how the picture under each frame is
 * written to output channels. The single-frame cases set a frame's fields by hand and map it
 * directly; the others let a sync build the frames from a device list, after which positions, hit
 * tests, highlighting and the whole mapping cycle are tried. The output starts with -1 in its
 * channels, so a channel that was left alone can be told from one written with 0. A sync also
 * updates two globals, the published frame rectangles and the test frame pointer, so their state
 * outlives a single case.
 */
#include "ledfx/engine/classLedFrame.h"

#include "LedTestUtil.h"
#include "model/classProcessOutput.h"
#include "ledfx/engine/SuperFastFrameInfo.h"
#include "model/XYChannelList.h"
#include "model/ChannelFadePriority.h"
#include "model/classDevices.h"

#include <gtest/gtest.h>
#include <numbers>
#include <thread>
#include <vector>

namespace {

// A frame of one fixture mapped directly (no list).
struct OneFrame {
  // The device is declared before the frame because the frame is built from its pointer; members
  // are initialised in this order and destroyed in reverse.
  std::unique_ptr<TDevice> device;
  TLedFrame frame;
  TSuperFastImage img{20, 20};
  std::unique_ptr<TProcessOutputExt> ext = EmptyExt();

  OneFrame(int32_t start, int32_t cols, int32_t rows, int32_t colorMode, int32_t fillMode = 0)
      : device(LedPanel("P", start, cols, rows, colorMode, fillMode)), frame(device.get(), 20, 20) {
    // No sync runs here, so the settings given to the device have to be copied into the frame by
    // hand.
    frame.StartChannel = start;
    frame.Cols = cols;
    frame.Rows = rows;
    frame.ColorMode = colorMode;
    frame.FillMode = fillMode;
    // In this picture the cell (x, y) has red x + 1, green y + 1 and blue 0, so an expected
    // channel value tells which cell it was read from.
    FillCellPicture(img);
  }
  void map(const TProcessOutput *colours = nullptr, TLedMapOptions o = {}, const TChannelFadePriority *prio = nullptr) {
    frame.ProcessOnlyLEDFrames(0, ext.get(), colours, &img, o, prio);
  }
  int32_t ch(int c) const { return ext->channels[size_t(c)]; }
  // Counts from index 0, which is no channel, so that a stray write there shows up in the total
  // too.
  int written() const {
    int n = 0;
    for (int c = 0; c <= CHANNEL_COUNT_EXT_CONST; ++c)
      n += ext->channels[size_t(c)] != -1;
    return n;
  }
};

// With 8 pixels from channel 100, mode 5 puts red on 100 to 107, green on 108 to 115 and blue on
// 116 to 123. Mode 9 gives every value two neighbouring channels, so its blocks are 16 long and
// begin at 100, 116 and 132.
TEST(LedFrame, PlanarModesLayTheColoursInBlocks) {
  OneFrame five(100, 4, 2, 5);
  five.map();
  OneFrame nine(100, 4, 2, 9);
  nine.map();
  for (int k = 0; k < 8; ++k) {
    const int x = k % 4, y = k / 4;
    SCOPED_TRACE(k);
    EXPECT_EQ(five.ch(100 + k), x + 1);
    EXPECT_EQ(five.ch(108 + k), y + 1);
    EXPECT_EQ(five.ch(116 + k), 0);
    EXPECT_EQ(nine.ch(100 + 2 * k), x + 1);
    EXPECT_EQ(nine.ch(101 + 2 * k), x + 1);
    EXPECT_EQ(nine.ch(116 + 2 * k), y + 1);
    EXPECT_EQ(nine.ch(117 + 2 * k), y + 1);
    EXPECT_EQ(nine.ch(132 + 2 * k), 0);
  }
  EXPECT_EQ(five.written(), 24);
  EXPECT_EQ(nine.written(), 48);
}

TEST(LedFrame, TheEndOfTheExtendedOutputEndsTheFrame) {
  struct Case {
    int32_t start;
    int pixels;
  };
  // Ten RGB pixels from 262115 end exactly on 262144. One channel later the tenth would need
  // 262145 and is left out as a whole, and a start on 262144 has no room for even one pixel.
  for (const Case c : {Case{262115, 10}, Case{262116, 9}, Case{262144, 0}}) {
    OneFrame f(c.start, 10, 1, 2);
    f.map();
    EXPECT_EQ(f.written(), 3 * c.pixels) << c.start;
    if (c.pixels > 0) {
      EXPECT_EQ(f.ch(c.start + 3 * (c.pixels - 1)), c.pixels);
    }
  }
}

// Mended: a pixel before channel 1 is left out (only the end was checked before); the next
// pixels keep their channels.
TEST(LedFrame, PixelsBeforeTheFirstChannelAreLeftOut) {
  OneFrame f(-2, 3, 1, 2); // pixel 0 on -2..0, pixel 1 on 1..3
  f.map();
  EXPECT_EQ(f.ch(0), -1);
  EXPECT_EQ(f.ch(1), 2);
  EXPECT_EQ(f.ch(4), 3);
  EXPECT_EQ(f.written(), 6);

  // In fill mode 5 each list entry brings its own cell and channel. The entry on channel 0 is
  // dropped, while the one on channel 10 shows cell (2, 0), red 3.
  OneFrame d(1, 1, 1, 2, 5);
  d.device->LedFrameXYChannelList->AddXYChannel(1, 0, 0);
  d.device->LedFrameXYChannelList->AddXYChannel(2, 0, 10);
  d.map();
  EXPECT_EQ(d.ch(0), -1);
  EXPECT_EQ(d.ch(10), 3);
  EXPECT_EQ(d.written(), 3);
}

// Whatever a damaged show holds, the mapping stays inside 1..262,144 and inside the picture.
TEST(LedFrame, NoSettingWritesOutsideTheExtendedOutput) {
  for (int32_t start : {-1000, -5, 0, 1, 262100, 262144, 262200}) {
    for (int mode = 0; mode < LED_COLOR_MODE_COUNT; ++mode) {
      for (int fill = 0; fill <= 5; ++fill) {
        OneFrame f(start, 7, 5, mode, fill);
        // Columns 17 to 23 run past the right edge of the 20 x 20 picture and rows -3 to 1 begin
        // above it, so reading is tried beyond two edges along with the writing.
        f.frame.PosX = 17;
        f.frame.PosY = -3;
        // One entry for each of the 7 x 5 pixels; the first two then point far past the end and
        // before the start.
        f.device->aCustomLEDMap.assign(35, 0);
        f.device->aCustomLEDMap[0] = 300000;
        f.device->aCustomLEDMap[1] = -7;
        f.device->aCustomLEDMap[2] = 3;
        f.device->LedFrameXYChannelList->AddXYChannel(65535, 65535, start);
        f.device->LedFrameXYChannelList->AddXYChannel(3, 3, 0xFFFFFF);
        f.map();
        ASSERT_EQ(f.ch(0), -1) << start << " " << mode << " " << fill;
      }
    }
  }
}

TEST(LedFrame, OverridesWizardMarksEnablesAndCorrection) {
  // The override example: (-1, 200, -1, -1, 50) over a grey pixel (100, 100, 100), mode RGBWA.
  auto colours = std::make_unique<TProcessOutput>();
  // In the override, -1 means that the picture's own value stays.
  colours->ledPanelColors.assign(1, TRecRGBWA{{-1, 200, -1, -1, 50}});
  colours->ledPanelWasUsedByWizard.assign(1, false);
  TChannelFadePriority htp, ltp;
  htp.Priority.fill(cpHTP);
  ltp.Priority.fill(cpHTP);
  // The two tables differ only in the LED panel's entry, so the different green in the last two
  // cases comes from that priority alone.
  ltp.Priority[CHANNEL_LEDPANEL] = cpLTP;
  struct Case {
    const char *what;
    TColor32 pixel;
    const TChannelFadePriority *prio;
    std::array<int, 5> rgbwa;
  };
  // White is worked out from the colour after the override: a final green of 200 gives 159, and
  // 250 gives 188. The third case therefore ends with the same white as the first, although its
  // pixel was greener.
  const Case cases[] = {
      {"HTP raises green", Color32(100, 100, 100), &htp, {100, 200, 100, 159, 50}},
      {"HTP keeps a higher green", Color32(100, 250, 100), &htp, {100, 250, 100, 188, 50}},
      {"LTP replaces green", Color32(100, 250, 100), &ltp, {100, 200, 100, 159, 50}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    OneFrame f(1, 1, 1, 29);
    f.img.Clear(c.pixel);
    f.map(colours.get(), {}, c.prio);
    for (int k = 0; k < 5; ++k)
      EXPECT_EQ(f.ch(1 + k), c.rgbwa[size_t(k)]) << k;
  }

  // A panel a wizard drew keeps every channel.
  colours->ledPanelWasUsedByWizard[0] = true;
  OneFrame marked(1, 2, 2, 2);
  marked.map(colours.get());
  EXPECT_EQ(marked.written(), 0);
  // Without the colour data there are no wizard marks to consult, so the same panel is written: 4
  // pixels of 3 channels.
  marked.map(nullptr);
  EXPECT_EQ(marked.written(), 12);

  // Mode 0 keeps its mono output with red, green and blue off; the enables clear the others.
  OneFrame mono(1, 1, 1, 0);
  mono.img.Clear(Color32(10, 20, 30));
  mono.map(nullptr, TLedMapOptions{false, false, false, true, true});
  EXPECT_EQ(mono.ch(1), 22);
  OneFrame off(1, 1, 1, 29);
  off.img.Clear(Color32(10, 20, 30));
  off.map(nullptr, TLedMapOptions{true, false, true, false, true});
  // White is 22 here, the level the mono output gave for the same pixel, so switching green off
  // does not lower it.
  EXPECT_EQ((std::array<int, 5>{off.ch(1), off.ch(2), off.ch(3), off.ch(4), off.ch(5)}),
            (std::array<int, 5>{10, 0, 30, 22, 0}));

  // Correction: a level of 128 halves red, 255 leaves green alone.
  OneFrame corr(1, 1, 1, 2);
  corr.img.Clear(Color32(255, 255, 255));
  corr.frame.ColorCorrection = true;
  // C scales red, M green and Y blue. On a white pixel the result equals the level itself, here
  // 128, 255 and 0.
  corr.frame.ColorCorrectionC = 128;
  corr.frame.ColorCorrectionM = 255;
  corr.frame.ColorCorrectionY = 0;
  corr.map();
  EXPECT_EQ((std::array<int, 3>{corr.ch(1), corr.ch(2), corr.ch(3)}), (std::array<int, 3>{128, 255, 0}));

  // The frame's dimmer feeds modes 3 and 4.
  OneFrame dim(1, 1, 1, 4);
  dim.frame.Dimmer = 77;
  // The cell under the frame has red 1, green 1 and blue 0, so 77 can only come from the dimmer.
  dim.map();
  EXPECT_EQ(dim.ch(1), 77);
}

// An RGB panel filled by rows gives, channel for channel, what the pixel-by-pixel way gives the
// same panel in the red-blue-green order (with blue and green swapped back): on and off the
// picture, turned either way, with channels switched off and with colour overrides.
TEST(LedFrame, AnRGBPanelByRowsMapsAsEveryOtherOrderDoes) {
  struct Case {
    const char *what;
    int32_t posX, posY;
    bool invertH, invertV;
    TLedMapOptions options;
    std::array<int32_t, 5> over; // the panel's colour override (all -1: none)
  };
  // The panel is 7 x 5 on a 20 x 20 picture. At x 15 its last two columns lie outside, at x -5 its
  // first five, and at x -7 or 20 the whole width does, which covers each way a row can be cut.
  const Case cases[] = {
      {"on the picture", 3, 2, false, false, {}, {-1, -1, -1, -1, -1}},
      {"turned both ways", 3, 2, true, true, {}, {-1, -1, -1, -1, -1}},
      {"partly beyond the right and bottom edge", 15, 17, false, true, {}, {-1, -1, -1, -1, -1}},
      {"partly before the left and top edge", -4, -2, true, false, {}, {-1, -1, -1, -1, -1}},
      {"partly before the left edge, not turned", -5, 0, false, false, {}, {-1, -1, -1, -1, -1}},
      {"wholly before the left edge", -7, 0, false, true, {}, {-1, -1, -1, -1, -1}},
      {"wholly beyond the right edge", 20, 3, false, false, {}, {-1, -1, -1, -1, -1}},
      {"red and blue switched off, partly beyond the right edge", 16, 0, false, false,
       TLedMapOptions{false, true, false, true, true}, {-1, -1, -1, -1, -1}},
      {"green switched off", 0, 0, false, false, TLedMapOptions{true, false, true, true, true}, {-1, -1, -1, -1, -1}},
      {"white and amber set, colours not", 1, 1, false, false, {}, {-1, -1, -1, 9, 9}},
      {"green overridden", 1, 1, false, false, {}, {-1, 250, -1, -1, -1}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    auto colours = std::make_unique<TProcessOutput>();
    colours->ledPanelColors.assign(1, TRecRGBWA{c.over});
    colours->ledPanelWasUsedByWizard.assign(1, false);
    OneFrame rgb(40, 7, 5, 2), rbg(40, 7, 5, 13);
    for (OneFrame *f : {&rgb, &rbg}) {
      // Neighbouring pixels differ in all three colours, so a row read one cell off, or turned the
      // wrong way, changes the result.
      for (int i = 0; i < f->img.Width() * f->img.Height(); ++i)
        f->img.Bits()[i] = Color32(uint8_t(i * 7), uint8_t(i * 13 + 5), uint8_t(255 - i));
      f->frame.PosX = c.posX;
      f->frame.PosY = c.posY;
      f->frame.InvertHorizontal = c.invertH;
      f->frame.InvertVertical = c.invertV;
      f->map(colours.get(), c.options);
    }
    // Pixels off the picture are written as well, so the count is 105 wherever the panel lies.
    ASSERT_EQ(rgb.written(), 7 * 5 * 3);
    for (int p = 0; p < 7 * 5; ++p) {
      const int at = 40 + 3 * p;
      // Mode 13 sends red, blue, green, hence offsets 0, 2, 1 on the right-hand side.
      EXPECT_EQ((std::array<int32_t, 3>{rgb.ch(at), rgb.ch(at + 1), rgb.ch(at + 2)}),
                (std::array<int32_t, 3>{rbg.ch(at), rbg.ch(at + 2), rbg.ch(at + 1)}))
          << "pixel " << p;
    }
  }
}

TEST(LedFrame, CustomMapCells) {
  OneFrame f(50, 2, 2, 2, 4);
  f.frame.PosX = 3;
  // An entry is a channel counted from 1 at the frame's start, so entry e begins at 50 + e - 1.
  // Entry 1 goes to 50, entry 4 to 53 and entry 7 to 56, which is why the lower right cell comes
  // out before the lower left one.
  f.device->aCustomLEDMap = {1, 0, 7, 4};
  f.map();
  const std::vector<int> want = {4, 1, 0, 5, 2, 0, 4, 2, 0}; // cells (3, 0), (4, 1), (3, 1)
  for (int k = 0; k < 9; ++k)
    EXPECT_EQ(f.ch(50 + k), want[size_t(k)]) << k;
  EXPECT_EQ(f.written(), 9); // cell (4, 0) with entry 0 stays dark
}

// A list of fixtures synchronised as the show does it.
struct Show {
  TDevices devices;
  TLedFrames frames{20, 20};
  TDevice *add(std::unique_ptr<TDevice> d) { return devices.AddDevice(std::move(d)); }
  void sync() { frames.SyncronizeWithDevices(devices); }
};

TEST(LedFrames, WhichFixturesGetAFrame) {
  Show s;
  auto rgb = std::make_unique<TDevice>();
  rgb->DeviceName = "Par";
  rgb->StartChannel = 10;
  rgb->SetChannelAvailable(CHANNEL_CYANRED, true);
  // A colour fixture without a dimmer and outside any wizard group gets no frame; the group set
  // further down brings it in.
  rgb->WizardGroup = -1;
  TDevice *par = s.add(std::move(rgb));
  auto dim = std::make_unique<TDevice>();
  dim->DeviceName = "Dim";
  dim->StartChannel = 5;
  dim->SetDimmerAvailable(true);
  s.add(std::move(dim));
  auto only3d = LedPanel("Ghost", 1, 4, 4);
  only3d->OnlyFor3D = true;
  s.add(std::move(only3d));
  TDevice *panel = s.add(LedPanel("Panel", 100, 4, 2, 21, 2));
  panel->LedFrameInvertHorizontal = true;
  s.sync();
  ASSERT_EQ(s.frames.GetActiveFramesCount(), 2);
  EXPECT_EQ(s.frames.GetFrame("Par"), nullptr);
  const TLedFrame *d = s.frames.GetFrame("Dim");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->ColorMode, LED_SINGLE_FIXTURE_COLOR_MODE);
  // The frame of a single fixture starts one below the fixture's channel, 5 giving 4, while a
  // panel's start is taken over as it is.
  EXPECT_EQ(d->StartChannel, 4);
  EXPECT_EQ(d->Cols * d->Rows, 1);
  EXPECT_EQ(s.devices.Get(1)->LedFrame, d) << "a single fixture points at its cell";
  EXPECT_EQ(par->LedFrame, nullptr);
  const TLedFrame *p = s.frames.GetFrame("Panel");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->StartChannel, 100);
  EXPECT_EQ(p->ColorMode, 21);
  EXPECT_EQ(p->FillMode, 2);
  EXPECT_TRUE(p->InvertHorizontal);
  EXPECT_EQ(panel->LedFrame, p);
  // The description names rows before columns, so 4 columns by 2 rows reads 2x4.
  EXPECT_EQ(p->GetDescription(), "Panel [2x4]");
  // The published rectangles hold x, y, columns and rows in frame order: first the one-cell
  // dimmer, then the panel.
  EXPECT_EQ(SuperFastFrameInfoArray, (std::vector<TSuperFastFrameInfo>{{0, 0, 1, 1}, {0, 0, 4, 2}}));

  // With a wizard group the colour fixture joins; frames keep their places across a sync.
  par->WizardGroup = 0;
  s.frames.GetFrame("Panel")->PosX = 9;
  s.sync();
  EXPECT_EQ(s.frames.GetActiveFramesCount(), 3);
  EXPECT_EQ(s.frames.GetFrame("Panel")->PosX, 9);

  // A fixture taken out loses its frame; an empty show publishes no frame.
  auto gone = s.devices.DeleteByIndex(s.devices.Count() - 1);
  s.sync();
  EXPECT_EQ(s.frames.GetFrame("Panel"), nullptr);
  s.devices.Clear();
  s.sync();
  EXPECT_EQ(s.frames.GetActiveFramesCount(), 0);
  EXPECT_TRUE(SuperFastFrameInfoArray.empty());
}

TEST(LedFrames, PositionsAreKeptOnTheCanvas) {
  Show s;
  s.add(LedPanel("A", 1, 4, 3));
  s.sync();
  TLedFrame *a = s.frames.GetFrame("A");
  struct Case {
    int32_t x, y, wantX, wantY;
  };
  // On a 20 x 20 canvas a 4 x 3 frame can start at x 16 and y 17 at most, so 18 becomes 16, 19
  // becomes 17 and -3 becomes 0.
  for (const Case c : {Case{18, 0, 16, 0}, Case{-3, 19, 0, 17}, Case{5, 5, 5, 5}}) {
    a->PosX = c.x;
    a->PosY = c.y;
    s.frames.ValidatePositions();
    EXPECT_EQ(a->PosX, c.wantX);
    EXPECT_EQ(a->PosY, c.wantY);
  }
  // A frame wider than the canvas starts at its left edge.
  s.frames.Resize(3, 20);
  s.frames.ValidatePositions();
  EXPECT_EQ(a->PosX, 0);
  EXPECT_EQ(a->MaxWidth(), 3);
  // Canvas sizes are bounded.
  s.frames.Resize(0, 100000);
  EXPECT_EQ(s.frames.MaxWidth(), LED_CANVAS_MIN);
  EXPECT_EQ(s.frames.MaxHeight(), LED_CANVAS_MAX);
}

TEST(LedFrames, RenameIgnoresCase) {
  Show s;
  s.add(LedPanel("Panel A", 1, 2, 2));
  s.sync();
  s.frames.RenameDevice("panel a", "Stage Left");
  EXPECT_NE(s.frames.GetFrame("Stage Left"), nullptr);
  EXPECT_EQ(s.frames.GetFrame("Panel A"), nullptr);
}

TEST(LedFrames, SmallestCanvasAndHitTest) {
  Show s;
  s.add(LedPanel("Four", 1, 4, 2));
  s.add(LedPanel("Five", 100, 5, 3));
  s.sync();
  // The largest panel is 5 x 3, yet both answers are 6: that is the smallest size reported. The 12
  // x 7 panel below exceeds it and is reported as it is.
  EXPECT_EQ(s.frames.GetMaxFramesCols(), 6);
  EXPECT_EQ(s.frames.GetMaxFramesRows(), 6);
  TDevice *wide = s.add(LedPanel("Wide", 200, 12, 7));
  s.sync();
  EXPECT_EQ(s.frames.GetMaxFramesCols(), 12);
  EXPECT_EQ(s.frames.GetMaxFramesRows(), 7);
  wide->SetLedFrameCols(1);
  wide->SetLedFrameFillMode(5);
  wide->SetLedFrameRows(1);
  wide->LedFrameXYChannelList->AddXYChannel(20, 2, 300);
  s.sync();
  // With fill mode 5 the list decides instead of the columns: cells count from 0, so x 20 needs 21
  // columns.
  EXPECT_EQ(s.frames.GetMaxFramesCols(), 21);

  // "Four" and "Five" lie on top of each other at (0, 0); the direct-map frame never hits.
  TLedFrame *four = s.frames.GetFrame("Four"), *five = s.frames.GetFrame("Five");
  // The last argument says how many hits to pass over, starting with the frame added last.
  // Position 0 gives the later "Five", 1 the "Four" below it, and 2 finds nothing more.
  EXPECT_EQ(s.frames.GetLedFrameAtPos(1, 1, 0), five);
  EXPECT_EQ(s.frames.GetLedFrameAtPos(1, 1, 1), four);
  EXPECT_EQ(s.frames.GetLedFrameAtPos(1, 1, 2), nullptr);
  // The right and bottom borders count as inside: a 5 x 3 frame at (0, 0) is still hit at (5, 3)
  // but no longer at x 6.
  EXPECT_EQ(s.frames.GetLedFrameAtPos(5, 3, 0), five);
  EXPECT_EQ(s.frames.GetLedFrameAtPos(5, 3, 1), nullptr);
  EXPECT_EQ(s.frames.GetLedFrameAtPos(6, 1, 0), nullptr);
  EXPECT_EQ(s.frames.GetActiveFramesPosition(), (TLedRect{0, 0, 5, 3}));
}

TEST(LedFrames, HighlightLightsEveryChannelOfTheFrame) {
  Show s;
  TDevice *direct = s.add(LedPanel("Direct", 1, 1, 1, 2, 5));
  direct->LedFrameXYChannelList->AddXYChannel(0, 0, 10);
  direct->LedFrameXYChannelList->AddXYChannel(1, 0, 262143);
  TDevice *custom = s.add(LedPanel("Custom", 100, 2, 1, 0, 4));
  custom->aCustomLEDMap = {3, 0};
  s.add(LedPanel("Plain", 200, 2, 2, 21));
  s.sync();
  auto ext = EmptyExt();
  for (const auto &f : s.frames.LedFrames)
    f->Highlight(*ext);
  std::vector<int> lit;
  for (int c = 0; c <= CHANNEL_COUNT_EXT_CONST; ++c)
    if (ext->channels[size_t(c)] == 255)
      lit.push_back(c);
  // The list entry on 10 lights its three RGB channels, and the one on 262143 only the two that
  // exist. Custom entry 3 from start 100 gives 102, while entry 0 lights nothing. The plain panel
  // takes four channels per pixel in mode 21, so 200 to 215.
  std::vector<int> want = {10, 11, 12, 102};
  for (int c = 200; c < 216; ++c)
    want.push_back(c);
  want.push_back(262143);
  want.push_back(262144);
  EXPECT_EQ(lit, want);
}

TEST(LedFrames, DepthWobbleAndWizardMarksInTheCycle) {
  Show s;
  TDevice *layer = s.add(LedPanel("Layer", 1, 1, 1));
  layer->LedFrameUseZ = true;
  layer->LedFrameZ = 9;
  TDevice *moving = s.add(LedPanel("Moving", 10, 1, 1));
  moving->FixType = ftMovingPanel; // only LED panels are mapped by the cycle
  s.sync();
  s.frames.FMinZ = 0;
  s.frames.FMaxZ = 9;
  // The sine of this angle is about 0.999, close to its peak. The middle of 0 and 9 is cut to 4
  // and the 7.5 columns to 7, so the pixel reads cell 7, whose red is 8.
  s.frames.FCounterZ = std::numbers::pi / 2 - 0.05;
  TSuperFastImage img(20, 20);
  FillCellPicture(img);
  auto ext = EmptyExt();
  s.frames.ProcessOnlyLEDFrames(ext.get(), nullptr, &img, true, true, true, true, true, true, false, false, 20, 20,
                                nullptr);
  EXPECT_EQ(ext->channels[1], 8); // centre 4, (9 - 4) x 1.5 = 7 columns to the right
  EXPECT_EQ(ext->channels[10], -1);

  auto colours = std::make_unique<TProcessOutput>();
  colours->ledPanelWasUsedByWizard.assign(2, false);
  colours->ledPanelWasUsedByWizard[0] = true;
  // A new output is needed because channel 1 still holds 8 from the first cycle, which would hide
  // that the marked panel was skipped.
  ext = EmptyExt();
  s.frames.ProcessOnlyLEDFrames(ext.get(), colours.get(), &img, true, true, true, true, true, false, false, false, 20,
                                20, nullptr);
  EXPECT_EQ(ext->channels[1], -1);
}

// The cycle may map the frames in two shares on two threads: only where the channels of the
// frames before the split lie apart from those after it, and never for frames whose fill map
// places pixels anywhere; shared or not, every channel is the one a single thread writes.
TEST(LedFrames, TheMappingSplitsOnlyBetweenFramesWhoseChannelsLieApart) {
  struct TPanel {
    int32_t start, cols, rows, colorMode = 2, fillMode = 0;
    bool mapped = true; // false: a moving panel, which has a frame the cycle does not map
  };
  struct TCase {
    const char *name;
    std::vector<TPanel> panels;
    size_t split;
  };
  // The channels of one 128 x 64 RGB panel, 24,576. A panel starting on 1 therefore ends on 24576;
  // the next may start on 1 + rgb, while a start on rgb - 2 shares the last three channels.
  constexpr int32_t rgb = 128 * 64 * 3;
  const std::vector<TCase> cases = {
      {"two RGB panels one after the other", {{1, 128, 64}, {1 + rgb, 128, 64}}, 1},
      {"patched the other way round", {{1 + rgb, 128, 64}, {1, 128, 64}}, 1},
      {"the second starts inside the first", {{1, 128, 64}, {rgb - 2, 128, 64}}, 0},
      {"a custom fill map", {{1, 128, 64}, {1 + rgb, 128, 64, 2, 4}}, 0},
      {"too few pixels to share", {{1, 32, 32}, {1 + 32 * 32 * 3, 32, 32}}, 0},
      {"half the pixels after a large first panel", {{1, 128, 128}, {1 + 2 * rgb, 64, 64}, {1 + 3 * rgb, 64, 64}}, 1},
      {"the planes of mode 9 reach past the next start",
       {{1, 128, 64, 9}, {1 + 128 * 64 * 2, 128, 64}}, 0},
      {"a frame the cycle does not map between two panels",
       {{1, 128, 64}, {1, 128, 64, 2, 0, false}, {1 + rgb, 128, 64}},
       1},
      {"four panels, two and two", {{1, 128, 64}, {1 + rgb, 128, 64}, {1 + 2 * rgb, 128, 64}, {1 + 3 * rgb, 128, 64}},
       2},
  };
  TSuperFastImage img(256, 256);
  FillCellPicture(img);
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.name);
    TDevices devices;
    TLedFrames frames(256, 256);
    int n = 0;
    for (const TPanel &p : c.panels) {
      TDevice *d =
          devices.AddDevice(LedPanel(QStringLiteral("P%1").arg(++n), p.start, p.cols, p.rows, p.colorMode, p.fillMode));
      if (!p.mapped)
        d->FixType = ftMovingPanel;
    }
    frames.SyncronizeWithDevices(devices);
    // Positions are set after the sync because that is what creates the frames. They stay below
    // 128, so even a 128-cell panel remains on the 256 x 256 canvas, and differing places make the
    // panels show different cells.
    for (size_t i = 0; i < frames.LedFrames.size(); ++i) {
      frames.LedFrames[i]->PosX = int32_t(i) * 37 % 128;
      frames.LedFrames[i]->PosY = int32_t(i) * 53 % 128;
    }
    auto single = EmptyExt(), shared = EmptyExt();
    frames.ProcessOnlyLEDFrames(single.get(), nullptr, &img, true, true, true, true, true, false, false, false, 256,
                                256, nullptr);
    const TLedFrames::TMapping m = frames.BeginMapping(shared.get(), nullptr, &img, true, true, true, true, true,
                                                        false, false, false, nullptr);
    // The split counts mapped panels only. In the case with a moving panel in the middle it is 1,
    // and that panel's channels, which overlap the first one's, do not prevent it.
    EXPECT_EQ(m.Split, c.split) << "counted in panels";
    if (m.Split > 0) {
      // The helper maps the panels before the split and this thread those from the split on, both
      // into the same output without a lock. That works because the two shares touch different
      // channels. The join must come before the comparison, or it could read channels still being
      // written.
      std::thread helper([&] { frames.MapFrames(m, 0, m.Split); });
      frames.MapFrames(m, m.Split, m.Count);
      helper.join();
    } else {
      frames.MapFrames(m, 0, m.Count);
    }
    EXPECT_TRUE(std::equal(single->channels.begin(), single->channels.end(), shared->channels.begin()));
  }
}

TEST(LedFrames, TheTestFrameIsForgottenWhenItsFrameGoes) {
  Show s;
  s.add(LedPanel("A", 1, 2, 2));
  s.sync();
  // This global is a plain pointer to a frame the list owns. The sync that removes the frame has
  // to reset it, or it would point to a destroyed object.
  wpTestFixturesLEDFrame = s.frames.GetFrame("A");
  s.devices.Clear();
  s.sync();
  EXPECT_EQ(wpTestFixturesLEDFrame.load(), nullptr);
}

} // namespace
