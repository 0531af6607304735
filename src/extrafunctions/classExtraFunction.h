#pragma once
// One programmable button of the desk (TExtraFunction): one cell of a controller's page grid. It
// has one of fifteen kinds and owns one part object per kind, of which only its kind's acts.
// While it runs, its controller calls Execute once per output cycle: the function clears its own
// buffer, lets its part write channel levels into it and merges the buffer into the target at
// the level of its fade state machine; kinds that write no channels act by side effects (an
// action text for the controller, a window message, the blackout flag).
//
// The own output buffer (about 96 KB) exists only while the kind writes channels; an Off cell
// holds none. It is created on the user-interface thread when the kind is set.
//
// Threads: Execute, ExecuteFadeBefore/After, VerifyBlackOutOff and ExecuteLive run on the output
// thread; everything else on the user-interface thread. While ticks may run a function, only the
// output thread writes its run state (FExecuting, the fade state machine, the removal flags, what
// TurnOff sets): the controller hands presses and releases to the cycle through a queue (see
// classExtraFunctionController.h). The user-interface thread reads FExecuting and
// FExecutionState, which are atomic, and sets the dimmer level, a plain atomic value. A function
// used on its own belongs to one thread at a time.

#include "extrafunctions/classExtraFunctionApplyParameters.h"
#include "extrafunctions/classExtraFunctionExecuteScene.h"
#include "extrafunctions/classExtraFunctionFog.h"
#include "extrafunctions/classExtraFunctionLive.h"
#include "extrafunctions/classExtraFunctionParts.h"
#include "extrafunctions/classExtraFunctionSceneList.h"
#include "extrafunctions/classExtraFunctionScript.h"
#include "extrafunctions/classExtraFunctionSuperLED.h"
#include "extrafunctions/classExtraFunctionWizard.h"
#include "extrafunctions/classExtraFunctionTypes.h"
#include "model/ChannelFadePriority.h"
#include "model/XMLUtil.h"

#include <QString>
#include <atomic>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QImage;
struct TPlaybackRefs;
class TDeviceGroups;
class TDevices;
class TLedFrames;
class TLiveDeviceListController;
class TPads;
class TProcessOutput;
class TProcessOutputExt;
// Show objects of subsystems that hand them to the kinds they complete.
class TStates;
class TSceneLists;
class TScripts;
class TSuperLED;
class TSuperFastColorChanger;
class TSuperFastEffect;
class TMoveheadGotoPositionXYZList;
class TWizardFixturePositionsList;

// The show objects a function and its parts work with; all owned elsewhere. One struct is handed
// to every cell of a controller.
struct TExtraFunctionContext {
  TProcessOutputExt *POExt = nullptr;
  TProcessOutput *POColors = nullptr;
  TDevices *Devices = nullptr;
  TDeviceGroups *DeviceGroups = nullptr;
  TPads *Pads = nullptr;
  QImage *Image1 = nullptr;
  QImage *Image2 = nullptr;
  TMoveheadGotoPositionXYZList *MoveheadGotoPositions = nullptr;
  TWizardFixturePositionsList *WizardFixturePositions = nullptr;
  TStates *Scenes = nullptr;
  TSuperLED *SuperLED = nullptr;
  TSuperFastColorChanger *ColorChanger = nullptr;
  TScripts *LEDScripts = nullptr;
  TLedFrames *LedFrames = nullptr;
  TSuperFastEffect *LEDEffect = nullptr;
  uint32_t MatrixWidth = 0;
  uint32_t MatrixHeight = 0;
  // The cells get a scene-list part only when the show's scene lists are handed to them.
  bool WithSceneLists = false;
  TSceneLists *SceneLists = nullptr;
  TScripts *EFScripts = nullptr;
  TLiveDeviceListController *LiveDeviceListController = nullptr;
  // The LED panel the LED-generator functions load presets into (null: they do nothing).
  ILedPanel *LedPanel = nullptr;
};

// The references a function's private playbacks play with: the context's show objects at the
// given LED matrix size.
TPlaybackRefs ExtraFunctionPlaybackRefs(const TExtraFunctionContext &context, uint32_t width, uint32_t height);

