/*
 * Holds a fixture's defaults, names its channels, sizes its LED map and writes its levels into
 * output buffers. Most setters start from a channel type: roleChannel checks the type's flag in
 * ChannelAvalability, takes its fixture channel from ChannelType and adds StartChannel, and a
 * result outside the output space is dropped without an error. Macros and extra dimmers skip the
 * roles and address fixture channels directly, with the same range check. Columns and fill mode
 * must be set before the rows, because setting the rows is what resizes the custom pixel map.
 * ResetWizardColors finds colour-wheel values only once the wheel role and its value list are in
 * place.
 */
#include "model/classDevice.h"

#include "model/ChannelProcessing.h"
#include "model/ManualLevelQueue.h"
#include "model/classProcessOutput.h"
#include "model/DMXColors.h"
#include "platform/Rtl.h"

#include <algorithm>

namespace {
// Fixture channel c of a fixture at start s is absolute channel s + c - 1; both come from files
// and editors and may be anything, so the sum is taken wide.
inline int64_t absoluteChannel(int32_t start, int64_t fixtureChannel) {
  return static_cast<int64_t>(start) + fixtureChannel - 1;
}
// Takes the 64-bit sum, so the test comes before any narrowing to an index. Buffers are indexed by
// the channel number itself, which is why 0 is refused and CHANNEL_COUNT_CONST is still accepted.
inline bool inOutputSpace(int64_t ch) { return ch >= 1 && ch <= CHANNEL_COUNT_CONST; }

// A transparent 32 x 32 picture. Every fixture starts with copies of one, which share its
// pixels until a fixture draws into its own.
QImage bitmap32() {
  static const QImage blank = [] {
    QImage image(32, 32, QImage::Format_ARGB32);
    // QImage leaves newly allocated pixels uninitialised, so without the fill the blank picture
    // would show random content.
    image.fill(Qt::transparent);
    return image;
  }();
  return blank;
}

// Names of the channels of an LED panel by pixel colour mode, for the position k (from 1)
// counted from the first pixel channel; nullptr where the mode names nothing.
const char *ledChannelName(int colorMode, int64_t k) {
  // The tables are indexed by the remainder, so a pixel's last channel stands first. In mode 2, k
  // = 1 gives "R", k = 2 gives "G" and k = 3 gives remainder 0, "B". k must not be negative, or
  // the remainder would index before the table; pAutoChannelName starts at the first pixel channel
  // or later, so it passes 1 or more.
  static const char *const kRGB[3] = {"B", "R", "G"};   // k mod 3 = 0, 1, 2
  static const char *const kCMY[3] = {"Y", "C", "M"};
  static const char *const kBRG[3] = {"G", "B", "R"};
  static const char *const kGBR[3] = {"R", "G", "B"};
  static const char *const kRBG[3] = {"G", "R", "B"};
  static const char *const kBGR[3] = {"R", "B", "G"};
  static const char *const kGRB[3] = {"B", "G", "R"};
  static const char *const kYMC[3] = {"C", "Y", "M"};
  static const char *const kRGBD[4] = {"Dimmer", "R", "G", "B"}; // k mod 4 = 0, 1, 2, 3
  static const char *const kDRGB[4] = {"B", "Dimmer", "R", "G"};
  static const char *const kRGBW[4] = {"W", "R", "G", "B"};
  static const char *const kRGBA[4] = {"A", "R", "G", "B"};
  static const char *const kWRGB[4] = {"B", "W", "R", "G"};
  static const char *const kRGBAW[5] = {"W", "R", "G", "B", "A"}; // k mod 5
  static const char *const kRGBWA[5] = {"A", "R", "G", "B", "W"};
  switch (colorMode) {
  case 0:
    return "LED";
  case 1: case 9: case 10: case 16: case 17: case 18: case 19: case 20: case 22: case 25: case 26:
    return "RGB";
  case 2: case 5: case 8:
    return kRGB[k % 3];
  case 3:
    return kRGBD[k % 4];
  case 4:
    return kDRGB[k % 4];
  case 6: case 7:
    return kCMY[k % 3];
  case 11:
    return kBRG[k % 3];
  case 12:
    return kGBR[k % 3];
  case 13:
    return kRBG[k % 3];
  case 14:
    return kBGR[k % 3];
  case 15:
    return kGRB[k % 3];
  case 21:
    return kRGBW[k % 4];
  case 23: case 24:
    return kYMC[k % 3];
  case 27:
    return kRGBA[k % 4];
  case 28:
    return kRGBAW[k % 5];
  case 29:
    return kRGBWA[k % 5];
  case 30:
    return kWRGB[k % 4];
  default:
    // With nullptr, pAutoChannelName leaves the channel's present name as it is.
    return nullptr;
  }
}
} // namespace

