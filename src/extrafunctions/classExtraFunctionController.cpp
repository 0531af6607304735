/*
 * Holds the pages of programmable buttons, turns presses, releases and fader values into starts
 * and turn-offs, and runs the started functions in the output cycle. The cells lie page after page
 * in FItems; ExecutionList holds the started ones, and the cycle walks a published copy of it. A
 * change of run state goes through post, which applies it at once or queues it for the next cycle,
 * where drain takes it. Whatever adds, removes or replaces cells goes through structural, which
 * stops the ticks, takes the lock and empties the queue first. The cycle only marks a finished
 * function as gone; the user-interface thread drops it from the list later.
 */
#include "extrafunctions/classExtraFunctionController.h"

#include "platform/Rtl.h"

#include "model/classProcessOutput.h"
#include "model/classDevices.h"
#include "platform/MainMessages.h"
#include "scenes/classPlayback.h"

#include <QLoggingCategory>
#include <algorithm>

Q_LOGGING_CATEGORY(lcExtraFunctions, "veltrano.extrafunctions")

QString copyPasteExtraFunction;

namespace {

// Levels are eight-bit: 300 becomes 255 and -1 becomes 0.
int clampLevel(int level) { return std::clamp(level, 0, 255); }

// How deep the calling thread is inside the output cycle of some controller.
thread_local int tInsideCycle = 0;

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

TExtraFunctionController::TExtraFunctionController(bool saveState, int pageCount, int rowCount, int columnCount,
                                                   const TExtraFunctionContext &context,
                                                   IExtraFunctionActionEvent *actionEvent)
    : FSaveState(saveState), ActionEvent(actionEvent), FContext(context), FHasExecutionList(true) {
  ExecutionList.reserve(64);
  if (columnCount > 0)
    FColCount = columnCount;
  if (rowCount > 0)
    FRowCount = rowCount;
  // With no page yet, updateSize makes "Page 1" and its cells. The loop below then has its first
  // "Page 1" refused as a repeated name and adds only the pages from 2 on.
  updateSize();
  for (int p = 1; p <= std::max(1, pageCount); ++p)
    PageAdd(QStringLiteral("Page %1").arg(p), false);
}

TExtraFunctionController::TExtraFunctionController() : FHasExecutionList(false) {
  // A stored scene-list function keeps its settings, so that saving a scene loses nothing.
  FContext.WithSceneLists = true;
  // A controller without an execution list: nothing is published, and its owner runs the cells
  // with onlyExecutionList false. It begins with one column and no rows, so it holds no cells
  // until CloneAndAdd or Define brings some.
  FPageNames.emplace_back(QStringLiteral("Page 1"), false);
  FColCount = FLastColCount = 1;
  FRowCount = FLastRowCount = 0;
}

TExtraFunctionController::~TExtraFunctionController() {
  // ChooseSceneListStep was handed this controller and one of its cells, so the request is
  // withdrawn before the cells go.
  ChooseSceneListStepForget(this);
  FPublished.store(nullptr);
  ExecutionList.clear();
  FItems.clear();
}

// The cell takes a copy of the context as it is now; MatrixResize keeps FContext current so that
// later cells start at the right matrix size.
std::unique_ptr<TExtraFunction> TExtraFunctionController::newCell() const {
  return std::make_unique<TExtraFunction>(FContext);
}

void TExtraFunctionController::structural(const std::function<void()> &change) {
  // The engine pause first, then the lock. No tick runs inside: what the cycle has not taken
  // from the queue yet applies here, before the change, and so do the changes made inside.
  auto locked = [&] {
    TLock lock(FLock);
    // While the count is above zero, post applies changes directly, so that a start made inside
    // the change is in force when the change returns.
    ++FInGuard;
    drain();
    change();
    --FInGuard;
  };
  if (FGuard)
    FGuard(locked);
  else
    locked();
}

// ---------------------------------------------------------------------------------------------
// The execution list

namespace {

// The user-interface thread's view: a function the cycle has finished counts as gone, whether or
// not it was dropped yet, unless a new start of it is still queued.
bool runsForInterface(const TExtraFunction *f) { return f->StartPending() || !f->LeftRunList(); }

} // namespace

// Being in the vector is not enough: a function that the cycle has finished stays there until the
// next prune but no longer counts as running.
bool TExtraFunctionController::inList(const TExtraFunction *f) const {
  return std::find(ExecutionList.begin(), ExecutionList.end(), f) != ExecutionList.end() && runsForInterface(f);
}

// Publishes even when nothing was dropped, so callers may change flags or the list first and rely
// on a fresh copy afterwards.
void TExtraFunctionController::prune() {
  ExecutionList.erase(std::remove_if(ExecutionList.begin(), ExecutionList.end(),
                                     [](const TExtraFunction *f) { return !runsForInterface(f); }),
                      ExecutionList.end());
  publish();
}

void TExtraFunctionController::publish() {
  if (!FHasExecutionList)
    return;
  auto next = std::make_unique<TRunList>();
  next->Items = ExecutionList;
  // The cycle sees only the raw pointer. Ownership stays here: the new copy goes to FRunList and
  // the replaced one to FRetired, because a cycle may still be walking it.
  FPublished.store(next.get());
  if (FRunList)
    FRetired.push_back(std::move(FRunList));
  FRunList = std::move(next);
  // A cycle that starts from now on reads the new copy; one that is inside may hold an older
  // one. With no cycle inside (seen after the swap) no older copy is read any more.
  if (FCyclesInside.load() == 0)
    FRetired.clear();
}

// Asking also frees: once no cycle is inside, the replaced copies go and the answer is 0.
size_t TExtraFunctionController::RetiredRunLists() {
  TLock lock(FLock);
  if (FCyclesInside.load() == 0)
    FRetired.clear();
  return FRetired.size();
}

const TExtraFunctionController::TRunList *TExtraFunctionController::enterCycle() const {
  ++tInsideCycle;
  // Counted before the pointer is loaded. The other way round, publish could see no cycle inside
  // and free the very copy this thread had just loaded. The argument rests on the default
  // sequentially consistent order of both atomics.
  FCyclesInside.fetch_add(1);
  return FPublished.load();
}

void TExtraFunctionController::leaveCycle() const {
  // The run list must not be touched after this line: publish may free it as soon as the count is
  // zero.
  FCyclesInside.fetch_sub(1);
  --tInsideCycle;
}

// ---------------------------------------------------------------------------------------------
// Run-state changes: at once, or through the queue to the cycle

bool TExtraFunctionController::applyAtOnce() const {
  // The output thread's own changes first: it reads nothing the user-interface thread writes.
  return tInsideCycle > 0 || !FGuard || FInGuard > 0;
}

// Takes one of three ways: directly, when this thread is in a cycle, no guard is set or the guard
// is held; into the queue, for the next cycle to take; or, when the queue is full, through the
// guard. Changes keep the order in which they were asked for in each case.
void TExtraFunctionController::post(TRunOp op, TExtraFunction *f, uint32_t arg) {
  const TRunCommand command{f, op, arg};
  if (applyAtOnce()) {
    apply(command, false);
    return;
  }
  TLock lock(FLock);  // one producer at a time
  // The end of a freeze cannot wait for the cycle: a frozen output runs no source.
  if (op != roStart && f->EndsFreeze())
    PostMainMessage(WM_USER_FREEZE_SET, 0, 0);
  // Head and tail only grow: their difference is the number waiting and the remainder is the slot.
  // With a queue of 8, head 12 and tail 19 would mean 7 waiting and slot 3 next. The release store
  // of the tail comes after the slot is filled, so that drain never reads a half-written command.
  const size_t tail = FQueueTail.load(std::memory_order_relaxed);
  if (tail - FQueueHead.load(std::memory_order_acquire) < RUN_QUEUE_SIZE) {
    FQueue[tail % RUN_QUEUE_SIZE] = command;
    FQueueTail.store(tail + 1, std::memory_order_release);
    return;
  }
  // Full (ticks held or frozen while presses went on): the guard takes the queue, in order, and
  // then this change.
  structural([&] { apply(command, true); });
}

// Runs at the start of a cycle or inside the guard, where no cycle runs, so the queue has one
// reader at a time. Commands hold plain pointers to cells; since structural drains before it
// changes anything, no command outlives its cell.
void TExtraFunctionController::drain() {
  size_t head = FQueueHead.load(std::memory_order_relaxed);
  const size_t tail = FQueueTail.load(std::memory_order_acquire);
  if (head == tail)
    return;
  for (; head != tail; ++head)
    apply(FQueue[head % RUN_QUEUE_SIZE], true);
  // Moved on only after the commands are applied, so that post cannot reuse a slot that is still
  // being read.
  FQueueHead.store(head, std::memory_order_release);
}

// A momentary count, since the cycle may take commands between the two loads and after them.
size_t TExtraFunctionController::QueuedRunCommands() const {
  return FQueueTail.load(std::memory_order_acquire) - FQueueHead.load(std::memory_order_acquire);
}

// The argument queued tells whether post has already sent the end of a freeze. It is true on the
// full-queue way too, as post sends the message before it looks at the queue.
void TExtraFunctionController::apply(const TRunCommand &c, bool queued) {
  TExtraFunction *f = c.Function;
  switch (c.Op) {
  case roStart:
    // The cycle ends a run only when this flag and the finished flag are both set, so clearing
    // this one keeps a former run's finish from ending the new run.
    f->SetCanRemoveFromExecutionList(false);
    f->SetInListForExecuting(true);
    // A function that never played starts from the beginning, whatever a turn-off set before.
    if (!f->FHasExecutedBefore)
      f->SetExecutionState(esOff);
    // Back in the list before the start counts as taken: whoever sees it taken sees the list
    // flag of this run (or the cycle's later end of it).
    f->SetLeftRunList(false);
    f->FStartsTaken.store(c.Arg, std::memory_order_release);
    break;
  case roTurnOff:
    // A queued turn-off had its end of freeze posted when it was queued.
    f->TurnOff(!queued);
    break;
  case roTurnOffOnce:
    // Tested when the command is taken, not when it is asked for, because commands ahead of it in
    // the queue may have started or ended the run in between.
    if (!f->LeftRunList() && !f->FCanRemoveFromExecutionList)
      f->TurnOff(!queued);
    break;
  }
}

void TExtraFunctionController::turnOff(TExtraFunction *f) { post(roTurnOff, f); }

void TExtraFunctionController::start(TExtraFunction *f) {
  // Listed and published first: the cycle that takes the start reads a list that holds it.
  if (FHasExecutionList) {
    // Drops an older entry of the function, so it is listed once and at the end, together with
    // those the cycle has finished.
    ExecutionList.erase(std::remove_if(ExecutionList.begin(), ExecutionList.end(),
                                       [f](const TExtraFunction *g) { return g == f || !runsForInterface(g); }),
                        ExecutionList.end());
    ExecutionList.push_back(f);
    publish();
  }
  // The running number marks the start as pending. After the third request FStartsAsked is 3, and
  // the function counts as running for the user interface until the cycle has stored 3 in
  // FStartsTaken.
  post(roStart, f, ++f->FStartsAsked);
}

// For use inside the guard: with the queue drained no start is pending. With one pending, prune
// would keep the function despite the mark.
void TExtraFunctionController::removeFromList(TExtraFunction *f) {
  // Marked first: a cycle still walking the older copy steps over it from now on.
  f->SetLeftRunList(true);
  prune();
}

void TExtraFunctionController::unlink(TExtraFunction *f) {
  removeFromList(f);
  f->SetExecuting(false);
  f->SetInListForExecuting(false);
}

// Unlinking comes first, so that the published list no longer names the cell when it is destroyed.
// Cells behind it move down by one index.
void TExtraFunctionController::freeCell(size_t index) {
  unlink(FItems[index].get());
  FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(index));
}