class TExtraFunction {
  // Constructed first: the parts keep a reference to it.
  TExtraFunctionContext FContext;

public:
  explicit TExtraFunction(const TExtraFunctionContext &context);
  ~TExtraFunction();
  TExtraFunction(const TExtraFunction &) = delete;
  TExtraFunction &operator=(const TExtraFunction &) = delete;

  // ---- output cycle
  // One cycle: target is the controller's buffer, nesting its counter + 1; blackoutOn is raised
  // by a blackout button; actionText/actionValue are filled by action kinds; blackout is true
  // while blackout is on (a playback passes false).
  void Execute(TProcessOutput &target, int32_t nesting, bool audio, bool &blackoutOn, QString &actionText,
               uint8_t &actionValue, bool blackout);
  // The fade state machine; false when the run has just finished.
  bool ExecuteFadeBefore();
  // Merges the own buffer into target at FCurrentDimmer.
  void ExecuteFadeAfter(TProcessOutput &target, bool blackout);
  void VerifyBlackOutOff(bool &blackoutOff);
  void ExecuteLive() {
    if (FFunctionType == tefLive)
      FExtraFunctionLive.Execute();
  }

  // ---- press behaviour (the output thread while ticks run it, else the user-interface thread)
  // announceFreezeEnd: a freeze button posts the end of the freeze (false when the caller posted
  // it already).
  void TurnOff(bool announceFreezeEnd = true);
  // A freeze button: its turn-off ends the freeze.
  bool EndsFreeze() const {
    return FFunctionType == tefMainWindowButton &&
           FExtraFunctionMainWindowButton.FMainWindowButtonType == efmbtFreeze;
  }
  bool PressBehaviorActiveWhilePressed() const;
  bool HasSolo() const;

  // ---- contents
  // Back to an empty Off function (fade state, level, step, auto-off and list flags stay).
  void ResetAll();
  // A copy of from's settings and its kind's part; not its own table nor its step.
  void Assign(const TExtraFunction &from);
  // Reads an "extraFunction" node (another name changes nothing). The node must pass Check;
  // what it lacks takes the defaults. The running state and the other kinds' parts stay.
  void Define(TXMLNode node);
  // Appends an "extraFunction" child to parent.
  void getXML(TXMLNode parent);
  // The clipboard text: a document with root "root" holding the function's node.
  QString getXMLAsString();
  // Applies a clipboard text, all or nothing: false (the function unchanged, error set) when the
  // text is not XML, has no "root" with an "extraFunction", or the node does not pass Check.
  bool DefineAsString(const QString &text, QString *error = nullptr);
  // Why node cannot be read as a function; empty when it can.
  static QString Check(TXMLNode node);
  // The LED-panel arrays of every buffer it (and what it plays) merges take the show's fixture
  // count; inside the engine pause in which fixtures join or leave, so that no cycle resizes one.
  void SizeLedPanelArrays(int deviceCount);
  void ReloadAll();
  // The renames and edits of the show that the kinds' settings follow.
  void RenameDevice(const QString &oldName, const QString &newName);
  void RenameGroup(const QString &oldName, const QString &newName);
  void RenamePIXMIXPresetName(const QString &oldName, const QString &newName) {
    FExtraFunctionSuperLED.RenamePIXMIXPresetName(oldName, newName);
  }
  void ReplaceWizardGroup(int32_t oldId, int32_t newId) { FExtraFunctionWizard.ReplaceWizardGroup(oldId, newId); }
  void EndReplaceWizardGroup() { FExtraFunctionWizard.EndReplaceWizardGroup(); }
  bool UpdateWizardParameterItem(const TWizardParameterItem &preset, const QString &className = QString()) {
    return FExtraFunctionWizard.UpdateWizardParameterItem(preset, className);
  }
  bool IsPositionUsedInParam(const TWizardFixturePositions *positions) const {
    return FFunctionType == tefWizard && FExtraFunctionWizard.IsPositionUsedInParam(positions);
  }
  // The scenes the function plays must be loaded afresh on its next cycle (a scene changed).
  void ReloadNow() { FExtraFunctionExecuteScene.ReloadNow(); }
  void ChangeScenePageIndex(int32_t oldPage, int32_t oldIndex, int32_t newPage, int32_t newIndex) {
    FExtraFunctionExecuteScene.ChangeScenePageIndex(oldPage, oldIndex, newPage, newIndex);
  }
  void RenameSceneList(const QString &oldName, const QString &newName) {
    if (FExtraFunctionSceneList)
      FExtraFunctionSceneList->RenameSceneList(oldName, newName);
  }
  // Kind execute scene; with replace the sequence starts anew; named and coloured after the scene.
  void SetScene(int32_t page, int32_t index, bool replace);
  // Kind change scene for that scene, named and coloured after it.
  void SetSceneShortcut(int32_t page, int32_t index);
  // Raised (sender: this function) when the masters/subs part changes its role.
  void SetOnChangeMastersSubs(std::function<void(TExtraFunction *)> event) { FOnChangeMastersSubs = std::move(event); }

