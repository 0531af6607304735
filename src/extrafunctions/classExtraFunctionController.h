#pragma once
// An extra-function controller (TExtraFunctionController): a grid of extra functions on named
// pages, and the list of those running, in start order. It turns presses and releases from every
// input into starts and ends of runs, applies only-one pages, and once per output cycle runs the
// started functions in execution steps, merging each into its target buffer. It also resizes,
// pages, persists and copies the grid.
//
// Cells are stored flat: cell i of page p is item p * (columns * rows) + i. Every function in
// the execution list is a cell of this controller; whatever frees cells takes them out of the
// list first.
//
// Threads. Execute, ExecuteLive and HasSolo run on the output thread, everything else on the
// user-interface thread (the web server's threads read the status texts). The output cycle takes
// no lock: it walks a copy of the execution list that the user-interface thread publishes
// whole (an atomic pointer swap) after each change of the list, and frees only once no cycle can
// still be reading it. A function the cycle finishes is not taken out by the cycle: it is marked
// as having left the list (TExtraFunction::LeftRunList), which every reader of the list honours,
// and the user-interface thread drops it at its next change.
//
// Run state. While ticks may run the controller, only the output cycle writes its functions' run
// state (see classExtraFunction.h). A press, a release or a turn-off from the user-interface
// thread becomes a command in a bounded single-producer/single-consumer queue, which the cycle
// takes whole, in order, at its start (ExecuteLive or Execute, whichever comes first), before it
// reads the list; the list a start needs is published before its command. The user-interface
// thread keeps its own view of what runs: a function whose start is still queued counts as
// running, one the cycle finished as gone. Ticks may run the controller once its owner installed
// the structural guard (the engine pause); without one (a scene's stored functions, tests without
// ticks), inside the guard and on the output thread itself, a change applies at once. A full
// queue loses nothing: the change then applies inside the guard, after the queued ones. Bulk
// changes (ReleaseAll, ReleasePage) run inside the guard too, as do whatever frees or replaces
// cells (PageDelete, UpdateSize, Define, Clear, ResetAll, Assign, a paste) and the editors'
// changes (Edit): the guard first takes what the queue holds. One lock keeps the
// user-interface and web server threads apart (the queue's one producer at a time).
//
// Outside input is bounded: a controller holds at most MAX_CELLS cells.

#include "extrafunctions/classExtraFunction.h"

#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// Receives the action texts of action and timeline functions (output thread: must neither lock
// for long nor allocate).
class IExtraFunctionActionEvent {
public:
  virtual ~IExtraFunctionActionEvent() = default;
  virtual void OnActionEvent(const QString &text, uint8_t value) = 0;
};

// The program-wide extra-function clipboard: the XML text of the function copied last.
extern QString copyPasteExtraFunction;

class TExtraFunctionController {
public:
  static constexpr int MAX_CELLS = 100000;
  // Runs a change of the cells where the output cycle cannot see it half done.
  using TStructuralGuard = std::function<void(const std::function<void()> &change)>;

  // A controller that runs its cells: pageCount pages of rowCount x columnCount cells (counts
  // <= 0 are ignored and leave 0 columns or rows).
  TExtraFunctionController(bool saveState, int pageCount, int rowCount, int columnCount,
                           const TExtraFunctionContext &context, IExtraFunctionActionEvent *actionEvent = nullptr);
  // A controller that only stores functions (a scene's): one page "Page 1", 1 column, 0 rows, no
  // show references and no execution list. Its scene-list functions keep their settings.
  TExtraFunctionController();
  ~TExtraFunctionController();
  TExtraFunctionController(const TExtraFunctionController &) = delete;
  TExtraFunctionController &operator=(const TExtraFunctionController &) = delete;

  void SetStructuralGuard(TStructuralGuard guard) { FGuard = std::move(guard); }
  const TStructuralGuard &StructuralGuard() const { return FGuard; }
  // Runs an edit of cells that may be running (an editor's settings) where the output cycle
  // cannot see it half done; changes that free or replace cells use the operations below.
  void Edit(const std::function<void()> &change) { structural(change); }
  void SetActionEvent(IExtraFunctionActionEvent *event) { ActionEvent = event; }
  const TExtraFunctionContext &Context() const { return FContext; }

