#pragma once
// The editor frame of the manual-values kind: the list of fixed channel levels the function sets
// while it runs. The operator adds channels one by one by universe and channel, changes the level
// of the selected row, or copies the current levels of every channel of one fixture or one
// channel group from the edit buffer, as the output cycle last published it.
//
// Rows are keyed by their hidden first cell, the absolute channel written with at least four
// digits ("0007", "12000"); they are listed in channel order.

#include "extrafunctions/frExtraFunctionEditorFrame.h"
#include "ui/sListView.h"

#include <QString>
#include <set>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class TDevices;

class TfrmExtraFunctionEditorManualValues : public TfrmExtraFunctionEditorFrame {
public:
  TfrmExtraFunctionEditorManualValues(QWidget *parent, TDevices *devices, TExtraFunctionEditLevels editLevels);

  void SetExtraFunction(TExtraFunction *function) override { FExtraFunction = function; }
  void RefreshFrame(TEFEditorOptions options) override;

  // The row key of an absolute channel.
  static QString ChannelKey(int channel);
  // Adds the channel the boxes name with the value box's level; false (and, with showMessage,
  // the refusal message) when the list already holds it.
  bool Add(bool showMessage = true);
  // Fills the copy menu's two sub-menus (done each time the menu opens).
  void FillCopyMenu();
  // Copies every channel of the fixtures of that name, or of the channel group, from the edit
  // buffer; one message when any channel was already in the list.
  void CopyFixture(const QString &name);
  void CopyGroup(const QString &group);

  QLabel *lbUniverse, *lbChannel, *lbValue, *lbChannelDescription;
  QSpinBox *edUniverse, *edChannel, *edValue;
  QLineEdit *edChannelDescription;
  QPushButton *btAdd, *btRemove, *btRemoveAll, *btCopy;
  QMenu *mnuCopy, *mnuFixtures, *mnuGroups;
  TsListView *lstMacro;

private:
  void refreshChannelList();
  void refreshDescription();
  void rowSelected();
  void valueChanged(int value);
  void remove();
  void removeAll();
  // Appends (channel, level) entries in one change.
  void appendEntries(const std::vector<std::pair<int, int>> &entries);
  std::set<int> keys() const;
  void copyChannels(const std::vector<int> &channels);

  TDevices *FDevices;
  TExtraFunctionEditLevels FEditLevels;
  TExtraFunction *FExtraFunction = nullptr;
  bool FFilling = false;
};
