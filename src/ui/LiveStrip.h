#pragma once
// The arithmetic of the main window's live control strip and fixture groups, kept apart from the
// widgets so that it is tested without a window: the masters' labels, the chase and crossfade
// times, the group a controller value chooses, the fixture names of a group's text, the cleaning
// of a typed group name and the ordered fan-out of a fixture rename.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

// "N%" for a master level 0..100.
QString MasterPercentLabel(int32_t level);
// The master strobe's label: "Off" for 0, else the number.
QString MasterStrobeLabel(int32_t strobe);
// The chase fader's label: "Audio" at position 1 (the chase steps on the beat), otherwise the
// chase period (max − position + 1) × 125 output periods.
QString ChaseTimeLabel(int32_t position, int32_t max, int32_t clockMs);
// The crossfade fader's label: (max − position + 10) output periods.
QString SceneFadeTimeLabel(int32_t position, int32_t max, int32_t clockMs);

// The group a controller value 0..255 chooses among count groups; -1 for none. The top of the
// range chooses the last group (the plain division leaves it without a group for most counts).
int32_t FixtureGroupIndexForValue(int32_t value, int32_t count);

// The fixture names of a group's device text, in order: wizard groups end every name with ";",
// operator groups join them with ","; both are accepted. Empty pieces are dropped.
QStringList GroupDeviceNames(const QString &devices);

// A typed group name as it is stored: stars removed, every character other than letters,
// digits, space and parentheses made "_", trimmed. Empty when nothing usable is left.
QString CleanGroupName(const QString &typed);

// The fine channel type of a pan or tilt axis; -1 for any other type.
int FineChannelTypeOf(int axis);

// The holders that follow a fixture rename, called in the order they were added. A holder whose
// subsystem is not part of the desk yet is an empty slot and is skipped.
class TRenameFanOut {
public:
  using THandler = std::function<void(const QString &oldName, const QString &newName)>;
  void Add(const QString &name, THandler handler);
  // Nothing when the names are equal.
  void Rename(const QString &oldName, const QString &newName) const;
  QStringList Names() const;
  bool Filled(const QString &name) const;

private:
  std::vector<std::pair<QString, THandler>> FHolders;
};
