#pragma once
// The parts factory of a running show: scenes store real group-wizard, master-wizard and
// extra-function configurations, and every playback runs them through a wizard controller and an
// extra-function controller of its own, writing into the playback's scene buffer. The pads stay
// those of the default factory.
//
// The playback's controllers are made on its first load (user-interface thread, inside the engine
// pause the playback's loads run in, or before a tick sees the playback at all, as the scene-list
// player's prepared decks), so that the dozens of idle playbacks of the pool cost nothing; once
// loaded, a tick only runs them.

#include "scenes/SceneParts.h"

#include "wizards/classWizard.h"

#include <functional>

struct TExtraFunctionContext;
class TWizardFixturePositionsList;
class TWizardParameterListController;
class TSuperFastColorChanger;

// What the playbacks' controllers share with the show beyond the playback's own references.
struct TShowScenePartsRefs {
  TWizardFixturePositionsList *WizardFixturePositionsList = nullptr;
  TWizardParameterListController *WizardParameterListController = nullptr;
  // What colour-only fixtures take their colour from.
  TSuperFastColorChanger *ColorChanger = nullptr;
  // The LED panel's master picture of the cycle (read in the output cycle only; null: none).
  const QImage *SuperFastEffect = nullptr;
  // The show's extra-function references at the time a playback first loads (the show's objects
  // may be made after the factory).
  std::function<TExtraFunctionContext()> ExtraFunctionContext;
};

// The references a wizard controller writing into output works with: the show's buffers, fixtures
// and lists, the same for the main window's controller and every playback's.
TWizardRefs ShowWizardRefs(TProcessOutput &output, const TPlaybackRefs &refs, const TShowScenePartsRefs &show);

class TExtraFunctionController;
class TWizardConfigs;
class TWizardConfig;

// A scene's stored parts as this factory makes them; null for a scene made by another factory.
TWizardConfigs *SceneWizardConfigs(const TState &scene);
TWizardConfig *SceneWizardMaster(const TState &scene);
TExtraFunctionController *SceneExtraFunctions(const TState &scene);

class TShowScenePartsFactory final : public TScenePartsFactory {
public:
  explicit TShowScenePartsFactory(TShowScenePartsRefs refs) : FRefs(std::move(refs)) {}
  std::unique_ptr<IScenePart> CreateWizardConfigs() const override;
  std::unique_ptr<IScenePart> CreateWizardMaster() const override;
  std::unique_ptr<IScenePart> CreateExtraFunctions() const override;
  std::unique_ptr<IPlaybackParts> CreatePlaybackParts(const TPlaybackRefs &refs, TProcessOutput &manual,
                                                      TProcessOutput &scene) const override;

private:
  TShowScenePartsRefs FRefs;
};
