/*
 * Keeps a list of pixel rectangles in step with the fixtures and copies a picture's pixels through
 * them into output channels. Synchronising marks the frames, claims one by name for each suitable
 * fixture, frees the unclaimed ones and then publishes lookup tables by index, so the mapping that
 * follows relies on that order. In each cycle BeginMapping fixes the shared inputs and lists the
 * LED panels, and MapFrames has each panel walk its cells with a fill cursor, read the picture,
 * merge overrides and write one pixel per step. Wizards use the same cursor and pixel writer but
 * mostly write to the ordinary buffer, and they mark the panels they draw so that the engine's
 * mapping leaves those alone.
 */
#include "ledfx/engine/classLedFrame.h"

#include "model/classProcessOutput.h"
#include "model/classProcessOutputExt.h"
#include "ledfx/engine/SuperFastFrameInfo.h"
#include "ledfx/engine/SuperFastImage.h"
#include "ledfx/engine/SuperFastPixelKernels.h"
#include "ledfx/engine/WizardLedFrames.h"
#include "model/XYChannelList.h"
#include "model/ChannelFadePriority.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "model/classIntList.h"
#include "ledfx/engine/classWizardParameterChannelDeviceValue.h"
#include "platform/Rtl.h"

#include <QImage>
#include <QLoggingCategory>
#include <algorithm>
#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcLedFrames, "veltrano.ledframes", QtWarningMsg)

std::atomic<TLedFrame *> wpTestFixturesLEDFrame{nullptr};

namespace {

// These types take their size, colour mode and fill mode from the fixture in Verify; any other
// type gets a single cell. The set is wider than mappedPanel, which admits only ftLEDPanel to the
// per-cycle mapping.
bool isPanelKind(TFixtureType t) {
  return t == ftLEDPanel || t == ftMovingPanel || t == ftRibalta || t == ftMovingPanelRound;
}

// A frame of more pixels than the extended output has channels cannot be mapped; such sizes
// come only from damaged fixture data.
void boundFrameSize(TLedFrame &f) {
  // Negative sizes become zero, so pixel counts computed later as Cols * Rows cannot be negative
  // or turn positive from two negatives.
  if (f.Rows < 0 || f.Cols < 0) {
    qCWarning(lcLedFrames).noquote() << "fixture" << f.LedFrameName << "has a negative LED frame size"
                                     << f.Cols << "x" << f.Rows << "- the frame gets no pixel";
    f.Rows = std::max(f.Rows, 0);
    f.Cols = std::max(f.Cols, 0);
  }
  // The product is taken in 64 bits because two large 32-bit sizes would overflow before the
  // comparison.
  if (int64_t(f.Rows) * f.Cols > CHANNEL_COUNT_EXT_CONST) {
    qCWarning(lcLedFrames).noquote() << "fixture" << f.LedFrameName << "has an LED frame of" << f.Cols << "x"
                                     << f.Rows << "pixels, more than the extended output holds; it is cut to"
                                     << CHANNEL_COUNT_EXT_CONST << "pixels";
    // The width is kept as far as possible and the rows give way. A frame of 1000 x 1000 against
    // 262144 channels keeps 1000 columns and gets 262 rows, which is 262000 pixels.
    f.Cols = std::min(f.Cols, CHANNEL_COUNT_EXT_CONST);
    f.Rows = f.Cols > 0 ? CHANNEL_COUNT_EXT_CONST / f.Cols : 0;
  }
}

// Channels far outside the extended output stay far outside (and are never written), without
// overflowing the integer.
int32_t boundChannel(int64_t channel) {
  constexpr int64_t limit = int64_t(CHANNEL_COUNT_EXT_CONST) * 16;
  return static_cast<int32_t>(std::clamp<int64_t>(channel, -limit, limit));
}

// A direct map whose entries point outside the extended output (a hand-edited or damaged
// "LedDirectMap"): the mapping leaves those pixels out or ends there; the operator is told once
// per synchronisation.
void warnDirectMapOutside(const TDevice &device) {
  if (device.GetLedFrameFillMode() != 5 || !device.LedFrameXYChannelList)
    return;
  const TXYChannelList &map = *device.LedFrameXYChannelList;
  int outside = 0;
  for (int k = 0; k < map.GetCount(); ++k)
    if (map.Get(k)->Channel < 1 || map.Get(k)->Channel > CHANNEL_COUNT_EXT_CONST)
      ++outside;
  if (outside > 0)
    qCWarning(lcLedFrames).noquote() << "fixture" << device.DeviceName << "has" << outside
                                     << "direct-map pixels outside channels 1..262144: those before it stay dark, the first past "
                                        "its end ends the frame";
}

} // namespace

// ---------------------------------------------------------------------------------------------
// One frame

TLedFrame::TLedFrame(TDevice *device, int32_t width, int32_t height)
    : FMaxHeight(height), FMaxWidth(width), FDevice(device) {}

// Rows come first: 4 rows of 10 columns read as "name [4x10]".
QString TLedFrame::GetDescription() const {
  return LedFrameName + QStringLiteral(" [") + QString::number(Rows) + u'x' + QString::number(Cols) + u']';
}

// The order of the two steps decides what happens to a frame larger than the canvas. With height
// 10, 14 rows and PosY 2, the first step gives -4 and the second 0, so such a frame starts at the
// edge and hangs over the far side.
void TLedFrame::ValidatePosition() {
  if (PosY + Rows > FMaxHeight)
    PosY = FMaxHeight - Rows;
  if (PosY < 0)
    PosY = 0;
  if (PosX + Cols > FMaxWidth)
    PosX = FMaxWidth - Cols;
  if (PosX < 0)
    PosX = 0;
}

// The setup borrows pointers into the fixture's own maps instead of copying them. The cursor may
// therefore be used only while the fixture lives and its maps are not changed; without a fixture
// the map fields keep their defaults.
TLedFillCursor::TSetup TLedFrame::fillSetup() const {
  TLedFillCursor::TSetup s;
  s.FillMode = FillMode;
  s.PosX = PosX;
  s.PosY = PosY;
  s.Cols = Cols;
  s.Rows = Rows;
  s.InvertHorizontal = InvertHorizontal;
  s.InvertVertical = InvertVertical;
  s.StartChannel = StartChannel;
  if (FDevice) {
    s.CustomMap = FDevice->aCustomLEDMap.data();
    s.CustomMapSize = FDevice->aCustomLEDMap.size();
    s.PixelMap = FDevice->LedFrameXYChannelList.get();
  }
  return s;
}