  // ---- starting and ending runs (page p, cell i of that page; a missing cell is ignored)
  void Activate(int p, int i);
  void DeActivateWithTest(int p, int i);
  void DeActivateRC(int p, int i);
  void KeyboardIsPressed(int p, int i, bool pressed);
  void MidiIsPressed(int p, int i, bool pressed);
  void Toggle(int p, int i);
  void ClickTest(TExtraFunction *function);
  void ActivateByValue(int p, int i);
  void DeActivateByValue(int p, int i);
  void DeActivateByValueSceneListToo(int p, int i);
  void ActivateWithDimmer(int p, int i, int level);
  void ActivateWithIdAndDimmer(int index, int level);
  bool ActivateByName(const QString &upperName);
  bool DeActivateRCByName(const QString &upperName);
  void ReleaseAll();
  void ReleasePage(int p);
  void ResetAll();

  // ---- output cycle
  void Execute(TProcessOutput &target, int32_t nesting, bool audio, bool &blackoutOn, bool &blackoutOff,
               bool onlyExecutionList, bool blackout);
  void ExecuteLive();
  bool HasSolo() const;

  // ---- pages and grid
  bool PageAdd(const QString &name, bool onlyOne);
  void PageDelete(int p);
  bool PageRename(const QString &oldName, const QString &newName);
  QString PageGetName(int p) const;
  bool PageGetIsOnlyOne(int p) const;
  void PageSetIsOnlyOne(int p, bool flag);
  int GetPageCount() const;
  int CountInPage(int p) const;
  int ColCount() const { return FColCount; }
  int RowCount() const { return FRowCount; }
  int ActivePage() const { return FActivePage; }
  void SetActivePage(int p);
  void SetColCount(int n);
  void SetRowCount(int n);
  void ForceRowCount(int n);
  // Lays the cells out for the grid set by SetColCount/SetRowCount; false (nothing changed) when
  // the grid would exceed MAX_CELLS.
  bool UpdateSize();
  bool Resize(int n);
  void Clear();
  void RemoveOff();
  void RemoveExtraFunctionByIndexAndReoganize(int index);
  void MoveUp(int index);
  void MoveDown(int index);
  int Count() const;
  void SetExecutionStepCount(int n) {
    TLock lock(FLock);
    FExecutionStepCount = n;
  }
  int ExecutionStepCount() const { return FExecutionStepCount; }

