#pragma once
// One patched fixture of the show: identity, place in the 24,576-channel output space, the
// fixture channel of each channel type (its roles), names of its channels, parameter values
// and macros, the settings of the effect wizards, the LED engine and the 3D view, and the
// setters that put the fixture's values into a source's output buffer.
//
// Threads: the user-interface thread edits a fixture while the output thread reads it and runs
// the output setters (no lock). The setters never allocate and write only channels 1..24,576
// of the buffer they are given (and, for pan/tilt, of POPanTilt).

#include "model/XYChannelList.h"
#include "model/ChannelDefinition.h"
#include "model/DMXPublic.h"
#include "model/classControls.h"
#include "model/classIntList.h"
#include "platform/Rtl.h"
#include "platform/WinColor.h"
#include "model/korvaneVisualizerTypes.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <utility>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TProcessOutput;
class TProcessOutputExt;
class TLedFrame;        // the LED frame the LED engine built for the fixture
class T3DStageObject;   // the fixture's object in the internal 3D scene

enum TFixtureType : uint8_t {
  ftNone = 0,
  ftDimmer = 1,
  ftScan = 2,
  ftMovingHead = 3,
  ftLEDRGBRound = 4,
  ftLEDRGBRect = 5,
  ftLED1Round = 6, // single-colour LED, round
  ftLED1Rect = 7,  // single-colour LED, rectangular
  ftLEDPanel = 8,
  ftStrobe = 9,
  ftLaser = 10,
  ftFog = 11,
  ftMovingPanel = 12,
  ftMiniBrut = 13,
  ftRibalta = 14,
  ftMovingPanelRound = 15,
};
inline constexpr int FIXTURE_TYPE_COUNT = 16;

// A set of fixture types (bit t = type t).
class TFixtureTypes {
public:
  constexpr TFixtureTypes() = default;
  constexpr TFixtureTypes(std::initializer_list<TFixtureType> types) {
    for (TFixtureType t : types)
      FBits |= 1u << t;
  }
  constexpr bool contains(TFixtureType t) const { return (FBits >> t) & 1u; }
  constexpr void include(TFixtureType t) { FBits |= 1u << t; }
  constexpr void exclude(TFixtureType t) { FBits &= ~(1u << t); }
  constexpr bool empty() const { return FBits == 0; }
  constexpr bool operator==(const TFixtureTypes &) const = default;

private:
  uint32_t FBits = 0;
};

// A channel family that the effect wizards and the LED engine address.
enum TFixtureResourceFilter : uint8_t {
  frfNone = 0,
  frfAll = 1,
  frfPanTilt = 2,
  frfDimmer = 3,
  frfColor = 4,
  frfGobo = 5,
  frfStrobe = 6,
  frfDimmers = 7,
  frfPrisma = 8,
  frfPrismaRot = 9,
  frfGoboRot = 10,
  frfFocus = 11,
  frfZoom = 12,
  frfWash = 13,
  frfSpecial = 14,
  frfSpecial2 = 15,
  frfSpecial3 = 16,
  frfSpecial4 = 17,
  frfSpecial5 = 18,
  frfSpecial6 = 19,
  frfMacro = 20,
};

// One of a fixture's 32 wizard colour slots: what the fixture shows for a named colour.
struct TDeviceWizardColor {
  bool active = false; // set by the user or read from the file
  uint8_t colorI = 0;  // colour-wheel value
  uint8_t colorIFine = 0;
  uint8_t r = 0, g = 0, b = 0, a = 0, w = 0, u = 0; // red, green, blue, amber, white, UV
};
inline constexpr int WIZARD_COLOR_COUNT = 32;

// Notification of a fixture rename (old name, new name), used by the device list.
using TRenameDeviceEvent = std::function<void(const QString &oldName, const QString &newName)>;

// Declares the channel property of a role (GetPanChannel / SetPanChannel).
#define VELTRANO_ROLE_CHANNEL(Role, type)                                                          \
  int32_t Get##Role##Channel() const { return ChannelType[type]; }                                 \
  void Set##Role##Channel(int32_t channel) { ChannelType[type] = channel; }
// Declares the channel and availability properties of a role.
#define VELTRANO_ROLE(Role, type)                                                                  \
  VELTRANO_ROLE_CHANNEL(Role, type)                                                                \
  bool Get##Role##Available() const { return ChannelAvalability[type]; }                           \
  void Set##Role##Available(bool available) { ChannelAvalability[type] = available; }

