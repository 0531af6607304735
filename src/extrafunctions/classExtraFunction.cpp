/*
 * Plays one cell of the show: each output cycle the kind chosen by the function type is rendered
 * into the cell's own buffer, scaled by the current fade level and merged into the caller's
 * target. Execute drives this, with ExecuteFadeBefore moving the fade state on and
 * ExecuteFadeAfter merging; kinds without channels run their part and end by a latch. TurnOff asks
 * for the end, and later cycles carry it out through the shared execution state and removal flag.
 * The buffer and private players must exist before a cycle runs, so each change of kind goes
 * through ensureBuffer on the user-interface thread. Contents travel as XML, where Check refuses
 * bad nodes and Define reads leniently.
 */
#include "extrafunctions/classExtraFunction.h"

#include "model/classProcessOutput.h"
#include "model/classDevices.h"
#include "platform/MainMessages.h"
#include "scenes/SceneParts.h"
#include "scenes/classPlayback.h"
#include "scenes/classSceneListController.h"
#include "scenes/classState.h"

#include <QLoggingCategory>
#include <algorithm>

namespace {

bool isInteger(TXMLAttribute a) {
  int32_t v = 0;
  return TryAttributeInteger(a, v);
}

// A boolean attribute that is present must be one; the reader would otherwise take the default.
QString checkBooleans(TXMLNode node, std::initializer_list<const char *> names) {
  // Stops at the first bad attribute, so the message names one of them; an absent attribute
  // passes. The empty string returned at the end means that all were accepted.
  for (const char *name : names)
    if (const TXMLAttribute a = node.attribute(name)) {
      bool v = false;
      if (!TryAttributeBoolean(a, v))
        return QStringLiteral("\"%1\" is not a boolean").arg(QLatin1String(name));
    }
  return {};
}

} // namespace

TExtraFunction::TExtraFunction(const TExtraFunctionContext &context)
    : FContext(context), FMatrixHeight(context.MatrixHeight), FMatrixWidth(context.MatrixWidth) {
  // The scene-list part exists only when the context asks for it, which is why each use of the
  // pointer in this class tests it first.
  if (context.WithSceneLists)
    FExtraFunctionSceneList = std::make_unique<TExtraFunctionSceneList>(FContext);
  FExtraFunctionExecuteScene.MatrixResize(FMatrixWidth, FMatrixHeight);
  if (FExtraFunctionSceneList)
    FExtraFunctionSceneList->MatrixResize(FMatrixWidth, FMatrixHeight);
}

// Gathers what a private playback works with from the context. The matrix size comes as arguments
// instead of from the context, because a function's size can change later through MatrixResize
// while the context still holds the size it was made with.
TPlaybackRefs ExtraFunctionPlaybackRefs(const TExtraFunctionContext &context, uint32_t width, uint32_t height) {
  TPlaybackRefs refs;
  refs.ProcessOutputExt = context.POExt;
  refs.Colors = context.POColors;
  refs.Devices = context.Devices;
  refs.DeviceGroups = context.DeviceGroups;
  refs.MainPads = context.Pads;
  refs.Image1 = context.Image1;
  refs.Image2 = context.Image2;
  refs.Scenes = context.Scenes;
  refs.LedFrames = context.LedFrames;
  refs.LiveDeviceListController = context.LiveDeviceListController;
  refs.MatrixWidth = static_cast<int32_t>(width);
  refs.MatrixHeight = static_cast<int32_t>(height);
  return refs;
}

// Defaulted here, where the included headers make TProcessOutput a complete type: the unique_ptr
// that owns the buffer needs that to delete it.
TExtraFunction::~TExtraFunction() = default;

// The kinds that play channels on their own: their press behaviour and solo are the function's.
static bool playsChannels(TExtraFunctionType kind) {
  // Scene lists are left out on purpose: their press behaviour and solo also depend on play mode,
  // so PressBehaviorActiveWhilePressed and HasSolo treat them apart, and KindHasBuffer adds them
  // back for the buffer.
  switch (kind) {
  case tefManualValues:
  case tefExecuteScene:
  case tefApplyParameters:
  case tefWizard:
  case tefFog:
  case tefScript:
    return true;
  default:
    return false;
  }
}

bool TExtraFunction::KindHasBuffer(TExtraFunctionType kind) { return playsChannels(kind) || kind == tefSceneList; }

void TExtraFunction::ensureBuffer() {
  // An existing buffer is kept, so repeated calls are harmless and a change between two playing
  // kinds goes on with the same one. Changing to a kind without channels does not free it;
  // ResetAll does.
  if (KindHasBuffer(FFunctionType) && !FProcessOutputEF) {
    FProcessOutputEF = std::make_unique<TProcessOutput>();
    FProcessOutputEF->ResetChannelsFull();
    // Sized at creation because Execute merely checks the fit and does not resize. Without a
    // device list the size is zero; later changes of the device count arrive through
    // SizeLedPanelArrays.
    FProcessOutputEF->TesteLedPanelArraySize(FContext.Devices ? FContext.Devices->Count() : 0);
  }
  // The kinds that write fixed levels or run wizards write into the own buffer.
  FExtraFunctionApplyParameters.SetBuffer(FProcessOutputEF.get());
  // The parts get a plain pointer to a buffer this object owns, or null when there is none.
  // ResetAll must therefore take the pointers back before it frees the buffer.
  FExtraFunctionFog.SetBuffer(FProcessOutputEF.get());
  FExtraFunctionScript.SetBuffer(FProcessOutputEF.get());
  if (FFunctionType == tefWizard)
    FExtraFunctionWizard.SetBuffer(FProcessOutputEF.get());
  // The private players too: made here, on the user-interface thread, never inside a tick.
  if (FFunctionType == tefExecuteScene)
    FExtraFunctionExecuteScene.EnsurePlayback();
  else if (FFunctionType == tefSceneList && FExtraFunctionSceneList)
    FExtraFunctionSceneList->EnsureController();
}

