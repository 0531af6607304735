#pragma once
// The scene sequence recorder: while it is open, every scene the operator recalls in the main
// window is appended to a list, the time between two recalls becoming the earlier entry's time.
// The operator reorders the entries, edits their times, the fade time and the loop flag, and
// saves: the target scene is then replaced by a scene holding one execute-scene function that
// plays the list.
//
// The working list is an execute-scene part of its own with no buffers: no output cycle runs it.
// Recall times come from an injected monotonic clock (a wall clock could go backwards).
//
// Threads: user-interface thread only. Saving replaces the scene through the scene store, whose
// structural changes run inside the engine pause.

#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/classExtraFunctionExecuteScene.h"
#include "ui/sListView.h"

#include <QWidget>
#include <cstdint>
#include <functional>

class IClock;
class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TStates;

class TfrmExtraFunctionExecuteScene : public QWidget {
public:
  // The recorder refuses presses beyond this many entries.
  static constexpr int MAX_RECORDED_SCENES = 500;

  explicit TfrmExtraFunctionExecuteScene(IClock &clock, QWidget *parent = nullptr);
  ~TfrmExtraFunctionExecuteScene() override;

  // Starts recording for the target scene and shows the window (not modal).
  void CreateListForScene(int32_t page, int32_t index, TStates *scenes);
  // One recalled scene.
  void AddSceneInListNow(int32_t page, int32_t index);
  void SetOnChangeScene(std::function<void(int32_t page, int32_t index)> event) { FOnChangeScene = std::move(event); }
  // Called when the window closes (the main window stores its position).
  std::function<void()> OnClose;
  void RefreshText();
  void RefreshForm();
  // Replaces the target scene by one playing the list, then raises the change-scene event.
  void Save();

  const TExtraFunctionExecuteScene &Sequence() const { return *FExtraFunctionExecuteScene; }
  bool Recording() const { return FCanAddScene; }

  QLabel *lbHelp = nullptr;
  TsListView *lstScenes = nullptr;
  QLabel *lbSceneTime = nullptr;
  QSpinBox *edSceneTime = nullptr;
  QLabel *lbFadeTime = nullptr;
  QSpinBox *edFadeTime = nullptr;
  QCheckBox *ckLoop = nullptr;
  QPushButton *btUp = nullptr;
  QPushButton *btDown = nullptr;
  QPushButton *btRemove = nullptr;
  QPushButton *btSave = nullptr;

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  void NewExtraFunctionExecuteScene();
  int selectedRow() const;
  void selectRow(int row);
  // Whether the row shows (and edits) a time: not with one entry, nor the last row with loop off.
  bool rowHasTime(int row) const;
  void lstScenesSelectItem();
  void edSceneTimeChange(int ms);

  IClock &FClock;
  TExtraFunctionContext FContext;
  std::unique_ptr<TExtraFunctionExecuteScene> FExtraFunctionExecuteScene;
  int32_t FScenePage = 0;
  int32_t FSceneIndex = 0;
  TStates *FScenes = nullptr;
  bool FCanAddScene = false;
  int64_t FAddSceneTimeMs = 0;
  bool FRefreshing = false;
  std::function<void(int32_t, int32_t)> FOnChangeScene;
};
