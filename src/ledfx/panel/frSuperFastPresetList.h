#pragma once
// TfrmSuperFastPresetList: the preset-list window of the LED panel. Edits the preset lists
// (entries with their times, loop flag, adding, removing, organising) and starts and stops
// their playback.
//
// User-interface thread only. The playback check of the output cycle reads the lists: every
// change runs inside the engine's pause.

#include "ledfx/panel/SuperLEDAsk.h"
#include "ui/sBitBtn.h"

#include <QWidget>

class QAction;
class QMenu;
class TSuperFastEffectController;
class TSuperFastPresetList;
class TsCheckBox;
class TsLabel;
class TsListBox;
class TsListView;
class TsSpinEdit;

class TfrmSuperFastPresetList : public QWidget {
  Q_OBJECT
public:
  // CreateWithParameters: a tool window of owner.
  TfrmSuperFastPresetList(QWidget *owner, TSuperFastEffectController &controller);
  void RefreshText();
  // Both views again from the engine (after presets or lists changed elsewhere).
  void RefreshAll();

  // The list selected in lstPresetList, or none.
  TSuperFastPresetList *CurrentList() const;
  void lstPresetListClick();
  void lstPresetsClick();
  void edLengthChange();
  void btTimelineAddClick();
  void btAddPresetClick();
  void btUpClick();
  void btDownClick();
  void mnuRemoveItemClick();
  void mnuClearAllClick();
  void mnuRemoveClick();
  void mnuOrganizeListClick();
  void ckLoopClick();
  void btPlayClick();
  void btStopClick();
  void RefreshPlayButtons();

  TLedAskHooks Ask;
  bool FCanChange = false;

  TsListBox *lstPresetList;
  TsBitBtn *btTimelineAdd;
  TsListView *lstPresets;
  TsBitBtn *btPlay, *btStop, *btAddPreset, *btUp, *btDown;
  TsSpinEdit *edLength;
  TsLabel *lbLength;
  TsCheckBox *ckLoop;
  QMenu *mnuList, *mnuLists;
  QAction *mnuRemoveItem, *mnuClearAll, *mnuRemove, *mnuOrganizeList;

protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  // Closed or hidden by the panel's button: the place goes into the configuration.
  void hideEvent(QHideEvent *event) override;

private:
  void refreshLists();
  void refreshEntries();
  void moveEntry(int by);
  TSuperFastEffectController &FSuperFastEffectController;
};
