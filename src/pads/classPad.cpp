/*
 * Plays a 16-bit position or a one-axis wave and sends it to fixtures and channels. Execute
 * decides from the tick count or the audio level whether a step is due; goNextPoint or stepOneAxis
 * works out the new x and y, and UpdateDMX pushes them into PadBuffer and lets writeOutputs send
 * them, each later target reading FBuffer entries further back. Bufferize pushes without sending.
 * Several setters rebuild that history unless StartUpdate holds it off. FSets owns the point sets,
 * and FActivePoints points to one of them.
 */
#include "pads/classPad.h"

#include "model/classProcessOutput.h"
#include "model/DMXColors.h"
#include "model/DMXPublic.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "platform/CommaText.h"
#include "platform/MessageHooks.h"
#include "platform/Random.h"
#include "platform/Rtl.h"
#include "ui/language.h"

#include <QFileInfo>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr uint16_t PAD_CENTRE = 32767;

uint8_t hi(uint16_t v) { return static_cast<uint8_t>(v >> 8); }
uint8_t lo(uint16_t v) { return static_cast<uint8_t>(v & 0xFF); }

// Moves v toward target by at most step without passing it.
uint16_t approach(uint16_t v, uint16_t target, int32_t step) {
  // The sum is taken in 32 bits, so it cannot wrap near the edge: 65000 + 2551 = 67551 is cut to
  // the target 65535.
  if (v < target)
    return static_cast<uint16_t>(std::min<int32_t>(v + step, target));
  if (v > target)
    return static_cast<uint16_t>(std::max<int32_t>(v - step, target));
  return v;
}

// A point file's point set, read whole; throws on anything that cannot be read. Null node when
// the document is not a point file.
struct TPointFile {
  TXMLDocument doc = GetNewXMLDocument();
  TXMLNode def;
  explicit TPointFile(const QString &fileName) {
    ReadKorvaneXMLFile(doc, fileName);
    def = doc->child("pointsdef");
  }
};
}  // namespace

TPad::TPad(const TPadRefs &refs) : FRefs(refs), FImage1(refs.Image1), FImage2(refs.Image2) {
  // Holds off the rebuild in SetLens until the fields are set. Reset then brings in the first,
  // empty point set, because its GotoZero asks for the active one.
  StartUpdate();
  FPadKind = pkPanTilt;
  FTimeFactor = 0;
  FUseWhiteChannel = FUseAmbarChannel = FUseUVChannel = true;
  SetLens(0);
  SetHeight(10);
  x = y = PAD_CENTRE;
  EndUpdate();
  Reset();
}

TPad::~TPad() = default;

bool TPad::isPointKind() const {
  switch (FPadKind) {
  case pkPanTilt:
  case pkLEDColor1:
  case pkLEDColor2:
  case pkXY:
  case pkXYColorIGoboI:
  case pkPanTiltPosition:
    return true;
  default:
    return false;
  }
}

// Relies on the four wave kinds standing next to each other in TPadKind; a new kind placed between
// them would count as a wave.
bool TPad::isOneAxisKind() const { return FPadKind >= pkPSine && FPadKind <= pkPStep; }

// A hand-edited configuration may hold any precision; the formulas are only sound for 0..100
// (outside it the sine and step periods divide by zero and glides run backwards).
int32_t TPad::clampedPrecision() const { return std::clamp(FPrecision, 0, 100); }

// ---------------------------------------------------------------------------------------------
// Running

// The stored interval and a playback's time factor may hold anything a file held: the product is
// taken in 64 bits, and at least one tick lies between two steps (an interval of 0 or less would
// step on every tick, also in audio mode where ticks are not counted).
int32_t TPad::effectiveInterval() const {
  // The factor is a percentage added to the interval: 10 with factor 50 gives 15, and with factor
  // -100 gives 0, which is raised to 1.
  int64_t interval = FInterval;
  if (FTimeFactor != 0)
    interval += static_cast<int64_t>(FInterval) * FTimeFactor / 100;
  return static_cast<int32_t>(std::clamp<int64_t>(interval, 1, INT32_MAX));
}