// A copy, so that the caller can walk it without the lock. The pointers hold only as long as no
// cell is removed.
std::vector<TExtraFunction *> TExtraFunctionController::ExecutionListSnapshot() const {
  TLock lock(FLock);
  std::vector<TExtraFunction *> running;
  running.reserve(ExecutionList.size());
  for (TExtraFunction *f : ExecutionList)
    if (runsForInterface(f))
      running.push_back(f);
  return running;
}

bool TExtraFunctionController::InExecutionList(const TExtraFunction *function) const {
  TLock lock(FLock);
  return inList(function);
}

// ---------------------------------------------------------------------------------------------
// Starting and ending runs

TExtraFunction *TExtraFunctionController::Item(int index) const {
  return index >= 0 && index < static_cast<int>(FItems.size()) ? FItems[static_cast<size_t>(index)].get() : nullptr;
}

// Only the final index is tested, not i against the page. With 12 cells per page, page 2 and cell
// 3 give 27. ActivateByName (page 0 with a whole-grid index) and CloneAndAdd (cell -1 of the next
// page) depend on this.
TExtraFunction *TExtraFunctionController::GetExtraFunction(int p, int i) const {
  const int64_t index = static_cast<int64_t>(p) * cellsPerPage() + i;
  return index >= 0 && index < static_cast<int64_t>(FItems.size()) ? FItems[static_cast<size_t>(index)].get()
                                                                     : nullptr;
}

int TExtraFunctionController::IndexOf(const TExtraFunction *function) const {
  for (size_t k = 0; k < FItems.size(); ++k)
    if (FItems[k].get() == function)
      return static_cast<int>(k);
  return -1;
}

// The inverse of GetExtraFunction: with 12 cells per page, index 27 lies on page 2. Unknown
// functions and an empty grid give -1.
int TExtraFunctionController::GetExtraFunctionPage(const TExtraFunction *function) const {
  const int index = IndexOf(function);
  const int cpp = cellsPerPage();
  return index < 0 || cpp <= 0 ? -1 : index / cpp;
}

void TExtraFunctionController::activate(int p, int i) {
  TExtraFunction *f = GetExtraFunction(p, i);
  if (!f || f->FFunctionType == tefOff)
    return;
  if (!inList(f)) {
    // PageGetIsOnlyOne takes FLock, which the callers hold already, so the lock has to be one that
    // its thread can take again. turnOff changes run flags but not ExecutionList, which keeps this
    // loop valid.
    if (PageGetIsOnlyOne(p))
      for (TExtraFunction *other : ExecutionList)
        if (runsForInterface(other) && GetExtraFunctionPage(other) == p)
          turnOff(other);
    // A new run counts its state changes from zero; deActivateWithTest uses the count to tell the
    // release of the starting press from that of a later one.
    f->SetStateChangeCount(0);
    start(f);
    if (f->EndsFreeze())
      PostMainMessage(WM_USER_FREEZE_SET, 0, 1);
  } else if (f->FFunctionType == tefSceneList) {
    // A running scene list takes a further press as its own command (forward, back or stop)
    // instead of a step towards being turned off.
    if (f->SceneListPlayMode())
      ExtraFunctionSceneListWhenRunning(f);
  } else {
    // A second press alone does not end the run; it raises the count so that the release after it
    // does.
    f->SetStateChangeCount(f->FStateChangeCount + 1);
  }
}

void TExtraFunctionController::Activate(int p, int i) {
  TLock lock(FLock);
  activate(p, i);
}