// Aligned to a cache line so that the hot head below starts one.
class alignas(64) TDevice {
public:
  TDevice();
  virtual ~TDevice();
  TDevice(const TDevice &) = delete;
  TDevice &operator=(const TDevice &) = delete;

  // --- What the output cycle reads of every fixture on every tick, kept together at the head of
  // the object (one cache line for the patch, the kind and the role flags): the cycle walks
  // some 1,500 fixtures between frames of the LED engine, and each line a fixture spreads this over is
  // a miss per fixture.
  int32_t StartChannel = 0; // absolute channel of fixture channel 1
  int32_t FDeviceIndex = 0;
  TFixtureType FixType = ftNone;
  bool OnlyFor3D = false;
  bool IsForSuperColor = false;
  bool FUseColorAsCMY = false;
  bool FUseVirtualDimmer = false;
  std::array<bool, CHANNEL_TYPE_COUNT> ChannelAvalability{};
  bool FPan2Wizard = false, FTilt2Wizard = false;
  int32_t ChannelCount = 0;
  int32_t WizardGroup = -1;
  TLedFrame *LedFrame = nullptr; // not owned
  // For each channel type, the fixture channel (from 1) that carries it; meaningful only while
  // the type's ChannelAvalability entry is set.
  std::array<int32_t, CHANNEL_TYPE_COUNT> ChannelType{};
  std::array<TDeviceWizardColor, WIZARD_COLOR_COUNT> WizardColors{};

  // --- Records for the external visualiser (filled by the 3D link, classDevice3D.cpp).
  TKVis3aCreateObj wKVis3aCreateObj;
  std::vector<TKVis3aCreateMatrixPixels> wKVis3aCreateMatrixPixelsListArray;
  TKVis3bUpdateObjSimple wKVis3bUpdateObjSimple;
  TKVis3bUpdateObjComplex wKVis3bUpdateObjComplex;
  // Sized to what the fixture's pixels need when its buffers are built.
  std::vector<TKVis3bUpdateObjMatrix> wKVis3bUpdateObjMatrixArray;
  int32_t wKVisLastArrayCnt = 0; // matrix update records in use

  // --- Icon, 3D simulation and UI picture cache.
  QString FImage; // the icon as a colour-code picture
  double FVisStepPan = 0, FVisStepTilt = 0;
  double FCurrentPan = 0, FCurrentTilt = 0, FFinalPan = 0, FFinalTilt = 0;
  bool FVis3dBlackOut = false;
  uint8_t FVis3dRed = 0, FVis3dGreen = 0, FVis3dBlue = 0;
  TColor FVis3dColor = 0;
  uint8_t FLastDimmer = 0, FLastStrobe = 0, FLastRed = 0, FLastGreen = 0, FLastBlue = 0, FLastWhite = 0,
          FLastAmbar = 0, FLastUV = 0;
  int32_t FLastColorI = 0, FLastColorIFine = 0;
  uint8_t wFixtureType3D = 0;
  int32_t FLastColorValue = 255, FLastGoboValue = 255;
  int32_t FLastDimmerValue = 0, FLastStrobeValue = 0;
  QImage FLastColorBitmap, FLastGoboBitmap, FUIBitmap;
  TColor FUIColor = 0;
  // Drawn from FImage when first asked for (GetDeviceIcon), not when the picture is set.
  mutable QImage FDeviceIcon;
  mutable bool FDeviceIconStale = false;
  int32_t wStrobeCount = 0;

  // --- LED matrix geometry and wizard settings (properties below).
  int32_t FLedFrameRows = 0, FLedFrameCols = 0, FLedFrameFillMode = 0;
  int32_t FWizardZoomX = 0, FWizardZoomY = 0;

  // --- Identity and patch.
  int32_t gridx = 0, gridy = 0; // icon cell in the main window's fixture map
  QString DeviceName;
  QString Manufacturer, Model;
  QString PairName;
  QStringList ChannelDesc; // line c - 1 names fixture channel c
  T3DStageObject *Model3d = nullptr; // not owned

