/*
 * Keeps the placements in a plain vector that is searched from the front, so of several entries
 * with one name the first is the one found. The XML reader and the placing code add to this list.
 * The four typed update methods share forItems, which finds the entry and filters its items by key
 * and type.
 */
#include "vis3d/3dFixturesConfig.h"

#include "model/classDevices.h"
#include "platform/Rtl.h"

#include <algorithm>

void T3dFixtureConfig::Define(TXMLNode node) {
  if (TXMLNode c = FindNode(node, "config"))
    Read3dconfig(c, *config);
}

void T3dFixtureConfig::getXML(TXMLNode node) const {
  TXMLNode e = AddChild(node, "fixtureConfig");
  addAttributeString(e, "fixtureName", fixtureName);
  if (config)
    config->getXML(e);
}

void T3dFixturesConfig::Define(TXMLNode node) {
  Clear();
  for (TXMLNode e = node.child("fixtureConfig"); e; e = e.next_sibling("fixtureConfig")) {
    if (!hasAttribute(e, "fixtureName"))
      continue;
    const QString name = getAttributeString(e, "fixtureName", QString());
    // The comparison is exact, so Par and par are both kept as separate entries.
    if (getFixtureConfig(name))
      continue;
    auto entry = std::make_unique<T3dFixtureConfig>();
    entry->fixtureName = name;
    entry->Define(e);
    configs.push_back(std::move(entry));
  }
}

void T3dFixturesConfig::getXML(TXMLNode node) const {
  TXMLNode e = AddChild(node, "fixturesConfig");
  for (const auto &entry : configs)
    entry->getXML(e);
}

// Pointers from getFixtureConfig stay valid when an entry is appended, but not after Clear or
// after RemoveUnusedConfig drops their entry.
void T3dFixturesConfig::addFixtureConfig(const QString &pname, std::unique_ptr<T3dconfig> pconfig) {
  auto entry = std::make_unique<T3dFixtureConfig>();
  entry->fixtureName = pname;
  entry->config = std::move(pconfig);
  configs.push_back(std::move(entry));
}

// An entry whose config is null also gives nullptr, so callers cannot tell it from a missing
// entry.
T3dconfig *T3dFixturesConfig::getFixtureConfig(const QString &pname) const {
  for (const auto &entry : configs)
    if (entry->fixtureName == pname)
      return entry->config.get();
  return nullptr;
}

namespace {
// Every item of the fixture's entry named key, of the item class T.
template <typename T, typename F> void forItems(const T3dFixturesConfig &c, const QString &pname, const QString &key, F f) {
  T3dconfig *config = c.getFixtureConfig(pname);
  if (!config)
    return;
  // Name and type must both match: updateColorConfig leaves a real item of the same name
  // unchanged.
  for (const auto &item : config->Items)
    if (item->name == key)
      if (auto *typed = dynamic_cast<T *>(item.get()))
        f(*typed);
}
} // namespace

void T3dFixturesConfig::updateRealConfig(const QString &pname, const QString &pkeyname, double pvalue) {
  forItems<T3dconfigItemReal>(*this, pname, pkeyname,
                              [&](T3dconfigItemReal &i) { i.value = static_cast<float>(pvalue); });
}

void T3dFixturesConfig::updateColorConfig(const QString &pname, const QString &pkeyname, TColor pvalue) {
  forItems<T3dconfigItemColor>(*this, pname, pkeyname, [&](T3dconfigItemColor &i) { i.value = pvalue; });
}

void T3dFixturesConfig::updateStringConfig(const QString &pname, const QString &pkeyname, const QString &pvalue) {
  forItems<T3dconfigItemString>(*this, pname, pkeyname, [&](T3dconfigItemString &i) { i.value = pvalue; });
}

void T3dFixturesConfig::updateFilenameConfig(const QString &pname, const QString &pkeyname,
                                             const QString &pvalue) {
  forItems<T3dconfigItemFilename>(*this, pname, pkeyname, [&](T3dconfigItemFilename &i) { i.value = pvalue; });
}

void T3dFixturesConfig::RemoveUnusedConfig(const TDevices &devices) {
  // Runs backwards so that erasing skips nothing: with three entries, erasing 1 moves 2 down to a
  // place the loop has already passed.
  for (size_t i = configs.size(); i-- > 0;)
    if (!devices.GetDevice(configs[i]->fixtureName))
      configs.erase(configs.begin() + static_cast<std::ptrdiff_t>(i));
}

void T3dFixturesConfig::RenameDeviceName(const QString &OldName, const QString &NewName) {
  // Unlike getFixtureConfig this ignores letter case, so entries Par and par both take NewName,
  // and look-ups then find the first.
  for (const auto &entry : configs)
    if (SameText(entry->fixtureName, OldName))
      entry->fixtureName = NewName;
}
