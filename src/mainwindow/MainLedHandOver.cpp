#include "mainwindow/MainLedHandOver.h"

#include "engine/EnginePause.h"
#include "engine/OutputCycle.h"
#include "ledfx/engine/LedEffectBatch.h"
#include "ledfx/engine/LedEffectBudget.h"
#include "ledfx/engine/LedEffectRoom.h"
#include "ledfx/engine/LedHandBack.h"
#include "ledfx/engine/LedRenderPool.h"
#include "mainwindow/MainPipelineHooks.h"
#include "mainwindow/frMain.h"
#include "scenes/classPlaybackController.h"
#include "scenes/classSceneListController.h"
#include "ui/language.h"

void TMainLedHandOver::Wire(TSceneListController &player) {
  player.OpenLedBatch = [this] { return FMain.OpenLedEffectBatch(); };
  player.MakeLedRoomThen = [this](std::function<void()> then) { MakeRoomThen(std::move(then)); };
  player.SetOnLedRoomWait([this](bool waiting) { roomWait(waiting); });
}

void TMainLedHandOver::Wire(TPlaybackController &pool) {
  pool.OpenLedBatch = [this] { return FMain.OpenLedEffectBatch(); };
  pool.MakeLedRoomThen = [this](std::function<void()> then) { MakeRoomThen(std::move(then)); };
}

void TMainLedHandOver::paused(const std::function<void()> &change) {
  // A change that comes back after the output went (the window closing) needs no pause.
  if (!FMain.OutputCycle)
    return change();
  TEnginePause pause(*FMain.OutputCycle);
  change();
}

void TMainLedHandOver::RunPausedHoldingRenders(const std::function<void()> &change) {
  TLedRenderPool::THold hold;
  hold.Wait();
  paused(change);
}

void TMainLedHandOver::RunPausedHoldingPanel(const std::function<void()> &change) {
  if (!FMain.PipelineHooks())
    return paused(change);
  TLedRenderPool::THold hold(FMain.PipelineHooks()->GeneratorJob());
  hold.Wait();
  paused(change);
}

void TMainLedHandOver::MakeRoomThen(std::function<void()> then) {
  if (!FMain.OutputCycle) {
    then();
    return;
  }
  // The offer only notes what it admits inside a short pause; the batch makes the effects with the
  // output running and hands them over in another, then calls back.
  const std::unique_ptr<TLedEffectBatch> batch = FMain.OpenLedEffectBatch(true);
  paused([] { LedEffectRoom::Offer(); });
  batch->AfterHandOver(std::move(then));
}

void TMainLedHandOver::HandedOver() {
  if (TSceneListController *player = FMain.SceneListPlayer) {
    player->RefreshLedReadiness();
    player->MakeRoomForIncoming();
  }
}

void TMainLedHandOver::Poll() {
  if (TSceneListController *player = FMain.SceneListPlayer)
    player->MakeRoomForIncoming();
  TLedHandBack::Instance().FreeScreenThreadItems();
}

void TMainLedHandOver::roomWait(bool waiting) {
  if (!waiting) {
    // Told while it held; taken back now.
    if (FRoomWaitTold)
      FMain.WithdrawNotice(QLatin1String(TfrmMain::NOTICE_LED_STEP_WAITS));
    FRoomWaitTold = false;
    return;
  }
  if (FRoomWaitTold)
    return;
  const TLedEffectBudget &budget = TLedEffectBudget::Instance();
  const QString area = QStringLiteral("%1 x %2").arg(budget.EngineWidth()).arg(budget.EngineHeight());
  FRoomWaitTold = true;
  FMain.ShowNotice(QLatin1String(TfrmMain::NOTICE_LED_STEP_WAITS),
                   QString(lLedStepWaitsForRoom).arg(QString::number(budget.Bound().Bytes >> 20), area));
}
