#include "mainwindow/MainLedHandOver.h"

#include "engine/EnginePause.h"
#include "engine/OutputCycle.h"
#include "ledfx/engine/LedEffectBatch.h"
#include "ledfx/engine/LedEffectBudget.h"
#include "ledfx/engine/LedEffectRoom.h"
#include "ledfx/engine/LedHandBack.h"
#include "ledfx/engine/LedRenderPool.h"
#include "ledfx/engine/WizardEffectContainer.h"
#include "mainwindow/MainPipelineHooks.h"
#include "mainwindow/frMain.h"
#include "scenes/classPlaybackController.h"
#include "platform/Futex.h"
#include "scenes/classSceneListController.h"
#include "ui/language.h"

#include <QTimer>

namespace {
// How often the screen's thread looks whether what it waits for came (effects let go freed, effects
// made beside it), and how long at most it waits for the effects let go before it offers the room
// (a render of one effect ends well within it).
constexpr int LOOK_MS = 5;
constexpr int64_t LET_GO_WAIT_NS = int64_t(5) * 1000 * 1000 * 1000;
// How long at most what waits for room waits for the effects other batches make beside this thread.
constexpr int64_t MADE_WAIT_NS = int64_t(30) * 1000 * 1000 * 1000;
}  // namespace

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
  // The effects let go before (a render may still hold them) are freed first: the room they gave
  // back is offered then, never beside them. Looked for on this thread's timer (the screen never
  // waits), up to a bound past which what is offered waits for what is owed.
  if (TLedHandBack::Instance().SettleLetGo() > 0) {
    whenReady([] { return TLedHandBack::Instance().SettleLetGo() == 0; }, LET_GO_WAIT_NS,
              [this, then = std::move(then)]() mutable { offerThen(std::move(then)); });
    return;
  }
  offerThen(std::move(then));
}

void TMainLedHandOver::whenReady(std::function<bool()> ready, int64_t boundNs, std::function<void()> then) {
  const int64_t since = MonotonicNowNs();
  auto *look = new QTimer(&FMain);
  look->setInterval(LOOK_MS);
  QObject::connect(look, &QTimer::timeout, &FMain,
                   [look, since, boundNs, ready = std::move(ready), then = std::move(then)]() mutable {
                     if (!ready() && MonotonicNowNs() - since < boundNs)
                       return;
                     look->stop();
                     look->deleteLater();
                     then();
                   });
  look->start();
}

void TMainLedHandOver::offerThen(std::function<void()> then) {
  if (!FMain.OutputCycle) {
    then();
    return;
  }
  // The offer only notes what it admits inside a short pause; the batch makes the effects with the
  // output running and hands them over in another, then calls back.
  const std::unique_ptr<TLedEffectBatch> batch = FMain.OpenLedEffectBatch(true);
  paused([] { LedEffectRoom::Offer(); });
  // The room may have gone meanwhile to the same slots by another offer (room given back offered
  // on the window's timer), whose effects are still being made: `then` waits for those too.
  batch->AfterHandOver([this, then = std::move(then)]() mutable { afterAllMade(std::move(then)); });
}

void TMainLedHandOver::afterAllMade(std::function<void()> then) {
  // The batch that calls here counts itself until it has handed over.
  whenReady([] { return TLedEffectBatch::Outstanding() == 0; }, MADE_WAIT_NS, std::move(then));
}

void TMainLedHandOver::HandedOver() {
  if (TSceneListController *player = FMain.SceneListPlayer) {
    player->RefreshLedReadiness();
    player->MakeRoomForIncoming();
  }
}

void TMainLedHandOver::Poll() {
  bool goWaits = false;
  if (TSceneListController *player = FMain.SceneListPlayer) {
    player->MakeRoomForIncoming();
    goWaits = player->GoWaitsForLed();
  }
  if (goWaits != FGoWaitTold) {
    FGoWaitTold = goWaits;
    if (goWaits)
      FMain.ShowNotice(QLatin1String(NOTICE_LED_GO_WAITS), lLedGoWaitsForEffects);
    else
      FMain.WithdrawNotice(QLatin1String(NOTICE_LED_GO_WAITS));
  }
  // A group whose next effect is left out draws nothing, as the notice says: the look it held goes.
  TWizardEffectContainer::LetLeftOutLooksGo([this](const std::function<void()> &change) { paused(change); });
  TLedHandBack::Instance().FreeScreenThreadItems();
  // The room of the effects let go that are freed now goes back.
  TLedHandBack::Instance().SettleLetGo();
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