void TPad::Execute(bool forceChange, bool onlyForBuffer, bool AudioLevelOn) {
  if (!FEnabled)
    return;
  // Steps that only fill the buffer take no time, and an audio pad steps on level changes instead
  // of ticks.
  if (!onlyForBuffer && !FAudio)
    ++IntervalCount;
  const int32_t interval = effectiveInterval();
  bool step = forceChange;
  // Only a change of level counts: going on always steps, going off steps only with FAudio2x. A
  // level that stays on causes no further step.
  if (FAudio && AudioLevelOn != FLastAudioLevelOn && (FAudio2x || AudioLevelOn))
    step = true;
  if (IntervalCount >= interval || step) {
    if (isPointKind())
      goNextPoint(onlyForBuffer);
    else if (isOneAxisKind())
      stepOneAxis(onlyForBuffer);
    IntervalCount = 0;
  }
  FLastAudioLevelOn = AudioLevelOn;
}

void TPad::writeOrPush(bool onlyForBuffer) {
  if (onlyForBuffer)
    Bufferize();
  else
    UpdateDMX();
}

void TPad::goNextPoint(bool onlyForBuffer) {
  // The largest move per step on the longer axis: precision 0 gives 2551, 50 gives 1276 and 100
  // gives 1. The + 1 keeps a glide moving at full precision.
  const int32_t s = static_cast<int32_t>(Trunc((100 - clampedPrecision()) / 100.0 * 2550)) + 1;
  TPadPoints *points = GetActivePoints();
  const int n = points->Count();
  if (n == 0)
    return;
  // -1 marks a fresh start, set by GotoZero. Play begins on point 0, and CanChange lets the glide
  // below raise Sequence to 0 and head for point 1 in this same step.
  if (Sequence == -1) {
    x = (*points)[0].x;
    y = (*points)[0].y;
    CanChange = true;
  } else if (Sequence > n - 1) {
    // The active set may have shrunk or been switched since the last step, so an index past its
    // end starts over.
    Sequence = 0;
  }
  if (FTrajectory) {
    // Sequence is the point the glide leaves and moves on only after the previous step has reached
    // its target.
    if (CanChange) {
      CanChange = false;
      ++Sequence;
      if (Sequence > n - 1)
        Sequence = 0;
    }
    int t = Sequence + 1;
    // Past the last point the glide heads back to point 0 with FLoop; without it the target stays
    // the last point, where the position comes to rest.
    if (t > n - 1)
      t = FLoop ? 0 : n - 1;
    const uint16_t tx = (*points)[t].x, ty = (*points)[t].y;
    const int32_t dx = std::abs(int32_t(x) - int32_t(tx));
    const int32_t dy = std::abs(int32_t(y) - int32_t(ty));
    if (dx == 0 && dy == 0) {
      UpdateDMX();
      return;
    }
    int32_t sx, sy;
    // The longer axis moves by s and the other in proportion, so both follow a straight line:
    // distances 10000 and 5000 with s = 2551 give steps of 2551 and 1275. The distances are
    // measured afresh each step, so the lost fraction does not add up.
    if (dx > dy) {
      sx = s;
      sy = static_cast<int32_t>(Trunc(static_cast<double>(dy * s) / dx));
    } else {
      sx = static_cast<int32_t>(Trunc(static_cast<double>(dx * s) / dy));
      sy = s;
    }
    x = approach(x, tx, sx);
    y = approach(y, ty, sy);
    writeOrPush(onlyForBuffer);
    CanChange = x == tx && y == ty;
    return;
  }
  // Reached only without FTrajectory, so gliding wins over random. A random jump may land on the
  // same point again, and FLoop has no say in it.
  if (FRandom) {
    Sequence = FRefs.Random ? FRefs.Random->Random(n) : Random(n);
  } else {
    ++Sequence;
    // Without FLoop the index stays on the last point and each further step sends that point
    // again.
    if (Sequence > n - 1)
      Sequence = FLoop ? 0 : n - 1;
  }
  x = (*points)[Sequence].x;
  y = (*points)[Sequence].y;
  writeOrPush(onlyForBuffer);
}