void TExtraFunction::MatrixResize(uint32_t width, uint32_t height) {
  FMatrixWidth = width;
  FMatrixHeight = height;
  FExtraFunctionExecuteScene.MatrixResize(width, height);
  if (FExtraFunctionSceneList)
    FExtraFunctionSceneList->MatrixResize(width, height);
  FExtraFunctionWizard.MatrixResize(width, height);
}

void TExtraFunction::SizeLedPanelArrays(int deviceCount) {
  // Reaches each place where the function may hold panel arrays: its own buffer, the scene player
  // and the scene-list player. Any of them may not exist yet. Call it when the device count
  // changes, outside the cycle, since Execute will not resize.
  if (FProcessOutputEF)
    FProcessOutputEF->TesteLedPanelArraySize(deviceCount);
  if (TPlayback *playback = FExtraFunctionExecuteScene.Playback())
    playback->SizeLedPanelArrays(deviceCount);
  if (FExtraFunctionSceneList)
    if (TSceneListController *list = FExtraFunctionSceneList->Controller())
      list->SizeLedPanelArrays(deviceCount);
}

void TExtraFunction::ReloadAll() {
  // These parts are refreshed whatever the current kind is; only the script is compiled on
  // condition that it is the kind in use.
  FExtraFunctionFog.RefreshChannelAndValuesList();
  FExtraFunctionApplyParameters.RefreshChannelAndValuesList();
  FExtraFunctionWizard.RefreshChannelAndValuesList();
  FExtraFunctionLive.Reload();
  // The library may have gained, lost or recompiled the named script.
  if (FFunctionType == tefScript)
    FExtraFunctionScript.Compile();
}

void TExtraFunction::RenameDevice(const QString &oldName, const QString &newName) {
  // The rename goes to all three parts that hold device names here, not just to the active one, so
  // a part that is idle now does not keep the old name.
  FExtraFunctionFog.RenameDevice(oldName, newName);
  FExtraFunctionApplyParameters.RenameDevice(oldName, newName);
  FExtraFunctionWizard.RenameDevice(oldName, newName);
}

void TExtraFunction::RenameGroup(const QString &oldName, const QString &newName) {
  FExtraFunctionWizard.RenameGroup(oldName, newName);
}

uint32_t TExtraFunction::GetUIColor() const {
  // Colour 0 stands for "none of its own": only then does an execute-scene function show its scene
  // part's colour. An own colour of pure black is therefore not possible for that kind.
  if (FUIColor != 0 || FFunctionType != tefExecuteScene)
    return FUIColor;
  return FExtraFunctionExecuteScene.GetUIColor();
}

QString TExtraFunction::GetImage() const {
  // The same rule as for the colour, with the empty picture name as the sign that the scene part's
  // picture is to be shown.
  if (!FImage.isEmpty() || FFunctionType != tefExecuteScene)
    return FImage;
  return FExtraFunctionExecuteScene.GetImage();
}

// Named, coloured and pictured after the scene, when it exists.
static void takeScene(TExtraFunction &f, const TStates *scenes, int32_t page, int32_t index) {
  // When there is no scene store or no scene at that place, the function keeps its name, colour
  // and pictures. When there is one, the "off" picture is cleared, so that none from earlier
  // contents stays beside the scene's picture.
  if (const TState *scene = scenes ? scenes->Locate(page, index) : nullptr) {
    f.SetName(scene->StateName);
    f.SetUIColor(static_cast<uint32_t>(scene->FUIColor));
    f.SetImage(scene->Image);
    f.SetImageOff(QString());
  }
}

void TExtraFunction::SetScene(int32_t page, int32_t index, bool replace) {
  // The kind is set first, which also makes the buffer and the private player. Without replace the
  // scene is added to those already listed, yet the name, colour and picture are still taken from
  // the scene added last.
  SetFunctionType(tefExecuteScene);
  if (replace)
    FExtraFunctionExecuteScene.ClearSceneList();
  FExtraFunctionExecuteScene.AddToSceneList(page, index);
  takeScene(*this, FContext.Scenes, page, index);
}

void TExtraFunction::SetSceneShortcut(int32_t page, int32_t index) {
  // Unlike SetScene this does not make the function play the scene: the kind chosen here has no
  // buffer and merges nothing, it just keeps the page and index for its part to act on.
  SetFunctionType(tefEditDMXChangeScene);
  FExtraFunctionEditDMXChangeScene.SetPage(page);
  FExtraFunctionEditDMXChangeScene.SetScene(index);
  takeScene(*this, FContext.Scenes, page, index);
}

void TExtraFunction::SetFunctionType(TExtraFunctionType v) {
  // Changes the kind and makes what it needs, but resets nothing: the parts keep their contents
  // and the fade state stays. For an empty function call ResetAll first. As ensureBuffer may
  // create players, this belongs on the user-interface thread.
  FFunctionType = v;
  ensureBuffer();
}

void TExtraFunction::SetUIColor(uint32_t color) {
  // The lowest byte is red, then green, then blue. For example 0xFF8040 gives red 0x40 (64), green
  // 0x80 (128) and blue 0xFF (255). Bits above these three bytes stay in FUIColor alone.
  FUIColor = color;
  FR = static_cast<uint8_t>(color & 0xFF);
  FG = static_cast<uint8_t>((color >> 8) & 0xFF);
  FB = static_cast<uint8_t>((color >> 16) & 0xFF);
}

TExtraFunctionKeptPart *TExtraFunction::keptPart(TExtraFunctionType kind) {
  (void)kind;
  // Answers null for every kind, so callers must test the result before using it.
  return nullptr;
}