TDevice::TDevice() {
  wKVisLastArrayCnt = 0;
  gridx = 0;
  gridy = 0;
  // At this point no role is available and no value list exists, so the slots get their colour
  // components and a wheel value of 0. Call ResetWizardColors again after the wheel's values are
  // loaded.
  ResetWizardColors(true);
  Reset3DValues();

  // The visualiser records start with their length and identifier; the LED-panel buffers start
  // empty and are built with the create record.

  Color3d = RGBColor(255, 255, 255);
  InvertPan3d = false;
  InvertTilt3d = false;
  Angle3DPan = 540;
  Angle3DTilt = 270;
  Strobe3dCloseStart = 10;
  Strobe3dCloseEnd = 20;
  Strobe3dStrobeStart = 21;
  Strobe3dStrobeEnd = 254;
  OnlyFor3D = false;
  OpenAngle3DStart = 10;
  OpenAngle3DEnd = 15;
  Time3dPan = 50;
  Time3dTilt = 50;
  Wash3dLinear = true;
  // Stored as lumens: 100 percent becomes 100 * 200 = 20,000.
  SetLightIntensityPercent(100);
  LightDistance = 30;
  FixType = ftNone;

  // Types without a family keep a null pointer, so code that indexes ParametersValues by type has
  // to test the entry before using it.
  for (int t = 0; t <= LAST_CHANNEL; ++t)
    if (GlobalChannelDefinition[static_cast<size_t>(t)].Family != cfNone)
      ParametersValues[static_cast<size_t>(t)] = std::make_unique<TDeviceParametersValues>();

  PTCorrPan = PTCorrFinePan = PTCorrTilt = PTCorrFineTilt = 127;
  WizardGroup = -1;
  LedFrameColorCorrection = false;
  LedFrameColorCorrectionC = LedFrameColorCorrectionM = LedFrameColorCorrectionY = 200;
  Row3d = 2;
  Col3d = 2;
  PixelSize3d = 100;
  LedFrameUseZ = false;
  LedFrameZ = 1;
  RingCount = 2;

  FLastColorValue = 255;
  FLastGoboValue = 255;

  FLastColorBitmap = bitmap32();
  FLastGoboBitmap = bitmap32();
  FUIBitmap = bitmap32();
  FDeviceIcon = bitmap32();
}

// The value lists and the LED channel map go with their unique_ptr members. LedFrame and Model3d
// are plain pointers to objects owned elsewhere and are not freed here.
TDevice::~TDevice() = default;

// ---------------------------------------------------------------------------------------------
// Roles

bool TDevice::HasAnyPanTilt() const {
  // Second-head roles do not count here; a fixture with nothing but pan 2 or tilt 2 answers false
  // and is found through HasPanTilt2.
  return (GetPanAvailable() || GetFinePanAvailable() || GetTiltAvailable() || GetFineTiltAvailable()) &&
         !IsForSuperColor;
}

bool TDevice::HasPanTilt2() const {
  return GetPan2Available() || GetTilt2Available() || GetFinePan2Available() || GetFineTilt2Available();
}