void TPad::stepOneAxis(bool onlyForBuffer) {
  const int32_t A = FAmplitude, B = FBasePoint, P = clampedPrecision();
  int32_t v = 0;
  switch (FPadKind) {
  case pkPSine:
    ++EffectCount;
    // One wave takes about 2 * pi * (P + 5) steps: some 31 at precision 0 and 660 at precision
    // 100.
    v = static_cast<int32_t>(Trunc(std::sin(EffectCount / static_cast<double>(P + 5)) * A)) + B;
    break;
  case pkPRamp1:
  case pkPRamp2: {
    const int32_t c = EffectCount;
    // Runs from about -A to +A as c goes from 0 to 99. With A = 128 and B = 127, c = 0 gives -129
    // + 127 = -2, which the clamp below turns into 0, and c = 99 gives 126 + 127 = 253.
    const int32_t r = static_cast<int32_t>(Trunc((c - 50) / 99.0 * A * 2));
    // The second ramp is the first one mirrored, so it falls where the other rises: the same -2
    // and 253 become 258, clamped to 255, and 3.
    v = FPadKind == pkPRamp1 ? r + B : 2 * A - (r + B);
    // A higher precision makes the ramp shorter here: precision 0 adds 1 per step, while 100 adds
    // 26, giving 0, 26, 52, 78, 104 and then 0 again.
    EffectCount = c > 99 ? 0 : static_cast<uint16_t>(c + P / 4 + 1);
    break;
  }
  case pkPStep:
    ++EffectCount;
    // The looped step is high for one step in Count + 1. With four channels that is one step in
    // five, and with a buffer of 1 the peak moves from channel to channel.
    if (FLoop) {
      if (EffectCount > SelectedChannels.Count())
        EffectCount = 0;
      v = EffectCount == 0 ? B + A : B - A;
    } else {
      // A square wave of P + 2 steps: precision 10 gives 6 high and 6 low, precision 1 gives 1
      // high and 2 low.
      v = EffectCount % (P + 2) < (P + 2) / 2 ? B + A : B - A;
    }
    break;
  default:
    return;
  }
  // The wave is one byte, kept in the low half of y; writeChannels therefore reads lo(b.y) for
  // these kinds and the high byte for the others.
  y = static_cast<uint16_t>(std::clamp(v, 0, 255));
  writeOrPush(onlyForBuffer);
}

void TPad::AddPoint(uint16_t px, uint16_t py) {
  // Shifts the whole history one entry back and drops the oldest. Source and destination overlap,
  // which memmove allows and memcpy does not.
  std::memmove(&PadBuffer[1], &PadBuffer[0], MAX_PAD_BUFFER * sizeof(PadPointRecord));
  PadBuffer[0] = {px, py};
}

void TPad::Bufferize() {
  if (isPointKind())
    AddPoint(x, y);
  else if (isOneAxisKind())
    AddPoint(0, y);
}

void TPad::UpdateDMX() {
  if (isPointKind())
    AddPoint(x, y);
  else if (isOneAxisKind())
    AddPoint(0, y);
  else
    return;
  // The push above must come first, since the outputs are read from PadBuffer and not from x and
  // y.
  writeOutputs();
}

void TPad::writeChannels(const TIntList &list, int &d, bool useX) {
  // A negative delay (only a hand-edited configuration holds one) keeps every target on the
  // newest position.
  const int delay = std::max(FBuffer, 0);
  TDMXArray &channels = FRefs.ProcessOutput->channels;
  const bool oneAxis = isOneAxisKind();
  // The channels lie all over the output: each is asked for a stretch ahead of its write.
  constexpr size_t kAhead = 16;
  const std::vector<int32_t> &items = list.Items();
  const size_t n = items.size();
  const auto ahead = [&](size_t k) {
    if (k < n)
      FRefs.ProcessOutput->PrefetchForWrite(items[k]);
  };
  // Asks for the first 16 channels; from there on the loop below asks for the one 16 places ahead
  // of each write.
  for (size_t k = 0; k < std::min(kAhead, n); ++k)
    ahead(k);
  for (size_t k = 0; k < n; ++k) {
    ahead(k + kAhead);
    const int32_t c = items[k];
    const PadPointRecord &b = PadBuffer[static_cast<size_t>(d)];
    if (c >= 1 && c <= CHANNEL_COUNT_CONST) {
      const int32_t value = oneAxis ? lo(b.y) : useX ? hi(b.x) : hi(b.y);
      channels[static_cast<size_t>(c)] = value;
      // A buffer that lists its set channels keeps its list true.
      FRefs.ProcessOutput->MarkChannel(c);
    }
    // Runs for a channel out of range too, so the ones after it keep their delay. At the end of
    // the history d stays put: a delay of 200 gives 0, 200, 400, 400.
    if (d + delay <= MAX_PAD_BUFFER)
      d += delay;
  }
}

