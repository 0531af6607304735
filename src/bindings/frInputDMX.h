#pragma once
// TfrmInputDMX: the DMX input configuration window. One input universe at a time: its 512 input
// channels, the actions bound to the selected channel, the commands that add actions, two sets of
// defaults, the bulk assignment (TfrmInputDMXSpecial) and the ".dmxinputaction" binding files.
// Every change goes straight into the binding set it edits; there is no cancel.
//
// The window keeps no pointer into the set between events: the DMX input actions run on this
// thread while it is open, and one of them may reload the set.

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include "ui/sBitBtn.h"

class QMenu;
class QTreeWidgetItem;
class TActionsList;
class TDevices;
class TFreeFormManager;
class TsCheckBox;
class TsEdit;
class TsGroupBox;
class TsLabel;
class TsListBox;
class TsListView;
class TsOpenDialog;
class TsSaveDialog;
class TsSpinEdit;

class TfrmInputDMX final : public QDialog {
  Q_OBJECT
public:
  explicit TfrmInputDMX(QWidget *parent = nullptr);
  ~TfrmInputDMX() override;

  // Stores the three, shows the description of the destination, fills both lists and shows the
  // window modally.
  void setupAction(TActionsList &ActionsList, TDevices *Devices, TFreeFormManager *pFreeFormManager);
  // The same without showing the window.
  void Setup(TActionsList &ActionsList, TDevices *Devices, TFreeFormManager *pFreeFormManager);

  // The scene/playback/cue map window over the set's target bindings (modal; the caller of the
  // hook makes and frees it). Unset: the map button is disabled.
  static std::function<void(QWidget *parent, TActionsList &list, TFreeFormManager *manager)> ShowScenePlaybackCUEMap;

  // Handlers of the controls, callable as the clicks call them.
  void RefreshChannelList();
  void RefreshActionList();
  // Adds the action of that code to the selected channel; false when nothing was added.
  bool AddActionCode(const QString &code);
  void mnuActionsClick(QAction *item);
  void btAddCopyChannelClick();
  void btRemoveActionClick();
  void btRemoveAllClick();
  void btDefault16channelClick();
  void btDefault512channelClick();
  void btAddSpecialClick();
  void btOpenClick();
  void btSaveClick();
  void ImportFile(const QString &fileName);
  void ExportFile(const QString &fileName);
  void edDestinationChange();

  // The input channel (1..8,192) of the selected channel row; 0 without one.
  int32_t SelectedInputChannel() const;
  // The folder the file dialogs start in.
  static QString BindingFolder();

  // Fields in the order the window declares them.
  TsLabel *lbChannel;
  TsListView *lstAction;
  TsListBox *lstDMXChannel;
  TsLabel *lbDMXChannels, *lbActions;
  TsBitBtn *btAddAction, *btRemoveAction;
  TsBitBtn *btOk;
  TsGroupBox *groupDMXIn;
  TsSpinEdit *edChannel;
  QMenu *mnuActions;
  TsBitBtn *btDefault16channel, *btDefault512channel, *btOpen, *btSave;
  TsOpenDialog *opendlg;
  TsSaveDialog *savedlg;
  TsLabel *lbUniverse;
  TsSpinEdit *edUniverse;
  TsBitBtn *btAddSpecial, *btRemoveAll;
  TsLabel *lbChannelDescription;
  TsEdit *edChannelDescription;
  TsBitBtn *btAddCopyChannel;
  TsCheckBox *ckCopyMIDIToScene;
  TsBitBtn *btScenesPlaybackCUEsMap;
  TsLabel *lbInputUniverse;
  TsSpinEdit *edInputUniverse;
  TActionsList *wActionsList = nullptr;
  TDevices *wDevices = nullptr;
  TFreeFormManager *FFreeFormManager = nullptr;

private:
  void setDestination(int32_t universe, int32_t channel);
  void showDestinationDescription();
  bool FInDefaults = false;
};
