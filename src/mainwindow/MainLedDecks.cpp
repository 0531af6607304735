#include "mainwindow/MainLedDecks.h"

#include "engine/EnginePause.h"
#include "engine/OutputCycle.h"
#include "ledfx/engine/LedCanvasResize.h"
#include "ledfx/engine/LedRenderPool.h"
#include "ledfx/engine/SuperLEDPanelModel.h"
#include "mainwindow/MainPipelineHooks.h"
#include "mainwindow/frMain.h"
#include "scenes/SceneLEDApply.h"
#include "scenes/SceneListsShowSection.h"
#include "scenes/classState.h"

#include <QTimer>

#include <optional>

namespace {
// How often this thread looks for a scene's LED change, and, while a deck change waits for its
// swap, whether the panel's render has ended.
constexpr int SCENE_POLL_MS = 5;
constexpr int SWAP_POLL_MS = 1;
}  // namespace

// A deck change ready to be swapped in: the panel's render held back until it is.
struct TMainLedDecks::TSwap {
  std::unique_ptr<TLedRenderPool::THold> Hold;
  std::function<void()> Swap;
  std::function<void()> After;
};

TMainLedDecks::TMainLedDecks(TfrmMain &main) : FMain(main) {
  FScenePoll = new QTimer(this);
  FScenePoll->setInterval(SCENE_POLL_MS);
  connect(FScenePoll, &QTimer::timeout, this, [this] { TakePendingScene(); });
  FScenePoll->start();
  FSwapPoll = new QTimer(this);
  FSwapPoll->setInterval(SWAP_POLL_MS);
  connect(FSwapPoll, &QTimer::timeout, this, [this] {
    if (runSwaps())
      FSwapPoll->stop();
  });
  if (TSuperLEDPanelModel *model = FMain.SuperLEDPanelModel.get()) {
    TLedDeckRunners runners;
    runners.Beside = [this](std::function<void()> work, std::function<void()> then) {
      FMain.RunLedBeside(std::move(work), std::move(then));
    };
    runners.Swap = [this](std::function<void()> swap, std::function<void()> after) {
      swapHoldingPanel(std::move(swap), std::move(after));
    };
    model->SetDeckRunners(std::move(runners));
  }
}

TMainLedDecks::~TMainLedDecks() {
  // The model calls no runner of this object any more; the holds of swaps never run go with them.
  if (TSuperLEDPanelModel *model = FMain.SuperLEDPanelModel.get())
    model->SetDeckRunners({});
  FSwaps.clear();
}

void TMainLedDecks::TakePendingScene() {
  int32_t page = -1, index = -1, fadeIn = -1;
  // While the LED area changes (a show's open changes it and recalls its scene at once) the scene
  // waits for the new size: noted now, its decks would be made at the old size and again after.
  if (TLedCanvasResize::UnderWay())
    return;
  if (!FMain.PendingSceneLedChange || !FMain.PendingSceneLedChange->Take(page, index, fadeIn))
    return;
  const TState *scene = FMain.wStates ? FMain.wStates->Locate(page, index) : nullptr;
  const TMainPipelineHooks *hooks = FMain.PipelineHooks();
  const bool fadeInToLed = hooks && hooks->FadeInToLed.load(std::memory_order_relaxed) && fadeIn >= -1;
  if (scene && FMain.SceneLedApply)
    FMain.SceneLedApply->ApplySceneLed(*scene, fadeIn, fadeInToLed);
}

void TMainLedDecks::swapHoldingPanel(std::function<void()> swap, std::function<void()> after) {
  auto entry = std::make_unique<TSwap>();
  // From here on no render of the panel is handed out: the cycle maps its last finished picture.
  if (const TMainPipelineHooks *hooks = FMain.PipelineHooks())
    entry->Hold = std::make_unique<TLedRenderPool::THold>(hooks->GeneratorJob());
  entry->Swap = std::move(swap);
  entry->After = std::move(after);
  FSwaps.push_back(std::move(entry));
  if (!runSwaps())
    FSwapPoll->start();
}

bool TMainLedDecks::runSwaps() {
  TLedRenderPool &pool = TLedRenderPool::Instance();
  const auto renderOut = [&] {
    const TMainPipelineHooks *hooks = FMain.PipelineHooks();
    return hooks && pool.Busy(hooks->GeneratorJob());
  };
  // In the order they came; a swap's After may ask for the next one meanwhile.
  while (!FSwaps.empty()) {
    if (renderOut())
      return false;
    {
      std::optional<TEnginePause> pause;
      if (FMain.OutputCycle)
        pause.emplace(*FMain.OutputCycle);
      // A render a tick handed out before the hold came: the pause waited for that tick, and what
      // it handed out shows now.
      if (renderOut())
        return false;
      FSwaps.front()->Swap();
    }
    const std::unique_ptr<TSwap> done = std::move(FSwaps.front());
    FSwaps.erase(FSwaps.begin());
    done->Hold.reset();
    done->After();
  }
  return true;
}
