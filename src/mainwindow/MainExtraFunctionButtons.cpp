/*
 * Turns functions and scenes of a running show into entries of a scene's own function list, and
 * builds the names and action codes that go with them. Counting and copying share one filter over
 * a snapshot of the source's execution list, so both start from the same selection while that list
 * stays unchanged. An entry is first added to the scene, then given its level and name together
 * inside one scene.Edit call.
 */
#include "mainwindow/MainExtraFunctionButtons.h"

#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "scenes/classState.h"

#include <QCoreApplication>
#include <QMimeData>
#include <vector>

QString ExtraFunctionButtonActionCode(int32_t index) {
  return QStringLiteral("MQ%1").arg(index, 2, 10, QLatin1Char('0'));
}

bool IsSceneExtraFunctionKind(TExtraFunctionType kind) {
  switch (kind) {
  case tefManualValues:
  case tefExecuteScene:
  case tefApplyParameters:
  case tefWizard:
  case tefScript:
    return true;
  default:
    return false;
  }
}

QString NameWithLevel(const QString &name, int32_t level) {
  // Integer arithmetic: the exact truncation of level / 255 x 100 for the levels 0..255.
  return name + QLatin1Char('-') + QString::number(static_cast<int64_t>(level) * 100 / 255);
}

namespace {

std::vector<TExtraFunction *> runningSceneKinds(const TExtraFunctionController &source) {
  std::vector<TExtraFunction *> r;
  for (TExtraFunction *f : source.ExecutionListSnapshot())
    if (f && IsSceneExtraFunctionKind(f->FFunctionType))
      r.push_back(f);
  return r;
}

}  // namespace

int CountRunningSceneKinds(const TExtraFunctionController &source) {
  return static_cast<int>(runningSceneKinds(source).size());
}

int CopyRunningToScene(const TExtraFunctionController &source, TExtraFunctionController &scene,
                       const TSceneCopyOptions &options) {
  const std::vector<TExtraFunction *> running = runningSceneKinds(source);
  std::vector<TExtraFunction *> order;
  if (options.ByExecutionStep) {
    // A function whose step lies outside 0..ExecutionStepCount() - 1 matches no pass and is left
    // out, so fewer may be copied than CountRunningSceneKinds reports.
    for (int step = 0; step < source.ExecutionStepCount(); ++step)
      for (TExtraFunction *f : running)
        if (f->FexecutionStep == step)
          order.push_back(f);
  } else {
    order = running;
  }
  int added = 0;
  for (TExtraFunction *f : order) {
    TExtraFunction *copy = scene.CloneAndAdd(f, 0);
    if (!copy)
      continue;
    ++added;
    // Level 200 renames the clone of "Blue" to "Blue-78"; at 255 the clone stays as CloneAndAdd
    // made it.
    if (options.CarryLevel && f->FDimmerLevel != 255) {
      const int32_t level = f->FDimmerLevel;
      const QString name = NameWithLevel(f->FName, level);
      scene.Edit([&] {
        copy->SetDimmerLevel(level);
        copy->SetName(name);
      });
    }
  }
  return added;
}

TExtraFunction *AddExecuteSceneOfPlayback(TExtraFunctionController &scene, const TState *playbackScene,
                                          int32_t playbackLevel) {
  if (!playbackScene)
    return nullptr;
  // With a single column a new row adds one cell, so the new function is the last, at Count() - 1,
  // once UpdateSize has succeeded.
  scene.SetColCount(1);
  scene.SetRowCount(scene.RowCount() + 1);
  if (!scene.UpdateSize())
    return nullptr;
  TExtraFunction *f = scene.GetExtraFunction(0, scene.Count() - 1);
  if (!f)
    return nullptr;
  // Truncated as in NameWithLevel, so dimmer and name agree: 200 gives 78 in both.
  const int32_t percent = static_cast<int32_t>(static_cast<int64_t>(playbackLevel) * 100 / 255);
  scene.Edit([&] {
    f->SetScene(playbackScene->pageIndex, playbackScene->stateIndex, true);
    f->FExtraFunctionExecuteScene.SetDimmer(percent);
    f->SetName(NameWithLevel(playbackScene->StateName, playbackLevel));
  });
  return f;
}