TChannelTypeDevice TDevice::GetChannelTypeDevice() const {
  TChannelTypeDevice d;
  d.OnlyFor3D = OnlyFor3D;
  d.StartChannel = StartChannel;
  d.ChannelCount = ChannelCount;
  // Four fixture types count as LED frames. The frame's start channel and colour mode are filled
  // in for the other types as well, so they say nothing by themselves about whether the fixture
  // has pixels.
  d.LEDFrame = FixType == ftLEDPanel || FixType == ftMovingPanel || FixType == ftRibalta ||
               FixType == ftMovingPanelRound;
  d.ConventionalDimmer = FixType == ftDimmer;
  d.LedFrameStartChannel = LedFrameStartChannel;
  d.LedFrameColorMode = LedFrameColorMode;
  d.RoleAvailable = ChannelAvalability;
  d.RoleChannel = ChannelType;
  return d;
}

// ---------------------------------------------------------------------------------------------
// Channel names

QString TDevice::GetChannelName(int channel) const {
  return channel >= 1 && channel <= ChannelDesc.size() ? ChannelDesc[channel - 1] : QString();
}

void TDevice::SetChannelName(int channel, const QString &name) {
  if (channel >= 1 && channel <= ChannelDesc.size())
    ChannelDesc[channel - 1] = name;
}

void TDevice::pClearChannelNames() {
  // Empties the texts but keeps the lines: SetChannelName never adds lines, so removing them would
  // leave channels that can no longer be named.
  for (QString &name : ChannelDesc)
    name.clear();
}

void TDevice::pAutoChannelName(const QString &dimmerText) {
  switch (FixType) {
  // Channels beyond the name lines cannot be named: the loops stop there, whatever count a
  // file gives.
  case ftDimmer:
    // Only blank names are filled, so names typed by the user survive. A blank third channel
    // becomes "dimmer3" with the default text.
    for (int c = 1, last = std::min<int>(ChannelCount, ChannelDesc.size()); c <= last; ++c)
      if (TrimText(GetChannelName(c)).isEmpty())
        SetChannelName(c, dimmerText + QString::number(c));
    break;
  case ftLEDPanel:
    // Fill mode 4 uses its own pixel map, aCustomLEDMap, and the names already there are kept.
    if (FLedFrameFillMode == 4)
      break;
    // Positions count from the first pixel channel: with LedFrameStartChannel = 5, channel 5 has k
    // = 1 and channel 7 has k = 3. Channels before the first pixel keep their names.
    for (int i = std::max(LedFrameStartChannel, 1), last = std::min<int>(ChannelCount, ChannelDesc.size());
         i <= last; ++i)
      if (const char *name = ledChannelName(LedFrameColorMode, static_cast<int64_t>(i) - LedFrameStartChannel + 1))
        SetChannelName(i, QString::fromLatin1(name));
    break;
  default:
    for (int t = 0; t <= LAST_CHANNEL; ++t) {
      if (!ChannelAvalability[static_cast<size_t>(t)])
        continue;
      QString name = GlobalChannelDefinition[static_cast<size_t>(t)].DescEN;
      // The letter is picked by the distance from CHANNEL_CYANRED, which relies on the three
      // mixing types being numbered consecutively in the order cyan/red, magenta/green,
      // yellow/blue.
      if (t >= CHANNEL_CYANRED && t <= CHANNEL_YELLOWBLUE) {
        const QLatin1String letters(FUseColorAsCMY ? "CMY" : "RGB");
        name = QChar(letters[t - CHANNEL_CYANRED]);
      }
      // Types are visited in ascending order, so when two of them share a fixture channel the
      // higher type's name stays.
      SetChannelName(ChannelType[static_cast<size_t>(t)], name);
    }
    break;
  }
}

// ---------------------------------------------------------------------------------------------
// LED frame

