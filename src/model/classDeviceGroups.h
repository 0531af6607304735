#pragma once
// The show's named fixture groups: a name and a text listing its fixtures. Operator groups
// ("MH1,MH2,Par1") are stored with the show; wizard groups ("*" + wizard name, "MH1;MH2;") are
// rebuilt by the main window and never stored. The names and the current group live here; the
// main window's group list only shows them (it follows Changed and ItemIndex).

#include "model/XMLUtil.h"
#include "model/classDevices.h"

#include <QString>
#include <QStringList>
#include <functional>

class TDeviceGroups {
public:
  int Count() const { return FNames.size(); }
  const QStringList &Names() const { return FNames; }
  QString GetName(int id) const { return valid(id) ? FNames[id] : QString(); }
  QString GetDevices(int id) const { return valid(id) ? FListDevices[id] : QString(); }
  // The current group, -1 for none.
  int GetItemIndex() const { return FItemIndex; }
  void SetItemIndex(int index);
  // Position of the first group whose name equals groupName without regard to case, or -1.
  int IndexOf(const QString &groupName) const;

  void Clear();
  void Add(const QString &groupName, const QString &devices);
  void InsertTop(const QString &groupName, const QString &devices);
  void DeleteByIndex(int id);
  // Nothing when id is not a group.
  void UpdateByIndex(int id, const QString &devices);
  void Move(int index, int newIndex);
  // Gives group id another name (its fixtures stay); nothing when id is not a group.
  void Rename(int id, const QString &groupName);
  void SelectNext();
  void SelectPrior();

  // Appends the fixtures of the group to l (each once); clearListBeforeStart empties l first.
  void FillDeviceList(const TDevices &Devices, TDeviceRefList &l, const QString &groupName,
                      bool clearListBeforeStart) const;
  // Replaces l by the group's fixture names; l stays as it was when no group has that name.
  void FillDeviceStringList(QStringList &l, const QString &groupName) const;
  // The operator groups' names.
  void FillGroupListWithoutWizard(QStringList &l) const;
  bool DeviceHasGroup(const TDevice &device) const;
  // A fixture renamed: every group text naming it exactly names the new name, separators kept.
  void RenameDevice(const QString &oldName, const QString &newName);

  // Clear, then one group per child element ("groupname", "devices").
  void Define(TXMLNode wNode);
  // One "group" element per operator group.
  void getXML(TXMLNode wNode) const;

  // Called after every change of the names or the current group (the window's list follows).
  std::function<void()> Changed;

private:
  bool valid(int id) const { return id >= 0 && id < Count(); }
  void changed() const {
    if (Changed)
      Changed();
  }
  QStringList FNames;
  QStringList FListDevices;
  int FItemIndex = -1;
};