bool TExtraFunction::SceneListPlayMode() const {
  return FFunctionType == tefSceneList && FExtraFunctionSceneList && FExtraFunctionSceneList->PlayMode();
}

// ---------------------------------------------------------------------------------------------
// Output cycle

void TExtraFunction::latchedEnding() {
  // For kinds without a fade: the cycle that follows TurnOff is their last. FExecuting is set to
  // true even in that cycle, so the finish flag, not FExecuting, tells that the function is done.
  FHasFinishedExecution = FCanRemoveFromExecutionList;
  SetExecuting(true);
}

void TExtraFunction::fadingPath(TProcessOutput &target, int32_t nesting, bool audio, bool blackout,
                                bool applyParameters, bool &finished) {
  if (!blackout || !FOffOnBlackOut) {
    // Set before anything is rendered, since TurnOff reads it to tell a function that has played,
    // and so may fade out, from one that has not. The auto-off inside ExecuteFadeBefore can call
    // TurnOff in this very cycle.
    FHasExecutedBefore = true;
    if (ExecuteFadeBefore()) {
      // The function's own priority table counts only when it is switched on; otherwise the global
      // one applies. ExecuteFadeAfter makes the same choice for the merge, so the two must stay
      // alike.
      const TChannelFadePriority &table = FChangeFadePriority ? FChannelFadePriority : GlobalChannelFadePriority;
      switch (FFunctionType) {
      case tefManualValues:
        if (FProcessOutputEF) {
          // The buffer was reset at the start of the cycle and only these levels go into it: it
          // lists them, so the merge below and the next reset touch those channels only.
          FProcessOutputEF->StartIndex();
          FExtraFunctionManualValues.Execute(*FProcessOutputEF, finished);
        }
        break;
      case tefExecuteScene:
        // What the scene plays is one nesting level deeper than this function. Without a buffer
        // nothing is rendered and finished keeps the false the caller gave it.
        if (FProcessOutputEF)
          FExtraFunctionExecuteScene.Execute(*FProcessOutputEF, nesting + 1, FExecuting, audio, finished, table,
                                             blackout);
        break;
      case tefSceneList:
        if (FProcessOutputEF && FExtraFunctionSceneList)
          FExtraFunctionSceneList->Execute(*FProcessOutputEF, nesting + 1, FExecuting, audio, finished, blackout);
        break;
      case tefApplyParameters:
        FExtraFunctionApplyParameters.Execute(finished);
        break;
      case tefWizard:
        // The LED panel blacks out by the own table's flag, whichever table the merge uses.
        FExtraFunctionWizard.Execute(audio, finished, blackout && FChannelFadePriority.Blackout[CHANNEL_LEDPANEL]);
        break;
      default:
        // The kinds completed by their subsystems render nothing yet and never end by themselves.
        finished = false;
        break;
      }
      // Merged even when the part has just reported its end, so the levels of the last cycle still
      // reach the target.
      ExecuteFadeAfter(target, blackout);
    } else {
      // ExecuteFadeBefore returned false: the function was already turned off, so nothing is
      // rendered or merged in this cycle.
      finished = true;
    }
  } else {
    // Under blackout nothing plays and the fade stands still; a released function leaves at
    // once, except the apply-parameters kind, which fades out once blackout ends.
    finished = applyParameters ? false : FCanRemoveFromExecutionList;
  }
  // Both flags follow from the one result. A function held still by blackout but not released is
  // unfinished and therefore still counts as executing.
  FHasFinishedExecution = finished;
  SetExecuting(!finished);
}

