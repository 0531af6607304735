#pragma once
// "Fixture sequences": the show's device sequences, created, copied, removed, reset, shuffled,
// grouped, split and reordered step by step; and "Select fixtures", the small window that
// records a sequence from fixtures clicked in the main window. Every change acts on the live
// sequences at once, inside an engine pause (the wizards read sequences while the output runs).

#include "setup/DeviceSequences.h"
#include "ui/sBitBtn.h"

#include <QDialog>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QTreeWidgetItem;
class TDevices;
class TDevicesSequence;
class TsButton;
class TsLabel;
class TsListBox;
class TsListView;

class TfrmShowSetupDeviceSequenceEdit : public QDialog {
  Q_OBJECT
public:
  explicit TfrmShowSetupDeviceSequenceEdit(QWidget *parent = nullptr);

  // The fixtures the main window's selector has selected now, in selection order.
  void AddDevice(const std::vector<const TDevice *> &devices);
  void RefreshSteps();
  bool Confirmed() const { return FConfirm; }

  TDeviceSequenceRecording Recording;
  TsListBox *lstSequence;
  TsButton *btGroup;
  TsBitBtn *btOk, *btClear, *btCancel;

private:
  bool FConfirm = false;
};

class TfrmShowSetupDeviceSequence : public QDialog {
  Q_OBJECT
public:
  explicit TfrmShowSetupDeviceSequence(QWidget *parent = nullptr);
  ~TfrmShowSetupDeviceSequence() override;

  // Fills the lists; modal: runs the window; else shows it on top of the others and returns.
  void SetupSequence(TDevices *devices, bool modal, bool showEditMainWindowButton);
  // A change of the main window's selection while the recording window is open.
  void AddDevice(const std::vector<const TDevice *> &devices);
  bool IsClosed() const { return FIsClosed; }
  TDevicesSequence *ChosenSequence() const;

  void RefreshSequenceList();
  void RefreshList();
  void RefreshButtons();
  void btNewSequenceClick();
  void btDuplicateSequenceClick();
  void mnuRemoveDevicesSequenceClick();
  void btResetClick();
  void btShuffleClick();
  void btShuffle2Click();
  void btGroupClick();
  void btUnGroupClick();
  void btFixMove(int delta);
  void btEditMainWindowClick();

  // Runs a change of the sequences while the output reads none; empty: at once.
  std::function<void(const std::function<void()> &)> RunPaused;
  // Inside that pause, after the sequences changed: whoever copied a sequence reads it again.
  std::function<void()> SequencesChanged;
  // Asks for a sequence name (true: OK); empty: the input dialog.
  std::function<bool(QString &name)> AskName;

  TDevices *FDevices = nullptr;
  TsLabel *lbSequence;
  TsListBox *lstSequence;
  QMenu *mnuSequences;
  QAction *mnuRemoveDevicesSequence;
  TsListView *lst;
  TsBitBtn *btNewSequence, *btDuplicateSequence, *btReset, *btShuffle, *btShuffle2, *btGroup, *btUnGroup,
      *btEditMainWindow, *btFixUp, *btFixDown, *btOk;
  std::unique_ptr<TfrmShowSetupDeviceSequenceEdit> frmShowSetupDeviceSequenceEdit;

protected:
  void closeEvent(QCloseEvent *event) override;
  void done(int result) override;

private:
  void change(const std::function<void()> &f);
  bool askSequenceName(QString &name);
  std::vector<TDevicesSequenceGroup *> tickedSteps() const;
  void recordingClosed();
  // The recording window's place is kept in the configuration ("Form_frmShowSetupDeviceSequenceEdit").
  void storeEditPosition();
  bool FIsClosed = false;
};
