#pragma once
// Maps the 20 wizard groups named in a panel file to the 20 wizard groups of the current show:
// one row per file group with a list of the show's groups, each row proposing the same group.

#include <QDialog>
#include <QStringList>
#include <array>
#include "ui/sBitBtn.h"

class IWizardGroupNames;
class QLabel;
class TsComboBox;

class TfrmWizardGroupNamesChoose : public QDialog {
  Q_OBJECT
public:
  static constexpr int GROUP_COUNT = 20;
  explicit TfrmWizardGroupNamesChoose(QWidget *parent = nullptr);

  QLabel *lbInfo;
  QLabel *lbForm;
  QLabel *lbShow;
  TsBitBtn *btOk;
  TsBitBtn *btCancel;
  std::array<QLabel *, GROUP_COUNT> lbWiz{};
  std::array<TsComboBox *, GROUP_COUNT> cbWizName{};

  // Builds the rows from the file's group names (index 0..19, possibly empty) and the show's
  // groups, shows the dialog modally; true when it closed with OK.
  bool VerifyGroups(const IWizardGroupNames *showGroups, const QStringList &fileNames);
  // The show group chosen for the file's group i.
  int GetGroupId(int i) const;
  // Builds the rows without showing the dialog.
  void BuildRows(const IWizardGroupNames *showGroups, const QStringList &fileNames);
};
