#pragma once
// The show file's "scenesLists" section, the scene-list player as the output cycle's scene-list
// source, and the pending scene LED change that the player hands to the output cycle.

#include "engine/OutputPipeline.h"
#include "engine/ShowFile.h"

#include <atomic>
#include <cstdint>

class TSceneLists;
class TSceneListController;

class TSceneListsShowSection : public TShowSectionOwner {
public:
  explicit TSceneListsShowSection(TSceneLists &lists) : FLists(lists) {}
  void ReadSection(TXMLNode node) override;
  void WriteSection(TXMLNode root) override;
  void NewShow() override;

private:
  TSceneLists &FLists;
};

// The scene-list slot of the output cycle: the player merging into the master buffer. (The
// pipeline holds it back while a playback solo runs.)
class TSceneListSource final : public IOutputSource {
public:
  explicit TSceneListSource(TSceneListController &player) : FPlayer(player) {}
  void Render(TSourceContext &ctx) override;

private:
  TSceneListController &FPlayer;
};

// A scene's page and index and a fade-in (cycles) waiting for the user-interface thread to apply
// the scene's LED configuration (its effects are made beside that thread). Set from any thread
// (scene recall, the scene-list player inside a tick), taken by the main window's timer. All three
// travel in one atomic word, so the taker never gets the scene of one change with the fade-in of
// another; a newer change replaces one not yet taken. A change waiting counts among the LED
// changes outstanding (TLedEffectBatch::Outstanding).
class TPendingSceneLedChange {
public:
  TPendingSceneLedChange() = default;
  ~TPendingSceneLedChange();
  TPendingSceneLedChange(const TPendingSceneLedChange &) = delete;
  TPendingSceneLedChange &operator=(const TPendingSceneLedChange &) = delete;
  // A page or index outside 0..32767 is no change.
  void Set(int32_t page, int32_t index, int32_t fadeIn);
  // True, with the change, when one was pending; it is then no longer pending.
  bool Take(int32_t &page, int32_t &index, int32_t &fadeIn);
  bool Pending() const;

private:
  static constexpr uint64_t NONE = ~uint64_t{0};
  std::atomic<uint64_t> FChange{NONE};
};

class TState;

// The LED panel's side of a scene LED change: applies the scene's LED configuration by its LED
// mode; with applyFadeIn the fade-in (cycles) also becomes the panel's crossfade time. The LED
// engine controller provides it (TSceneLEDApply).
class ISceneLedApply {
public:
  virtual ~ISceneLedApply() = default;
  virtual void ApplySceneLed(const TState &scene, int32_t fadeIn, bool applyFadeIn) = 0;
};
