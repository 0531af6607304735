#include "setup/frShowSetupReplace.h"

#include "fixtures/DeviceLite.h"
#include "fixtures/frImportFixture.h"
#include "model/classDevices.h"
#include "platform/MessageHooks.h"
#include "setup/PatchEditor.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sButton.h"
#include "ui/sCheckListBox.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TfrmShowSetupReplace::TfrmShowSetupReplace(QWidget *parent, TPatchEditor &editor)
    : QDialog(parent), FEditor(editor) {
  setObjectName(QStringLiteral("frmShowSetupReplace"));
  setModal(true);
  setWindowTitle(lReplaceDevice);
  auto *main = new QVBoxLayout(this);
  lbText = new QLabel(this);
  lbText->setObjectName(QStringLiteral("lbText"));
  lbText->setWordWrap(true);
  main->addWidget(lbText);
  lst = new TsCheckListBox(this);
  lst->setObjectName(QStringLiteral("lst"));
  main->addWidget(lst, 1);
  auto *buttons = new QHBoxLayout;
  main->addLayout(buttons);
  buttons->addStretch();
  btOK = new TsButton(this);
  btOK->setObjectName(QStringLiteral("btOK"));
  btOK->setText(lOk);
  btOK->setDefault(true);
  btCancel = new TsButton(this);
  btCancel->setObjectName(QStringLiteral("btCancel"));
  btCancel->setText(lCancel);
  buttons->addWidget(btOK);
  buttons->addWidget(btCancel);
  connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(lst, &QListWidget::itemChanged, this, &TfrmShowSetupReplace::updateOk);
}

TfrmShowSetupReplace::~TfrmShowSetupReplace() = default;

void TfrmShowSetupReplace::updateOk() {
  bool any = false;
  for (int i = 0; i < lst->count() && !any; ++i)
    any = lst->item(i)->checkState() == Qt::Checked;
  btOK->setEnabled(any);
}

void TfrmShowSetupReplace::Replace(TDevices *pDeviceList, const QString &pOriginDeviceName) {
  if (!pDeviceList)
    return;
  QString fileName;
  {
    TfrmImportFixture picker(this);
    if (!picker.Import(false) || picker.FileName.isEmpty())
      return;
    fileName = picker.FileName;
  }
  const TXMLDocument doc = GetNewXMLDocument();
  try {
    ReadFixtureDocument(doc, fileName);
  } catch (const std::exception &e) {
    pErr(lErrInvalidFile + u'\r' + QString::fromStdString(e.what()));
    return;
  }
  const TXMLNode definition = FixtureDeviceNode(doc);
  if (!definition) {
    pErr(lErrInvalidFile);
    return;
  }
  lbText->setText(lReplaceDeviceTo + QFileInfo(fileName).fileName());
  const TDevice *origin = pDeviceList->GetDevice(pOriginDeviceName);
  if (!origin)
    return;
  {
    const QSignalBlocker block(lst);
    lst->clear();
    for (int i = 0; i < pDeviceList->Count(); ++i) {
      const TDevice *d = pDeviceList->Get(i);
      if (d->IsForSuperColor)
        continue;
      QListWidgetItem *item = lst->AddItem(d->DeviceName);
      if (d->Manufacturer == origin->Manufacturer && d->Model == origin->Model)
        item->setCheckState(Qt::Checked);
    }
  }
  updateOk();
  if (exec() != QDialog::Accepted)
    return;
  std::vector<TDevice *> targets;
  for (int i = 0; i < lst->count(); ++i) {
    if (lst->item(i)->checkState() != Qt::Checked)
      continue;
    // Every fixture of the ticked name (names are unique, but a damaged show may repeat one).
    for (int k = 0; k < pDeviceList->Count(); ++k)
      if (pDeviceList->Get(k)->DeviceName == lst->item(i)->text())
        targets.push_back(pDeviceList->Get(k));
  }
  QStringList moved;
  QString error;
  if (!FEditor.Replace(targets, definition, moved, error)) {
    pErr(error);
    return;
  }
  for (const QString &name : moved)
    pErr(lReplaceDeviceErr + name);
}
