#pragma once
// The scene-list kind: an extra function bound to one of the show's scene lists. In its two play
// modes it plays the list on a two-deck player of its own for as long as the function runs; in
// the other modes it is a one-shot command on another scene-list function of the same grid
// (go forward, go back, stop, select a step, open the step chooser) or on all of them.
//
// The private player exists only in cells of this kind: EnsureController makes it on the
// user-interface thread when the kind is set or read, so an idle grid of other kinds holds none.
//
// Threads: Execute, TurnOff and the one-shot commands run on the output cycle; the setters,
// Define and GoToStep from the chooser run on the user-interface thread inside the owning
// controller's lock. The chooser request crosses threads through atomics only (below).

#include "extrafunctions/classExtraFunctionTypes.h"
#include "model/XMLUtil.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class TProcessOutput;
class TSceneListController;
class TExtraFunction;
class TExtraFunctionController;
struct TExtraFunctionContext;

class TExtraFunctionSceneList {
public:
  // Above this nesting counter a scene-playing kind plays nothing.
  static constexpr int32_t MAX_NESTING = 10;

  // context is the owning function's; it outlives the part.
  explicit TExtraFunctionSceneList(const TExtraFunctionContext &context);
  ~TExtraFunctionSceneList();
  TExtraFunctionSceneList(const TExtraFunctionSceneList &) = delete;
  TExtraFunctionSceneList &operator=(const TExtraFunctionSceneList &) = delete;

  // User-interface thread: makes the private player when the show's scene lists are known.
  void EnsureController();
  TSceneListController *Controller() const { return FSceneListController.get(); }
  // A cell that changed to another kind gives its player back.
  void FreeController();

  QString FSceneListName;
  TExtraFunctionSceneListOnActivate FOnActivate = efsloaExecute;
  TExtraFunctionSceneListOnActivateWhenRunning FOnActivateWhenRunning = efsloawrGoF;
  int32_t FExtraFunctionIndex = 0;
  int32_t FStep = 1;  // 1-based step of the select-step command
  bool FActiveWhilePressed = false;
  int32_t FLastExecutedStep = 0;  // 0-based step where the selected-step mode starts

  bool PlayMode() const { return FOnActivate == efsloaExecute || FOnActivate == efsloaExecuteSelectedStep; }
  void Reset();
  void Assign(const TExtraFunctionSceneList &from);
  // One cycle of a play mode into buffer (the owning function's).
  void Execute(TProcessOutput &buffer, int32_t nesting, bool executing, bool audio, bool &finished, bool blackout);
  void TurnOff(TExtraFunctionExecState state);
  void GoForward();
  void GoBack();
  void StopAll();
  void SetStep(int32_t n) { FStep = n; }
  void SetSceneListName(const QString &v) { FSceneListName = v; }
  void SetOnActivate(TExtraFunctionSceneListOnActivate v) { FOnActivate = v; }
  void SetOnActivateWhenRunning(TExtraFunctionSceneListOnActivateWhenRunning v) { FOnActivateWhenRunning = v; }
  void SetActiveWhilePressed(bool v) { FActiveWhilePressed = v; }
  void SetExtraFunctionIndex(int32_t v) { FExtraFunctionIndex = v; }
  // Remembers the step; a playing function crossfades to it at once.
  void GoToStep(int32_t step, TExtraFunctionExecState state);
  // 1-based position of the step playing (deck A first), 0 when none.
  int GetCurrentScene() const;
  int GetTotalScenes() const;
  // "#1 Red", "#2 Blue, Green", ...: one text per step of the named list.
  void FillStringListWithStepNames(QStringList &list) const;
  void RenameSceneList(const QString &oldName, const QString &newName);
  void MatrixResize(uint32_t width, uint32_t height);

  // The "extraFunctionSceneList" child of a function node.
  void Define(TXMLNode function);
  void getXML(TXMLNode function) const;

private:
  const TExtraFunctionContext &FContext;
  uint32_t FMatrixWidth = 0;
  uint32_t FMatrixHeight = 0;
  std::unique_ptr<TSceneListController> FSceneListController;
};

// ---- The step chooser's request, from the output cycle to the user-interface thread.
// One request at a time: while one is pending or its chooser is open, further ones are ignored.

// Output cycle: asks for the chooser of function (a cell of controller).
void ChooseSceneListStep(TExtraFunction *function, TExtraFunctionController *controller);
// User-interface thread: takes a pending request once; false when there is none.
bool TakeChooseSceneListStepRequest(TExtraFunction *&function, TExtraFunctionController *&controller);
// User-interface thread: the chooser for the request taken has closed.
void ChooseSceneListStepDone();
// A request is pending or its chooser is open.
bool ChooseSceneListStepActive();
// A controller going away drops a pending request for one of its cells.
void ChooseSceneListStepForget(const TExtraFunctionController *controller);