// Lights whole pixels by the fixture's channel count per pixel, without regard to the picture, the
// colour mode or the dimmer.
void TLedFrame::Highlight(TProcessOutputExt &POExt) const {
  if (!FDevice)
    return;
  const int64_t n = FDevice->DMXChannelCountPerPixel();
  auto &ch = POExt.channels;
  // n channels from c; false once a channel lies beyond the extended output.
  const auto light = [&](int64_t c, int64_t count) {
    for (int64_t k = 0; k < count; ++k, ++c) {
      if (c > CHANNEL_COUNT_EXT_CONST)
        return false;
      // Channels count from 1. Those before 1 are skipped but still counted, so three channels
      // from 0 light only 1 and 2.
      if (c >= 1)
        ch[static_cast<size_t>(c)] = 255;
    }
    return true;
  };
  if (FillMode >= 0 && FillMode <= 3) {
    // Fill modes 0 to 3 use one unbroken run of channels, so the order of the cells does not
    // matter and no cursor is needed.
    light(StartChannel, int64_t(std::max(Rows, 0)) * std::max(Cols, 0) * n);
    return;
  }
  if (FillMode != 4 && FillMode != 5)
    return;
  // Modes 4 and 5 place pixels through a map, so each pixel's channel comes from the cursor. The
  // first pixel that passes the end of the output stops the highlight.
  TLedFillCursor cursor;
  cursor.Start(fillSetup());
  while (cursor.Next())
    if (!light(cursor.Channel, n))
      return;
}

TLedImageView LedImageView(const TSuperFastImage *img) {
  if (!img)
    return {};
  return {img->Bits(), img->Width(), img->Height()};
}

// The view borrows the image's memory, so it must not outlive the image or be used after the image
// is changed.
TLedImageView LedImageView(const QImage &img) {
  switch (img.format()) {
  case QImage::Format_RGB32:
  case QImage::Format_ARGB32:
  case QImage::Format_ARGB32_Premultiplied:
    break;
  default:
    return {};
  }
  // constBits never detaches a shared image; 32-bit lines carry no padding.
  if (img.isNull() || img.bytesPerLine() != qsizetype(img.width()) * 4)
    return {};
  return {reinterpret_cast<const TColor32 *>(img.constBits()), img.width(), img.height()};
}

void TLedFrame::ProcessOnlyLEDFrames(int32_t frameIndex, TProcessOutputExt *POExt, const TProcessOutput *POColors,
                                     const TSuperFastImage *img, const TLedMapOptions &o,
                                     const TChannelFadePriority *priority) {
  if (img)
    ProcessOnlyLEDFrames(frameIndex, POExt, POColors, LedImageView(img), o, priority);
}

// Walks the frame's cells in fill order and, for each one, samples the picture, merges the
// override, derives white and amber, applies the enables and the colour correction, and writes the
// channels. The order of these steps matters, since each works on the result of the one before.
void TLedFrame::ProcessOnlyLEDFrames(int32_t frameIndex, TProcessOutputExt *POExt, const TProcessOutput *POColors,
                                     const TLedImageView &img, const TLedMapOptions &o,
                                     const TChannelFadePriority *priority) {
  if (!img.Bits || !POExt)
    return;
  const int cm = ColorMode;
  if (cm < 0 || cm >= LED_COLOR_MODE_COUNT)
    return;
  // A panel a wizard drew in this cycle keeps what the wizard wrote.
  if (POColors && frameIndex >= 0 && static_cast<size_t>(frameIndex) < POColors->ledPanelWasUsedByWizard.size() &&
      POColors->ledPanelWasUsedByWizard[static_cast<size_t>(frameIndex)])
    return;
  // The colour overrides are indexed by the fixture's position in the device list, while the
  // wizard marks above are indexed by frame. The two numbers differ as soon as some fixture has no
  // frame.
  const TRecRGBWA *over = nullptr;
  if (POColors && FDevice) {
    const int32_t d = FDevice->GetDeviceIndex();
    if (d >= 0 && static_cast<size_t>(d) < POColors->ledPanelColors.size())
      over = &POColors->ledPanelColors[static_cast<size_t>(d)];
  }
  // Under cpLTP an override replaces the picture's component even when it is darker; without it,
  // or with no priority given, the higher value wins.
  const bool ltp = priority && priority->Priority[CHANNEL_LEDPANEL] == cpLTP;
  int32_t *out = POExt->channels.data();
  const int64_t n = int64_t(Cols) * Rows;
  const int advance = LedPixelAdvance(cm);
  // Channels of a pixel after its first one (planar modes: up to the blue plane).
  const int64_t span = LedPixelLastChannel(cm, 0, n);
  // Only mode 0 and the modes with white or amber need the brightness.
  const bool needMono = cm == 0 || cm == 21 || cm >= 27;
  // The fast way either writes the whole frame or nothing, so after false the loop below can start
  // from the first cell.
  if (cm == 2 && mapRGBRows(out, img, o, over))
    return;
  // The working record of this frame (on the stack: the cycle allocates nothing).
  TLedFillCursor cur;
  TLedPixel p;
  p.Dimmer = Dimmer;
  cur.Start(fillSetup());
  while (cur.Next()) {
    const int64_t c = cur.Channel;
    // The pixel's last channel is tested before anything is written, so no pixel is written in
    // part. In mode 2 a pixel at 262143 would reach 262145, and the frame ends there.
    if (c + span > CHANNEL_COUNT_EXT_CONST)
      return;
    if (c < 1) {
      // A pixel before the first channel (a direct-map channel 0, a start before the output)
      // is left out; the next pixels keep their channels.
      cur.Advance(advance);
      continue;
    }
    int64_t sx = cur.X, sy = cur.Y;
    // Only frames that use depth move their sampling point; the channels they write stay the same.
    if (FUseZ) {
      sx += o.OffsetX;
      // With the axis inverted, every cell samples one picture row chosen by the depth, and
      // OffsetY is not applied. With 8 rows, PosY 10 and depth 3 that row is 4 + 10 + 3 = 17.
      sy = o.InvertAxis ? int64_t(Rows / 2) + PosY + FZ : sy + o.OffsetY;
    }
    const TColor32 px = img.At(sx, sy);
    p.R = RedComponent(px);
    p.G = GreenComponent(px);
    p.B = BlueComponent(px);
    if (over) {
      uint8_t *comp[3] = {&p.R, &p.G, &p.B};
      for (int k = 0; k < 3; ++k) {
        const int32_t v = over->c[static_cast<size_t>(k)];
        // A negative component means no override for that colour, so the picture's value stays.
        if (v < 0)
          continue;
        const auto b = static_cast<uint8_t>(v & 0xFF);
        // With the picture at 200 and the override at 120, highest-wins keeps 200 and cpLTP gives
        // 120.
        if (ltp || b > *comp[k])
          *comp[k] = b;
      }
    }
    // Brightness is taken after the override is merged, so white and amber follow the merged
    // colour. An override for white or amber replaces the brightness outright, with no
    // highest-wins comparison.
    if (needMono) {
      p.Mono = LedMonoValue(p.R, p.G, p.B);
      p.W = over && over->c[3] >= 0 ? static_cast<uint8_t>(over->c[3] & 0xFF) : p.Mono;
      p.A = over && over->c[4] >= 0 ? static_cast<uint8_t>(over->c[4] & 0xFF) : p.Mono;
    }
    // The enables come after the brightness on purpose of order: switching red off here does not
    // dim the white or amber derived from it.
    if (!o.WChannel)
      p.W = 0;
    if (!o.AChannel)
      p.A = 0;
    if (!o.RChannel)
      p.R = 0;
    if (!o.GChannel)
      p.G = 0;
    if (!o.BChannel)
      p.B = 0;
    // C scales red, M green and Y blue; 255 leaves a component as it is. A red of 200 with C at
    // 128 gives 200 * 128 / 255 = 100. White, amber and the brightness are not corrected.
    if (ColorCorrection) {
      if (ColorCorrectionC != 255)
        p.R = static_cast<uint8_t>(p.R * ColorCorrectionC / 255);
      if (ColorCorrectionM != 255)
        p.G = static_cast<uint8_t>(p.G * ColorCorrectionM / 255);
      if (ColorCorrectionY != 255)
        p.B = static_cast<uint8_t>(p.B * ColorCorrectionY / 255);
    }
    LedWritePixel(out, cm, c, n, p);
    cur.Advance(advance);
  }
}

