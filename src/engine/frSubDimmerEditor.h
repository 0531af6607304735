#pragma once
// TfrmSubDimmerEditor: the modal dialog that names a sub-dimmer and chooses what it acts on,
// either fixtures by name or wizard groups by number. Prior and next step through the ten
// sub-dimmers without closing; whatever closes the dialog (OK, Esc, the title bar), the edits are
// kept, so an operator never loses a selection by the way he left.

#include <functional>

#include <QDialog>
#include <QString>

#include "ui/WizardGroupNames.h"
#include "ui/sBitBtn.h"

class TDevices;
class TSubDimmer;
class TSubDimmers;
class TsCheckListBox;
class TsEdit;
class TsLabel;
class TsRadioButton;

class TfrmSubDimmerEditor : public QDialog {
  Q_OBJECT
public:
  // The longest name an operator types (a longer stored name is kept whole).
  static constexpr int NAME_MAX_LENGTH = 20;
  // The wizard groups offered.
  static constexpr int WIZARD_GROUP_COUNT = 20;

  explicit TfrmSubDimmerEditor(QWidget *parent = nullptr);

  // Marks the show as modified, loads sub-dimmer id, shows the dialog modally and stores the
  // edits when it closes, whatever closed it.
  void Edit(int id, TSubDimmers *subDimmers, TDevices *devices, IWizardGroupNames *wizardController);

  // The steps of Edit, for the window that embeds the dialog without showing it (and tests).
  void SetUp(TSubDimmers *subDimmers, TDevices *devices, IWizardGroupNames *wizardController);
  void LoadData(int id);
  void SaveData();

  void btPriorClick();
  void btNextClick();
  void btResetClick();
  // Shows the list that matches the chosen radio button.
  void rdGroupsClick();
  // Closing by Esc or the title bar ends the dialog as OK does.
  void reject() override;

  // Called when the dialog opens (the show's modified flag); may be empty.
  std::function<void()> OnShowModified;

  int wCurrentSubDimmerIndex = 0;

  TsLabel *lbName;
  TsEdit *edSubDimmerName;
  TsRadioButton *rdGroups;
  TsRadioButton *rdFixtures;
  TsCheckListBox *lstGroups;
  TsCheckListBox *lstFixtures;
  TsBitBtn *btReset;
  TsBitBtn *btPrior;
  TsBitBtn *btNext;
  TsBitBtn *btOk;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void FillFixtures();
  void FillGroups();

  TSubDimmers *FSubDimmers = nullptr;
  TSubDimmer *FSubDimmer = nullptr;
  TDevices *FDevices = nullptr;
  IWizardGroupNames *FMainWizardController = nullptr;
};
