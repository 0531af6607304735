/*
 * Keeps the main window's group list in step with the attached device groups and turns the
 * highlighted group into a fixture selection. A change reported by the groups refills the list
 * with its signals blocked. Choosing runs the other way, from the list row to the groups' index
 * and then to the fixture selector and the wizard. List rows serve directly as group indices, so
 * both must keep the same order. Clicking a group and stepping through its fixtures share
 * FSelectedFixtureInGroupId, where -1 means no fixture has been stepped to yet.
 */
#include "mainwindow/frMain.h"
#include "setup/frListOrganizeGroups.h"

#include "model/DMXPublicGui.h"
#include "model/classDeviceGroups.h"

#include "bindings/classActionPopupMenu.h"
#include "engine/EnginePause.h"
#include "engine/OutputCycle.h"
#include "engine/ShowFile.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "ui/WizardGroupNames.h"
#include "model/classDevices.h"
#include "platform/MessageHooks.h"
#include "ui/frInputDialog.h"
#include "ui/language.h"
#include "wizards/classWizardController.h"

#include <QAbstractButton>
#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QListWidget>
#include <QPointer>
#include <QSignalBlocker>

void TfrmMain::RefreshGroupList() {
  if (!lstGroups)
    return;
  // Refilling and setting the row would otherwise emit the list's change signals, as if the user
  // had chosen a group.
  const QSignalBlocker block(lstGroups);
  const TDeviceGroups *groups = TextsLinks.DeviceGroups;
  const QStringList names = groups ? groups->Names() : QStringList();
  QStringList shown;
  for (int i = 0; i < lstGroups->count(); ++i)
    shown << lstGroups->item(i)->text();
  // The items are rebuilt only when the names or their order differ; a mere change of the current
  // group just moves the highlight.
  if (shown != names) {
    lstGroups->clear();
    lstGroups->addItems(names);
  }
  lstGroups->setCurrentRow(groups ? groups->GetItemIndex() : -1);
}

// Groups being replaced lose their callback first, or they would go on refreshing a list that no
// longer shows them. Attaching null is allowed and leaves the list empty.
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

namespace {
// Selects the fixtures of the group highlighted in the list, added to the selection or in its
// place (the group's wizard selection likewise); the map's change event runs once for all.
void selectHighlightedGroup(TfrmMain &m, bool add) {
  TMainTextsLinks &k = m.TextsLinks;
  m.ignoreSelectionForFTempExtraFunctionEditDMXWizard = true;
  QWidget *panel = k.Selector ? k.Selector->Panel() : nullptr;
  // Paired with EnableUpdate at the end; a return added in between would leave the panel's updates
  // disabled.
  if (panel)
    DisableUpdate(panel);
  // The current item is not tested here: both callers return early when the list or its current
  // item is missing.
  const QString groupName = m.lstGroups->currentItem()->text();
  QStringList names;
  if (k.DeviceGroups)
    k.DeviceGroups->FillDeviceStringList(names, groupName);
  if (!add && k.Selector)
    k.Selector->ClearSelection();
  // The wizard takes the opposite flag: true replaces its selection, false adds to it.
  if (k.EditWizard)
    k.EditWizard->SelectGroup(groupName, !add);
  if (k.Selector)
    for (const QString &name : names)
      k.Selector->Select(name);
  m.DeviceListOnStateChange(m.lstGroups);
  if (k.RefreshWizCSelection)
    k.RefreshWizCSelection();
  if (panel)
    EnableUpdate(panel);
}
}  // namespace

void TfrmMain::lstGroupsClick() {
  TMainTextsLinks &k = TextsLinks;
  // Restarts the stepping: the next Right gives -1 + 1 = 0, the group's first fixture, and the
  // next Left wraps to its last.
  FSelectedFixtureInGroupId = -1;
  if (!lstGroups || lstGroups->currentRow() < 0 || !lstGroups->currentItem())
    return;
  // The highlighted group is the groups' current one (the list follows it).
  const int row = lstGroups->currentRow();
  if (k.DeviceGroups && k.DeviceGroups->GetItemIndex() != row)
    k.DeviceGroups->SetItemIndex(row);
  // Ctrl counts from three sources: the modifiers kept in FGroupClickModifiers, the keyboard's
  // present state and the touch Ctrl. One of them is enough to add to the selection instead of
  // replacing it.
  const Qt::KeyboardModifiers keys = FGroupClickModifiers | QGuiApplication::keyboardModifiers();
  selectHighlightedGroup(*this, keys.testFlag(Qt::ControlModifier) || (k.TouchCtrlDown && k.TouchCtrlDown()));
}

void TfrmMain::SelectPriorGroup() {
  if (!lstGroups)
    return;
  const int row = lstGroups->currentRow();
  // Covers both the first row and no highlight (-1); stepping back does not wrap round.
  if (row <= 0)
    return;
  lstGroups->setCurrentRow(row - 1);
  lstGroupsClick();
}