int TDevice::DMXChannelCountPerPixel(int colorMode) {
  // Channels per pixel can differ from the period of the names: mode 8 takes six channels, and
  // ledChannelName gives them R, G, B twice. An unknown mode yields 0, so test the result before
  // dividing by it.
  switch (colorMode) {
  case 0: case 1: case 10: case 16: case 17: case 18: case 19: case 20: case 22: case 25: case 26:
    return 1;
  case 2: case 5: case 6: case 11: case 12: case 13: case 14: case 15: case 23:
    return 3;
  case 3: case 4: case 21: case 27: case 30: case 31: case 32: case 33: case 34: case 35:
    return 4;
  case 28: case 29:
    return 5;
  case 7: case 8: case 9: case 24:
    return 6;
  default:
    return 0;
  }
}

int TDevice::DMXChannelCountPerPixel() const { return DMXChannelCountPerPixel(LedFrameColorMode); }

void TDevice::SetLedFrameRows(int32_t rows) {
  // The rows must be stored before the refresh, which computes the size from the fields. In fill
  // mode 4 with 16 columns already set, 8 rows give a map of 128 entries.
  FLedFrameRows = rows;
  RefreshCustomLedArraySize();
}

void TDevice::RefreshCustomLedArraySize() {
  if (FLedFrameFillMode != 4) {
    // Leaving fill mode 4 discards the map at the next refresh; going back to mode 4 starts from
    // zeros.
    aCustomLEDMap.clear();
    return;
  }
  // A negative dimension (a bad file) gives an empty map.
  const int64_t size = static_cast<int64_t>(std::max(FLedFrameRows, 0)) * std::max(FLedFrameCols, 0);
  // The product is formed in 64 bits and then capped, so huge dimensions from a file can neither
  // overflow nor allocate more than PixelCountMax entries.
  const auto n = static_cast<size_t>(std::min<int64_t>(size, PixelCountMax));
  // Resizing keeps entries by index, not by row and column, and new entries are 0. After a change
  // of dimensions an old value may therefore belong to a different pixel.
  if (aCustomLEDMap.size() != n)
    aCustomLEDMap.resize(n, 0);
}

// ---------------------------------------------------------------------------------------------
// 3D simulation

void TDevice::Reset3DValues() {
  // Clears the remembered colour and level state of the simulation; the current and final pan and
  // tilt positions are left alone.
  FVis3dRed = FVis3dGreen = FVis3dBlue = 0;
  FVis3dColor = 0;
  FLastDimmer = FLastStrobe = FLastRed = FLastGreen = FLastBlue = FLastWhite = FLastAmbar = FLastUV = 0;
  FLastColorI = 0;
  FLastColorIFine = 0;
}

void TDevice::Recalc3DAngles(int32_t refreshInterval) {
  // Limits of at least 1 keep these factors from making a zero divisor. The corrected travel times
  // are written back to the fixture, while the refresh interval is changed just for this call.
  refreshInterval = std::max(refreshInterval, 1);
  Time3dPan = std::max(Time3dPan, 1);
  Time3dTilt = std::max(Time3dTilt, 1);
  const int64_t clock = CLOCK_TIME.load(std::memory_order_relaxed);
  // Travel time in clock periods times the clock gives the duration, and dividing by the refresh
  // interval gives the number of refreshes. With 540 degrees, 50 periods, a clock of 20 and a
  // refresh of 40, that is 50 * 20 / 40 = 25 refreshes of 21.6 degrees each. The cast to double
  // keeps fractional refresh counts.
  FVisStepPan = Angle3DPan / (static_cast<double>(Time3dPan * clock) / refreshInterval);
  FVisStepTilt = Angle3DTilt / (static_cast<double>(Time3dTilt * clock) / refreshInterval);
}

// ---------------------------------------------------------------------------------------------
// Output setters

