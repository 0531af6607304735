#pragma once
// The editor frame of the live kind: what a live button changes in the running wizards while it
// is on. Three pages, each with its own switch: new values for the eight live colours, fixtures
// added to one of the eight live fixture lists (chosen by wizard group, fixture or device group),
// and the base position of the pan/tilt wizards. A page's tab shows whether its part is on.
//
// Every change goes straight into the function's live part; the selection is resolved into
// fixtures by the part itself (Reload), which publishes the result for the output cycle.

#include "extrafunctions/frExtraFunctionEditorFrame.h"

#include <QString>
#include <QStringList>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class TDeviceGroups;
class TDevices;
class TExtraFunctionLive;
class TfrmChooseWizardColor;
class TWizardFixturePositionsList;
class IWizardGroupNames;

class TfrmExtraFunctionEditorLive : public TfrmExtraFunctionEditorFrame {
public:
  static constexpr int WIZARD_GROUP_COUNT = 20;

  TfrmExtraFunctionEditorLive(QWidget *parent, TWizardFixturePositionsList *positions, IWizardGroupNames *wizards,
                              TDevices *devices, TDeviceGroups *groups);

  void SetExtraFunction(TExtraFunction *function) override { FExtraFunction = function; }
  void RefreshFrame(TEFEditorOptions options) override;
  void UpdateUI();

  // Whether the tab of a page shows its part as active (image 1) rather than inactive (image 0).
  bool TabShowsActive(QWidget *page) const;

  QCheckBox *ckActiveWhilePressed;
  QTabWidget *tabs;
  QWidget *pgLiveColors, *pgLiveDeviceList, *pgBasePosition;
  QScrollArea *sbLiveColors;
  QCheckBox *ckLiveColors, *ckLiveDeviceList, *ckBasePosition;
  std::array<QCheckBox *, 8> ckLiveColor{};
  std::array<TfrmChooseWizardColor *, 8> frameColor{};
  QLabel *lbLiveDeviceList, *lbBasePosition;
  QComboBox *cbLiveDeviceList, *cbBasePosition;
  QRadioButton *rdWizardGroups, *rdFixtures, *rdGroups;
  QListWidget *lstWizardGroups, *lstFixtures, *lstGroups;

private:
  TExtraFunctionLive *part() const;
  void setTabImages();
  void refreshWizardGroups();
  void refreshFixtures();
  void refreshGroups();
  void listChanged(QListWidget *list);
  void UpdateFixturesGroupsWizard();
  void liveColorTicked(int n, bool on);
  void liveColorChosen(int n);
  void tickLiveColors();

  TWizardFixturePositionsList *FPositions;
  IWizardGroupNames *FMainWizardController;
  TDevices *FDevices;
  TDeviceGroups *FDeviceGroup;
  TExtraFunction *FExtraFunction = nullptr;
  QStringList FFixtureList, FGroupList;
  std::array<bool, WIZARD_GROUP_COUNT> FWizardGroups{};
  bool FFilling = false;
};
