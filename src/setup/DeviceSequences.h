#pragma once
// What the device sequences window does to a sequence: the text of a step's row, typed names
// cleaned and checked, steps grouped, split and moved, and the recording of a sequence by
// fixtures clicked in the main window.

#include <QString>
#include <QStringList>
#include <vector>

class TDevice;
class TDevices;
class TDevicesSequence;
class TDevicesSequenceGroup;
class TDevicesSequences;

// The row of a step: its fixtures' names joined by ", ", leaving out fixtures only for the 3D
// view and the LED generator; empty when the step has no row.
QString DeviceSequenceStepText(const TDevicesSequenceGroup &step);
// A typed name with every "*" removed and every character other than an ASCII letter or digit
// made "_"; empty when that leaves nothing or a sequence already bears the name.
QString CleanDeviceSequenceName(const QString &typed, const TDevicesSequences &sequences);
// Merges the later steps into the first of them (fixtures appended in order); they leave the
// sequence.
void GroupDeviceSequenceSteps(TDevicesSequence &sequence, const std::vector<TDevicesSequenceGroup *> &steps);
// Each step keeps its first fixture; every further one becomes a step of its own right after it.
void UngroupDeviceSequenceSteps(TDevicesSequence &sequence, const std::vector<TDevicesSequenceGroup *> &steps);
// Moves the step one place up (-1) or down (+1); false when it is at that end or not there.
bool MoveDeviceSequenceStep(TDevicesSequence &sequence, const TDevicesSequenceGroup *step, int delta);

// A sequence recorded by clicking fixtures. The steps keep fixture names, resolved only when the
// recording is confirmed, so a fixture removed meanwhile is skipped rather than read after it
// was freed.
class TDeviceSequenceRecording {
public:
  // The selected fixtures in selection order (3D-only fixtures and the LED generator skipped):
  // each leaves the step that held it, then joins the last step in group mode or starts a new one.
  void AddDevices(const std::vector<const TDevice *> &devices);
  // Group mode switched: the next fixture opens a new step when it was switched on.
  void SetGroupMode(bool down);
  bool GroupMode() const { return FGroupMode; }
  void Clear() { FSteps.clear(); }
  const std::vector<QStringList> &Steps() const { return FSteps; }
  // The sequence loses its steps and takes the recorded ones with the fixtures that still exist;
  // then the device list appends the fixtures left out (run inside an engine pause).
  void ApplyTo(TDevicesSequence &sequence, TDevices &devices) const;

private:
  std::vector<QStringList> FSteps;
  bool FGroupMode = false;
  bool FNewGroup = false;
};
