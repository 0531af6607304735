/*
 * Computes default levels for pan and tilt channels and supplies the rows and labels of the
 * channel editors. Defaults are made in two stages: a complete table is prepared from the fixtures
 * and the centre position, then installed into the live values by copying the differences. The
 * split lets a caller do the slow part first and hold up output only for the copy.
 */
#include "setup/DefaultChannelValues.h"

#include "model/ChannelProcessing.h"
#include "engine/ShowDefinition.h"
#include "model/classProcessOutput.h"
#include "model/DMXPublic.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "engine/classWizardPosition.h"

#include <QHash>
#include <algorithm>
#include <memory>

namespace {

// Also the answer for a fixture without an entry: QHash::value returns a default-constructed
// position, which is the centre on both axes.
struct TAutoDefaultPosition {
  uint16_t X = AUTO_DEFAULT_CENTER;
  uint16_t Y = AUTO_DEFAULT_CENTER;
};

// The position's entries by fixture name, the first entry of a name winning as in a look-up
// through the list; a large show would otherwise search the whole position once per fixture.
QHash<QString, TAutoDefaultPosition> autoDefaultPositionsByName(const TWizardFixturePositions &set) {
  QHash<QString, TAutoDefaultPosition> byName;
  byName.reserve(set.Count());
  for (int i = 0; i < set.Count(); ++i) {
    const TWizardFixturePosition &p = set.Get(i);
    if (!byName.contains(p.FixtureName))
      byName.insert(p.FixtureName, {p.X, p.Y});
  }
  return byName;
}

} // namespace

std::unique_ptr<TDMXArray> PrepareAutoDefaultChannelValues(const TDevices &devices,
                                                           const TWizardFixturePositionsList *positions, bool useCenter) {
  // The new table is built apart: the output cycle keeps reading the old one meanwhile.
  auto scratch = std::make_unique<TDMXArray>();
  // Channels that no pan or tilt role fills keep -1, and installing copies that as well, so
  // earlier defaults on them are replaced.
  scratch->fill(-1);
  // Without the position, or with useCenter off, the map stays empty and all fixtures get
  // AUTO_DEFAULT_CENTER.
  const TWizardFixturePositions *center = positions ? positions->GetPositions(ALL_CENTER_POSITION_NAME) : nullptr;
  QHash<QString, TAutoDefaultPosition> byName;
  if (center && useCenter)
    byName = autoDefaultPositionsByName(*center);
  const auto put = [&scratch](const TDevice &d, bool available, int32_t roleChannel, int32_t level) {
    if (!available)
      return;
    // Role channels count from 1 within the fixture: start 101 and role 3 give channel 103. The
    // sum is 64-bit so that an extreme start channel cannot overflow before the range check.
    const int64_t c = int64_t(d.StartChannel) + roleChannel - 1;
    if (c >= 1 && c <= CHANNEL_COUNT_CONST)
      (*scratch)[static_cast<size_t>(c)] = level;
  };
  for (int i = 0; i < devices.Count(); ++i) {
    const TDevice &d = *devices.Get(i);
    if (d.IsForSuperColor || d.OnlyFor3D)
      continue;
    const TAutoDefaultPosition p = byName.value(d.DeviceName);
    // Coarse channels take the high byte and fine channels the low one: 40000 becomes 156 and 64.
    put(d, d.GetPanAvailable(), d.GetPanChannel(), p.X / 256);
    put(d, d.GetFinePanAvailable(), d.GetFinePanChannel(), p.X % 256);
    put(d, d.GetTiltAvailable(), d.GetTiltChannel(), p.Y / 256);
    put(d, d.GetFineTiltAvailable(), d.GetFineTiltChannel(), p.Y % 256);
  }
  return scratch;
}

void InstallChannelLevels(const TDMXArray &prepared, TProcessOutput &values) {
  // Only what changes is written, each level whole.
  TDMXArray &live = values.channels;
  // Channels count from 1; entry 0 is left alone.
  for (size_t c = 1; c < live.size(); ++c)
    if (live[c] != prepared[c])
      live[c] = prepared[c];
}

void DoAutoDefaultChannelValuesTable(const TDevices &devices, const TWizardFixturePositionsList *positions,
                                     bool useCenter, TProcessOutput &values) {
  InstallChannelLevels(*PrepareAutoDefaultChannelValues(devices, positions, useCenter), values);
}

std::function<void()> PrepareShowAutoDefaultChannelValues(const TDevices &devices,
                                                          const TWizardFixturePositionsList *positions) {
  // The use-centre setting and the fixtures are read now, not when the returned function runs. The
  // table is held by shared_ptr because std::function needs a copyable callable, which a captured
  // unique_ptr would prevent.
  std::shared_ptr<const TDMXArray> prepared =
      PrepareAutoDefaultChannelValues(devices, positions, wpAutoDefaultChannelValuesUseWizardCenter);
  return [prepared] { InstallChannelLevels(*prepared, PODefaultChannelValues); };
}

void DoAutoDefaultChannelValuesTable(const TDevices &devices, const TWizardFixturePositionsList *positions,
                                     const std::function<void(const std::function<void()> &)> &runPaused) {
  // Prepared before runPaused is called, so only the copy is handed to it. An empty runPaused
  // means the copy runs directly.
  const std::function<void()> install = PrepareShowAutoDefaultChannelValues(devices, positions);
  if (runPaused)
    runPaused(install);
  else
    install();
}

bool ListedInChannelEditors(const TDevice &device) {
  return !device.IsForSuperColor && device.FixType != ftLEDPanel;
}

std::vector<int32_t> ChannelEditorRows(const TDevice &device, int32_t channelsInUse) {
  std::vector<int32_t> rows;
  const int32_t last = std::min(channelsInUse, CHANNEL_COUNT_CONST);
  // A negative channel count becomes 0 and gives no rows.
  const int32_t count = std::clamp(device.ChannelCount, 0, CHANNEL_EDITOR_MAX_ROWS);
  for (int32_t k = 0; k < count; ++k) {
    const int64_t c = int64_t(device.StartChannel) + k;
    // Channels outside the range are skipped but still use up the row limit: a start of -2 with 5
    // channels lists only 1 and 2.
    if (c >= 1 && c <= last)
      rows.push_back(static_cast<int32_t>(c));
  }
  return rows;
}

// Universes count from 0: channel 512 is still in universe 0 and 513 is in universe 1.
QString ChannelEditorUniverse(int32_t channel) { return QString::number((channel - 1) / 512); }

// Position within the universe, 1 to 512, padded to three digits: channel 513 shows as 001.
QString ChannelEditorChannel(int32_t channel) {
  return QStringLiteral("%1").arg((channel - 1) % 512 + 1, 3, 10, QLatin1Char('0'));
}
