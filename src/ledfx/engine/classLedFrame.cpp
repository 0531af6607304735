#include "ledfx/engine/classLedFrame.h"

#include "engine/classProcessOutput.h"
#include "engine/classProcessOutputExt.h"
#include "ledfx/engine/SuperFastFrameInfo.h"
#include "ledfx/engine/SuperFastImage.h"
#include "ledfx/engine/XYChannelList.h"
#include "model/ChannelFadePriority.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "platform/Rtl.h"

#include <QLoggingCategory>
#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcLedFrames, "veltrano.ledframes", QtWarningMsg)

std::atomic<TLedFrame *> wpTestFixturesLEDFrame{nullptr};

namespace {

bool isPanelKind(TFixtureType t) {
  return t == ftLEDPanel || t == ftMovingPanel || t == ftRibalta || t == ftMovingPanelRound;
}

// A frame of more pixels than the extended output has channels cannot be mapped; such sizes
// come only from damaged fixture data.
void boundFrameSize(TLedFrame &f) {
  if (f.Rows < 0 || f.Cols < 0) {
    qCWarning(lcLedFrames).noquote() << "fixture" << f.LedFrameName << "has a negative LED frame size"
                                     << f.Cols << "x" << f.Rows << "- the frame gets no pixel";
    f.Rows = std::max(f.Rows, 0);
    f.Cols = std::max(f.Cols, 0);
  }
  if (int64_t(f.Rows) * f.Cols > CHANNEL_COUNT_EXT_CONST) {
    qCWarning(lcLedFrames).noquote() << "fixture" << f.LedFrameName << "has an LED frame of" << f.Cols << "x"
                                     << f.Rows << "pixels, more than the extended output holds; it is cut to"
                                     << CHANNEL_COUNT_EXT_CONST << "pixels";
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

QString TLedFrame::GetDescription() const {
  return LedFrameName + QStringLiteral(" [") + QString::number(Rows) + u'x' + QString::number(Cols) + u']';
}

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
      if (c >= 1)
        ch[static_cast<size_t>(c)] = 255;
    }
    return true;
  };
  if (FillMode >= 0 && FillMode <= 3) {
    light(StartChannel, int64_t(std::max(Rows, 0)) * std::max(Cols, 0) * n);
    return;
  }
  if (FillMode != 4 && FillMode != 5)
    return;
  TLedFillCursor cursor;
  cursor.Start(fillSetup());
  while (cursor.Next())
    if (!light(cursor.Channel, n))
      return;
}