// Decides what a release means. A function active while pressed ends at once. Others end only when
// the count has reached 2 and they are running; below 2 the release is merely counted. A scene
// list ends here only in a play mode with its own active-while-pressed setting.
void TExtraFunctionController::deActivateWithTest(TExtraFunction *f) {
  if (f->FFunctionType != tefSceneList) {
    if (f->PressBehaviorActiveWhilePressed()) {
      f->SetStateChangeCount(0);
      turnOff(f);
    } else if (f->FStateChangeCount < 2) {
      f->SetStateChangeCount(f->FStateChangeCount + 1);
    } else if (inList(f)) {
      f->SetStateChangeCount(0);
      turnOff(f);
    }
  } else if (f->FExtraFunctionSceneList) {
    if (f->SceneListPlayMode() && f->FExtraFunctionSceneList->FActiveWhilePressed) {
      f->SetStateChangeCount(0);
      turnOff(f);
    }
  }
}

void TExtraFunctionController::DeActivateWithTest(int p, int i) {
  TLock lock(FLock);
  if (TExtraFunction *f = GetExtraFunction(p, i))
    deActivateWithTest(f);
}

// Turns off without counting presses, whether or not the function is listed. A scene list gets its
// when-running action instead, or, outside the play modes, sends its command to its target.
void TExtraFunctionController::DeActivateRC(int p, int i) {
  TLock lock(FLock);
  TExtraFunction *f = GetExtraFunction(p, i);
  if (!f)
    return;
  f->SetStateChangeCount(0);
  if (f->FFunctionType != tefSceneList)
    turnOff(f);
  else if (f->FExtraFunctionSceneList) {
    if (f->SceneListPlayMode())
      ExtraFunctionSceneListWhenRunning(f);
    else
      ExtraFunctionSceneListOtherFunction(f);
  }
}

// Works as a latch. The first press starts the run with count 0; its release makes it 1 and then
// 2. The second press makes it 3 and then 4, its release 5, which passes the test in
// deActivateWithTest and turns the function off.
void TExtraFunctionController::KeyboardIsPressed(int p, int i, bool pressed) {
  TLock lock(FLock);
  TExtraFunction *f = GetExtraFunction(p, i);
  // A repeated report of the same key state is dropped; a held key that repeats would otherwise
  // raise the count and upset the latch.
  if (!f || pressed == f->FLastKeyState)
    return;
  f->SetStateChangeCount(f->FStateChangeCount + 1);
  f->SetLastKeyState(pressed);
  if (pressed)
    activate(p, i);
  else
    deActivateWithTest(f);
}

// Same latch as for the keyboard, but with a last state of its own, so that a held key does not
// hide a MIDI press. The count is shared by both.
void TExtraFunctionController::MidiIsPressed(int p, int i, bool pressed) {
  TLock lock(FLock);
  TExtraFunction *f = GetExtraFunction(p, i);
  if (!f || pressed == f->FLastMidiState)
    return;
  f->SetStateChangeCount(f->FStateChangeCount + 1);
  f->SetLastMidiState(pressed);
  if (pressed)
    activate(p, i);
  else
    deActivateWithTest(f);
}

void TExtraFunctionController::Toggle(int p, int i) {
  TLock lock(FLock);
  TExtraFunction *f = GetExtraFunction(p, i);
  if (!f)
    return;
  if (!inList(f)) {
    activate(p, i);
  } else {
    // Setting 2 puts the count at the threshold, so that a running function ends with this one
    // call. A scene list is still judged by its own rule and ends only if it is active while
    // pressed.
    f->SetStateChangeCount(2);
    deActivateWithTest(f);
  }
}

void TExtraFunctionController::ClickTest(TExtraFunction *function) {
  TLock lock(FLock);
  const int index = IndexOf(function);
  const int cpp = cellsPerPage();
  if (index < 0 || cpp <= 0)
    return;
  if (!inList(function)) {
    function->SetStateChangeCount(0);
    activate(index / cpp, index % cpp);
    // Set after activate, which zeroes the count. A click has no separate release, so 4 lets the
    // very next click pass the threshold of 2 and turn the function off.
    function->SetStateChangeCount(4);
  } else {
    deActivateWithTest(function);
  }
}

// Starts directly instead of through activate, so other functions on a page limited to one keep
// running. One already running is left alone.
void TExtraFunctionController::ActivateByValue(int p, int i) {
  TLock lock(FLock);
  TExtraFunction *f = GetExtraFunction(p, i);
  if (!f || inList(f))
    return;
  f->SetStateChangeCount(0);
  start(f);
}

// A running function is turned off once: a second turn-off would cut its fade-out short. Whether
// one was asked for already is the run state's to say (roTurnOffOnce).
void TExtraFunctionController::DeActivateByValue(int p, int i) {
  TLock lock(FLock);
  TExtraFunction *f = GetExtraFunction(p, i);
  if (f && f->FFunctionType != tefMastersSubs && f->FFunctionType != tefSceneList && inList(f))
    post(roTurnOffOnce, f);
}

// Unlike DeActivateByValue this also ends scene lists and masters/subs functions.
void TExtraFunctionController::DeActivateByValueSceneListToo(int p, int i) {
  TLock lock(FLock);
  TExtraFunction *f = GetExtraFunction(p, i);
  if (f && inList(f))
    post(roTurnOffOnce, f);
}

// Serves a fader: while the function runs, a call changes only its level. Masters/subs functions
// are left out and keep theirs.
void TExtraFunctionController::activateWithDimmer(TExtraFunction *f, int level) {
  if (!f || f->FFunctionType == tefMastersSubs)
    return;
  // The level is a plain value the cycle reads: set before the start is handed over.
  f->SetDimmerLevel(clampLevel(level));
  if (!inList(f)) {
    // Above the threshold of 2, so that the next release or click turns the function off instead
    // of just being counted.
    f->SetStateChangeCount(3);
    start(f);
    if (f->EndsFreeze())
      PostMainMessage(WM_USER_FREEZE_SET, 0, 1);
  }
}

void TExtraFunctionController::ActivateWithDimmer(int p, int i, int level) {
  TLock lock(FLock);
  activateWithDimmer(GetExtraFunction(p, i), level);
}

// The index counts through the whole grid, as do the ids of the "inUse" entries.
void TExtraFunctionController::ActivateWithIdAndDimmer(int index, int level) {
  TLock lock(FLock);
  activateWithDimmer(Item(index), level);
}

// The name must arrive in upper case, since only the cells' names are converted. The first match
// in grid order wins, and true says that a cell was found, not that a run began.
bool TExtraFunctionController::ActivateByName(const QString &upperName) {
  TLock lock(FLock);
  for (size_t k = 0; k < FItems.size(); ++k)
    if (FItems[k]->FName.toUpper() == upperName) {
      activate(0, static_cast<int>(k));
      return true;
    }
  return false;
}

bool TExtraFunctionController::DeActivateRCByName(const QString &upperName) {
  TLock lock(FLock);
  for (size_t k = 0; k < FItems.size(); ++k)
    if (FItems[k]->FName.toUpper() == upperName) {
      DeActivateRC(0, static_cast<int>(k));
      return true;
    }
  return false;
}

// Both releases write the run state of every cell: inside the guard, where no tick runs.
void TExtraFunctionController::ReleaseAll() {
  structural([&] { releaseAll(); });
}

