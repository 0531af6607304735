#pragma once
// A small patch for the kinds that act on fixtures: strobes, dimmers, spots in wizard groups and
// fog machines, with an extra function bound to it the way a controller binds its cells.
#include <map>
#include <memory>

#include "model/classProcessOutput.h"
#include "extrafunctions/ExtraFunctionTestUtil.h"
#include "extrafunctions/classExtraFunction.h"
#include "model/ChannelDefinition.h"
#include "model/DMXPublic.h"
#include "model/classDevice.h"
#include "model/classDeviceGroups.h"
#include "model/classDevices.h"
#include "engine/classLiveColors.h"
#include "wizards/classLiveDeviceList.h"

inline std::unique_ptr<TDevice> KindFixture(const QString &name, int start, int channels, int wizardGroup = -1,
                                            TFixtureType type = ftNone) {
  auto d = std::make_unique<TDevice>();
  d->DeviceName = name;
  d->StartChannel = start;
  d->ChannelCount = channels;
  d->WizardGroup = wizardGroup;
  d->FixType = type;
  return d;
}

inline void GiveType(TDevice &d, int type, int fixtureChannel) {
  d.ChannelType[static_cast<size_t>(type)] = fixtureChannel;
  d.ChannelAvalability[static_cast<size_t>(type)] = true;
}

struct TKindShow {
  TExtraFunctionState state;
  TDevices devices;
  TDeviceGroups groups;
  TLiveDeviceListController live;

  TExtraFunctionContext Context() {
    TExtraFunctionContext c;
    c.Devices = &devices;
    c.DeviceGroups = &groups;
    c.LiveDeviceListController = &live;
    return c;
  }
  TDevice &Add(std::unique_ptr<TDevice> d) {
    TDevice &ref = *d;
    devices.AddDevice(std::move(d));
    return ref;
  }
  // Three strobes (channel 1 of each, at 1, 11, 21) and a dimmer without one at 31.
  void ThreeStrobesAndADimmer() {
    for (int k = 0; k < 3; ++k)
      GiveType(Add(KindFixture(QStringLiteral("Strobe %1").arg(k + 1), 1 + 10 * k, 2)), CHANNEL_STROBE, 1);
    GiveType(Add(KindFixture(QStringLiteral("Dim"), 31, 1)), CHANNEL_DIMMER, 1);
  }
};

// The channels the function's buffer holds after one cycle of its part (channel -> level).
inline std::map<int, int> SetChannels(const TProcessOutput &buffer, int upTo = 1024) {
  std::map<int, int> m;
  for (int ch = 1; ch <= upTo; ++ch)
    if (buffer.channels[static_cast<size_t>(ch)] >= 0)
      m[ch] = buffer.channels[static_cast<size_t>(ch)];
  return m;
}

// Reads one extra-function node into f.
inline void DefineFrom(TExtraFunction &f, const QString &xml) {
  TXMLDocument doc = GetNewXMLDocument();
  ReadKorvaneXMLText(doc, xml.toUtf8());
  f.Define(DocumentElement(doc));
}

inline QString WriteXml(TExtraFunction &f) {
  TXMLDocument doc = GetNewXMLDocument();
  f.getXML(doc->append_child("root"));
  return QString::fromUtf8(KorvaneXMLText(doc));
}