void TLedFrame::ProcessOnlyLEDFrames(int32_t frameIndex, TProcessOutputExt *POExt, const TProcessOutput *POColors,
                                     const TSuperFastImage *img, const TLedMapOptions &o,
                                     const TChannelFadePriority *priority) {
  if (!img || !POExt)
    return;
  const int cm = ColorMode;
  if (cm < 0 || cm >= LED_COLOR_MODE_COUNT)
    return;
  // A panel a wizard drew in this cycle keeps what the wizard wrote.
  if (POColors && frameIndex >= 0 && static_cast<size_t>(frameIndex) < POColors->ledPanelWasUsedByWizard.size() &&
      POColors->ledPanelWasUsedByWizard[static_cast<size_t>(frameIndex)])
    return;
  const TRecRGBWA *over = nullptr;
  if (POColors && FDevice) {
    const int32_t d = FDevice->GetDeviceIndex();
    if (d >= 0 && static_cast<size_t>(d) < POColors->ledPanelColors.size())
      over = &POColors->ledPanelColors[static_cast<size_t>(d)];
  }
  const bool ltp = priority && priority->Priority[CHANNEL_LEDPANEL] == cpLTP;
  const int32_t w = img->Width(), h = img->Height();
  const TColor32 *bits = img->Bits();
  int32_t *out = POExt->channels.data();
  const int64_t n = int64_t(Cols) * Rows;
  const int advance = LedPixelAdvance(cm);
  // Channels of a pixel after its first one (planar modes: up to the blue plane).
  const int64_t span = LedPixelLastChannel(cm, 0, n);
  // Only mode 0 and the modes with white or amber need the brightness.
  const bool needMono = cm == 0 || cm == 21 || cm >= 27;
  if (cm == 2 && mapRGBRows(out, img, o, over))
    return;
  // The working record of this frame (on the stack: the cycle allocates nothing).
  TLedFillCursor cur;
  TLedPixel p;
  p.Dimmer = Dimmer;
  cur.Start(fillSetup());
  while (cur.Next()) {
    const int64_t c = cur.Channel;
    if (c + span > CHANNEL_COUNT_EXT_CONST)
      return;
    if (c < 1) {
      // A pixel before the first channel (a direct-map channel 0, a start before the output)
      // is left out; the next pixels keep their channels.
      cur.Advance(advance);
      continue;
    }
    int64_t sx = cur.X, sy = cur.Y;
    if (FUseZ) {
      sx += o.OffsetX;
      sy = o.InvertAxis ? int64_t(Rows / 2) + PosY + FZ : sy + o.OffsetY;
    }
    // A point outside the picture is never read: it counts as black.
    const TColor32 px =
        sx >= 0 && sy >= 0 && sx < w && sy < h ? bits[static_cast<size_t>(sy) * static_cast<size_t>(w) + static_cast<size_t>(sx)] : 0;
    p.R = RedComponent(px);
    p.G = GreenComponent(px);
    p.B = BlueComponent(px);
    if (over) {
      uint8_t *comp[3] = {&p.R, &p.G, &p.B};
      for (int k = 0; k < 3; ++k) {
        const int32_t v = over->c[static_cast<size_t>(k)];
        if (v < 0)
          continue;
        const auto b = static_cast<uint8_t>(v & 0xFF);
        if (ltp || b > *comp[k])
          *comp[k] = b;
      }
    }
    if (needMono) {
      p.Mono = LedMonoValue(p.R, p.G, p.B);
      p.W = over && over->c[3] >= 0 ? static_cast<uint8_t>(over->c[3] & 0xFF) : p.Mono;
      p.A = over && over->c[4] >= 0 ? static_cast<uint8_t>(over->c[4] & 0xFF) : p.Mono;
    }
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

bool TLedFrame::mapRGBRows(int32_t *out, const TSuperFastImage *img, const TLedMapOptions &o,
                           const TRecRGBWA *over) const {
  // The panel of most rigs: red, green and blue per pixel, filled by rows from one start channel,
  // on the picture as it lies. Every other setting takes the general way, pixel by pixel.
  if (FillMode != 0 || FUseZ || ColorCorrection || Cols <= 0 || Rows <= 0)
    return false;
  if (over && (over->c[0] >= 0 || over->c[1] >= 0 || over->c[2] >= 0))
    return false;
  const int64_t first = StartChannel, last = first + int64_t(Cols) * Rows * 3 - 1;
  if (first < 1 || last > CHANNEL_COUNT_EXT_CONST)
    return false;
  const int32_t w = img->Width(), h = img->Height();
  const TColor32 *bits = img->Bits();
  const uint32_t mask = (o.RChannel ? 0xFF0000u : 0) | (o.GChannel ? 0xFF00u : 0) | (o.BChannel ? 0xFFu : 0);
  int32_t *c = out + first;
  for (int32_t o2 = 0; o2 < Rows; ++o2) {
    const int32_t y = PosY + (InvertVertical ? Rows - 1 - o2 : o2);
    const TColor32 *line = y >= 0 && y < h ? bits + static_cast<size_t>(y) * static_cast<size_t>(w) : nullptr;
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

// ---------------------------------------------------------------------------------------------
// The list

TLedFrames::TLedFrames(int32_t width, int32_t height) { Resize(width, height); }

TLedFrames::~TLedFrames() { Clear(); }

void TLedFrames::freeFrame(std::unique_ptr<TLedFrame> &frame) {
  // The frame's fixture may already be gone: it is not followed.
  TLedFrame *expected = frame.get();
  wpTestFixturesLEDFrame.compare_exchange_strong(expected, nullptr);
  frame.reset();
}

void TLedFrames::Clear() {
  for (auto it = LedFrames.rbegin(); it != LedFrames.rend(); ++it)
    freeFrame(*it);
  LedFrames.clear();
  publishFrameInfo();
}

void TLedFrames::StartVerify() {
  FMinZ = 9999;
  FMaxZ = 0;
  for (auto &f : LedFrames)
    if (f)
      f->DeleteFrame = true;
}

void TLedFrames::Verify(TDevice *device) {
  if (!device)
    return;
  TLedFrame *f = GetFrame(device->DeviceName);
  if (!f) {
    LedFrames.push_back(std::make_unique<TLedFrame>(device, FMaxWidth, FMaxHeight));
    f = LedFrames.back().get();
    f->LedFrameName = device->DeviceName;
  }
  f->FDevice = device;
  f->DeleteFrame = false;
  if (isPanelKind(device->FixType)) {
    f->StartChannel = boundChannel(int64_t(device->StartChannel) + device->LedFrameStartChannel - 1);
    f->Rows = device->GetLedFrameRows();
    f->Cols = device->GetLedFrameCols();
    boundFrameSize(*f);
    f->SetIsRibalta(device->FixType == ftRibalta);
    f->SetZ(device->LedFrameZ);
    f->SetUseZ(device->LedFrameUseZ);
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
    f->ColorMode = LED_SINGLE_FIXTURE_COLOR_MODE;
    f->FillMode = 0;
    f->InvertHorizontal = f->InvertVertical = false;
    f->ColorCorrection = false;
  }
  f->ValidatePosition();
}

void TLedFrames::EndVerify() {
  if (FMinZ == 9999)
    FMinZ = 0;
  for (auto it = LedFrames.rbegin(); it != LedFrames.rend(); ++it)
    if (*it && (*it)->DeleteFrame)
      freeFrame(*it);
  std::erase_if(LedFrames, [](const std::unique_ptr<TLedFrame> &f) { return !f; });
}

void TLedFrames::SyncronizeWithDevices(const TDevices &devices) {
  StartVerify();
  // A fixture points at its frame only while it has a panel frame: pointers to frames freed
  // below must not survive.
  for (int i = 0; i < devices.Count(); ++i)
    if (TDevice *d = devices.Get(i))
      d->LedFrame = nullptr;
  for (int i = 0; i < devices.Count(); ++i) {
    TDevice *d = devices.Get(i);
    if (!d || d->OnlyFor3D)
      continue;
    const bool colour = d->WizardGroup >= 0 &&
                        (d->GetChannelAvailable(CHANNEL_CYANRED) || d->GetColorIAvailable());
    if (colour || d->GetDimmerAvailable() || isPanelKind(d->FixType))
      Verify(d);
  }
  EndVerify();
  publishFrameInfo();
}

void TLedFrames::publishFrameInfo() {
  if (SuperFastFrameInfoArray.size() != LedFrames.size())
    SuperFastFrameInfoArray.resize(LedFrames.size());
  for (size_t i = 0; i < LedFrames.size(); ++i) {
    const TLedFrame *f = LedFrames[i].get();
    SuperFastFrameInfoArray[i] = f ? TSuperFastFrameInfo{f->PosX, f->PosY, f->Cols, f->Rows} : TSuperFastFrameInfo{};
  }
}

TLedFrame *TLedFrames::GetFrame(const QString &pledFrameName) const {
  for (const auto &f : LedFrames)
    if (f && f->LedFrameName == pledFrameName)
      return f.get();
  return nullptr;
}

void TLedFrames::RenameDevice(const QString &oldName, const QString &newName) {
  for (auto &f : LedFrames)
    if (f && SameText(f->LedFrameName, oldName))
      f->LedFrameName = newName;
}

void TLedFrames::Resize(int32_t width, int32_t height) {
  SetMaxWidth(width);
  SetMaxHeight(height);
}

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

TLedFrame *TLedFrames::GetLedFrameAtPos(int32_t x, int32_t y, int32_t tryCount) const {
  int32_t hits = 0;
  for (auto it = LedFrames.rbegin(); it != LedFrames.rend(); ++it) {
    TLedFrame *f = it->get();
    if (!f || f->FillMode == 5)
      continue;
    if (f->PosX < x && x <= f->PosX + f->Cols && f->PosY < y && y <= f->PosY + f->Rows) {
      if (hits == tryCount)
        return f;
      ++hits;
    }
  }
  return nullptr;
}

TLedRect TLedFrames::GetActiveFramesPosition() const {
  TLedRect r{FMaxWidth, FMaxHeight, 0, 0};
  for (const auto &f : LedFrames) {
    if (!f)
      continue;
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
  FCounterZ += 0.05;
  const double factorX = ZX ? std::sin(FCounterZ) * 1.5 : 0;
  const double factorY = ZY ? std::sin(0.8 * FCounterZ) * 1.5 : 0;
  const int32_t centre = (FMaxZ - FMinZ) / 2 + FMinZ;
  TLedMapOptions o{RChannel, GChannel, BChannel, AChannel, WChannel, 0, 0, ZRotate};
  for (size_t i = 0; i < LedFrames.size(); ++i) {
    TLedFrame *f = LedFrames[i].get();
    if (!f || !f->FDevice || f->FDevice->FixType != ftLEDPanel)
      continue;
    o.OffsetX = ZX ? static_cast<int32_t>(Trunc((f->FZ - centre) * factorX)) : 0;
    o.OffsetY = ZY ? static_cast<int32_t>(Trunc((f->FZ - centre) * factorY)) : 0;
    f->ProcessOnlyLEDFrames(static_cast<int32_t>(i), POExt, POColors, img, o, ChannelFadePriority);
  }
}