void TExtraFunctionController::releaseAll() {
  // Drops what the cycle has finished, so that the copy below holds only real runs. The copy is
  // needed because the second prune empties the list of all but scripts, while the loop still asks
  // who was running.
  prune();
  std::vector<TExtraFunction *> wasRunning = ExecutionList;
  for (TExtraFunction *f : ExecutionList)
    if (f->FFunctionType != tefScript)
      f->SetLeftRunList(true);
  prune();
  for (auto &cell : FItems) {
    TExtraFunction *f = cell.get();
    // A freeze button that was not running has no freeze to end.
    const bool running = std::find(wasRunning.begin(), wasRunning.end(), f) != wasRunning.end();
    if (f->EndsFreeze() && !running)
      f->SetCanRemoveFromExecutionList(true);
    else
      turnOff(f);
    // A script that is not running has no ONTERMINATE to run.
    if (f->FFunctionType == tefScript && !inList(f))
      f->FExtraFunctionScript.TurnOffWithoutTerminate();
    // The flags follow the list: a script still listed stays marked as executing until the cycle
    // has run its ending, while everything else is off from here on.
    if (f->FFunctionType != tefScript || !inList(f)) {
      f->SetInListForExecuting(false);
      f->SetExecuting(false);
    } else {
      f->SetInListForExecuting(true);
      f->SetExecuting(true);
    }
    // A scene list stops outright: its part is stopped and the fade state set back, whatever the
    // turn-off above began.
    if (f->FFunctionType == tefSceneList && f->FExtraFunctionSceneList) {
      f->FExtraFunctionSceneList->StopAll();
      f->SetExecutionState(esOff);
    }
  }
}

void TExtraFunctionController::ReleasePage(int p) {
  structural([&] { releasePage(p); });
}

// Takes the page's functions out at once. TurnOff is not called, so there is no fade-out.
void TExtraFunctionController::releasePage(int p) {
  const int cpp = cellsPerPage();
  for (int i = 0; i < cpp; ++i)
    if (TExtraFunction *f = GetExtraFunction(p, i)) {
      f->SetExecuting(false);
      if (inList(f)) {
        f->SetInListForExecuting(false);
        removeFromList(f);
      }
    }
}

void TExtraFunctionController::ResetAll() {
  structural([&] {
    // Marked while the list still names them: a cell's ResetAll leaves its list flags as they are.
    for (TExtraFunction *f : ExecutionList)
      f->SetLeftRunList(true);
    ExecutionList.clear();
    publish();
    FPageNames.clear();
    FPageNames.emplace_back(QStringLiteral("Page 1"), false);
    for (auto &cell : FItems)
      cell->ResetAll();
  });
}

// ---------------------------------------------------------------------------------------------
// Output cycle

void TExtraFunctionController::Execute(TProcessOutput &target, int32_t nesting, bool audio, bool &blackoutOn,
                                       bool &blackoutOff, bool onlyExecutionList, bool blackout) {
  // The target is sized outside the cycle; one that escaped is noted, never resized here.
  target.LedPanelArraysFit(FContext.Devices ? FContext.Devices->Count() : 0);
  uint8_t value = 0;
  // Two ways of running: with the list, started functions only, in step order; without it, all
  // cells in grid order, with no queue, steps or removal.
  if (onlyExecutionList) {
    // The presses and releases since the last cycle, before the list is read.
    drain();
    const TRunList *run = enterCycle();
    const size_t n = run ? run->Items.size() : 0;
    // Functions with a lower execution step write into the target first, whatever the order of the
    // list; within one step the order of starting counts. A step outside 0..FExecutionStepCount -
    // 1 is not run.
    for (int s = 0; s < FExecutionStepCount; ++s) {
      for (size_t k = 0; k < n; ++k) {
        TExtraFunction *f = run->Items[k];
        if (f->FexecutionStep != s || f->LeftRunList())
          continue;
        // A scene list outside the play modes is a single command to another function. It acts
        // once, and with both flags set the loop at the end of this cycle takes it out. A turn-off
        // it causes applies at once, as this thread is inside the cycle.
        if (f->FFunctionType == tefSceneList && f->FExtraFunctionSceneList && !f->SceneListPlayMode()) {
          ExtraFunctionSceneListOtherFunction(f);
          f->SetCanRemoveFromExecutionList(true);
          f->SetHasFinishedExecution(true);
          continue;
        }
        // Cleared for each function, so that a text left by one is not reported again for the
        // next.
        FActionText.clear();
        value = 0;
        f->Execute(target, nesting + 1, audio, blackoutOn, FActionText, value, blackout);
        if (!FActionText.isEmpty() && ActionEvent)
          ActionEvent->OnActionEvent(FActionText, value);
      }
    }
    // Asks all cells, not just the running ones, from the last to the first.
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
      (*it)->VerifyBlackOutOff(blackoutOff);
    // A finished function leaves the list: marked here, dropped by the user-interface thread.
    for (size_t k = 0; k < n; ++k) {
      TExtraFunction *f = run->Items[k];
      if (!f->LeftRunList() && f->FCanRemoveFromExecutionList && f->FHasFinishedExecution) {
        f->SetExecuting(false);
        f->SetInListForExecuting(false);
        // Written last, with release order: whoever reads the mark also sees the two flags above.
        f->SetLeftRunList(true);
      }
    }
    leaveCycle();
  } else {
    for (auto &cell : FItems) {
      FActionText.clear();
      value = 0;
      cell->Execute(target, nesting + 1, audio, blackoutOn, FActionText, value, blackout);
    }
  }
  FActionText.clear();
}

void TExtraFunctionController::ExecuteLive() {
  // ExecuteLive drains as well, so whichever of the two cycle calls comes first takes the waiting
  // presses.
  drain();
  const TRunList *run = enterCycle();
  if (run)
    for (TExtraFunction *f : run->Items)
      if (!f->LeftRunList())
        f->ExecuteLive();
  leaveCycle();
}

// Does not drain, so a start still in the queue does not count yet. Entering as a cycle keeps the
// list copy alive while it is read.
bool TExtraFunctionController::HasSolo() const {
  const TRunList *run = enterCycle();
  bool solo = false;
  if (run)
    for (const TExtraFunction *f : run->Items)
      if (!f->LeftRunList() && f->HasSolo()) {
        solo = true;
        break;
      }
  leaveCycle();
  return solo;
}

// ---------------------------------------------------------------------------------------------
// Pages and grid

bool TExtraFunctionController::PageAdd(const QString &name, bool onlyOne) {
  // Stays false on both refusals: a name that differs from an existing one at most in case, or a
  // page that would take the grid above MAX_CELLS.
  bool added = false;
  structural([&] {
    for (const auto &page : FPageNames)
      if (page.first.compare(name, Qt::CaseInsensitive) == 0)
        return;
    if (static_cast<int64_t>(FItems.size()) + cellsPerPage() > MAX_CELLS) {
      qCWarning(lcExtraFunctions) << "page" << name << "not added: more than" << MAX_CELLS << "cells";
      return;
    }
    FPageNames.emplace_back(name, onlyOne);
    // New cells go to the end, which is where the last page's cells belong: with 12 per page, 24
    // cells become 36.
    resize(static_cast<int>(FItems.size()) + cellsPerPage());
    added = true;
  });
  return added;
}

void TExtraFunctionController::PageDelete(int p) {
  structural([&] {
    if (p < 0 || p >= static_cast<int>(FPageNames.size()))
      return;
    const int cpp = cellsPerPage();
    // From the last cell of the page back, so that an index still to come is not shifted by a
    // removal. The cells of later pages move down by one page, in step with the names.
    for (int k = cpp - 1; k >= 0; --k) {
      const int64_t index = static_cast<int64_t>(p) * cpp + k;
      if (index < static_cast<int64_t>(FItems.size()))
        freeCell(static_cast<size_t>(index));
    }
    FPageNames.erase(FPageNames.begin() + p);
  });
}

// Compares without regard to case, as PageAdd does. True says that the new name was free, even if
// no page had the old one.
bool TExtraFunctionController::PageRename(const QString &oldName, const QString &newName) {
  TLock lock(FLock);
  for (const auto &page : FPageNames)
    if (page.first.compare(newName, Qt::CaseInsensitive) == 0)
      return false;
  for (auto &page : FPageNames)
    if (page.first == oldName) {
      page.first = newName;
      break;
    }
  return true;
}

QString TExtraFunctionController::PageGetName(int p) const {
  TLock lock(FLock);
  return p >= 0 && p < static_cast<int>(FPageNames.size()) ? FPageNames[static_cast<size_t>(p)].first : QString();
}

