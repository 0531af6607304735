#pragma once
// The 41 channel types: their table (names, category, order, fine partner, parameter family,
// master-dimmer flag), the category colours, the "channelTypeDefinitions" section of a show
// and the per-channel type map that the output merge reads.
//
// Threading: everything here is written on the user-interface thread. The output cycle reads
// GlobalChannelDefinition[t].MasterDimmer and wpChannelType[ch] without a lock; both are plain
// arrays that are never resized.

#include "model/DMXPublic.h"
#include "model/XMLUtil.h"
#include "platform/WinColor.h"

#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <span>

// Channel types. The numbers are stored in show files and the constant names in fixture
// nodes: neither may change.
inline constexpr int CHANNEL_OTHER = 0;
inline constexpr int CHANNEL_PAN = 1;
inline constexpr int CHANNEL_PANFINE = 2;
inline constexpr int CHANNEL_TILT = 3;
inline constexpr int CHANNEL_TILTFINE = 4;
inline constexpr int CHANNEL_COLOR1 = 5;
inline constexpr int CHANNEL_COLOR2 = 6;
inline constexpr int CHANNEL_GOBO1 = 7;
inline constexpr int CHANNEL_GOBO2 = 8;
inline constexpr int CHANNEL_PRISMA = 9;
inline constexpr int CHANNEL_SPECIAL = 10;
inline constexpr int CHANNEL_DIMMER = 11;
inline constexpr int CHANNEL_SPECIAL2 = 12;
inline constexpr int CHANNEL_FOCUS = 13;
inline constexpr int CHANNEL_ZOOM = 14;
inline constexpr int CHANNEL_FROST = 15;
inline constexpr int CHANNEL_STROBE = 16;
inline constexpr int CHANNEL_SPEED = 17;
inline constexpr int CHANNEL_GOBOROT = 18;
inline constexpr int CHANNEL_PRISMAROT = 19;
inline constexpr int CHANNEL_GOBOCHANGESPEED = 20;
inline constexpr int CHANNEL_CYANRED = 21;
inline constexpr int CHANNEL_MAGENTAGREEN = 22;
inline constexpr int CHANNEL_YELLOWBLUE = 23;
inline constexpr int CHANNEL_WHITE = 24;
inline constexpr int CHANNEL_AMBAR = 25;
inline constexpr int CHANNEL_8BITS = 26;
inline constexpr int CHANNEL_LEDPANEL = 27;
inline constexpr int CHANNEL_UV = 28;
inline constexpr int CHANNEL_LAMP = 29;
inline constexpr int CHANNEL_CONTROL = 30;
inline constexpr int CHANNEL_PAN2 = 31;
inline constexpr int CHANNEL_PAN2FINE = 32;
inline constexpr int CHANNEL_TILT2 = 33;
inline constexpr int CHANNEL_TILT2FINE = 34;
inline constexpr int CHANNEL_DIMMERFINE = 35;
inline constexpr int CHANNEL_COLOR1FINE = 36;
inline constexpr int CHANNEL_SPECIAL3 = 37;
inline constexpr int CHANNEL_SPECIAL4 = 38;
inline constexpr int CHANNEL_SPECIAL5 = 39;
inline constexpr int CHANNEL_SPECIAL6 = 40;
inline constexpr int LAST_CHANNEL = 40;
inline constexpr int CHANNEL_TYPE_COUNT = LAST_CHANNEL + 1;

// The category of a channel type (stored as one byte).
enum TChannelCat : uint8_t {
  ccUnlisted = 0,
  ccDimmer = 1,
  ccColor = 2,
  ccPT = 3,
  ccGobo = 4,
  ccBeamFX = 5,
  ccControl = 6,
  ccMacros = 7,
};
inline constexpr int CHANNEL_CAT_COUNT = 8;

// The sixteen show-wide families of parameter values (colours, gobos, ...). Rows of the same
// family share one show-wide parameter list and one picture list, named "GlobalChannelParam"
// and "GlobalChannelimg" followed by the family name.
enum TChannelFamily : int8_t {
  cfNone = -1,
  cfColor = 0,
  cfGobo,
  cfPrisma,
  cfSpecial,
  cfStrobe,
  cfDimmer,
  cfPrismaRot,
  cfZoom,
  cfFocus,
  cfFrost,
  cfSpecial2,
  cfGoboRot,
  cfSpecial3,
  cfSpecial4,
  cfSpecial5,
  cfSpecial6,
};
inline constexpr int CHANNEL_FAMILY_COUNT = 16;