  // ---- cells and their contents
  TExtraFunction *GetExtraFunction(int p, int i) const;
  TExtraFunction *Item(int index) const;
  int IndexOf(const TExtraFunction *function) const;
  int GetExtraFunctionPage(const TExtraFunction *function) const;
  QString GetName(int p, int i) const;
  QString GetImage(int p, int i) const;
  QString GetImageOff(int p, int i) const;
  uint32_t GetUIColor(int p, int i) const;
  void Status(int p, int i, bool &hasFunction, bool &active) const;
  uint8_t CuesGetExtraFunctionMIDIFeedbackColor(int p, int i, int device) const;
  void CuesGetExtraFunctionMIDIFeedbackColorRGB(int p, int i, int device, uint8_t &r, uint8_t &g, uint8_t &b,
                                                bool &active) const;
  TExtraFunction *CloneAndAdd(const TExtraFunction *function, int p);
  TExtraFunction *FindNextExtraFunction(const TExtraFunction *function) const;
  TExtraFunction *FindPriorExtraFunction(const TExtraFunction *function) const;
  void UpdateDisplayNames();
  // JSON lines for the remote and web services; names are escaped as JSON strings.
  void GetPageNames(QStringList &list) const;
  void GetPageStatus(int p, QStringList &list) const;
  // The cells a scene-list command can act on: every cell (all pages, index over the whole grid)
  // that plays a named scene list, other than `function`, as (name, cell index) in cell order.
  void GetListExecuteSceneList(std::vector<std::pair<QString, int>> &list, const TExtraFunction *function) const;
  void ExtraFunctionSceneListWhenRunning(TExtraFunction *function);
  void ExtraFunctionSceneListOtherFunction(TExtraFunction *function);
  void SceneListStopAll();
  void SceneListGoForwardAll();
  void SceneListGoBackAll();
  // The LED-panel arrays of every buffer it (and what it plays) merges take the show's fixture
  // count; inside the engine pause in which fixtures join or leave, so that no cycle resizes one.
  void SizeLedPanelArrays(int deviceCount);
  void ReloadAll();
  void MatrixResize(uint32_t width, uint32_t height);
  // Every cell follows a renamed fixture, device group or LED preset, renumbered wizard groups
  // (two passes) and an edited wizard preset.
  void RenameDevice(const QString &oldName, const QString &newName);
  void RenameGroup(const QString &oldName, const QString &newName);
  void RenamePIXMIXPresetName(const QString &oldName, const QString &newName);
  void ReplaceWizardGroup(int32_t oldId, int32_t newId);
  void EndReplaceWizardGroup();
  // True when a wizard of a function had the preset loaded.
  bool UpdateWizardParameterItem(const TWizardParameterItem &preset, const QString &className = QString());
  bool IsPositionUsedInParam(const TWizardFixturePositions *positions) const;
  // Each Off cell, in cell order, becomes an LED-generator function loading the next of the
  // LED panel's presets (named after it), while presets remain.
  void AddSuperLEDPresets();
  // Every execute-scene cell loads its scene afresh on its next cycle (a scene changed).
  void RefreshPlayback();
  // Inside an engine pause, after a scene's stored configurations changed: every execute-scene
  // function that plays the scene (itself or inside the scenes it plays) loads it again, keeping
  // its place in its sequence and its timing.
  void ReloadPlayingScene(const TState *scene);
  // Every execute-scene function that holds a private playback, in cell order (reloads prepared
  // off the output thread find their players through it).
  void ForEachScenePlayer(const std::function<void(TExtraFunctionExecuteScene &)> &f) const;
  void ChangeScenePageIndex(int32_t oldPage, int32_t oldIndex, int32_t newPage, int32_t newIndex);
  void RenameSceneList(const QString &oldName, const QString &newName);
  // Entries of an execute-scene cell's sequence; 0 for other kinds and missing cells.
  int GetSceneCount(int p, int i) const;
  // The cell becomes an execute-scene function of that scene, or a change-scene shortcut to it.
  void DragDropScene(int p, int i, int32_t scenePage, int32_t sceneIndex, bool replace);
  void DragDropSceneAsShortcut(int p, int i, int32_t scenePage, int32_t sceneIndex);

  // ---- the clipboard
  // Copies a cell into copyPasteExtraFunction.
  void CopyToClipboard(int p, int i) const;
  // Applies copyPasteExtraFunction (or text) to a cell, all or nothing: false, with error set,
  // when the text is not a function; a running cell keeps running.
  bool PasteFromClipboard(int p, int i, QString *error = nullptr);
  bool PasteText(int p, int i, const QString &text, QString *error = nullptr);

  // ---- persistence and copies
  void Assign(const TExtraFunctionController &from);
  // Replaces the grid by the node's. Throws EXMLError naming the node, keeping what is held,
  // when the grid would exceed MAX_CELLS. A function node that cannot be read leaves its cell Off
  // and is noted in DefineWarnings.
  void Define(TXMLNode node);
  // Writes the grid onto node (the caller chooses its name).
  void getXML(TXMLNode node) const;
  QStringList DefineWarnings;

  // ---- the running list (for windows and tests; what the user-interface thread knows: a start
  // still queued for the cycle counts)
  std::vector<TExtraFunction *> ExecutionListSnapshot() const;
  bool InExecutionList(const TExtraFunction *function) const;
  // Frees the older copies of the list that no cycle reads any more; returns how many still wait
  // for a cycle to leave them (for tests).
  size_t RetiredRunLists();
  // Presses and releases waiting for the output cycle (for tests).
  size_t QueuedRunCommands() const;
  static constexpr size_t RUN_QUEUE_SIZE = 1024;