bool TExtraFunctionController::PageGetIsOnlyOne(int p) const {
  TLock lock(FLock);
  return p >= 0 && p < static_cast<int>(FPageNames.size()) && FPageNames[static_cast<size_t>(p)].second;
}

void TExtraFunctionController::PageSetIsOnlyOne(int p, bool flag) {
  TLock lock(FLock);
  if (p >= 0 && p < static_cast<int>(FPageNames.size()))
    FPageNames[static_cast<size_t>(p)].second = flag;
}

int TExtraFunctionController::GetPageCount() const {
  TLock lock(FLock);
  return static_cast<int>(FPageNames.size());
}

int TExtraFunctionController::CountInPage(int) const { return cellsPerPage(); }

int TExtraFunctionController::Count() const {
  TLock lock(FLock);
  return static_cast<int>(FItems.size());
}

void TExtraFunctionController::SetActivePage(int p) {
  if (p >= 0 && p < GetPageCount())
    FActivePage = p;
}

// Only records the wish; cells are added or removed when UpdateSize runs.
void TExtraFunctionController::SetColCount(int n) {
  if (n > 0)
    FColCount = n;
}

void TExtraFunctionController::SetRowCount(int n) {
  if (n > 0)
    FRowCount = n;
}

// Sets the wanted and the last count together, so that updateSize sees no difference and neither
// adds nor removes cells. For use when the number of cells already fits.
void TExtraFunctionController::ForceRowCount(int n) {
  FRowCount = n;
  FLastRowCount = n;
}

// Grows and shrinks at the end of the grid only, without regard to page borders. Removed functions
// are taken off the execution list first.
bool TExtraFunctionController::resize(int n) {
  if (n < 0 || n > MAX_CELLS)
    return false;
  while (static_cast<int>(FItems.size()) > n)
    freeCell(FItems.size() - 1);
  FItems.reserve(static_cast<size_t>(n));
  while (static_cast<int>(FItems.size()) < n)
    FItems.push_back(newCell());
  return true;
}

bool TExtraFunctionController::Resize(int n) {
  bool done = false;
  structural([&] { done = resize(n); });
  return done;
}

bool TExtraFunctionController::updateSize() {
  if (FPageNames.empty())
    FPageNames.emplace_back(QStringLiteral("Page 1"), false);
  // Compares cells per page. A change from 4 x 3 to 3 x 4 leaves the count at 12: no cell is
  // added, removed or given another index.
  const int64_t oldCount = static_cast<int64_t>(FLastColCount) * FLastRowCount;
  const int64_t newCount = static_cast<int64_t>(FColCount) * FRowCount;
  if (newCount * static_cast<int64_t>(FPageNames.size()) > MAX_CELLS) {
    qCWarning(lcExtraFunctions) << "grid of" << FColCount << "x" << FRowCount << "on" << FPageNames.size()
                                << "pages refused: more than" << MAX_CELLS << "cells";
    // Takes back the request, so that the counts go on describing the cells that exist.
    FColCount = FLastColCount;
    FRowCount = FLastRowCount;
    return false;
  }
  const int64_t d = newCount - oldCount;
  // Works from the last page back, so that the old offsets of earlier pages still hold. On two
  // pages growing from 4 to 6 cells, two go in at 8 and then two at 4, giving pages at 0..5 and
  // 6..11.
  for (int64_t p = static_cast<int64_t>(FPageNames.size()) - 1; p >= 0; --p) {
    if (d > 0) {
      const int64_t at = std::min<int64_t>((p + 1) * oldCount, static_cast<int64_t>(FItems.size()));
      std::vector<std::unique_ptr<TExtraFunction>> cells;
      cells.reserve(static_cast<size_t>(d));
      for (int64_t k = 0; k < d; ++k)
        cells.push_back(newCell());
      FItems.insert(FItems.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(cells.begin()),
                    std::make_move_iterator(cells.end()));
    } else if (d < 0) {
      for (int64_t k = 1; k <= -d; ++k) {
        // Cuts from the end of the page: from 6 to 4 cells, page 1 loses 11 and 10, then page 0
        // loses 5 and 4.
        const int64_t index = (p + 1) * oldCount - k;
        if (index >= 0 && index < static_cast<int64_t>(FItems.size()))
          freeCell(static_cast<size_t>(index));
      }
    }
  }
  FLastColCount = FColCount;
  FLastRowCount = FRowCount;
  return true;
}

bool TExtraFunctionController::UpdateSize() {
  bool done = false;
  structural([&] { done = updateSize(); });
  return done;
}

// Frees backwards, so that no remaining cell has to move. Zeroing the last counts records that no
// cells exist; the callers then set pages and counts to fit what they put in.
void TExtraFunctionController::clearCells() {
  for (size_t k = FItems.size(); k-- > 0;)
    freeCell(k);
  FPageNames.clear();
  FLastColCount = 0;
  FLastRowCount = 0;
}

void TExtraFunctionController::Clear() { structural([&] { clearCells(); }); }

// On a single page this packs the used cells into one column. Of 3 x 4 cells with 5 in use, 5
// remain and the grid becomes 1 x 5; updateSize then looks for the surplus cells 5..11 and finds
// none.
void TExtraFunctionController::RemoveOff() {
  structural([&] {
    FLastColCount = FColCount;
    FLastRowCount = FRowCount;
    for (size_t k = FItems.size(); k-- > 0;)
      if (FItems[k]->FFunctionType == tefOff)
        freeCell(k);
    FColCount = 1;
    FRowCount = static_cast<int>(FItems.size());
    updateSize();
  });
}

// Later cells move up by one index, while the grid counts stay as they are. ForceRowCount can
// bring them in line without touching a cell.
void TExtraFunctionController::RemoveExtraFunctionByIndexAndReoganize(int index) {
  structural([&] {
    if (index >= 0 && index < static_cast<int>(FItems.size()))
      freeCell(static_cast<size_t>(index));
  });
}

// The output cycle walks the cells (the blackout check): they change places in a pause.
void TExtraFunctionController::MoveUp(int index) {
  structural([&] {
    // Only the owning pointers change places. The execution list names the functions themselves,
    // so a running one keeps running.
    if (index > 0 && index < static_cast<int>(FItems.size()))
      std::swap(FItems[static_cast<size_t>(index)], FItems[static_cast<size_t>(index - 1)]);
  });
}

void TExtraFunctionController::MoveDown(int index) {
  structural([&] {
    if (index >= 0 && index + 1 < static_cast<int>(FItems.size()))
      std::swap(FItems[static_cast<size_t>(index)], FItems[static_cast<size_t>(index + 1)]);
  });
}

// ---------------------------------------------------------------------------------------------
// Cells and their contents

QString TExtraFunctionController::getName(int p, int i) const {
  const TExtraFunction *f = GetExtraFunction(p, i);
  if (!f)
    return QString();
  const TExtraFunctionSceneList *part = f->FExtraFunctionSceneList.get();
  if (f->FFunctionType != tefSceneList || !part)
    return f->FName;
  // A playing list shows step and total, as in "Intro [3.8]". In selected-step mode a stopped one
  // shows the step last executed, counted from 1: a stored 3 gives "Intro > 4".
  const int current = part->GetCurrentScene();
  const auto position = [&] { return QStringLiteral("%1 [%2.%3]").arg(f->FName).arg(current).arg(part->GetTotalScenes()); };
  switch (part->FOnActivate) {
  case efsloaExecute:
    return current <= 0 ? f->FName : position();
  case efsloaExecuteSelectedStep:
    if (f->FExecutionState != esOff)
      return position();
    return f->FName + QStringLiteral(" > ") + QString::number(part->FLastExecutedStep + 1);
  default:
    return f->FName;
  }
}

