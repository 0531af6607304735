#include "extrafunctions/ScenePlayerReloads.h"

#include "extrafunctions/classExtraFunctionController.h"
#include "extrafunctions/classExtraFunctionExecuteScene.h"
#include "scenes/classPlayback.h"

#include <algorithm>

TScenePlayerReloads::TScenePlayerReloads(std::vector<const TState *> changed) : FChanged(std::move(changed)) {
  std::sort(FChanged.begin(), FChanged.end());
  FChanged.erase(std::unique(FChanged.begin(), FChanged.end()), FChanged.end());
}

TScenePlayerReloads::~TScenePlayerReloads() = default;

bool TScenePlayerReloads::changed(const TState *scene) const {
  return scene && std::binary_search(FChanged.begin(), FChanged.end(), scene);
}

void TScenePlayerReloads::Collect(TPlayback &player) { collect(player, nullptr, -1); }

void TScenePlayerReloads::Collect(const TExtraFunctionController &functions) { collectFunctions(functions, -1); }

void TScenePlayerReloads::collect(TPlayback &player, const TExtraFunctionExecuteScene *owner, int parent) {
  const TState *scene = player.State();
  if (!scene)
    return;
  const int self = static_cast<int>(FEntries.size());
  const bool reload = changed(scene);
  FEntries.push_back({&player, owner, parent, player.Loads(), scene, reload, nullptr});
  // A player loading its scene afresh loads the functions inside it afresh too; one that keeps
  // its scene hands the change on to the functions it plays.
  if (!reload)
    if (const TExtraFunctionController *inside = player.LoadedExtraFunctions())
      collectFunctions(*inside, self);
  // Entries beneath nothing to reload are of no use.
  if (!reload && static_cast<int>(FEntries.size()) == self + 1)
    FEntries.pop_back();
}

void TScenePlayerReloads::collectFunctions(const TExtraFunctionController &functions, int parent) {
  functions.ForEachScenePlayer([&](TExtraFunctionExecuteScene &f) {
    if (TPlayback *player = f.Playback())
      collect(*player, &f, parent);
  });
}

int TScenePlayerReloads::Count() const {
  return static_cast<int>(std::count_if(FEntries.begin(), FEntries.end(), [](const TEntry &e) { return e.Reload; }));
}

void TScenePlayerReloads::Prepare() {
  // The same scene is loaded once per player: each player runs objects of its own.
  for (TEntry &e : FEntries)
    if (e.Reload)
      e.Prepared = e.Player->PrepareReload(*e.Scene);
}

int TScenePlayerReloads::Swap() {
  int swapped = 0;
  // Parents stand before their children: a child is looked at only through a parent that still
  // holds what it held at the collection.
  for (TEntry &e : FEntries) {
    e.Valid = (e.Parent < 0 || FEntries[static_cast<size_t>(e.Parent)].Valid) &&
              (!e.Owner || e.Owner->Playback() == e.Player) && e.Player->Loads() == e.Loads &&
              e.Player->State() == e.Scene;
    if (!e.Valid || !e.Reload)
      continue;
    if (e.Prepared)
      e.Player->SwapReload(*e.Prepared);
    else
      e.Player->LoadState();
    ++swapped;
  }
  return swapped;
}
