#pragma once
// Editing the DMX input binding set, as the DMX input windows do it, without any widget: the
// rows of an input universe's channel list, the actions of one input channel as rows, adding and
// removing actions, the two sets of defaults, the bulk assignment and the binding files.
//
// Addresses: an input channel is input universe (0..15) x 512 + channel (1..512), 1..8,192; the
// destination of a channel copy ("GC01") is output universe (0..47) x 512 + channel (1..512);
// every other action has destination 0.
//
// User-interface thread only (the DMX input actions run there too, so edits never overlap them).

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/DMXPublic.h"

class TAction;
class TActions;
class TActionsList;
class TDevices;

inline constexpr int32_t INPUT_DMX_UNIVERSE_COUNT = CHANNEL_COUNT_INPUT_CONST / 512;  // 16
inline constexpr int32_t OUTPUT_DMX_UNIVERSE_COUNT = CHANNEL_COUNT_CONST / 512;       // 48
inline const QString DMX_INPUT_ACTION_EXT = QStringLiteral(".dmxinputaction");
inline const QString DMX_INPUT_CHANNEL_COPY = QStringLiteral("GC01");
// Binding files larger than this are refused unread: a full set of 8,192 channels with a dozen
// actions each stays far below it.
inline constexpr qint64 DMX_INPUT_FILE_MAX_BYTES = 64LL * 1024 * 1024;

// Input channel of a channel 1..512 of an input universe 0..15; 0 when either is out of range.
int32_t InputDMXChannel(int32_t universe, int32_t channel);
// Destination of output universe 0..47 and channel 1..512; 0 when either is out of range.
int32_t InputDMXDestination(int32_t universe, int32_t channel);

// The text of channel 1..512's row in the list of input universe `universe`: the channel number,
// followed by " - [" + the number of its actions + "]" when the channel has an action set (an
// empty one too).
QString InputDMXChannelRowText(const TActionsList &list, int32_t universe, int32_t channel);

// One action of an input channel as the action list shows it.
struct TInputDMXActionRow {
  QString code;
  uint16_t destination = 0;
  QString description;         // the action's catalogue line
  int32_t universe = 0;        // (destination - 1) div 512, truncating: 0 for destination 0
  int32_t channel = 0;         // (destination - 1) mod 512 + 1, truncating: 0 for destination 0
  QString channelDescription;  // of the destination; empty for 0 or without a device list
};
TInputDMXActionRow InputDMXActionRow(const TAction &action, const TDevices *devices);
// The rows of an input channel's actions, sorted by their description (equal ones keep their
// order); empty when the channel has no action set.
std::vector<TInputDMXActionRow> InputDMXActionRows(const TActionsList &list, int32_t inputChannel,
                                                   const TDevices *devices);

// Adds an action with `code` to the input channel, creating and appending its action set when
// missing. The destination is kept for "GC01" only. An action that the set already holds with the
// same code and destination is not added again, except "GC01". False when nothing was added (an
// input channel out of range, an empty code, a repeated action).
bool InputDMXAddAction(TActionsList &list, int32_t inputChannel, const QString &code, int32_t destination);
// The first action of the input channel's set with that code and destination; null when none.
TAction *InputDMXFindAction(const TActionsList &list, int32_t inputChannel, const QString &code, int32_t destination);
// Takes that action out of the set (the set stays, possibly empty); false when there was none.
bool InputDMXRemoveAction(TActionsList &list, int32_t inputChannel, const QString &code, int32_t destination);

// Playback fader levels 1..16 ("FF01".."FF16") on channels 1..16 of the input universe.
void InputDMXDefault16(TActionsList &list, int32_t universe);
// Every channel i of the input universe copies to channel i of the output universe with the same
// number ("GC01"). `progress` is called with channel 1, 11, 21, ... 511 (52 steps).
void InputDMXDefault512(TActionsList &list, int32_t universe, const std::function<void(int32_t)> &progress = {});

// The highest start channel of the bulk assignment for that many picked actions.
inline int32_t InputDMXSpecialMaxStart(int32_t picks) { return 512 - picks; }
// The bulk assignment: when `removeOld`, every action but the channel copies goes first (sets left
// empty go too); then pick i goes to channel start + i of the input universe. Nothing changes and
// `error` says why when there is nothing picked, or the universe or the start is out of range.
bool InputDMXApplySpecial(TActionsList &list, const QStringList &codes, int32_t start, int32_t universe,
                          bool removeOld, QString &error);

// The name a binding file is exported under: ".dmxinputaction" is appended to the whole name
// unless the name already ends with it exactly (letter case counts).
QString InputDMXExportFileName(const QString &fileName);
// Writes the set as a ".dmxinputaction" file (under the name InputDMXExportFileName gives, which
// is returned in `written`).
bool InputDMXExportFile(const TActionsList &list, const QString &fileName, QString &written, QString &error);
// Replaces the set by a ".dmxinputaction" file. A file that cannot be read, is empty, too large,
// not XML, of another kind, or holds any entry that cannot be taken (an input channel beyond
// 8,192, a destination beyond the channels, a number that is no number) is refused as a whole:
// `error` says why and the set stays as it was.
bool InputDMXImportFile(TActionsList &list, const QString &fileName, QString &error);
