/*
 * Plays a named scene list by lending the output cycle a private player, and passes requests for
 * the step chooser to the user-interface thread. Execute starts the list when neither deck runs
 * and then advances the player by one cycle; TurnOff notes the step reached before stopping it.
 * Without a player the playback calls do nothing and the position queries give 0, so settings can
 * be read and written at any time. The chooser request is a single slot shared by the whole
 * program: it is claimed, published, taken and finally released by ChooseSceneListStepDone.
 */
#include "extrafunctions/classExtraFunctionSceneList.h"

#include "extrafunctions/classExtraFunction.h"
#include "scenes/classSceneListController.h"
#include "scenes/classSceneLists.h"
#include "scenes/classState.h"

#include <atomic>

TExtraFunctionSceneList::TExtraFunctionSceneList(const TExtraFunctionContext &context) : FContext(context) {}

TExtraFunctionSceneList::~TExtraFunctionSceneList() = default;

void TExtraFunctionSceneList::FreeController() { FSceneListController.reset(); }

// Does nothing when a player exists or the scene lists are still unknown, so it can be called
// repeatedly. The player starts with the last size given to MatrixResize.
void TExtraFunctionSceneList::EnsureController() {
  if (FSceneListController || !FContext.SceneLists)
    return;
  TSceneListControllerSettings settings;
  settings.Playback = ExtraFunctionPlaybackRefs(FContext, FMatrixWidth, FMatrixHeight);
  // The show's factory, so that the steps' wizards and own functions play.
  settings.Factory = FContext.Scenes ? &FContext.Scenes->Factory() : nullptr;
  // No engine pause: the player is driven from the output cycle and, for the user interface's
  // commands, inside the owning controller's lock.
  FSceneListController = std::make_unique<TSceneListController>(settings);
}

// Stops the player but keeps it, together with the list name, both modes, the index and the
// remembered step. Define and Assign build on this.
void TExtraFunctionSceneList::Reset() {
  StopAll();
  FStep = 1;
}

void TExtraFunctionSceneList::Assign(const TExtraFunctionSceneList &from) {
  if (&from == this)
    return;
  // Must come before the copying, because it sets FStep back to 1.
  Reset();
  FSceneListName = from.FSceneListName;
  FOnActivate = from.FOnActivate;
  FOnActivateWhenRunning = from.FOnActivateWhenRunning;
  FExtraFunctionIndex = from.FExtraFunctionIndex;
  FStep = from.FStep;
  FActiveWhilePressed = from.FActiveWhilePressed;
}

// A nesting counter of 10 still plays; 11 returns at once and leaves finished as the caller set
// it.
void TExtraFunctionSceneList::Execute(TProcessOutput &buffer, int32_t nesting, bool /*executing*/, bool audio,
                                      bool &finished, bool blackout) {
  // A list whose scenes play this function again stops here.
  if (nesting > MAX_NESTING)
    return;
  if (FContext.SceneLists && FSceneListController) {
    TSceneListController &player = *FSceneListController;
    // A list that stopped by itself starts again while the function runs.
    if (!player.DeckARunning() && !player.DeckBRunning()) {
      // Both positions are 0-based. With FLastExecutedStep at 2, the selected-step mode starts at
      // the third step, while the other mode starts at the first.
      player.StartSceneList(*FContext.SceneLists, FSceneListName,
                            FOnActivate == efsloaExecuteSelectedStep ? FLastExecutedStep : 0);
      player.GoForward(false, 0);
    }
    player.Execute(buffer, audio, blackout, nesting);
  }
  // The list never ends the function by itself; the run lasts until it is turned off.
  finished = false;
}

void TExtraFunctionSceneList::TurnOff(TExtraFunctionExecState state) {
  if (state != esOff && state != esTurnOff) {
    // Read before StopAll, while a deck still shows the step. GetCurrentScene is 1-based, so a
    // playing step 3 is stored as 2; 0 means nothing is playing and keeps the earlier value. In
    // the off and turn-off states the value is also kept, so a step picked by GoToStep survives.
    const int current = GetCurrentScene();
    if (current > 0)
      FLastExecutedStep = current - 1;
  }
  StopAll();
}