int TDevice::ResourceFilterChannelType(TFixtureResourceFilter filter) {
  // Filters that cover several channels, such as frfPanTilt, frfColor, frfDimmers and frfMacro,
  // have no single type and fall to -1. frfGobo means the first gobo wheel.
  switch (filter) {
  case frfDimmer: return CHANNEL_DIMMER;
  case frfGobo: return CHANNEL_GOBO1;
  case frfStrobe: return CHANNEL_STROBE;
  case frfPrisma: return CHANNEL_PRISMA;
  case frfPrismaRot: return CHANNEL_PRISMAROT;
  case frfGoboRot: return CHANNEL_GOBOROT;
  case frfFocus: return CHANNEL_FOCUS;
  case frfZoom: return CHANNEL_ZOOM;
  case frfWash: return CHANNEL_FROST;
  case frfSpecial: return CHANNEL_SPECIAL;
  case frfSpecial2: return CHANNEL_SPECIAL2;
  case frfSpecial3: return CHANNEL_SPECIAL3;
  case frfSpecial4: return CHANNEL_SPECIAL4;
  case frfSpecial5: return CHANNEL_SPECIAL5;
  case frfSpecial6: return CHANNEL_SPECIAL6;
  default: return -1;
  }
}

int32_t TDevice::roleChannel(int type) const {
  if (type < 0 || type > LAST_CHANNEL || !ChannelAvalability[static_cast<size_t>(type)])
    return 0;
  // A fixture starting at 24,570 has its channel 7 at 24,576, the last one; its channel 8 would be
  // 24,577 and gives 0.
  const int64_t ch = absoluteChannel(StartChannel, ChannelType[static_cast<size_t>(type)]);
  return inOutputSpace(ch) ? static_cast<int32_t>(ch) : 0;
}

void TDevice::setRole(TProcessOutput &po, int type, uint8_t value) const {
  // Real channels start at 1, so 0 serves as "nothing to write" and a missing role leaves the
  // buffer untouched.
  if (const int32_t ch = roleChannel(type))
    po.channels[static_cast<size_t>(ch)] = value;
}

void TDevice::SetDimmer(TProcessOutput &po, uint8_t value) const { setRole(po, CHANNEL_DIMMER, value); }
void TDevice::SetStrobe(TProcessOutput &po, uint8_t value) const { setRole(po, CHANNEL_STROBE, value); }
void TDevice::SetGobo(TProcessOutput &po, uint8_t value) const { setRole(po, CHANNEL_GOBO1, value); }
void TDevice::SetWhite(TProcessOutput &po, uint8_t value) const { setRole(po, CHANNEL_WHITE, value); }
void TDevice::SetAmbar(TProcessOutput &po, uint8_t value) const { setRole(po, CHANNEL_AMBAR, value); }
void TDevice::SetUV(TProcessOutput &po, uint8_t value) const { setRole(po, CHANNEL_UV, value); }

void TDevice::SetColorIGoboI(TProcessOutput &po, uint8_t colorValue, uint8_t goboValue) const {
  setRole(po, CHANNEL_COLOR1, colorValue);
  setRole(po, CHANNEL_GOBO1, goboValue);
}

void TDevice::setPanTiltRoles(TProcessOutput &po, const std::array<std::pair<int, uint8_t>, 4> &roles) const {
  // Aiming, pads and pan/tilt wizards call this for every head in the output cycle: each role's
  // channel is found once and written into both buffers.
  // A window's edit on a scratch buffer (its levels go to the tick through the manual level
  // queue) is not output: the tick's pan/tilt base is the tick's alone.
  const bool mirror = !IsManualLevelScratch(po);
  // Roles the fixture lacks are skipped, which lets callers pass all four values for a head
  // without fine channels.
  for (const auto &[type, value] : roles)
    if (const int32_t ch = roleChannel(type)) {
      po.channels[static_cast<size_t>(ch)] = value;
      if (mirror)
        POPanTilt.channels[static_cast<size_t>(ch)] = value;
    }
}

void TDevice::SetPanTilt(TProcessOutput &po, uint8_t pan, uint8_t tilt, uint8_t finePan,
                         uint8_t fineTilt) const {
  setPanTiltRoles(po, {{{CHANNEL_PAN, pan}, {CHANNEL_TILT, tilt}, {CHANNEL_PANFINE, finePan}, {CHANNEL_TILTFINE, fineTilt}}});
}