void TfrmMain::SelectNextGroup() {
  if (!lstGroups)
    return;
  const int row = lstGroups->currentRow(); // -1: none highlighted, the first comes next
  // Stops at the last row, and also on an empty list, where -1 >= 0 - 1 holds.
  if (row >= lstGroups->count() - 1)
    return;
  lstGroups->setCurrentRow(row + 1);
  lstGroupsClick();
}

void TfrmMain::mnuLanguageClick() {
  if (TextsLinks.ConfigLanguage)
    TextsLinks.ConfigLanguage();
}

// ---------------------------------------------------------------------------------------------
// System groups, new and updated groups, group menu

namespace {
// The leading asterisk is the only mark of a system group. VerifyGroupList puts it on the groups
// it makes, and the update and remove handlers refuse names that carry it.
bool isSystemGroup(const QString &name) { return name.startsWith(u'*'); }

// The selected fixtures' names in selection order, joined by ",".
QString selectedCommaText(const IFixtureSelector *selector) {
  QStringList names;
  if (selector)
    for (const TDevice *d : selector->SelectedDevices())
      if (d)
        names << d->DeviceName;
  return names.join(u',');
}

void markModified(TfrmMain &main) {
  if (main.ShowFile)
    main.ShowFile->Modified = true;
}
} // namespace

// Throws away the system groups and makes them again from the wizard groups that now have
// fixtures; user groups stay. Group indices can shift, so one taken before this call must not be
// used after it.
void TfrmMain::VerifyGroupList() {
  TDeviceGroups *groups = TextsLinks.DeviceGroups;
  const TDevices *devices = TextsLinks.Devices ? TextsLinks.Devices : Devices.get();
  if (!groups)
    return;
  // The list is refreshed once, at the end.
  std::function<void()> changed = std::move(groups->Changed);
  // A moved-from std::function is in an unspecified state, so it is emptied explicitly to keep the
  // deletions and insertions below from calling it.
  groups->Changed = nullptr;
  // Runs backwards because each deletion moves the later groups down by one.
  for (int i = groups->Count() - 1; i >= 0; --i)
    if (isSystemGroup(groups->GetName(i)))
      groups->DeleteByIndex(i);
  const IWizardGroupNames *names = GroupNames ? GroupNames : WizardController.get();
  if (devices)
    for (int w = 19; w >= 0; --w) {
      if (devices->GetFixturesCountFromWizardGroup(w, frfAll) <= 0)
        continue;
      TDeviceRefList list;
      devices->GetFixturesFromWizardGroup(w, frfAll, list, true);
      QString text;
      for (const TDevice *d : list)
        text += d->DeviceName + u';';
      groups->InsertTop(u'*' + WizardGroupDisplayName(names, w), text);
    }
  // Put back before the refresh, so that later changes reach the list again.
  groups->Changed = std::move(changed);
  RefreshGroupList();
}

void TfrmMain::btDeviceGroupAddClick() {
  TDeviceGroups *groups = TextsLinks.DeviceGroups;
  const IFixtureSelector *selector = TextsLinks.Selector;
  if (!groups)
    return;
  if (!selector || selector->SelectedCount() == 0) {
    pErr(lErrNoFixtureSelected);
    return;
  }
  // AskGroupName, when set, takes the place of the input dialog; either way false ends the loop
  // without adding a group.
  const auto ask = [this](QString &typed) {
    if (AskGroupName)
      return AskGroupName(typed);
    return InputDialogQuery(this, windowTitle(), lGroupName, typed);
  };
  // Declared outside the loop, so after a refused name the next question gets the last entry back.
  QString typed;
  while (ask(typed)) {
    const QString name = CleanGroupName(typed);
    if (name.isEmpty())
      continue;
    // Tested on the cleaned name, since that is the form in which it would be added.
    if (groups->IndexOf(name) >= 0) {
      pErr(lSetUpListExistInList);
      continue;
    }
    try {
      groups->Add(name, selectedCommaText(selector));
      markModified(*this);
      return;
    } catch (...) {
      pErr(lTooManyDevices);
    }
  }
}

void TfrmMain::mnuUpdateGroupsClick() {
  TDeviceGroups *groups = TextsLinks.DeviceGroups;
  const int row = lstGroups ? lstGroups->currentRow() : -1;
  if (!groups || row < 0 || row >= groups->Count())
    return;
  // A change to a system group would be lost anyway the next time VerifyGroupList makes them anew.
  if (isSystemGroup(groups->GetName(row))) {
    pErr(lGroupSystemError);
    return;
  }
  const IFixtureSelector *selector = TextsLinks.Selector;
  if (!selector || selector->SelectedCount() == 0) {
    pErr(lErrNoFixtureSelected);
    return;
  }
  groups->UpdateByIndex(row, selectedCommaText(selector));
  markModified(*this);
  // Extra functions resolve their groups' fixtures again.
  if (OutputCycle) {
    // Lives to the end of this block and so spans the reload of every controller.
    TEnginePause pause(*OutputCycle);
    ForEachExtraFunctionController([](TExtraFunctionController &c) { c.ReloadAll(); });
  }
}

