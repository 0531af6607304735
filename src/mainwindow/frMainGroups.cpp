#include "mainwindow/frMain.h"

#include "model/DMXPublicGui.h"
#include "model/classDeviceGroups.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QSignalBlocker>

void TfrmMain::RefreshGroupList() {
  if (!lstGroups)
    return;
  const QSignalBlocker block(lstGroups);
  lstGroups->clear();
  if (const TDeviceGroups *groups = TextsLinks.DeviceGroups) {
    lstGroups->addItems(groups->Names());
    lstGroups->setCurrentRow(groups->GetItemIndex());
  }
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

  const QString groupName = lstGroups->currentItem()->text();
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
