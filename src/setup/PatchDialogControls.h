#pragma once
// What the patch window's small dialogs share: report lists, buttons and number boxes made the
// same way, and the check-list dialog (a text, a list of ticked fixture names, OK enabled only
// while one at least is ticked, Cancel) of "Copy properties", "Replace fixture" and "Arrange".

#include <QDialog>
#include <QString>
#include <QStringList>
#include "ui/sBitBtn.h"

class QBoxLayout;
class QLabel;
class TDevice;
class TDevices;
class TsCheckListBox;
class TsListView;
class TsSpinEdit;

// A report list: whole rows selected one at a time, the columns as wide as their texts.
TsListView *NewPatchReportList(QWidget *parent, const char *name, const QStringList &headers);
TsBitBtn *NewPatchButton(QWidget *parent, const char *name, const QString &caption);
TsSpinEdit *NewPatchSpin(QWidget *parent, const char *name, int minimum, int maximum, int value);
// A row of buttons aligned right, OK the default.
void AddPatchOkCancel(QBoxLayout *layout, TsBitBtn *ok, TsBitBtn *cancel);

class TPatchCheckListDialog : public QDialog {
  Q_OBJECT
public:
  explicit TPatchCheckListDialog(QWidget *parent);

  // The ticked names, in list order.
  QStringList CheckedNames() const;
  // Every fixture of each ticked name, in list order (names are unique, but a damaged show may
  // repeat one).
  std::vector<TDevice *> CheckedDevices(const TDevices &devices) const;
  // Appends a name, ticked or not.
  void AddName(const QString &name, bool checked);

  QLabel *lbText;
  TsCheckListBox *lst;
  TsBitBtn *btOK, *btCancel;

protected:
  void updateOk();
};