void TfrmMain::mnuOrganizeGroupsClick() {
  TDeviceGroups *groups = TextsLinks.DeviceGroups;
  if (!groups)
    return;
  TfrmListOrganizeGroups dialog(this);
  bool changed = false;
  // Comparing the names before and after catches groups added, removed or moved; the flag also
  // catches renames that end at the old name.
  const QStringList before = groups->Names();
  dialog.SetOnReplaceGroupNameEvent([this, &changed](const QString &oldName, const QString &newName) {
    changed = true;
    OnReplaceGroupName(oldName, newName);
  });
  dialog.Organize(groups);
  if (changed || groups->Names() != before)
    markModified(*this);
}

void TfrmMain::OnReplaceGroupName(const QString &oldName, const QString &newName) {
  if (oldName == newName)
    return;
  GroupRenamed(oldName, newName);
}

void TfrmMain::mnuRemoveGroupClick() {
  TDeviceGroups *groups = TextsLinks.DeviceGroups;
  const int row = lstGroups ? lstGroups->currentRow() : -1;
  if (!groups || row < 0 || row >= groups->Count())
    return;
  if (isSystemGroup(groups->GetName(row))) {
    pErr(lGroupSystemError);
    return;
  }
  groups->DeleteByIndex(row);
  markModified(*this);
}

void TfrmMain::popUpGroupsPopup() {
  if (!popUpGroups)
    return;
  // The fixed items, then the binding items of the group actions, made anew each time.
  const QList<QAction *> items = popUpGroups->actions();
  // The first five entries are the ones createGroupMenus adds, separators included: remove,
  // update, separator, organize, separator. Adding a fixed item there means raising this number.
  // The loop walks a copy of the action list, so removing does not shift its indices.
  for (int i = 5; i < items.size(); ++i) {
    popUpGroups->removeAction(items[i]);
    // Actions owned by another object are only taken out of the menu; their owner still needs
    // them.
    if (items[i]->parent() == popUpGroups || items[i]->parent() == nullptr)
      items[i]->deleteLater();
  }
  if (FActionPopupMenu) {
    // The codes must match the string below, or entries would pile up with each opening.
    for (const char *code : {"MS01", "MS02", "MS10", "MS11", "MS20"})
      FActionPopupMenu->RemoveActionFromExistingMenu(QLatin1String(code));
    FActionPopupMenu->AddActionMenuExistingMenu(popUpGroups, QStringLiteral("MS01,MS02,MS10,MS11,MS20"));
  }
  const TDeviceGroups *groups = TextsLinks.DeviceGroups;
  const int row = lstGroups ? lstGroups->currentRow() : -1;
  // Without a valid row the name stays empty, which disables both items below.
  const QString name = groups && row >= 0 ? groups->GetName(row) : QString();
  const bool user = !name.isEmpty() && !isSystemGroup(name);
  const bool selection = TextsLinks.Selector && TextsLinks.Selector->SelectedCount() > 0;
  if (QAction *a = findChild<QAction *>(QStringLiteral("mnuUpdateGroups")))
    a->setEnabled(user && selection);
  if (QAction *a = findChild<QAction *>(QStringLiteral("mnuRemoveGroup")))
    a->setEnabled(user);
}

// ---------------------------------------------------------------------------------------------
// Choosing groups and stepping through them

void TfrmMain::SelectGroup(int id) {
  if (!lstGroups || id < 0 || id >= lstGroups->count())
    return;
  lstGroups->setCurrentRow(id);
  lstGroupsClick();
}

void TfrmMain::SelectFixtureGroup(uint8_t value) {
  // Without a list the count is 0, and SelectGroup then returns whatever index comes back.
  SelectGroup(FixtureGroupIndexForValue(value, lstGroups ? lstGroups->count() : 0));
}

void TfrmMain::SelectSelectedFixtureGroup() {
  FSelectedFixtureInGroupId = -1;
  if (!lstGroups || lstGroups->currentRow() < 0 || !lstGroups->currentItem())
    return;
  // The group joins the current selection.
  selectHighlightedGroup(*this, true);
}

