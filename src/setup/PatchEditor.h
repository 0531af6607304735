#pragma once
// The patch operations of the patch window that change the device list: addressing, automatic
// placement of imported fixtures, import from fixture files and other consoles' texts,
// duplicate, remove, rename a selection and reorder. No widget here: the window asks, this
// edits the list.
//
// Threads: user-interface thread. The output cycle reads the fixtures while the patch is
// edited, so every change of the list's structure, of a fixture's address or of its name runs
// through RunPaused (an engine pause in the program), and a fixture leaves memory only after
// StructureChanged let every reader that kept a pointer to it forget it.

#include "model/classDevice.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TDevices;
struct TLEDPanelSpec;

// ---- Addressing: a fixture's StartChannel is global and 1-based; windows show it as a
// 0-based universe and a 1-based channel of 512.
inline constexpr int32_t UNIVERSE_SIZE = 512;
inline int32_t UniverseOf(int32_t startChannel) { return (startChannel - 1) / UNIVERSE_SIZE; }
inline int32_t ChannelOf(int32_t startChannel) { return ((startChannel - 1) % UNIVERSE_SIZE) + 1; }
inline int32_t StartChannelOf(int32_t universe, int32_t channel) { return universe * UNIVERSE_SIZE + channel; }
// The one "fits in a universe" rule of the patch: the fixture's channels, counted from its start
// within its universe, end on channel 512 at the latest.
inline bool FitsInUniverse(int32_t startChannel, int32_t channelCount) {
  return ((startChannel - 1) % UNIVERSE_SIZE) + channelCount <= UNIVERSE_SIZE;
}
// The last channel of the fixture's address space: 262,144 for LED panels, else 24,576.
int32_t AddressSpaceEnd(const TDevice &device);
// The start pulled back so that the fixture ends on the space's last channel at the latest.
int32_t ClampToAddressSpace(int32_t startChannel, int32_t channelCount, int32_t spaceEnd);
// Where an import proposes to place new fixtures: the channel after the last one a fixture of
// the show takes (LED panels and the generator live in their own space and count not); 1 for an
// empty patch, or when the DMX channels are used up to the end.
int32_t NextFreeStartChannel(const TDevices &devices);
// The highest channel the channel editor offers: 512 for LED panels, else 513 - count (at least 1).
int32_t MaxEditorChannel(const TDevice &device);
// The address proposed for the moving fixture when the mouse is over a listed one with Shift
// and Alt held: right after the hovered fixture, on channel 1 of the next universe when the
// moving fixture would not fit there (LED panels carry into the next universes instead).
struct TUniverseChannel {
  int32_t Universe = 0;
  int32_t Channel = 1;
};
TUniverseChannel ProposeAddressAfter(const TDevice &hovered, int32_t movingChannelCount);

// Whether a fixture of channelCount channels starting at startChannel lies wholly in its address
// space (channels 1..spaceEnd).
inline bool FitsAddressSpace(int32_t startChannel, int32_t channelCount, int32_t spaceEnd) {
  return startChannel >= 1 && int64_t(startChannel) + channelCount - 1 <= spaceEnd;
}

// "Change DMX start channel": new addresses for a list of fixtures, counted on from a start.
struct TChannelChangeFixture {
  int32_t ChannelCount = 0;
  bool LEDPanel = false;
};
struct TChannelChangeAddress {
  // False: the fixture would start beyond the last universe or run past the end of its address
  // space; it keeps its address ("Err").
  bool Valid = false;
  int32_t Universe = 0;
  int32_t Channel = 1;
  int32_t StartChannel = 1;
};
// The fixtures in order from universe x 512 + channel: each that does not fit in the rest of its
// universe (the patch's one rule; LED panels excepted) starts the next universe; the counter then
// moves on by the fixture's channel count, or by interval when interval > 0.
std::vector<TChannelChangeAddress> RecalcChannels(const std::vector<TChannelChangeFixture> &fixtures,
                                                  int32_t universe, int32_t channel, int32_t interval);

// "Arrange fixtures position over the matrix": the fixtures' cells of the fixture map stretched
// over the LED image area (maxWidth x maxHeight), each axis on its own, truncated; an axis on
// which all cells are equal gives 0.
struct TGridPoint {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const TGridPoint &) const = default;
};
std::vector<TGridPoint> ArrangeOverMatrix(const std::vector<TGridPoint> &cells, int32_t maxWidth, int32_t maxHeight);
// The fixtures the arrangement lists: in a wizard group, not only in 3D, not the LED generator,
// and of a kind that stands at one point (no panels, fog, moving panels or footlights).
bool ArrangeableOverMatrix(const TDevice &device);

// A typed prefix made a fixture name prefix: every character other than A-Z, a-z and 0-9 becomes
// "_", "fix" goes in front of a leading digit, and an empty one is "NONAME".
QString ValidFixturePrefix(const QString &prefix);

// The automatic placement of imported fixtures: a running channel counter starting at the
// address the import dialog gives.
class TFixturePlacement {
public:
  explicit TFixturePlacement(int32_t startAddress) : FCounter(startAddress) {}
  // Gives the fixture its start channel and advances the counter: a fixture of up to 512
  // channels that does not fit in the counter's universe starts the next one; one that would
  // run past the end of its address space is pulled back to end on its last channel.
  void Place(TDevice &device);
  int32_t Counter() const { return FCounter; }

private:
  int32_t FCounter;
};