// When this returns true the general loop does not run at all. A step added to that loop which can
// affect colour mode 2 needs a counterpart or an excluding condition here.
bool TLedFrame::mapRGBRows(int32_t *out, const TLedImageView &img, const TLedMapOptions &o,
                           const TRecRGBWA *over) const {
  // The panel of most rigs: red, green and blue per pixel, filled by rows from one start channel,
  // on the picture as it lies. Every other setting takes the general way, pixel by pixel.
  if (FillMode != 0 || FUseZ || ColorCorrection || Cols <= 0 || Rows <= 0)
    return false;
  // Only the first three components are checked, since this path writes no white or amber.
  if (over && (over->c[0] >= 0 || over->c[1] >= 0 || over->c[2] >= 0))
    return false;
  // The whole run must lie inside the output, because the rows below are written without a test
  // per pixel. A 10 x 10 panel at channel 1 ends at 1 + 300 - 1 = 300; a panel that sticks out at
  // either end is left to the general loop.
  const int64_t first = StartChannel, last = first + int64_t(Cols) * Rows * 3 - 1;
  if (first < 1 || last > CHANNEL_COUNT_EXT_CONST)
    return false;
  const int32_t w = img.Width, h = img.Height;
  const TColor32 *bits = img.Bits;
  // The enables become one mask for a whole pixel: with green off it is 0xFF00FF.
  const uint32_t mask = (o.RChannel ? 0xFF0000u : 0) | (o.GChannel ? 0xFF00u : 0) | (o.BChannel ? 0xFFu : 0);
  int32_t *c = out + first;
  // The columns of a row that lie on the picture (the rest are black), when it is not mirrored.
  const auto onFrom = static_cast<int32_t>(std::clamp<int64_t>(-int64_t(PosX), 0, Cols));
  // With 10 columns, PosX -3 and a picture 5 wide, onFrom is 3 and onTo is 8: three black cells,
  // five from the picture, two black. The lower bound onFrom keeps the count at zero or more when
  // the frame lies wholly beside the picture.
  const auto onTo = static_cast<int32_t>(std::clamp<int64_t>(int64_t(w) - PosX, onFrom, Cols));
  for (int32_t o2 = 0; o2 < Rows; ++o2) {
    // Mirroring changes which picture row is read, while the channels go on upwards.
    const int32_t y = PosY + (InvertVertical ? Rows - 1 - o2 : o2);
    const TColor32 *line = y >= 0 && y < h ? bits + static_cast<size_t>(y) * static_cast<size_t>(w) : nullptr;
    // An unmirrored row on the picture is written in three pieces: black, picture, black. Together
    // they cover exactly Cols * 3 channels, so no value from the previous cycle stays behind.
    if (line && !InvertHorizontal) {
      std::fill_n(c, size_t(onFrom) * 3, 0);
      SuperFastSpreadRGB(line + PosX + onFrom, mask, c + size_t(onFrom) * 3, size_t(onTo - onFrom));
      std::fill_n(c + size_t(onTo) * 3, size_t(Cols - onTo) * 3, 0);
      c += size_t(Cols) * 3;
      continue;
    }
    // Mirrored rows and rows off the picture go cell by cell. A null line gives black for the
    // whole row, and c still moves on by three channels per cell.
    for (int32_t i = 0; i < Cols; ++i, c += 3) {
      const int32_t x = PosX + (InvertHorizontal ? Cols - 1 - i : i);
      // A point outside the picture is never read: it counts as black.
      const TColor32 px = line && x >= 0 && x < w ? line[x] & mask : 0;
      c[0] = RedComponent(px);
      c[1] = GreenComponent(px);
      c[2] = BlueComponent(px);
    }
  }
  return true;
}

