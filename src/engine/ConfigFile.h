#pragma once
// The computer's own settings, kept in "config_show.xml" in the program folder: network
// endpoints, MIDI ports, language, skin, window layout, the 3D link, controller drivers and the
// last show. The file is loaded once at start into a document that lives for the whole run
// (its root is wpConfigNode); the settings are read from it in groups as the start-up creates
// their owners, single attributes change in the document while the program runs, and the save
// writes every setting back and replaces the file whole.
//
// One table drives reading and writing: each attribute's name, default and target setting, in
// the order the save writes them. Targets are the program-wide wp settings where they exist and
// otherwise the fields of TConfigSettings, which the windows read after a group is read and
// fill before a save. Window positions ("Form_" + window name) and the interface list
// ("interfaces") are child elements that this unit keeps as they are; their owners read and
// write them.
//
// User-interface thread only.

#include "model/XMLUtil.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

// Settings whose owners are windows and objects: the window layer applies them after their
// group is read and puts the current state back before the save. Fields start at the built-in
// value used where an attribute is "kept" when missing; every other field gets its value from
// the table when its group is read.
struct TConfigSettings {
  // Main window.
  bool ShowSuperLEDPanel = false;   // "showsuperledpanel": LED panel shown
  bool ShowMenuScenePages = false;  // "stagepanel": page-button panel shown
  bool LockSplitters = false;       // "locksplit": every splitter disabled
  bool ShowHints = false;           // "showhint": hints menu item checked
  bool ShowHintWarning = false;     // "showhintwarning": wShowHintWarning
  bool BlinkSelected = false;       // "blinkselected": the blinker runs
  bool TimecodeMain = false;        // "tcMain": time-code button down
  bool Preview = false;             // "preview": Program button down (kept when missing)
  int32_t pnlRight = 0;             // widths and heights in pixels
  int32_t pnlPad = 0;
  int32_t fSuperLED = 0;
  int32_t lstLEDList = 0;
  int32_t lstGroups = 0;            // kept when missing: the window puts its design width here
  // Touch use.
  bool touchLevel1Active = false;
  int32_t touchListFontSize = 0;
  // Tool windows shown at start.
  bool PlaybackVisible = false;
  bool TimelineVisible = false;
  bool SceneListVisible = false;
  bool CuesVisible = false;
  bool CloudRemoteVisible = false;
  bool DMXSignalVisible = false;
  bool SubDimmersVisible = false;
  bool Window3DVisible = false;
  bool CuesShowPageList = false;    // page-list button of the cues window down
  bool TimecodeSceneList = false;   // time-code buttons of the scene-list and timeline windows
  bool TimecodeTimeline = false;
  // Pad view and fixture selector.
  int32_t PadGridSize = 0;
  bool PadDrawGrid = false;
  bool LockDevices = false;
  bool ShowFixtureName = false;
  // Controller drivers and MIDI.
  bool UseAkaiAPCMini = false;
  bool UseBehringerCMDLC1 = false;
  uint8_t midiAPCFixMode = 65;
  // Cloud relay client: its ID (ten letters a-z) and stored password digest; kept when missing.
  QString CloudID;
  QString CloudPasswordMD5;
  // The relay's address, "host:port"; no built-in default: empty keeps the link closed.
  QString CirrovaHost;
  // Appearance and language (until their owners bind their own variables).
  QString SkinName;
  QString Language;                 // kept when missing: then the language dialog asks
  // What senders outside the operator's hand (a show's scripts, remote commands) may do:
  // "externalMayCloseProgram", "externalMaySwitchOff"; both off unless the operator allows it.
  bool ExternalMayCloseProgram = false;
  bool ExternalMaySwitchOff = false;
  // Start show.
  bool ReloadShow = false;
  QString LastShowFile;

  // Which owners exist at save time: an attribute or position of an owner that does not exist
  // is not written.
  bool Has3DWindow = true;
  bool HasControllerDrivers = true;
  bool HasSceneListWindow = true;
  bool HasTimelineWindow = true;
};