void TExtraFunction::Execute(TProcessOutput &target, int32_t nesting, bool audio, bool &blackoutOn,
                             QString &actionText, uint8_t &actionValue, bool blackout) {
  if (FProcessOutputEF) {
    // Sized outside the cycle (SizeLedPanelArrays); one that escaped is noted, never resized here.
    FProcessOutputEF->LedPanelArraysFit(FContext.Devices ? FContext.Devices->Count() : 0);
    // Each cycle starts from a cleared buffer; otherwise a channel written earlier but not now
    // would be merged again.
    FProcessOutputEF->ResetChannels();
  }
  // Cleared for every kind before the switch, so a kind that does not set it, such as the masters
  // or off, does not count as finished.
  FHasFinishedExecution = false;
  bool finished = false;

  switch (FFunctionType) {
  case tefManualValues:
  case tefExecuteScene:
  case tefWizard:
    fadingPath(target, nesting, audio, blackout, false, finished);
    break;
  case tefApplyParameters:
    fadingPath(target, nesting, audio, blackout, true, finished);
    break;
  case tefSceneList:
    // Outside play mode nothing is rendered here: the finish flag stays false and FExecuting keeps
    // its value.
    if (SceneListPlayMode())
      fadingPath(target, nesting, audio, blackout, false, finished);
    break;
  case tefScript:
    if (!blackout || !FOffOnBlackOut) {
      // A script has no fade, so the level is taken directly. It is limited before the cast to a
      // byte: a level of 300 reaches the script as 255, where a bare cast would wrap it to 44.
      FCurrentDimmer = FDimmerLevel;
      FExtraFunctionScript.Execute(static_cast<uint8_t>(std::clamp(FCurrentDimmer, 0, 255)), blackout, finished);
      ExecuteFadeAfter(target, blackout);
      FHasFinishedExecution = finished;
      // TurnOff set this flag at release. It is overwritten with the script's own answer, so a
      // released script stays in execution until it reports its end and ONTERMINATE has had its
      // cycles.
      FCanRemoveFromExecutionList = finished;
    } else {
      // Under blackout the script stands still; released, it leaves without ONTERMINATE.
      finished = FCanRemoveFromExecutionList;
      FHasFinishedExecution = finished;
      if (finished)
        FExtraFunctionScript.TurnOffWithoutTerminate();
    }
    SetExecuting(!finished);
    break;
  case tefFog:
    // Fog passes over the fade states: it runs each cycle at the plain level, under blackout too,
    // where only the merge is told of it. FOffOnBlackOut is not consulted for this kind.
    FExtraFunctionFog.Execute();
    FCurrentDimmer = FDimmerLevel;
    ExecuteFadeAfter(target, blackout);
    latchedEnding();
    break;
  case tefAction:
    // The part runs before latchedEnding, so FExecuting still has the value from before this
    // cycle; that lets the part tell the first cycle of a press from the following ones. The next
    // three kinds keep the same order.
    FExtraFunctionAction.Execute(FExecuting, actionText, actionValue);
    latchedEnding();
    break;
  case tefEditDMXChangeScene:
    FExtraFunctionEditDMXChangeScene.Execute(FExecuting);
    latchedEnding();
    break;
  case tefTimeline:
    FExtraFunctionTimeline.Execute(FExecuting, actionText);
    latchedEnding();
    break;
  case tefSuperLED:
    FExtraFunctionSuperLED.Execute(FExecuting);
    latchedEnding();
    break;
  case tefLive:
    latchedEnding();
    break;
  case tefMainWindowButton:
    latchedEnding();
    switch (FExtraFunctionMainWindowButton.FMainWindowButtonType) {
    case efmbtBlackout:
      FExtraFunctionMainWindowButton.FBlackout = true;
      // The request is raised once per press: the first cycle sees the two flags differ and sets
      // blackoutOn, later ones leave the argument untouched. VerifyBlackOutOff clears both flags
      // so that the next press works again.
      if (FExtraFunctionMainWindowButton.FLastBlackout != FExtraFunctionMainWindowButton.FBlackout) {
        FExtraFunctionMainWindowButton.FLastBlackout = FExtraFunctionMainWindowButton.FBlackout;
        blackoutOn = true;
      }
      break;
    case efmbtScheduler:
    case efmbtTimecode:
      // Posted, never waited for: the output cycle does not wait for the user-interface thread.
      PostMainMessage(FExtraFunctionMainWindowButton.FMainWindowButtonType == efmbtScheduler
                          ? WM_USER_SCHEDULER_TOGGLE
                          : WM_USER_TIMECODE_TOGGLE,
                      0, 0);
      // These buttons toggle and are done in one cycle. This undoes what latchedEnding has just
      // set; without it the function would go on and post the toggle again in every cycle until
      // released.
      FHasFinishedExecution = true;
      FCanRemoveFromExecutionList = true;
      SetExecuting(false);
      break;
    case efmbtFreeze:
      break;
    }
    break;
  case tefMastersSubs:
  case tefOff:
    break;
  }
}

bool TExtraFunction::ExecuteFadeBefore() {
  // The states are tested one after another, not as alternatives, so one call can pass through
  // several: a start without fade-in goes from off to normal and plays at full level in its first
  // cycle. Only the turned-off state returns false, and it leaves the function off, ready for a
  // new start.
  if (FExecutionState == esTurnOff) {
    FHasFinishedExecution = true;
    FExecutionState = esOff;
    if (FFunctionType == tefExecuteScene)
      FExtraFunctionExecuteScene.ReloadNow();
    return false;
  }
  if (FExecutionState == esOff) {
    // Starts at -1 so that the first counted cycle makes it 0. Without fade-in and with a value of
    // 3 the counter goes 0, 1, 2, 3 and TurnOff comes in the fourth cycle.
    FAutoOffCounter = -1;
    if (FFunctionType == tefExecuteScene)
      FExtraFunctionExecuteScene.ReloadNow();
    else if (FFunctionType == tefSceneList && FExtraFunctionSceneList)
      // Every run starts from a stopped player.
      FExtraFunctionSceneList->TurnOff(esOff);
    else if (FFunctionType == tefWizard)
      FExtraFunctionWizard.Resync();
    if (TExtraFunctionKeptPart *part = keptPart(FFunctionType))
      part->Started();
    FFadeStepCurrent = 0;
    FExecutionState = FFadeIn > 0 ? esFadeIn : esNormal;
  }
  if (FExecutionState == esFadeIn) {
    if (FAutoOff)
      ++FAutoOffCounter;
    // With a level of 200 and a fade-in of 4 the cycles give 0, 50, 100 and then 200: the last
    // step goes straight to normal. A fade-in of 1 is at full level at once. The product comes
    // before the division, as integer division first would give 0 throughout.
    if (FFadeStepCurrent < FFadeIn - 1) {
      FCurrentDimmer = FDimmerLevel * FFadeStepCurrent / FFadeIn;
      // Remembers the level reached, so that a release in the middle of the fade-in fades out from
      // here and not from the full level.
      FMaxDimmer = FCurrentDimmer;
    } else {
      FExecutionState = esNormal;
      FCurrentDimmer = FDimmerLevel;
      FMaxDimmer = FDimmerLevel;
    }
    ++FFadeStepCurrent;
    // TurnOff changes the execution state, so the tests below act on the new state within the same
    // call and a fade-out takes its first step now.
    if (FAutoOff && FAutoOffCounter >= FAutoOffValue)
      TurnOff();
  }
  if (FExecutionState == esNormal) {
    if (FAutoOff)
      ++FAutoOffCounter;
    FCurrentDimmer = FDimmerLevel;
    FMaxDimmer = FDimmerLevel;
    // Keeps the step at zero while playing; TurnOff sets it to the fade-out length when it begins
    // a fade-out.
    FFadeStepCurrent = 0;
    if (FAutoOff && FAutoOffCounter >= FAutoOffValue)
      TurnOff();
  }
  // FMaxDimmer stays fixed while the step counts down. From 200 with a fade-out of 4 the cycles
  // give 200, 150 and 100; the fourth, at step 1, keeps 100 and marks the end, and the fifth
  // renders nothing. Released at 50 during a fade-in, the same fade gives 50, 37, 25 and 25.
  if (FExecutionState == esFadeOut) {
    // At 1, or below should a turn-off have crossed the cycle's own step.
    if (FFadeStepCurrent <= 1)
      FExecutionState = esTurnOff;
    else if (FFadeOut > 0)
      FCurrentDimmer = FMaxDimmer * FFadeStepCurrent / FFadeOut;
    --FFadeStepCurrent;
  }
  return true;
}