QString TExtraFunctionController::GetName(int p, int i) const {
  TLock lock(FLock);
  return getName(p, i);
}

QString TExtraFunctionController::GetImage(int p, int i) const {
  TLock lock(FLock);
  const TExtraFunction *f = GetExtraFunction(p, i);
  return f ? f->GetImage() : QString();
}

QString TExtraFunctionController::GetImageOff(int p, int i) const {
  TLock lock(FLock);
  const TExtraFunction *f = GetExtraFunction(p, i);
  return f ? f->GetImageOff() : QString();
}

uint32_t TExtraFunctionController::GetUIColor(int p, int i) const {
  TLock lock(FLock);
  const TExtraFunction *f = GetExtraFunction(p, i);
  return f ? f->GetUIColor() : 0;
}

void TExtraFunctionController::Status(int p, int i, bool &hasFunction, bool &active) const {
  TLock lock(FLock);
  // An Off or missing cell reports neither a function nor activity. The run state comes from the
  // atomic flag, so this needs no pause of the cycle.
  hasFunction = false;
  active = false;
  if (const TExtraFunction *f = GetExtraFunction(p, i); f && f->FFunctionType != tefOff) {
    hasFunction = true;
    active = f->FExecuting;
  }
}

uint8_t TExtraFunctionController::CuesGetExtraFunctionMIDIFeedbackColor(int p, int i, int device) const {
  TLock lock(FLock);
  const TExtraFunction *f = GetExtraFunction(p, i);
  return f ? f->GetMIDIFeedbackColor(device) : 0;
}

// Without a cell the outputs are not written and keep what the caller put in.
void TExtraFunctionController::CuesGetExtraFunctionMIDIFeedbackColorRGB(int p, int i, int, uint8_t &r, uint8_t &g,
                                                                        uint8_t &b, bool &active) const {
  TLock lock(FLock);
  if (const TExtraFunction *f = GetExtraFunction(p, i)) {
    active = f->FExecuting;
    r = f->FR;
    g = f->FG;
    b = f->FB;
  }
}

TExtraFunction *TExtraFunctionController::CloneAndAdd(const TExtraFunction *function, int p) {
  if (!function)
    return nullptr;
  TExtraFunction *cell = nullptr;
  structural([&] {
    // Every page gets a row more; if the grid would grow too large, updateSize restores the count
    // and the result is null. The source pointer stays valid, as inserting moves only the owning
    // pointers.
    ++FRowCount;
    if (!updateSize())
      return;
    // Cell -1 of the next page is the last cell of page p, which has just been added: with 6 cells
    // per page, page 0 gives 1 * 6 - 1 = 5.
    cell = GetExtraFunction(p + 1, -1);
    if (cell)
      cell->Assign(*function);
  });
  return cell;
}

// Goes through the whole grid and wraps from the last cell to the first; a single cell is its own
// successor.
TExtraFunction *TExtraFunctionController::FindNextExtraFunction(const TExtraFunction *function) const {
  TLock lock(FLock);
  const int index = IndexOf(function);
  if (index < 0)
    return nullptr;
  return FItems[static_cast<size_t>((index + 1) % static_cast<int>(FItems.size()))].get();
}

TExtraFunction *TExtraFunctionController::FindPriorExtraFunction(const TExtraFunction *function) const {
  TLock lock(FLock);
  const int index = IndexOf(function);
  if (index < 0)
    return nullptr;
  const int n = static_cast<int>(FItems.size());
  // Adding n keeps the remainder from going negative: index 0 of 5 cells gives 4.
  return FItems[static_cast<size_t>((index - 1 + n) % n)].get();
}

void TExtraFunctionController::UpdateDisplayNames() {
  TLock lock(FLock);
  const int cpp = cellsPerPage();
  for (int p = 0; p < static_cast<int>(FPageNames.size()); ++p)
    for (int i = 0; i < cpp; ++i)
      if (TExtraFunction *f = GetExtraFunction(p, i)) {
        const QString &page = FPageNames[static_cast<size_t>(p)].first;
        // The cell number counts from 0 within its page, as in "Page 1 - 0".
        f->SetDisplayName(page.isEmpty() ? QString::number(i) : page + QStringLiteral(" - ") + QString::number(i));
      }
}

void TExtraFunctionController::GetPageNames(QStringList &list) const {
  TLock lock(FLock);
  for (const auto &page : FPageNames)
    list.append(QStringLiteral("{\"name\": \"") + JsonEscaped(page.first) + QStringLiteral("\"}"));
}

// Appends three pieces of one JSON object: the first opens it and the last closes it, so the list
// has to be joined with commas to become valid.
void TExtraFunctionController::GetPageStatus(int p, QStringList &list) const {
  TLock lock(FLock);
  list.append(QStringLiteral("{\"column_count\":\"%1\"").arg(FColCount));
  list.append(QStringLiteral("\"row_count\":\"%1\"").arg(FRowCount));
  QString items = QStringLiteral("\"items\":[");
  const int cpp = cellsPerPage();
  for (int i = 0; i < cpp; ++i) {
    if (i > 0)
      items += u',';
    const TExtraFunction *f = GetExtraFunction(p, i);
    // A missing cell still takes a place in the array, so that the position of an entry equals its
    // cell number.
    if (!f) {
      items += QLatin1String("{\"name\": \"\"}");
      continue;
    }
    items += QStringLiteral("{\"name\": \"") + JsonEscaped(getName(p, i)) + u'"';
    // The lowest byte is red, then green and blue: 0x0000FF is pure red. Zero means no colour and
    // leaves the entry out.
    if (const uint32_t c = f->GetUIColor(); c != 0)
      items += QStringLiteral(", \"color\": {\"r\":\"%1\",\"g\":\"%2\",\"b\":\"%3\"}")
                   .arg(c & 0xFF)
                   .arg((c >> 8) & 0xFF)
                   .arg((c >> 16) & 0xFF);
    if (f->FExecuting)
      items += QLatin1String(", \"active\": \"true\"");
    items += u'}';
  }
  items += QLatin1String("]}");
  list.append(items);
}

void TExtraFunctionController::ExtraFunctionSceneListWhenRunning(TExtraFunction *function) {
  if (!function || !function->FExtraFunctionSceneList)
    return;
  switch (function->FExtraFunctionSceneList->FOnActivateWhenRunning) {
  case efsloawrGoF:
    function->FExtraFunctionSceneList->GoForward();
    break;
  case efsloawrGoB:
    function->FExtraFunctionSceneList->GoBack();
    break;
  case efsloawrStop:
    turnOff(function);
    break;
  }
}

// Collects scene lists in a play mode that have a list name, leaving out the asking function. The
// number beside the name is the whole-grid index, the same kind that FExtraFunctionIndex holds.
void TExtraFunctionController::GetListExecuteSceneList(std::vector<std::pair<QString, int>> &list,
                                                       const TExtraFunction *function) const {
  list.clear();
  TLock lock(FLock);
  for (size_t index = 0; index < FItems.size(); ++index) {
    const TExtraFunction *cell = FItems[index].get();
    const TExtraFunctionSceneList *part = cell ? cell->FExtraFunctionSceneList.get() : nullptr;
    if (!cell || cell == function || cell->FFunctionType != tefSceneList || !part || !part->PlayMode() ||
        part->FSceneListName.isEmpty())
      continue;
    list.emplace_back(cell->FName, static_cast<int>(index));
  }
}