void TPad::writeColor(const TDevice &device, const QImage *image, const PadPointRecord &at) const {
  TProcessOutput &po = *FRefs.ProcessOutput;
  // The pictures are made once and never change afterwards, so reading them needs no lock.
  if (!image || image->width() < 256 || image->height() < 256)
    return;
  // The high bytes run from 0 to 255, which is why a smaller picture is turned away above.
  const QRgb pixel = image->pixel(hi(at.x), hi(at.y));
  const uint8_t r = static_cast<uint8_t>(qRed(pixel)), g = static_cast<uint8_t>(qGreen(pixel)),
                b = static_cast<uint8_t>(qBlue(pixel));
  // An IsForSuperColor fixture gets no RGB from here, but its white, amber and UV channels are
  // still written below.
  if (!device.IsForSuperColor)
    device.SetRGB(po, r, g, b, true, 0, 0);
  if (device.GetWhiteAvailable() && FUseWhiteChannel)
    device.SetWhite(po, GetW(r, g, b));
  if (device.GetAmbarAvailable() && FUseAmbarChannel)
    device.SetAmbar(po, GetA(r, g));
  if (device.GetUVAvailable() && FUseUVChannel)
    device.SetUV(po, GetU(r, g, b));
}

// The pan offset of fixture i of count under the lens. Any lens a file holds: the product is taken
// in 64 bits (the half-step of an even count in double precision, bounded before it becomes an
// integer), and an offset beyond a whole pan range is a whole pan range, since the pan clamps to
// 1..254 anyway.
int32_t TPad::lensOffset(int count, int i) const {
  constexpr int64_t BOUND = 256;
  // The offsets lie evenly around the middle and fall with i. With lens 10, five fixtures get 20,
  // 10, 0, -10, -20 and four get 15, 5, -5, -15.
  const int centre = count / 2;
  if (count % 2 == 1)
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(centre - i) * FLens, -BOUND, BOUND));
  const double offset = (centre - 0.5 - i) * static_cast<double>(FLens);
  return static_cast<int32_t>(Trunc(std::clamp(offset, -double(BOUND), double(BOUND))));
}

