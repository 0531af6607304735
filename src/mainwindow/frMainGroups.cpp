#include "mainwindow/frMain.h"

#include "model/DMXPublicGui.h"
#include "model/classDeviceGroups.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QPointer>
#include <QSignalBlocker>

void TfrmMain::RefreshGroupList() {
  if (!lstGroups)
    return;
  const QSignalBlocker block(lstGroups);
  const TDeviceGroups *groups = TextsLinks.DeviceGroups;
  const QStringList names = groups ? groups->Names() : QStringList();
  QStringList shown;
  for (int i = 0; i < lstGroups->count(); ++i)
    shown << lstGroups->item(i)->text();
  if (shown != names) {
    lstGroups->clear();
    lstGroups->addItems(names);
  }
  lstGroups->setCurrentRow(groups ? groups->GetItemIndex() : -1);
}

void TfrmMain::AttachDeviceGroups(TDeviceGroups *groups) {
  if (TextsLinks.DeviceGroups && TextsLinks.DeviceGroups != groups)
    TextsLinks.DeviceGroups->Changed = nullptr;
  TextsLinks.DeviceGroups = groups;
  if (groups)
    groups->Changed = [self = QPointer<TfrmMain>(this)] {
      if (self) // the groups may outlive the window
        self->RefreshGroupList();
    };
  RefreshGroupList();
}

void TfrmMain::lstGroupsClick() {
  TMainTextsLinks &k = TextsLinks;
  FSelectedFixtureInGroupId = -1;
  if (!lstGroups || lstGroups->currentRow() < 0 || !lstGroups->currentItem())
    return;
  ignoreSelectionForFTempExtraFunctionEditDMXWizard = true;
  QWidget *panel = k.Selector ? k.Selector->Panel() : nullptr;
  if (panel)
    DisableUpdate(panel);

  const int row = lstGroups->currentRow();
  const QString groupName = lstGroups->currentItem()->text();
  // The highlighted group is the groups' current one (the list follows it).
  if (k.DeviceGroups && k.DeviceGroups->GetItemIndex() != row)
    k.DeviceGroups->SetItemIndex(row);
  QStringList names;
  if (k.DeviceGroups)
    k.DeviceGroups->FillDeviceStringList(names, groupName);

  const Qt::KeyboardModifiers keys = FGroupClickModifiers | QGuiApplication::keyboardModifiers();
  const bool add = keys.testFlag(Qt::ControlModifier) || (k.TouchCtrlDown && k.TouchCtrlDown());
  if (add) {
    if (k.EditWizard)
      k.EditWizard->SelectGroup(groupName, false);
  } else {
    if (k.Selector)
      k.Selector->ClearSelection();
    if (k.EditWizard)
      k.EditWizard->SelectGroup(groupName, true);
  }
  if (k.Selector)
    for (const QString &name : names)
      k.Selector->Select(name);

  DeviceListOnStateChange(lstGroups);
  if (k.RefreshWizCSelection)
    k.RefreshWizCSelection();
  if (panel)
    EnableUpdate(panel);
}

void TfrmMain::SelectPriorGroup() {
  if (!lstGroups)
    return;
  const int row = lstGroups->currentRow();
  if (row <= 0)
    return;
  lstGroups->setCurrentRow(row - 1);
  lstGroupsClick();
}

void TfrmMain::SelectNextGroup() {
  if (!lstGroups)
    return;
  const int row = lstGroups->currentRow(); // -1: none highlighted, the first comes next
  if (row >= lstGroups->count() - 1)
    return;
  lstGroups->setCurrentRow(row + 1);
  lstGroupsClick();
}

void TfrmMain::mnuLanguageClick() {
  if (TextsLinks.ConfigLanguage)
    TextsLinks.ConfigLanguage();
}
