#pragma once
// The editor frame of the wizard kind: the wizards the function runs (one tab each), the preset
// editor and the Off switch of each of their parameters, and what each wizard runs on: wizard
// groups, fixtures in a chosen order, device groups, or one of the eight live fixture lists.
//
// Threads: the output cycle runs the wizards while the frame edits them. Adding or removing a
// wizard and storing a wizard's selection (which rebuilds its fixture lists) run inside the
// grid's structural guard; switches of one parameter are plain stores.

#include "extrafunctions/frExtraFunctionEditorFrame.h"
#include "wizards/ui/classWizardParameterItemUpdateEvent.h"

#include <QStringList>
#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QListWidget;
class QListWidgetItem;
class QRadioButton;
class QTabBar;
class QTabWidget;
class TDeviceGroups;
class TDevices;
class TWizard;
class TWizardController;
class TWizardParameter;
class TWizardParameterList;
class TWizardParameterListController;

// Opens the preset editor of a wizard parameter modally (unset: the program's editor of the
// parameter's kind, EditWizardParameter).
using TExtraFunctionWizardParameterEditor =
    std::function<void(QWidget *owner, TUpdateWizardParameterItemEvent event, TWizardParameter *parameter,
                       TWizardParameterListController *listController, TWizardParameterList *presetList,
                       TWizardController *wizardController)>;
extern TExtraFunctionWizardParameterEditor ExtraFunctionEditorWizardParameterEditor;

class TfrmExtraFunctionEditorWizard : public TfrmExtraFunctionEditorFrame {
public:
  static constexpr int WIZARD_GROUP_COUNT = 20;
  static constexpr int LIVE_LIST_COUNT = 8;

  TfrmExtraFunctionEditorWizard(QWidget *parent, TWizardController *mainWizardController,
                                TWizardParameterListController *mainWizardParameterListController,
                                TDevices *devices, TDeviceGroups *deviceGroups,
                                TUpdateWizardParameterItemEvent onUpdateWizardParameterItem);

  void SetExtraFunction(TExtraFunction *function) override { FExtraFunction = function; }
  void RefreshFrame(TEFEditorOptions options) override;
  void RefreshWizardGrid();

  // The parameter button and the Off button of parameter j (null before they are built).
  QPushButton *ParameterButton(int j) const;
  QPushButton *OffButton(int j) const;

  QTabBar *tabWizard;
  QPushButton *btAddWizard, *btRemoveWizard;
  QTabWidget *tabs;
  QWidget *pgWizard, *pgFixture, *pnlFixtures;
  QRadioButton *rdWizardGroups, *rdFixtures, *rdGroups, *rdLive;
  QListWidget *lstWizardGroups, *lst, *lstSelected, *lstGroups;
  QPushButton *btAdd, *btAddAll, *btRemoveAll, *btRemove, *btUp, *btDown;
  QLabel *lbLive;
  QComboBox *cbLive;

private:
  TWizard *editing() const;
  void buildParameterButtons(TWizard &wizard);
  void paramClick(int j);
  void turnOffClick(int j);
  void tabChange(int tab);
  void addWizard();
  void removeWizard();
  void updateUI();
  void showSelectionKind(int kind);
  void refreshWizardGroups();
  void refreshFixtures();
  void refreshGroups();
  void refreshLive();
  void updateFixturesGroupsWizard();
  void addFixture();
  void addAllFixtures();
  void removeFixture();
  void moveFixture(int by);
  void wizardGroupsChecked();
  void groupsChecked();

  TWizardController *FMainWizardController;
  TWizardParameterListController *FMainWizardParameterListController;
  TDevices *FDevices;
  TDeviceGroups *FDeviceGroup;
  TUpdateWizardParameterItemEvent FOnUpdateWizardParameterItem;
  TExtraFunction *FExtraFunction = nullptr;
  QStringList FFixtureList;
  QStringList FGroupList;
  std::array<bool, WIZARD_GROUP_COUNT> FWizardGroups{};
  std::vector<QPushButton *> FParamButtons, FOffButtons;
  TEFEditorOptions FOptions = 0;
  bool FFilling = false;
};
