#pragma once
// "Organize group list...": the operator's fixture groups (not the wizards' "*" groups) moved up
// and down among all groups and renamed. A typed name loses its stars and every character other
// than letters, digits, spaces and parentheses, and is trimmed; an empty one asks again, one that
// another group bears (whatever its letter case) says "Invalid name. Try again." and asks again.
// After each rename the rename event names the old and the new name, so that every holder of
// the name follows.

#include "ui/frListOrganize.h"

#include <QString>
#include <functional>

class TDeviceGroups;

class TfrmListOrganizeGroups : public TfrmListOrganize {
  Q_OBJECT
public:
  explicit TfrmListOrganizeGroups(QWidget *parent = nullptr);

  using TReplaceGroupNameEvent = std::function<void(const QString &oldName, const QString &newName)>;
  void SetOnReplaceGroupNameEvent(TReplaceGroupNameEvent event) { FOnReplaceGroupNameEvent = std::move(event); }
  // Lists the groups and runs the window modally.
  void Organize(TDeviceGroups *dg);
  // The steps before the modal run.
  void Load(TDeviceGroups *dg);

  void MoveUp() override;
  void MoveDown() override;
  void RefreshList() override;
  void btEditClick();
  // Asks for a name (the input dialog in the program); false when cancelled.
  std::function<bool(QString &name)> AskName;

private:
  void move(int step);
  TDeviceGroups *FGroups = nullptr;
  TReplaceGroupNameEvent FOnReplaceGroupNameEvent;
};
