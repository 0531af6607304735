// What a fixture contributes to the 3D views: its model kind, the records of the external
// visualiser (create, pixel layout, updates), the simulation of its beam (colour, dimmer,
// strobe, pan and tilt) and the refresh of its model in the built-in view.
//
// Threads: the user-interface thread runs all of this (3D timer, location editor, reports),
// reading the final output that the output thread fills without a lock. Once a fixture's
// buffers are built with its create record, the per-refresh operations allocate nothing.

#include "model/classDevice.h"

#include "model/classProcessOutputExt.h"
#include "model/DMXColors.h"
#include "model/Decode3DPixel.h"
#include "platform/Rtl.h"
#include "platform/RtlChecked.h"
#include "model/3DStageObject.h"

#include <algorithm>
#include <cmath>

namespace {
// Value of an absolute channel of the extended output; -1 (unset) outside it.
inline int32_t valueAt(const TProcessOutputExt &po, int64_t ch) {
  // Channels are numbered from 1. The 64-bit argument lets callers add offsets to a start channel
  // first and leave the range check to this line.
  return ch >= 1 && ch <= CHANNEL_COUNT_EXT_CONST ? po.channels[static_cast<size_t>(ch)] : -1;
}
// A level as the byte that is shown or sent: negative (unset) as 0, otherwise its low byte.
inline uint8_t asByte(int64_t v) { return v < 0 ? 0 : static_cast<uint8_t>(v & 0xFF); }

// Add-in of x to a colour channel c: c moves toward 255 by x / 255 of the distance left.
inline int32_t addIn(int32_t c, int32_t x) {
  // An unset x adds nothing and the result cannot pass 255: c 100 with x 128 gives 100 + 155 * 128
  // / 255 = 177.
  return c < 255 ? c + (255 - c) * static_cast<int32_t>(asByte(x)) / 255 : c;
}

// One step of a shown angle toward its target, landing on it when it is closer than a step.
inline void stepToward(double &current, double target, double step) {
  const double distance = target - current;
  // Without this landing the angle would swing back and forth around a target that is not a whole
  // number of steps away. A step of 0 leaves the angle where it is.
  if (std::fabs(distance) < step)
    current = target;
  else
    current += distance > 0 ? step : -step;
}

// A running rotation angle moved by a rotation channel: 0 and 127 stop it (and reset it), values
// from 1 to 126 turn one way, from 128 to 255 the other, faster toward the ends.
inline void rotate(int32_t r, int16_t &angle) {
  // An unset channel (-1) stops the rotation as well. The change per call runs from 1 at r = 1 to
  // 16 at r = 126, and from -1 at r = 128 to -17 at r = 255.
  if (r <= 0 || r == 127)
    angle = 0;
  else if (r <= 126)
    angle = static_cast<int16_t>(angle + r / 8 + 1);
  else
    angle = static_cast<int16_t>(angle - ((r - 127) / 8 + 1));
}

// Angles go into the records as whole tenths of a degree: 12.39 becomes 123.
inline int16_t tenths(double degrees) { return TruncTo<int16_t>(degrees * 10); }

// These groups decide which update record a kind gets: simple kinds the simple one, beam and
// moving kinds the complex one, matrix and pixel-list kinds the matrix array. A new letter in
// Get3DFixtureType must join one of them, or Get3DUpdateCommand returns an empty result for it.
bool isSimpleKind(uint8_t k) { return k == 'B' || k == 'P' || k == 'T'; }
bool isBeamKind(uint8_t k) { return k == 'C' || k == 'K'; }
bool isMovingKind(uint8_t k) { return k == 'I' || k == 'M'; }
bool isMatrixKind(uint8_t k) { return k == 'G' || k == 'H' || k == 'J' || k == 'N' || k == 'R'; }
// Unlike a matrix, whose pixels follow from rows and columns, these kinds send an explicit
// position for each pixel along with the create record.
bool isPixelListKind(uint8_t k) { return k == 'V' || k == 'W'; }

// Pixels a matrix fixture's records cover: rows x columns, each side capped at the largest
// panel the program handles, so a damaged file cannot ask for gigabytes.
int64_t matrixPixels(int32_t rows, int32_t cols) {
  return static_cast<int64_t>(std::clamp(rows, 0, MAX_LED_PANEL_SIZE)) *
         std::clamp(cols, 0, MAX_LED_PANEL_SIZE);
}
// Matrix update records for n pixels: one per 300 started, plus one when n is an exact
// multiple (the visualiser expects that count).
int32_t matrixRecordsFor(int64_t n) {
  // No pixels still give 1 record, 299 give 1, and 300 give 2. At least one is needed because the
  // first record also carries pan, tilt, opening angle and dimmer.
  return static_cast<int32_t>(n * 3 / LED_PANEL_3D_PACKAGE_DATA_SIZE + 1);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Model kind

int32_t TDevice::OpenAngle3DStartSent() const {
  switch (FixType) {
  case ftLEDRGBRound: case ftLEDRGBRect: case ftLED1Round: case ftLED1Rect: case ftStrobe:
    // A light without a usable beam angle is shown as a wide flood; the fixture's own setting
    // (saved with the show) stays as the user left it.
    return OpenAngle3DStart < 3 ? 50 : OpenAngle3DStart;
  default:
    return OpenAngle3DStart;
  }
}

// Stores the kind in wFixtureType3D as well as returning it. The create, allocation and update
// methods read only that stored value, so this must run before them and again after a change of
// fixture type, fill mode or beam roles.
uint8_t TDevice::Get3DFixtureType() {
  // These roles matter only to the two single-colour LED types, which become beam kinds (C, K)
  // when they have at least one of them and simple kinds (P, T) otherwise.
  const bool beamRoles = GetZoomAvailable() || GetGoboIAvailable() || GetPrismaAvailable() ||
                         GetFrostAvailable();
  uint8_t kind = 0;
  switch (FixType) {
  case ftScan: kind = 'I'; break;
  case ftMovingHead: kind = 'M'; break;
  case ftLEDRGBRound: kind = 'P'; break;
  case ftLEDRGBRect: case ftStrobe: kind = 'T'; break;
  case ftLED1Round: kind = beamRoles ? 'C' : 'P'; break;
  case ftLED1Rect: kind = beamRoles ? 'K' : 'T'; break;
  case ftLEDPanel:
    // Fill modes 4 and 5 place pixels one by one, so the panel becomes a pixel-list kind; the
    // other modes describe a full grid.
    if (FLedFrameFillMode == 4 || FLedFrameFillMode == 5)
      kind = LedFrameUseZ ? 'W' : 'V';
    else
      kind = LedFrameUseZ ? 'J' : 'N';
    break;
  case ftMovingPanel: kind = 'H'; break;
  case ftMiniBrut: kind = 'B'; break;
  case ftRibalta: kind = 'R'; break;
  case ftMovingPanelRound: kind = 'G'; break;
  // Kind 0 belongs to no group, so no buffers are built and no update is produced for it.
  default: kind = 0; break;
  }
  wFixtureType3D = kind;
  return kind;
}

// ---------------------------------------------------------------------------------------------
// Create record and the LED-panel buffers

const TKVis3aCreateObj &TDevice::Get3DCreateCommand(int32_t id, int32_t &additionalDataCount) {
  // The record is a member that the next call overwrites. For matrix and pixel-list kinds the call
  // also rebuilds the update buffers, which fixes how many records later updates can fill.
  TKVis3aCreateObj &rec = wKVis3aCreateObj;
  const uint8_t kind = wFixtureType3D;
  additionalDataCount = 0;
  rec.SetParam(8, wp3DExternalSimpleBeam ? 1 : 0);

  if (isMatrixKind(kind)) {
    rec.SetParam(1, static_cast<uint16_t>(FLedFrameCols));
    rec.SetParam(2, static_cast<uint16_t>(FLedFrameRows));
    rec.SetParam(3, LedFrameInvertHorizontal ? 1 : 0);
    rec.SetParam(4, LedFrameInvertVertical ? 1 : 0);
    // Parameter 5 depends on the kind: pixel size for the fixed panels, opening angle in tenths of
    // a degree for the others, which also get distance and intensity in 6 and 7.
    if (kind == 'J' || kind == 'N') {
      rec.SetParam(5, static_cast<uint16_t>(PixelSize3d));
    } else {
      rec.SetParam(5, static_cast<uint16_t>(OpenAngle3DStartSent() * 10));
      rec.SetParam(6, static_cast<uint16_t>(LightDistance));
      rec.SetParam(7, static_cast<uint16_t>(GetLightIntensityPercent()));
    }
    AllocMemoryForLEDPanelsIn3D(id);
  }
  if (isPixelListKind(kind)) {
    // In mode 5 the positions come from the X/Y list and not from the rows and columns, so the
    // extent is taken from LEDMaxWidth and LEDMaxHeight.
    if (FLedFrameFillMode == 5) {
      rec.SetParam(1, static_cast<uint16_t>(LEDMaxWidth));
      rec.SetParam(2, static_cast<uint16_t>(LEDMaxHeight));
    } else {
      rec.SetParam(1, static_cast<uint16_t>(FLedFrameCols));
      rec.SetParam(2, static_cast<uint16_t>(FLedFrameRows));
    }
    // Mirroring is passed on only for the custom map; X/Y positions are sent exactly as listed.
    const bool mapped = FLedFrameFillMode == 4;
    rec.SetParam(3, mapped && LedFrameInvertHorizontal ? 1 : 0);
    rec.SetParam(4, mapped && LedFrameInvertVertical ? 1 : 0);
    rec.SetParam(5, static_cast<uint16_t>(PixelSize3d));
    AllocMemoryForLEDPanelsIn3D(id);
    // Read after the allocation, which has just built the position records; this count tells the
    // caller how many belong with the create record.
    additionalDataCount = static_cast<int32_t>(wKVis3aCreateMatrixPixelsListArray.size());
  }
  if (kind == 'B') {
    rec.SetParam(1, static_cast<uint16_t>(Col3d));
    rec.SetParam(2, static_cast<uint16_t>(Row3d));
  }

  // Placement is neutral here; the stage location overwrites it from its own settings.
  rec.SetScaleX(1);
  rec.SetScaleY(1);
  rec.SetScaleZ(1);
  rec.SetPosX(0);
  rec.SetPosY(0);
  rec.SetPosZ(0);
  rec.SetAngleX(0);
  rec.SetAngleY(0);
  rec.SetAngleZ(0);
  rec.SetLightDistance(static_cast<uint8_t>(LightDistance & 0xFF));
  rec.SetLightIntensity(static_cast<uint8_t>(GetLightIntensityPercent() & 0xFF));
  rec.SetMyId(static_cast<uint32_t>(id));
  rec.SetObjectType(kind);
  // The whole field is zeroed first, so a shorter name leaves no tail of an earlier one. A name
  // that fills the field has no closing zero.
  auto name = rec.Data30();
  std::fill(name.begin(), name.end(), uint8_t{0});
  const qsizetype n = std::min<qsizetype>(DeviceName.size(), TKVis3aCreateObj::DataLength);
  for (qsizetype i = 0; i < n; ++i)
  {
    // The name field holds Latin-1 bytes; a character beyond it is shown as "?" rather than as
    // an unrelated letter from its low byte.
    const char16_t c = DeviceName[i].unicode();
    name[static_cast<size_t>(i)] = c > 0xFF ? uint8_t{'?'} : static_cast<uint8_t>(c);
  }

  // Pixels start black. Update3DLedFrameArray skips places that have no channel, so those keep
  // this zero until the next create record.
  for (TKVis3bUpdateObjMatrix &m : wKVis3bUpdateObjMatrixArray)
    std::fill_n(m.Data(), TKVis3bUpdateObjMatrix::DataLength, uint8_t{0});
  return rec;
}

// The count goes back to 0 together with the arrays, so an update made before the next allocation
// yields no matrix records.
void TDevice::FreeMemoryForLEDPanelsIn3D() {
  wKVis3aCreateMatrixPixelsListArray.clear();
  wKVis3bUpdateObjMatrixArray.clear();
  wKVisLastArrayCnt = 0;
}

// Rebuilds the buffers for the kind in wFixtureType3D. The result is the number of listed pixels,
// which is 0 for matrix kinds too, although their update records are built.
int32_t TDevice::AllocMemoryForLEDPanelsIn3D(int32_t id) {
  FreeMemoryForLEDPanelsIn3D();
  const uint8_t kind = wFixtureType3D;
  int32_t n = 0;
  if (isPixelListKind(kind)) {
    // Pixel positions on the panel's grid, in the order their colours travel.
    std::vector<std::pair<uint16_t, uint16_t>> positions;
    if (FLedFrameFillMode == 4) {
      // At least one column, so that the walk moves on to new rows. With 3 columns the map 5, 0,
      // 7, 9 gives the positions (0,0), (2,0) and (0,1).
      const int32_t cols = std::max(FLedFrameCols, 1);
      int32_t x = 0, y = 0;
      for (int32_t entry : aCustomLEDMap) {
        // Entries of 0 or below are gaps: they take up a grid cell but get no pixel.
        // Update3DLedFrameArray skips the same entries, which keeps the i-th colour on the i-th
        // position.
        if (entry > 0)
          positions.emplace_back(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
        if (++x >= cols) {
          x = 0;
          ++y;
        }
      }
    } else if (FLedFrameFillMode == 5) {
      // List order is kept, because the colours are later written by the same index.
      const int count = LedFrameXYChannelList->GetCount();
      positions.reserve(static_cast<size_t>(count));
      for (int i = 0; i < count; ++i) {
        const TXYChannel *item = LedFrameXYChannelList->Get(i);
        positions.emplace_back(item->X, item->Y);
      }
    }
    n = static_cast<int32_t>(positions.size());
    if (n > 0) {
      const int32_t per = TKVis3aCreateMatrixPixels::PixelsPerRecord;
      // Rounds up, so n equal to per needs one record and n equal to per + 1 needs two.
      const int32_t records = (n - 1) / per + 1;
      wKVis3aCreateMatrixPixelsListArray.resize(static_cast<size_t>(records));
      for (int32_t s = 0; s < records; ++s) {
        TKVis3aCreateMatrixPixels &rec = wKVis3aCreateMatrixPixelsListArray[static_cast<size_t>(s)];
        rec.SetMyId(static_cast<uint32_t>(id));
        rec.SetSequence(static_cast<uint16_t>(s));
        for (int32_t i = 0; i < per; ++i) {
          const int32_t pixel = s * per + i;
          // Places left over in the last record are marked NoPixel, since (0,0) would be a real
          // position.
          if (pixel < n)
            rec.SetXY(i, positions[static_cast<size_t>(pixel)].first,
                      positions[static_cast<size_t>(pixel)].second);
          else
            rec.SetXY(i, TKVis3aCreateMatrixPixels::NoPixel, TKVis3aCreateMatrixPixels::NoPixel);
        }
      }
    }
    // For pixel lists Get3DUpdateCommand reuses this count; it does not count the pixels again on
    // each refresh.
    wKVisLastArrayCnt = matrixRecordsFor(n);
  } else if (isMatrixKind(kind)) {
    wKVisLastArrayCnt = matrixRecordsFor(matrixPixels(FLedFrameRows, FLedFrameCols));
  } else {
    // Other kinds use the single simple or complex record, so their arrays stay empty.
    return 0;
  }
  wKVis3bUpdateObjMatrixArray.resize(static_cast<size_t>(wKVisLastArrayCnt));
  return n;
}

// ---------------------------------------------------------------------------------------------
// Pan and tilt

double TDevice::GetPanAngleFor3D(int32_t value, int32_t valueFine) const {
  if (!GetPanAvailable())
    return 0;
  // An unset channel (-1) counts as 0, which inversion turns into 255, the far end of the travel.
  const int32_t v = std::max(value, 0), f = std::max(valueFine, 0);
  // With a travel of 540 degrees, value 128 gives 270 and value 255 gives about 537.9. The fine
  // channel fills the remaining gap, up to about 2.1 degrees more.
  double angle = Angle3DPan / 256.0 * (InvertPan3d ? 255 - v : v);
  if (GetFinePanAvailable())
    angle += Angle3DPan / 65536.0 * (InvertPan3d ? 255 - f : f);
  return angle;
}

double TDevice::GetTiltAngleFor3D(int32_t value, int32_t valueFine) const {
  if (!GetTiltAvailable())
    return 0;
  const int32_t v = std::max(value, 0), f = std::max(valueFine, 0);
  // With a travel of 270 degrees, value 128 gives 135. The centring below adds 45, so the middle
  // of the travel lands on 180.
  double angle = Angle3DTilt / 256.0 * (InvertTilt3d ? 255 - v : v);
  if (GetFineTiltAvailable())
    angle += Angle3DTilt / 65536.0 * (InvertTilt3d ? 255 - f : f);
  // A travel shorter than a full turn is centred on the half circle.
  if (Angle3DTilt < 360)
    angle += (360 - Angle3DTilt) / 2;
  return angle;
}

// Sets the target angles from the output, then moves the shown angles one step toward them. The
// simulated speed therefore depends on how often this is called as well as on FVisStepPan and
// FVisStepTilt.
void TDevice::Update3DPanTilt(const TProcessOutputExt &po) {
  if (GetPanAvailable()) {
    // A fine channel of 0 means the fixture has none, and 0 is then passed as its value.
    const int32_t fine = roleChannel(CHANNEL_PANFINE);
    FFinalPan = GetPanAngleFor3D(valueAt(po, roleChannel(CHANNEL_PAN)), fine ? valueAt(po, fine) : 0);
  }
  if (GetTiltAvailable()) {
    const int32_t fine = roleChannel(CHANNEL_TILTFINE);
    FFinalTilt = GetTiltAngleFor3D(valueAt(po, roleChannel(CHANNEL_TILT)), fine ? valueAt(po, fine) : 0);
  } else if (FixType == ftRibalta) {
    // Without a tilt channel this type has a fixed target. RefreshInternal3DScene adds another
    // 180, which makes a full turn.
    FFinalTilt = 180;
  }
  stepToward(FCurrentPan, FFinalPan, FVisStepPan);
  stepToward(FCurrentTilt, FFinalTilt, FVisStepTilt);
}

// ---------------------------------------------------------------------------------------------
// Colour, dimmer and strobe

void TDevice::Update3DRGBColor(const TProcessOutputExt &po, bool force) {
  // Without a start channel there is nothing to read, so the last colour and blackout state stay
  // as they are.
  if (StartChannel < 1)
    return;
  bool changed = false;
  // Compares after the cut to a byte, so a channel going from unset to 0 does not count as a
  // change.
  const auto note = [&changed](uint8_t &field, int32_t value) {
    const uint8_t b = asByte(value);
    if (b != field)
      changed = true;
    field = b;
  };
  const auto noteRole = [&](uint8_t &field, int type) {
    // A role the fixture lacks leaves its field untouched; the mix below checks availability again
    // before using white, amber or UV.
    if (GetChannelAvailable(type))
      note(field, valueAt(po, roleChannel(type)));
  };

  noteRole(FLastDimmer, CHANNEL_DIMMER);
  noteRole(FLastStrobe, CHANNEL_STROBE);
  noteRole(FLastWhite, CHANNEL_WHITE);
  noteRole(FLastAmbar, CHANNEL_AMBAR);
  noteRole(FLastUV, CHANNEL_UV);

  // The colour source is chosen in order: colour wheel, then mixing channels, then the fixed
  // colour of single-colour lamps, and otherwise black, which leaves only white, amber and UV.
  if (GetColorIAvailable()) {
    // An unset wheel reads as its first slot.
    const int32_t wheel = std::max(valueAt(po, roleChannel(CHANNEL_COLOR1)), 0);
    // The slot is looked up only when the wheel value moves. After a change to the slot colours
    // themselves, a call with force is needed to pick them up.
    if (force || wheel != FLastColorI) {
      FLastColorI = wheel;
      const TDeviceParametersValues *values = ParametersValues[CHANNEL_COLOR1].get();
      const TDeviceParameterValue *slot = values ? values->GetParameter(wheel) : nullptr;
      // A value with no slot gives black.
      const TColor c = slot ? slot->colorI : 0;
      FLastRed = static_cast<uint8_t>(GetRValue(c));
      FLastGreen = static_cast<uint8_t>(GetGValue(c));
      FLastBlue = static_cast<uint8_t>(GetBValue(c));
      changed = true;
    }
  } else if (ChannelAvalability[CHANNEL_CYANRED]) {
    // The three mixing channels share one availability flag.
    const auto mixing = [&](int type) {
      // ChannelType holds the position within the fixture, counted from 1: start channel 10 with
      // position 3 is channel 12. Unlike the other roles, these are limited to
      // CHANNEL_COUNT_CONST.
      const int64_t ch = static_cast<int64_t>(StartChannel) + ChannelType[static_cast<size_t>(type)] - 1;
      return ch <= CHANNEL_COUNT_CONST ? valueAt(po, ch) : -1;
    };
    note(FLastRed, mixing(CHANNEL_CYANRED));
    note(FLastGreen, mixing(CHANNEL_MAGENTAGREEN));
    note(FLastBlue, mixing(CHANNEL_YELLOWBLUE));
  } else if (FixType == ftLED1Round || FixType == ftLED1Rect || FixType == ftStrobe ||
             FixType == ftMiniBrut) {
    note(FLastRed, GetRValue(Color3d));
    note(FLastGreen, GetGValue(Color3d));
    note(FLastBlue, GetBValue(Color3d));
  } else {
    note(FLastRed, 0);
    note(FLastGreen, 0);
    note(FLastBlue, 0);
  }

  if (GetStrobeAvailable()) {
    // The counter is shared with RefreshInternal3DScene, which advances it too. This block runs
    // ahead of the early return below because flashing must go on while no channel changes.
    ++wStrobeCount;
    FVis3dBlackOut = false;
    const int32_t s = FLastStrobe;
    if (Strobe3dCloseStart <= s && s <= Strobe3dCloseEnd)
      FVis3dBlackOut = true;
    // The strobe range counts only if both ends are above 0 and in rising order. It is tested
    // after the closed range and so wins where the two overlap.
    const int32_t start = Strobe3dStrobeStart, end = Strobe3dStrobeEnd;
    if (start > 0 && end > 0 && start < end && start <= s && s <= end) {
      // Lit for one refresh in every on + 2: from 1 in 19 at the slow end to 1 in 4.
      const int32_t on = 17 - (s - start) * 15 / std::max(1, end - start);
      // The count runs from 0 to on + 1 and only 0 is lit. With a range of 10 to 250 and s = 130,
      // on is 17 - 7 = 10, so one refresh in 12 is lit.
      if (wStrobeCount > on + 1)
        wStrobeCount = 0;
      FVis3dBlackOut = wStrobeCount != 0;
    }
  }
  // A fixture without a dimmer shines at full. This must come before the mix, which turns black at
  // dimmer 0.
  if (!GetDimmerAvailable())
    FLastDimmer = 255;
  if (!force && !changed)
    return;

  // White, amber and UV are mixed first and dimmed together; red, green and blue are dimmed
  // separately and added in last. With dimmer 128, white 200 and red 100, white becomes 100, red
  // becomes 50, and the red result is 100 + 155 * 50 / 255 = 130.
  int32_t r = 0, g = 0, b = 0;
  const int32_t dimmer = FLastDimmer;
  if (dimmer > 0) {
    const bool white = GetWhiteAvailable(), amber = GetAmbarAvailable();
    if (white)
      r = g = b = FLastWhite;
    // Amber is shown as full red with half green. Without white it is the base colour; with white
    // it only fills the distance left to 255.
    if (amber && !white) {
      r = FLastAmbar;
      g = FLastAmbar / 2;
    } else if (amber) {
      r = addIn(r, FLastAmbar);
      g = addIn(g, FLastAmbar / 2);
    }
    // UV is shown as violet: its full level in blue and half of it in red.
    if (GetUVAvailable()) {
      r = addIn(r, FLastUV / 2);
      b = addIn(b, FLastUV);
    }
    if (dimmer < 255) {
      r = r * dimmer / 255;
      g = g * dimmer / 255;
      b = b * dimmer / 255;
    }
    r = addIn(r, FLastRed * dimmer / 255);
    g = addIn(g, FLastGreen * dimmer / 255);
    b = addIn(b, FLastBlue * dimmer / 255);
  }
  // The mix stays within 0 to 255, so the casts lose nothing. The update records take these bytes
  // and the built-in view takes FVis3dColor.
  FVis3dRed = static_cast<uint8_t>(r);
  FVis3dGreen = static_cast<uint8_t>(g);
  FVis3dBlue = static_cast<uint8_t>(b);
  FVis3dColor = RGBColor(r, g, b);
}

// Each call is one step of the simulation: the strobe count advances and pan and tilt move by at
// most one step.
void TDevice::Recalc3D(const TProcessOutputExt &po, bool force) {
  Update3DRGBColor(po, force);
  Update3DPanTilt(po);
}

// ---------------------------------------------------------------------------------------------
// Update records

TKVis3bUpdateRef TDevice::Get3DUpdateCommand(int32_t id, int32_t &arraySize, const TProcessOutputExt &po) {
  // Fills the record that suits the stored kind. Colour and strobe are brought up to date here,
  // but pan and tilt are only read, so Update3DPanTilt (or Recalc3D) has to run for a head to
  // move.
  arraySize = 0;
  const uint8_t kind = wFixtureType3D;
  Update3DRGBColor(po, false);
  // Blackout is applied to copies, so the mixed colour is still there for the next lit refresh,
  // even if no channel has changed.
  const uint8_t red = FVis3dBlackOut ? 0 : FVis3dRed;
  const uint8_t green = FVis3dBlackOut ? 0 : FVis3dGreen;
  const uint8_t blue = FVis3dBlackOut ? 0 : FVis3dBlue;
  const auto roleByte = [&](int type) { return asByte(valueAt(po, roleChannel(type))); };
  // The zoom angle is cut to whole degrees before it becomes tenths: from 10 to 50 degrees at zoom
  // 128 the result is 30.08, then 30, sent as 300. Without zoom the start angle is used.
  const auto opening = [&]() -> int16_t {
    if (!GetZoomAvailable())
      return static_cast<int16_t>(OpenAngle3DStart * 10);
    const int32_t z = roleByte(CHANNEL_ZOOM);
    return static_cast<int16_t>(
        Trunc((OpenAngle3DEnd - OpenAngle3DStart) * z / 255.0 + OpenAngle3DStart) * 10);
  };
  const auto objectId = static_cast<uint16_t>(id);

  if (isSimpleKind(kind)) {
    TKVis3bUpdateObjSimple &rec = wKVis3bUpdateObjSimple;
    rec.SetObjectId(objectId);
    rec.SetOpeningAngle(static_cast<int16_t>(OpenAngle3DStartSent() * 10));
    rec.SetColorR(red);
    rec.SetColorG(green);
    rec.SetColorB(blue);
    return TKVis3bUpdateRef(rec);
  }

  if (isBeamKind(kind) || isMovingKind(kind)) {
    TKVis3bUpdateObjComplex &rec = wKVis3bUpdateObjComplex;
    rec.SetObjectId(objectId);
    if (isMovingKind(kind)) {
      // A scanner's pan is measured from the middle of its travel, so with 180 degrees of travel a
      // pan of 90 is sent as 0. A moving head sends the angle unchanged.
      rec.SetPanAngle(tenths(kind == 'I' ? FCurrentPan - Angle3DPan / 2.0 : FCurrentPan));
      rec.SetTiltAngle(tenths(FCurrentTilt));
      rec.SetOpeningAngle(opening());
    } else {
      rec.SetOpeningAngle(static_cast<int16_t>(OpenAngle3DStartSent() * 10));
    }
    rec.SetColor1R(red);
    rec.SetColor1G(green);
    rec.SetColor1B(blue);

    if (GetFrostAvailable()) {
      const uint8_t frost = roleByte(CHANNEL_FROST);
      // A frost that is not linear is either in or out, switching between 126 and 127.
      rec.SetWash(Wash3dLinear ? frost : (frost > 126 ? 255 : 0));
    } else {
      rec.SetWash(0);
    }
    // Gives null both when the role has no table and when no slot covers the value, so callers
    // need only one test.
    const auto parameterAt = [&](int type) -> const TDeviceParameterValue * {
      const TDeviceParametersValues *values = ParametersValues[static_cast<size_t>(type)].get();
      return values ? values->GetParameter(roleByte(type)) : nullptr;
    };
    if (GetGoboIAvailable()) {
      if (const TDeviceParameterValue *gobo = parameterAt(CHANNEL_GOBO1))
        rec.SetGoboId(gobo->Value3DData); // between slots the last gobo stays
    } else {
      rec.SetGoboId(0);
    }
    // Unlike the gobo, the prism is taken out (0 faces) when the value falls between slots.
    const TDeviceParameterValue *prism = GetPrismaAvailable() ? parameterAt(CHANNEL_PRISMA) : nullptr;
    rec.SetPrismaFaceCount(prism ? prism->Value3DData : 0);
    if (GetGoboRotAvailable()) {
      // The record itself stores the running angle. It must therefore survive from one call to the
      // next, and each call turns it by one step.
      int16_t angle = rec.GetGoboRotateAngle();
      rotate(valueAt(po, roleChannel(CHANNEL_GOBOROT)), angle);
      rec.SetGoboRotateAngle(angle);
    }
    if (GetPrismaRotAvailable()) {
      int16_t angle = rec.GetPrismaRotateAngle();
      rotate(valueAt(po, roleChannel(CHANNEL_PRISMAROT)), angle);
      rec.SetPrismaRotateAngle(angle);
    }
    return TKVis3bUpdateRef(rec);
  }

  if (isMatrixKind(kind) || isPixelListKind(kind)) {
    // Only the records built with the last create record exist; a geometry that grew since
    // then is cut to them until the next create record.
    const int32_t wanted = isMatrixKind(kind) ? matrixRecordsFor(matrixPixels(FLedFrameRows, FLedFrameCols))
                                              : wKVisLastArrayCnt;
    // Update3DLedFrameArray applies the same limit through its capacity check, so neither method
    // writes past the array.
    arraySize = std::min(wanted, static_cast<int32_t>(wKVis3bUpdateObjMatrixArray.size()));
    for (int32_t j = 0; j < arraySize; ++j) {
      TKVis3bUpdateObjMatrix &rec = wKVis3bUpdateObjMatrixArray[static_cast<size_t>(j)];
      rec.SetObjectId(objectId);
      rec.SetPosition(static_cast<uint16_t>(j));
    }
    if (arraySize > 0) {
      // Angles, opening and dimmer apply to the whole fixture and are set only in the first
      // record; the records after it carry pixels.
      TKVis3bUpdateObjMatrix &first = wKVis3bUpdateObjMatrixArray.front();
      if (isMatrixKind(kind)) {
        first.SetPanAngle(tenths(FCurrentPan));
        first.SetTiltAngle(tenths(FCurrentTilt));
        first.SetOpeningAngle(opening());
        // Only the moving and Ribalta kinds pass their dimmer channel on; the other matrix kinds
        // always send 255.
        const bool dimmed = (kind == 'G' || kind == 'H' || kind == 'R') && GetDimmerAvailable();
        first.SetDimmer(dimmed ? roleByte(CHANNEL_DIMMER) : 255);
      } else {
        first.SetDimmer(255);
      }
    }
    Update3DLedFrameArray(po);
    return TKVis3bUpdateRef(std::span<const TKVis3bUpdateObjMatrix>(wKVis3bUpdateObjMatrixArray.data(),
                                                                    static_cast<size_t>(arraySize)));
  }
  return {};
}

// ---------------------------------------------------------------------------------------------
// Pixel data

int32_t TDevice::Decode3DPixel(int32_t colorMode, const TProcessOutputExt &po, int64_t ch, int64_t k,
                               int32_t &r, int32_t &g, int32_t &b) {
  // Reads channels relative to ch, with -1 for those outside the output. The caller adds the
  // return value to ch to reach the next pixel.
  return ::Decode3DPixel(colorMode, [&](int64_t offset) { return valueAt(po, ch + offset); }, k, r, g, b);
}

// Walks the pixels in the order their channels run: the fill mode gives the place p for each one,
// the colour mode decodes its channels, and the bytes go into the record that covers p.
void TDevice::Update3DLedFrameArray(const TProcessOutputExt &po) {
  const int32_t records = static_cast<int32_t>(wKVis3bUpdateObjMatrixArray.size());
  const int64_t capacity = static_cast<int64_t>(records) * TKVis3bUpdateObjMatrix::PixelsPerRecord;
  const int32_t fill = FLedFrameFillMode;
  // A panel's map is packed: used entries fill places 0, 1, 2 and so on, matching the positions
  // sent at creation. For other fixtures an entry's index is its place in the matrix.
  const bool panelMap = fill == 4 && FixType == ftLEDPanel;
  const int64_t base = static_cast<int64_t>(StartChannel) + LedFrameStartChannel;
  // The same caps as in matrixPixels, so the walks below cover exactly the k pixels counted there.
  const int32_t rows = std::clamp(FLedFrameRows, 0, MAX_LED_PANEL_SIZE);
  const int32_t cols = std::clamp(FLedFrameCols, 0, MAX_LED_PANEL_SIZE);
  const size_t mapSize = aCustomLEDMap.size();

  int64_t k;
  if (fill == 5)
    k = LedFrameXYChannelList->GetCount();
  else if (panelMap)
    k = std::count_if(aCustomLEDMap.begin(), aCustomLEDMap.end(), [](int32_t e) { return e > 0; });
  else
    k = matrixPixels(rows, cols);

  // The first pixel's absolute channel: start channel 1 and LED start channel 1 give base 2 and ch
  // 1.
  int64_t ch = base - 1, p = 0, j = 0;
  int32_t x = 0, y = 0;
  size_t mapCursor = 0;
  for (int64_t i = 0; i < k; ++i) {
    switch (fill) {
    case 0:
      p = j++;
      break;
    case 1: {
      // Column by column: 2 rows of 3 fill the places 0, 3, 1, 4, 2, 5.
      const int64_t q = static_cast<int64_t>(y) * cols + x;
      if (q < k)
        p = q;
      if (++y >= rows) {
        y = 0;
        ++x;
      }
      break;
    }
    case 2: {
      // Rows in a snake: 2 rows of 3 fill 0, 1, 2, 5, 4, 3. At the end of a row only y moves, so
      // the next row starts below the last pixel.
      const int64_t q = static_cast<int64_t>(y) * cols + x;
      if (q < k)
        p = q;
      if (y % 2 == 0) {
        if (x < cols - 1) ++x; else ++y;
      } else {
        if (x > 0) --x; else ++y;
      }
      break;
    }
    case 3: {
      // Columns in a snake: 2 rows of 3 fill 0, 3, 4, 1, 2, 5.
      const int64_t q = static_cast<int64_t>(y) * cols + x;
      if (q < k)
        p = q;
      if (x % 2 == 0) {
        if (y < rows - 1) ++y; else ++x;
      } else {
        if (y > 0) --y; else ++x;
      }
      break;
    }
    case 4:
      if (panelMap) {
        while (mapCursor < mapSize && aCustomLEDMap[mapCursor] <= 0)
          ++mapCursor;
        if (mapCursor >= mapSize)
          return;
        // Map entries count channels from 1 at the first LED channel, so entry 1 gives base - 1.
        ch = base + aCustomLEDMap[mapCursor++] - 2;
        p = i;
      } else {
        const int64_t at = j++;
        // A map shorter than the matrix leaves the remaining places unused, like entries of 0.
        const int32_t entry = at < static_cast<int64_t>(mapSize) ? aCustomLEDMap[static_cast<size_t>(at)] : 0;
        if (entry <= 0)
          continue;
        ch = base + entry - 2;
        p = at;
      }
      break;
    case 5:
      // The listed channel is used as an absolute one; the fixture's start channel is not added.
      ch = LedFrameXYChannelList->Get(static_cast<int>(i))->Channel;
      p = i;
      break;
    default:
      break;
    }
    int32_t r = 0, g = 0, b = 0;
    // The advance matters to modes 0 to 3, whose pixels follow each other; modes 4 and 5 set ch
    // afresh for each pixel.
    ch += Decode3DPixel(LedFrameColorMode, po, ch, k, r, g, b);
    // A place beyond the records built (a geometry changed since) is not shown.
    if (p < 0 || p >= capacity)
      continue;
    // A record holds 300 pixels of 3 bytes, so place 301 is in record 1 at byte 3.
    uint8_t *data = wKVis3bUpdateObjMatrixArray[static_cast<size_t>(p / 300)].Data() + (p % 300) * 3;
    data[0] = asByte(r);
    data[1] = asByte(g);
    data[2] = asByte(b);
  }
}

// ---------------------------------------------------------------------------------------------
// Built-in 3D view

void TDevice::RefreshInternal3DScene(const TProcessOutputExt &po) {
  // Brings the built-in model up to date with values simulated earlier. Colour, pan and tilt are
  // not computed here, so Recalc3D has to run first for them to be current.
  ++wStrobeCount;
  if (!Model3d)
    return;
  T3DStageObject &model = *Model3d;
  const auto dmx = [&](int64_t ch) { return asByte(valueAt(po, ch)); };
  const TColor beam = FVis3dBlackOut ? clBlack : FVis3dColor;
  const uint8_t dimmer = GetDimmerAvailable() ? dmx(roleChannel(CHANNEL_DIMMER)) : 255;
  // Fills the model's values from neighbouring channels, starting at the first LED channel; those
  // past the end of the output read as 0.
  const auto consecutive = [&]() {
    const std::span<uint8_t> values = model.DMXValues();
    int64_t ch = static_cast<int64_t>(StartChannel) + LedFrameStartChannel - 1;
    for (uint8_t &v : values)
      v = dmx(ch++);
  };
  switch (model.ModelClass()) {
  case mc3dRibalta:
    model.SetTiltAngle(FCurrentTilt + 180);
    model.SetDimmer(dimmer);
    consecutive();
    model.Refresh(*this);
    break;
  case mc3dScan:
    // Half the travel is taken off, as in the scanner's update record, so the middle of the travel
    // is 0.
    model.SetPanAngle(FCurrentPan - Angle3DPan / 2.0);
    model.SetTiltAngle(FCurrentTilt - 225);
    model.SetColor(beam);
    break;
  case mc3dMovehead:
    model.SetPanAngle(FCurrentPan + 270);
    model.SetTiltAngle(FCurrentTilt + 180);
    model.SetColor(beam);
    break;
  case mc3dLedRGBRound:
  case mc3dLedRGBRect:
    model.SetColor(beam);
    break;
  case mc3dLedFrame:
    // Custom layouts take each value from the channel the model lists for it. The shorter of the
    // two spans limits the loop.
    if (FLedFrameFillMode == 4 || FLedFrameFillMode == 5) {
      const std::span<uint8_t> values = model.DMXValues();
      const std::span<const int32_t> channels = model.DMXChannels();
      const size_t n = std::min(values.size(), channels.size());
      for (size_t i = 0; i < n; ++i)
        values[i] = dmx(channels[i]);
    } else {
      consecutive();
    }
    model.Refresh(*this);
    break;
  case mc3dLedFrameZ:
    consecutive();
    model.Refresh(*this);
    break;
  case mc3dMoveheadPanel:
  case mc3dMoveheadPanelRound:
    model.SetPanAngle(FCurrentPan + 270);
    model.SetTiltAngle(FCurrentTilt + 180);
    // The pixel values are the raw channels, so the dimmer is handed over separately.
    model.SetDimmer(dimmer);
    consecutive();
    model.Refresh(*this);
    break;
  case mc3dBrut:
    model.SetRowCount(Row3d);
    model.SetColCount(Col3d);
    model.SetColor(beam);
    break;
  default:
    break;
  }
}

// Passes on geometry and layout settings, whereas RefreshInternal3DScene passes on live values. It
// is needed after such a setting changes.
void TDevice::RefreshInternal3DFixtures(int32_t maxLedWidth, int32_t maxLedHeight) {
  if (!Model3d)
    return;
  T3DStageObject &model = *Model3d;
  switch (model.ModelClass()) {
  case mc3dRibalta:
    model.SetRowCount(FLedFrameRows);
    model.SetColCount(FLedFrameCols);
    model.SetColorMode(LedFrameColorMode);
    model.SetFillMode(FLedFrameFillMode);
    break;
  case mc3dLedFrame:
    model.UpdateModel(*this, maxLedWidth, maxLedHeight);
    break;
  case mc3dLedFrameZ:
    model.SetPixelSize3d(PixelSize3d);
    model.SetRowCount(FLedFrameRows);
    model.SetColCount(FLedFrameCols);
    model.SetFillMode(FLedFrameFillMode);
    model.SetInvertHorizontal(LedFrameInvertHorizontal);
    model.SetInvertVertical(LedFrameInvertVertical);
    model.SetColorMode(LedFrameColorMode);
    break;
  case mc3dMoveheadPanel:
  case mc3dMoveheadPanelRound: {
    model.SetRowCount(FLedFrameRows);
    model.SetColCount(FLedFrameCols);
    model.SetFillMode(FLedFrameFillMode);
    if (model.ModelClass() == mc3dMoveheadPanel) {
      model.SetInvertHorizontal(LedFrameInvertHorizontal);
      model.SetInvertVertical(LedFrameInvertVertical);
    }
    model.SetColorMode(LedFrameColorMode);
    // The mask is optional. All pixels are visible except in mode 4, where a pixel needs a map
    // entry above 0; those beyond the end of the map are hidden.
    if (std::vector<bool> *visible = model.Pixels()) {
      const auto n = static_cast<size_t>(matrixPixels(FLedFrameRows, FLedFrameCols));
      visible->assign(n, true);
      if (FLedFrameFillMode == 4)
        for (size_t i = 0; i < n; ++i)
          (*visible)[i] = i < aCustomLEDMap.size() && aCustomLEDMap[i] > 0;
    }
    // Comes after the mask and the settings, so that the refresh works with the new ones.
    model.RefreshPixels();
    break;
  }
  case mc3dBrut:
    model.SetRowCount(Row3d);
    model.SetColCount(Col3d);
    break;
  default:
    break;
  }
}

// ---------------------------------------------------------------------------------------------
// Icon, report texts and light intensity

void TDevice::SetImage(const QString &image) {
  // Only marks the icon as stale; GetDeviceIcon draws it when it is next asked for.
  FImage = image;
  FDeviceIconStale = true;
}

const QImage &TDevice::GetDeviceIcon() const {
  // The drawn icon is cached, and the returned reference is to that cache, whose content changes
  // on the first call after SetImage.
  if (FDeviceIconStale) {
    QString icon = FImage;
    // An empty name has no first character to read.
    if (!icon.isEmpty())
      icon.replace(icon[0], QChar('X'));
    vandrelImageDrawToBitmap32(icon, FDeviceIcon);
    FDeviceIconStale = false;
  }
  return FDeviceIcon;
}

QString TDevice::GetLightIntensityForReport() const {
  return QString::number(LightIntensityLumens) + QStringLiteral(" lm");
}

QString TDevice::GetOpeningAngleForReport() const {
  // The text is a range such as "10 - 50" only with zoom and both angles set, otherwise the start
  // angle alone, or empty without one. It shows the stored setting, not the wide flood that
  // OpenAngle3DStartSent substitutes.
  if (OpenAngle3DStart > 0 && OpenAngle3DEnd > 0 && GetZoomAvailable())
    return QString::number(OpenAngle3DStart) + QStringLiteral(" - ") + QString::number(OpenAngle3DEnd);
  if (OpenAngle3DStart <= 0)
    return {};
  return QString::number(OpenAngle3DStart);
}

int32_t TDevice::GetLightIntensityPercent() const {
  int64_t percent;
  // With the simple beam the panel counts as one light and takes the plain calculation below.
  if (!wp3DExternalSimpleBeam && (FixType == ftMovingPanel || FixType == ftMovingPanelRound)) {
    // A moving panel's lumens are shared by its pixels.
    int64_t pixels;
    if (FLedFrameFillMode == 4)
      pixels = std::count_if(aCustomLEDMap.begin(), aCustomLEDMap.end(), [](int32_t e) { return e > 0; });
    else
      pixels = static_cast<int64_t>(FLedFrameRows) * FLedFrameCols;
    // Keeps the division valid for an empty map or a matrix without rows or columns.
    pixels = std::max<int64_t>(pixels, 1);
    // 100000 lumens over 25 pixels are 4000 each, which gives 20 percent.
    percent = Trunc(LightIntensityLumens / static_cast<double>(pixels) / 200.0);
  } else {
    // 200 lumens make one percent: 20000 give 100, and from 30000 on the cap of 150 applies.
    percent = LightIntensityLumens / 200;
  }
  return static_cast<int32_t>(std::min<int64_t>(percent, 150));
}