  // ---- queries
  // The own colour; for execute scene without one, its first scene's.
  uint32_t GetUIColor() const;
  // The own image; for execute scene without one, its first scene's.
  QString GetImage() const;
  const QString &GetImageOff() const { return FImageOff; }
  uint8_t GetMIDIFeedbackColor(int device) const;
  bool SceneListPlayMode() const;  // scene list with its part, in a play mode
  bool HasBuffer() const { return FProcessOutputEF != nullptr; }
  TProcessOutput *Buffer() const { return FProcessOutputEF.get(); }
  const TExtraFunctionContext &Context() const { return FContext; }

  // ---- setters (store the value; SetFunctionType keeps the parts as they are)
  void SetName(const QString &v) { FName = v; }
  void SetDisplayName(const QString &v) { FDisplayName = v; }
  void SetImage(const QString &v) { FImage = v; }
  void SetImageOff(const QString &v) { FImageOff = v; }
  void SetFunctionType(TExtraFunctionType v);
  void SetExecuting(bool v) { FExecuting.store(v, std::memory_order_relaxed); }
  void SetStateChangeCount(int32_t v) { FStateChangeCount = v; }
  void SetLastKeyState(bool v) { FLastKeyState = v; }
  void SetLastMidiState(bool v) { FLastMidiState = v; }
  void SetSolo(bool v) { FSolo = v; }
  void SetDimmerLevel(int32_t v) { FDimmerLevel.store(v, std::memory_order_relaxed); }
  void SetExecutionStep(int32_t v) { FexecutionStep = v; }
  void SetInListForExecuting(bool v) { FInListForExecuting = v; }
  // Set when the function leaves its controller's run list (the output cycle ends it, or the
  // user-interface thread takes it out), cleared when it joins the list again: a cycle still
  // walking an older copy of the list steps over it.
  bool LeftRunList() const { return FLeftRunList.load(std::memory_order_acquire); }
  void SetLeftRunList(bool v) { FLeftRunList.store(v, std::memory_order_release); }
  // The starts of runs the controller asked for (user-interface thread) and the last one the
  // cycle took (FStartsTaken): a start still queued counts the function as running for the
  // user-interface thread.
  bool StartPending() const { return FStartsAsked != FStartsTaken.load(std::memory_order_acquire); }
  void SetCanRemoveFromExecutionList(bool v) { FCanRemoveFromExecutionList = v; }
  void SetHasFinishedExecution(bool v) { FHasFinishedExecution = v; }
  void SetExecutionState(TExtraFunctionExecState v) { FExecutionState.store(v, std::memory_order_relaxed); }
  void SetFadeIn(int32_t v) { FFadeIn = v; }
  void SetFadeOut(int32_t v) { FFadeOut = v; }
  void SetActiveWhilePressed(bool v) { FActiveWhilePressed = v; }
  void SetAutoOff(bool v) { FAutoOff = v; }
  void SetAutoOffValue(int32_t v) { FAutoOffValue = v; }
  void SetOffOnBlackOut(bool v) { FOffOnBlackOut = v; }
  void SetChangeFadePriority(bool v) { FChangeFadePriority = v; }
  void SetUIColor(uint32_t color);
  void MatrixResize(uint32_t width, uint32_t height);