  // --- 3D simulation settings.
  int32_t LightDistance = 30;
  int32_t LightIntensityLumens = 0;
  int32_t OpenAngle3DStart = 0, OpenAngle3DEnd = 0;
  int32_t Time3dPan = 0, Time3dTilt = 0; // full travel, in output periods
  bool Wash3dLinear = false;
  int32_t Angle3DPan = 0, Angle3DTilt = 0;
  bool InvertPan3d = false, InvertTilt3d = false;
  int32_t Strobe3dCloseStart = 0, Strobe3dCloseEnd = 0, Strobe3dStrobeStart = 0, Strobe3dStrobeEnd = 0;
  TColor Color3d = 0;
  QString LaserType;

  // --- LED frame.
  int32_t LedFrameColorMode = 0;
  int32_t LedFrameStartChannel = 0; // fixture channel of the first pixel
  bool LedFrameInvertHorizontal = false, LedFrameInvertVertical = false;
  bool LedFrameColorCorrection = false;
  uint8_t LedFrameColorCorrectionC = 0, LedFrameColorCorrectionM = 0, LedFrameColorCorrectionY = 0;
  TMacros Macros;
  QString ErrorMessage;
  uint8_t PTCorrPan = 0, PTCorrFinePan = 0, PTCorrTilt = 0, PTCorrFineTilt = 0; // 127 = none
  std::vector<int32_t> aCustomLEDMap; // fill mode 4: one entry per pixel, rows x cols
  int32_t Row3d = 2, Col3d = 2;
  int32_t PixelSize3d = 100;
  bool LedFrameUseZ = false;
  int32_t LedFrameZ = 1;
  // Extra dimmer channels as zero-based fixture channel indexes.
  TIntList DimmerChannels;
  // Value lists per channel type; present only for the types with a family list.
  std::array<std::unique_ptr<TDeviceParametersValues>, CHANNEL_TYPE_COUNT> ParametersValues;
  std::array<TIntList, 5> RingChannels;
  int32_t RingCount = 2;

  // --- Properties.
  const QString &GetImage() const { return FImage; }
  // Stores the picture; FDeviceIcon is drawn from it when next asked for, its top-left key
  // shown as black ("X") (classDevice3D.cpp).
  void SetImage(const QString &image);
  int32_t GetLedFrameRows() const { return FLedFrameRows; }
  int32_t GetLedFrameCols() const { return FLedFrameCols; }
  int32_t GetLedFrameFillMode() const { return FLedFrameFillMode; }
  // Stores the rows, then brings the custom pixel map in step.
  void SetLedFrameRows(int32_t rows);
  // Store the value only (the map follows at the next SetLedFrameRows or refresh).
  void SetLedFrameCols(int32_t cols) { FLedFrameCols = cols; }
  void SetLedFrameFillMode(int32_t mode) { FLedFrameFillMode = mode; }
  int32_t GetWizardZoomX() const { return FWizardZoomX; }
  int32_t GetWizardZoomY() const { return FWizardZoomY; }
  void SetWizardZoomX(int32_t zoom) { FWizardZoomX = zoom; }
  void SetWizardZoomY(int32_t zoom) { FWizardZoomY = zoom; }
  bool GetUseColorAsCMY() const { return FUseColorAsCMY; }
  void SetUseColorAsCMY(bool flag) { FUseColorAsCMY = flag; }
  bool GetPan2Wizard() const { return FPan2Wizard; }
  void SetPan2Wizard(bool flag) { FPan2Wizard = flag; }
  bool GetTilt2Wizard() const { return FTilt2Wizard; }
  void SetTilt2Wizard(bool flag) { FTilt2Wizard = flag; }
  bool GetUseVirtualDimmer() const { return FUseVirtualDimmer; }
  void SetUseVirtualDimmer(bool flag) { FUseVirtualDimmer = flag; }
  int32_t GetDeviceIndex() const { return FDeviceIndex; }
  void SetDeviceIndex(int32_t index) { FDeviceIndex = index; }
  const QImage &GetUIBitmap() const { return FUIBitmap; }
  TColor GetUIColor() const { return FUIColor; }
  // User-interface thread.
  const QImage &GetDeviceIcon() const;
  // Light output in percent of 20,000 lumens.
  void SetLightIntensityPercent(int32_t percent) { LightIntensityLumens = percent * 200; }

