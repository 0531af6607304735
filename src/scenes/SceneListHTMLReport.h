#pragma once
// The report of scene lists: per list a heading and a table of one row per scene of every step
// (number, picture, page and key, name, fades, stop time, fade type, time code, notes), with the
// theater fixtures' dimmer values when asked. Written with THTMLExport.

#include <QImage>
#include <QPixmap>
#include <QStringList>

class TDevices;
class THTMLExport;
class TSceneList;
class TStates;

struct TSceneListReportOptions {
  // The theater fixtures' columns, for the names of `FixtureList` that name a fixture of the show.
  bool FixtureDetailed = false;
  QStringList FixtureList;
  // Dimmer values as a percentage ("100%") instead of 0..255.
  bool AsPercent = false;
};

void ExportHTMLSceneList(THTMLExport &e, const TSceneList &sl, const TStates &scenes, const TDevices &devices,
                         const TSceneListReportOptions &options);

// The 20 x 20 picture of a fade type (1 crossfade, 2 out then in, 3 in then out; another value
// draws type 1), as the window's FT buttons and the report show it.
QImage SceneListFadeTypePicture(int fadeType);
// The same picture for a button: its fuchsia pixels transparent.
QPixmap SceneListFadeTypeGlyph(int fadeType);