void TExtraFunction::ExecuteFadeAfter(TProcessOutput &target, bool blackout) {
  // Merges with whatever FCurrentDimmer holds. Script and fog do not go through ExecuteFadeBefore,
  // so Execute must set the level for them before calling this.
  if (!FProcessOutputEF)
    return;
  // What the function wrote without marks is listed by a scan: the merge below and the next
  // cycle's reset then touch those channels alone.
  if (!FProcessOutputEF->Indexed())
    FProcessOutputEF->IndexSetBlocks();
  const TChannelFadePriority &table = FChangeFadePriority ? FChannelFadePriority : GlobalChannelFadePriority;
  target.MergeWithDimmer(*FProcessOutputEF, table, FCurrentDimmer, false, blackout);
}

void TExtraFunction::VerifyBlackOutOff(bool &blackoutOff) {
  // The counterpart of the blackout button in Execute. It waits until the function no longer
  // executes, and clearing FLastBlackout makes it report the end once. blackoutOff is only ever
  // raised here, so the caller must clear it beforehand.
  if (!FExecuting && FFunctionType == tefMainWindowButton &&
      FExtraFunctionMainWindowButton.FMainWindowButtonType == efmbtBlackout &&
      FExtraFunctionMainWindowButton.FLastBlackout) {
    FExtraFunctionMainWindowButton.FBlackout = false;
    FExtraFunctionMainWindowButton.FLastBlackout = false;
    blackoutOff = true;
  }
}

// ---------------------------------------------------------------------------------------------
// Press behaviour

void TExtraFunction::TurnOff(bool announceFreezeEnd) {
  // This only asks for the end; a later Execute carries it out. For fading kinds a second call
  // during the fade-out cuts it short, so releasing twice ends the function on its next cycle.
  switch (FFunctionType) {
  case tefManualValues:
  case tefApplyParameters:
  case tefWizard:
  case tefExecuteScene:
    // No jump to full level at turn-off: a fade-out starts from the level last merged. A function
    // that never played has nothing to fade: off, or, when started but not yet run (pressed and
    // released within one output period), ending on its first cycle instead of starting there.
    if (!FHasExecutedBefore)
      FExecutionState = FInListForExecuting ? esTurnOff : esOff;
    else if (FExecutionState == esFadeOut)
      FExecutionState = esTurnOff;
    else if (FFadeOut > 0) {
      FExecutionState = esFadeOut;
      FFadeStepCurrent = FFadeOut;
    } else
      FExecutionState = esTurnOff;
    // The scene's player is stopped only when no fade-out follows, for during one it must go on
    // delivering the levels being faded. When a fade-out runs its course, ExecuteFadeBefore
    // reloads the scene instead.
    if (FFunctionType == tefExecuteScene && FExecutionState == esTurnOff)
      FExtraFunctionExecuteScene.TurnOff();
    break;
  case tefSceneList:
    if (FExtraFunctionSceneList) {
      // The same rule as above for a list: while a fade-out runs the player goes on, and only a
      // direct or repeated turn-off stops it here. A player left running after a full fade is
      // stopped at the next start.
      if (FExecutionState == esFadeOut) {
        FExecutionState = esTurnOff;
        FExtraFunctionSceneList->TurnOff(esTurnOff);
      } else if (FFadeOut > 0) {
        FExecutionState = esFadeOut;
        FFadeStepCurrent = FFadeOut;
      } else {
        FExecutionState = esTurnOff;
        FExtraFunctionSceneList->TurnOff(esTurnOff);
      }
    }
    break;
  case tefFog:
    FExtraFunctionFog.TurnOff();
    break;
  case tefScript:
    // A cell that is not running has no ONTERMINATE to run: its next press starts afresh.
    if (FInListForExecuting)
      FExtraFunctionScript.TurnOff();
    else
      FExtraFunctionScript.TurnOffWithoutTerminate();
    break;
  case tefMainWindowButton:
    if (announceFreezeEnd && EndsFreeze())
      PostMainMessage(WM_USER_FREEZE_SET, 0, 0);
    break;
  default:
    break;
  }
  // Set for every kind, including those without a case above: latchedEnding turns it into the
  // finish flag on the next cycle. For fading kinds it does not end the fade; under blackout it
  // lets a released function leave.
  FCanRemoveFromExecutionList = true;
}

bool TExtraFunction::PressBehaviorActiveWhilePressed() const {
  // True means that letting go of the pad ends the function. The playing kinds use the function's
  // own flag; the others follow their part or a fixed answer.
  if (playsChannels(FFunctionType))
    return FActiveWhilePressed;
  switch (FFunctionType) {
  case tefMainWindowButton:
    switch (FExtraFunctionMainWindowButton.FMainWindowButtonType) {
    case efmbtBlackout:
    case efmbtFreeze:
      return FExtraFunctionMainWindowButton.FActiveWhilePressed;
    default:
      // The scheduler and timecode toggles finish by themselves in their first cycle, so a release
      // has nothing left to end.
      return false;
    }
  case tefLive:
    return FExtraFunctionLive.FActiveWhilePressed;
  case tefSceneList:
    // A list in play mode runs on after the release, whatever FActiveWhilePressed says; outside
    // play mode it ends with the release.
    return FExtraFunctionSceneList && !FExtraFunctionSceneList->PlayMode();
  case tefMastersSubs:
    return false;
  default:
    // Off, action, LED generator, change scene and timeline end on the first release.
    return true;
  }
}

