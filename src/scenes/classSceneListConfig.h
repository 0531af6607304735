#pragma once
// The scene-list window's options of one show: theater mode, the dimmer fixtures it offers as
// faders (in fader order), faders per page, and whether a step's fade-in also becomes the LED
// panel's crossfade time. The show file keeps them in the element "scenesListConfig".

#include "engine/ShowFile.h"
#include "model/XMLUtil.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class TDevice;
class TDevices;

inline constexpr int32_t SCENE_LIST_FADERS_IN_PAGE_DEFAULT = 8;
inline constexpr int32_t SCENE_LIST_FADERS_IN_PAGE_MIN = 2;
inline constexpr int32_t SCENE_LIST_FADERS_IN_PAGE_MAX = 16;

class TSceneListConfig {
public:
  // Names of the theater faders' fixtures, in fader order; not sorted, duplicates allowed,
  // looked up without regard to case.
  QStringList FixtureList;
  // Stored as read; the window uses it clamped to 2..16 (FadersInPageClamped).
  int32_t FadersInPage = SCENE_LIST_FADERS_IN_PAGE_DEFAULT;
  bool TheaterMode = false;
  bool FadeInToLed = false;

  int32_t FadersInPageClamped() const;
  // Whether the fixture may be a theater fader: one channel, not a colour-source helper, a
  // dimmer or single-colour LED type.
  static bool Qualifies(const TDevice *device);

  // Reads the four attributes, each with its default when missing. A value that does not
  // convert throws EConvertError naming the attribute, and the options stay as they were.
  void Define(TXMLNode node);
  void getXML(TXMLNode node) const;
  // The first entry equal to oldName (ignoring case) becomes newName.
  void RenameDevice(const QString &oldName, const QString &newName);
  // Drops, from the last entry to the first, every entry that does not name (exactly) a
  // qualifying fixture of the show.
  void ValidateFixtures(const TDevices &devices);
};

// The "scenesListConfig" section. A show without the element (read as an element without
// attributes) leaves the options as they were, and a new show keeps them too: they belong to
// the window as much as to the show.
class TSceneListConfigShowSection : public TShowSectionOwner {
public:
  explicit TSceneListConfigShowSection(TSceneListConfig &config) : FConfig(config) {}
  void ReadSection(TXMLNode node) override;
  void WriteSection(TXMLNode root) override;

private:
  TSceneListConfig &FConfig;
};
