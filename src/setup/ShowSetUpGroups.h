#pragma once
// Wizard groups and mirror pairs of the patch: what the patch window's group and pair boxes, the
// digit keys and the two "Auto" buttons do to the device list. No widget here.
//
// A fixture is in at most one of the 20 wizard groups (WizardGroup -1 = none, 0..19). Pairs are
// symmetric: when A's pair name is B, B's is A; every operation here keeps them so. The LED
// generator never takes part, and only fixtures with pan or tilt are paired.
//
// User-interface thread. Groups and pair names are plain values the output cycle does not walk;
// the wizards rebuild their fixture lists from them afterwards (inside an engine pause).

#include <QString>
#include <QStringList>
#include <functional>

class TDevice;
class TDevices;

inline constexpr int WIZARD_GROUP_COUNT = 20;

// The prefix a fixture's name gives its automatic group: every "_" removed, blanks trimmed,
// trailing digits cut off (a name made only of digits stays whole).
QString WizardGroupPrefix(const QString &name);

// The fixture may be offered and taken as a partner: pan or tilt, not 3D-only, not the generator.
bool CanBePaired(const TDevice &device);

// "No pair" followed by every other fixture that can be paired, in list order; empty when the
// current fixture cannot be paired.
QStringList PairCandidates(const TDevices &devices, const TDevice &current);

// Makes partner (null: none) the fixture's partner. Its old partner, and the partner's old
// partner, are left without a pair.
void SetPair(TDevices &devices, TDevice &device, TDevice *partner);

// What automatic grouping needs beyond the list.
struct TAutoGroupHooks {
  // Sets the display name of group 0..19.
  std::function<void(int group, const QString &name)> SetDisplayName;
  // Asked when every fixture already is in a group; false (or empty) leaves everything.
  std::function<bool(const QString &question)> Ask;
};

// Puts every ungrouped fixture into the group of its name prefix (compared without regard to
// case), opening a new group for a new prefix while any of the 20 is free. Returns whether
// anything changed.
bool AutoWizardGroups(TDevices &devices, const TAutoGroupHooks &hooks);

// Pairs the fixtures with pan or tilt of each group from both ends inwards (first with last, ...).
// Groups with fewer than two such fixtures keep their pairs.
void AutoPairs(TDevices &devices);