// "Color", "Gobo", ... for a family; empty for cfNone or an out-of-range value.
QString ChannelFamilyName(int family);

// One row of the channel-type table.
struct TChannelDefinition {
  QString KorvScript;            // the constant's name, "CHANNEL_PAN"
  int32_t Fine = -1;             // the type carrying the low byte, or -1
  TChannelFamily Family = cfNone; // the show-wide parameter/picture lists of the type, if any
  TChannelCat Cat = ccUnlisted;
  int32_t Sequence = 0;          // position inside the category, from 1; a fine type repeats it
  QString OldCode56;             // three-letter code, empty for the newest types
  QString DescEN;
  QString DescPT;
  QString DescSP;
  bool MasterDimmer = false;     // follows the master dimmer; the one column a show may change
  int32_t ActionCode = -1;
};

extern std::array<TChannelDefinition, CHANNEL_TYPE_COUNT> GlobalChannelDefinition;

// Category colours (Windows colours); the show keeps them as root attributes "catColor0".."7".
extern std::array<TColor, CHANNEL_CAT_COUNT> GlobalChannelCatColors;
void ResetChannelCatColors();

// The channel type of every absolute output channel 1..262,144 (element 0 unused);
// CHANNEL_OTHER where no fixture defines one.
extern TDMXArrayExt wpChannelType;

// Fills every row of the table and the fade/priority/blackout defaults of
// GlobalChannelFadePriority. Category colours and parameter lists are left alone.
void ChannelDefinitionDefaults();

// Adds "channelTypeDefinitions" under node (the show's root) and writes the table into it.
void ChannelDefinitiongetXML(TXMLNode node);
// Reads a "channelTypeDefinitions" element (a null or empty element restores the defaults).
// A master-dimmer attribute that is not a boolean throws EConvertError; the table is then left
// at its defaults.
void ChannelDefinitionDefine(TXMLNode node);

// What the channel-type map needs of one patched fixture.
struct TChannelTypeDevice {
  bool OnlyFor3D = false;
  int32_t StartChannel = 0;
  int32_t ChannelCount = 0;
  // The fixture type is an LED frame (ftLEDPanel, ftMovingPanel, ftRibalta,
  // ftMovingPanelRound) / a conventional dimmer pack (ftDimmer).
  bool LEDFrame = false;
  bool ConventionalDimmer = false;
  int32_t LedFrameStartChannel = 0;
  int32_t LedFrameColorMode = 0;
  // Channel roles per type: available flag and fixture channel (from 1).
  std::array<bool, CHANNEL_TYPE_COUNT> RoleAvailable{};
  std::array<int32_t, CHANNEL_TYPE_COUNT> RoleChannel{};
};

// Rebuilds wpChannelType from the fixtures in device-list order (a later fixture decides a
// shared channel). Entries change from their old to their new value only, never through 0,
// so a running output cycle sees no flicker of types.
void RefreshChannelTypesAndDefinitions(std::span<const TChannelTypeDevice> devices);

// The type whose three-letter code equals code exactly (case-sensitive); 0 when none does.
int GetSystemChannelTypeByDescription(const QString &code);
// The coarse type whose fine partner is type; -1 when type is no fine type.
int IsFineFrom(int type);
// The type's name in the UI language: DescPT for "br", DescEN for "en", DescSP for any other
// code. Empty for a type outside 0..40.
QString GetChannelParameterDescription(int type, const QString &language);

// The UI texts of the eight categories (lccUnlisted .. lccMacros) in the current language.
using TChannelCatTexts = std::array<QString, CHANNEL_CAT_COUNT>;
const TChannelCatTexts &ChannelCatTextsEnglish();
// The category's UI text; empty for a value outside the categories.
QString GetChannelCatDescription(int category, const TChannelCatTexts &texts = ChannelCatTextsEnglish());

// One entry of a pick list of channel types: the shown name and the type number.
struct TChannelListItem {
  QString Name;
  int ChannelType = CHANNEL_OTHER;
  bool operator==(const TChannelListItem &) const = default;
};
using TChannelList = QList<TChannelListItem>;

// The types offered to the user: categories Dimmer, Beam, Control, Color, P/T, Gobo, each in
// its sequence, without fine types.
void FillListWithChannelDefinition(TChannelList &list, const QString &language);
// The types of one category in sequence, each coarse type followed by its fine type.
void FillListWithChannels(int category, TChannelList &list, const QString &language);