void TPad::writeOutputs() {
  if (!FRefs.ProcessOutput)
    return;
  TProcessOutput &po = *FRefs.ProcessOutput;
  const int delay = std::max(FBuffer, 0);
  int d = 0;
  // Called for each listed name, found or not, so a missing fixture leaves a gap and does not
  // shift the ones behind it.
  auto advance = [&d, delay] {
    if (d + delay <= MAX_PAD_BUFFER)
      d += delay;
  };
  auto device = [this](const QString &name) -> const TDevice * {
    return FRefs.Devices ? FRefs.Devices->GetDevice(name) : nullptr;
  };
  switch (FPadKind) {
  case pkPanTilt: {
    const int count = static_cast<int>(FSelectedDevicesList.size());
    for (int i = 0; i < count; ++i) {
      const PadPointRecord &b = PadBuffer[static_cast<size_t>(d)];
      if (const TDevice *dev = device(FSelectedDevicesList[i])) {
        // The lens moves only the coarse byte, and the fine byte goes out unchanged. The sum is an
        // int, so it can pass 0 or 255 before the clamp brings it back.
        const auto pan = static_cast<uint8_t>(std::clamp(hi(b.x) + lensOffset(count, i), 1, 254));
        dev->SetPanTilt(po, pan, hi(b.y), lo(b.x), lo(b.y));
        if (dev->HasPanTilt2())
          dev->SetPanTilt2(po, pan, hi(b.y), lo(b.x), lo(b.y));
      }
      advance();
    }
    break;
  }
  case pkLEDColor1:
  case pkLEDColor2: {
    const QImage *image = FPadKind == pkLEDColor1 ? FImage1 : FImage2;
    for (const QString &name : FSelectedDevicesList) {
      if (const TDevice *dev = device(name))
        writeColor(*dev, image, PadBuffer[static_cast<size_t>(d)]);
      advance();
    }
    break;
  }
  case pkPSine:
  case pkPRamp1:
  case pkPRamp2:
  case pkPStep:
    writeChannels(SelectedChannels, d, false);
    break;
  case pkXY:
    writeChannels(SelectedChannelsY, d, false);
    // Both lists start from the newest position; without this the X channels would carry on at the
    // delay where the Y channels ended.
    d = 0;
    writeChannels(SelectedChannelsX, d, true);
    break;
  case pkXYColorIGoboI:
    for (const QString &name : FSelectedDevicesList) {
      const PadPointRecord &b = PadBuffer[static_cast<size_t>(d)];
      if (const TDevice *dev = device(name))
        dev->SetColorIGoboI(po, hi(b.x), hi(b.y));
      advance();
    }
    break;
  case pkPanTiltPosition:
    for (const QString &name : FSelectedDevicesList) {
      const PadPointRecord &b = PadBuffer[static_cast<size_t>(d)];
      const TDevice *dev = device(name);
      // FHeigth counts tenths, so the default 10 is passed as 1.0.
      if (dev && FRefs.MoveheadGotoPositionXYZList)
        FRefs.MoveheadGotoPositionXYZList->SetPadPosition(*dev, po, b.x, b.y, static_cast<float>(FHeigth / 10.0));
      advance();
    }
    break;
  default:
    break;
  }
}

void TPad::ResetArray() {
  // Forced steps fill the 500 entries with the path as it would have been played, so delayed
  // targets have a history at once. This moves Sequence and EffectCount on, and does nothing while
  // the pad is disabled, since Execute returns early.
  if (FBuffer > 0) {
    for (int i = 0; i <= MAX_PAD_BUFFER; ++i)
      Execute(true, true, false);
  } else {
    PadPointRecord v{0, 0};
    if (FPadKind == pkPanTilt) {
      if (FActivePoints && FActivePoints->Count() > 0)
        v = {(*FActivePoints)[0].x, (*FActivePoints)[0].y};
      else
        v = {x, y};
    }
    // Entry 0 is left out because UpdateDMX pushes the current position there and moves the old
    // one to entry 1.
    std::fill(PadBuffer.begin() + 1, PadBuffer.end(), v);
  }
  UpdateDMX();
}

// EndUpdate does not make up for rebuilds skipped during an update; a caller that needs one must
// start it afterwards.
void TPad::rebuild() {
  if (!FUpdating)
    ResetArray();
}

void TPad::GotoZero() {
  // Makes the next goNextPoint begin on the first point, whatever position is set below.
  Sequence = -1;
  TPadPoints *points = GetActivePoints();
  if (points->Count() == 0) {
    x = y = PAD_CENTRE;
    return;
  }
  if (FBuffer > 0) {
    // With a delay in use the position stays on the newest history entry instead of jumping to the
    // first point.
    x = PadBuffer[0].x;
    y = PadBuffer[0].y;
  } else {
    x = (*points)[0].x;
    y = (*points)[0].y;
  }
  CanChange = false;
}

void TPad::Reset() {
  // FUpdating is a flag and not a counter, so the EndUpdate below also ends an update the caller
  // had begun.
  StartUpdate();
  EffectCount = 0;
  IntervalCount = 0;
  FBasePoint = 127;
  FAmplitude = 128;
  SetPrecision(0);
  SetTrajectory(true);
  SetRandom(false);
  FLoop = true;
  // A running pad still sends once here, because SetEnabled calls ResetArray whether or not an
  // update is open. The target lists must therefore be cleared after it.
  SetEnabled(false);
  SetInterval(10);
  SetBuffer(0);
  GotoZero();
  FSelectedDevicesList.clear();
  SelectedChannelsX.Clear();
  SelectedChannelsY.Clear();
  SelectedChannels.Clear();
  EndUpdate();
}

