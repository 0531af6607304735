/*
 * Keeps a cursor and a list of noted strip starts and ends, and shows them as full levels in a
 * buffer owned by the caller. SendArtNet rebuilds one universe from the cursor and the rows, so
 * the methods that move or remove something change that state first and rebuild the affected
 * universes afterwards. Rows hold text, parsed by LEDLocatorCell whenever numbers are needed;
 * PanelsToCreate reads them without touching the buffer.
 */
#include "setup/LEDLocator.h"

#include "ui/language.h"

#include <algorithm>
#include <set>

int LEDLocatorCell(const QString &text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  return ok ? v : -1;
}

int LEDLocatorRowCount(const TLEDLocatorRow &row) {
  if (row.StartUniverse.isEmpty() || row.StartChannel.isEmpty() || row.EndUniverse.isEmpty() ||
      row.EndChannel.isEmpty())
    return -1;
  const int su = LEDLocatorCell(row.StartUniverse), sc = LEDLocatorCell(row.StartChannel);
  const int eu = LEDLocatorCell(row.EndUniverse), ec = LEDLocatorCell(row.EndChannel);
  if (su < 0 || eu < 0 || sc <= 0 || ec <= 0)
    return -1;
  // From 0/510 to 1/5 this is 517 - 510 + 1 = 8 channels, both ends counted.
  return (eu * 512 + ec) - (su * 512 + sc) + 1;
}

TLEDLocatorCursor StepLEDLocatorCursor(int universe, int channel) {
  // The step goes one universe at most and carries no excess: channel 600 in universe 3 lands on
  // 4/1, just as 513 does.
  universe = std::clamp(universe, 0, LED_LOCATOR_MAX_UNIVERSE);
  if (channel <= 0)
    return universe > 0 ? TLEDLocatorCursor{universe - 1, 512} : TLEDLocatorCursor{universe, 1};
  if (channel > 512)
    return universe < LED_LOCATOR_MAX_UNIVERSE ? TLEDLocatorCursor{universe + 1, 1} : TLEDLocatorCursor{universe, 512};
  return {universe, channel};
}

// Channels are indexed from 1, so element 0 is left alone.
void TLEDLocator::ClearBuffer() { std::fill(FBuffer.begin() + 1, FBuffer.end(), 0); }

TLEDLocatorCursor TLEDLocator::MoveCursor(int universe, int channel) {
  const int left = FCursor.Universe;
  FCursor = StepLEDLocatorCursor(universe, channel);
  // The old universe is rebuilt after FCursor has changed; done earlier, it would light the old
  // position again.
  if (left != FCursor.Universe)
    SendArtNet(left);
  SendArtNet(FCursor.Universe);
  return FCursor;
}

void TLEDLocator::SendArtNet(int universe) {
  if (universe < 0 || universe > LED_LOCATOR_MAX_UNIVERSE)
    return;
  const size_t base = size_t(universe) * 512;
  // Universe 2 has base 1024 and covers elements 1025 to 1536.
  std::fill(FBuffer.begin() + base + 1, FBuffer.begin() + base + 513, 0);
  const auto light = [&](int u, int c) {
    // Cells that are empty or not numbers read as -1, which matches no universe, so half-filled
    // rows need no special case.
    if (u == universe && c >= 1 && c <= 512)
      FBuffer[base + size_t(c)] = 255;
  };
  light(FCursor.Universe, FCursor.Channel);
  for (const TLEDLocatorRow &row : FRows) {
    light(LEDLocatorCell(row.StartUniverse), LEDLocatorCell(row.StartChannel));
    light(LEDLocatorCell(row.EndUniverse), LEDLocatorCell(row.EndChannel));
  }
}

bool TLEDLocator::SweepStep() {
  SendArtNet(FSweep);
  // The call that writes universe 63 returns false and resets the counter, ready for another
  // sweep.
  if (++FSweep < LED_LOCATOR_SWEEP_UNIVERSES)
    return true;
  FSweep = 0;
  return false;
}