void TExtraFunctionSceneList::GoForward() {
  if (FSceneListController)
    FSceneListController->GoForward(false, 0);
}

void TExtraFunctionSceneList::GoBack() {
  if (FSceneListController)
    FSceneListController->GoBack();
}

void TExtraFunctionSceneList::StopAll() {
  if (FSceneListController)
    FSceneListController->StopAll();
}

void TExtraFunctionSceneList::GoToStep(int32_t step, TExtraFunctionExecState state) {
  // Stored before the state check, so a function that is off starts here on its next run in
  // selected-step mode.
  FLastExecutedStep = step;
  if (state == esOff || state == esTurnOff || !FSceneListController || !FContext.SceneLists)
    return;
  FSceneListController->StartSceneList(*FContext.SceneLists, FSceneListName, step);
  FSceneListController->GoForward(false, 0);
}

// A deck counts only while its dimmer is above 0. During a crossfade with both decks lit, deck A's
// step is reported until its dimmer reaches 0, then deck B's.
int TExtraFunctionSceneList::GetCurrentScene() const {
  if (!FSceneListController)
    return 0;
  const TSceneListController &p = *FSceneListController;
  if (p.DeckASceneList() && p.DeckADimmer() > 0)
    return p.DeckASceneList()->IndexOf(p.DeckASceneListItem().get()) + 1;
  if (p.DeckBSceneList() && p.DeckBDimmer() > 0)
    return p.DeckBSceneList()->IndexOf(p.DeckBSceneListItem().get()) + 1;
  return 0;
}

// Counts the list loaded on a deck, whatever its dimmer, and not the one FSceneListName names; the
// two can differ after the name is changed during a run.
int TExtraFunctionSceneList::GetTotalScenes() const {
  if (!FSceneListController)
    return 0;
  const TSceneListController &p = *FSceneListController;
  if (p.DeckASceneList())
    return p.DeckASceneList()->Count();
  if (p.DeckBSceneList())
    return p.DeckBSceneList()->Count();
  return 0;
}

// The output is cleared first, so an unknown list name yields an empty list and no leftovers.
void TExtraFunctionSceneList::FillStringListWithStepNames(QStringList &list) const {
  list.clear();
  if (!FContext.SceneLists || !FContext.Scenes)
    return;
  const TSceneListPtr sceneList = FContext.SceneLists->GetByName(FSceneListName);
  if (!sceneList)
    return;
  for (int i = 0; i < sceneList->Count(); ++i)
    list.append(QStringLiteral("#%1 ").arg(i + 1) +
                sceneList->Get(i)->DescriptionForUI(*FContext.Scenes, QStringLiteral(", ")));
}

void TExtraFunctionSceneList::RenameSceneList(const QString &oldName, const QString &newName) {
  if (FSceneListName == oldName)
    FSceneListName = newName;
}

// The size is remembered even without a player, for EnsureController to use later.
void TExtraFunctionSceneList::MatrixResize(uint32_t width, uint32_t height) {
  FMatrixWidth = width;
  FMatrixHeight = height;
  if (FSceneListController)
    FSceneListController->MatrixResize(static_cast<int32_t>(width), static_cast<int32_t>(height));
}

// When the child is missing, only the effects of Reset remain. The fallbacks passed here differ
// from the member initialisers: stop instead of efsloawrGoF for a running function, and index -1
// instead of 0.
void TExtraFunctionSceneList::Define(TXMLNode function) {
  Reset();
  const TXMLNode part = FindNode(function, "extraFunctionSceneList");
  if (!part)
    return;
  FSceneListName = getAttributeString(part, "sceneListName", QString());
  // A mode this program does not know is a one-shot command that does nothing; it is kept as read.
  const int32_t mode = getAttributeInteger(part, "onActivate", efsloaExecute);
  // Numbers outside 0..255 are replaced before the cast: 300 and -1 both become 255, while 7 stays
  // 7.
  FOnActivate = static_cast<TExtraFunctionSceneListOnActivate>(mode >= 0 && mode <= 255 ? mode : 255);
  const int32_t running = getAttributeInteger(part, "onActivateWhenRunning", efsloawrStop);
  FOnActivateWhenRunning =
      static_cast<TExtraFunctionSceneListOnActivateWhenRunning>(running >= 0 && running <= 255 ? running : 255);
  FExtraFunctionIndex = getAttributeInteger(part, "extraFunctionIndex", -1);
  // Without the attribute the step is the 1 set by Reset; activeWhilePressed below keeps its
  // current value, which Reset does not touch.
  if (part.attribute("step"))
    FStep = getAttributeInteger(part, "step", FStep);
  if (part.attribute("activeWhilePressed"))
    FActiveWhilePressed = getAttributeBoolean(part, "activeWhilePressed", FActiveWhilePressed);
}

