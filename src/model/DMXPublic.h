#pragma once
// Sizes of the three DMX address spaces, the arrays that span them, the values the whole
// program shares with the output cycle, the program-wide settings that the configuration file
// fills, and small helpers every part of the program uses: name cleaning, file listing,
// hexadecimal texts of integer arrays, locale-free float texts, hint lines, duration and
// time-code texts. Helpers that size or draw widgets are in DMXPublicGui.

#include <array>
#include <atomic>
#include <cstdint>
#include <span>

#include <QString>
#include <QStringList>
#include <QStringView>

#include "model/XMLUtil.h"

inline constexpr int CHANNEL_COUNT_CONST = 24576;        // 48 universes of 512
inline constexpr int CHANNEL_COUNT_EXT_CONST = 262144;   // 512 universes of 512 (LED pixels)
inline constexpr int CHANNEL_COUNT_INPUT_CONST = 8192;   // 16 universes of DMX input
// The channels the fixtures of one show or fixture file may claim together: twice what a rig
// can patch into the two output spaces. A file beyond it is refused before any fixture is made,
// so that opening a file costs in proportion to what it holds, not to what it claims.
inline constexpr int CHANNEL_CLAIM_LIMIT = 2 * (CHANNEL_COUNT_CONST + CHANNEL_COUNT_EXT_CONST);
inline constexpr int TOTAL_PROCESS_ITEMS = 16;
inline constexpr int MAX_WIZARD_COUNT = 20;
inline constexpr int MAX_HINT_WIDTH = 50;
// The largest width and height of the LED area (the LED engine's canvases), in pixels: the show
// set-up makes no larger area and a show file's larger one is read as this.
inline constexpr int MAX_LED_PANEL_SIZE = 1500;
inline constexpr int LED_PANEL_3D_PACKAGE_DATA_SIZE = 900;
inline constexpr int PixelCountMax = 32768;
inline constexpr int PAGE_COUNT = 100;
inline const QString PIXMIX_NAME = QStringLiteral("PIXMIX");

// Channel arrays are indexed from 1 like the channels they hold; element 0 is unused.
using TDMXArray = std::array<int32_t, CHANNEL_COUNT_CONST + 1>;
using TDMXArrayExt = std::array<int32_t, CHANNEL_COUNT_EXT_CONST + 1>;

// One pixel of a 24-bit scan line: blue, green, red bytes in that order.
struct TRGBTriple {
  uint8_t rgbtBlue = 0;
  uint8_t rgbtGreen = 0;
  uint8_t rgbtRed = 0;
};
static_assert(sizeof(TRGBTriple) == 3, "a scan line packs pixels as 3 bytes");
using TRGBTripleArray = std::array<TRGBTriple, PixelCountMax>;
using pRGBTripleArray = TRGBTripleArray *;

// ---------------------------------------------------------------------------------------------
// Values shared with the output cycle (read on the timer thread, written on the UI thread).

// Output period in milliseconds: 40, 33 or 25.
extern std::atomic<int32_t> CLOCK_TIME;
// Set while one output tick runs, or while the scene list's time-code timer advances the list;
// each skips its work when it finds the flag set (take it with compare_exchange).
extern std::atomic<bool> doingBaseTime;
// Identifier of the output timer as its start returned it; stopping the timer keeps the value.
extern std::atomic<uint32_t> mmTimerProcessScene;
// Number of channels (from 1) of each space that the output buffers process; never above the
// size of the space.
extern std::atomic<int32_t> ChannelCount;
extern std::atomic<int32_t> ChannelCountExt;
// The channel counts as loops over the buffers may use them: never beyond what the buffers hold.
inline int32_t ChannelsInUse() {
  const int32_t n = ChannelCount.load(std::memory_order_relaxed);
  return n < 0 ? 0 : (n > CHANNEL_COUNT_CONST ? CHANNEL_COUNT_CONST : n);
}
inline int32_t ChannelsInUseExt() {
  const int32_t n = ChannelCountExt.load(std::memory_order_relaxed);
  return n < 0 ? 0 : (n > CHANNEL_COUNT_EXT_CONST ? CHANNEL_COUNT_EXT_CONST : n);
}