  bool FSaveState = false;
  IExtraFunctionActionEvent *ActionEvent = nullptr;

private:
  using TLock = std::lock_guard<std::recursive_mutex>;
  int cellsPerPage() const { return FColCount * FRowCount; }
  std::unique_ptr<TExtraFunction> newCell() const;
  void structural(const std::function<void()> &change);
  bool inList(const TExtraFunction *f) const;
  void appendToList(TExtraFunction *f);
  void removeFromList(TExtraFunction *f);
  // Drops the functions that have left the list; then publishes the list for the cycle.
  void prune();
  void publish();
  // The output cycle's side: the published list, read between enter and leave.
  struct TRunList {
    std::vector<TExtraFunction *> Items;
  };
  const TRunList *enterCycle() const;
  void leaveCycle() const;
  // The changes of a function's run state that the user-interface thread asks for.
  enum TRunOp : uint8_t {
    roStart,         // a new run: arg is the start's number (TExtraFunction::FStartsAsked)
    roTurnOff,       // TExtraFunction::TurnOff
    roTurnOffOnce,   // TurnOff unless it runs and a turn-off was asked for already
  };
  struct TRunCommand {
    TExtraFunction *Function = nullptr;
    TRunOp Op = roStart;
    uint32_t Arg = 0;
  };
  // True where a change may write the run state at once: no guard (no ticks), inside the guard,
  // or on the output thread inside a cycle.
  bool applyAtOnce() const;
  // Applies the change now or queues it for the cycle.
  void post(TRunOp op, TExtraFunction *f, uint32_t arg = 0);
  // queued: the command came through the queue (its end of freeze is posted).
  void apply(const TRunCommand &c, bool queued);
  // Applies what the queue holds (the cycle, or the guard's holder while no tick runs).
  void drain();
  // Ends a function's run.
  void turnOff(TExtraFunction *f);
  // A new run of f: listed, published, then its start handed to the cycle.
  void start(TExtraFunction *f);
  void sceneListStopAll();
  void releaseAll();
  void releasePage(int p);
  void sceneListGoForwardAll();
  void sceneListGoBackAll();
  // Takes a cell out of the execution list and clears its flags before it is freed.
  void unlink(TExtraFunction *f);
  void freeCell(size_t index);
  void activate(int p, int i);
  void deActivateWithTest(TExtraFunction *f);
  void activateWithDimmer(TExtraFunction *f, int level);
  void clearCells();
  bool resize(int n);
  bool updateSize();
  QString getName(int p, int i) const;

  mutable std::recursive_mutex FLock;
  TStructuralGuard FGuard;
  int FInGuard = 0;  // user-interface thread: inside structural()
  // The queue: the user-interface thread (under FLock) writes at FQueueTail, the consumer reads
  // at FQueueHead; both count without wrapping.
  std::array<TRunCommand, RUN_QUEUE_SIZE> FQueue{};
  std::atomic<size_t> FQueueHead{0};
  std::atomic<size_t> FQueueTail{0};
  TExtraFunctionContext FContext;
  bool FHasExecutionList = false;
  std::vector<TExtraFunction *> ExecutionList;  // the user-interface thread's list
  std::unique_ptr<TRunList> FRunList;                        // the published copy
  std::atomic<const TRunList *> FPublished{nullptr};
  std::vector<std::unique_ptr<TRunList>> FRetired;           // older copies a cycle may still read
  mutable std::atomic<int> FCyclesInside{0};
  std::vector<std::unique_ptr<TExtraFunction>> FItems;
  std::vector<std::pair<QString, bool>> FPageNames;  // name, only-one
  int FColCount = 0, FRowCount = 0;
  int FLastColCount = 0, FLastRowCount = 0;
  int FActivePage = 0;
  int FExecutionStepCount = 1;
  QString FActionText;  // reused by the output cycle, so that it allocates nothing
};
