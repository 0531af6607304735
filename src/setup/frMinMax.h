#pragma once
// "Channel min/max": the output limits of each fixture channel, edited on the live tables (the
// output scales every level into [min, max]; min 255 and max 0 invert a channel). "<->" swaps the
// two, "Reset all" gives every channel 0..255 again and closes. On closing, the tables are kept
// by fixture name and channel type, so that they follow a fixture that is re-addressed.

#include "setup/ChannelTableEditor.h"
#include "ui/sBitBtn.h"

#include <functional>

class TMinMaxTable;
class TsLabel;
class TsSpinEdit;

class TfrmMinMax : public TChannelTableEditor {
  Q_OBJECT
public:
  explicit TfrmMinMax(QWidget *parent = nullptr);

  // Fills the lists, runs the window modally and keeps the tables by fixture when it closes.
  void EditMinMaxtables(TMinMaxTable *pMinMaxTable, TDevices *pDevices);
  // The steps before the modal run, and what closing does.
  void Load(TMinMaxTable *pMinMaxTable, TDevices *pDevices);
  void Finish();

  void edMinChange();
  void edMaxChange();
  void btChangeClick();
  void btResetClick();

  TsListView *&lstMinmax = lstTable;
  TsLabel *lbMin, *lbMax;
  TsSpinEdit *edMin, *edMax;
  TsBitBtn *btChange, *btReset, *btOk;
  // The engine pause in which the live tables change (the output reads them every cycle); empty:
  // at once.
  std::function<void(const std::function<void()> &)> RunPaused;

protected:
  QStringList valueCells(int32_t channel) const override;
  void loadRow(const QTreeWidgetItem &row) override;

private:
  void writeLimit(TsSpinEdit *editor, bool maximum);
  void change(const std::function<void()> &edit);
  TMinMaxTable *FTable = nullptr;
};