  // --- Channel roles. The three colour-mixing roles share the flag of type 21.
  VELTRANO_ROLE_CHANNEL(C, CHANNEL_CYANRED)
  VELTRANO_ROLE_CHANNEL(M, CHANNEL_MAGENTAGREEN)
  VELTRANO_ROLE_CHANNEL(Y, CHANNEL_YELLOWBLUE)
  VELTRANO_ROLE(Pan, CHANNEL_PAN)
  VELTRANO_ROLE(FinePan, CHANNEL_PANFINE)
  VELTRANO_ROLE(Tilt, CHANNEL_TILT)
  VELTRANO_ROLE(FineTilt, CHANNEL_TILTFINE)
  VELTRANO_ROLE(Pan2, CHANNEL_PAN2)
  VELTRANO_ROLE(FinePan2, CHANNEL_PAN2FINE)
  VELTRANO_ROLE(Tilt2, CHANNEL_TILT2)
  VELTRANO_ROLE(FineTilt2, CHANNEL_TILT2FINE)
  VELTRANO_ROLE(ColorI, CHANNEL_COLOR1)
  VELTRANO_ROLE(ColorII, CHANNEL_COLOR2)
  VELTRANO_ROLE(GoboI, CHANNEL_GOBO1)
  VELTRANO_ROLE(GoboII, CHANNEL_GOBO2)
  VELTRANO_ROLE(Prisma, CHANNEL_PRISMA)
  VELTRANO_ROLE(Special, CHANNEL_SPECIAL)
  VELTRANO_ROLE(Dimmer, CHANNEL_DIMMER)
  VELTRANO_ROLE(Special2, CHANNEL_SPECIAL2)
  VELTRANO_ROLE(Focus, CHANNEL_FOCUS)
  VELTRANO_ROLE(Zoom, CHANNEL_ZOOM)
  VELTRANO_ROLE(Frost, CHANNEL_FROST)
  VELTRANO_ROLE(Strobe, CHANNEL_STROBE)
  VELTRANO_ROLE(Speed, CHANNEL_SPEED)
  VELTRANO_ROLE(GoboRot, CHANNEL_GOBOROT)
  VELTRANO_ROLE(PrismaRot, CHANNEL_PRISMAROT)
  VELTRANO_ROLE(SpeedGoboChange, CHANNEL_GOBOCHANGESPEED)
  VELTRANO_ROLE(White, CHANNEL_WHITE)
  VELTRANO_ROLE(Ambar, CHANNEL_AMBAR)
  VELTRANO_ROLE(UV, CHANNEL_UV)
  VELTRANO_ROLE(Lamp, CHANNEL_LAMP)
  VELTRANO_ROLE(Control, CHANNEL_CONTROL)

  // Availability of any type 0..40 (the caller keeps the index in range).
  bool GetChannelAvailable(int type) const { return ChannelAvalability[static_cast<size_t>(type)]; }
  void SetChannelAvailable(int type, bool available) {
    ChannelAvalability[static_cast<size_t>(type)] = available;
  }
  // Pan, fine pan, tilt or fine tilt available, and not the show's internal colour fixture.
  bool HasAnyPanTilt() const;
  bool HasPanTilt2() const;
  // What the channel-type map needs of the fixture.
  TChannelTypeDevice GetChannelTypeDevice() const;

  // --- Channel names.
  // Names the channels from the fixture's roles or pixel layout; dimmerText is the UI text
  // lDimmer in the current language.
  void pAutoChannelName(const QString &dimmerText = QStringLiteral("dimmer"));
  void pClearChannelNames();
  // Name of fixture channel c (empty outside 1..number of names).
  QString GetChannelName(int channel) const;
  // Ignored outside 1..number of names; the list never grows here.
  void SetChannelName(int channel, const QString &name);

  // --- LED frame.
  // Channels per pixel of the colour mode.
  int DMXChannelCountPerPixel() const;
  // FixtureChannelClaim of this fixture.
  int64_t ChannelClaim() const;
  static int DMXChannelCountPerPixel(int colorMode);
  void RefreshCustomLedArraySize();

  // --- 3D simulation.
  void Reset3DValues();
  // Degrees per 3D refresh of pan and tilt for a refresh interval in milliseconds.
  void Recalc3DAngles(int32_t refreshInterval);

