#pragma once
// The "Apply Wizard" dialog: the operator ticks wizard groups and, per parameter kind, a preset;
// OK stores each ticked kind's preset text in each ticked group's wizard configuration of the
// scene, without running the wizards.
#include <QDialog>

#include <array>

#include "wizards/WizardsUtils.h"
#include "ui/sBitBtn.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class TDevices;
class TState;
class TWizardController;
class TWizardParameterListController;

class TfrmWizardApplyScene : public QDialog {
  Q_OBJECT
public:
  TfrmWizardApplyScene(TState &scene, const TDevices &devices, const TWizardController &wizards,
                       const TWizardParameterListController &lists, QWidget *parent = nullptr);

  // Writes the ticked presets into the scene (what OK does).
  void Apply();

  QListWidget &Groups() const { return *lstGroups; }
  QCheckBox &RowCheck(int row) const { return *CheckBox[static_cast<size_t>(row)]; }
  QComboBox &RowPresets(int row) const { return *ComboBox[static_cast<size_t>(row)]; }
  QPushButton &OkButton() const { return *btOk; }
  // The kind of a row (the show's wizard order; 0 for a row without a kind).
  int RowKind(int row) const { return FKinds[static_cast<size_t>(row)]; }

private:
  void RefreshGroupsList();
  void CreateControls();
  void UpdateOk();

  TState &FScene;
  const TDevices &FDevices;
  const TWizardController &FWizards;
  const TWizardParameterListController &FLists;
  QListWidget *lstGroups = nullptr;
  TsBitBtn *btOk = nullptr;
  std::array<QCheckBox *, TOTAL_WIZARD_TYPES> CheckBox{};
  std::array<QComboBox *, TOTAL_WIZARD_TYPES> ComboBox{};
  TWizardOrder FKinds{};
};

// Runs the dialog modally; true when it closed with OK and the presets were applied.
bool ApplyWizard(TState &scene, const TDevices &devices, const TWizardController &wizards,
                 const TWizardParameterListController &lists, QWidget *parent = nullptr);