bool TExtraFunction::HasSolo() const {
  if (playsChannels(FFunctionType))
    return FSolo;
  return SceneListPlayMode() && FSolo;
}

uint8_t TExtraFunction::GetMIDIFeedbackColor(int device) const {
  // Two feedback devices are kept, 0 and 1; any other index gives 0 instead of reading past the
  // arrays.
  if (device < 0 || device > 1)
    return 0;
  return FExecuting ? MIDIFeedbackOnColor[static_cast<size_t>(device)]
                    : MIDIFeedbackOffColor[static_cast<size_t>(device)];
}

// ---------------------------------------------------------------------------------------------
// Contents

void TExtraFunction::ResetAll() {
  // Empties all parts, not just the active one, since changing the kind leaves the old contents in
  // place. It also frees the buffer and players, so it must not run while a cycle is executing
  // this function.
  FName.clear();
  FImage.clear();
  FImageOff.clear();
  FFunctionType = tefOff;
  SetUIColor(0);
  SetExecuting(false);
  FFadeIn = 0;
  FFadeOut = 0;
  FHasExecutedBefore = false;
  FActiveWhilePressed = false;
  FOffOnBlackOut = true;
  FSolo = false;
  FExtraFunctionManualValues.Reset();
  FExtraFunctionAction.Reset();
  FExtraFunctionMainWindowButton.Reset();
  FExtraFunctionExecuteScene.Reset();
  FExtraFunctionEditDMXChangeScene.Reset();
  FExtraFunctionMastersSubs.Reset();
  FExtraFunctionTimeline.Reset();
  FExtraFunctionApplyParameters.Reset();
  FExtraFunctionFog.Reset();
  FExtraFunctionSuperLED.Reset();
  FExtraFunctionLive.Reset();
  FExtraFunctionScript.Reset();
  if (FExtraFunctionSceneList)
    FExtraFunctionSceneList->Reset();
  for (int k = 0; k < EXTRA_FUNCTION_TYPE_COUNT; ++k)
    if (TExtraFunctionKeptPart *part = keptPart(static_cast<TExtraFunctionType>(k)))
      part->Reset();
  FChangeFadePriority = false;
  // The own table starts as a copy of the global one, so switching it on changes nothing until it
  // is edited.
  GlobalChannelFadePriority.AssignTo(FChannelFadePriority);
  // An Off function holds no buffer and no private player.
  FExtraFunctionApplyParameters.SetBuffer(nullptr);
  FExtraFunctionFog.SetBuffer(nullptr);
  FExtraFunctionWizard.SetBuffer(nullptr);
  FExtraFunctionScript.SetBuffer(nullptr);
  // Freed only after the parts above have let go of it; they would otherwise hold a pointer to
  // deleted memory.
  FProcessOutputEF.reset();
  FExtraFunctionExecuteScene.FreePlayback();
  if (FExtraFunctionSceneList)
    FExtraFunctionSceneList->FreeController();
}

void TExtraFunction::Assign(const TExtraFunction &from) {
  // ResetAll below would wipe the source if it were this same object.
  if (&from == this)
    return;
  ResetAll();
  FFunctionType = from.FFunctionType;
  FName = from.FName;
  FImage = from.FImage;
  FImageOff = from.FImageOff;
  SetUIColor(from.FUIColor);
  FFadeIn = from.FFadeIn;
  FFadeOut = from.FFadeOut;
  FActiveWhilePressed = from.FActiveWhilePressed;
  FOffOnBlackOut = from.FOffOnBlackOut;
  FSolo = from.FSolo;
  FAutoOff = from.FAutoOff;
  FAutoOffValue = from.FAutoOffValue;
  // The wizard part makes its wizards in the own buffer: it exists before the part is copied.
  ensureBuffer();
  // Only the part of the current kind is copied; the others stay as ResetAll left them.
  switch (FFunctionType) {
  case tefManualValues:
    FExtraFunctionManualValues.Assign(from.FExtraFunctionManualValues);
    break;
  case tefAction:
    FExtraFunctionAction.Assign(from.FExtraFunctionAction);
    break;
  case tefMainWindowButton:
    FExtraFunctionMainWindowButton.Assign(from.FExtraFunctionMainWindowButton);
    break;
  case tefLive:
    FExtraFunctionLive.AssignLive(from.FExtraFunctionLive);
    break;
  case tefApplyParameters:
    FExtraFunctionApplyParameters.Assign(from.FExtraFunctionApplyParameters);
    break;
  case tefWizard:
    FExtraFunctionWizard.Assign(from.FExtraFunctionWizard);
    break;
  case tefFog:
    FExtraFunctionFog.Assign(from.FExtraFunctionFog);
    FExtraFunctionFog.RefreshChannelAndValuesList();
    break;
  case tefSuperLED:
    FExtraFunctionSuperLED.Assign(from.FExtraFunctionSuperLED);
    break;
  case tefSceneList:
    // Either side may have been made without scene lists; the list then stays empty although the
    // kind is taken over.
    if (FExtraFunctionSceneList && from.FExtraFunctionSceneList)
      FExtraFunctionSceneList->Assign(*from.FExtraFunctionSceneList);
    break;
  case tefExecuteScene:
    FExtraFunctionExecuteScene.Assign(from.FExtraFunctionExecuteScene);
    break;
  case tefEditDMXChangeScene:
    FExtraFunctionEditDMXChangeScene.Assign(from.FExtraFunctionEditDMXChangeScene);
    break;
  case tefMastersSubs:
    FExtraFunctionMastersSubs.Assign(from.FExtraFunctionMastersSubs);
    break;
  case tefTimeline:
    FExtraFunctionTimeline.Assign(from.FExtraFunctionTimeline);
    break;
  case tefScript:
    FExtraFunctionScript.Assign(from.FExtraFunctionScript);
    break;
  default:
    if (TExtraFunctionKeptPart *part = keptPart(FFunctionType))
      if (const TExtraFunctionKeptPart *other = from.keptPart(FFunctionType))
        part->Assign(*other);
    break;
  }
  // The buffer is not made a second time here; the parts are handed its pointer again after their
  // contents were replaced.
  ensureBuffer();
}