void TExtraFunctionSceneList::getXML(TXMLNode function) const {
  TXMLNode part = AddChild(function, "extraFunctionSceneList");
  addAttributeString(part, "sceneListName", FSceneListName);
  addAttributeInteger(part, "onActivate", FOnActivate);
  addAttributeInteger(part, "onActivateWhenRunning", FOnActivateWhenRunning);
  addAttributeInteger(part, "extraFunctionIndex", FExtraFunctionIndex);
  addAttributeInteger(part, "step", FStep);
  addAttributeBoolLower(part, "activeWhilePressed", FActiveWhilePressed);
}

// ---------------------------------------------------------------------------------------------
// The chooser request. isActive is taken by compare-exchange, so that of two presses in one
// cycle only the first asks; the user-interface thread takes the request by exchange, once.

namespace {
// Stays true from the claim until ChooseSceneListStepDone, so it covers both the waiting request
// and the open chooser.
std::atomic<bool> isActive{false};
std::atomic<bool> needToShowTfrmChooseSceneListStep{false};
std::atomic<TExtraFunction *> ExtraFunction{nullptr};
std::atomic<TExtraFunctionController *> ExtraFunctionOwner{nullptr};
}  // namespace

void ChooseSceneListStep(TExtraFunction *function, TExtraFunctionController *controller) {
  bool expected = false;
  if (!function || !isActive.compare_exchange_strong(expected, true))
    return;
  ExtraFunction.store(function, std::memory_order_relaxed);
  ExtraFunctionOwner.store(controller, std::memory_order_relaxed);
  // Stored last with release order; the acquire exchange in TakeChooseSceneListStepRequest then
  // sees both pointers, which is why their own stores can be relaxed.
  needToShowTfrmChooseSceneListStep.store(true, std::memory_order_release);
}

// Success leaves isActive set, so the caller must call ChooseSceneListStepDone when finished, or
// every later request is ignored.
bool TakeChooseSceneListStepRequest(TExtraFunction *&function, TExtraFunctionController *&controller) {
  if (!needToShowTfrmChooseSceneListStep.exchange(false, std::memory_order_acquire))
    return false;
  function = ExtraFunction.load(std::memory_order_relaxed);
  controller = ExtraFunctionOwner.load(std::memory_order_relaxed);
  // Gives the slot back, since no chooser will open to do it.
  if (!function) {
    ChooseSceneListStepDone();
    return false;
  }
  return true;
}

// The pointers are cleared before isActive is released. In the opposite order, a new request could
// claim the slot and have its pointers wiped.
void ChooseSceneListStepDone() {
  ExtraFunction.store(nullptr, std::memory_order_relaxed);
  ExtraFunctionOwner.store(nullptr, std::memory_order_relaxed);
  isActive.store(false, std::memory_order_release);
}

bool ChooseSceneListStepActive() { return isActive.load(std::memory_order_acquire); }

// The null check matters because an idle slot also has a null owner. The request flag is cleared
// before the slot is released, so that a request made right afterwards is not lost.
void ChooseSceneListStepForget(const TExtraFunctionController *controller) {
  if (controller && ExtraFunctionOwner.load(std::memory_order_relaxed) == controller) {
    needToShowTfrmChooseSceneListStep.store(false, std::memory_order_relaxed);
    ChooseSceneListStepDone();
  }
}