  // ---- fields
  QString FName;
  TExtraFunctionType FFunctionType = tefOff;
  TExtraFunctionManualValues FExtraFunctionManualValues;
  TExtraFunctionAction FExtraFunctionAction;
  TExtraFunctionMainWindowButton FExtraFunctionMainWindowButton;
  TExtraFunctionExecuteScene FExtraFunctionExecuteScene{FContext};
  TExtraFunctionApplyParameters FExtraFunctionApplyParameters{nullptr, FContext.Devices};
  TExtraFunctionWizard FExtraFunctionWizard{ExtraFunctionWizardRefs(FContext)};
  TExtraFunctionFog FExtraFunctionFog{nullptr, FContext.Devices};
  TExtraFunctionSuperLED FExtraFunctionSuperLED{FContext.LedPanel};
  TExtraFunctionLive FExtraFunctionLive{FContext.Devices, FContext.DeviceGroups, FContext.LiveDeviceListController};
  TExtraFunctionEditDMXChangeScene FExtraFunctionEditDMXChangeScene;
  std::unique_ptr<TExtraFunctionSceneList> FExtraFunctionSceneList;  // only with the show's scene lists
  TExtraFunctionScript FExtraFunctionScript{nullptr, FContext.EFScripts};
  TExtraFunctionMastersSubs FExtraFunctionMastersSubs{[this](TExtraFunctionMastersSubs *) { ChangeMastersSubs(); }};
  TExtraFunctionTimeline FExtraFunctionTimeline;
  std::atomic<bool> FExecuting{false};
  bool FLastKeyState = false;
  int32_t FStateChangeCount = 0;
  bool FCanRemoveFromExecutionList = false;
  bool FHasFinishedExecution = false;
  uint32_t FUIColor = 0;
  QString FDisplayName;
  bool FLastMidiState = false;
  bool FSolo = false;
  bool FHasExecutedBefore = false;
  bool FChangeFadePriority = false;
  TChannelFadePriority FChannelFadePriority;
  QString FImage;
  void *FUIComponentOnFreeForm = nullptr;  // the free-form control bound to this cell (not owned)
  std::atomic<int32_t> FDimmerLevel{255};
  int32_t FexecutionStep = 0;
  uint32_t FMatrixHeight = 0;
  uint32_t FMatrixWidth = 0;
  bool FInListForExecuting = false;
  std::atomic<bool> FLeftRunList{false};
  uint32_t FStartsAsked = 0;                // user-interface thread only
  std::atomic<uint32_t> FStartsTaken{0};    // written where the run state is
  QString FImageOff;
  int32_t FMaxDimmer = 0;
  int32_t FCurrentDimmer = 0;
  int32_t FFadeStepCurrent = 0;
  int32_t FFadeIn = 0;
  int32_t FFadeOut = 0;
  std::atomic<TExtraFunctionExecState> FExecutionState{esOff};
  bool FOffOnBlackOut = false;
  bool FActiveWhilePressed = false;
  uint8_t FR = 0, FG = 0, FB = 0;
  bool FAutoOff = false;
  int32_t FAutoOffValue = 0;
  int32_t FAutoOffCounter = 0;
  std::array<uint8_t, 2> MIDIFeedbackOnColor{};
  std::array<uint8_t, 2> MIDIFeedbackOffColor{};

private:
  std::function<void(TExtraFunction *)> FOnChangeMastersSubs;
  void ChangeMastersSubs() {
    if (FOnChangeMastersSubs)
      FOnChangeMastersSubs(this);
  }
  // Does the kind write channels into the own buffer?
  static bool KindHasBuffer(TExtraFunctionType kind);
  void ensureBuffer();
  // The part of a kind completed elsewhere, null for the kinds built here.
  TExtraFunctionKeptPart *keptPart(TExtraFunctionType kind);
  const TExtraFunctionKeptPart *keptPart(TExtraFunctionType kind) const {
    return const_cast<TExtraFunction *>(this)->keptPart(kind);
  }
  void fadingPath(TProcessOutput &target, int32_t nesting, bool audio, bool blackout, bool applyParameters,
                  bool &finished);
  void latchedEnding();

  std::unique_ptr<TProcessOutput> FProcessOutputEF;
};