QString TExtraFunction::Check(TXMLNode node) {
  // An empty result means the node may be read. Nothing in this object changes, so Check can run
  // ahead of Define, which itself skips or replaces bad values without a word.
  if (!node || QLatin1String(node.name()) != QLatin1String("extraFunction"))
    return QStringLiteral("not an \"extraFunction\" element");
  const TXMLAttribute type = node.attribute("functionType");
  if (!type)
    return QStringLiteral("\"extraFunction\" lacks \"functionType\"");
  // Starts at -1, outside the valid range of 0 to EXTRA_FUNCTION_TYPE_COUNT - 1, so the cast in
  // Define is reached with known kinds only.
  int32_t kind = -1;
  if (!TryAttributeInteger(type, kind) || kind < 0 || kind >= EXTRA_FUNCTION_TYPE_COUNT)
    return QStringLiteral("\"extraFunction\" has an unknown \"functionType\" \"%1\"").arg(QString::fromUtf8(type.value()));
  if (!node.attribute("name"))
    return QStringLiteral("\"extraFunction\" lacks \"name\"");
  // These numbers are optional: a missing one passes and Define supplies 0. Negative values pass
  // too, since Define raises negative times and steps to 0.
  for (const char *name : {"executionStep", "uicolor", "fadeIn", "fadeOut", "aOffValue"})
    if (const TXMLAttribute a = node.attribute(name); a && !isInteger(a))
      return QStringLiteral("\"extraFunction\" has no number in \"%1\"").arg(QLatin1String(name));
  QString error = checkBooleans(node, {"changeFadePriority", "offonblackout", "activeWhilePressed", "solo", "aOff"});
  if (!error.isEmpty())
    return QStringLiteral("\"extraFunction\": ") + error;
  // The own table throws on a value that is not a boolean: try it on a scratch table.
  try {
    TChannelFadePriority scratch;
    scratch.Define(node);
  } catch (const std::exception &e) {
    return QStringLiteral("\"fadePriority\" of \"extraFunction\": ") + QString::fromUtf8(e.what());
  }
  // Only these two kinds have their contents checked here; for the others a passed Check speaks
  // for the common attributes alone.
  if (kind == tefManualValues)
    return TExtraFunctionManualValues::Check(node);
  if (kind == tefExecuteScene)
    return TExtraFunctionExecuteScene::Check(node);
  return {};
}

void TExtraFunction::Define(TXMLNode node) {
  if (!node || QLatin1String(node.name()) != QLatin1String("extraFunction"))
    return;
  // A missing or out-of-range type keeps the current kind, and the contents are then read as that
  // kind.
  const int32_t kind = getAttributeInteger(node, "functionType", FFunctionType);
  if (kind >= 0 && kind < EXTRA_FUNCTION_TYPE_COUNT)
    FFunctionType = static_cast<TExtraFunctionType>(kind);
  FName = getAttributeString(node, "name", QString());
  FexecutionStep = std::max(0, getAttributeInteger(node, "executionStep", 0));
  FChangeFadePriority = getAttributeBoolean(node, "changeFadePriority", false);
  try {
    FChannelFadePriority.Define(node);
  } catch (const std::exception &) {
    // Check refuses such a node; read alone, the table stays as it was.
  }
  SetUIColor(static_cast<uint32_t>(getAttributeInteger(node, "uicolor", 0)));
  FImage = getAttributeString(node, "image", QString());
  FImageOff = getAttributeString(node, "imageOff", QString());
  // A negative time is no fade.
  FFadeIn = std::max(0, getAttributeInteger(node, "fadeIn", 0));
  FFadeOut = std::max(0, getAttributeInteger(node, "fadeOut", 0));
  // A missing attribute reads as false here, whereas ResetAll sets true. getXML writes it each
  // time, so the difference shows only with nodes that lack it.
  FOffOnBlackOut = getAttributeBoolean(node, "offonblackout", false);
  FSolo = getAttributeBoolean(node, "solo", false);
  FActiveWhilePressed = getAttributeBoolean(node, "activeWhilePressed", false);
  FAutoOff = getAttributeBoolean(node, "aOff", false);
  FAutoOffValue = std::max(0, getAttributeInteger(node, "aOffValue", 0));
  // The kind was set directly, not through SetFunctionType, so the buffer has to be made here,
  // before the part is read: the wizard part builds its wizards in it.
  ensureBuffer();
  // Only the part of the kind just read is filled; the other parts are not cleared.
  switch (FFunctionType) {
  case tefManualValues:
    try {
      FExtraFunctionManualValues.Define(node);
    } catch (const std::exception &) {
      // Check refuses such a node.
    }
    break;
  case tefAction:
    FExtraFunctionAction.Define(node);
    break;
  case tefMainWindowButton:
    FExtraFunctionMainWindowButton.Define(node);
    break;
  case tefExecuteScene:
    FExtraFunctionExecuteScene.Define(node);
    break;
  case tefEditDMXChangeScene:
    FExtraFunctionEditDMXChangeScene.Define(node);
    break;
  case tefSceneList:
    if (FExtraFunctionSceneList)
      FExtraFunctionSceneList->Define(node);
    break;
  case tefMastersSubs:
    FExtraFunctionMastersSubs.Define(node);
    break;
  case tefTimeline:
    FExtraFunctionTimeline.Define(node);
    break;
  case tefApplyParameters:
    FExtraFunctionApplyParameters.Define(node);
    break;
  case tefWizard:
    FExtraFunctionWizard.Define(node);
    break;
  case tefFog:
    FExtraFunctionFog.Define(node);
    break;
  case tefSuperLED:
    FExtraFunctionSuperLED.Define(node);
    break;
  case tefLive:
    FExtraFunctionLive.Define(node);
    break;
  case tefScript:
    FExtraFunctionScript.Define(node);
    break;
  default:
    if (TExtraFunctionKeptPart *part = keptPart(FFunctionType))
      part->Define(node);
    break;
  }
  // As at the end of Assign, hands the buffer to the parts again now that their contents are read.
  ensureBuffer();
}

