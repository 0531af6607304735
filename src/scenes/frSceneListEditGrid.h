#pragma once
// The grid editor: every scene of every step of one scene list as a row of one grid, where scene
// names, step notes, fade and stop times and fade types are typed in place, rows are added,
// removed and moved, and in theater mode the theater fixtures' dimmer values of each scene are
// typed as numbers. OK rebuilds the list and updates the scenes; Cancel leaves the show as it was.
//
// A row holds its scene by page and index only: filling makes no scene, a missing one shows as
// an empty row, and OK makes it only when it stores something for it. The first row of a step
// (its step row) carries the step's values; the following rows of the step (continuation rows)
// show "-" there. A row is a step row exactly when its "F. In" cell is not "-".

#include "scenes/classSceneLists.h"
#include "ui/sBitBtn.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class QTableWidget;
class QTableWidgetItem;
class TDevice;
class TDevices;
class TSceneListConfig;
class TState;
class TStates;
class TsButton;
class TsSpeedButton;

class TfrmSceneListEditGrid : public QDialog {
  Q_OBJECT
public:
  explicit TfrmSceneListEditGrid(QWidget *parent = nullptr);

  // Fills the grid from the list (nothing of the show changes), runs the dialog and, on OK,
  // applies it: true then.
  bool Edit(TStates &Scenes, const TDevices &Devices, TSceneList &SceneList, const TSceneListConfig &SceneListConfig);
  // Picks an existing scene for "Add Scene" (null: none); the window hands the shared picker.
  std::function<TState *()> ChooseScene;

  // The steps of Edit without the modal loop (tests and benchmarks drive the grid themselves).
  void Fill(TStates &Scenes, const TDevices &Devices, TSceneList &SceneList, const TSceneListConfig &SceneListConfig);
  void UpdateScenesAndSceneList();

  // Renumbers the steps from the top: each step row starts the next number, continuation rows
  // repeat it.
  void RefreshRowId();
  // Tidies every row: names cleaned, notes cut, fade types 1..3, fixture cells "Off" or capped.
  void RefreshOnClick();
  // A cell typed (the editor closed): cleaned, converted and shown as the column wants.
  void gridSetEditText(int row, int column);

  void btAddSceneClick();
  void btAddNextSceneClick();
  void btRemoveSceneClick();
  void btUpClick();
  void btDownClick();
  void btFadeTypeClick(int type);
  void btUsePercentClick();

  // The grid's row `row` (0 the heading) and column text.
  QString Cell(int column, int row) const;
  int RowCount() const;
  bool IsStepRow(int row) const;

  QTableWidget *grid = nullptr;
  TsSpeedButton *btAddScene = nullptr, *btAddNextScene = nullptr, *btRemoveScene = nullptr, *btUp = nullptr,
                *btDown = nullptr, *btFade1 = nullptr, *btFade2 = nullptr, *btFade3 = nullptr, *btUsePercent = nullptr;
  TsBitBtn *btOk = nullptr, *btCancel = nullptr;

private:
  void setCell(int row, int column, const QString &text);
  // Appends a new step's row for the scene at (page, index).
  void appendStep(int32_t page, int32_t index);
  // Column 2 and the fixture cells from the row's scene (a missing scene: empty name, "Off").
  void RefreshRow(int row);
  // The rows of one step: its step row and the continuation rows below it (grid rows, from 1).
  std::pair<int, int> stepRows(int row) const;
  // Moves grid rows [first, last] to start at `to` (rows, from 1), the rows between shifting.
  void moveRows(int first, int last, int to);
  bool usePercent() const;
  // The fixture of theater column `column` (8 onwards), null when it does not exist.
  const TDevice *fixtureOfColumn(int column) const;
  int32_t dimmerValueText(const QString &text) const;

  TStates *FScenes = nullptr;
  const TDevices *FDevices = nullptr;
  TSceneList *FSceneList = nullptr;
  const TSceneListConfig *FSceneListConfig = nullptr;
  QStringList FFixtureList;
  bool FTheater = false;
  // Cells are being written by the editor itself: not an operator's edit.
  bool FFilling = false;
};
