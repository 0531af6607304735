// A wizard preset saved over reaches everything that runs it: the show's wizards, the wizards of
// every function controller, the configurations stored in the scenes, and every player playing
// a scene whose stored configurations changed. The output stands still twice, each time only
// for work that is done at once: the running wizards take the preset and the stored texts are
// exchanged (worked out beforehand); then the players' freshly loaded objects (loaded meanwhile,
// while the output runs) are exchanged for the playing ones.
#include "mainwindow/frMain.h"

#include "engine/EnginePause.h"
#include "engine/OutputCycle.h"
#include "engine/ShowFile.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "extrafunctions/ScenePlayerReloads.h"
#include "extrafunctions/ScenePresetUpdate.h"
#include "extrafunctions/ShowSceneParts.h"
#include "scenes/classPlayback.h"
#include "scenes/classPlaybackController.h"
#include "scenes/classPlaybackList.h"
#include "scenes/classSceneListController.h"
#include "scenes/classState.h"
#include "timelines/TimelineController.h"
#include "timelines/frTimeline.h"
#include "wizards/classWizardController.h"
#include "wizards/classWizardParameterItem.h"

#include <algorithm>
#include <set>

void TfrmMain::OnShowUpdateWizardParameterItem(TWizardController *controller, TWizardParameterItem *item,
                                               const QString &className) {
  if (!item)
    return;
  // The scenes' new texts, worked out while the output runs (only the scenes are read).
  TScenesPresetUpdate update;
  if (wStates && WizardController)
    update.Prepare(*wStates, WizardController->Refs(), *item, className);
  std::unique_ptr<TScenePlayerReloads> reloads;
  {
    // What the ticks run: the show's wizards (and the editor's own controller), and the wizards
    // of every extra function, the scenes' stored ones included.
    TEnginePause pause(*OutputCycle);
    std::set<const TExtraFunctionController *> reached;
    if (controller)
      controller->UpdateWizardParameterItem(*item, className);
    if (WizardController && WizardController.get() != controller)
      WizardController->UpdateWizardParameterItem(*item, className);
    ForEachExtraFunctionController([&](TExtraFunctionController &c) {
      if (c.UpdateWizardParameterItem(*item, className))
        reached.insert(&c);
    });
    if (wStates) {
      // The scenes that changed: their wizards, or their stored functions.
      std::vector<TState *> applied = update.Apply();
      std::vector<const TState *> changed(applied.begin(), applied.end());
      for (int k = 0; k < wStates->Count(); ++k)
        if (reached.count(SceneExtraFunctions(*wStates->Get(k))))
          changed.push_back(wStates->Get(k));
      if (!changed.empty()) {
        // Who plays them now; a player may move on in a tick before the exchange below.
        reloads = std::make_unique<TScenePlayerReloads>(std::move(changed));
        collectScenePlayers(*reloads);
      }
    }
  }
  if (reloads && !reloads->Empty()) {
    reloads->Prepare();
    TEnginePause pause(*OutputCycle);
    reloads->Swap();
  }
  // The replaced objects are freed here, with the output running.
  reloads.reset();
  if (ShowFile)
    ShowFile->Modified = true;
}

void TfrmMain::collectScenePlayers(TScenePlayerReloads &reloads) {
  ForEachExtraFunctionController([&reloads](TExtraFunctionController &c) { reloads.Collect(c); });
  for (TPlaybackController *pool :
       {PlaybackPool.get(), frmTimeline ? &frmTimeline->Controller().Pool() : nullptr}) {
    if (!pool)
      continue;
    for (int i = 0; i < pool->InUseCount(); ++i)
      reloads.Collect(*pool->InUse(i));
    reloads.Collect(pool->Solo());
  }
  if (SceneListPlayer)
    for (TPlaybackList *deck : {SceneListPlayer->DeckA(), SceneListPlayer->DeckB()})
      if (deck)
        for (int i = 0; i < MAX_PLAYBACK; ++i)
          reloads.Collect(deck->Playback(i));
  for (TPlayback *p : {PreviewScenePlayback.get(), ShowFixtureTestPlayback.get()})
    if (p)
      reloads.Collect(*p);
}