// The moments of the start at which attributes are read, each right after its owner exists.
enum TConfigGroup {
  cgStartOptions,   // APC mode, right click, 3D active, blinker, touch, icons, extra functions
  cgHints,          // hints, 3D preview, hint warning, skin
  cgCues,           // page-list button of the cues window
  cgMainOptions,    // LED panel, servers, joystick, percent, pads, grid, selector, splitters
  cgLanguage,
  cgPanels,         // panel sizes, relative to the main window's size
  cgMIDI,
  cgTimecodeWindows,
  cg3DTimer,        // refresh interval, simple beams
  cg3DAddresses,
  cgCloud,
  cgControllers,
  cgWindows,        // visibility of the tool windows
  cgShowOpen,       // read at every show open: time-code and Program buttons
  cgLastShow,
};

// What a missing or unconvertible attribute gives.
enum TConfigDefaultKind {
  cdValue,          // the row's default
  cdKept,           // the setting keeps its value
  cdMainWidth,      // the main window's width times the row's default in percent, truncated
  cdMainHeight,     // the same of its height
};

enum TConfigFlag : unsigned {
  cfSave = 1u << 0,                  // written by the save
  cfSaveIf3DWindow = 1u << 1,        // ... only when that owner exists
  cfSaveIfControllers = 1u << 2,
  cfSaveIfSceneList = 1u << 3,
  cfSaveIfTimeline = 1u << 4,
  cfMainPositionAfter = 1u << 5,     // the save stores the main window's position after it
  cfWindowPositionsAfter = 1u << 6,  // the save stores the tool windows' positions after it
  cfPortsPair1 = 1u << 7,            // guarded MIDI reads: the first failure ends the pair
  cfPortsPair2 = 1u << 8,
  cfGuarded3D = 1u << 9,             // guarded 3D reads (see TConfigFile::Read)
  cfPresetDefault = 1u << 10,        // a guarded read first gives the setting its default
};

using TConfigValue = std::variant<bool, int32_t, QString>;
using TConfigTarget = std::variant<bool *, int32_t *, uint8_t *, QString *>;

// The value a target holds now, and a value put into it (of its own kind; a one-byte setting keeps
// the low byte of an integer).
TConfigValue ConfigTargetValue(const TConfigTarget &target);
void SetConfigTargetValue(const TConfigTarget &target, const TConfigValue &value);

struct TConfigAttribute {
  const char *name;
  TConfigValue def;
  TConfigDefaultKind defKind;
  TConfigTarget target;
  TConfigGroup group;
  unsigned flags;
};

// The main window's size when the panel sizes are read.
struct TConfigReadContext {
  int32_t mainWidth = 0;
  int32_t mainHeight = 0;
};

// What the save asks of the window layer and of the interface list. An empty hook writes
// nothing: the elements stay in the document as they were read.
struct TConfigSaveHooks {
  std::function<void(TXMLNode root)> mainWindowPosition;  // GetFormPosition of the main window
  std::function<void(TXMLNode root)> windowPositions;     // the tool windows, in the save order
  std::function<void(TXMLNode interfaces)> interfaces;    // the interface list's getXML
};

class TConfigFile {
public:
  TConfigFile();
  ~TConfigFile();
  TConfigFile(const TConfigFile &) = delete;
  TConfigFile &operator=(const TConfigFile &) = delete;

  TConfigSettings Settings;
  TConfigSaveHooks SaveHooks;

  // Loads the file into a new document and points wpConfigNode at its "config" element. A
  // missing file gives an empty "config" silently. A file that exists but cannot be read, is
  // not well-formed or has no "config" element is renamed aside (name + ".broken", numbered
  // when taken) and reported; the program then starts from an empty "config". When it cannot
  // be set aside, the save leaves it in place.
  void Load(const QString &fileName);

