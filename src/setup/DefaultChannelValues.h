#pragma once
// The show's default channel levels (the level an output channel takes when no source sets it)
// built from the fixtures' pan and tilt, so that moving heads point somewhere defined when nothing
// moves them; and the rows that the default-value and the limit editors show for one fixture.
//
// Threads: user-interface thread. The output cycle reads the default levels every tick: the new
// table is made apart while it runs on, and installed inside an engine pause, which writes only
// the levels that change.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "model/DMXPublic.h"

class TDevice;
class TDevices;
class TProcessOutput;
class TWizardFixturePositionsList;

// The 16-bit middle of pan and tilt ($7F7F): 127 on the coarse and on the fine channel.
inline constexpr uint16_t AUTO_DEFAULT_CENTER = 32639;
// The editors show at most this many channels of a fixture.
inline constexpr int CHANNEL_EDITOR_MAX_ROWS = 64;

// Every default level off (-1), except the pan, fine pan, tilt and fine tilt channels of every
// fixture (not the LED generator, not fixtures only shown in 3D): the middle, or, with useCenter
// and a "* All center" position, the fixture's 16-bit position there (the middle without an
// entry). Channels outside 1..24,576 are not written.
// The table made apart; InstallChannelLevels writes it into a live buffer (only the levels that
// change), inside an engine pause where a tick reads that buffer.
std::unique_ptr<TDMXArray> PrepareAutoDefaultChannelValues(const TDevices &devices,
                                                           const TWizardFixturePositionsList *positions, bool useCenter);
void InstallChannelLevels(const TDMXArray &prepared, TProcessOutput &values);
// Both at once into values (a buffer no tick reads, or the caller holds the pause).
void DoAutoDefaultChannelValuesTable(const TDevices &devices, const TWizardFixturePositionsList *positions,
                                     bool useCenter, TProcessOutput &values);
// The show's default levels with the show's "use the centre" setting, made now; the returned step
// installs them (inside the caller's engine pause).
std::function<void()> PrepareShowAutoDefaultChannelValues(const TDevices &devices,
                                                          const TWizardFixturePositionsList *positions);
// The same, installed through runPaused (the engine pause; empty: at once).
void DoAutoDefaultChannelValuesTable(const TDevices &devices, const TWizardFixturePositionsList *positions,
                                     const std::function<void(const std::function<void()> &)> &runPaused);

// The fixtures the two editors list: all but the LED generator and LED panels.
bool ListedInChannelEditors(const TDevice &device);
// The absolute channels of the fixture's rows: its first 64 channels, none beyond channelsInUse
// (the last channel of the universes in use) nor beyond the 24,576 output channels.
std::vector<int32_t> ChannelEditorRows(const TDevice &device, int32_t channelsInUse);
// A channel's place as the editors write it: universe (0-based) and the channel in it with three
// digits ("007").
QString ChannelEditorUniverse(int32_t channel);
QString ChannelEditorChannel(int32_t channel);