void TLEDLocator::add(bool start) {
  const QString u = QString::number(FCursor.Universe), c = QString::number(FCursor.Channel);
  // These return references, so the same code searches and fills either the start or the end half
  // of a row.
  const auto universeOf = [start](TLEDLocatorRow &r) -> QString & { return start ? r.StartUniverse : r.EndUniverse; };
  const auto channelOf = [start](TLEDLocatorRow &r) -> QString & { return start ? r.StartChannel : r.EndChannel; };
  const bool known = std::any_of(FRows.begin(), FRows.end(),
                                 [&](TLEDLocatorRow &r) { return universeOf(r) == u && channelOf(r) == c; });
  if (!known) {
    // Starts and ends fill up independently: an end noted first waits in its row for the next
    // start.
    const auto free = std::find_if(FRows.begin(), FRows.end(),
                                   [&](TLEDLocatorRow &r) { return universeOf(r).isEmpty() && channelOf(r).isEmpty(); });
    TLEDLocatorRow &row = free != FRows.end() ? *free : FRows.emplace_back();
    universeOf(row) = u;
    channelOf(row) = c;
  }
  RecalcChannels();
}

void TLEDLocator::AddStart() { add(true); }
void TLEDLocator::AddEnd() { add(false); }

void TLEDLocator::Remove(int row) {
  if (row < 0 || row >= int(FRows.size()))
    return;
  // A copy is needed because the row must be gone before its universes are rebuilt. A channel also
  // marked by the cursor or another row stays lit.
  const TLEDLocatorRow removed = FRows[size_t(row)];
  FRows.erase(FRows.begin() + row);
  if (!removed.StartUniverse.isEmpty())
    SendArtNet(LEDLocatorCell(removed.StartUniverse));
  if (!removed.EndUniverse.isEmpty())
    SendArtNet(LEDLocatorCell(removed.EndUniverse));
  RecalcChannels();
}

void TLEDLocator::RemoveAll() {
  // Collected before the rows are cleared, and as a set, so a universe shared by several rows is
  // rebuilt once.
  std::set<int> universes;
  for (const TLEDLocatorRow &row : FRows) {
    if (!row.StartUniverse.isEmpty())
      universes.insert(LEDLocatorCell(row.StartUniverse));
    if (!row.EndUniverse.isEmpty())
      universes.insert(LEDLocatorCell(row.EndUniverse));
  }
  FRows.clear();
  for (int u : universes)
    SendArtNet(u);
  RecalcChannels();
}

void TLEDLocator::RecalcChannels() {
  for (TLEDLocatorRow &row : FRows) {
    row.Count.clear();
    if (row.StartUniverse.isEmpty() || row.StartChannel.isEmpty() || row.EndUniverse.isEmpty() ||
        row.EndChannel.isEmpty())
      continue;
    const int count = LEDLocatorRowCount(row);
    // A complete row counting fewer than two channels shows the error text; an incomplete one
    // stays blank.
    row.Count = count > 1 ? QString::number(count) : lErr;
  }
}

std::vector<TLEDPanelSpec> TLEDLocator::PanelsToCreate(const QString &prefix, int colorMode, int dir,
                                                       QStringList &problems) const {
  std::vector<TLEDPanelSpec> panels;
  const QString cleaned = clear(prefix);
  if (cleaned.trimmed().isEmpty())
    return panels;
  bool invert = false;
  for (size_t i = 0; i < FRows.size(); ++i) {
    const TLEDLocatorRow &row = FRows[i];
    const int count = LEDLocatorRowCount(row);
    if (count <= 0)
      continue;
    const int universe = LEDLocatorCell(row.StartUniverse), channel = LEDLocatorCell(row.StartChannel);
    // The absolute number of the row's last channel: universe 1, channel 10, count 5 gives 512 +
    // 10 + 5 - 1 = 526.
    const qint64 last = qint64(universe) * 512 + channel + count - 1;
    if (last > CHANNEL_COUNT_EXT_CONST) {
      problems << QStringLiteral("%1%2/%3: %4 > %5")
                      .arg(lErr, row.StartUniverse, row.StartChannel)
                      .arg(last)
                      .arg(CHANNEL_COUNT_EXT_CONST);
      continue;
    }
    panels.push_back({cleaned, universe, channel, count, colorMode, dir, invert});
    // Flipped only after a panel is added, so skipped rows do not disturb the alternation.
    invert = !invert;
  }
  return panels;
}