namespace {

// Writes one wizard pixel at channel c of an ordinary buffer in colour mode cm (n: pixels of the
// frame, for the planar modes). False when the pixel would pass the buffer's last channel: then
// nothing of it is written and the caller stops. A pixel before channel 1 is left out (true), as
// the engine's own mapping does.
bool ledWizardWritePixel(TProcessOutput &po, int cm, int64_t c, int64_t n, const TLedPixel &p) {
  if (LedPixelLastChannel(cm, c, n) > CHANNEL_COUNT_CONST)
    return false;
  if (c >= 1)
    LedWritePixel(po.channels.data(), cm, c, n, p);
  return true;
}

// The components of a wizard pixel after the enables: the brightness is taken from the colour as
// given, before red, green and blue are switched off.
void ledWizardApplyEnables(TLedPixel &p, bool useRGB, bool useW, bool useA) {
  p.Mono = LedMonoValue(p.R, p.G, p.B);
  if (!useRGB)
    p.R = p.G = p.B = 0;
  if (!useW)
    p.W = 0;
  if (!useA)
    p.A = 0;
}

} // namespace

// The family decides the path: any family but frfColor sets one channel and ends after the first
// cell, mode 99 colours the fixture and also ends there, and the other colour modes write cell
// after cell. Depth offsets and colour correction are not applied here.
void TLedFrame::ProcessForWizard(TProcessOutputExt * /*POExt*/, TProcessOutput * /*POColors*/, TProcessOutput *PO,
                                 const TLedImageView &img, TFixtureResourceFilter ct, bool UseRGB, bool UseW,
                                 bool useA, bool UseFixedValue, uint16_t ValueOn, uint16_t ValueOff) const {
  if (!img.Bits || !PO)
    return;
  const int cm = ColorMode;
  const bool colour = ct == frfColor;
  if (colour && cm != LED_SINGLE_FIXTURE_COLOR_MODE && (cm < 0 || cm >= LED_COLOR_MODE_COUNT))
    return;
  // Mode 99 writes through the fixture's setters, so without a fixture there is nothing to write
  // to.
  if (colour && cm == LED_SINGLE_FIXTURE_COLOR_MODE && !FDevice)
    return;
  const int64_t n = int64_t(Cols) * Rows;
  // The step is zero where the loop returns at its first cell and so never advances.
  const int advance = colour && cm != LED_SINGLE_FIXTURE_COLOR_MODE ? LedPixelAdvance(cm) : 0;
  TLedFillCursor cur;
  TLedPixel p;
  p.Dimmer = Dimmer;
  cur.Start(fillSetup());
  while (cur.Next()) {
    const TColor32 px = img.At(cur.X, cur.Y);
    p.R = RedComponent(px);
    p.G = GreenComponent(px);
    p.B = BlueComponent(px);
    // White and amber start as the picture's brightness, and the next call clears those the caller
    // has not enabled.
    p.W = p.A = LedMonoValue(p.R, p.G, p.B);
    ledWizardApplyEnables(p, UseRGB, UseW, useA);
    if (!colour) {
      // A channel family: only the first cell counts.
      if (!FDevice)
        return;
      // The on and off values are 16 bits wide and only the high byte is sent: 0x8000 gives 128.
      // The brightness predates the enables, so a cell counts as lit even when UseRGB is off.
      const uint8_t value = !UseFixedValue ? p.Mono : static_cast<uint8_t>((p.Mono != 0 ? ValueOn : ValueOff) >> 8);
      FDevice->SetChannelValueByType(ct, *PO, value, true, true, 0);
      return;
    }
    if (cm == LED_SINGLE_FIXTURE_COLOR_MODE) {
      const TFixtureType t = FDevice->FixType;
      // These two types get the three components packed into one byte, sent as the dimmer value.
      if (t == ftLED1Round || t == ftLED1Rect)
        FDevice->SetDimmer(*PO, static_cast<uint8_t>(led_detail::pack332(p.R, p.G, p.B)));
      else if ((t == ftScan || t == ftMovingHead) && p.Mono == 0)
        FDevice->SetRGB(*PO, 255, 255, 255, true, 0, 0);
      else
        FDevice->SetRGB(*PO, p.R, p.G, p.B, true, 0, 0);
      return;
    }
    if (!ledWizardWritePixel(*PO, cm, cur.Channel, n, p))
      return;
    cur.Advance(advance);
  }
}

// ---------------------------------------------------------------------------------------------
// The list

TLedFrames::TLedFrames(int32_t width, int32_t height) : FWizard(std::make_unique<TWizardLedFrames>(*this)) {
  // The first size goes through the same bounds as later ones, so the canvas has at least one cell
  // each way from the start.
  Resize(width, height);
}

// Clear is called instead of leaving the work to the vector, so that the fixture-test pointer is
// withdrawn and the published frame table is emptied too.
TLedFrames::~TLedFrames() { Clear(); }

void TLedFrames::freeFrame(std::unique_ptr<TLedFrame> &frame) {
  // The frame's fixture may already be gone: it is not followed.
  TLedFrame *expected = frame.get();
  // The pointer is cleared only if it still names this frame, in one atomic step, so a test set
  // meanwhile on another frame is not lost. This must come before the frame is freed.
  wpTestFixturesLEDFrame.compare_exchange_strong(expected, nullptr);
  frame.reset();
}

// The fixtures' LedFrame pointers are not reset here, as the fixtures may no longer exist.
void TLedFrames::Clear() {
  for (auto it = LedFrames.rbegin(); it != LedFrames.rend(); ++it)
    freeFrame(*it);
  LedFrames.clear();
  publishFrameInfo();
}

// First step of a mark and sweep: every frame counts as unwanted until Verify claims it. 9999
// stands for no depth seen yet, and EndVerify turns it into 0.
void TLedFrames::StartVerify() {
  FMinZ = 9999;
  FMaxZ = 0;
  for (auto &f : LedFrames)
    if (f)
      f->DeleteFrame = true;
}