  // --- 3D link: the built-in view and the external visualiser (classDevice3D.cpp).
  // Model kind letter ('I', 'M', 'P', 'T', 'C', 'K', 'V', 'W', 'J', 'N', 'H', 'B', 'R', 'G'),
  // None is 0; stored in wFixtureType3D.
  uint8_t Get3DFixtureType();
  bool Has3DSupport() const { return wFixtureType3D != 0; }
  // The beam angle the visualiser records carry: lights without a usable angle (below 3) of
  // the LED and strobe types go out as a 50-degree flood.
  int32_t OpenAngle3DStartSent() const;
  // Fills the create record; additionalDataCount receives the number of pixel-layout records
  // that follow it.
  const TKVis3aCreateObj &Get3DCreateCommand(int32_t id, int32_t &additionalDataCount);
  const TKVis3aCreateMatrixPixels &Get3DCreateCommandAdditionalData(int32_t i) const {
    return wKVis3aCreateMatrixPixelsListArray[static_cast<size_t>(i)];
  }
  // Builds the pixel-layout and matrix update records; returns the pixels in the layout.
  int32_t AllocMemoryForLEDPanelsIn3D(int32_t id);
  void FreeMemoryForLEDPanelsIn3D();
  double GetPanAngleFor3D(int32_t value, int32_t valueFine) const;
  double GetTiltAngleFor3D(int32_t value, int32_t valueFine) const;
  // One refresh of the simulation from the final output of the cycle.
  void Update3DPanTilt(const TProcessOutputExt &po);
  void Update3DRGBColor(const TProcessOutputExt &po, bool force);
  void Recalc3D(const TProcessOutputExt &po, bool force);
  // The update record(s) of this refresh; arraySize receives the number of matrix records.
  TKVis3bUpdateRef Get3DUpdateCommand(int32_t id, int32_t &arraySize, const TProcessOutputExt &po);
  void Update3DLedFrameArray(const TProcessOutputExt &po);
  // Decodes one pixel of colour mode colorMode whose channels start at ch (k = pixels of the
  // fixture, for the modes with separate colour planes); returns how far ch advances.
  static int32_t Decode3DPixel(int32_t colorMode, const TProcessOutputExt &po, int64_t ch, int64_t k,
                               int32_t &r, int32_t &g, int32_t &b);
  void RefreshInternal3DScene(const TProcessOutputExt &po);
  void RefreshInternal3DFixtures(int32_t maxLedWidth, int32_t maxLedHeight);
  // The type in the operator's language; defined beside the UI texts (ui/FixtureTypeTexts.cpp).
  QString GetFixTypeForReport() const;
  QString GetLightIntensityForReport() const;
  QString GetOpeningAngleForReport() const;
  int32_t GetLightIntensityPercent() const;
  // --- end of the 3D link.

  // --- Output setters (output thread; no allocation).
  void SetDimmer(TProcessOutput &po, uint8_t value) const;
  void SetStrobe(TProcessOutput &po, uint8_t value) const;
  void SetGobo(TProcessOutput &po, uint8_t value) const;
  void SetWhite(TProcessOutput &po, uint8_t value) const;
  void SetAmbar(TProcessOutput &po, uint8_t value) const;
  void SetUV(TProcessOutput &po, uint8_t value) const;
  void SetColorIGoboI(TProcessOutput &po, uint8_t colorValue, uint8_t goboValue) const;
  // Pan, tilt and their fines, into the buffer and into POPanTilt.
  void SetPanTilt(TProcessOutput &po, uint8_t pan, uint8_t tilt, uint8_t finePan, uint8_t fineTilt) const;
  void SetPanTilt2(TProcessOutput &po, uint8_t pan, uint8_t tilt, uint8_t finePan, uint8_t fineTilt) const;
  // Pan and tilt as 16-bit values (coarse in the high byte) read back from a buffer.
  void GetPanTiltChannelOutValues(const TProcessOutput &po, uint16_t &pan, uint16_t &tilt) const;
  // True when the fixture took the colour.
  bool SetRGB(TProcessOutput &po, uint8_t r, uint8_t g, uint8_t b, bool tryFindColorI, uint8_t colorIValue,
              uint8_t colorIFineValue) const;
  void SetMacro(TProcessOutput &po, const QString &macroName) const;
  void SetChannelValueByType(TFixtureResourceFilter filter, TProcessOutput &po, uint8_t value, bool forWizard,
                             bool sameValueToFine, uint8_t valueFine) const;
  void SetDimmersValue(TProcessOutput &po, int index, uint8_t value) const;
  // Into a plain array whose element 0 is channel 1.
  void SetDimmersValueInArray(std::array<int32_t, CHANNEL_COUNT_CONST> &channels, int index,
                              uint8_t value) const;
  void SetAllDMXChannelsTo(TProcessOutput &po, int32_t value) const;
  // Refills the wizard colour slots 0..27 from the named colours; all = false keeps the slots
  // the user set.
  void ResetWizardColors(bool all);

