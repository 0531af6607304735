#pragma once
// The step editor: the scenes of one scene-list step in a list, either to put them in another
// order (sequence mode) or to take one of them, or the whole step, out (removal mode).

#include "scenes/classSceneLists.h"
#include "ui/sBitBtn.h"

#include <QDialog>

class TStates;
class TsListBox;

class TfrmSceneListEditList : public QDialog {
  Q_OBJECT
public:
  explicit TfrmSceneListEditList(QWidget *parent = nullptr);

  // Runs the dialog on the step. Sequence mode: OK writes the scenes back in the list's order.
  // Removal mode: "Remove" takes the selected scene out of the step. True only when "Remove all"
  // was chosen: the caller then takes the whole step out of its list. Cancel changes nothing.
  // Scenes the step names but the store lacks are made (as a deck would make them). The step's
  // scenes change through `paused` (the list's engine pause): a player may load the step.
  bool Edit(TSceneListItem &sli, TStates &scenes, bool editSequence, const TRunPaused &paused = {});

  TsListBox *lstScenes = nullptr;
  TsBitBtn *btUp = nullptr, *btDown = nullptr, *btOk = nullptr, *btCancel = nullptr;
  TsBitBtn *btRemoveAll = nullptr, *btRemoveSelected = nullptr, *btCancel2 = nullptr;

private:
  // Shows the buttons of the sequence editor, or those of the scene removal.
  void showButtonsOf(bool editSequence);
  void lstScenesClick();
  int selectedRow() const;
  void move(int by);
  // Which scene reference each list item stands for (page, index), in the list's order.
  std::vector<TSceneListItemScene> FEntries;
};
