/*
 * Moves the scene-list options between memory and XML attributes, and keeps the fader fixture
 * names in step with the show's devices. Loading runs from ReadSection into Define, saving from
 * WriteSection into getXML, both using the same four attribute names. Define takes fixture names
 * unchecked; they are tested against the devices only when ValidateFixtures is called.
 */
#include "scenes/classSceneListConfig.h"

#include "model/classDevice.h"
#include "model/classDevices.h"
#include "platform/CommaText.h"
#include "platform/Rtl.h"

#include <algorithm>

namespace {


bool readBool(TXMLNode node, const char *name, bool def) {
  const TXMLAttribute a = node.attribute(name);
  if (!a)
    return def;
  bool v = def;
  if (!TryAttributeBoolean(a, v))
    ThrowBadAttributeValue(a, vkBoolean);
  return v;
}

}  // namespace

int32_t TSceneListConfig::FadersInPageClamped() const {
  // A stored 0 gives 2 and a stored 40 gives 16, while FadersInPage itself stays unchanged.
  return std::clamp(FadersInPage, SCENE_LIST_FADERS_IN_PAGE_MIN, SCENE_LIST_FADERS_IN_PAGE_MAX);
}

bool TSceneListConfig::Qualifies(const TDevice *device) {
  if (!device || device->IsForSuperColor || device->ChannelCount != 1)
    return false;
  switch (device->FixType) {
  case ftNone:
  case ftDimmer:
  case ftLED1Round:
  case ftLED1Rect:
    return true;
  default:
    return false;
  }
}

void TSceneListConfig::Define(TXMLNode node) {
  // Everything is converted before anything is taken, so a bad value loses nothing.
  const bool theater = readBool(node, "theaterMode", false);
  const QStringList fixtures = CommaTextToList(getAttributeString(node, "fixtureList", QString()));
  int32_t faders = SCENE_LIST_FADERS_IN_PAGE_DEFAULT;
  // A missing attribute skips the conversion, so faders keeps its default of 8.
  if (const TXMLAttribute a = node.attribute("faderInPage"); a && !TryAttributeInteger(a, faders))
    ThrowBadAttributeValue(a, vkInteger);
  const bool fadeInToLed = readBool(node, "fadeInToLed", false);
  TheaterMode = theater;
  FixtureList = fixtures;
  FadersInPage = faders;
  FadeInToLed = fadeInToLed;
}

void TSceneListConfig::getXML(TXMLNode node) const {
  addAttributeBoolLower(node, "theaterMode", TheaterMode);
  addAttributeString(node, "fixtureList", ListToCommaText(FixtureList));
  // The unclamped value is written, so a 40 read from a show is saved as 40 again.
  addAttributeInteger(node, "faderInPage", FadersInPage);
  addAttributeBoolLower(node, "fadeInToLed", FadeInToLed);
}

void TSceneListConfig::RenameDevice(const QString &oldName, const QString &newName) {
  for (QString &name : FixtureList)
    if (SameText(name, oldName)) {
      name = newName;
      return;
    }
}

void TSceneListConfig::ValidateFixtures(const TDevices &devices) {
  // Walking backwards keeps the indexes still to visit valid, since removeAt shifts only later
  // entries down.
  for (qsizetype i = FixtureList.size() - 1; i >= 0; --i)
    if (!Qualifies(devices.GetDevice(FixtureList[i])))
      FixtureList.removeAt(i);
}

void TSceneListConfigShowSection::ReadSection(TXMLNode node) {
  // Without this return, Define would find no attributes and reset all four options to their
  // defaults.
  if (!node.first_attribute())
    return;
  FConfig.Define(node);
}

void TSceneListConfigShowSection::WriteSection(TXMLNode root) { FConfig.getXML(AddChild(root, "scenesListConfig")); }