void TExtraFunction::getXML(TXMLNode parent) {
  TXMLNode node = AddChild(parent, "extraFunction");
  // Left out at 0, as are the two fade times below, because Define reads a missing number as 0.
  if (FexecutionStep != 0)
    addAttributeInteger(node, "executionStep", FexecutionStep);
  addAttributeInteger(node, "functionType", FFunctionType);
  addAttributeString(node, "name", FName);
  // Written as a signed number, since Check and Define read 32-bit signed integers. 0xFF000000 is
  // stored as -16777216, and the cast in Define restores the same bits.
  addAttributeInteger(node, "uicolor", static_cast<int32_t>(FUIColor));
  addAttributeString(node, "image", FImage);
  addAttributeString(node, "imageOff", FImageOff);
  addAttributeBoolLower(node, "changeFadePriority", FChangeFadePriority);
  // Written even when the own table is switched off, so that its values survive saving and
  // loading.
  FChannelFadePriority.getXML(node);
  if (FFadeIn > 0)
    addAttributeInteger(node, "fadeIn", FFadeIn);
  if (FFadeOut > 0)
    addAttributeInteger(node, "fadeOut", FFadeOut);
  addAttributeBoolLower(node, "offonblackout", FOffOnBlackOut);
  addAttributeBoolLower(node, "activeWhilePressed", FActiveWhilePressed);
  addAttributeBoolLower(node, "solo", FSolo);
  addAttributeBoolLower(node, "aOff", FAutoOff);
  addAttributeInteger(node, "aOffValue", FAutoOffValue);
  switch (FFunctionType) {
  case tefManualValues:
    FExtraFunctionManualValues.getXML(node);
    break;
  case tefAction:
    FExtraFunctionAction.getXML(node);
    break;
  case tefMainWindowButton:
    FExtraFunctionMainWindowButton.getXML(node);
    break;
  case tefExecuteScene:
    FExtraFunctionExecuteScene.getXML(node);
    break;
  case tefEditDMXChangeScene:
    FExtraFunctionEditDMXChangeScene.getXML(node);
    break;
  case tefSceneList:
    if (FExtraFunctionSceneList)
      FExtraFunctionSceneList->getXML(node);
    break;
  case tefMastersSubs:
    FExtraFunctionMastersSubs.getXML(node);
    break;
  case tefTimeline:
    FExtraFunctionTimeline.getXML(node);
    break;
  case tefApplyParameters:
    FExtraFunctionApplyParameters.getXML(node);
    break;
  case tefWizard:
    FExtraFunctionWizard.getXML(node);
    break;
  case tefFog:
    FExtraFunctionFog.getXML(node);
    break;
  case tefSuperLED:
    FExtraFunctionSuperLED.getXML(node);
    break;
  case tefLive:
    FExtraFunctionLive.getXML(node);
    break;
  case tefScript:
    FExtraFunctionScript.getXML(node);
    break;
  default:
    if (const TExtraFunctionKeptPart *part = keptPart(FFunctionType))
      part->getXML(node);
    break;
  }
}

QString TExtraFunction::getXMLAsString() {
  // The function is wrapped in a "root" element because DefineAsString looks for exactly that
  // shape.
  TXMLDocument doc = GetNewXMLDocument();
  TXMLNode root = doc->append_child("root");
  getXML(root);
  return QString::fromUtf8(KorvaneXMLText(doc));
}

bool TExtraFunction::DefineAsString(const QString &text, QString *error) {
  // The error text is optional: callers that pass null just get false.
  auto fail = [error](const QString &why) {
    if (error)
      *error = why;
    return false;
  };
  TXMLDocument doc = GetNewXMLDocument();
  try {
    ReadKorvaneXMLText(doc, text.toUtf8());
  } catch (const std::exception &e) {
    return fail(QStringLiteral("the clipboard text is not XML: ") + QString::fromUtf8(e.what()));
  }
  const TXMLNode root = DocumentElement(doc);
  if (!root || QLatin1String(root.name()) != QLatin1String("root"))
    return fail(QStringLiteral("the clipboard text has no \"root\" element"));
  const TXMLNode node = FindNode(root, "extraFunction");
  if (!node)
    return fail(QStringLiteral("the clipboard text holds no \"extraFunction\""));
  // Checked in full before Define touches anything, so on any failure up to here the function
  // keeps its previous contents.
  const QString why = Check(node);
  if (!why.isEmpty())
    return fail(why);
  Define(node);
  return true;
}
