#pragma once

#include <cstdint>

// A holder of scene references (page, index): told when a scene moves to another page or
// position, it renames its references. No holder moves scenes itself.
class IScenePageIndexHolder {
public:
  virtual ~IScenePageIndexHolder() = default;
  virtual void ChangeScenePageIndex(int32_t oldPage, int32_t oldIndex, int32_t newPage, int32_t newIndex) = 0;
};

// The holders in the order they hear of a move: the eight free-form panels' extra functions, the
// scenes, the main window's extra functions, the cues' and the cloud remote's, the scene lists,
// the timelines and the drive export.
enum TScenePageIndexSlot : int32_t {
  sphFreeForm1 = 0,
  sphFreeForm8 = 7,
  sphScenes,
  sphMainExtraFunctions,
  sphCues,
  sphCloudRemote,
  sphSceneLists,
  sphTimelines,
  sphUsbExport,
  sphCount
};