// Frames are matched by fixture name, so an existing frame keeps its place on the canvas while its
// other settings are refreshed. Names must be unique: a second fixture of the same name would take
// over the first one's frame.
void TLedFrames::Verify(TDevice *device) {
  if (!device)
    return;
  TLedFrame *f = GetFrame(device->DeviceName);
  if (!f) {
    LedFrames.push_back(std::make_unique<TLedFrame>(device, FMaxWidth, FMaxHeight));
    f = LedFrames.back().get();
    f->LedFrameName = device->DeviceName;
  }
  // Set again even for a known frame, because the fixture object behind the name can be a
  // different one.
  f->FDevice = device;
  f->DeleteFrame = false;
  if (isPanelKind(device->FixType)) {
    // Both numbers count from 1, hence the minus one: a fixture at 101 with frame start 1 begins
    // at 101. The sum is made in 64 bits and bounded afterwards.
    f->StartChannel = boundChannel(int64_t(device->StartChannel) + device->LedFrameStartChannel - 1);
    f->Rows = device->GetLedFrameRows();
    f->Cols = device->GetLedFrameCols();
    boundFrameSize(*f);
    f->SetIsRibalta(device->FixType == ftRibalta);
    f->SetZ(device->LedFrameZ);
    f->SetUseZ(device->LedFrameUseZ);
    // Only frames that use depth widen the range, whose middle becomes the still point of the
    // wobble in BeginMapping.
    if (f->FUseZ) {
      FMinZ = std::min(FMinZ, f->FZ);
      FMaxZ = std::max(FMaxZ, f->FZ);
    }
    f->ColorMode = device->LedFrameColorMode;
    f->FillMode = device->GetLedFrameFillMode();
    f->InvertHorizontal = device->LedFrameInvertHorizontal;
    f->InvertVertical = device->LedFrameInvertVertical;
    f->ColorCorrection = device->LedFrameColorCorrection;
    f->ColorCorrectionC = device->LedFrameColorCorrectionC;
    f->ColorCorrectionM = device->LedFrameColorCorrectionM;
    f->ColorCorrectionY = device->LedFrameColorCorrectionY;
    device->LedFrame = f;
    warnDirectMapOutside(*device);
  } else {
    f->StartChannel = boundChannel(int64_t(device->StartChannel) - 1);
    f->Rows = f->Cols = 1;
    // This mode sends ProcessForWizard through the fixture's own setters instead of writing at
    // StartChannel.
    f->ColorMode = LED_SINGLE_FIXTURE_COLOR_MODE;
    f->FillMode = 0;
    f->InvertHorizontal = f->InvertVertical = false;
    f->ColorCorrection = false;
    // A single fixture points at its cell too: the pan/tilt wizard's matrix effect reads where
    // its heads lie on the canvas.
    device->LedFrame = f;
  }
  // Comes last because it needs the final size: a frame that grew may now reach over the canvas
  // edge.
  f->ValidatePosition();
}

void TLedFrames::EndVerify() {
  if (FMinZ == 9999)
    FMinZ = 0;
  for (auto it = LedFrames.rbegin(); it != LedFrames.rend(); ++it)
    if (*it && (*it)->DeleteFrame)
      freeFrame(*it);
  // freeFrame leaves null entries, which are removed here in one pass. The surviving frames keep
  // their order, but their indices move, so the tables by index must be published again.
  std::erase_if(LedFrames, [](const std::unique_ptr<TLedFrame> &f) { return !f; });
}

// Needs the engine pause, since frames are freed and the tables may be reallocated. Dropping the
// fixtures' pointers comes before the verify loop, which sets them again for each fixture that
// gets a frame.
void TLedFrames::SyncronizeWithDevices(const TDevices &devices) {
  StartVerify();
  // A fixture points at its frame only while it has one: pointers to frames freed below must not
  // survive.
  for (int i = 0; i < devices.Count(); ++i)
    if (TDevice *d = devices.Get(i))
      d->LedFrame = nullptr;
  for (int i = 0; i < devices.Count(); ++i) {
    TDevice *d = devices.Get(i);
    if (!d || d->OnlyFor3D)
      continue;
    // The wizard group matters only for colour fixtures; one with a dimmer or of a panel kind gets
    // a frame without it.
    const bool colour = d->WizardGroup >= 0 &&
                        (d->GetChannelAvailable(CHANNEL_CYANRED) || d->GetColorIAvailable());
    if (colour || d->GetDimmerAvailable() || isPanelKind(d->FixType))
      Verify(d);
  }
  EndVerify();
  publishFrameInfo();
}

void TLedFrames::publishFrameInfo() {
  // Room is made here, so that BeginMapping can fill the list in the output cycle without
  // allocating.
  FPanelFrames.reserve(LedFrames.size());
  FFrameOfDevice.clear();
  for (size_t i = 0; i < LedFrames.size(); ++i) {
    const TLedFrame *f = LedFrames[i].get();
    const int32_t d = f && f->FDevice ? f->FDevice->GetDeviceIndex() : -1;
    // Fixtures without a valid index are left out, and the upper bound keeps the table from
    // growing without limit.
    if (d < 0 || d > CHANNEL_COUNT_EXT_CONST)
      continue;
    // The table grows to the highest index seen and gaps hold -1. Frames 0 and 1 on fixtures 0 and
    // 3 give 0, -1, -1, 1.
    if (static_cast<size_t>(d) >= FFrameOfDevice.size())
      FFrameOfDevice.resize(static_cast<size_t>(d) + 1, -1);
    FFrameOfDevice[static_cast<size_t>(d)] = static_cast<int32_t>(i);
  }
  if (SuperFastFrameInfoArray.size() != LedFrames.size())
    SuperFastFrameInfoArray.resize(LedFrames.size());
  for (size_t i = 0; i < LedFrames.size(); ++i) {
    const TLedFrame *f = LedFrames[i].get();
    // A null frame still gets an empty entry, so the array's indices match those of LedFrames.
    SuperFastFrameInfoArray[i] = f ? TSuperFastFrameInfo{f->PosX, f->PosY, f->Cols, f->Rows} : TSuperFastFrameInfo{};
  }
}

TLedFrame *TLedFrames::GetFrame(const QString &pledFrameName) const {
  for (const auto &f : LedFrames)
    if (f && f->LedFrameName == pledFrameName)
      return f.get();
  return nullptr;
}

