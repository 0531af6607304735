#pragma once
// A scene's LED configuration handed to the LED side: the text a scene stores for its LED mode
// (0 the whole engine, 1 the left deck, 2 the right deck, 3 a preset list; others: none) and its
// application when the scene is recalled. The LED engine controller provides the hand-over until
// the main window's LED panel takes it over (the panel also moves its faders and crossfades).
//
// Threads: user-interface thread. The LED panel makes the effects a scene asks for beside it and
// swaps them in once they exist (SuperLEDPanelModel.h); the engine controller's own hand-over
// applies the text at once, inside an engine pause.

#include <QString>
#include <atomic>
#include <cstdint>

class TSuperFastEffectController;

class ILEDSceneHandOver {
public:
  virtual ~ILEDSceneHandOver() = default;
  virtual void SetConfigFromScene(const QString &text) = 0;
  virtual void SetConfigFromSceneLeftRight(const QString &text) = 0;
  virtual void SetConfigFromScenePresetList(const QString &text) = 0;
  // A recalled scene's LED text by its mode (ApplySceneLEDConfig), then, with crossfadeMs >= 0,
  // that crossfade time (a list step's fade-in), which follows the scene's own.
  virtual void ApplyScene(int32_t mode, const QString &text, int32_t crossfadeMs);
  // The LED crossfade time in milliseconds.
  virtual void SetCrossfadeDuration(int32_t ms) = 0;
  virtual int32_t GetCrossfadeDuration() const = 0;
  // The text a scene of that mode stores (empty for a mode without LED configuration).
  virtual QString GetConfigForSceneMode(int32_t mode) const = 0;
  // The mode proposed for a scene saved empty.
  virtual int32_t GetSuggestionForSceneSave() const = 0;
};

// Applies text by mode (0; 1 or 2; 3); other modes apply nothing.
void ApplySceneLEDConfig(ILEDSceneHandOver &handOver, int32_t mode, const QString &text);
// The crossfade time stored in a scene text: the value behind the first "CrossfadeDuration=",
// up to the first '"' followed by ',' (presetList: up to the first '"') within the 10
// characters after it; 500 when that is not an integer. Absent key: found is false.
int32_t SceneCrossfadeDuration(const QString &text, bool presetList, bool &found);
// The preset-list name behind the first "PresetList=" (at most 100 characters, up to '"').
QString ScenePresetListName(const QString &text, bool &found);
// The text a scene of that mode stores, with the crossfade time crossfadeMs.
QString SceneLEDConfigText(const TSuperFastEffectController &controller, int32_t mode, int32_t crossfadeMs);
// The mode proposed for a scene saved empty: 3 while a preset list plays, else 0, 1 or 2 by the
// decks that have an effect, -1 when neither has.
int32_t SceneLEDSuggestion(const TSuperFastEffectController &controller);
// Starts the preset list a mode 3 text names, when it exists: a master crossfader at exactly 0
// turns to the deck with effects (right when slot LL or RL has one, else left). False: no such
// list, playback left as it was.
bool StartScenePresetList(TSuperFastEffectController &controller, const QString &text);

// The hand-over by the engine controller alone: the deck a mode 1 or 2 text goes to is the one
// the master crossfader hides (left when it stands right of centre); a preset list starts at
// its first preset with the master turned towards a deck that has effects.
class TSuperFastSceneHandOver final : public ILEDSceneHandOver {
public:
  explicit TSuperFastSceneHandOver(TSuperFastEffectController &controller) : FController(controller) {}
  void SetConfigFromScene(const QString &text) override;
  void SetConfigFromSceneLeftRight(const QString &text) override;
  void SetConfigFromScenePresetList(const QString &text) override;
  void SetCrossfadeDuration(int32_t ms) override { FCrossfadeDuration.store(ms, std::memory_order_relaxed); }
  int32_t GetCrossfadeDuration() const override { return FCrossfadeDuration.load(std::memory_order_relaxed); }
  QString GetConfigForSceneMode(int32_t mode) const override;
  int32_t GetSuggestionForSceneSave() const override;
  // Scene configurations are applied only while on.
  std::atomic<bool> SceneSync{true};

private:
  void applyCrossfade(const QString &text, bool presetList);
  TSuperFastEffectController &FController;
  std::atomic<int32_t> FCrossfadeDuration{500};
};