namespace {
void stepInGroup(TfrmMain &main, int delta) {
  TMainTextsLinks &k = main.TextsLinks;
  const int row = main.lstGroups ? main.lstGroups->currentRow() : -1;
  const TDevices *devices = k.Devices ? k.Devices : main.Devices.get();
  if (row < 0 || !k.DeviceGroups || row >= k.DeviceGroups->Count())
    return;
  std::vector<const TDevice *> found;
  // Names the device list does not know are left out, so the step index counts found fixtures, not
  // the names stored in the group.
  if (devices)
    for (const QString &name : GroupDeviceNames(k.DeviceGroups->GetDevices(row)))
      if (const TDevice *d = devices->GetDevice(name))
        found.push_back(d);
  const int count = static_cast<int>(found.size());
  // Steps wrap at both ends. With three fixtures, Right from 2 gives 3 and becomes 0; Left from 0
  // gives -1 and becomes 2. After a group click the index is -1, so Left gives -2 and also becomes
  // 2.
  int id = main.FSelectedFixtureInGroupId + delta;
  if (delta > 0 && id >= count)
    id = 0;
  if (delta < 0 && id < 0)
    id = count - 1;
  main.FSelectedFixtureInGroupId = id;
  // An empty group has nothing to index below, and the present selection is kept.
  if (count == 0 || !k.Selector)
    return;
  k.Selector->ClearSelection();
  k.Selector->Select(found[static_cast<size_t>(id)]->DeviceName);
  main.DeviceListOnStateChange(main.lstGroups);
}

// Left and Right on the group list step through the chosen group's fixtures.
class TGroupKeys final : public QObject {
public:
  // The list is the parent, so Qt deletes the filter together with it.
  TGroupKeys(TfrmMain &main, QObject *list) : QObject(list), FMain(main) { list->installEventFilter(this); }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent *>(event)->key();
      if (key == Qt::Key_Right || key == Qt::Key_Left) {
        if (key == Qt::Key_Right)
          FMain.SelectFixtureInGroupRight();
        else
          FMain.SelectFixtureInGroupLeft();
        // Consumes the key so that the list does not act on it as well.
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

private:
  TfrmMain &FMain;
};
} // namespace

void TfrmMain::SelectFixtureInGroupRight() { stepInGroup(*this, 1); }

void TfrmMain::SelectFixtureInGroupLeft() { stepInGroup(*this, -1); }

void TfrmMain::createGroupMenus() {
  // An existing menu means this has already run; a second pass would install another key filter
  // and connect the handlers twice.
  if (!lstGroups || popUpGroups)
    return;
  new TGroupKeys(*this, lstGroups);
  popUpGroups = new QMenu(this);
  popUpGroups->setObjectName(QStringLiteral("popUpGroups"));
  // Takes an action that already exists under this name or makes one. popUpGroupsPopup finds the
  // update and remove actions again by the same object names.
  const auto item = [this](const char *name) {
    QAction *a = findChild<QAction *>(QLatin1String(name));
    if (!a) {
      a = new QAction(this);
      a->setObjectName(QLatin1String(name));
    }
    // Out of the fixture menu, into the group menu.
    if (auto *fixtureMenu = findChild<QMenu *>(QStringLiteral("pmDevices")))
      fixtureMenu->removeAction(a);
    return a;
  };
  QAction *remove = item("mnuRemoveGroup");
  QAction *update = item("mnuUpdateGroups");
  QAction *organize = item("mnuOrganizeGroups");
  popUpGroups->addAction(remove);
  popUpGroups->addAction(update);
  popUpGroups->addSeparator();
  popUpGroups->addAction(organize);
  popUpGroups->addSeparator();
  connect(organize, &QAction::triggered, this, &TfrmMain::mnuOrganizeGroupsClick);
  connect(remove, &QAction::triggered, this, &TfrmMain::mnuRemoveGroupClick);
  connect(update, &QAction::triggered, this, &TfrmMain::mnuUpdateGroupsClick);
  // Emitted just before the menu appears, so its entries and enabled states match the current row
  // and selection.
  connect(popUpGroups, &QMenu::aboutToShow, this, &TfrmMain::popUpGroupsPopup);
  lstGroups->setContextMenuPolicy(Qt::CustomContextMenu);
  // A right press chooses the group under the mouse without the list's click handling.
  connect(lstGroups, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
    // A press on empty space keeps the current row, and the menu still opens for that group.
    if (QListWidgetItem *it = lstGroups->itemAt(p)) {
      const QSignalBlocker quiet(lstGroups);
      lstGroups->setCurrentItem(it);
    }
    popUpGroups->popup(lstGroups->viewport()->mapToGlobal(p));
  });
  if (auto *b = findChild<QAbstractButton *>(QStringLiteral("btDeviceGroupAdd")))
    connect(b, &QAbstractButton::clicked, this, &TfrmMain::btDeviceGroupAddClick);
  if (QAction *a = findChild<QAction *>(QStringLiteral("mnuAddToGroup")))
    connect(a, &QAction::triggered, this, &TfrmMain::btDeviceGroupAddClick);
}