// The name is the key Verify searches by. Without this step the next synchronisation would create
// a new frame at 0, 0 and free the old one with its position.
void TLedFrames::RenameDevice(const QString &oldName, const QString &newName) {
  for (auto &f : LedFrames)
    if (f && SameText(f->LedFrameName, oldName))
      f->LedFrameName = newName;
}

void TLedFrames::Resize(int32_t width, int32_t height) {
  SetMaxWidth(width);
  SetMaxHeight(height);
}

// Each frame holds its own copy of the limit, which its ValidatePosition reads, so the bounded
// value is passed on. Call ValidatePositions afterwards to pull frames back onto a smaller canvas.
void TLedFrames::SetMaxWidth(int32_t width) {
  FMaxWidth = std::clamp(width, LED_CANVAS_MIN, LED_CANVAS_MAX);
  for (auto &f : LedFrames)
    if (f)
      f->SetMaxWidth(FMaxWidth);
}

void TLedFrames::SetMaxHeight(int32_t height) {
  FMaxHeight = std::clamp(height, LED_CANVAS_MIN, LED_CANVAS_MAX);
  for (auto &f : LedFrames)
    if (f)
      f->SetMaxHeight(FMaxHeight);
}

void TLedFrames::ValidatePositions() {
  for (auto it = LedFrames.rbegin(); it != LedFrames.rend(); ++it)
    if (*it)
      (*it)->ValidatePosition();
}

namespace {
// The extent the frames need along one axis: at least six, more when a frame (or a direct-map
// entry) reaches further; coord picks X + 1 or Y + 1 of a map entry, size the frame's Cols or Rows.
template <class Coord, class Size>
int32_t maxFramesExtent(const std::vector<std::unique_ptr<TLedFrame>> &frames, Coord coord, Size size) {
  int32_t result = 6;
  for (const auto &f : frames) {
    if (!f)
      continue;
    // A direct map counts by its furthest entry, not by Cols or Rows: X counts from 0, so an entry
    // at 9 needs 10 columns. For other frames the size alone counts, not the position on the
    // canvas.
    if (f->FillMode == 5) {
      if (const TXYChannelList *map = f->FDevice ? f->FDevice->LedFrameXYChannelList.get() : nullptr)
        for (int k = 0; k < map->GetCount(); ++k)
          result = std::max<int32_t>(result, coord(*map->Get(k)) + 1);
    } else {
      result = std::max(result, size(*f));
    }
  }
  return result;
}
} // namespace

int32_t TLedFrames::GetMaxFramesCols() const {
  return maxFramesExtent(LedFrames, [](const TXYChannel &e) { return int32_t(e.X); },
                         [](const TLedFrame &f) { return f.Cols; });
}

int32_t TLedFrames::GetMaxFramesRows() const {
  return maxFramesExtent(LedFrames, [](const TXYChannel &e) { return int32_t(e.Y); },
                         [](const TLedFrame &f) { return f.Rows; });
}

// Searches from the back of the list, and a higher tryCount steps to the frames underneath. Null
// is returned once there are fewer hits than asked for.
TLedFrame *TLedFrames::GetLedFrameAtPos(int32_t x, int32_t y, int32_t tryCount) const {
  int32_t hits = 0;
  for (auto it = LedFrames.rbegin(); it != LedFrames.rend(); ++it) {
    TLedFrame *f = it->get();
    if (!f || f->FillMode == 5)
      continue;
    // Coordinates count from 1 and positions from 0: a frame at PosX 0 with 4 columns is hit by x
    // from 1 to 4.
    if (f->PosX < x && x <= f->PosX + f->Cols && f->PosY < y && y <= f->PosY + f->Rows) {
      if (hits == tryCount)
        return f;
      ++hits;
    }
  }
  return nullptr;
}

TLedRect TLedFrames::GetActiveFramesPosition() const {
  // Starts inside out so that the first frame sets the edges. With no frames the result stays that
  // way, with Left at the canvas width and Right at 0.
  TLedRect r{FMaxWidth, FMaxHeight, 0, 0};
  for (const auto &f : LedFrames) {
    if (!f)
      continue;
    // Each edge is judged alone. On a canvas 100 wide, a frame at 90 with 20 columns counts for
    // Left with 90, but its right edge at 110 is ignored.
    if (f->PosX >= 0)
      r.Left = std::min(r.Left, f->PosX);
    if (f->PosY >= 0)
      r.Top = std::min(r.Top, f->PosY);
    if (f->PosX + f->Cols <= FMaxWidth)
      r.Right = std::max(r.Right, f->PosX + f->Cols);
    if (f->PosY + f->Rows <= FMaxHeight)
      r.Bottom = std::max(r.Bottom, f->PosY + f->Rows);
  }
  return r;
}

void TLedFrames::SetDimmer(uint8_t value) {
  FDimmer = value;
  for (auto &f : LedFrames)
    if (f)
      f->Dimmer = value;
}

void TLedFrames::ProcessOnlyLEDFrames(TProcessOutputExt *POExt, const TProcessOutput *POColors,
                                      const TSuperFastImage *img, bool RChannel, bool GChannel, bool BChannel,
                                      bool AChannel, bool WChannel, bool ZX, bool ZY, bool ZRotate,
                                      int32_t LedWidth, int32_t LedHeight,
                                      const TChannelFadePriority *ChannelFadePriority) {
  (void)LedWidth;
  (void)LedHeight;
  // One thread maps the full range in order, so a Split found here is not used.
  const TMapping m = BeginMapping(POExt, POColors, img, RChannel, GChannel, BChannel, AChannel, WChannel, ZX, ZY,
                                  ZRotate, ChannelFadePriority);
  MapFrames(m, 0, m.Count);
}

namespace {

// Below this many pixels a frame mapping is not worth handing half of to another thread.
constexpr int64_t LED_MAP_SPLIT_MIN_PIXELS = 16384;

// Also rejects null frames and frames without a fixture, so MapFrames can use what passes without
// testing it again.
bool mappedPanel(const TLedFrame *f) { return f && f->FDevice && f->FDevice->FixType == ftLEDPanel; }

} // namespace