// What an import dialog delivers.
struct TFixtureImportChoice {
  QString FileName;
  int FileType = 0; // 0 fixture file, 1 Avolites text, 2 Regia text
  int Qtd = 1;      // copies, 1..MAX_IMPORT_QUANTITY
  QString Prefix;
  int32_t Channel = 1; // universe x 512 + channel
};
inline constexpr int MAX_IMPORT_QUANTITY = 1000;
// The largest console fixture text read (a personality is a few kilobytes).
inline constexpr qint64 MAX_IMPORT_TEXT_BYTES = 4 * 1024 * 1024;
// Why a console text was refused for its size.
QString ImportTextTooLarge();

struct TPatchRefs {
  TDevices *Devices = nullptr;
  // Runs a change while the output cycle reads nothing of the show; empty: runs it at once.
  std::function<void(const std::function<void()> &)> RunPaused;
  // Called inside the pause after fixtures joined or left the list and before any removed one
  // is freed: whoever keeps pointers to fixtures (LED frames, wizards) rebuilds them.
  std::function<void()> StructureChanged;
  // Called inside the pause of a re-address: whoever copied the fixture's address follows it.
  std::function<void(TDevice &)> Readdressed;
};

class TPatchEditor {
public:
  explicit TPatchEditor(TPatchRefs refs) : FRefs(std::move(refs)) {}

  // Re-addressing by hand: start = universe x 512 + channel, pulled back into the address space.
  // Returns the start channel set.
  int32_t SetAddress(TDevice &device, int32_t universe, int32_t channel);

  // Reads the copies of a fixture file, each into a scratch fixture; they join the list (placed,
  // named from the prefix) only when all were read. Returns the fixtures added; on failure
  // nothing is added and error says why (its first line the invalid-file text).
  std::vector<TDevice *> ImportFixtureFile(const TFixtureImportChoice &choice, QString &error);
  // Reads the copies from another console's text (kind 1 Avolites, 2 Regia): copies read before
  // a failing one stay added, the failing one is not, and no further copy is read.
  std::vector<TDevice *> ImportFixtureText(const TFixtureImportChoice &choice, const QString &text, QString &error);
  // Checks the quantity and reads the file's text for the console kinds (at most
  // MAX_IMPORT_TEXT_BYTES); error when refused.
  static bool CheckImportChoice(const TFixtureImportChoice &choice, QString &error);
  static bool ReadImportText(const QString &fileName, QString &text, QString &error);

  // Appends a fixture made in the fixture editor.
  TDevice *AddNew(std::unique_ptr<TDevice> device);
  // Appends fixtures of another show in the order given, each renamed by the naming rule only
  // when its name is in use, keeping its address and every other setting; all join in one pause.
  std::vector<TDevice *> AddFromOtherShow(std::vector<std::unique_ptr<TDevice>> devices);
  // One LED panel per strip the LED locator found, all joining in one pause. Returns the panels
  // added (a strip whose prefix1..prefix1000 are all taken is left out).
  std::vector<TDevice *> AddLedPanels(const std::vector<TLEDPanelSpec> &panels);
  // After the fixture editor changed a listed fixture: whoever copied its roles or geometry
  // takes them again.
  void Edited();
  // Gives each fixture the definition of a fixture file's "device" node, keeping what makes it
  // this fixture of this show (name, address, map place, pan/tilt corrections, wizard group,
  // partner). A fixture that no longer fits in the universe it starts in (LED panels excepted)
  // starts on channel 1 and is named in moved. False, with nothing changed, when the node does
  // not read as a fixture.
  bool Replace(const std::vector<TDevice *> &devices, TXMLNode definition, QStringList &moved, QString &error);
  // Gives each target the definition of origin (read into a scratch fixture first: when it does
  // not read back, no fixture is changed), keeping what makes it this fixture of this show, its
  // LED frame's depth included. The origin and the LED generator are skipped.
  bool CopyProperties(const TDevice &origin, const std::vector<TDevice *> &targets, QString &error);
  // New start channels for several fixtures, in one pause.
  void SetStartChannels(const std::vector<std::pair<TDevice *, int32_t>> &addresses);
  // A copy of the fixture after the last fixture with its name prefix, on channel 1 of its
  // universe; nullptr for the LED generator or when the copy cannot be read back.
  TDevice *Duplicate(const TDevice &source);
  // Removes the fixtures (never the LED generator); partners lose their pair name. Returns how
  // many were removed.
  int Remove(const std::vector<TDevice *> &devices);
  // Gives the fixtures (in the order given, the LED generator skipped) the names prefix1,
  // prefix2, ... through temporary names, so that no two ever clash; onRename hears every step.
  void RenameSelection(const std::vector<TDevice *> &devices, const QString &typedPrefix,
                       const TRenameDeviceEvent &onRename);
  // Moves each fixture one place up (handled first to last) or down (last to first) in the list;
  // the LED generator and the first place after it stay where they are.
  void MoveUp(const std::vector<TDevice *> &devices);
  void MoveDown(const std::vector<TDevice *> &devices);

private:
  void paused(const std::function<void()> &change) const;
  // The fixtures redefined from the node inside one pause, their identity kept.
  void redefine(const std::vector<TDevice *> &devices, TXMLNode definition, bool keepLedFrameZ,
                const std::function<void(TDevice &)> &after);
  std::vector<TDevice *> addPlaced(std::vector<std::unique_ptr<TDevice>> copies, int32_t startAddress);

  TPatchRefs FRefs;
};