void TPad::ResetForPlayback() {
  EffectCount = 0;
  IntervalCount = 0;
  if (!FEnabled)
    return;
  // Order matters: ResetArray may play 500 steps ahead, GotoZero takes the sequence back to its
  // start, and the forced Execute sends the first step without waiting for the interval.
  ResetArray();
  GotoZero();
  Execute(true, false, false);
}

// ---------------------------------------------------------------------------------------------
// Settings

void TPad::SetEnabled(bool b) {
  // Setting the same state again must not restart a running pad.
  if (b == FEnabled)
    return;
  // Has to be set before ResetArray, whose Execute calls do nothing on a disabled pad.
  FEnabled = b;
  IntervalCount = 0;
  EffectCount = 0;
  ResetArray();
  GotoZero();
}

void TPad::SetInterval(int32_t n) {
  FInterval = n;
  IntervalCount = 0;
  EffectCount = 0;
  rebuild();
}

void TPad::SetPrecision(int32_t n) {
  FPrecision = n;
  IntervalCount = 0;
  EffectCount = 0;
  rebuild();
}

void TPad::SetTrajectory(bool b) {
  FTrajectory = b;
  rebuild();
}

void TPad::SetRandom(bool b) {
  FRandom = b;
  rebuild();
}

void TPad::SetBuffer(int32_t n) {
  FBuffer = n;
  rebuild();
}

void TPad::SetLens(int32_t n) {
  FLens = n;
  rebuild();
}

void TPad::SetHeight(int32_t n) { FHeigth = std::clamp(n, 0, 100); }

void TPad::SetSelectedDevicesList(const QStringList &list) {
  FSelectedDevicesList = CommaTextToList(ListToCommaText(list));
}

// ---------------------------------------------------------------------------------------------
// Point sets

TPadPoints *TPad::addSet() {
  // Each set has its own allocation, so pointers to the others stay valid when the vector grows.
  // The caller decides whether the new set becomes active.
  FSets.push_back(std::make_unique<TPadPoints>());
  return FSets.back().get();
}

void TPad::Add() {
  FActivePoints = addSet();
  rebuild();
}

void TPad::Delete() {
  const int index = GetActivePointsIndex();
  // Cleared first, as it may point into the set about to be destroyed.
  LastPoint = nullptr;
  FSets.erase(FSets.begin() + index);
  if (FSets.empty())
    FActivePoints = addSet();
  else
    FActivePoints = FSets[static_cast<size_t>(index > 0 ? index - 1 : Count() - 1)].get();
}

void TPad::ClearPoints() {
  LastPoint = nullptr;
  GetActivePoints()->Clear();
}

void TPad::Next() {
  const int n = Count();
  if (n == 0)
    return;
  FActivePoints = FSets[static_cast<size_t>((GetActivePointsIndex() + 1) % n)].get();
  GotoZero();
}

void TPad::Prior() {
  const int n = Count();
  if (n == 0)
    return;
  // Adding n keeps the remainder from going negative: from index 0 of 4 sets, (0 + 3) % 4 = 3.
  FActivePoints = FSets[static_cast<size_t>((GetActivePointsIndex() + n - 1) % n)].get();
  GotoZero();
}

void TPad::changePoints(int i) {
  if (FSets.empty() || i < 0 || i > 255)
    return;
  // Spreads 0..254 evenly over the sets: with four sets, 63 gives 0 and 64 gives 1. The value 255
  // gives Count(), which the check below rejects, so the active set stays.
  const int index = i * Count() / 255;
  if (index < Count())
    FActivePoints = FSets[static_cast<size_t>(index)].get();
  GotoZero();
}

void TPad::SetActivePoints(TPadPoints *set) {
  // Only a set this pad owns is taken; any other pointer leaves the active set as it was.
  for (const auto &s : FSets)
    if (s.get() == set)
      FActivePoints = set;
  rebuild();
}

