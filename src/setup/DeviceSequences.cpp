/*
 * Edits the ordered steps of a sequence and records a new one from clicked fixtures. The editing
 * functions receive step pointers and look up the current index for each, because inserting and
 * deleting shift positions. A recording gathers fixture names in AddDevices and touches no
 * sequence until ApplyTo resolves them and rebuilds the steps.
 */
#include "setup/DeviceSequences.h"

#include "model/DMXPublic.h"
#include "model/classDevices.h"
#include "model/classDevicesSequences.h"

#include <algorithm>

namespace {

bool listedInSequenceRows(const TDevice &device) { return !device.OnlyFor3D && device.DeviceName != PIXMIX_NAME; }

// Compares addresses without reading the step, and gives -1 for one that is not in the sequence.
int stepIndexOf(const TDevicesSequence &sequence, const TDevicesSequenceGroup *step) {
  for (int i = 0; i < sequence.Count(); ++i)
    if (sequence.Get(i) == step)
      return i;
  return -1;
}

} // namespace

QString DeviceSequenceStepText(const TDevicesSequenceGroup &step) {
  QStringList names;
  for (const TDevice *d : step.Items)
    if (d && listedInSequenceRows(*d))
      names << d->DeviceName;
  return names.join(QStringLiteral(", "));
}

QString CleanDeviceSequenceName(const QString &typed, const TDevicesSequences &sequences) {
  QString name = typed;
  // Stars go first, so "a*b" becomes "ab" and is refused when a sequence "ab" exists.
  name.remove(u'*');
  name = clearspaces(name);
  if (name.isEmpty() || sequences.FindByName(name))
    return {};
  return name;
}

void GroupDeviceSequenceSteps(TDevicesSequence &sequence, const std::vector<TDevicesSequenceGroup *> &steps) {
  if (steps.size() < 2)
    return;
  TDevicesSequenceGroup *first = steps.front();
  for (size_t k = 1; k < steps.size(); ++k) {
    const int index = stepIndexOf(sequence, steps[k]);
    if (index < 0 || steps[k] == first)
      continue;
    // The fixtures are taken over before Delete, because the sequence owns its steps and the
    // merged one must still be readable here.
    first->AddGroup(*steps[k]);
    sequence.Delete(index);
  }
}

void UngroupDeviceSequenceSteps(TDevicesSequence &sequence, const std::vector<TDevicesSequenceGroup *> &steps) {
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
    const int index = stepIndexOf(sequence, *it);
    if (index < 0)
      continue;
    TDevicesSequenceGroup *step = sequence.Get(index);
    // With A, B, C at index 2, rest takes B and C before the resize drops them; A stays, B goes in
    // at 3 and C at 4. The min keeps the range valid for an empty step.
    std::vector<TDevice *> rest(step->Items.begin() + std::min<ptrdiff_t>(1, step->Count()), step->Items.end());
    step->Items.resize(std::min<size_t>(1, step->Items.size()));
    for (size_t k = 0; k < rest.size(); ++k) {
      auto single = std::make_unique<TDevicesSequenceGroup>();
      single->Add(rest[k]);
      sequence.Items.insert(sequence.Items.begin() + index + 1 + static_cast<ptrdiff_t>(k), std::move(single));
    }
  }
}

bool MoveDeviceSequenceStep(TDevicesSequence &sequence, const TDevicesSequenceGroup *step, int delta) {
  const int index = stepIndexOf(sequence, step);
  const int to = index + delta;
  // index needs its own test: a missing step gives -1, and with delta +1 the target would be a
  // valid 0.
  if (index < 0 || to < 0 || to >= sequence.Count())
    return false;
  std::swap(sequence.Items[static_cast<size_t>(index)], sequence.Items[static_cast<size_t>(to)]);
  return true;
}

void TDeviceSequenceRecording::AddDevices(const std::vector<const TDevice *> &devices) {
  for (const TDevice *d : devices) {
    if (!d || !listedInSequenceRows(*d))
      continue;
    // Removing the name first keeps a fixture in one step at most. A step emptied here stays until
    // the loop ends, so in group mode the last step can be refilled.
    for (QStringList &step : FSteps)
      step.removeAll(d->DeviceName);
    if (FGroupMode && !FSteps.empty()) {
      if (FNewGroup) {
        FNewGroup = false;
        FSteps.push_back({d->DeviceName});
      } else {
        FSteps.back() << d->DeviceName;
      }
    } else {
      FSteps.push_back({d->DeviceName});
    }
  }
  std::erase_if(FSteps, [](const QStringList &step) { return step.isEmpty(); });
}

void TDeviceSequenceRecording::SetGroupMode(bool down) {
  FGroupMode = down;
  FNewGroup = down;
}

void TDeviceSequenceRecording::ApplyTo(TDevicesSequence &sequence, TDevices &devices) const {
  sequence.Clear();
  for (const QStringList &names : FSteps) {
    std::vector<TDevice *> found;
    for (const QString &name : names)
      if (TDevice *d = devices.GetDevice(name))
        found.push_back(d);
    // A step whose fixtures have all gone is dropped rather than added empty.
    if (found.empty())
      continue;
    TDevicesSequenceGroup *step = sequence.AddNew();
    for (TDevice *d : found)
      step->Add(d);
  }
  devices.RefreshSequences();
}
