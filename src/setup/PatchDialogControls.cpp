/*
 * Creates the list, button and spin widgets of the patch windows with common settings, and
 * provides a modal check list built from them. The dialog is filled through AddName and, once
 * accepted, read through CheckedNames or CheckedDevices. Its OK button follows the check marks:
 * both AddName and the list's change signal lead to updateOk.
 */
#include "setup/PatchDialogControls.h"

#include "model/classDevices.h"
#include "ui/DialogRoutines.h"
#include "ui/language.h"
#include "ui/sBitBtn.h"
#include "ui/sCheckListBox.h"
#include "ui/sListView.h"
#include "ui/sSpinEdit.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>

TsListView *NewPatchReportList(QWidget *parent, const char *name, const QStringList &headers) {
  auto *list = new TsListView(parent);
  list->setObjectName(QLatin1String(name));
  list->setColumnCount(static_cast<int>(headers.size()));
  list->setHeaderLabels(headers);
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setAllColumnsShowFocus(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->header()->setSectionsMovable(false);
  list->header()->setStretchLastSection(true);
  // Every caption and cell shows whole; a narrow window scrolls the list instead.
  list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  return list;
}

TsBitBtn *NewPatchButton(QWidget *parent, const char *name, const QString &caption) {
  auto *b = new TsBitBtn(parent);
  b->setObjectName(QLatin1String(name));
  b->setText(caption);
  // Qt makes buttons inside a dialog auto-default, so a focused one would take the Enter key; this
  // leaves Enter to the button made default explicitly.
  b->setAutoDefault(false);
  return b;
}

TsSpinEdit *NewPatchSpin(QWidget *parent, const char *name, int minimum, int maximum, int value) {
  auto *s = new TsSpinEdit(parent);
  s->setObjectName(QLatin1String(name));
  // The range comes before the value, because a spin box clamps a value to the range in force.
  s->setRange(minimum, maximum);
  s->setValue(value);
  return s;
}

// cancel may be null, for a window with a single button; ok must exist. The stretch pushes both to
// the right.
void AddPatchOkCancel(QBoxLayout *layout, TsBitBtn *ok, TsBitBtn *cancel) {
  auto *row = new QHBoxLayout;
  layout->addLayout(row);
  row->addStretch();
  ok->setDefault(true);
  row->addWidget(ok);
  if (cancel)
    row->addWidget(cancel);
}

// ---------------------------------------------------------------------------------------------

TPatchCheckListDialog::TPatchCheckListDialog(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setModal(true);
  auto *main = new QVBoxLayout(this);
  lbText = new QLabel(this);
  lbText->setObjectName(QStringLiteral("lbText"));
  lbText->setWordWrap(true);
  main->addWidget(lbText);
  lst = new TsCheckListBox(this);
  lst->setObjectName(QStringLiteral("lst"));
  main->addWidget(lst, 1);
  btOK = NewPatchButton(this, "btOK", lOk);
  btCancel = NewPatchButton(this, "btCancel", lCancel);
  AddPatchOkCancel(main, btOK, btCancel);
  connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(lst, &QListWidget::itemChanged, this, &TPatchCheckListDialog::updateOk);
  // The list is still empty, so OK starts out disabled.
  updateOk();
}

// The loop stops at the first checked item, as one is enough to enable OK.
void TPatchCheckListDialog::updateOk() {
  bool any = false;
  for (int i = 0; i < lst->count() && !any; ++i)
    any = lst->item(i)->checkState() == Qt::Checked;
  btOK->setEnabled(any);
}

void TPatchCheckListDialog::AddName(const QString &name, bool checked) {
  {
    // Setting the check state would otherwise emit itemChanged while the row is being set up. The
    // inner scope ends the blocking, and updateOk then runs once explicitly.
    const QSignalBlocker block(lst);
    lst->AddItem(name)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  }
  updateOk();
}

QStringList TPatchCheckListDialog::CheckedNames() const {
  QStringList names;
  for (int i = 0; i < lst->count(); ++i)
    if (lst->item(i)->checkState() == Qt::Checked)
      names << lst->item(i)->text();
  return names;
}

// Names are resolved at the time of the call, in list order. A name without a device adds nothing,
// while devices sharing a name are all returned.
std::vector<TDevice *> TPatchCheckListDialog::CheckedDevices(const TDevices &devices) const {
  std::vector<TDevice *> targets;
  for (const QString &name : CheckedNames())
    for (int k = 0; k < devices.Count(); ++k)
      if (devices.Get(k)->DeviceName == name)
        targets.push_back(devices.Get(k));
  return targets;
}
