#pragma once
// Players that load scenes again after the scenes' stored configurations changed (a wizard preset
// saved over), with the output standing still only for a pointer exchange.
//
// Three steps:
//  - Collect, inside an engine pause (a player may change scene on the output thread): every
//    player given is listed with the scene it plays and its load count; a player whose scene is
//    among the changed ones is to be reloaded, the players of the execute-scene functions it
//    loaded from another scene are listed beneath it.
//  - Prepare, on the user-interface thread while the output runs: each player to reload gets
//    its scene's wizards and extra functions loaded into objects of their own.
//  - Swap, inside one engine pause: the prepared objects go in, the replaced ones come out (and
//    are freed with this object, after the pause). A player that changed meanwhile (released,
//    pressed again, moved on to another scene: its load count moved, or its function holds
//    another player), or one beneath such a player, is left alone and its prepared objects
//    dropped: it loaded the scene as it stands now anyway.

#include "scenes/SceneParts.h"

#include <cstdint>
#include <memory>
#include <vector>

class TExtraFunctionController;
class TExtraFunctionExecuteScene;
class TPlayback;
class TState;

class TScenePlayerReloads {
public:
  // The scenes whose stored configurations changed (any order, repeats allowed).
  explicit TScenePlayerReloads(std::vector<const TState *> changed);
  ~TScenePlayerReloads();
  TScenePlayerReloads(const TScenePlayerReloads &) = delete;
  TScenePlayerReloads &operator=(const TScenePlayerReloads &) = delete;

  // Inside the engine pause.
  void Collect(TPlayback &player);
  // Every execute-scene function's player among those functions.
  void Collect(const TExtraFunctionController &functions);
  // Outside the pause, on the user-interface thread.
  void Prepare();
  // Inside the engine pause; how many players took their prepared objects.
  int Swap();
  // Players listed to reload.
  int Count() const;
  bool Empty() const { return Count() == 0; }

private:
  struct TEntry {
    TPlayback *Player;
    const TExtraFunctionExecuteScene *Owner;  // the function holding the player, if any
    int Parent;                               // the entry of the player it plays inside, or -1
    uint32_t Loads;
    const TState *Scene;
    bool Reload;
    std::unique_ptr<IPlaybackParts::IPrepared> Prepared;
    bool Valid = false;  // worked out by Swap
  };
  void collect(TPlayback &player, const TExtraFunctionExecuteScene *owner, int parent);
  void collectFunctions(const TExtraFunctionController &functions, int parent);
  bool changed(const TState *scene) const;

  std::vector<const TState *> FChanged;  // sorted
  std::vector<TEntry> FEntries;
};