bool TLedFrame::ChannelExtent(int64_t &first, int64_t &last) const {
  if (FillMode < 0 || FillMode > 3 || ColorMode < 0 || ColorMode >= LED_COLOR_MODE_COUNT)
    return false;
  // Fill modes 0 to 3 give the pixels running channels from the start channel.
  const int64_t n = std::max<int64_t>(int64_t(Cols) * Rows, 1);
  // For 10 x 10 pixels in mode 2 from channel 1, the last pixel starts at 1 + 99 * 3 = 298 and the
  // extent is 1 to 300. An empty frame counts as one pixel, which keeps the extent from ending
  // before it begins.
  first = StartChannel;
  last = LedPixelLastChannel(ColorMode, StartChannel + (n - 1) * LedPixelAdvance(ColorMode), n);
  return true;
}

TLedFrames::TMapping TLedFrames::BeginMapping(TProcessOutputExt *POExt, const TProcessOutput *POColors,
                                              const TSuperFastImage *img, bool RChannel, bool GChannel,
                                              bool BChannel, bool AChannel, bool WChannel, bool ZX, bool ZY,
                                              bool ZRotate, const TChannelFadePriority *ChannelFadePriority) {
  // Every call moves the wobble on, so calling this twice in a cycle doubles its speed.
  FCounterZ += 0.05;
  TMapping m;
  m.POExt = POExt;
  m.POColors = POColors;
  m.Image = img;
  m.Options = TLedMapOptions{RChannel, GChannel, BChannel, AChannel, WChannel, 0, 0, ZRotate};
  m.ZX = ZX;
  m.ZY = ZY;
  // Both factors swing between -1.5 and 1.5. The vertical one runs at 0.8 of the speed, so the two
  // drift apart and the motion is not a straight line.
  m.FactorX = ZX ? std::sin(FCounterZ) * 1.5 : 0;
  m.FactorY = ZY ? std::sin(0.8 * FCounterZ) * 1.5 : 0;
  // Integer division rounds the half range down: depths 2 to 7 give 5 / 2 + 2 = 4.
  m.Centre = (FMaxZ - FMinZ) / 2 + FMinZ;
  m.Priority = ChannelFadePriority;
  m.Count = LedFrames.size();

  // The panels, and the split: the first panel at which half their pixels are behind, when the
  // channels of the panels before it and of those after it lie in two separate ranges.
  if (FPanelFrames.capacity() < LedFrames.size())
    return m;
  // Clearing keeps the capacity, and there is room for every frame, so the additions below do not
  // reallocate.
  FPanelFrames.clear();
  int64_t total = 0;
  for (size_t i = 0; i < LedFrames.size(); ++i)
    if (const TLedFrame *f = LedFrames[i].get(); mappedPanel(f)) {
      FPanelFrames.push_back(static_cast<uint32_t>(i));
      total += int64_t(f->Cols) * f->Rows;
    }
  // The mapping points into this shared list, so it holds only until the next BeginMapping or
  // synchronisation.
  m.Panels = FPanelFrames.data();
  m.Count = FPanelFrames.size();
  if (total < LED_MAP_SPLIT_MIN_PIXELS)
    return m;
  size_t split = 0;
  int64_t behind = 0;
  for (size_t k = 0; k < m.Count && split == 0; ++k) {
    const TLedFrame *f = LedFrames[m.Panels[k]].get();
    behind += int64_t(f->Cols) * f->Rows;
    // Three panels of 8000 pixels make 24000. After the first, 2 * 8000 is too little; after the
    // second, 2 * 16000 is enough, so Split becomes 2.
    if (2 * behind >= total)
      split = k + 1;
  }
  // When half is reached only at the last panel, nothing is left for a second share and one thread
  // maps them all.
  if (split == 0 || split >= m.Count)
    return m;
  constexpr int64_t none = std::numeric_limits<int64_t>::max();
  int64_t lo[2] = {none, none}, hi[2] = {-none, -none};
  for (size_t k = 0; k < m.Count; ++k) {
    int64_t first = 0, last = 0;
    // One panel whose channels cannot be bounded is enough to give up the split, since it might
    // write into the other share.
    if (!LedFrames[m.Panels[k]]->ChannelExtent(first, last))
      return m;
    const int share = k < split ? 0 : 1;
    lo[share] = std::min(lo[share], first);
    hi[share] = std::max(hi[share], last);
  }
  // Ranges 1 to 300 and 301 to 600 may run in parallel. If they share even one channel, the order
  // of the panels decides its value, so Split stays 0.
  if (hi[0] < lo[1] || hi[1] < lo[0])
    m.Split = split;
  return m;
}

void TLedFrames::MapFrames(const TMapping &m, size_t from, size_t to) {
  // A copy per call, because the offsets below change with each panel and two threads may be
  // working from the same mapping.
  TLedMapOptions o = m.Options;
  for (size_t k = from; k < to; ++k) {
    const size_t i = m.Panels ? m.Panels[k] : k;
    if (i >= LedFrames.size())
      break;
    TLedFrame *f = LedFrames[i].get();
    // Without a panel list the indices run over all frames, so the filter of BeginMapping is
    // applied here instead.
    if (!m.Panels && !mappedPanel(f))
      continue;
    // The shift grows with the distance from the middle depth: depth 10, centre 4 and factor 1.5
    // give 9 columns, while a frame at depth 4 stays still. The frame ignores it unless it uses
    // depth.
    o.OffsetX = m.ZX ? static_cast<int32_t>(Trunc((f->FZ - m.Centre) * m.FactorX)) : 0;
    o.OffsetY = m.ZY ? static_cast<int32_t>(Trunc((f->FZ - m.Centre) * m.FactorY)) : 0;
    f->ProcessOnlyLEDFrames(static_cast<int32_t>(i), m.POExt, m.POColors, m.Image, o, m.Priority);
  }
}

// The table entry is trusted only if that frame still belongs to this fixture, since indices shift
// when the device list changes. The fixture must not be null; the callers test that.
int32_t TLedFrames::frameOf(const TDevice *device) const {
  const int32_t d = device->GetDeviceIndex();
  if (d >= 0 && static_cast<size_t>(d) < FFrameOfDevice.size()) {
    const int32_t i = FFrameOfDevice[static_cast<size_t>(d)];
    if (i >= 0 && static_cast<size_t>(i) < LedFrames.size() && LedFrames[static_cast<size_t>(i)] &&
        LedFrames[static_cast<size_t>(i)]->FDevice == device)
      return i;
  }
  // The device list moved since the frames were synchronised: look the frame up.
  for (size_t i = 0; i < LedFrames.size(); ++i)
    if (LedFrames[i] && LedFrames[i]->FDevice == device)
      return static_cast<int32_t>(i);
  return -1;
}

