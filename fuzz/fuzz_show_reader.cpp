// libFuzzer target: a show file's text through the section owners of the show's device list
// (fixtures, default levels, groups, sequences, min/max table) on an in-memory document, in the
// order the show reader takes them. A refused file is an answer; a file that reads must hold no
// more fixture channels than the claim bound, every fixture as many channel names as channels,
// and the owners must write it out again.
// Built by the project's build and replayed over its seeds by CI (fuzz/README).
#include "engine/ShowSections.h"
#include "model/DMXPublic.h"
#include "model/XMLUtil.h"
#include "model/classDevice.h"
#include "model/classDeviceGroups.h"
#include "model/classDevices.h"

#include <QByteArray>
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

namespace {

void readShow(TShowSections &sections, TXMLNode root) {
  // The show reader's order: fixtures, then their sequences, the min/max table, the groups (which
  // rebuild the channel tables), the default levels.
  sections.Devices.ReadSection(root.child("devices"));
  sections.DevicesSequences.ReadSection(root.child("devicesSequences"));
  sections.MinMax.ReadSection(root.child("minmaxtable"));
  sections.DeviceGroups.ReadSection(root.child("devicegroups"));
  sections.DefaultChannelValues.ReadSection(FindNode(root, "defaultchannelvalues"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static int argc = 1;
  static char name[] = "fuzz_show_reader";
  static char *argv[] = {name, nullptr};
  static QGuiApplication *app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false;veltrano.*=false");
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
  static TDevices devices;
  static TDeviceGroups groups;
  static TShowSections sections(devices, groups);

  const TXMLDocument doc = GetNewXMLDocument();
  try {
    ReadKorvaneXMLText(doc, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
  } catch (const std::exception &) {
    return 0;
  }
  const TXMLNode root = FindNode(*doc, "vandrel");
  if (!root)
    return 0;
  for (TShowSectionOwner *owner : {static_cast<TShowSectionOwner *>(&sections.Devices),
                                   static_cast<TShowSectionOwner *>(&sections.DevicesSequences),
                                   static_cast<TShowSectionOwner *>(&sections.MinMax),
                                   static_cast<TShowSectionOwner *>(&sections.DeviceGroups),
                                   static_cast<TShowSectionOwner *>(&sections.DefaultChannelValues)})
    owner->NewShow();
  try {
    readShow(sections, root);
  } catch (const std::exception &) {
    return 0;  // refused, as the show reader refuses it (the invalid-file message)
  }
  int64_t channels = 0;
  for (int i = 0; i < devices.Count(); ++i) {
    const TDevice &d = *devices.Get(i);
    if (d.ChannelCount < 0 || d.ChannelCount > CHANNEL_COUNT_EXT_CONST || d.ChannelDesc.size() < d.ChannelCount)
      std::abort();
    channels += d.ChannelCount;
  }
  if (channels > CHANNEL_CLAIM_LIMIT)
    std::abort();
  // What was read is written again through the same owners.
  const TXMLDocument out = GetNewXMLDocument();
  const TXMLNode outRoot = out->append_child("vandrel");
  sections.Devices.WriteSection(outRoot);
  sections.DevicesSequences.WriteSection(outRoot);
  sections.MinMax.WriteSection(outRoot);
  sections.DeviceGroups.WriteSection(outRoot);
  sections.DefaultChannelValues.WriteSection(outRoot);
  return 0;
}