void TDevice::SetPanTilt2(TProcessOutput &po, uint8_t pan, uint8_t tilt, uint8_t finePan,
                          uint8_t fineTilt) const {
  setPanTiltRoles(po, {{{CHANNEL_PAN2, pan}, {CHANNEL_TILT2, tilt}, {CHANNEL_PAN2FINE, finePan}, {CHANNEL_TILT2FINE, fineTilt}}});
}

void TDevice::GetPanTiltChannelOutValues(const TProcessOutput &po, uint16_t &pan, uint16_t &tilt) const {
  // Negative levels in the buffer count as 0, so they cannot pull down the combined value.
  const auto level = [&po](int32_t ch) { return ch ? std::max(po.channels[static_cast<size_t>(ch)], 0) : 0; };
  const int32_t p = roleChannel(CHANNEL_PAN), pf = roleChannel(CHANNEL_PANFINE);
  const int32_t t = roleChannel(CHANNEL_TILT), tf = roleChannel(CHANNEL_TILTFINE);
  // Coarse 127 and fine 200 give 127 * 256 + 200 = 32,712. A missing coarse or fine role
  // contributes 0.
  pan = static_cast<uint16_t>((p ? level(p) * 256 : 0) + (pf ? level(pf) : 0));
  tilt = static_cast<uint16_t>((t ? level(t) * 256 : 0) + (tf ? level(tf) : 0));
}

bool TDevice::SetRGB(TProcessOutput &po, uint8_t r, uint8_t g, uint8_t b, bool tryFindColorI,
                     uint8_t colorIValue, uint8_t /*colorIFineValue*/) const {
  if (FixType == ftLED1Round || FixType == ftLED1Rect) {
    // Without a dimmer such a fixture has nowhere to show the colour, and the caller learns this
    // from the false result.
    if (!GetDimmerAvailable())
      return false;
    // A single-colour emitter shows the colour's brightness, weighted as the white level is.
    const uint8_t level = GetW(r, g, b);
    setRole(po, CHANNEL_DIMMER, level);
    // Repeating the level in the fine channel spreads it over the full 16-bit range: 255 gives
    // 65,535, where a fine value of 0 would stop at 65,280.
    setRole(po, CHANNEL_DIMMERFINE, level);
    return true;
  }

  bool took = false;
  if (ChannelAvalability[CHANNEL_CYANRED]) {
    took = true;
    // The flag of type 21 stands for all three mixing channels; values go out as given (the
    // output path inverts them for CMY fixtures).
    const std::pair<int, uint8_t> mix[] = {
        {CHANNEL_CYANRED, r}, {CHANNEL_MAGENTAGREEN, g}, {CHANNEL_YELLOWBLUE, b}};
    for (const auto &[type, value] : mix) {
      // The channel is computed here instead of through roleChannel, which would test a separate
      // flag for each of the three types and could drop the second and third.
      const int64_t ch = absoluteChannel(StartChannel, ChannelType[static_cast<size_t>(type)]);
      if (inOutputSpace(ch))
        po.channels[static_cast<size_t>(ch)] = value;
    }
  }
  if (GetColorIAvailable()) {
    took = true;
    // With tryFindColorI set, the caller's wheel value is ignored and the nearest shade to r, g, b
    // is looked up; without a value list the wheel goes to 0. The fine value found is not written.
    uint8_t wheel = colorIValue;
    if (tryFindColorI) {
      uint8_t fine = 0;
      wheel = 0;
      if (const TDeviceParametersValues *list = ParametersValues[CHANNEL_COLOR1].get())
        list->SearchImages(TColor2VColor(RGBColor(r, g, b)), wheel, fine);
    }
    setRole(po, CHANNEL_COLOR1, wheel);
  }
  // True means the fixture has mixing channels or a colour wheel, even if their channels lie
  // outside the output space and nothing was written.
  return took;
}