// ---------------------------------------------------------------------------------------------
// Program settings (user-interface thread only). Each starts empty, 0 or false.

extern QString wpProgram;       // first part of the window title
extern QString wpVersion;       // version text, written into saved shows
extern QString wpVersionDate;   // version date text, shown in the intro window
extern QString wpBaseDir;       // the program folder, always ending with "/"
extern QString wpShowsDir;      // name of the show folder below wpBaseDir
extern QString wpConfigFile;    // path of the configuration file
// The configuration document's "config" element for the whole run; the document itself is
// owned by the configuration file's reader.
extern TXMLNode wpConfigNode;
extern QString wpWebServer;     // base address of the web fixture library
extern int32_t wpJoystickSensibility;  // 0 low, 1 middle, 2 high

extern bool wpTCPUDPServerActive;
extern QString wpTCPUDPServerLocalIP;
extern bool wpWebRemoteServerActive;
extern QString wpWebRemoteServerLocalIP;
extern bool wpTonwellServerActive;
extern QString wpTonwellServerLocalIP;
extern bool wpOS2LServerActive;
extern QString wpOS2LServerLocalIP;
extern bool wpCirrovaClientActive;

// MIDI pairs 1 and 2: ports counted from 1, 0 for none.
extern int32_t wpMIDIInput1, wpMIDIInput2;
extern int32_t wpMIDIOutput1, wpMIDIOutput2;
extern bool wpMIDIThru1, wpMIDIThru2;
extern bool wpMIDIFeedback1, wpMIDIFeedback2;
extern bool wpMIDISendNoteOn1, wpMIDISendNoteOn2;
extern QString wpMIDIExecOnStart1, wpMIDIExecOnStart2;
extern bool wpMIDINoteOnWithZero1, wpMIDINoteOnWithZero2;
extern int32_t wpMIDIInputMTC;  // MIDI time-code input, counted from 1, 0 for none

// Program options kept in the configuration file (not in the show).
extern bool wpShowDMXasPercent;
extern bool wpShowPADs;
extern bool wpStartMinimized;
extern bool wpRightClickForMenu;
extern bool wpExtraFunctionKeysOnlyOnMainForm;
extern bool wpShowModelWindowOnNewShow;
extern bool wpDeviceButtonsAdvancedIcons;
extern bool wp3DActive;
extern bool wp3DOpenPreview;
extern bool wp3DExternalSimpleBeam;
extern QString wp3DDestinationIP;     // where the external visualiser's records go
extern QString wp3DLocalIP;           // local address of the visualiser socket
extern int32_t wp3DRefreshInterval;   // ms between 3D refreshes; 0 stops them

// Size in pixels of the show's LED-matrix area: the LED frames, the LED effects and the
// bounds of every fixture's pixel matrix. 20 x 20 unless the show says otherwise. They belong to
// the show file, as does the next one (a new show resets them: engine/ShowDefinition.h).
extern int32_t LEDMaxWidth;
extern int32_t LEDMaxHeight;
// The show file holds the interface configuration too.
extern bool wpSaveInterfacesConfigInShowFile;

// Options of the pan/tilt position editor; they belong to the show file.
extern bool wpWizConfigPanTiltHighlight;
extern bool wpWizConfigPanTiltHighlightOtherGroups;
extern int32_t wpWizConfigPanTiltColorSelected;
extern int32_t wpWizConfigPanTiltColorUnSelected;
extern bool wpWizConfigPanTiltUseColor;
extern uint8_t wpWizConfigPanTiltFocus;

// ---------------------------------------------------------------------------------------------
// Names

// Every character other than blank, "(", ")", ASCII letters and digits becomes "_".
QString clear(const QString &s);
// Every character other than ASCII letters and digits becomes "_" (blanks too).
QString clearspaces(const QString &s);
// As clearspaces; a result that does not start with a letter or "_" gets "fix" in front
// (the empty text stays empty).
QString validateComponentName(const QString &s);
// Splits a name into its prefix and its trailing number minus 1 ("Spot12" gives "Spot", 11).
// Without keepUnderscores every "_" is removed and the text trimmed first.
QString GetPrefixInString(const QString &s, bool keepUnderscores, int32_t &number);

