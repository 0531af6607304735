#pragma once
// Where each fixture stands in a location: one configuration per fixture name (the fixture's
// scale, position and angles), kept by the location and saved with it as "fixturesConfig".
// The placing code adds entries, the editors update them, and the show's renames and removals
// of fixtures are mirrored here.

#include "model/XMLUtil.h"
#include "vis3d/class3dconfig.h"

#include <QString>
#include <memory>
#include <vector>

class TDevices;

class T3dFixtureConfig {
public:
  T3dFixtureConfig() : config(std::make_unique<T3dconfig>()) {}
  // Appends the items of the "config" child of a "fixtureConfig" element, as read.
  void Define(TXMLNode node);
  // Appends "fixtureConfig" with "fixtureName" and the "config" element.
  void getXML(TXMLNode node) const;

  QString fixtureName;
  std::unique_ptr<T3dconfig> config;
};

class T3dFixturesConfig {
public:
  void Clear() { configs.clear(); }
  // Clears, then reads every "fixtureConfig" child that has a "fixtureName"; of two for one
  // name the first is kept.
  void Define(TXMLNode node);
  // Appends "fixturesConfig" with the entries in list order.
  void getXML(TXMLNode node) const;

  // Appends an entry that takes the configuration over; no check for an entry of that name.
  void addFixtureConfig(const QString &pname, std::unique_ptr<T3dconfig> pconfig);
  // The configuration of the first entry of exactly that name (letter case counts); it stays
  // the entry's. nullptr when there is none.
  T3dconfig *getFixtureConfig(const QString &pname) const;
  // Set every item named pkeyname of the fixture's entry; nothing is added when the fixture
  // has no entry or the entry no such item.
  void updateRealConfig(const QString &pname, const QString &pkeyname, double pvalue);
  void updateColorConfig(const QString &pname, const QString &pkeyname, TColor pvalue);
  void updateStringConfig(const QString &pname, const QString &pkeyname, const QString &pvalue);
  void updateFilenameConfig(const QString &pname, const QString &pkeyname, const QString &pvalue);
  // Drops the entries of fixtures that are no longer in the show.
  void RemoveUnusedConfig(const TDevices &devices);
  // Every entry named OldName, letter case ignored, takes NewName.
  void RenameDeviceName(const QString &OldName, const QString &NewName);

  std::vector<std::unique_ptr<T3dFixtureConfig>> configs;
};
