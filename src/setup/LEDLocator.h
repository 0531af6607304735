#pragma once
// The LED channel locator without its window: the cursor (universe and channel) walked through
// the extended output, the list of noted strip starts and ends, the locate pattern written into
// the locate buffer, and the panels the list describes.
//
// Threads: user-interface thread. The output cycle reads the buffer without a lock while the
// locator is open; every channel is one integer written whole, so a tick sees each channel
// before or after a rebuild and the next tick corrects a universe caught half rebuilt.

#include "model/DMXPublic.h"

#include <QString>
#include <QStringList>
#include <vector>

inline constexpr int LED_LOCATOR_MAX_UNIVERSE = CHANNEL_COUNT_EXT_CONST / 512 - 1; // 511
inline constexpr int LED_LOCATOR_SWEEP_UNIVERSES = 64;
inline constexpr int LED_LOCATOR_SWEEP_MS = 40;

// One noted strip: its start and end as the list shows them (either may still be empty) and the
// count column ("ERROR: " when the four cells do not make a count of two channels at least).
struct TLEDLocatorRow {
  QString StartUniverse, StartChannel, EndUniverse, EndChannel, Count;
};

// A cell read as an integer; a text that is not a number counts as -1.
int LEDLocatorCell(const QString &text);
// The channels from start to end inclusive when all four cells are filled with universes >= 0
// and channels > 0; otherwise -1 (the count may also be 0 or negative when the end lies before
// the start).
int LEDLocatorRowCount(const TLEDLocatorRow &row);

// A panel to create for one row.
struct TLEDPanelSpec {
  QString Prefix;
  int Universe = 0;
  int Channel = 1;
  int Count = 0;
  int ColorMode = 0;
  int Dir = 0;
  bool Invert = false;
};

// The universe and channel the cursor lands on when the channel editor shows channel (0..513):
// channel 0 steps back to channel 512 of the previous universe (channel 1 in universe 0), and
// channel 513 steps on to channel 1 of the next one (channel 512 in the last universe).
struct TLEDLocatorCursor {
  int Universe = 0;
  int Channel = 1;
  bool operator==(const TLEDLocatorCursor &) const = default;
};
TLEDLocatorCursor StepLEDLocatorCursor(int universe, int channel);

class TLEDLocator {
public:
  explicit TLEDLocator(TDMXArrayExt &buffer) : FBuffer(buffer) {}

  // Darkens the whole buffer: nothing of an earlier session or a far universe stays lit.
  void ClearBuffer();
  // Moves the cursor (channel 0..513 steps into the neighbouring universe) and rebuilds the
  // universe it left and the one it is in. Returns where it landed.
  TLEDLocatorCursor MoveCursor(int universe, int channel);
  const TLEDLocatorCursor &Cursor() const { return FCursor; }

  // Rebuilds universe (0..511) of the buffer: the cursor's channel and every noted start and
  // end in it at 255, every other channel 0.
  void SendArtNet(int universe);
  // One step of the sweep over universes 0..63; false when the sweep has come round.
  bool SweepStep();

  // Notes the cursor as a start (an end): nothing when a row has exactly that start (end);
  // else into the first row without a start (end); else a new row.
  void AddStart();
  void AddEnd();
  // Removes a row (its lit channels go dark); out-of-range rows are ignored.
  void Remove(int row);
  void RemoveAll();
  void RecalcChannels();
  const std::vector<TLEDLocatorRow> &Rows() const { return FRows; }

  // The panels of the complete rows in order, alternately plain and inverted. An empty or fully
  // cleaned prefix gives none; a row running past the last channel is skipped and named in
  // problems.
  std::vector<TLEDPanelSpec> PanelsToCreate(const QString &prefix, int colorMode, int dir,
                                            QStringList &problems) const;

private:
  void add(bool start);

  TDMXArrayExt &FBuffer;
  TLEDLocatorCursor FCursor;
  std::vector<TLEDLocatorRow> FRows;
  int FSweep = 0;
};