  // Reads the attributes of one group (all groups: ReadAll) into their targets. A present
  // attribute that converts gives its value; otherwise the row's default, or the setting keeps
  // its value where the default is "kept". Guarded reads:
  //  - MIDI pairs: both ports become 0, then "MIDIInput", "MIDIOutput", "MIDIInputMTC" (pair 2:
  //    "MIDIInput2", "MIDIOutput2") are read in this order until one is missing or does not
  //    convert; the ones after it keep their values.
  //  - "refresh3d", "destinationIP3d", "localIP3d": the addresses first take their defaults;
  //    an attribute present with the empty text leaves its setting as it is (for "refresh3d":
  //    the value 0, no refresh); a missing or unconvertible one gives the default, which is also written
  //    into the document.
  void Read(TConfigGroup group, const TConfigReadContext &context = {});
  void ReadAll(const TConfigReadContext &context = {});

  // Writes one row's current setting into the document (the file follows with the next save).
  void WriteAttribute(const char *name);

  // Writes every saved attribute in table order, the position elements through the hooks, the
  // interface list into "interfaces", then replaces the file whole. A failure is reported
  // (pErr, naming the file) and leaves the previous file as it was; the document keeps the
  // values. Returns whether the file was written.
  bool Save();

  // Points a row at another variable (an owner that holds its own setting).
  void BindTarget(const char *name, TConfigTarget target);

  const std::vector<TConfigAttribute> &Attributes() const { return FAttributes; }
  const TConfigAttribute *Attribute(const char *name) const;
  TXMLDocument Document() const { return FDocument; }
  TXMLNode Root() const { return FRoot; }
  QString FileName() const { return FFileName; }
  // Where a broken file was set aside at load (empty when none).
  QString BrokenFileKeptAs() const { return FBrokenKeptAs; }

private:
  void newDocument();
  void setBrokenAside(const QString &reason);
  // attrs: the root's attributes, found in one pass for the group being read.
  void readRow(const TXMLAttributeSet &attrs, const TConfigAttribute &row, const TConfigReadContext &context);
  void readPorts(const TXMLAttributeSet &attrs, unsigned pairFlag);
  void readGuarded3D(const TXMLAttributeSet &attrs, const TConfigAttribute &row);
  void writeRow(const TConfigAttribute &row);
  bool savedNow(const TConfigAttribute &row) const;

  std::vector<TConfigAttribute> FAttributes;
  TXMLDocument FDocument;
  TXMLNode FRoot;
  QString FFileName;
  QString FBrokenKeptAs;
  bool FProtectFile = false;  // a broken file that could not be set aside: never overwrite it
};

// ---------------------------------------------------------------------------------------------
// Access for units that do not hold the configuration file: they work on wpConfigNode.

// The interface list's element: found (a null node when absent, for reading at start) or taken
// by name (appended empty when absent, for writing).
TXMLNode FindConfigInterfacesNode();
TXMLNode ConfigInterfacesNode();

// Single-attribute writers in the save's forms: "true"/"false", decimal, text as is.
void SetConfigAttribute(const char *name, bool value);
void SetConfigAttribute(const char *name, int32_t value);
void SetConfigAttribute(const char *name, const QString &value);
inline void SetConfigAttribute(const char *name, const char *value) {
  SetConfigAttribute(name, QString::fromUtf8(value));
}

// Whether a show's scripts and remote commands may close the program, or close it and switch
// the computer off. Both off by default; reading the start options of the configuration sets
// them ("externalMayCloseProgram", "externalMaySwitchOff"). Any thread.
struct TExternalShutdownRights {
  bool CloseProgram = false;
  bool SwitchOff = false;
};
TExternalShutdownRights ExternalShutdownRights();
void SetExternalShutdownRights(TExternalShutdownRights rights);

// The show to reopen at start: "lastshowfile" when "reloadshow" reads true and the file name is
// not empty; otherwise the empty text.
QString ConfigLastShowToReload();

// The tool windows whose positions the save stores after the main window's, in this order (the
// 3D window only while the 3D view exists).
const QStringList &ConfigSavedWindowNames();
// The window name of free-form panel index 0..7 under which its place is stored: "freeForm0" ..
// "freeForm7".
QString ConfigFreeFormWindowName(int index);

// Removes the position element of a window ("Form_" + name), so that it opens at its default.
void DeleteConfigFormPosition(const QString &windowName);