void TLedFrames::ProcessForWizard(TProcessOutputExt *POExt, TProcessOutput *POColors, TProcessOutput *PO,
                                  const TLedImageView &img, TFixtureResourceFilter ct,
                                  const std::vector<TDevice *> *DeviceList,
                                  const std::vector<TWizardDeviceChannel *> *WizardParameterChannelDeviceValueList,
                                  bool UseRGB, bool UseW, bool useA, bool UseFixedValue, bool ledFrameBlackout) const {
  if (!img.Bits)
    return;
  if (DeviceList) {
    // One RGB switch stands for the three colour enables, and the offsets are zero, so wizard
    // pictures do not wobble with depth.
    const TLedMapOptions panel{UseRGB, UseRGB, UseRGB, useA, UseW, 0, 0, false};
    for (const TDevice *d : *DeviceList) {
      if (!d || d->IsForSuperColor || d->OnlyFor3D)
        continue;
      const int32_t i = frameOf(d);
      if (i < 0)
        continue;
      TLedFrame &f = *LedFrames[static_cast<size_t>(i)];
      if (d->FixType == ftLEDPanel) {
        if (ledFrameBlackout)
          continue;
        // The panel's colour override merges by the show's LED-panel priority, as in the
        // engine's own mapping.
        f.ProcessOnlyLEDFrames(i, POExt, POColors, img, panel, &GlobalChannelFadePriority);
        // Marked only after drawing, because ProcessOnlyLEDFrames skips a marked panel. While the
        // mark stands, a later wizard or the engine leaves this panel as it is.
        if (POColors && static_cast<size_t>(i) < POColors->ledPanelWasUsedByWizard.size())
          POColors->ledPanelWasUsedByWizard[static_cast<size_t>(i)] = true;
      } else {
        f.ProcessForWizard(POExt, POColors, PO, img, ct, UseRGB, UseW, useA, UseFixedValue, 0, 0);
      }
    }
  }
  if (WizardParameterChannelDeviceValueList)
    for (const TWizardDeviceChannel *e : *WizardParameterChannelDeviceValueList) {
      if (!e || !e->Device)
        continue;
      const int32_t i = frameOf(e->Device);
      // There is no separate way for LED panels here: an entry's fixture of any type is written to
      // the ordinary buffer.
      if (i >= 0)
        LedFrames[static_cast<size_t>(i)]->ProcessForWizard(POExt, POColors, PO, img, ct, UseRGB, UseW, useA,
                                                            UseFixedValue, e->ValueOn, e->ValueOff);
    }
}

// Works from the fixture's own settings and not from a TLedFrame, so it needs no synchronised
// frame. White, amber and dimmer come from the caller instead of being derived from the colour.
void TLedFrames::ProcessLEDFrameColorWizard(TProcessOutput &PO, const TDevice &d, int32_t pixelIndex, bool UseRGB,
                                            bool UseW, bool useA, uint8_t r, uint8_t g, uint8_t b, uint8_t w,
                                            uint8_t a, uint8_t dimmer) {
  const int cm = d.LedFrameColorMode;
  if (cm < 0 || cm >= LED_COLOR_MODE_COUNT)
    return;
  TLedPixel p;
  p.R = r;
  p.G = g;
  p.B = b;
  p.W = w;
  p.A = a;
  p.Dimmer = dimmer;
  ledWizardApplyEnables(p, UseRGB, UseW, useA);
  const int64_t base = int64_t(d.StartChannel) + d.LedFrameStartChannel - 1;
  // Negative sizes count as zero, which makes the runs below empty.
  const int64_t cols = std::max(d.GetLedFrameCols(), 0), rows = std::max(d.GetLedFrameRows(), 0);
  const int64_t n = cols * rows;
  const int64_t step = d.DMXChannelCountPerPixel();
  const int advance = LedPixelAdvance(cm);
  // count pixels one after the other from the base channel, until one passes the buffer.
  const auto run = [&](int64_t count) {
    for (int64_t k = 0, c = base; k < count; ++k, c += advance)
      if (!ledWizardWritePixel(PO, cm, c, n, p))
        return;
  };
  if (pixelIndex != -1) {
    if (d.FixType == ftRibalta) {
      // A pixel the bar does not have would light the next fixture's channels.
      if (pixelIndex < 0 || pixelIndex >= cols)
        return;
      // On a mirrored bar of 8 pixels, index 0 becomes 7 and is written 7 pixel steps after the
      // base.
      const int64_t k = d.LedFrameInvertHorizontal ? cols - pixelIndex - 1 : pixelIndex;
      ledWizardWritePixel(PO, cm, base + step * k, n, p);
    } else if (d.FixType == ftMovingPanelRound) {
      if (pixelIndex < 0 || static_cast<size_t>(pixelIndex) >= d.RingChannels.size())
        return;
      // For a round panel the index picks a ring, whose entries are channel offsets from 1: entry
      // 1 is the base channel itself.
      const TIntList &ring = d.RingChannels[static_cast<size_t>(pixelIndex)];
      for (int k = 0; k < ring.Count(); ++k)
        if (!ledWizardWritePixel(PO, cm, base + ring.GetInteger(k) - 1, n, p))
          return;
    }
    // Any other fixture type ignores a single pixel index and writes nothing.
    return;
  }
  switch (d.FixType) {
  case ftLEDPanel: run(n); break;
  case ftMovingPanel:
  case ftMovingPanelRound:
    if (d.GetLedFrameFillMode() == 4) {
      // Entries of the custom map are channel offsets from 1, so 1 lands on the base channel. Zero
      // and negative entries are skipped, and the first pixel past the buffer ends the walk.
      for (const int32_t m : d.aCustomLEDMap)
        if (m > 0 && !ledWizardWritePixel(PO, cm, base + m - 1, n, p))
          return;
    } else {
      run(n);
    }
    break;
  // A bar is treated as a single row, so only its columns count, as in the check of the pixel
  // index above.
  case ftRibalta: run(cols); break;
  default: break;
  }
}