void TDevice::SetMacro(TProcessOutput &po, const QString &macroName) const {
  // The lookup is case-sensitive, and an unknown name leaves the buffer unchanged.
  const TMacro *macro = Macros.Get(macroName);
  if (!macro)
    return;
  for (const auto &item : macro->MacroItems) {
    const int64_t ch = absoluteChannel(StartChannel, item->Channel);
    if (inOutputSpace(ch))
      po.channels[static_cast<size_t>(ch)] = item->Value;
  }
}

void TDevice::SetChannelValueByType(TFixtureResourceFilter filter, TProcessOutput &po, uint8_t value,
                                    bool /*forWizard*/, bool sameValueToFine, uint8_t valueFine) const {
  if (filter == frfDimmers) {
    for (int32_t e : DimmerChannels.Items()) {
      // DimmerChannels holds zero-based indexes, hence the + 1: entry 4 of a fixture starting at
      // 101 is fixture channel 5, absolute channel 105.
      const int64_t ch = absoluteChannel(StartChannel, static_cast<int64_t>(e) + 1);
      if (inOutputSpace(ch))
        po.channels[static_cast<size_t>(ch)] = value;
    }
    return;
  }
  const int type = ResourceFilterChannelType(filter);
  if (type < 0)
    return;
  setRole(po, type, value);
  // The coarse type's definition names its fine partner, negative when there is none. Repeating
  // 128 in both gives 128 * 257 = 32,896 as a 16-bit level.
  const int fine = GlobalChannelDefinition[static_cast<size_t>(type)].Fine;
  if (fine >= 0)
    setRole(po, fine, sameValueToFine ? value : valueFine);
}

void TDevice::SetDimmersValue(TProcessOutput &po, int index, uint8_t value) const {
  if (index >= DimmerChannels.Count())
    return;
  const int64_t ch = absoluteChannel(StartChannel, static_cast<int64_t>(DimmerChannels.GetInteger(index)) + 1);
  if (inOutputSpace(ch))
    po.channels[static_cast<size_t>(ch)] = value;
}

void TDevice::SetDimmersValueInArray(std::array<int32_t, CHANNEL_COUNT_CONST> &channels, int index,
                                     uint8_t value) const {
  if (index >= DimmerChannels.Count())
    return;
  const int64_t ch = absoluteChannel(StartChannel, static_cast<int64_t>(DimmerChannels.GetInteger(index)) + 1);
  // One lower than in SetDimmersValue, because this array has no unused element 0: channel 105
  // goes to element 104.
  if (inOutputSpace(ch))
    channels[static_cast<size_t>(ch - 1)] = value;
}

void TDevice::SetAllDMXChannelsTo(TProcessOutput &po, int32_t value) const {
  const int64_t first = std::max<int64_t>(StartChannel, 1);
  // The range is clipped at both ends: start 24,570 with 10 channels would end at 24,579 and stops
  // at 24,576. A channel count of 0 puts the last channel before the first, and nothing is
  // written.
  const int64_t last = std::min<int64_t>(absoluteChannel(StartChannel, ChannelCount), CHANNEL_COUNT_CONST);
  for (int64_t ch = first; ch <= last; ++ch)
    po.channels[static_cast<size_t>(ch)] = value;
}

void TDevice::ResetWizardColors(bool all) {
  const TDeviceParametersValues *wheel = ParametersValues[CHANNEL_COLOR1].get();
  for (int i = 0; i <= 27; ++i) {
    TDeviceWizardColor &slot = WizardColors[static_cast<size_t>(i)];
    // An active slot holds a colour set by the user or read from the file; a partial reset must
    // not overwrite it.
    if (!all && slot.active)
      continue;
    if (all)
      slot.active = false;
    const TColor color = a24[static_cast<size_t>(i)].c;
    GetRGBAWU(color, slot.r, slot.g, slot.b, slot.a, slot.w, slot.u);
    // Cleared before the search so that a fixture without a colour wheel keeps no wheel value from
    // an earlier setup.
    slot.colorI = 0;
    slot.colorIFine = 0;
    if (GetColorIAvailable() && i != 23 && wheel)
      wheel->SearchImages(TColor2VColor(color), slot.colorI, slot.colorIFine);
  }
}