// Carries out the command of a scene-list function that plays nothing itself. It takes no lock,
// because the output cycle calls it as well; turnOff finds the right way for either thread.
void TExtraFunctionController::ExtraFunctionSceneListOtherFunction(TExtraFunction *function) {
  if (!function || !function->FExtraFunctionSceneList)
    return;
  TExtraFunction *target = Item(function->FExtraFunctionSceneList->FExtraFunctionIndex);
  if (!target)
    return;
  TExtraFunctionSceneList *part = target->FExtraFunctionSceneList.get();
  switch (function->FExtraFunctionSceneList->FOnActivate) {
  case efsloaGoF:
    if (part)
      part->GoForward();
    break;
  case efsloaGoB:
    if (part)
      part->GoBack();
    break;
  case efsloaStop:
    turnOff(target);
    break;
  case efsloaGoFAll:
    sceneListGoForwardAll();
    break;
  case efsloaGoBAll:
    sceneListGoBackAll();
    break;
  case efsloaStopAll:
    sceneListStopAll();
    break;
  case efsloaSelectStep:
    // The setting counts steps from 1 and GoToStep from 0: FStep 4 goes to step 3.
    if (part)
      part->GoToStep(function->FExtraFunctionSceneList->FStep - 1, target->FExecutionState);
    break;
  case efsloaShowStepWindow:
    // The output cycle only asks; the main window's timer opens the chooser.
    ChooseSceneListStep(target, this);
    break;
  default:
    // The play modes, and modes this program does not know, do nothing here.
    break;
  }
}

// The lock keeps the user-interface and web server threads apart; the output cycle reaches the
// same work (a scene-list function of another kind) without it.
void TExtraFunctionController::SceneListStopAll() {
  TLock lock(FLock);
  sceneListStopAll();
}

void TExtraFunctionController::SceneListGoForwardAll() {
  TLock lock(FLock);
  sceneListGoForwardAll();
}

void TExtraFunctionController::SceneListGoBackAll() {
  TLock lock(FLock);
  sceneListGoBackAll();
}

void TExtraFunctionController::sceneListStopAll() {
  for (auto &cell : FItems)
    if (cell->FFunctionType == tefSceneList)
      turnOff(cell.get());
}

void TExtraFunctionController::sceneListGoForwardAll() {
  for (auto &cell : FItems)
    if (cell->FFunctionType == tefSceneList && cell->FExtraFunctionSceneList)
      cell->FExtraFunctionSceneList->GoForward();
}

void TExtraFunctionController::sceneListGoBackAll() {
  for (auto &cell : FItems)
    if (cell->FFunctionType == tefSceneList && cell->FExtraFunctionSceneList)
      cell->FExtraFunctionSceneList->GoBack();
}

// Has to follow a change in the number of fixtures, since the cycle only checks whether the arrays
// fit and does not resize them.
void TExtraFunctionController::SizeLedPanelArrays(int deviceCount) {
  TLock lock(FLock);
  for (auto &cell : FItems)
    cell->SizeLedPanelArrays(deviceCount);
}

void TExtraFunctionController::ReloadAll() {
  TLock lock(FLock);
  for (auto &cell : FItems)
    cell->ReloadAll();
}

void TExtraFunctionController::RenameDevice(const QString &oldName, const QString &newName) {
  TLock lock(FLock);
  for (auto &cell : FItems)
    cell->RenameDevice(oldName, newName);
}

void TExtraFunctionController::RenameGroup(const QString &oldName, const QString &newName) {
  TLock lock(FLock);
  for (auto &cell : FItems)
    cell->RenameGroup(oldName, newName);
}

void TExtraFunctionController::RenamePIXMIXPresetName(const QString &oldName, const QString &newName) {
  TLock lock(FLock);
  for (auto &cell : FItems)
    cell->RenamePIXMIXPresetName(oldName, newName);
}

void TExtraFunctionController::ReplaceWizardGroup(int32_t oldId, int32_t newId) {
  if (oldId == newId)
    return;
  TLock lock(FLock);
  for (auto &cell : FItems)
    cell->ReplaceWizardGroup(oldId, newId);
}

void TExtraFunctionController::EndReplaceWizardGroup() {
  TLock lock(FLock);
  for (auto &cell : FItems)
    cell->EndReplaceWizardGroup();
}

bool TExtraFunctionController::UpdateWizardParameterItem(const TWizardParameterItem &preset,
                                                         const QString &className) {
  TLock lock(FLock);
  bool loaded = false;
  // The call stands before the ||, so that it is made for every cell even after one has already
  // loaded the preset.
  for (auto &cell : FItems)
    loaded = cell->UpdateWizardParameterItem(preset, className) || loaded;
  return loaded;
}

bool TExtraFunctionController::IsPositionUsedInParam(const TWizardFixturePositions *positions) const {
  TLock lock(FLock);
  for (const auto &cell : FItems)
    if (cell->IsPositionUsedInParam(positions))
      return true;
  return false;
}

// Fills Off cells in grid order and leaves used ones alone. With three presets and two Off cells,
// the first two presets are placed and the third is left out.
void TExtraFunctionController::AddSuperLEDPresets() {
  const QStringList names = FContext.LedPanel ? FContext.LedPanel->PresetNames() : QStringList();
  if (names.isEmpty())
    return;
  structural([&] {
    int next = 0;
    for (auto &cell : FItems) {
      if (next >= names.size())
        break;
      if (cell->FFunctionType != tefOff)
        continue;
      // Clears what an Off cell may still hold from a former use before it gets the new kind.
      cell->ResetAll();
      cell->SetFunctionType(tefSuperLED);
      cell->FExtraFunctionSuperLED.SetFunctionId(2);
      cell->FExtraFunctionSuperLED.SetPresetName(names[next]);
      cell->SetName(names[next]);
      ++next;
    }
  });
}

// Only asks for the reload, which each player does in its next cycle.
void TExtraFunctionController::RefreshPlayback() {
  TLock lock(FLock);
  for (auto &cell : FItems)
    if (cell->FFunctionType == tefExecuteScene)
      cell->ReloadNow();
}

void TExtraFunctionController::ReloadPlayingScene(const TState *scene) {
  TLock lock(FLock);
  for (auto &cell : FItems)
    if (cell->FFunctionType == tefExecuteScene)
      if (TPlayback *playback = cell->FExtraFunctionExecuteScene.Playback())
        playback->ReloadIfPlaying(scene);
}

// The callback runs with the lock held while the loop walks FItems, so it must not add or remove
// cells.
void TExtraFunctionController::ForEachScenePlayer(const std::function<void(TExtraFunctionExecuteScene &)> &f) const {
  TLock lock(FLock);
  for (const auto &cell : FItems)
    if (cell->FFunctionType == tefExecuteScene && cell->FExtraFunctionExecuteScene.Playback())
      f(cell->FExtraFunctionExecuteScene);
}

void TExtraFunctionController::ChangeScenePageIndex(int32_t oldPage, int32_t oldIndex, int32_t newPage,
                                                    int32_t newIndex) {
  TLock lock(FLock);
  for (auto &cell : FItems)
    cell->ChangeScenePageIndex(oldPage, oldIndex, newPage, newIndex);
}

void TExtraFunctionController::RenameSceneList(const QString &oldName, const QString &newName) {
  TLock lock(FLock);
  for (auto &cell : FItems)
    cell->RenameSceneList(oldName, newName);
}

int TExtraFunctionController::GetSceneCount(int p, int i) const {
  TLock lock(FLock);
  const TExtraFunction *f = GetExtraFunction(p, i);
  return f && f->FFunctionType == tefExecuteScene ? f->FExtraFunctionExecuteScene.GetSceneCount() : 0;
}

void TExtraFunctionController::DragDropScene(int p, int i, int32_t scenePage, int32_t sceneIndex, bool replace) {
  TLock lock(FLock);
  if (TExtraFunction *f = GetExtraFunction(p, i))
    f->SetScene(scenePage, sceneIndex, replace);
}

void TExtraFunctionController::DragDropSceneAsShortcut(int p, int i, int32_t scenePage, int32_t sceneIndex) {
  TLock lock(FLock);
  if (TExtraFunction *f = GetExtraFunction(p, i))
    f->SetSceneShortcut(scenePage, sceneIndex);
}

