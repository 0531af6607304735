#pragma once
// What the main window's F1..F12 buttons and the scene's own extra functions need without a
// widget: the buttons' action codes, the kinds a scene can hold, the private drag type of the
// wizard constructor's button, and the copies of running functions into the scene.

#include "extrafunctions/classExtraFunctionTypes.h"
#include "freeform/frFreeFormMenus.h"

#include <QString>
#include <cstdint>
#include <memory>

class QMimeData;
class TExtraFunction;
class TExtraFunctionController;
class TState;

// The action code of main-window button index 0..11 ("MQ00" for F1 .. "MQ11" for F12).
QString ExtraFunctionButtonActionCode(int32_t index);

// The kinds a scene may hold among its own functions.
bool IsSceneExtraFunctionKind(TExtraFunctionType kind);


// A function's name with its level in percent of 255 (truncated): "Blue" at 128 is "Blue-50".
QString NameWithLevel(const QString &name, int32_t level);

// How running functions of another grid go into the scene's list.
struct TSceneCopyOptions {
  // Execution step by step (0 .. the source's step count - 1), each in execution-list order;
  // otherwise the execution list's order alone.
  bool ByExecutionStep = false;
  // A source below full level passes its level on, and the copy's name carries it.
  bool CarryLevel = false;
};

// The running functions of source whose kind a scene can hold; the count is all a caller needs
// to refuse an empty copy before it changes anything.
int CountRunningSceneKinds(const TExtraFunctionController &source);
// Appends clones of those functions to scene (page 0, one column); returns how many.
int CopyRunningToScene(const TExtraFunctionController &source, TExtraFunctionController &scene,
                       const TSceneCopyOptions &options);

// Appends an execute-scene function of a playback's scene to scene: its level is
// trunc(playbackLevel / 255 x 100) percent and its name the scene's with that percentage
// ("Intro-50"). Nothing without a scene; returns the new function.
TExtraFunction *AddExecuteSceneOfPlayback(TExtraFunctionController &scene, const TState *playbackScene,
                                          int32_t playbackLevel);
