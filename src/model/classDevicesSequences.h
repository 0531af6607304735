#pragma once
// Named orders in which the effect wizards step through the show's fixtures: a sequence is a
// list of steps, a step a set of fixtures that act together. The steps reference fixtures of
// the device list; they never own them.

#include "model/XMLUtil.h"

#include <QString>
#include <memory>
#include <vector>

class TDevice;
class TDevices;
class TDeviceNameIndex;
class TRandomGenerator;

// One step: fixtures that act together (references, not owned).
class TDevicesSequenceGroup {
public:
  std::vector<TDevice *> Items;

  int Count() const { return static_cast<int>(Items.size()); }
  TDevice *Get(int index) const { return Items[static_cast<size_t>(index)]; }
  void Add(TDevice *device) { Items.push_back(device); }
  void Delete(int index) { Items.erase(Items.begin() + index); }
  int IndexOf(const TDevice *device) const;
  // Appends every fixture of the other step, in its order; duplicates are not tested.
  void AddGroup(const TDevicesSequenceGroup &group);
  // Position of the first fixture whose name equals s exactly (case counts), or -1.
  int IndexOfDeviceWithName(const QString &s) const;
};

// One named sequence; owns its steps.
class TDevicesSequence {
public:
  std::vector<std::unique_ptr<TDevicesSequenceGroup>> Items;

  const QString &GetName() const { return FName; }
  void SetName(const QString &value) { FName = value; }
  int Count() const { return static_cast<int>(Items.size()); }
  TDevicesSequenceGroup *Get(int index) const { return Items[static_cast<size_t>(index)].get(); }
  TDevicesSequenceGroup *AddNew();
  void Delete(int index) { Items.erase(Items.begin() + index); }
  void Clear();

  // Reads the "d" children of one "deviceSequence" element, resolving names through devices.
  void Define(TXMLNode pXMLNode, const TDevices &FDevices);
  // The same with the fixtures looked up in an index of the list.
  void Define(TXMLNode pXMLNode, const TDeviceNameIndex &FDevices);
  // Writes the name and one "d" per non-empty step into the given element.
  void getXML(TXMLNode pXMLnode) const;
  // The same into the element open in the writer.
  void getXML(TXMLElementWriter &out) const;
  // Copies the steps of the other sequence (same fixtures, same order); the name stays.
  void Clone(const TDevicesSequence &DevicesSequence);
  // One step per fixture of the list, in its order.
  void Reset(const std::vector<TDevice *> &Devices);
  // Swaps the step pairs (1,2), (3,4), ... leaving the first and the last step in place.
  void Shuffle1();
  // Moves each step in turn to a position drawn from 0 .. count - 2.
  void Shuffle2(TRandomGenerator &generator);
  void Shuffle2();

private:
  void move(int from, int to);
  void writeSteps(TXMLElementWriter &out) const;
  QString FName;
};

// The show's sequences; owns them.
class TDevicesSequences {
public:
  std::vector<std::unique_ptr<TDevicesSequence>> Items;

  int Count() const { return static_cast<int>(Items.size()); }
  TDevicesSequence *Get(int index) const { return Items[static_cast<size_t>(index)].get(); }
  TDevicesSequence *AddNew();
  void Delete(int index) { Items.erase(Items.begin() + index); }
  void Clear();
  // First sequence whose name equals name exactly (case counts), or nullptr.
  TDevicesSequence *FindByName(const QString &name) const;

  // Reads every "deviceSequence" child of the section element.
  void Define(TXMLNode pXMLNode, const TDevices &FDevices);
  // Writes one "deviceSequence" child per sequence.
  void getXML(TXMLNode pXMLnode) const;
  void getXML(TXMLElementWriter &out) const;
};
