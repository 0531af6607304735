/*
 * Loads, saves and rearranges the named step orders. On loading, the show's list hands each of its
 * sequences one shared name index, and each step's comma-separated names are turned into fixture
 * pointers. Saving goes back from pointers to names through writeSteps, which both getXML forms
 * share. The shuffles reorder whole steps through move and leave the fixtures inside a step alone.
 * Since steps hold bare pointers, a fixture must outlive every step that lists it.
 */
#include "model/classDevicesSequences.h"

#include "model/classDevice.h"
#include "model/classDevices.h"
#include "platform/Random.h"

#include <QStringList>

int TDevicesSequenceGroup::IndexOf(const TDevice *device) const {
  for (int i = 0; i < Count(); ++i)
    if (Items[static_cast<size_t>(i)] == device)
      return i;
  return -1;
}

void TDevicesSequenceGroup::AddGroup(const TDevicesSequenceGroup &group) {
  // Inserting a vector's own range into itself is undefined, because growth can move the elements
  // being read. With the copy, a step A,B added to itself becomes A,B,A,B.
  const std::vector<TDevice *> copy = group.Items; // the group may be this one
  Items.insert(Items.end(), copy.begin(), copy.end());
}

int TDevicesSequenceGroup::IndexOfDeviceWithName(const QString &s) const {
  for (int i = 0; i < Count(); ++i)
    if (Items[static_cast<size_t>(i)]->DeviceName == s)
      return i;
  return -1;
}

TDevicesSequenceGroup *TDevicesSequence::AddNew() {
  Items.push_back(std::make_unique<TDevicesSequenceGroup>());
  return Items.back().get();
}

void TDevicesSequence::Clear() {
  while (!Items.empty())
    Items.pop_back();
}

void TDevicesSequence::Define(TXMLNode pXMLNode, const TDevices &FDevices) {
  Define(pXMLNode, TDeviceNameIndex(FDevices));
}

void TDevicesSequence::Define(TXMLNode pXMLNode, const TDeviceNameIndex &FDevices) {
  Clear();
  for (TXMLNode child = pXMLNode.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element || std::string_view(child.name()) != "d")
      continue;
    // The step is built apart and joins the list only if at least one name resolves. Unknown names
    // drop out: "A,X,B" without a fixture X gives the step A,B.
    auto step = std::make_unique<TDevicesSequenceGroup>();
    const QStringList names = getAttributeString(child, "name", QString()).split(u',');
    for (const QString &name : names)
      if (TDevice *device = FDevices.Get(name))
        step->Add(device);
    if (step->Count() > 0)
      Items.push_back(std::move(step));
  }
}

void TDevicesSequence::writeSteps(TXMLElementWriter &out) const {
  QString text;
  for (const auto &step : Items) {
    text.resize(0);
    for (size_t i = 0; i < step->Items.size(); ++i) {
      if (i > 0)
        text += u',';
      text += step->Items[i]->DeviceName;
    }
    // A step without fixtures would be dropped on reading anyway, so it is not written.
    if (text.isEmpty())
      continue;
    out.Begin("d");
    out.AttributeString("name", text);
    out.End();
  }
}

void TDevicesSequence::getXML(TXMLNode pXMLnode) const {
  setAttributeString(pXMLnode, "name", FName);
  TXMLNodeWriter out(pXMLnode);
  writeSteps(out);
}

void TDevicesSequence::getXML(TXMLElementWriter &out) const {
  out.AttributeString("name", FName);
  writeSteps(out);
}

void TDevicesSequence::Clone(const TDevicesSequence &DevicesSequence) {
  // Without this test, Clear would empty the source before its steps are copied.
  if (&DevicesSequence == this)
    return;
  Clear();
  for (const auto &step : DevicesSequence.Items)
    AddNew()->Items = step->Items;
}

void TDevicesSequence::Reset(const std::vector<TDevice *> &Devices) {
  Clear();
  for (TDevice *device : Devices)
    AddNew()->Add(device);
}

// The target counts in the list after the erase, so it is the step's final index: with A,B,C,D,
// move(0, 2) gives B,C,A,D. Both positions must lie in 0 .. Count - 1.
void TDevicesSequence::move(int from, int to) {
  if (from == to)
    return;
  auto step = std::move(Items[static_cast<size_t>(from)]);
  Items.erase(Items.begin() + from);
  Items.insert(Items.begin() + to, std::move(step));
}

// Six steps 0,1,2,3,4,5 become 0,2,1,4,3,5; fewer than four stay as they are.
void TDevicesSequence::Shuffle1() {
  for (int i = 2; i < Count() - 1; i += 2)
    move(i, i - 1);
}

void TDevicesSequence::Shuffle2(TRandomGenerator &generator) {
  const int n = Count();
  // The loop walks positions, not the original steps: a step pushed to a later place can be moved
  // again, and another can be passed over.
  for (int i = 0; i < n; ++i)
    move(i, generator.Random(n - 1));
}

void TDevicesSequence::Shuffle2() { Shuffle2(GlobalRandom()); }

TDevicesSequence *TDevicesSequences::AddNew() {
  Items.push_back(std::make_unique<TDevicesSequence>());
  return Items.back().get();
}

void TDevicesSequences::Clear() {
  while (!Items.empty())
    Items.pop_back();
}

TDevicesSequence *TDevicesSequences::FindByName(const QString &name) const {
  for (const auto &sequence : Items)
    if (sequence->GetName() == name)
      return sequence.get();
  return nullptr;
}

void TDevicesSequences::Define(TXMLNode pXMLNode, const TDevices &FDevices) {
  Clear();
  // Built once here, so that the sequences do not each index the device list again.
  const TDeviceNameIndex index(FDevices);
  for (TXMLNode child = pXMLNode.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element || std::string_view(child.name()) != "deviceSequence")
      continue;
    TDevicesSequence *sequence = AddNew();
    sequence->SetName(getAttributeString(child, "name", QString()));
    sequence->Define(child, index);
  }
}

void TDevicesSequences::getXML(TXMLNode pXMLnode) const {
  TXMLNodeWriter out(pXMLnode);
  getXML(out);
}

void TDevicesSequences::getXML(TXMLElementWriter &out) const {
  for (const auto &sequence : Items) {
    out.Begin("deviceSequence");
    sequence->getXML(out);
    out.End();
  }
}