  // The channel type a resource filter addresses; -1 for the filters without one.
  static int ResourceFilterChannelType(TFixtureResourceFilter filter);

  // --- Node format and pictures (classDeviceXML.cpp, classDevicePictures.cpp).
  // Direct pixel map of LED fill mode 5.
  std::unique_ptr<TXYChannelList> LedFrameXYChannelList = std::make_unique<TXYChannelList>();
  // Reads the fixture from its "device" element; a non-empty pNewName replaces the stored name
  // (the grid position is then kept). Throws EConvertError for a missing name or an attribute
  // that does not convert; what was read before stays.
  void Define(const QString &pNewName, TXMLNode element, bool persistentParametersItems);
  // Appends a "device" element holding the fixture.
  void getXML(TXMLNode parent) const;
  void getXML(TXMLElementWriter &out) const;
  // ".fixture" files: root "devices" with one "device". Loading throws EXMLError for a file
  // that cannot be read or is not a fixture file, and EConvertError as Define does.
  void LoadFromFixtureFile(const QString &fileName, const QString &pNewName, bool persistentParametersItems);
  void SaveToFixtureFile(const QString &fileName) const;
  // Sets the icon to the built-in picture of the fixture type.
  void pDefaultImage();
  // Display colour from an output buffer (also stored in FUIColor).
  TColor GetRGBColorToUI(const TProcessOutputExt &po);
  // Pictures of colour wheel 1 and gobo wheel 1 for the buffer's values; imageChanged is set
  // when the picture changed and left alone otherwise.
  const QImage &GetColorBitmap32(const TProcessOutputExt &po, bool &imageChanged);
  const QImage &GetGoboBitmap32(const TProcessOutputExt &po, bool &imageChanged);
  // Colour and gobo combined, darkened by the dimmer, black while the shutter is closed.
  const QImage &GetBitmap32ForUI(const TProcessOutputExt &po);
  // --- End of node format and pictures.

private:
  // Absolute channel of the role's fixture channel, 0 when the fixture lacks the role or the
  // channel lies outside the output space.
  int32_t roleChannel(int type) const;
  void setRole(TProcessOutput &po, int type, uint8_t value) const;
  void setPanTiltRoles(TProcessOutput &po, const std::array<std::pair<int, uint8_t>, 4> &roles) const;
};

// The channels a fixture claims: its channel count, or the channels of its LED pixels (columns x
// rows x channels per pixel, a side below 1 taken as 1, a colour mode without channels as one a
// pixel) where they are more; each part limited to just beyond what it may claim.
int64_t FixtureChannelClaim(int32_t channelCount, int32_t cols, int32_t rows, int colorMode);
// The refusals of a fixture's channels, with their parts: the reader's caller words them in the
// operator's language (ui/ReadErrorText.h); what() is the English text, for the log.
class EFixtureChannelCountError : public EConvertError {
public:
  EFixtureChannelCountError(const QString &fixture, int32_t channelCount);
  QString Fixture;
  int32_t ChannelCount;
};
class EChannelClaimError : public EConvertError {
public:
  // byPixels: the fixture's LED pixels passed the bound (cols x rows pixels of perPixel channels).
  EChannelClaimError(const QString &fixture, bool byPixels, int32_t cols, int32_t rows, int32_t perPixel);
  QString Fixture;
  bool ByPixels;
  int32_t Cols, Rows, PerPixel;
};

// Refuses (EFixtureChannelCountError) a fixture of more channels than the extended output space
// holds.
void CheckFixtureChannelCount(const QString &name, int32_t channelCount);
// Adds up the claims of fixtures one by one and refuses (EChannelClaimError, naming the fixture whose
// LED pixels passed the bound) as soon as they claim more than CHANNEL_CLAIM_LIMIT together: the
// one rule of the show and fixture readers and of the show's save.
class TChannelClaimTally {
public:
  void Add(const QString &name, int32_t channelCount, int32_t cols, int32_t rows, int colorMode);
  int64_t Claimed() const { return FClaimed; }

private:
  int64_t FClaimed = 0;
};
// Refuses (EChannelClaimError) a "devices" element whose "device" children claim more than
// CHANNEL_CLAIM_LIMIT channels together, before any of them is read.
void CheckDevicesChannelClaim(TXMLNode devices);

#undef VELTRANO_ROLE
#undef VELTRANO_ROLE_CHANNEL