void TPad::SetActivePointsIndex(int n) {
  if (n >= 0 && n < Count())
    FActivePoints = FSets[static_cast<size_t>(n)].get();
  rebuild();
}

TPadPoints *TPad::GetActivePoints() {
  // Never returns null: with nothing active it picks the first set or creates an empty one, so
  // even a plain query can add a set.
  if (!FActivePoints)
    FActivePoints = FSets.empty() ? addSet() : FSets.front().get();
  return FActivePoints;
}

int TPad::GetActivePointsIndex() {
  const TPadPoints *active = GetActivePoints();
  for (int i = 0; i < Count(); ++i)
    if (FSets[static_cast<size_t>(i)].get() == active)
      return i;
  return -1;
}

void TPad::AddCurrentPoint() {
  TPadPoints *points = GetActivePoints();
  // A point that getPoint finds for this position is moved onto it; only otherwise is a new one
  // added.
  if (TPadPoint *p = points->getPoint(x, y)) {
    p->x = x;
    p->y = y;
  } else {
    points->AddPoint(x, y);
  }
}

void TPad::GotoPoint(int i) {
  TPadPoints *points = GetActivePoints();
  if (i < 0 || i >= points->Count())
    return;
  // Sequence is left alone, so a running pad carries on from its old place in the set.
  x = (*points)[i].x;
  y = (*points)[i].y;
  UpdateDMX();
}

void TPad::Duplicate(TPad *target) const {
  // Copying onto itself would clear the sets before they are read.
  if (!target || target == this)
    return;
  target->Clear();
  for (const auto &s : FSets) {
    TPadPoints *copy = target->addSet();
    s->Duplicate(copy);
    target->FActivePoints = copy;
  }
  // A source without sets still leaves the target with one empty, active set.
  target->GetActivePoints();
}

void TPad::Clear() {
  LastPoint = nullptr;
  FActivePoints = nullptr;
  FSets.clear();
}

// ---------------------------------------------------------------------------------------------
// Point files

void TPad::SavePoints(const QString &fileName, bool autoload) {
  TPadPoints *points = GetActivePoints();
  QString name = fileName;
  // "tour" becomes "tour.points", while "tour.xml" and a name ending in a dot stay as typed.
  if (QFileInfo(name).suffix().isEmpty() && !name.endsWith(u'.'))
    name += QStringLiteral(".points");
  TXMLDocument doc = GetNewXMLDocument();
  TXMLNode def = doc->append_child("pointsdef");
  setAttributeBoolLower(def, "autoload", autoload);
  points->getXML(def);
  WriteKorvaneXMLFile(doc, name);
}

bool TPad::LoadPoints(const QString &fileName) {
  // Read into a local set, so an exception on the way leaves the pad untouched.
  TPadPoints read;
  try {
    TPointFile file(fileName);
    const TXMLNode points = FindNode(file.def, "points");
    if (!points)
      return false;
    read.Define(points);
  } catch (const std::exception &) {
    pErr(lErrInvalidFile);
    return false;
  }
  appendSet(read);
  return true;
}

void TPad::appendSet(const TPadPoints &read) {
  // Rewinds first, so the next step starts on point 0 of the new set and not at the old index.
  GotoZero();
  TPadPoints *set = addSet();
  read.Duplicate(set);
  FActivePoints = set;
}

void TPad::AutoLoad(const QString &folder) {
  try {
    QStringList files;
    GetFiles(folder + QStringLiteral("points"), QStringLiteral("points"), files, true, true, false);
    for (const QString &f : files) {
      TPointFile file(f);
      const TXMLNode points = FindNode(file.def, "points");
      if (!file.def || !getAttributeBoolean(file.def, "autoload", false) || !points)
        continue;
      TPadPoints read;
      read.Define(points);
      appendSet(read);
    }
  } catch (const std::exception &) {
    // A file that cannot be read ends the pass; the sets loaded so far stay.
  }
}

void TPad::LoadDefaults() {
  AutoLoad(wpBaseDir);
  if (FSets.empty())
    Add();
}

