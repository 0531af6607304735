#pragma once
// "Default values for channels": the level each output channel takes when no source sets it,
// edited per fixture channel on the live table ("Off" when it has none); "All off" clears the
// channels in use and "Auto" builds the table from the fixtures' pan and tilt.

#include "setup/ChannelTableEditor.h"
#include "ui/sBitBtn.h"

#include <functional>

class TWizardFixturePositionsList;
class TsLabel;
class TsSpinEdit;

class TfrmDefaultChannelValues : public TChannelTableEditor {
  Q_OBJECT
public:
  explicit TfrmDefaultChannelValues(QWidget *parent = nullptr);

  // Fills the fixture list, leaves the table empty and runs the window modally.
  void EditDefaultChannelValuesTable(TDevices *pDevices, TWizardFixturePositionsList *pWizardFixturePositionsList);
  // The steps before the modal run.
  void Load(TDevices *pDevices, TWizardFixturePositionsList *pWizardFixturePositionsList);

  void edValueChange();
  void btOffClick();
  void btAllOffClick();
  void btAutoClick();

  TsListView *&lstDefaultValues = lstTable;
  TsLabel *lbValue;
  TsSpinEdit *edValue;
  TsBitBtn *btOff, *btAllOff, *btAuto, *btOk;
  // The engine pause in which the live table changes (the output reads it every cycle); empty:
  // at once.
  std::function<void(const std::function<void()> &)> RunPaused;

protected:
  QStringList valueCells(int32_t channel) const override;
  void loadRow(const QTreeWidgetItem &row) override;

private:
  void change(const std::function<void()> &edit);

  TWizardFixturePositionsList *FPositions = nullptr;
};