void TExtraFunctionController::MatrixResize(uint32_t width, uint32_t height) {
  TLock lock(FLock);
  // Changed first, so that cells created later start at the new size; existing ones hold a context
  // of their own and are told one by one.
  FContext.MatrixWidth = width;
  FContext.MatrixHeight = height;
  for (auto &cell : FItems)
    cell->MatrixResize(width, height);
}

// ---------------------------------------------------------------------------------------------
// Clipboard

void TExtraFunctionController::CopyToClipboard(int p, int i) const {
  // The text goes into a variable of the program shared by the controllers, so a function can be
  // pasted into another grid.
  TLock lock(FLock);
  if (TExtraFunction *f = GetExtraFunction(p, i))
    copyPasteExtraFunction = f->getXMLAsString();
}

// Runs inside the guard because the pasted kind replaces settings that a tick may be using. A text
// that is refused leaves the cell as it was, without a reload.
bool TExtraFunctionController::PasteText(int p, int i, const QString &text, QString *error) {
  bool done = false;
  structural([&] {
    TExtraFunction *f = GetExtraFunction(p, i);
    if (!f) {
      if (error)
        *error = QStringLiteral("no cell %1 on page %2").arg(i).arg(p);
      return;
    }
    done = f->DefineAsString(text, error);
    if (done)
      f->ReloadAll();
  });
  return done;
}

bool TExtraFunctionController::PasteFromClipboard(int p, int i, QString *error) {
  return PasteText(p, i, copyPasteExtraFunction, error);
}

// ---------------------------------------------------------------------------------------------
// Persistence and copies

void TExtraFunctionController::Assign(const TExtraFunctionController &from) {
  if (&from == this)
    return;
  // The copies are made under the other controller's lock alone and put in place afterwards under
  // this one's. The two locks are not held together, so two controllers copying from each other
  // cannot block one another.
  std::vector<std::unique_ptr<TExtraFunction>> cells;
  std::vector<std::pair<QString, bool>> pages;
  int cols = 0, rows = 0;
  {
    TLock lock(from.FLock);
    cols = from.FColCount;
    rows = from.FRowCount;
    // The only-one flags are not taken over: the copied pages start without the limit.
    for (const auto &page : from.FPageNames)
      pages.emplace_back(page.first, false);
    cells.reserve(from.FItems.size());
    for (const auto &cell : from.FItems) {
      auto copy = newCell();
      copy->Assign(*cell);
      cells.push_back(std::move(copy));
    }
  }
  structural([&] {
    clearCells();
    FColCount = cols;
    FRowCount = rows;
    FPageNames = std::move(pages);
    FItems = std::move(cells);
    // The last counts are set to match the new cells, so that a later updateSize starts from the
    // right page size.
    FLastColCount = FColCount;
    FLastRowCount = FRowCount;
  });
}

void TExtraFunctionController::Define(TXMLNode node) {
  const QString element = QString::fromUtf8(node.name());
  DefineWarnings.clear();
  // Everything is read into new cells first: a node that cannot be taken leaves what is held.
  int cols = FColCount, rows = FRowCount;
  // A missing, zero or negative count keeps the present one.
  if (const int32_t c = getAttributeInteger(node, "columnCount", 0); c > 0)
    cols = c;
  if (const int32_t r = getAttributeInteger(node, "rowCount", 0); r > 0)
    rows = r;
  std::vector<std::pair<QString, bool>> pages;
  for (TXMLNode page = FindNode(node, "pages").first_child(); page; page = page.next_sibling()) {
    if (page.type() != pugi::node_element)
      continue;
    const QString name = getAttributeString(page, "name", QString());
    const bool repeated = std::any_of(pages.begin(), pages.end(), [&](const auto &known) {
      return known.first.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (repeated) {
      DefineWarnings.append(QStringLiteral("\"%1\": the page \"%2\" repeats an earlier name and is dropped")
                                .arg(element, name));
      continue;
    }
    pages.emplace_back(name, getAttributeBoolean(page, "onlyOne", false));
  }
  if (pages.empty())
    pages.emplace_back(QStringLiteral("Page 1"), false);
  // Tested before any cell is made, so that an absurd count in the node costs no memory; the grid
  // held so far stays in use when this throws.
  const int64_t total = static_cast<int64_t>(cols) * rows * static_cast<int64_t>(pages.size());
  if (total > MAX_CELLS)
    throw EXMLError(QStringLiteral("\"%1\": a grid of %2 x %3 on %4 pages is more than %5 cells")
                        .arg(element)
                        .arg(cols)
                        .arg(rows)
                        .arg(pages.size())
                        .arg(MAX_CELLS)
                        .toStdString());

  std::vector<std::unique_ptr<TExtraFunction>> cells;
  cells.reserve(static_cast<size_t>(total));
  for (int64_t k = 0; k < total; ++k)
    cells.push_back(newCell());
  size_t next = 0;
  // A node belongs to a cell by its position. A rejected one still advances the position, so its
  // cell stays Off and those after it keep their places. Surplus nodes are ignored, and missing
  // ones leave Off cells.
  for (TXMLNode child = node.child("extraFunction"); child && next < cells.size();
       child = child.next_sibling("extraFunction"), ++next) {
    const QString why = TExtraFunction::Check(child);
    if (!why.isEmpty()) {
      DefineWarnings.append(QStringLiteral("\"%1\", cell %2: %3").arg(element).arg(next).arg(why));
      continue;
    }
    cells[next]->Define(child);
  }
  for (const QString &warning : DefineWarnings)
    qCWarning(lcExtraFunctions).noquote() << warning;

  // Only the exchange happens in the pause; the slow reading is done by then.
  structural([&] {
    clearCells();
    for (TExtraFunction *f : ExecutionList)
      f->SetLeftRunList(true);
    ExecutionList.clear();
    publish();
    FColCount = cols;
    FRowCount = rows;
    FLastColCount = cols;
    FLastRowCount = rows;
    FPageNames = std::move(pages);
    FItems = std::move(cells);
    // Resumes the runs that were saved. Inside the guard the starts apply at once, so the first
    // cycle already finds them with their levels. Ids outside the grid are skipped, and a missing
    // level means 255.
    if (FSaveState)
      for (TXMLNode pos = FindNode(node, "inUse").child("pos"); pos; pos = pos.next_sibling("pos")) {
        const int32_t id = getAttributeInteger(pos, "id", -1);
        if (id >= 0 && id < static_cast<int32_t>(FItems.size()))
          activateWithDimmer(FItems[static_cast<size_t>(id)].get(), getAttributeInteger(pos, "dimmer", 255));
      }
  });
}

void TExtraFunctionController::getXML(TXMLNode node) const {
  TLock lock(FLock);
  addAttributeInteger(node, "columnCount", FColCount);
  addAttributeInteger(node, "rowCount", FRowCount);
  TXMLNode pages = AddChild(node, "pages");
  for (const auto &page : FPageNames) {
    TXMLNode e = AddChild(pages, "page");
    addAttributeString(e, "name", page.first);
    addAttributeBoolLower(e, "onlyOne", page.second);
  }
  // Off cells are written too, because Define assigns the nodes by position.
  for (const auto &cell : FItems)
    cell->getXML(node);
  if (FSaveState) {
    TXMLNode inUse = AddChild(node, "inUse");
    // Saved in the order of starting, which Define repeats. Functions active only while pressed
    // are left out: after loading nobody holds their button, so no release would end them.
    for (const TExtraFunction *f : ExecutionList) {
      const int id = IndexOf(f);
      if (id < 0 || f->FActiveWhilePressed || !runsForInterface(f))
        continue;
      TXMLNode pos = AddChild(inUse, "pos");
      addAttributeInteger(pos, "id", id);
      addAttributeInteger(pos, "dimmer", f->FDimmerLevel);
    }
  }
}