// ---------------------------------------------------------------------------------------------
// Nudges

void TPad::afterNudge(bool moved) {
  // A refused change sends nothing and adds no entry to the history.
  if (moved)
    UpdateDMX();
}

namespace {
// Moves v by delta when it stays inside 0..65535; false when it would leave the field.
bool nudge(uint16_t &v, int delta) {
  // A move over the edge is refused whole, not cut short: 65300 + 256 = 65556 leaves 65300.
  const int moved = v + delta;
  if (moved < 0 || moved > 65535)
    return false;
  v = static_cast<uint16_t>(moved);
  return true;
}
}  // namespace

// 256 is one unit of the high byte, so the coarse moves keep the fine byte.
void TPad::AddPan() { afterNudge(nudge(x, 256)); }
void TPad::DecPan() { afterNudge(nudge(x, -256)); }
void TPad::AddFinePan() { afterNudge(nudge(x, 1)); }
void TPad::DecFinePan() { afterNudge(nudge(x, -1)); }
void TPad::AddTilt() { afterNudge(nudge(y, 256)); }
void TPad::DecTilt() { afterNudge(nudge(y, -256)); }
void TPad::AddFineTilt() { afterNudge(nudge(y, 1)); }
void TPad::DecFineTilt() { afterNudge(nudge(y, -1)); }

namespace {
// Replaces the high or the low byte of v; false when i is not a byte.
bool setByte(uint16_t &v, int i, bool high) {
  if (i < 0 || i > 255)
    return false;
  // With v = 0x1234 and i = 0xAB, the high case gives 0xAB34 and the low case 0x12AB.
  v = high ? static_cast<uint16_t>((i << 8) | (v & 0xFF)) : static_cast<uint16_t>((v & 0xFF00) | i);
  return true;
}
}  // namespace

void TPad::SetPan(int i) { afterNudge(setByte(x, i, true)); }
void TPad::SetTilt(int i) { afterNudge(setByte(y, i, true)); }
void TPad::SetFinePan(int i) { afterNudge(setByte(x, i, false)); }
void TPad::SetFineTilt(int i) { afterNudge(setByte(y, i, false)); }

// ---------------------------------------------------------------------------------------------
// Persistence and fixtures

void TPad::getXML(TXMLNode parent) const {
  TXMLNode pad = AddChild(parent, "pad");
  for (const auto &s : FSets)
    s->getXML(pad);
}

void TPad::Define(TXMLNode node) {
  // Collected aside, so a set that throws while being read leaves the present ones in place. A
  // node not named "pad" yields none, and the pad ends up with a single empty set.
  std::vector<std::unique_ptr<TPadPoints>> read;
  if (NodeName(node) == QLatin1String("pad")) {
    for (TXMLNode child = node.first_child(); child; child = child.next_sibling()) {
      if (child.type() != pugi::node_element)
        continue;
      auto set = std::make_unique<TPadPoints>();
      set->Define(child);
      read.push_back(std::move(set));
    }
  }
  LastPoint = nullptr;
  // Destroys the old sets, so FActivePoints dangles until the next line sets it anew.
  FSets = std::move(read);
  FActivePoints = FSets.empty() ? addSet() : FSets.back().get();
}

void TPad::RemoveDeviceFromAnyPad(const QString &name) {
  for (int i = 0; i < FSelectedDevicesList.size(); ++i)
    if (SameText(FSelectedDevicesList[i], name)) {
      FSelectedDevicesList.removeAt(i);
      break;
    }
  // The channels come from the fixture itself, so this must run while the fixture is still in the
  // device list; afterwards only its name would be removed.
  const TDevice *dev = FRefs.Devices ? FRefs.Devices->GetDevice(name) : nullptr;
  if (!dev)
    return;
  // A fixture at channel 10 with 4 channels covers 10 to 13.
  for (int32_t c = dev->StartChannel; c <= dev->StartChannel + dev->ChannelCount - 1; ++c)
    for (TIntList *list : {&SelectedChannelsX, &SelectedChannelsY, &SelectedChannels}) {
      const int i = list->Find(c);
      if (i >= 0)
        list->Delete(i);
    }
}