// ---------------------------------------------------------------------------------------------
// Files

// Appends to list the files of folder whose extension is "." + mask (case counts), or every
// file when mask is "*"; entries as folder/name with showPath, without their extension
// unless showExtension; with recursive, sub-folders are listed depth first where they are met.
// Hidden entries are skipped; a missing folder lists nothing.
void GetFiles(const QString &folder, const QString &mask, QStringList &list, bool showPath,
              bool showExtension, bool recursive);

// Starts a helper program with its arguments (no shell), with no window and no output, and
// waits for its end for at most timeLimitMs (a program still running then is killed). The user
// interface does not process events meanwhile. Returns true when the program ran and ended
// within the limit; a failed start returns false at once. The exit code is not used.
bool RunAndWaitForCompletion(const QString &program, const QStringList &arguments,
                             int timeLimitMs);

// ---------------------------------------------------------------------------------------------
// Channel arrays

void resetDMXArray(TDMXArray &a);        // entries 1..24,576 become 0
void resetDMXArrayExt(TDMXArrayExt &a);  // entries 1..262,144 become 0

// ---------------------------------------------------------------------------------------------
// Hexadecimal texts. Digits "0".."9" and "A".."E" count their value; every other character,
// "F" and lower-case letters included (and a missing one), counts 15.

uint8_t hextobyte(QChar high, QChar low);
uint8_t hextobyte(QStringView twoDigits);
int32_t hex4tobyte(QStringView fourDigits);
int32_t hex6tobyte(QStringView sixDigits);
// Entries 0..k (k the last non-zero entry above 0, or 0) as upper-case hexadecimal of at least
// four digits each, without separators; an empty array gives the empty text.
QString Int4ArrayToString(std::span<const int32_t> a);
// Zeroes a, then, when the text length is a multiple of 4, fills entry g from group g of four
// digits as long as g is an index of a.
void StringToInt4Array(std::span<int32_t> a, QStringView text);
// The same with groups of two digits and an even text length.
void StringToIntArray(std::span<int32_t> a, QStringView text);

// ---------------------------------------------------------------------------------------------
// Numbers as text

// The stored float form (FloatToStrXml): up to 15 significant digits, "." whatever the locale.
QString floatToXml(double value);
// Reads "." or "," as the decimal separator (TryXmlToFloat); 0 when the text is not a number.
double XmlToFloat(const QString &text);
// "########0.0000": four decimals, the user's locale decimal separator, no grouping.
QString formatFloatTo3D(double value);
// The text read as XmlToFloat does, then formatted as formatFloatTo3D.
QString formatStrFloatTo3D(const QString &text);

// A DMX value for display: "Off" for a negative value (a channel not set); with asPercent the
// value × 100 / 255 with one decimal ("0" and "100" for 0 and 255), else the decimal value.
// Callers pass the show's wpShowDMXasPercent.
QString fShowDMXValue(int32_t value, bool asPercent);

// Dims a one-byte colour packed red 3 bits, green 3 bits, blue 2 bits by dimmer 0..100.
uint8_t Dimmer8bits(uint8_t value, int32_t dimmer);

// ---------------------------------------------------------------------------------------------
// Texts for display

// Breaks a hint into lines of at most MAX_HINT_WIDTH characters at blanks, joined by a
// carriage return; a word too long for a line is cut at the line width.
QString fBreakHint(const QString &text);
// "250", "12s 5", "2m 5s", "1h 2m 5s".
QString formatTime(int32_t ms);
// "hh:mm:ss.zzz" (hours not wrapped at 24); the empty text for a negative time.
QString formatTimeCode(int64_t ms);
// Replaces one field of a time: 4 hours, 3 minutes, 2 seconds, 1 milliseconds (any other field
// replaces nothing). The value is not range-checked.
int64_t ChangeTimeCode(int64_t oldMs, int64_t value, int field);
