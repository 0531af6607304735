#pragma once
// The pad channel pickers: which absolute DMX channels a pad drives. The one-list picker edits
// the channel list of the sine, ramp and step pads with their base point and amplitude; the X/Y
// picker edits the two lists of an X/Y pad. Channels come from a source: one of the 48
// universes, a fixture, or a channel group. Entries read "u/c - description" (u the universe
// counted from 0, c the channel in it).
//
// The pickers change the pad's lists in place while the pad may be playing: every change of a
// list goes through the pad list's guard, so the output cycle never walks a list being resized.
// There is no cancel. User-interface thread.

#include <QDialog>
#include <array>
#include <vector>

class TDevices;
class TIntList;
class TPad;
class TPads;
class TsBitBtn;
class TsComboBox;
class TsLabel;
class TsListBox;
class TsSpinEdit;
class QVBoxLayout;

// The source box, the available list and one or two chosen-channel columns.
class TPadSelectChannelBase : public QDialog {
  Q_OBJECT
public:
  // One column of chosen channels: its list, its six buttons and the pad's list it edits.
  struct TChosenColumn {
    TsLabel *lbUsed = nullptr;
    TsListBox *lstPad = nullptr;
    TsBitBtn *btAdd = nullptr, *btAddAll = nullptr, *btRemove = nullptr, *btRemoveAll = nullptr;
    TsBitBtn *btUp = nullptr, *btDown = nullptr;
    TIntList *channels = nullptr;
  };

  // The entry of a channel: "u/c", then " - " and the channel's full description when that
  // is not blank.
  static QString ChannelEntry(const TDevices *devices, int channel);
  // The channel an entry names (0 when it names none).
  static int EntryChannel(const QString &entry);

  // ---- Handlers
  void cbShowChannelsSelect();
  void lstClick();
  void btAddClick(int column);
  void btAddAllClick(int column);
  void btRemoveClick(int column);
  void btRemoveAllClick(int column);
  void btMoveClick(int column, int delta);

  TsLabel *lbChannels;
  TsComboBox *cbShowChannels;
  TsLabel *lbAvailableChannels;
  TsListBox *lst;
  std::vector<TChosenColumn> Columns;
  TsBitBtn *btOk;

protected:
  TPadSelectChannelBase(QWidget *parent, int columns, const QString &columnSuffixX, const QString &columnSuffixY);
  // Fills the source box (universes, fixtures, groups), selects universe 0, lists what is
  // available and every chosen list.
  void setUpLists(TPad *pad, TPads *pads, TDevices *devices);
  void refreshChosen(int column);
  void refreshButtons();
  // Runs a change of the pad's lists inside the pad list's guard.
  template <class F> void guarded(F &&change);

  QVBoxLayout *FExtra = nullptr; // below the columns, for the one-list picker's fields
  int FLastColumn = 0;           // where a double-click on the available list adds
  TDevices *Devices = nullptr;
  TPad *Pad = nullptr;
  TPads *Pads = nullptr;

private:
  bool chosenAnywhere(int channel) const;
};

class TfrmPadSelectChannel : public TPadSelectChannelBase {
  Q_OBJECT
public:
  explicit TfrmPadSelectChannel(QWidget *parent = nullptr);

  // Opens the picker on the pad's channel list and runs it modally; nothing without a pad.
  // pads (may be null) guards the list changes against the output cycle.
  void SetUp(TPad *pPad, TDevices *pDevices, TPads *pads = nullptr);
  // SetUp without the modal run.
  bool Load(TPad *pPad, TDevices *pDevices, TPads *pads = nullptr);

  void edChange();
  void RefreshMinMax();

  TsLabel *lbBasePoint, *lbAmplitude, *lbMinMax;
  TsSpinEdit *edBasePoint, *edAmplitude;

private:
  bool FLoading = false;
};
